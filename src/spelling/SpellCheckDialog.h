#pragma once
// The spelling dialog: walks the note from the caret to its end and round from its start, and
// shows each fault in its sentence with suggestions; Change, Change All, Ignore, Ignore All, Add
// and the choice of the main dictionary. Every change is an ordinary, undoable edit.

#include "spelling/WordScanner.h"

#include <QDialog>
#include <QHash>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class QTextEdit;

namespace kv::spelling {

class SpellingActions;

class SpellCheckDialog : public QDialog {
    Q_OBJECT
public:
    SpellCheckDialog(QTextEdit* editor, SpellingActions& spelling, QWidget* parent = nullptr);

    // Finds the first fault and shows the dialog until the check ends; "complete" is shown at
    // the end when there was anything to check.
    void run();
    // Moves to the next fault; false when there is none left (tests drive the dialog by this).
    bool findNext();
    // The fault shown, as the word and its place in the document.
    QString currentWord() const { return m_word; }
    void change(const QString& replacement);
    void changeAll(const QString& replacement);
    void ignore();
    void ignoreAll();
    void add();

signals:
    void wordAccepted(const QString& word);

private:
    void showFault(const Misspelling& fault, int blockPosition, const QString& text);
    void chooseDictionary(int index);
    void retranslate();

    QTextEdit* m_editor;
    SpellingActions& m_spelling;
    int m_start = 0;         // where the check began
    int m_position = 0;      // where the search goes on
    bool m_wrapped = false;  // the search passed the end and goes on from the start
    QString m_word;
    int m_wordPosition = -1;  // document position of the word shown
    SpellFault m_fault = SpellFault::Unknown;
    QHash<QString, QString> m_changeAll;  // words changed everywhere in this check
    QLabel* m_faultLabel;
    QTextBrowser* m_context;
    QLabel* m_changeLabel;
    QLineEdit* m_changeTo;
    QLabel* m_suggestionsLabel;
    QListWidget* m_suggestions;
    QLabel* m_dictionaryLabel;
    QComboBox* m_dictionary;
    QPushButton* m_ignore;
    QPushButton* m_ignoreAll;
    QPushButton* m_add;
    QPushButton* m_change;
    QPushButton* m_changeAllButton;
    QPushButton* m_close;
};

}  // namespace kv::spelling
