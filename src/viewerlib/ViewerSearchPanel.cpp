/*
 * Builds the Search tab and runs its searches. search() takes the box text, moves it to the top of
 * the box's history, runs the search engine over the whole base in batches, and lists one item per
 * hit with the hit's node id stored on it. The options of that run are kept in m_shown. Clicking
 * or activating a listed hit emits hitChosen with those options and the item's id, even if the
 * boxes were changed since. search() lists nothing until setKnowledgeBase has given it a base.
 */
#include "viewerlib/ViewerSearchPanel.h"

#include "search/SearchEngine.h"
#include "tree/TreeIcons.h"
#include "viewerlib/ViewerLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::viewerlib {
namespace {
// Item data role that holds the node id of a listed hit.
constexpr int idRole = Qt::UserRole + 1;
// The most texts kept in the history; past it, the bottom (oldest) entries are dropped.
constexpr int historyLimit = 30;
}  // namespace

ViewerSearchPanel::ViewerSearchPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSearch"));
    m_edit = new QComboBox(this);
    m_edit->setObjectName(QStringLiteral("SearchEdit"));
    m_edit->setEditable(true);
    // NoInsert because search() keeps the history itself, without duplicates.
    m_edit->setInsertPolicy(QComboBox::NoInsert);
    m_case = new QCheckBox(this);
    m_case->setObjectName(QStringLiteral("ChkBxSearchCase"));
    m_word = new QCheckBox(this);
    m_word->setObjectName(QStringLiteral("ChkBxSearchWord"));
    m_title = new QCheckBox(this);
    m_title->setObjectName(QStringLiteral("ChkBxSearchTitle"));
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("SearchBtn"));
    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("SearchResults"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_edit);
    layout->addWidget(m_case);
    layout->addWidget(m_word);
    layout->addWidget(m_title);
    layout->addWidget(m_button);
    layout->addWidget(m_results, 1);

    connect(m_button, &QPushButton::clicked, this, &ViewerSearchPanel::search);
    connect(m_edit->lineEdit(), &QLineEdit::returnPressed, this, &ViewerSearchPanel::search);
    connect(m_results, &QListWidget::itemClicked, this, &ViewerSearchPanel::choose);
    connect(m_results, &QListWidget::itemActivated, this, &ViewerSearchPanel::choose);
}

void ViewerSearchPanel::setKnowledgeBase(KnowledgeBase* kb) {
    m_kb = kb;
    // Listed ids belong to the previous base, so the list is emptied.
    m_results->clear();
}

int ViewerSearchPanel::search() {
    const QString text = m_edit->currentText();
    // The list is emptied first, so an empty text or a missing base leaves no hits and returns 0.
    m_results->clear();
    if (text.isEmpty() || !m_kb)
        return 0;
    // The text goes to the top of the history.
    if (const int old = m_edit->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive); old >= 0)
        m_edit->removeItem(old);
    m_edit->insertItem(0, text);
    // With 30 entries, a new text becomes the 31st at the top and the bottom entry goes. An exact
    // case-sensitive duplicate was removed above, so searching "Cat" again only moves it to the
    // top.
    while (m_edit->count() > historyLimit)
        m_edit->removeItem(m_edit->count() - 1);
    m_edit->setCurrentIndex(0);

    // Kept until the next search, so every chosen hit carries the options the list was made with.
    m_shown = ViewerSearchHitChoice{0, text, m_case->isChecked(), m_word->isChecked(), m_title->isChecked()};
    search::SearchOptions options;
    // Titles are always searched, and note texts unless the title-only box is checked. Attachments
    // are never searched.
    options.titles = true;
    options.texts = !m_shown.titlesOnly;
    options.attachments = false;
    options.wholeBase = true;
    options.match = search::MatchOptions{m_shown.matchCase, m_shown.wholeWords};
    search::SearchEngine engine(*m_kb);
    if (!engine.start(text, options, {}))
        return 0;
    // Hits come in batches of up to 200 until the engine has no more. A failed batch ends the
    // listing and keeps what is already listed.
    do {
        auto hits = engine.nextBatch(200);
        if (!hits)
            break;
        for (const search::SearchHit& hit : *hits) {
            // A match in a note's text always gets the document icon. A title match gets the
            // folder icon only when the hit says folder.
            const NodeKind kind = hit.place == search::MatchPlace::Text ? NodeKind::Document
                                  : hit.icon == search::HitIcon::Folder ? NodeKind::Folder
                                                                        : NodeKind::Document;
            auto* item = new QListWidgetItem(treeicons::forNode(kind, false), hit.title, m_results);
            item->setData(idRole, hit.id);
        }
    } while (engine.hasMore());
    return m_results->count();
}

void ViewerSearchPanel::choose(QListWidgetItem* item) {
    if (!item)
        return;
    // The options of the listed search, with the clicked item's id.
    ViewerSearchHitChoice choice = m_shown;
    choice.id = item->data(idRole).toLongLong();
    emit hitChosen(choice);
}

void ViewerSearchPanel::retranslate(const ViewerCaptions& captions) {
    m_case->setText(captions.text(ViewerText::CharacterCase));
    m_word->setText(captions.text(ViewerText::OnlyWords));
    m_title->setText(captions.text(ViewerText::OnlyInTitle));
    m_button->setText(captions.text(ViewerText::Search));
}

}  // namespace kv::viewerlib
