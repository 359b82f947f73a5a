#pragma once
// The thesaurus dialog: the meanings of a word, the synonyms of the meaning chosen, and the word
// to put in its place.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kv::spelling {

class Thesaurus;

class ThesaurusDialog : public QDialog {
    Q_OBJECT
public:
    // `thesaurus` may be null (none installed for the language): the dialog says so.
    ThesaurusDialog(const Thesaurus* thesaurus, const QString& word, QWidget* parent = nullptr);

    void lookUp(const QString& word);
    void setReplaceEnabled(bool enabled);
    QString replacement() const;
    QListWidget* meanings() const { return m_meanings; }
    QListWidget* synonyms() const { return m_synonyms; }

private:
    void showSynonyms(int meaning);

    const Thesaurus* m_thesaurus;
    QLineEdit* m_word;
    QPushButton* m_lookUp;
    QListWidget* m_meanings;
    QListWidget* m_synonyms;
    QLineEdit* m_replaceWith;
    QLabel* m_note;
    QPushButton* m_replace;
    QList<QStringList> m_synonymLists;
};

}  // namespace kv::spelling
