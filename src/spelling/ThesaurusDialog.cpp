/*
 * Shows a dialog that looks a word up in a Thesaurus, lists its meanings, shows the synonyms of
 * the meaning chosen and holds the word to put in its place. lookUp fills the meanings list and
 * m_synonymLists side by side, one entry per row. Choosing a meaning row runs showSynonyms, which
 * reads the list at that row. Choosing a synonym copies its text into the replacement field
 * through a signal. The caller reads replacement() once the dialog is accepted.
 */
#include "spelling/ThesaurusDialog.h"

#include "i18n/Translator.h"
#include "spelling/Thesaurus.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kv::spelling {

ThesaurusDialog::ThesaurusDialog(const Thesaurus* thesaurus, const QString& word, QWidget* parent)
    : QDialog(parent), m_thesaurus(thesaurus) {
    setObjectName(QStringLiteral("ThesaurusDialog"));
    setWindowTitle(i18n::asTitle(i18n::text("spelling.thesaurusTitle")));
    auto* grid = new QGridLayout(this);
    auto* wordLabel = new QLabel(i18n::text("spelling.lookedUp"), this);
    m_word = new QLineEdit(word, this);
    wordLabel->setBuddy(m_word);
    m_lookUp = new QPushButton(i18n::text("spelling.lookUp"), this);
    auto* meaningsLabel = new QLabel(i18n::text("spelling.meanings"), this);
    m_meanings = new QListWidget(this);
    meaningsLabel->setBuddy(m_meanings);
    auto* synonymsLabel = new QLabel(i18n::text("spelling.synonyms"), this);
    m_synonyms = new QListWidget(this);
    synonymsLabel->setBuddy(m_synonyms);
    auto* replaceLabel = new QLabel(i18n::text("spelling.replaceWith"), this);
    m_replaceWith = new QLineEdit(this);
    replaceLabel->setBuddy(m_replaceWith);
    m_note = new QLabel(this);
    auto* buttons = new QDialogButtonBox(this);
    // The Replace button has AcceptRole, so pressing it closes the dialog through accept();
    // setReplaceEnabled can turn it off.
    m_replace = buttons->addButton(i18n::text("spelling.replace"), QDialogButtonBox::AcceptRole);
    buttons->addButton(i18n::asTitle(i18n::text("spelling.close")), QDialogButtonBox::RejectRole);

    grid->addWidget(wordLabel, 0, 0);
    grid->addWidget(replaceLabel, 0, 1);
    grid->addWidget(m_word, 1, 0);
    grid->addWidget(m_replaceWith, 1, 1);
    grid->addWidget(meaningsLabel, 2, 0);
    grid->addWidget(synonymsLabel, 2, 1);
    grid->addWidget(m_meanings, 3, 0);
    grid->addWidget(m_synonyms, 3, 1);
    grid->addWidget(m_note, 4, 0, 1, 2);
    auto* row = new QHBoxLayout;
    row->addWidget(m_lookUp);
    row->addStretch();
    row->addWidget(buttons);
    grid->addLayout(row, 5, 0, 1, 2);

    connect(m_lookUp, &QPushButton::clicked, this, [this] { lookUp(m_word->text()); });
    connect(m_word, &QLineEdit::returnPressed, this, [this] { lookUp(m_word->text()); });
    connect(m_meanings, &QListWidget::currentRowChanged, this, &ThesaurusDialog::showSynonyms);
    connect(m_synonyms, &QListWidget::currentTextChanged, m_replaceWith, &QLineEdit::setText);
    // Looks up the replacement field's text, which holds the chosen synonym unless it was edited
    // by hand, so a double-click follows a chain of synonyms.
    connect(m_synonyms, &QListWidget::itemDoubleClicked, this, [this] { lookUp(m_replaceWith->text()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(560, 380);
    // Runs after the connections so that the first row chosen in lookUp reaches showSynonyms and
    // the replacement field.
    lookUp(word);
}

// m_synonymLists is cleared along with both lists so that showSynonyms never reads the lists of an
// earlier word.
void ThesaurusDialog::lookUp(const QString& word) {
    m_word->setText(word.trimmed());
    m_meanings->clear();
    m_synonyms->clear();
    m_synonymLists.clear();
    // With no thesaurus, the lists stay empty and the replacement field keeps its text.
    if (!m_thesaurus) {
        m_note->setText(i18n::text("spelling.noThesaurus"));
        return;
    }
    for (const Meaning& meaning : m_thesaurus->lookUp(word.trimmed())) {
        m_meanings->addItem(meaning.description);
        m_synonymLists.append(meaning.synonyms);
    }
    // "Not found" is shown only for a word that is not blank. For "  " the note is emptied.
    m_note->setText(m_synonymLists.isEmpty() && !word.trimmed().isEmpty() ? i18n::text("spelling.notFound")
                                                                          : QString());
    // Choosing row 0 fills the synonyms and puts the first synonym in the replacement field. With
    // no meaning, the looked-up word itself is the replacement.
    if (!m_synonymLists.isEmpty())
        m_meanings->setCurrentRow(0);
    else
        m_replaceWith->setText(word.trimmed());
}

void ThesaurusDialog::showSynonyms(int meaning) {
    m_synonyms->clear();
    // Rejects rows outside m_synonymLists, such as -1 when the meanings list has no current row.
    if (meaning < 0 || meaning >= m_synonymLists.size())
        return;
    m_synonyms->addItems(m_synonymLists.at(meaning));
    if (m_synonyms->count() > 0)
        m_synonyms->setCurrentRow(0);
}

void ThesaurusDialog::setReplaceEnabled(bool enabled) {
    m_replace->setEnabled(enabled);
    // Read-only rather than disabled, so the synonym still shows and can be copied.
    m_replaceWith->setReadOnly(!enabled);
}

QString ThesaurusDialog::replacement() const {
    return m_replaceWith->text().trimmed();
}

}  // namespace kv::spelling
