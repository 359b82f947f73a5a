#pragma once
// The languages of a viewer window, named by Windows language identifiers (primary language in
// the low byte), and the viewer's own caption table in each. A viewer keeps its own language,
// apart from the program's: several viewers in one process may each show another one.

#include <QHash>
#include <QString>

#include <span>

namespace kv::viewerlib {

// One entry of the Language menu, in menu order.
struct ViewerLanguageItem {
    const char* caption;  // UTF-8, the language's own name
    int id;               // the identifier the entry sets
    const char* folder;   // data/lang/<folder>
};
std::span<const ViewerLanguageItem> viewerLanguageMenu();

// The sub-language of an identifier: the Windows form (above the low ten bits), or, when that
// is 0, the high byte, the form the menu's own Chinese entries use (516, 260).
int subLanguageOf(int languageId);
// The folder of the caption table for an identifier; English for any language not in the menu.
QString viewerLanguageFolder(int languageId);
// The index of the menu entry to check for an identifier, or -1 (Chinese with a sub-language
// the menu has no entry for).
int checkedLanguageItem(int languageId);
// The identifier of the user's default language (from the system locale), 9 when not listed.
int defaultViewerLanguage();

// The texts of the caption table, in its order.
enum class ViewerText {
    Ok,
    Cancel,
    File,
    Open,
    Export,
    Print,
    Close,
    Edit,
    Copy,
    SelectAll,
    Search,
    Zoom,
    Language,
    Info,
    Content,
    CharacterCase,
    OnlyWords,
    OnlyInTitle,
    Options,
    SeekDown,
    SeekUp,
    Found,
    Password,
    // The viewer's messages.
    Damaged,
    IdNotFound,
    LoadError,
    SaveAttachment,
    Count
};

// One language's caption table, read from data/lang/<folder>/viewer.txt ("viewer.<name>=text");
// a text the language lacks falls back to English.
class ViewerCaptions {
public:
    // Where the tables are: beside the library (an installed tree), else the program's folder.
    static QString dataDir();
    void load(const QString& dataDir, const QString& folder);
    QString text(ViewerText index) const;
    QString folder() const { return m_folder; }
    static const char* keyOf(ViewerText index);

private:
    QString m_folder;
    QHash<QString, QString> m_texts;
    QHash<QString, QString> m_english;
};

}  // namespace kv::viewerlib
