/*
 * Runs the toolbar window: a separator strip and one PaletteList tab per palette, each filled from
 * ToolBarArea::paletteShows with captions, icons and tooltips. A drag from a list carries the
 * item's identifier as Latin-1 bytes under kItemMime, and a drop on any list hands that identifier
 * to ToolBarArea::moveToPalette through a queued call. The area's layoutChanged signal and every
 * language change rebuild all lists. Showing the window turns the area's editing on; hiding it
 * turns editing off, saves the layout and stores the current tab and the window size under
 * kFormSection.
 */
#include "app/toolbars/ToolBarForm.h"

#include "app/toolbars/ToolBarArea.h"
#include "app/toolbars/ToolBarCatalog.h"
#include "app/toolbars/ToolBarIcons.h"
#include "app/toolbars/ToolBarLayout.h"
#include "common/SettingsStore.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kv::toolbars {

namespace {
// Keys under kFormSection for the last tab index and the window size. The minimum size below also
// acts as a floor for the stored size in present.
const QString kTab = QStringLiteral("Tab");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
constexpr int kMinWidth = 680, kMinHeight = 350;

// Translates a catalog caption key, given as Latin-1, into the current language; used for item
// captions and tab captions.
QString textOf(const char* key) {
    return i18n::Translator::instance().text(QString::fromLatin1(key));
}
}  // namespace

// One palette: the items that are on no tool bar. Items drag out onto tool bars; an item
// dropped here goes back to the palette it belongs to.
class PaletteList : public QListWidget {
public:
    // Static movement means items cannot be rearranged inside a list, only dragged out. The drop
    // indicator is off because a drop sends the item to its own palette, never to a position.
    PaletteList(ToolBarArea& area, int palette) : m_area(area), m_palette(palette) {
        setObjectName(QStringLiteral("Palette%1").arg(palette));
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setMovement(QListView::Static);
        setIconSize(QSize(22, 22));
        setGridSize(QSize(96, 56));
        setWordWrap(true);
        setTextElideMode(Qt::ElideNone);
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDropIndicatorShown(false);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

    // Rebuilds the list from scratch on each call, so it always mirrors what the area currently
    // lists for this palette. The caption comes from the command's action text, then from the
    // catalog caption key, and the identifier is kept under Qt::UserRole for startDrag.
    void refresh() {
        clear();
        for (const QString& id : m_area.paletteShows(m_palette)) {
            const ToolItem* item = findItem(id);
            QAction* action = m_area.itemAction(id);
            QString caption;
            // Separators show their picture only; the strip is captioned.
            if (item && item->palette == Palette::Separator)
                caption.clear();
            else if (action && !action->text().isEmpty())
                caption = action->text();
            else if (item && item->caption)
                caption = textOf(item->caption);
            // An action with an icon wins; otherwise the catalog icon is used. An identifier the
            // catalog does not know yields a null name, for which toolIcon returns an empty icon.
            auto* entry = new QListWidgetItem(
                action && !action->icon().isNull()
                    ? action->icon()
                    : toolIcon(item && item->palette == Palette::Separator ? "kv-separator"
                                                                           : (item ? item->icon : nullptr)),
                i18n::asTitle(caption), this);
            entry->setData(Qt::UserRole, id);
            entry->setToolTip(item && item->palette == Palette::Separator ? i18n::own(i18n::OwnText::Separator)
                              : action && !action->toolTip().isEmpty()    ? action->toolTip()
                                                                          : i18n::asTitle(caption));
        }
    }

protected:
    // Ignores the offered actions and always drags as a move. The payload is only the identifier;
    // exec does not return until the drop ends or is cancelled.
    void startDrag(Qt::DropActions) override {
        QListWidgetItem* entry = currentItem();
        if (!entry)
            return;
        auto* mime = new QMimeData;
        mime->setData(QLatin1String(kItemMime), entry->data(Qt::UserRole).toString().toLatin1());
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->setPixmap(entry->icon().pixmap(22, 22));
        drag->exec(Qt::MoveAction);
    }
    void dragEnterEvent(QDragEnterEvent* event) override { accept(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { accept(event); }
    void dropEvent(QDropEvent* event) override {
        if (!accept(event))
            return;
        // Deferred: the drag started from this very list may still be on the stack.
        const QString id = QString::fromLatin1(event->mimeData()->data(QLatin1String(kItemMime)));
        ToolBarArea* area = &m_area;
        QMetaObject::invokeMethod(
            area, [area, id] { area->moveToPalette(id); }, Qt::QueuedConnection);
    }

private:
    // Accepts only drags carrying kItemMime, so foreign drags are refused. The return value lets
    // dropEvent stop early.
    bool accept(QDropEvent* event) {
        const bool ours = event->mimeData()->hasFormat(QLatin1String(kItemMime));
        if (ours)
            event->acceptProposedAction();
        else
            event->ignore();
        return ours;
    }

    ToolBarArea& m_area;
    int m_palette;
};

// A tool window kept on top of the main window and not modal, so the tool bars stay usable for
// dragging while it is open.
ToolBarForm::ToolBarForm(ToolBarArea& area, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), m_area(area), m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("ToolBarForm"));
    setModal(false);
    setMinimumSize(kMinWidth, kMinHeight);
    auto* layout = new QVBoxLayout(this);
    m_note = new QLabel;
    m_note->setWordWrap(true);
    layout->addWidget(m_note);
    m_separatorLabel = new QLabel;
    layout->addWidget(m_separatorLabel);
    // The separator strip uses a single row with narrower cells, since separators have no caption.
    m_separators = new PaletteList(area, static_cast<int>(Palette::Separator));
    m_separators->setFixedHeight(64);
    m_separators->setWrapping(false);
    m_separators->setGridSize(QSize(40, 56));
    layout->addWidget(m_separators);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("PaletteTabs"));
    // Tabs start at Palette::File, so the tab and m_lists index i holds palette i + 1, giving
    // thirteen tabs. retranslate relies on this offset.
    for (int p = static_cast<int>(Palette::File); p < paletteCount; ++p) {
        auto* list = new PaletteList(area, p);
        m_lists.append(list);
        m_tabs->addTab(list, QString());
    }
    layout->addWidget(m_tabs, 1);
    auto* buttons = new QHBoxLayout;
    m_new = new QPushButton;
    m_new->setObjectName(QStringLiteral("NewToolbarButton"));
    m_reset = new QPushButton;
    m_reset->setObjectName(QStringLiteral("ResetButton"));
    m_close = new QPushButton;
    m_close->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(m_new);
    buttons->addWidget(m_reset);
    buttons->addStretch();
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    connect(m_new, &QPushButton::clicked, this, &ToolBarForm::newToolBar);
    connect(m_reset, &QPushButton::clicked, &m_area, &ToolBarArea::resetAll);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(&m_area, &ToolBarArea::layoutChanged, this, &ToolBarForm::refresh);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ToolBarForm::retranslate);
    // Sets every text and, through refresh, fills every list for the first time.
    retranslate();
}

