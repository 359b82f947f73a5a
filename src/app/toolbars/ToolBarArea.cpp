#include "app/toolbars/ToolBarArea.h"

#include "app/toolbars/ToolBarCatalog.h"
#include "app/toolbars/ToolBarIcons.h"
#include "app/toolbars/ToolBarLayout.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

namespace kv::toolbars {

// Written by eventFilter and read by ItemToolBar; the payload is the item id as Latin-1 bytes.
const char* const kItemMime = "application/x-kelvora-toolitem";

// A tool bar that takes dropped items while the toolbar window is open and reports each new
// button so that a press on it can start a drag.
class ItemToolBar : public QToolBar {
public:
    explicit ItemToolBar(ToolBarArea& area) : m_area(area) { setAcceptDrops(true); }

protected:
    // The base call comes first because it creates the button that widgetForAction returns. Every
    // item added, at build or on a drop, then goes through watch(), which hooks press-to-drag and
    // attaches any drop-down menu.
    void actionEvent(QActionEvent* event) override {
        QToolBar::actionEvent(event);
        if (event->type() == QEvent::ActionAdded)
            m_area.watch(widgetForAction(event->action()));
    }
    void dragEnterEvent(QDragEnterEvent* event) override { accept(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { accept(event); }
    void dropEvent(QDropEvent* event) override {
        if (!accept(event))
            return;
        // dropOn ignores an id that names no item.
        const QString id = QString::fromLatin1(event->mimeData()->data(QLatin1String(kItemMime)));
        m_area.dropOn(this, id, event->position().toPoint());
    }

private:
    // Enter, move and drop share this test, so a drag is taken only while editing and only when it
    // carries an item id; any other drag is ignored.
    bool accept(QDropEvent* event) {
        const bool ours = m_area.isEditing() && event->mimeData()->hasFormat(QLatin1String(kItemMime));
        if (ours)
            event->acceptProposedAction();
        else
            event->ignore();
        return ours;
    }
    ToolBarArea& m_area;
};

namespace {
// Raised when the meaning of the stored window state changes; an older one is then passed over.
constexpr int kPlacementVersion = 1;

// Example: "Bold" with Ctrl+B gives "Bold (Ctrl+B)" in the platform's key notation. An empty text
// or key leaves the text unchanged.
QString withShortcut(const QString& text, const QKeySequence& key) {
    if (key.isEmpty() || text.isEmpty())
        return text;
    return text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')';
}

// A row without a caption key gives an empty string, which retranslate then sets as the text.
QString captionOf(const ToolItem& item) {
    return item.caption ? i18n::Translator::instance().text(QString::fromLatin1(item.caption)) : QString();
}
}  // namespace

// Boxes passed as null are left out of m_boxes, so makeItem returns null for them. Each box's
// current parent is kept as its home because makeItem moves the box into a holder. Items must
// exist before bindCommands, which looks them up in m_items.
ToolBarArea::ToolBarArea(QMainWindow& window, const QHash<QString, QWidget*>& boxes, QAction* toolbarCommand)
    : QObject(&window), m_window(window), m_toolbarCommand(toolbarCommand) {
    setObjectName(QStringLiteral("ToolBarArea"));
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        if (!it.value())
            continue;
        Box box;
        box.box = it.value();
        box.home = it.value()->parentWidget();
        m_boxes.insert(it.key(), box);
    }
    makeItems();
    bindCommands();
    m_window.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_window, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Only over the tool bars and the menu bar, not over the panes.
        QWidget* under = m_window.childAt(pos);
        // Walks up from the widget under the cursor; the first tool bar or menu bar on the way
        // shows the menu. Empty space under the cursor shows none.
        for (QWidget* w = under; w; w = w->parentWidget())
            if (qobject_cast<QToolBar*>(w) || w == m_window.menuWidget()) {
                contextMenu()->popup(m_window.mapToGlobal(pos));
                return;
            }
    });
    // Unbound items take their captions from the translator, so they follow a change of language;
    // bound ones follow their commands.
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ToolBarArea::retranslate);
}

