/*
 * Builds the find dialog's widgets, lays them out in a three-column grid and sends each Find Next
 * click to the Search callback. Widget texts come only from retranslate, which the constructor
 * calls once at the end and which can be called again later.
 */
#include "viewers/FindTextDialog.h"

#include "i18n/Translator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kv {

FindTextDialog::FindTextDialog(Search search, QWidget* parent) : QDialog(parent), m_search(std::move(search)) {
    setObjectName(QStringLiteral("FindDialog"));
    m_text = new QLineEdit(this);
    m_case = new QCheckBox(this);
    m_words = new QCheckBox(this);
    m_up = new QRadioButton(this);
    m_down = new QRadioButton(this);
    // Searching forward is the default; the forward flag passed to the callback is this button's
    // state.
    m_down->setChecked(true);
    m_next = new QPushButton(this);
    m_next->setDefault(true);
    m_cancel = new QPushButton(this);

    auto* directions = new QGroupBox(this);
    directions->setObjectName(QStringLiteral("Direction"));
    auto* directionLayout = new QHBoxLayout(directions);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    // Row 0 holds the text across two columns and Find Next; the direction box spans rows 1 and 2
    // in the middle column.
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_text, 0, 0, 1, 2);
    grid->addWidget(m_next, 0, 2);
    grid->addWidget(m_case, 1, 0);
    grid->addWidget(directions, 1, 1, 2, 1);
    grid->addWidget(m_cancel, 1, 2);
    grid->addWidget(m_words, 2, 0);

    connect(m_next, &QPushButton::clicked, this, [this] {
        // The lambda checks for empty text as well, even though the disabled button already blocks
        // such clicks.
        if (!m_text->text().isEmpty())
            m_search(m_text->text(), m_down->isChecked(), m_case->isChecked(), m_words->isChecked());
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_next->setEnabled(!text.isEmpty()); });
    // textChanged does not fire for the initial empty text, so the button is disabled here by
    // hand.
    m_next->setEnabled(false);
    retranslate();
}

void FindTextDialog::setSearchText(const QString& text) {
    // Setting the text fires textChanged, which enables Find Next when the text is not empty;
    // selecting it all makes typing replace it.
    m_text->setText(text);
    m_text->selectAll();
}

void FindTextDialog::retranslate() {
    setWindowTitle(i18n::text("viewers.find"));
    m_case->setText(i18n::text("viewers.matchCase"));
    m_words->setText(i18n::text("viewers.wholeWords"));
    m_up->setText(i18n::text("viewers.up"));
    m_down->setText(i18n::text("viewers.down"));
    m_next->setText(i18n::text("viewers.findNext"));
    m_cancel->setText(i18n::cmd(300));
    // The group box is found through the object name given to it in the constructor, so that name
    // must stay the same.
    findChild<QGroupBox*>(QStringLiteral("Direction"))->setTitle(i18n::text("viewers.direction"));
}

}  // namespace kv