void ToolBarForm::retranslate() {
    setWindowTitle(i18n::asTitle(i18n::own(i18n::OwnText::Toolbar)));
    m_note->setText(i18n::own(i18n::OwnText::ToolBarFormHint));
    m_separatorLabel->setText(i18n::own(i18n::OwnText::Separator));
    for (int i = 0; i < m_lists.size(); ++i)
        m_tabs->setTabText(i, textOf(paletteCaption(static_cast<Palette>(i + 1))));
    m_new->setText(i18n::own(i18n::OwnText::NewToolbar));
    m_reset->setText(i18n::text("toolbars.reset"));
    m_close->setText(i18n::asTitle(i18n::cmd(301)));
    refresh();
}

void ToolBarForm::refresh() {
    m_separators->refresh();
    for (PaletteList* list : m_lists)
        list->refresh();
}

void ToolBarForm::present() {
    // Stored sizes are never used below the minimum: a stored width of 500 becomes 680, and one of
    // 900 stays 900.
    const int width = std::max(kMinWidth, settings::ReadInteger(kFormSection, kWidth, kMinWidth));
    const int height = std::max(kMinHeight, settings::ReadInteger(kFormSection, kHeight, kMinHeight));
    resize(width, height);
    // Keeps a stale stored tab in range: with thirteen tabs, 20 becomes 12 and -3 becomes 0.
    m_tabs->setCurrentIndex(std::clamp(settings::ReadInteger(kFormSection, kTab, 0), 0, int(m_lists.size()) - 1));
    // Moves the window to the central widget's top-left corner in screen coordinates. If the
    // parent is not a QMainWindow or has no central widget, it keeps its position.
    if (auto* main = qobject_cast<QMainWindow*>(m_mainWindow); main && main->centralWidget())
        move(main->centralWidget()->mapToGlobal(QPoint(0, 0)));
    show();
    raise();
    activateWindow();
}

void ToolBarForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Editing is switched on before the lists are rebuilt, so they reflect the area in editing
    // mode.
    m_area.setEditing(true);
    refresh();
}

// Every way of hiding the window, including the Close button, saves the layout and the window's
// tab and size here.
void ToolBarForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    m_area.setEditing(false);
    m_area.save();
    settings::WriteInteger(kFormSection, kTab, m_tabs->currentIndex());
    settings::WriteInteger(kFormSection, kWidth, this->width());
    settings::WriteInteger(kFormSection, kHeight, this->height());
}

void ToolBarForm::newToolBar() {
    const QString title = i18n::asTitle(i18n::own(i18n::OwnText::NewToolbar));
    // Each round offers the last entered name again, trimmed. For example, "  Mine " is checked as
    // "Mine", first for form and then for being free. An error message loops back to the prompt;
    // cancelling leaves without creating anything.
    QString name = proposeName(m_area.toolBarNames());
    for (;;) {
        bool ok = false;
        name = QInputDialog::getText(this, title, i18n::text("toolbars.namePrompt"), QLineEdit::Normal, name, &ok);
        if (!ok)
            return;
        name = name.trimmed();
        QString error;
        if (!isValidName(name))
            error = i18n::text("toolbars.invalidName").arg(name);
        else if (m_area.isNameTaken(name))
            error = i18n::text("toolbars.nameTaken").arg(name);
        if (error.isEmpty()) {
            m_area.createToolBar(name);
            return;
        }
        QMessageBox::critical(this, title, error);
    }
}

}  // namespace kv::toolbars
