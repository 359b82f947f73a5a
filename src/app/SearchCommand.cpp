/*
 * Wires the Structure menu's search command and the index build to the main window's open and
 * close signals. The constructor creates the action, a hidden status-bar label and the build job,
 * and connects them. showSearch creates the single SearchForm on first use, passing callbacks into
 * the tree and the attachment panel, and forwards its opened hits as hitOpened. Because m_form is
 * a QPointer it becomes null once the form is deleted, and the next showSearch builds a new one.
 */
#include "app/SearchCommand.h"

#include "app/MainActions.h"
#include "app/MainMenus.h"
#include "app/MainWindow.h"
#include "attachments/AttachPanel.h"
#include "i18n/Translator.h"
#include "search/IndexBuildJob.h"
#include "search/SearchForm.h"
#include "store/KnowledgeBase.h"
#include "tree/NodeTreeView.h"
#include "tree/TreeModel.h"
#include "tree/TreePanel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTreeView>

namespace kv {

SearchCommand::SearchCommand(MainWindow& window, TreePanel& tree, AttachForm& attachments)
    : QObject(&window), m_window(window), m_tree(tree), m_attachments(attachments) {
    // The action starts disabled and is enabled only by afterOpen, once a file is actually open.
    m_action = new QAction(&window);
    m_action->setObjectName(QStringLiteral("ActionSearchAll"));
    m_action->setIcon(QIcon::fromTheme(QStringLiteral("system-search")));
    m_action->setEnabled(false);
    connect(m_action, &QAction::triggered, this, &SearchCommand::showSearch);
    window.menu(MenuId::Structure)->addAction(m_action);

    m_indexing = new QLabel(&window);
    m_indexing->hide();
    window.statusBar()->addWidget(m_indexing);
    m_build = new search::IndexBuildJob(window.knowledgeBase(), this);
    // Each progress report shows the label with the percentage; the build's finished signal hides
    // it again.
    connect(m_build, &search::IndexBuildJob::progressed, this, [this](int percent) {
        m_indexing->setText(i18n::text("search.indexing").arg(percent));
        m_indexing->show();
    });
    connect(m_build, &search::IndexBuildJob::finished, m_indexing, &QLabel::hide);

    connect(&window, &MainWindow::knowledgeBaseOpened, this, &SearchCommand::afterOpen);
    connect(&window, &MainWindow::aboutToCloseKnowledgeBase, this, &SearchCommand::beforeClose);
    connect(&window, &MainWindow::knowledgeBaseClosed, this, [this] { m_action->setEnabled(false); });
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &SearchCommand::retranslate);
    // Called once here so the action has its texts before any language change arrives.
    retranslate();
}

search::SearchForm* SearchCommand::form() const {
    return m_form.data();
}

void SearchCommand::retranslate() {
    applyTexts(m_action, i18n::text("toolbars.search"), i18n::text("search.commandHint"));
}

void SearchCommand::afterOpen() {
    m_action->setEnabled(m_window.knowledgeBase().isOpen());
    m_build->startIfNeeded();
}

void SearchCommand::beforeClose() {
    // The build is stopped first, while the knowledge base is still open, then the label is hidden
    // and any open search window is closed.
    m_build->stop();
    m_indexing->hide();
    if (m_form)
        m_form->close();
}

void SearchCommand::setMainEnabled(bool enabled) {
    // The main window's own controls; windows of their own (this search window) stay usable.
    for (QObject* child : m_window.children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widget->setEnabled(enabled);
}

void SearchCommand::showSearch() {
    if (!m_window.knowledgeBase().isOpen())
        return;
    if (!m_form) {
        search::SearchHost host;
        // Selected rows are put in display order. With nothing selected the search starts from
        // RootNodeId.
        host.selectedIds = [this] {
            QModelIndexList nodes = m_tree.treeView()->selectionModel()->selectedRows();
            TreeModel::sortInDisplayOrder(nodes);
            QList<qint64> ids;
            for (const QModelIndex& index : nodes)
                ids << TreeModel::idOf(index);
            if (ids.isEmpty())
                ids << RootNodeId;
            return ids;
        };
        host.setMainEnabled = [this](bool enabled) { setMainEnabled(enabled); };
        host.goToNode = [this](qint64 id) { m_tree.GoToNode(id); };
        // The match options are ignored here; only the search text is passed on, as a single name
        // to highlight.
        host.highlightAttachments = [this](const QString& text, search::MatchOptions) {
            m_attachments.HighlightNames({text});
        };
        // The host is moved into the form. The form is parented to the main window, so it is
        // destroyed along with it.
        m_form = new search::SearchForm(m_window.knowledgeBase(), std::move(host), &m_window);
        // MatchOptions is split into two bools for the signal, so receivers need not know the
        // search types.
        connect(m_form, &search::SearchForm::hitOpened, this,
                [this](qint64 id, const QString& text, search::MatchOptions options) {
                    emit hitOpened(id, text, options.caseSensitive, options.wholeWords);
                });
    }
    // Reached for both a new and an existing form, so a window hidden behind others is brought
    // forward and given focus.
    m_form->show();
    m_form->raise();
    m_form->activateWindow();
}

}  // namespace kv
