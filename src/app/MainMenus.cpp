/*
 * Creates the fourteen top-level menus in MenuId order and fills File, Tools, Attachments and
 * Help. An event filter on every menu keeps its bar entry visible only while the menu holds an
 * action. Commands not yet wired appear as disabled placeholders whose captions are kept as
 * functions, so retranslate can read them again. retranslate gives every top-level title an access
 * key no other title uses, via withAccessKeys. The recent-file submenu is rebuilt from the stored
 * list each time it is about to show.
 */
#include "app/MainMenus.h"

#include "app/MainActions.h"
#include "app/RecentFiles.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "tools/SystemTools.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>

namespace kv {
using i18n::cmd;
using i18n::own;

MainMenus::MainMenus(QMenuBar* bar, MainActions& actions, QObject* parent) : QObject(parent), m_actions(actions) {
    // Object names in MenuId order; index i names the menu for MenuId i.
    static constexpr const char* names[menuCount] = {
        "FileMenu",   "StructureMenu", "DocumentMenu", "EditMenu",  "ViewMenu",        "InsertMenu",   "StyleMenu",
        "FormatMenu", "ParagraphMenu", "TableMenu",    "ToolsMenu", "AttachmentsMenu", "LanguageMenu", "HelpMenu"};
    for (int i = 0; i < menuCount; ++i) {
        m_menus[i] = bar->addMenu(QString());
        m_menus[i]->setObjectName(QString::fromLatin1(names[i]));
        // A menu without entries is not shown: opening it would only leave the bar in its
        // keyboard mode.
        m_menus[i]->menuAction()->setVisible(false);
        // The filter reacts to ActionAdded and ActionRemoved, so a menu's bar entry appears with
        // its first action and disappears with its last.
        m_menus[i]->installEventFilter(this);
    }

    QMenu* file = menu(MenuId::File);
    // Another instance or the start window may have changed an option since the last look.
    connect(file, &QMenu::aboutToShow, &actions, &MainActions::loadOptions);
    file->addAction(actions.newFile);
    file->addAction(actions.open);
    m_recent = file->addMenu(QString());
    m_recent->setObjectName(QStringLiteral("RecentMenu"));
    connect(m_recent, &QMenu::aboutToShow, this, &MainMenus::rebuildRecent);
    rebuildRecent();  // so that the submenu is never empty and can open
    file->addAction(actions.fileExt);
    file->addAction(actions.samples);
    // This separator is kept as the anchor that maintenanceAnchor returns for inserts before it.
    m_maintenanceAnchor = file->addSeparator();
    file->addAction(actions.trayIcon);
    file->addAction(actions.startDlg);
    file->addSeparator();
    file->addAction(actions.exit);

    // "Confirm changes" in the Document menu is the editor's (it keeps the same setting).

    // The system tools close the Tools menu; panes insert their commands before them.
    QMenu* tools = menu(MenuId::Tools);
    for (const SystemTool& tool : findSystemTools()) {
        QAction* item = tools->addAction(tool.caption);
        item->setStatusTip(tool.path);
        item->setToolTip(tool.path);
        m_systemTools.append(item);
        // The tool is captured by value, so each handler keeps its own copy.
        connect(item, &QAction::triggered, this, [tool] { launchSystemTool(tool); });
    }

    // Runs after the system tools are added, because addPlaceholders takes them out and puts them
    // back after its own entries.
    addPlaceholders();

    QMenu* help = menu(MenuId::Help);
    help->addAction(actions.homepage);
    help->addAction(actions.samples);
    help->addSeparator();
    help->addAction(actions.info);

    retranslate();
}

void MainMenus::addPlaceholders() {
    using Caption = std::function<QString()>;
    const auto add = [this](MenuId id, const QList<Caption>& captions) {
        for (const Caption& caption : captions) {
            // An empty function in the caption list stands for a separator.
            if (!caption) {
                menu(id)->addSeparator();
                continue;
            }
            QAction* item = menu(id)->addAction(QString());
            item->setEnabled(false);
            // The caption function is kept rather than its text, so retranslate can call it again
            // in the new language.
            m_placeholders.append({item, caption});
        }
    };
    const auto ownText = [](i18n::OwnText text) -> Caption { return [text] { return own(text); }; };
    const auto keyText = [](const char* key) -> Caption { return [key] { return i18n::text(key); }; };
    // The tools before the installed system tools.
    QMenu* tools = menu(MenuId::Tools);
    // Taking the installed tools out first puts the placeholders above them. The tools come back
    // after a separator only when there were any.
    QList<QAction*> installed = tools->actions();
    for (QAction* a : installed)
        tools->removeAction(a);
    add(MenuId::Tools, {ownText(i18n::OwnText::TextToSpeech), ownText(i18n::OwnText::ClipboardManager),
                        ownText(i18n::OwnText::Screenshot), ownText(i18n::OwnText::FileViewer)});
    if (!installed.isEmpty()) {
        tools->addSeparator();
        tools->addActions(installed);
    }
    add(MenuId::Attachments, {ownText(i18n::OwnText::OpenInternal),
                              ownText(i18n::OwnText::OpenExternal),
                              ownText(i18n::OwnText::OpenExternalWith),
                              ownText(i18n::OwnText::ConfirmSaveToDisk),
                              {},
                              ownText(i18n::OwnText::NewFolder),
                              {},
                              ownText(i18n::OwnText::Import),
                              [] { return cmd(69); },
                              {},
                              keyText("editor.copy"),
                              keyText("editor.paste"),
                              {},
                              ownText(i18n::OwnText::Rename),
                              keyText("tree.delete")});
}

bool MainMenus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved) {
        auto* m = static_cast<QMenu*>(watched);
        // Removal is reported before the action has gone.
        const qsizetype left = m->actions().size() - (event->type() == QEvent::ActionRemoved ? 1 : 0);
        m->menuAction()->setVisible(left > 0);
    }
    return QObject::eventFilter(watched, event);
}