ToolBarArea::~ToolBarArea() {
    // The boxes go back to the editor: the holders would take them along when they are deleted.
    for (Box& box : m_boxes) {
        if (box.box && box.home) {
            box.box->hide();
            box.box->setParent(box.home);
        }
    }
    // The bars belong to the window and can outlive this object, which is the parent of the item
    // actions. Emptying each bar here leaves none of those actions on a bar when they are deleted.
    for (const QPointer<QToolBar>& bar : m_bars)
        if (bar)
            for (QAction* action : bar->actions())
                bar->removeAction(action);
}

// Palette items come first, then the boxes in boxNames order. A box gets an action only when the
// editor supplied it.
void ToolBarArea::makeItems() {
    for (int p = 0; p < paletteCount; ++p)
        for (const ToolItem* item : paletteItems(static_cast<Palette>(p)))
            makeItem(*item);
    for (const QString& name : boxNames())
        if (const ToolItem* item = findItem(name))
            makeItem(*item);
    retranslate();
}

// Returns null, recording nothing, for a box the editor did not supply. A placeholder is not a
// box: it becomes a plain action with the box icon and, having no command, stays disabled.
QAction* ToolBarArea::makeItem(const ToolItem& item) {
    const QString id = QString::fromLatin1(item.id);
    QAction* action = nullptr;
    if (isBox(id)) {
        auto it = m_boxes.find(id);
        if (it == m_boxes.end())
            return nullptr;
        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->addWidget(it->box);
        it->box->show();
        auto* widgetAction = new QWidgetAction(this);
        widgetAction->setDefaultWidget(holder);
        it->action = widgetAction;
        action = widgetAction;
    } else {
        action = new QAction(this);
        if (item.palette == Palette::Separator)
            action->setSeparator(true);
        else
            action->setIcon(toolIcon(item.icon));
        // Without its command (not built yet, or a placeholder) the item is shown disabled.
        action->setEnabled(false);
    }
    // m_items and m_ids are kept as inverse maps, so itemAction and idOf agree for every item made
    // here.
    action->setObjectName(id);
    m_items.insert(id, action);
    m_ids.insert(action, id);
    return action;
}

// Items with no command, such as separators, boxes and placeholders, are skipped, and so are those
// already bound. A second call therefore binds only commands that have appeared since. The first
// QAction below the window with the command's object name that is not the item itself wins.
void ToolBarArea::bindCommands() {
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        const ToolItem* item = findItem(it.key());
        if (!item || !item->command || it.value()->property("kvBound").toBool())
            continue;
        const QString name = QString::fromLatin1(item->command);
        for (QAction* command : m_window.findChildren<QAction*>(name)) {
            if (command == it.value())
                continue;
            bindItem(it.value(), command);
            break;
        }
    }
}

void ToolBarArea::bindItem(QAction* proxy, QAction* command) {
    // kvBound stops retranslate from overwriting the command's text and stops bindCommands from
    // binding the item again.
    proxy->setProperty("kvBound", true);
    // A stand-in in the menus gives way: the command's owner shows the command there.
    for (QObject* holder : proxy->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder))
            menu->removeAction(proxy);
    // Every command gets its icon, in the menus too.
    if (command->icon().isNull())
        command->setIcon(proxy->icon());
    if (QMenu* menu = command->menu<QMenu*>())
        setDropDown(proxy, menu);
    const QPointer<QAction> source(command);
    // Copies everything visible from the command, including its shortcut folded into the tips, so
    // the item looks and behaves like the command.
    auto sync = [proxy, source] {
        if (!source)
            return;
        proxy->setText(source->text());
        proxy->setIcon(source->icon());
        proxy->setToolTip(withShortcut(source->toolTip(), source->shortcut()));
        proxy->setStatusTip(withShortcut(source->statusTip(), source->shortcut()));
        proxy->setCheckable(source->isCheckable());
        proxy->setChecked(source->isChecked());
        proxy->setEnabled(source->isEnabled());
        proxy->setVisible(source->isVisible());
    };
    sync();
    // The proxy is the context of these connections, so they end when the proxy is destroyed.
    connect(command, &QAction::changed, proxy, sync);
    connect(command, &QAction::toggled, proxy, sync);
    // The proxy stays but runs nothing: source turns null, so both lambdas return early.
    connect(command, &QObject::destroyed, proxy, [proxy] { proxy->setEnabled(false); });
    // A click toggles a checkable proxy by itself. Reading the command's state back afterwards
    // keeps the two from drifting apart.
    connect(proxy, &QAction::triggered, proxy, [proxy, source] {
        if (!source)
            return;
        source->trigger();
        proxy->setChecked(source->isChecked());
    });
}

