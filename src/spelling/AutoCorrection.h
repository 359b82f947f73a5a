#pragma once
// Auto-correction while typing: a replacement list per language (the program's own data file,
// seeded with common typing errors) and the user's own entries on top of it.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QTextCursor;

namespace kv::spelling {

using Correction = QPair<QString, QString>;  // typed, replacement

class AutoCorrection {
public:
    // Reads the language's list and the user's file (either may be missing).
    void load(const QString& listPath, const QString& userPath);
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The replacement of `word`: exact, else that of its small form with the first capital or
    // all capitals carried over ("Teh" -> "The").
    std::optional<QString> replacementFor(const QString& word) const;

    QList<Correction> userEntries() const { return m_user; }
    // Replaces the user's entries and writes them to the user's file; false when not written.
    bool setUserEntries(const QList<Correction>& entries);

    // The folder of the lists, data/autocorrect beside the program or in the source tree.
    static QString listFolder();
    // The list file for a dictionary (or interface-language folder) name, e.g. "en_US" ->
    // ".../en.txt", "pt_BR" -> ".../pt_BR.txt"; empty when there is none.
    static QString listFor(const QString& name);

private:
    QHash<QString, QString> m_entries;  // the language's and the user's, the user's winning
    QList<Correction> m_user;
    QString m_userPath;
    QString m_listPath;
};

// A font whose letters are pictures: text in it is never corrected.
bool isSymbolFont(const QString& family);

// Corrects the word that ends at the caret (back to the previous delimiter, within its block)
// when the list has it and its font is no symbol font; true when it replaced one. The edit is an
// ordinary edit of the document (it can be undone).
bool autoCorrectBeforeCaret(QTextCursor caret, const AutoCorrection& corrections);

}  // namespace kv::spelling