QStringList MainMenus::withAccessKeys(const QStringList& titles) {
    // Matches a key written after the title, as in "File(&F)", with any white space before it.
    static const QRegularExpression suffixKey(QStringLiteral("\\s*\\(&([A-Za-z0-9])\\)"));
    QSet<QChar> used;
    bool suffixStyle = false;
    // Titles keep the key their table gives them unless an earlier title has it already.
    QStringList out;
    for (const QString& title : titles) {
        // Once any title uses the suffix style, every key added in the second pass goes in "(&X)"
        // form instead of inside the title.
        suffixStyle = suffixStyle || suffixKey.match(title).hasMatch();
        const qsizetype amp = title.indexOf(u'&');
        // A title without '&' waits for the second pass. A title ending in '&' is kept as it is,
        // since the second pass skips any title containing '&'.
        if (amp < 0 || amp + 1 >= title.size()) {
            out.append(title);
            continue;
        }
        // Keys are compared upper-cased, so "&f" and "&F" clash.
        const QChar key = title.at(amp + 1).toUpper();
        if (used.contains(key)) {
            // A clashing title loses its suffix and every '&', so the second pass gives it a new
            // key. For example, "&Format" after "&File" becomes "Format" here and "F&ormat" later.
            out.append(QString(title).remove(suffixKey).remove(u'&'));
            continue;
        }
        used.insert(key);
        out.append(title);
    }
    for (QString& title : out) {
        if (title.contains(u'&') || title.isEmpty())
            continue;
        QString keyed;
        if (!suffixStyle) {
            for (qsizetype i = 0; i < title.size(); ++i) {
                const QChar ch = title.at(i);
                // The first letter of the title not yet used as a key gets the '&'.
                if (ch.isLetter() && !ch.isMark() && !used.contains(ch.toUpper())) {
                    used.insert(ch.toUpper());
                    keyed = title.left(i) + u'&' + title.mid(i);
                    break;
                }
            }
        }
        // Used when the suffix style is on or no letter of the title is free: the first unused
        // letter from A to Z is appended as "(&X)". If all 26 are taken, the title keeps no key.
        if (keyed.isEmpty()) {
            // A free Latin letter, as languages without Latin letters write their keys.
            for (QChar ch : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
                if (!used.contains(ch)) {
                    used.insert(ch);
                    keyed = title + QStringLiteral("(&") + ch + u')';
                    break;
                }
            }
        }
        if (!keyed.isEmpty())
            title = keyed;
    }
    return out;
}

void MainMenus::retranslate() {
    // The order must match MenuId, since captions.at(i) becomes the title of menu i.
    const QStringList captions = withAccessKeys(
        {cmd(13), own(i18n::OwnText::Structure), own(i18n::OwnText::Document), cmd(14), cmd(23), cmd(18), cmd(55),
         cmd(15), cmd(17), cmd(19), cmd(24), own(i18n::OwnText::Attachments), own(i18n::OwnText::Language), cmd(21)});
    for (int i = 0; i < menuCount; ++i)
        m_menus[i]->setTitle(captions.at(i));
    m_recent->setTitle(cmd(57));
    m_recent->menuAction()->setStatusTip(own(i18n::OwnText::RecentFilesHint));
    // Placeholder captions are read again through their stored functions.
    for (const auto& [item, caption] : m_placeholders)
        item->setText(caption());
}

void MainMenus::rebuildRecent() {
    // clear removes the old entries; clearRecent and autoLoad belong to MainActions and are added
    // again each time.
    m_recent->clear();
    const QStringList list = recent::read();
    // The stored list is walked from its end, so the last stored path is listed first.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        const QString path = *it;
        QAction* item = m_recent->addAction(path);
        item->setToolTip(path);
        item->setStatusTip(path);
        // Paths that recent::isAvailable rejects stay listed, but disabled.
        item->setEnabled(recent::isAvailable(path));
        connect(item, &QAction::triggered, this, [this, path] { emit recentChosen(path); });
    }
    if (!list.isEmpty()) {
        m_recent->addSeparator();
        m_recent->addAction(m_actions.clearRecent);
    }
    m_recent->addAction(m_actions.autoLoad);
}

}  // namespace kv