// Bound items are skipped because their text and tips come from the command through sync.
void ToolBarArea::retranslate() {
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        QAction* action = it.value();
        if (action->isSeparator() || action->property("kvBound").toBool())
            continue;
        const ToolItem* item = findItem(it.key());
        const QString caption = item ? captionOf(*item) : QString();
        action->setText(caption);
        action->setToolTip(i18n::asTitle(caption));
    }
    if (m_menu)
        fillContextMenu();
}

// A layout entry whose name already has a bar, compared case-insensitively, or whose name
// createToolBar refuses, is skipped. An id listed on two bars ends up only on the first.
void ToolBarArea::build() {
    const QList<ToolBarEntry> layout = readLayout();
    for (const ToolBarEntry& entry : layout) {
        if (toolBar(entry.name))
            continue;
        QToolBar* bar = createToolBar(entry.name);
        if (!bar)
            continue;
        for (const QString& id : entry.items) {
            QAction* action = itemAction(id);
            // Unknown identifiers are skipped; an item already placed stays where it is.
            if (!action || barHolding(action))
                continue;
            bar->addAction(action);
        }
        bar->setVisible(entry.shown);
        // Restoring the window state below may change visibility; kvShown keeps what the layout
        // says so it can be put back afterwards.
        bar->setProperty("kvShown", entry.shown);
    }
    // Rows and positions as the user left them; the state knows the bars by their names and
    // passes over those that are gone. Shown or hidden stays what the layout says.
    if (const QByteArray state = readPlacement(); !state.isEmpty() && m_window.restoreState(state, kPlacementVersion))
        for (const ToolBarEntry& entry : layout)
            if (QToolBar* bar = toolBar(entry.name))
                bar->setVisible(bar->property("kvShown").toBool());
    // Emitted even when the layout was empty.
    emit layoutChanged();
}

// Only live bars are written. A hidden bar keeps its items because it is still among toolBars().
void ToolBarArea::save() const {
    QList<ToolBarEntry> entries;
    for (QToolBar* bar : toolBars())
        entries.append({bar->objectName(), itemsOf(bar), bar->property("kvShown").toBool()});
    writeLayout(entries);
    writePlacement(m_window.saveState(kPlacementVersion));
}

// The bars go first, so save() writes a layout with no bars. The placement is then cleared so that
// build() does not restore old rows and positions.
void ToolBarArea::resetAll() {
    for (QToolBar* bar : toolBars()) {
        for (QAction* action : bar->actions())
            bar->removeAction(action);
        m_window.removeToolBar(bar);
        delete bar;
    }
    m_bars.clear();
    save();
    writePlacement({});
    build();
}

// Names are compared case-insensitively, against both the bars and every object of the window.
QToolBar* ToolBarArea::createToolBar(const QString& name) {
    if (!isValidName(name) || isNameTaken(name))
        return nullptr;
    auto* bar = new ItemToolBar(*this);
    bar->setObjectName(name);
    bar->setWindowTitle(name);
    bar->setMovable(true);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setProperty("kvShown", true);
    // An empty tool bar must still offer room for the first drop.
    bar->setMinimumSize(48, 24);
    // Every bar after the first starts a new row in the top area.
    if (!m_bars.isEmpty())
        m_window.addToolBarBreak(Qt::TopToolBarArea);
    m_window.addToolBar(Qt::TopToolBarArea, bar);
    m_bars.append(bar);
    if (m_menu)
        fillContextMenu();
    emit layoutChanged();
    return bar;
}

QList<QToolBar*> ToolBarArea::toolBars() const {
    QList<QToolBar*> out;
    for (const QPointer<QToolBar>& bar : m_bars)
        if (bar)
            out.append(bar);
    return out;
}

QStringList ToolBarArea::toolBarNames() const {
    QStringList out;
    for (QToolBar* bar : toolBars())
        out.append(bar->objectName());
    return out;
}

