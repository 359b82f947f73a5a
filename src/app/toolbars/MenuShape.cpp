#include "app/toolbars/MenuShape.h"

#include "app/MainActions.h"
#include "app/MainWindow.h"
#include "app/toolbars/ToolBarCatalog.h"
#include "app/toolbars/ToolBarIcons.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace kv::toolbars {

namespace {

// In an order list this marks the place of a separator line.
constexpr const char* kLine = "-";

// An entry's name: a submenu goes by its menu's name, a stand-in by the command it stands for.
QString entryName(const QAction* action) {
    if (action->menu())
        return action->menu()->objectName();
    // A tool-bar item found under this name with a command of its own is ordered under that
    // command's name.
    if (const ToolItem* item = findItem(action->objectName()); item && item->command)
        return QString::fromLatin1(item->command);
    return action->objectName();
}

// Puts the named entries of `menu` in the given order; entries the order does not name follow
// after a line. Separators are reused, never deleted (their owners may hold them as anchors).
void putInOrder(QMenu* menu, std::initializer_list<const char*> order) {
    // Lines and entries come from one snapshot; the menu is changed only at the end, and only if
    // the order differs.
    const QList<QAction*> actions = menu->actions();
    QList<QAction*> separators;
    for (QAction* action : actions)
        if (action->isSeparator())
            separators.append(action);
    // A null in `placed` stands for a wanted line.
    QList<QAction*> placed;
    for (const char* name : order) {
        if (qstrcmp(name, kLine) == 0) {
            placed.append(nullptr);
            continue;
        }
        // Each name takes the first entry not yet placed; names with no entry leave no gap.
        for (QAction* action : actions)
            if (!action->isSeparator() && !placed.contains(action) && entryName(action) == QLatin1String(name)) {
                placed.append(action);
                break;
            }
    }
    bool others = false;
    // Every entry the order does not name goes at the end, after one line.
    for (QAction* action : actions)
        if (!action->isSeparator() && !placed.contains(action)) {
            if (!others)
                placed.append(nullptr);
            others = true;
            placed.append(action);
        }
    QList<QAction*> wanted;
    for (QAction* action : placed) {
        if (action) {
            wanted.append(action);
            continue;
        }
        // A line at the start or after another line is dropped. With {A, line, B, line, C} and no
        // B, this gives [A, line, C].
        if (wanted.isEmpty() || wanted.last()->isSeparator())
            continue;
        // Existing separators are used in their old order. A new one, owned by the menu, is made
        // only when they run out; unused ones are removed from the menu but kept.
        QAction* line = separators.isEmpty() ? nullptr : separators.takeFirst();
        if (!line) {
            line = new QAction(menu);
            line->setSeparator(true);
        }
        wanted.append(line);
    }
    // A line at the end is dropped as well.
    if (!wanted.isEmpty() && wanted.last()->isSeparator())
        wanted.removeLast();
    // When nothing changed, the menu is left as it is, so reordering on every opening costs no
    // rebuild.
    if (wanted == actions)
        return;
    for (QAction* action : actions)
        menu->removeAction(action);
    menu->addActions(wanted);
}

// A disabled entry standing for a command still to come.
struct StandIn {
    const char* command;
    const char* caption;  // language key
};

QString withoutEllipsis(QString caption) {
    // Strips trailing dots and ellipsis characters, so "Export..." becomes "Export".
    while (caption.endsWith(u'.') || caption.endsWith(QChar(0x2026)))
        caption.chop(1);
    return caption;
}

class ShapedMenus : public QObject {
public:
    explicit ShapedMenus(MainWindow& window) : QObject(&window), m_window(window) {
        m_export = new QMenu(&window);
        m_export->setObjectName(QStringLiteral("ExportMenu"));
        m_export->menuAction()->setIcon(toolIcon("document-export"));
        for (const StandIn& entry : kExports) {
            auto* action = new QAction(m_export);
            action->setObjectName(QString::fromLatin1(entry.command));
            action->setEnabled(false);
            action->setIcon(toolIcon("document-export"));
            action->setProperty("kvStandIn", true);
            m_export->addAction(action);
        }
        connect(m_export, &QMenu::aboutToShow, this, &ShapedMenus::bindExports);
        m_clipboard = new QMenu(&window);
        m_clipboard->setObjectName(QStringLiteral("ClipManMenu"));
        m_clipboard->menuAction()->setIcon(toolIcon("kv-clipboard"));
        // The clipboard submenu starts disabled.
        m_clipboard->menuAction()->setEnabled(false);

        // The Export button of the palette stands in the menu no more: the submenu does.
        QMenu* structure = window.menu(MenuId::Structure);
        for (QAction* action : structure->actions())
            if (action->objectName() == QLatin1String("ToolButton172"))
                structure->removeAction(action);
        structure->addMenu(m_export);
        window.menu(MenuId::Edit)->addMenu(m_clipboard);

        // A separator between Examples and the file's maintenance.
        QMenu* file = window.menu(MenuId::File);
        const QList<QAction*> fileActions = file->actions();
        // i + 1 stays within the list. A separator is added only where Examples is not already
        // followed by one.
        for (qsizetype i = 0; i + 1 < fileActions.size(); ++i)
            if (fileActions[i]->objectName() == QLatin1String("ActionSamples") && !fileActions[i + 1]->isSeparator())
                file->insertSeparator(fileActions[i + 1]);

        // These three menus are reordered at every opening.
        for (MenuId id : {MenuId::Structure, MenuId::Document, MenuId::Edit})
            connect(window.menu(id), &QMenu::aboutToShow, this, &ShapedMenus::order);
        connect(&window, &MainWindow::startupFinished, this, &ShapedMenus::bindExports);
        connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ShapedMenus::retranslate);
        // Run once now, so the menus have captions and their order before they first open.
        retranslate();
        order();
    }

private:
    // This list's order is the order of the Export submenu.
    static constexpr StandIn kExports[] = {{"ActionExportKvr", "toolbars.exportKvr"},
                                           {"ActionExportHtml", "toolbars.exportHtml"},
                                           {"ActionExportChm", "toolbars.exportChm"},
                                           {"ActionExportPdf", "toolbars.exportPdf"},
                                           {"ActionExportIdList", "toolbars.exportIdList"}};

