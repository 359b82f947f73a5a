#pragma once
// The spelling commands of the note editor (Spelling, Auto Spelling with its dictionary menu,
// Spelling Options, Thesaurus), the suggestions of the context menu, auto-correction while
// typing and the live marks, with the configuration of the open knowledge base.
//
// Without any dictionary every command stays disabled and no user folder is made. The
// configuration is read with the editor preferences and written, when it changed, with them
// and before the knowledge base becomes read-only; live marks stay off while read-only.

#include "spelling/AutoCorrection.h"
#include "spelling/DictionaryFolders.h"
#include "spelling/SpellConfig.h"

#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QTextEdit;
class QWidget;

namespace kv {
class KnowledgeBase;
}

namespace kv::spelling {

class LiveSpelling;
class SpellChecker;
class Thesaurus;

class SpellingActions : public QObject {
    Q_OBJECT
public:
    SpellingActions(QTextEdit* editor, QWidget* owner, const SpellingFolders& folders = SpellingFolders::standard());
    ~SpellingActions() override;

    // The Tools menu's entries in order (the dictionary menu as a submenu after Auto Spelling).
    QList<QAction*> actions() const;
    QAction* spellCheckAction() const { return m_spellCheck; }
    QAction* autoSpellAction() const { return m_autoSpell; }
    QAction* optionsAction() const { return m_options; }
    QAction* thesaurusAction() const { return m_thesaurus; }
    // The dictionary drop-down, also for a tool button beside Auto Spelling.
    QMenu* dictionaryMenu() const { return m_dictionaryMenu; }

    // Some dictionary was found: the commands can be offered.
    bool isAvailable() const { return !m_found.isEmpty(); }
    const QList<DictionaryFile>& dictionaries() const { return m_found; }
    SpellConfig config() const { return m_config; }
    void setConfig(const SpellConfig& config);

    void setHasNote(bool hasNote);
    void setReadOnly(bool readOnly);
    void loadConfig(KnowledgeBase& kb);
    // Writes the configuration when it changed since it was read (and spelling is available).
    void saveConfig(KnowledgeBase& kb);

    // Puts the suggestions for the misspelled word at `viewportPoint` at the top of `menu`.
    void addSuggestions(QMenu* menu, const QPoint& viewportPoint);
    // Another editor of the same note (header, footer) gets live marks and auto-correction.
    void attach(QTextEdit* editor);

    LiveSpelling* liveSpelling() const { return m_live; }
    SpellChecker& checker() const { return *m_checker; }
    const AutoCorrection& corrections() const { return m_corrections; }

    void retranslate();

    // Loads the active dictionaries when the configuration names others than those loaded (they
    // are loaded on first use, not with every knowledge base).
    void ensureLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyConfig();
    void updateActions();
    void rebuildDictionaryMenu();
    void toggleDictionary(const QString& name);
    void spellCheck();
    void thesaurus();
    void options();
    void wordAccepted(const QString& word);
    std::unique_ptr<Thesaurus> thesaurusFor(const QString& dictionary) const;

    QTextEdit* m_editor;
    QWidget* m_owner;
    SpellingFolders m_folders;
    QList<DictionaryFile> m_found;
    QList<ThesaurusFile> m_thesauri;
    bool m_userFolder = false;  // the user folder exists (made here when dictionaries exist)
    std::shared_ptr<SpellChecker> m_checker;
    AutoCorrection m_corrections;
    LiveSpelling* m_live;
    QList<LiveSpelling*> m_attached;
    SpellConfig m_config;
    SpellConfig m_savedConfig;  // as read or last written: a difference is a change
    QStringList m_loadedDictionaries;
    bool m_loaded = false;
    bool m_hasNote = false;
    bool m_readOnly = false;
    QAction* m_spellCheck;
    QAction* m_autoSpell;
    QAction* m_options;
    QAction* m_thesaurus;
    QMenu* m_dictionaryMenu;
};

}  // namespace kv::spelling