// Case-insensitive, so "Format" and "format" find the same bar.
QToolBar* ToolBarArea::toolBar(const QString& name) const {
    for (QToolBar* bar : toolBars())
        if (bar->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return bar;
    return nullptr;
}

// Only actions known as items are listed, in the bar's own order.
QStringList ToolBarArea::itemsOf(const QToolBar* bar) const {
    QStringList out;
    for (const QAction* action : bar->actions())
        if (m_ids.contains(action))
            out.append(m_ids.value(action));
    return out;
}

// Every object below the window counts, including actions and this object itself. A bar named
// "actionsave" is therefore refused while an action named "ActionSave" exists.
bool ToolBarArea::isNameTaken(const QString& name) const {
    if (toolBar(name))
        return true;
    const QList<QObject*> all = m_window.findChildren<QObject*>();
    return std::any_of(all.cbegin(), all.cend(),
                       [&name](const QObject* o) { return o->objectName().compare(name, Qt::CaseInsensitive) == 0; });
}

QAction* ToolBarArea::itemAction(const QString& id) const {
    return m_items.value(id, nullptr);
}

QString ToolBarArea::idOf(const QAction* action) const {
    return m_ids.value(action);
}

// A placeholder is shown only while its box exists and lies on no bar. For example, with
// ZoomModeCmb on a bar, the View palette leaves out ToolButton163. Every other item is shown while
// it is on no bar.
QStringList ToolBarArea::paletteShows(int palette) const {
    QStringList out;
    for (const ToolItem* item : paletteItems(static_cast<Palette>(palette))) {
        const QString id = QString::fromLatin1(item->id);
        const QString box = boxOfPlaceholder(id);
        QAction* shown = itemAction(box.isEmpty() ? id : box);
        if (!shown && !box.isEmpty())
            continue;  // a box this build has not got
        if (!shown || !barHolding(shown))
            out.append(id);
    }
    return out;
}

void ToolBarArea::moveToToolBar(const QString& id, QToolBar* bar, QAction* before) {
    const QString box = boxOfPlaceholder(id);
    QAction* action = itemAction(box.isEmpty() ? id : box);
    // Inserting an action before itself would do nothing useful, so that case returns early.
    if (!action || !bar || action == before)
        return;
    QToolBar* old = barHolding(action);
    if (old)
        old->removeAction(action);
    bar->insertAction(before, action);
    // A move within one bar is only a reorder; only a bar the item left can have become empty.
    if (old && old != bar)
        removeIfEmpty(old);
    emit layoutChanged();
}

void ToolBarArea::moveToPalette(const QString& id) {
    const QString box = boxOfPlaceholder(id);
    QAction* action = itemAction(box.isEmpty() ? id : box);
    // An item that is on no bar is already in its palette, so nothing happens.
    QToolBar* old = action ? barHolding(action) : nullptr;
    if (!old)
        return;
    old->removeAction(action);
    removeIfEmpty(old);
    emit layoutChanged();
}

void ToolBarArea::dropOn(QToolBar* bar, const QString& id, const QPoint& pos) {
    const QString box = boxOfPlaceholder(id);
    QAction* moving = itemAction(box.isEmpty() ? id : box);
    if (!moving)
        return;
    const QList<QAction*> actions = bar->actions();
    QAction* target = bar->actionAt(pos);
    QAction* before = nullptr;
    if (target && target == moving)
        return;
    // Example on bar [A,B,C,D]: B (index 1) dropped on D (index 3) gives before = null, which
    // yields [A,C,D,B]; D dropped on B gives before = B, which yields [A,D,B,C].
    if (target && actions.contains(moving)) {
        // On an item of the same tool bar: before it when coming from the right, after it when
        // coming from the left.
        const qsizetype from = actions.indexOf(moving), to = actions.indexOf(target);
        before = from > to ? target : actions.value(to + 1, nullptr);
    } else {
        // Elsewhere: at the drop position.
        const bool vertical = bar->orientation() == Qt::Vertical;
        // Across the bar's axis, the first item whose centre lies past the drop point becomes
        // `before`; when there is none, the item goes to the end.
        for (QAction* action : actions) {
            const QWidget* w = bar->widgetForAction(action);
            if (!w || action == moving)
                continue;
            const QPoint centre = w->geometry().center();
            if ((vertical ? pos.y() < centre.y() : pos.x() < centre.x())) {
                before = action;
                break;
            }
        }
    }
    moveToToolBar(id, bar, before);
}

QToolBar* ToolBarArea::barHolding(const QAction* action) const {
    for (QToolBar* bar : toolBars())
        if (bar->actions().contains(const_cast<QAction*>(action)))
            return bar;
    return nullptr;
}

void ToolBarArea::removeIfEmpty(QToolBar* bar) {
    if (!bar->actions().isEmpty())
        return;
    m_bars.removeAll(bar);
    m_window.removeToolBar(bar);
    // Deferred because a drag started in eventFilter from this bar's button may still be running
    // in drag->exec when the drop on another bar empties this one.
    bar->deleteLater();
    if (m_menu)
        fillContextMenu();
}

void ToolBarArea::setEditing(bool on) {
    m_editing = on;
}

void ToolBarArea::watch(QWidget* widget) {
    if (!widget)
        return;
    // Filtering the children too catches presses on the box inside a holder, so pressing anywhere
    // on an item starts a drag.
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
    auto* button = qobject_cast<QToolButton*>(widget);
    if (!button || !button->defaultAction())
        return;
    // The menu goes on the button, not on the action, as setDropDown explains.
    if (QMenu* menu = dropDownOf(button->defaultAction())) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void ToolBarArea::setDropDown(QAction* item, QMenu* menu) {
    if (!item || !menu)
        return;
    // An item that is not on a bar yet gets its menu later, when ItemToolBar reports its button to
    // watch.
    m_dropDowns.insert(item, menu);
    if (QToolBar* bar = barHolding(item))
        watch(bar->widgetForAction(item));
}

bool ToolBarArea::eventFilter(QObject* watched, QEvent* event) {
    if (!m_editing || event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    // A press on an item while the toolbar window is open drags it.
    auto* widget = qobject_cast<QWidget*>(watched);
    QToolBar* bar = nullptr;
    QWidget* itemWidget = widget;
    // Climbs to the bar; itemWidget ends as the bar's direct child. Example: a press on a combo
    // inside a holder yields the holder as itemWidget.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* b = qobject_cast<QToolBar*>(w)) {
            bar = b;
            break;
        }
        itemWidget = w;
    }
    if (!bar || !itemWidget)
        return QObject::eventFilter(watched, event);
    // Both points are in the bar's coordinates because itemWidget is a direct child of the bar.
    QAction* action = bar->actionAt(itemWidget->geometry().center());
    const QString id = idOf(action);
    // A press on a widget that is not an item, such as one without an id, passes through
    // unchanged.
    if (id.isEmpty())
        return QObject::eventFilter(watched, event);
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kItemMime), id.toLatin1());
    auto* drag = new QDrag(itemWidget);
    drag->setMimeData(mime);
    drag->setPixmap(itemWidget->grab());
    // Blocks until the drop ends. Returning true then keeps the press from running the item.
    drag->exec(Qt::MoveAction);
    return true;
}

// Built lazily. Once it exists, bar changes and language changes refill it.
QMenu* ToolBarArea::contextMenu() {
    if (!m_menu) {
        m_menu = new QMenu(&m_window);
        m_menu->setObjectName(QStringLiteral("BarMenu"));
        fillContextMenu();
    }
    return m_menu;
}

void ToolBarArea::fillContextMenu() {
    // clear() deletes the entries this menu created; m_toolbarCommand is not owned by the menu and
    // is only removed.
    m_menu->clear();
    for (QToolBar* bar : toolBars()) {
        QAction* entry = m_menu->addAction(bar->objectName());
        entry->setCheckable(true);
        entry->setChecked(bar->property("kvShown").toBool());
        const QPointer<QToolBar> guarded(bar);
        // The QPointer guards against a bar deleted while its entry remains. writeShown stores the
        // choice immediately, without waiting for save().
        connect(entry, &QAction::toggled, this, [guarded](bool on) {
            if (!guarded)
                return;
            guarded->setVisible(on);
            guarded->setProperty("kvShown", on);
            writeShown(guarded->objectName(), on);
        });
    }
    m_menu->addSeparator();
    if (m_toolbarCommand)
        m_menu->addAction(m_toolbarCommand);
}

}  // namespace kv::toolbars
