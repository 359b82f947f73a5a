/*
 * Builds the search window and runs the engine one batch per click: start or Enter restarts the
 * engine with the current text, options and the host's selection, next continues it, and each
 * batch replaces the listed hits. During a batch the progress handler processes messages so that
 * Cancel and Close can be pressed, and m_running turns away clicks that arrive while a batch is
 * already running. Changing the text or any option disables next, so a resume point is only
 * continued by the search that made it.
 */
#include "search/SearchForm.h"

#include "common/SettingsStore.h"
#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "search/SearchHistory.h"
#include "store/KnowledgeBase.h"
#include "tree/NodeRecord.h"
#include "tree/TreeIcons.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kv::search {
namespace {

// Settings section for the window's geometry; SearchHistory.cpp stores the window's options under
// the same name.
const QString kForm = QStringLiteral("SearchForm");

// The history is read again from the settings every time it drops down.
class HistoryBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Optional; it runs before the list opens, so entries stored since the window opened appear
    // too.
    std::function<void()> beforePopup;

protected:
    void showPopup() override {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// The text on the clipboard as a search text: up to its first line break, trimmed.
QString clipboardSearchText() {
    // An absent clipboard gives an empty text; the text before the first carriage return is kept
    // and trimmed, so a trailing line end of either kind is removed.
    QString text = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
    const qsizetype end = text.indexOf(u'\r');
    if (end >= 0)
        text.truncate(end);
    return text.trimmed();
}

QString windowTitleOf(const QString& caption) {
    // When the title form of a caption such as "Find..." has lost its trailing dots, they are
    // appended again.
    QString title = i18n::asTitle(caption);
    if (caption.endsWith(QLatin1String("...")) && !title.endsWith(QLatin1String("...")))
        title += QLatin1String("...");
    return title;
}

}  // namespace

SearchForm::SearchForm(KnowledgeBase& kb, SearchHost host, QWidget* owner)
    : QWidget(owner, Qt::Tool), m_kb(kb), m_host(std::move(host)), m_engine(kb) {
    setObjectName(QStringLiteral("SearchForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    retranslate();
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &SearchForm::retranslate);
    restoreSettings();
    m_text->setEditText(clipboardSearchText());
    m_progress->hide();
    updateButtons();
    // No search has started yet, so there is nothing to continue.
    m_next->setEnabled(false);
    // Set last: the edit-text and toggle signals raised above reach optionsChanged, which clears
    // the status line.
    if (!SearchEngine::indexSupported())
        m_status->setText(i18n::text("search.noIndex"));
}

SearchForm::~SearchForm() = default;

void SearchForm::createControls() {
    m_findLabel = new QLabel(this);
    auto* history = new HistoryBox(this);
    history->beforePopup = [this] { reloadHistory(); };
    m_text = history;
    m_text->setEditable(true);
    // The box never adds typed texts itself; its list is refilled from the stored history.
    m_text->setInsertPolicy(QComboBox::NoInsert);
    m_text->setObjectName(QStringLiteral("FindEdit"));
    m_findLabel->setBuddy(m_text);

    m_optionGroup = new QWidget(this);
    m_titles = new QCheckBox(m_optionGroup);
    m_texts = new QCheckBox(m_optionGroup);
    m_attachments = new QCheckBox(m_optionGroup);
    m_case = new QCheckBox(m_optionGroup);
    m_words = new QCheckBox(m_optionGroup);
    m_selected = new QRadioButton(m_optionGroup);
    m_whole = new QRadioButton(m_optionGroup);
    auto* options = new QGridLayout(m_optionGroup);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(m_titles, 0, 0);
    options->addWidget(m_texts, 1, 0);
    options->addWidget(m_attachments, 2, 0);
    options->addWidget(m_case, 0, 1);
    options->addWidget(m_words, 1, 1);
    options->addWidget(m_selected, 3, 0);
    options->addWidget(m_whole, 3, 1);

    m_start = new QPushButton(this);
    m_next = new QPushButton(this);
    m_cancel = new QPushButton(this);
    m_close = new QPushButton(this);
    m_start->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_start, m_next, m_cancel, m_close})
        buttons->addWidget(button);
    buttons->addStretch();

    m_hits = new QTreeWidget(this);
    m_hits->setHeaderHidden(true);
    m_hits->setColumnCount(1);
    m_hits->setRootIsDecorated(false);