    void order() {
        putInOrder(
            m_window.menu(MenuId::Structure),
            {"ActionNewFolder", "ActionNewDocument", kLine, "ActionRename", "ActionDelete", "ActionSearchAll", kLine,
             "ActionMoveUp", "ActionMoveDown", kLine, "ExportMenu", "ActionImport", kLine, "ActionNodeInfo"});
        QMenu* document = m_window.menu(MenuId::Document);
        // Importing a file into the note is the Insert menu's command under its own caption here.
        if (QAction* insertFile = m_window.findChild<QAction*>(QStringLiteral("Action_file"));
            insertFile && !m_documentImport) {
            m_documentImport = new QAction(insertFile->icon(), i18n::own(i18n::OwnText::Import), document);
            m_documentImport->setObjectName(QStringLiteral("ActionDocumentImport"));
            m_documentImport->setStatusTip(insertFile->statusTip());
            // The new entry mirrors the original's enabled state and runs it when triggered.
            const auto follow = [this, insertFile] { m_documentImport->setEnabled(insertFile->isEnabled()); };
            follow();
            connect(insertFile, &QAction::changed, m_documentImport, follow);
            connect(m_documentImport, &QAction::triggered, insertFile, &QAction::trigger);
            document->removeAction(insertFile);
            // Goes first; with an empty menu, value gives null and the entry is appended.
            document->insertAction(document->actions().value(0, nullptr), m_documentImport);
        }
        putInOrder(document, {"ActionDocumentImport", "ActionExportNote", kLine, "ActionAskSave", "ActionSave",
                              "Action_print", "ActionStat", kLine, "ActionBackground", "ActionBackgroundColor", kLine,
                              "Action_pageNumbers", "Action_pageSetup"});
        putInOrder(m_window.menu(MenuId::Edit),
                   {"ActionUndo", "Action_undo", "ActionRedo", "Action_redo", kLine, "Action_cut", "Action_copy",
                    "Action_paste", "Action_pasteText", "Action_pasteSpecial", "ClipManMenu", kLine, "Action_selectAll",
                    kLine, "ActionSearch", "ActionReplace", kLine, "ActionObjectPosition", "ActionObjectProperties"});
    }

    // An entry gives way to a command of its name made elsewhere in the window.
    void bindExports() {
        for (QAction* standIn : m_export->actions()) {
            if (!standIn->property("kvStandIn").toBool())
                continue;
            for (QAction* command : m_window.findChildren<QAction*>(standIn->objectName())) {
                if (command == standIn)
                    continue;
                m_export->insertAction(standIn, command);
                m_export->removeAction(standIn);
                standIn->deleteLater();
                break;
            }
        }
    }

    void retranslate() {
        if (m_documentImport)
            m_documentImport->setText(i18n::own(i18n::OwnText::Import));
        m_export->setTitle(withoutEllipsis(i18n::cmd(69)));
        m_clipboard->setTitle(i18n::own(i18n::OwnText::ClipboardManager));
        for (QAction* action : m_export->actions())
            if (action->property("kvStandIn").toBool())
                for (const StandIn& entry : kExports)
                    if (action->objectName() == QLatin1String(entry.command))
                        action->setText(i18n::text(entry.caption));
    }

    MainWindow& m_window;
    QMenu* m_export = nullptr;
    QMenu* m_clipboard = nullptr;
    QAction* m_documentImport = nullptr;  // runs the Insert menu's file command
};

}  // namespace

// The object is not kept here; the window, as its parent, owns and deletes it.
void shapeMenus(MainWindow& window) {
    new ShapedMenus(window);
}

}  // namespace kv::toolbars
