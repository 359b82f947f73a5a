/*
 * Builds a horizontal splitter with the file pane on the left and a vertical splitter on the right
 * that holds the edit and attachment panes. Each pane is a bare container whose layout holds one
 * widget: a placeholder frame until setPaneWidget swaps it. The class tracks which of the two
 * right panes keeps its height. Dragging the right splitter asks rules::fixedPaneAfterDrag for
 * that pane, and applyFixedPane turns the answer into stretch factors. restore and store read and
 * write the MainForm section, and restore places the bounds through rules::placeWindow.
 */
#include "app/MainLayout.h"

#include "common/SettingsStore.h"

#include <QFrame>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace kv {
namespace {
const QString section = QStringLiteral("MainForm");
// Pane sizes used when the settings hold none.
constexpr int designedFileWidth = 260;
constexpr int designedEditHeight = 420;
constexpr int designedAttachHeight = 160;

QWidget* makePane(const char* name, QWidget* parent) {
    auto* pane = new QWidget(parent);
    pane->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Until its owner places a widget, an empty sunken frame marks the pane.
    auto* placeholder = new QFrame(pane);
    placeholder->setFrameShape(QFrame::StyledPanel);
    placeholder->setFrameShadow(QFrame::Sunken);
    layout->addWidget(placeholder);
    return pane;
}
}  // namespace

MainLayout::MainLayout(QMainWindow* window) : QObject(window), m_window(window) {
    m_main = new QSplitter(Qt::Horizontal, window);
    m_main->setObjectName(QStringLiteral("FileSplitter"));
    m_right = new QSplitter(Qt::Vertical, m_main);
    m_right->setObjectName(QStringLiteral("AttachSplitter"));
    m_panes[0] = makePane("FilePanel", m_main);
    m_panes[1] = makePane("EditPanel", m_right);
    m_panes[2] = makePane("AttachPanel", m_right);
    m_main->addWidget(m_panes[0]);
    m_main->addWidget(m_right);
    m_right->addWidget(m_panes[1]);
    m_right->addWidget(m_panes[2]);
    // Only the right side stretches, so widening the window leaves the file pane's width as it is.
    m_main->setStretchFactor(0, 0);
    m_main->setStretchFactor(1, 1);
    m_main->setChildrenCollapsible(false);
    m_right->setChildrenCollapsible(false);
    window->setCentralWidget(m_main);

    connect(m_right, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = m_right->sizes();
        // sizes().value gives 0 for a missing entry instead of failing.
        applyFixedPane(rules::fixedPaneAfterDrag(m_fixed, sizes.value(0), sizes.value(1)));
    });
    // Sets the stretch factors for the default fixed pane, attachments, until restore picks one
    // from the stored heights.
    applyFixedPane(m_fixed);
}

QWidget* MainLayout::pane(PaneId id) const {
    return m_panes[static_cast<int>(id)];
}

QWidget* MainLayout::paneWidget(PaneId id) const {
    QLayout* layout = pane(id)->layout();
    // Only the first layout item counts; until a widget is set, it is the placeholder frame.
    return layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
}

void MainLayout::setPaneWidget(PaneId id, QWidget* content) {
    QLayout* layout = pane(id)->layout();
    // Empties the layout completely. Any old widget other than content is deleted later, so
    // passing the widget already in the pane just puts it back.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget(); old && old != content)
            old->deleteLater();
        delete item;
    }
    // A null content leaves the pane empty, and paneWidget then returns null.
    if (content)
        layout->addWidget(content);
}

void MainLayout::applyFixedPane(rules::FixedPane fixed) {
    m_fixed = fixed;
    const bool editorFixed = fixed == rules::FixedPane::Editor;
    // Stretch 0 holds a pane's height on resize. With the editor fixed, the attachments take the
    // extra space; otherwise the editor does.
    m_right->setStretchFactor(0, editorFixed ? 0 : 1);
    m_right->setStretchFactor(1, editorFixed ? 1 : 0);
}

void MainLayout::restore() {
    QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    // Without any screen, the defaults are worked out against a 1024 by 768 area.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    rules::StoredBounds stored;
    stored.left = settings::ReadInteger(section, QStringLiteral("Left"), -1);
    stored.top = settings::ReadInteger(section, QStringLiteral("Top"), 0);
    // The default size is 80 percent of the available area, for example 1536 by 832 on a 1920 by
    // 1040 area.
    stored.width = settings::ReadInteger(section, QStringLiteral("Width"), available.width() * 8 / 10);
    stored.height = settings::ReadInteger(section, QStringLiteral("Height"), available.height() * 8 / 10);
    m_window->setGeometry(rules::placeWindow(stored, available));
    // Only the value 2, which store writes for maximized, changes the state; any other value keeps
    // the normal bounds.
    if (settings::ReadInteger(section, QStringLiteral("WindowState"), 0) == 2)
        m_window->setWindowState(Qt::WindowMaximized);

    const int fileWidth =
        rules::filePanelWidth(settings::ReadInteger(section, QStringLiteral("FilePanelWidth"), designedFileWidth));
    const int editHeight = settings::ReadInteger(section, QStringLiteral("EditPanelHeight"), designedEditHeight);
    const int attachHeight = settings::ReadInteger(section, QStringLiteral("AttachPanelHeight"), designedAttachHeight);
    // The right side gets the rest of the window's width, but at least 100. For example, a 1536
    // wide window with a 260 file pane gives 1276.
    m_main->setSizes({fileWidth, std::max(m_window->width() - fileWidth, 100)});
    m_right->setSizes({editHeight, attachHeight});
    // The fixed pane is chosen from the stored heights, not the default set in the constructor.
    applyFixedPane(rules::initialFixedPane(editHeight, attachHeight));
}

void MainLayout::store() const {
    const QList<int> right = m_right->sizes();
    settings::WriteInteger(section, QStringLiteral("EditPanelHeight"), right.value(0));
    settings::WriteInteger(section, QStringLiteral("AttachPanelHeight"), right.value(1));
    settings::WriteInteger(section, QStringLiteral("FilePanelWidth"), m_main->sizes().value(0));
    const Qt::WindowStates state = m_window->windowState();
    // Bounds are written only in the normal state, so a maximized or minimized window leaves the
    // last normal bounds for the next restore.
    if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
        const QRect bounds = m_window->geometry();
        settings::WriteInteger(section, QStringLiteral("Left"), bounds.left());
        settings::WriteInteger(section, QStringLiteral("Top"), bounds.top());
        settings::WriteInteger(section, QStringLiteral("Width"), bounds.width());
        settings::WriteInteger(section, QStringLiteral("Height"), bounds.height());
    }
    // Only maximized is stored as 2; minimized and full screen are both stored as 0.
    settings::WriteInteger(section, QStringLiteral("WindowState"), (state & Qt::WindowMaximized) ? 2 : 0);
}

}  // namespace kv