    m_status = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_progress, 1);

    auto* top = new QGridLayout;
    top->addWidget(m_findLabel, 0, 0);
    top->addWidget(m_text, 0, 1);
    top->addWidget(m_optionGroup, 1, 1);
    auto* upper = new QHBoxLayout;
    upper->addLayout(top, 1);
    upper->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper);
    layout->addWidget(m_hits, 1);
    layout->addLayout(statusRow);

    connect(m_text, &QComboBox::editTextChanged, this, &SearchForm::optionsChanged);
    for (QCheckBox* box : {m_titles, m_texts, m_attachments, m_case, m_words})
        connect(box, &QCheckBox::toggled, this, &SearchForm::optionsChanged);
    // Only the whole-base button is connected: the two scope buttons are exclusive, so it toggles
    // on every change of scope.
    connect(m_whole, &QRadioButton::toggled, this, &SearchForm::optionsChanged);
    // Enter only starts a search when the start button allows it: a non-blank text, at least one
    // field and no batch running.
    connect(m_text->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (m_start->isEnabled())
            startSearch();
    });
    connect(m_start, &QPushButton::clicked, this, &SearchForm::startSearch);
    connect(m_next, &QPushButton::clicked, this, &SearchForm::nextBatch);
    // This can be clicked while a batch processes messages; the engine then stops after the
    // current row.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_engine.cancel(); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_hits, &QTreeWidget::itemClicked, this, &SearchForm::openHit);
    connect(m_hits, &QTreeWidget::itemActivated, this, &SearchForm::openHit);
    m_cancel->setEnabled(false);
}

void SearchForm::retranslate() {
    const QString find = i18n::text("search.find");
    setWindowTitle(windowTitleOf(find));
    m_findLabel->setText(i18n::text("search.findLabel"));
    m_titles->setText(i18n::own(i18n::OwnText::SearchDocumentNames));
    m_texts->setText(i18n::own(i18n::OwnText::SearchDocumentTexts));
    m_attachments->setText(i18n::own(i18n::OwnText::SearchAttachmentNames));
    m_case->setText(i18n::text("search.characterCase"));
    m_words->setText(i18n::own(i18n::OwnText::OnlyWords));
    m_selected->setText(i18n::own(i18n::OwnText::SearchSelectedStructure));
    m_whole->setText(i18n::own(i18n::OwnText::SearchWholeStructure));
    m_start->setText(find);
    m_next->setText(i18n::text("search.findNext"));
    m_cancel->setText(i18n::cmd(300));
    m_close->setText(i18n::text("search.close"));
    // The status line is rewritten as the completion message when it has text, the bar is hidden,
    // nothing is left to find and no batch runs.
    if (!m_progress->isVisible() && !m_status->text().isEmpty() && !m_engine.hasMore() && !m_running)
        m_status->setText(i18n::text("search.complete"));
}

void SearchForm::restoreSettings() {
    // Without a screen, a 1024 by 768 screen is assumed; -1 for Left or Top means that no position
    // was stored.
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
    int left = settings::ReadInteger(kForm, QStringLiteral("Left"), -1);
    int top = settings::ReadInteger(kForm, QStringLiteral("Top"), -1);
    const int width = settings::ReadInteger(kForm, QStringLiteral("Width"), 480);
    const int height = settings::ReadInteger(kForm, QStringLiteral("Height"), 400);
    // A window stored beyond the screen comes back onto it.
    if (left >= screen.width())
        left = qMax(0, screen.width() - width);
    // With a 1024-wide screen, a stored Left of 1500 and a Width of 480, Left becomes 544; a width
    // larger than the screen gives 0. Top is handled the same way with the height.
    if (top >= screen.height())
        top = qMax(0, screen.height() - height);
    resize(qMax(width, 200), qMax(height, 200));
    if (left >= 0 && top >= 0)
        move(left, top);
    else if (parentWidget())  // first use: over the middle of the main window
        move(parentWidget()->geometry().center() - rect().center());
    const SearchOptions options = readSearchOptions();
    m_titles->setChecked(options.titles);
    m_texts->setChecked(options.texts);
    m_attachments->setChecked(options.attachments);
    m_case->setChecked(options.match.caseSensitive);
    m_words->setChecked(options.match.wholeWords);
    (options.wholeBase ? m_whole : m_selected)->setChecked(true);
    reloadHistory();
}

void SearchForm::storeSettings() {
    settings::WriteInteger(kForm, QStringLiteral("Left"), x());
    settings::WriteInteger(kForm, QStringLiteral("Top"), y());
    settings::WriteInteger(kForm, QStringLiteral("Width"), width());
    settings::WriteInteger(kForm, QStringLiteral("Height"), height());
    writeSearchOptions(currentOptions());
}

void SearchForm::reloadHistory() {
    const QString text = m_text->currentText();
    // Signals are blocked so that refilling does not reach optionsChanged, which would clear the
    // status and disable next just because the list dropped down.
    const QSignalBlocker blocker(m_text);
    m_text->clear();
    m_text->addItems(readSearchHistory());
    m_text->setEditText(text);
}

SearchOptions SearchForm::currentOptions() const {
    SearchOptions options;
    options.titles = m_titles->isChecked();
    options.texts = m_texts->isChecked();
    options.attachments = m_attachments->isChecked();
    options.match = {m_case->isChecked(), m_words->isChecked()};
    options.wholeBase = m_whole->isChecked();
    return options;
}

void SearchForm::updateButtons() {
    // Start needs a non-blank text and at least one field; next is only ever disabled here, and
    // runBatch enables it when the engine has more.
    const bool startable = !m_text->currentText().trimmed().isEmpty() && currentOptions().searchesSomething();
    m_start->setEnabled(startable && !m_running);
    if (!startable)
        m_next->setEnabled(false);
}

void SearchForm::optionsChanged() {
    m_progress->hide();
    m_status->clear();
    // The resume point belongs to the search that made it: another text or option starts anew.
    m_next->setEnabled(false);
    updateButtons();
}

void SearchForm::startSearch() {
    runBatch(true);
}

void SearchForm::nextBatch() {
    runBatch(false);
}

void SearchForm::setSearching(bool searching) {
    m_running = searching;
    // The main window stays locked while messages are processed between rows.
    if (m_host.setMainEnabled)
        m_host.setMainEnabled(!searching);
    m_optionGroup->setEnabled(!searching);
    m_text->setEnabled(!searching);
    m_start->setEnabled(!searching);
    // Disabled both when a batch starts and when it ends; runBatch enables it afterwards only if
    // the engine has more.
    m_next->setEnabled(false);
    m_close->setEnabled(!searching);
    m_cancel->setEnabled(searching);
}

void SearchForm::runBatch(bool fresh) {
    // Clicks that reach here through processEvents during a batch, or a closed knowledge base, do
    // nothing.
    if (m_running || !m_kb.isOpen())
        return;
    setSearching(true);
    const QString text = m_text->currentText();
    m_status->clear();
    m_progress->setValue(0);
    m_progress->show();
    // Only the current batch's hits are listed.
    m_hits->clear();

    Status started;
    if (fresh) {
        // A fresh search moves the text to the top of the stored history; the box is refilled with
        // signals blocked so that this is not treated as an option change, and the text is
        // restored as typed.
        const QStringList history = rememberSearchText(text);
        {
            const QSignalBlocker blocker(m_text);
            m_text->clear();
            m_text->addItems(history);
            m_text->setCurrentIndex(history.indexOf(text));
            m_text->setEditText(text);
        }
        // Without a host callback, the root item (ID 0) is the selection. Next skips this block,
        // so the engine keeps its resume point and queue.
        started = m_engine.start(text, currentOptions(), m_host.selectedIds ? m_host.selectedIds() : QList<qint64>{0});
    }
    // Messages are processed between rows so that Cancel can be pressed: at the first row, then
    // a few times a second.
    QElapsedTimer sinceEvents;
    m_engine.setProgressHandler([this, &sinceEvents](qint64 value, qint64 maximum) {
        // The timer stays invalid until its first restart, so the first row always repaints; after
        // that, updates come at most every 30 ms.
        if (sinceEvents.isValid() && sinceEvents.elapsed() < 30)
            return;
        // The bar takes int, so both values are capped at INT_MAX.
        m_progress->setMaximum(int(qMin<qint64>(maximum, INT_MAX)));
        m_progress->setValue(int(qMin<qint64>(value, INT_MAX)));
        QCoreApplication::processEvents();
        sinceEvents.restart();
    });
    Result<QList<SearchHit>> hits = started ? m_engine.nextBatch() : Result<QList<SearchHit>>(started.error());
    // Cleared before the timer it refers to goes out of scope.
    m_engine.setProgressHandler({});
    if (hits) {
        for (const SearchHit& hit : *hits) {
            auto* item = new QTreeWidgetItem(m_hits, {hit.title});
            item->setIcon(0, treeicons::forNode(hit.icon == HitIcon::Document ? NodeKind::Document
                                                : hit.icon == HitIcon::Folder ? NodeKind::Folder
                                                                              : NodeKind::Root,
                                                false));
            item->setData(0, Qt::UserRole, hit.id);
        }
    }
    setSearching(false);
    // setSearching enabled start unconditionally; updateButtons disables it again for a blank text
    // or when no field is chosen.
    updateButtons();
    if (!hits) {
        m_progress->hide();
        m_status->setText(i18n::errorText(hits.error()));
    } else if (m_engine.hasMore()) {
        // The bar stays visible because the search is unfinished.
        m_next->setEnabled(true);
    } else {
        m_progress->hide();
        m_status->setText(i18n::text("search.complete"));
    }
    // A close requested during the batch happens now that m_running is false, so closeEvent stores
    // the settings and accepts.
    if (m_closeAfterBatch)
        close();
}

void SearchForm::openHit(QTreeWidgetItem* item) {
    if (!item || m_running)
        return;
    const qint64 id = item->data(0, Qt::UserRole).toLongLong();
    if (m_host.goToNode)
        m_host.goToNode(id);
    // The engine's text and options belong to the search that found the hits, not to the box as it
    // may have been edited since.
    const SearchOptions& options = m_engine.options();
    if (options.texts)
        emit hitOpened(id, m_engine.text(), options.match);
    if (options.attachments && m_host.highlightAttachments)
        m_host.highlightAttachments(m_engine.text(), options.match);
}

void SearchForm::closeEvent(QCloseEvent* event) {
    if (m_running) {
        // The batch ends after the current row; the window closes then.
        m_closeAfterBatch = true;
        m_engine.cancel();
        event->ignore();
        return;
    }
    storeSettings();
    event->accept();
}

}  // namespace kv::search
