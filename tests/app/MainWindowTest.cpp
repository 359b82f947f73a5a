/*
 * Drives a real main window through its menus, status panels, language switching, opening and
 * closing of knowledge bases, and deferred start-up. Each test uses its own settings file in a
 * temporary folder. Modal dialogs are answered by zero-delay timers queued before the call that
 * opens them: the timer fires inside the dialog's event loop, finds the active modal widget, and
 * accepts it, rejects it or clicks one of its buttons. The fixture returns to English and detaches
 * the settings file afterwards, so one test leaves no language or settings behind for the next.
 */
#include "app/FileCommands.h"
#include "app/MainActions.h"
#include "app/MainMenus.h"
#include "app/MainWindow.h"
#include "app/RecentFiles.h"
#include "common/SettingsStore.h"
#include "i18n/DirectionStyle.h"
#include "i18n/LanguageMenu.h"
#include "i18n/Languages.h"
#include "i18n/MenuTextWindow.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "store/PasswordPrompt.h"
#include "store/ProgressForm.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // Settings go to a file inside this test's temporary folder, set before any window reads them.
    MainWindowTest() { settings::setStoreFile(m_dir.file(QStringLiteral("settings.ini"))); }
    // The chosen language is global, so every test ends back in English whatever it switched to.
    ~MainWindowTest() override {
        (void)i18n::Translator::instance().selectLanguage(QStringLiteral("English (US)"));
        settings::setStoreFile({});
    }
    // Creates a knowledge base on disk and closes it again; the test prompts answer the new-file
    // questions.
    QString makeKnowledgeBase(const char* name) {
        const QString path = m_dir.file(QString::fromLatin1(name));
        KnowledgeBase kb;
        const OpenPrompts prompts = test::newFilePrompts();
        EXPECT_TRUE(kb.OpenKnowledgeBase(path, prompts));
        EXPECT_TRUE(kb.CloseKnowledgeBase());
        return path;
    }
    // Answers the next modal dialog or message box with `accept`.
    static void answerNextModal(bool accept) {
        // A zero-delay timer runs only once an event loop turns, which is inside the modal's exec,
        // so the widget it finds is the one the next call opens.
        QTimer::singleShot(0, [accept] {
            QWidget* modal = QApplication::activeModalWidget();
            // With no modal up, or one that is not a dialog, the timer does nothing.
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                accept ? dialog->accept() : dialog->reject();
        });
    }
    test::TempDir m_dir;
};

}  // namespace

TEST_F(MainWindowTest, MenusPanesAndStatusPanels) {
    MainWindow window;
    // Titles without an access key in the tables get a free one.
    const char* titles[] = {"&File",   "&Structure", "&Document", "&Edit",  "&View",        "&Insert",   "St&yles",
                            "F&ormat", "&Paragraph", "&Table",    "Too&ls", "&Attachments", "La&nguage", "&Help"};
    // The menus are read in MenuId order and matched one by one with the table above.
    for (int i = 0; i < menuCount; ++i)
        EXPECT_EQ(window.menu(static_cast<MenuId>(i))->title(), QString::fromLatin1(titles[i]));
    QMenu* file = window.menu(MenuId::File);
    EXPECT_EQ(file->actions().first(), window.actions().newFile);
    EXPECT_EQ(file->actions().last(), window.actions().exit);
    EXPECT_EQ(window.menu(MenuId::Language)->actions().size(), 28);
    EXPECT_EQ(window.actions().info->text(), QStringLiteral("About Kelvora"));

    // Panes take a widget each and own it.
    auto* tree = new QLabel(QStringLiteral("tree"));
    window.setFilePanelWidget(tree);
    EXPECT_EQ(tree->parentWidget(), window.filePanel());
    EXPECT_EQ(window.filePanel()->objectName(), QStringLiteral("FilePanel"));
    EXPECT_EQ(window.editPanel()->objectName(), QStringLiteral("EditPanel"));
    EXPECT_EQ(window.attachPanel()->objectName(), QStringLiteral("AttachPanel"));

    // Status panels: text plus 8 pixels, at least 50.
    window.setPanelText(2, QStringLiteral("A rather long status text"));
    EXPECT_EQ(window.panelText(2), QStringLiteral("A rather long status text"));
    auto* panel = window.findChild<QLabel*>(QStringLiteral("StatusPanel2"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width() - 2 * panel->frameWidth(), panel->fontMetrics().horizontalAdvance(panel->text()) + 8);
    // An empty text falls back to the 50-pixel minimum width.
    window.setPanelText(3, QString());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->width() -
                  2 * window.findChild<QLabel*>(QStringLiteral("StatusPanel3"))->frameWidth(),
              50);
}

TEST_F(MainWindowTest, FirstStartCoversEightyPercentOfTheScreen) {
    MainWindow window;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Dividing by 100 comes first, as in the window's own sizing: a 1920-pixel-wide screen gives
    // 19 * 80 = 1520, not 1536, and a left offset of 19 * 10 = 190.
    EXPECT_EQ(window.geometry().width(), screen.width() / 100 * 80);
    EXPECT_EQ(window.geometry().left(), screen.left() + screen.width() / 100 * 10);
}

TEST_F(MainWindowTest, LanguageSwitchRecaptionsOpenWindow) {
    MainWindow window;
    // The choice is written to the settings, and the open window is recaptioned without being
    // rebuilt.
    ASSERT_TRUE(i18n::LanguageMenu::chooseLanguage(QStringLiteral("German")));
    EXPECT_EQ(settings::ReadString(QStringLiteral("Settings"), QStringLiteral("Language"), {}),
              QStringLiteral("German"));
    EXPECT_EQ(window.menu(MenuId::File)->title(), i18n::cmd(13));
    EXPECT_NE(window.menu(MenuId::File)->title(), QStringLiteral("&File"));
    EXPECT_NE(window.actions().newFile->text(), QStringLiteral("&New"));
    // The checked language item follows; each item reads its language's own name.
    for (QAction* item : window.menu(MenuId::Language)->actions())
        EXPECT_EQ(item->isChecked(), item->text() == QStringLiteral("Deutsch"));
    QStringList shown;
    for (QAction* item : window.menu(MenuId::Language)->actions())
        shown.append(item->text());
    // Each item shows the native name of its language, and the English names must not appear.
    for (const char* native : {"Русский", "Français", "中文（简体）", "中文（繁體）", "हिन्दी", "ไทย", "English (US)"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(native))) << native;
    for (const char* english : {"German", "Russian", "Francais", "Hindi"})
        EXPECT_FALSE(shown.contains(QString::fromUtf8(english))) << english;

    ASSERT_TRUE(i18n::LanguageMenu::chooseLanguage(QStringLiteral("Russian")));
    EXPECT_EQ(i18n::Translator::instance().currentCharset(), 204);
    EXPECT_EQ(window.actions().startDlg->text(), i18n::own(94));
    EXPECT_NE(window.actions().startDlg->text(), QStringLiteral("Show start window"));

    // An unknown language fails and leaves the current language in place.
    EXPECT_FALSE(i18n::LanguageMenu::chooseLanguage(QStringLiteral("Klingon")));
    EXPECT_EQ(i18n::Translator::instance().currentLanguage(), QStringLiteral("Russian"));
    ASSERT_TRUE(i18n::LanguageMenu::chooseLanguage(QStringLiteral("English (US)")));
    EXPECT_EQ(window.menu(MenuId::File)->title(), QStringLiteral("&File"));
}

TEST_F(MainWindowTest, MenuTextWindowListsCaptionsAndDescriptions) {
    MainWindow window;
    // The menu title comes first, then each item's caption without its ampersand followed by its
    // hint, with blank lines between the items.
    const QString text = i18n::menuText(window.menu(MenuId::File));
    EXPECT_TRUE(text.startsWith(QStringLiteral("File\n\nNew\nCreate a new file\n\nOpen\nOpen another file\n\n")))
        << text.toStdString();
}

TEST_F(MainWindowTest, OpenAndCloseCallTheHooks) {
    const QString path = makeKnowledgeBase("kb.kvr");
    MainWindow window;
    QSignalSpy opened(&window, &MainWindow::knowledgeBaseOpened);
    QSignalSpy closing(&window, &MainWindow::aboutToCloseKnowledgeBase);
    QSignalSpy closed(&window, &MainWindow::knowledgeBaseClosed);
    QSignalSpy goTo(&window, &MainWindow::nodeRequested);
    // The provider reports the node focused at close time; it is stored with the file and used on
    // the next open.
    window.setFocusedNodeProvider([] { return QStringLiteral("7"); });

    ASSERT_TRUE(window.OpenKnowledgeBase(path));
    EXPECT_EQ(opened.count(), 1);
    ASSERT_EQ(goTo.count(), 1);
    EXPECT_EQ(goTo.takeFirst().at(0).toString(), QStringLiteral("0"));  // no stored focus: the root
    EXPECT_EQ(window.windowTitle(), QStringLiteral("kb - Kelvora"));
    // Status panel 0 shows the file size while a file is open and is emptied on close.
    EXPECT_TRUE(window.panelText(0).startsWith(QStringLiteral("Size: "))) << window.panelText(0).toStdString();

    ASSERT_TRUE(window.CloseKnowledgeBase());
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kelvora"));
    EXPECT_TRUE(window.panelText(0).isEmpty());

    // The focused node was stored and is focused again on the next open; a given id wins.
    ASSERT_TRUE(window.OpenKnowledgeBase(path));
    EXPECT_EQ(goTo.takeFirst().at(0).toString(), QStringLiteral("7"));
    ASSERT_TRUE(window.CloseKnowledgeBase());
    ASSERT_TRUE(window.OpenKnowledgeBase(path, QStringLiteral("12")));
    EXPECT_EQ(goTo.takeFirst().at(0).toString(), QStringLiteral("12"));
}

TEST_F(MainWindowTest, CreatingAskedByDialog) {
    MainWindow window;
    const QString path = m_dir.file(QStringLiteral("new.kvr"));
    // Cancelled: no file, no message.
    answerNextModal(false);
    EXPECT_FALSE(window.OpenKnowledgeBase(path));
    EXPECT_FALSE(QFile::exists(path));
    // "No password" and OK: created and open.
    answerNextModal(true);
    EXPECT_TRUE(window.OpenKnowledgeBase(path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(window.knowledgeBase().isOpen());
}

TEST_F(MainWindowTest, OpenByNameAddsToRecentList) {
    const QString a = makeKnowledgeBase("a.kvr");
    const QString b = makeKnowledgeBase("b.kvr");
    MainWindow window;
    // The first open has no file to close, so no question is asked.
    window.openByName(a);
    EXPECT_EQ(window.knowledgeBase().path(), a);
    // A file is open: "Open in a new window?" - No closes it and opens the other here.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    window.openByName(b);
    EXPECT_EQ(window.knowledgeBase().path(), b);
    // Both files opened by name are in the recent list, oldest first.
    EXPECT_EQ(recent::read(), (QStringList{a, b}));
}

TEST_F(MainWindowTest, DeferredStartUp) {
    const QString a = makeKnowledgeBase("a.kvr");
    const QString b = makeKnowledgeBase("b.kvr");
    // The start dialog is turned off, so the deferred start-up opens files directly.
    settings::WriteBool(QStringLiteral("Settings"), QStringLiteral("StartDlg"), false);
    {
        // No command line, AutoLoad on (the default), list "a", "b": the newest opens, the list stays.
        recent::write({a, b});
        MainWindow window;
        window.fileCommands().runDeferredStartup({});
        EXPECT_EQ(window.knowledgeBase().path(), b);
        EXPECT_EQ(recent::read(), (QStringList{a, b}));
    }
    {
        // "-id 42 -file a": opened with the node and not added to the recent list.
        recent::clear();
        MainWindow window;
        QSignalSpy goTo(&window, &MainWindow::nodeRequested);
        window.fileCommands().runDeferredStartup(
            {QStringLiteral("-id"), QStringLiteral("42"), QStringLiteral("-file"), a});
        EXPECT_EQ(window.knowledgeBase().path(), a);
        ASSERT_EQ(goTo.count(), 1);
        EXPECT_EQ(goTo.at(0).at(0).toString(), QStringLiteral("42"));
        EXPECT_TRUE(recent::read().isEmpty());
    }
    {
        // A first argument that names a .kvr that does not exist: created after the dialog (here
        // cancelled, so nothing is created); AutoLoad is not tried after a failed command line.
        recent::write({a});
        MainWindow window;
        answerNextModal(false);
        window.fileCommands().runDeferredStartup({m_dir.file(QStringLiteral("new.kvr"))});
        EXPECT_FALSE(window.knowledgeBase().isOpen());
        EXPECT_FALSE(QFile::exists(m_dir.file(QStringLiteral("new.kvr"))));
    }
    {
        // AutoLoad off: nothing opens.
        settings::WriteBool(QStringLiteral("Settings"), QStringLiteral("AutoLoad"), false);
        MainWindow window;
        window.fileCommands().runDeferredStartup({});
        EXPECT_FALSE(window.knowledgeBase().isOpen());
    }
}

TEST_F(MainWindowTest, RefusesToCloseWhileProgressIsShown) {
    const QString path = makeKnowledgeBase("kb.kvr");
    MainWindow window;
    window.show();
    ASSERT_TRUE(window.OpenKnowledgeBase(path));
    {
        // While a progress form exists the window refuses to close; leaving the scope destroys the
        // form.
        auto progress = ProgressForm::create(&window, QStringLiteral("Optimize"));
        ASSERT_TRUE(progress);
        EXPECT_FALSE(window.close());
        EXPECT_TRUE(window.knowledgeBase().isOpen());
    }
    // The guard of the editor can refuse too (a cancelled save question).
    bool allow = false;
    // With no progress shown, the leave guard alone decides whether the window closes.
    window.setLeaveNoteGuard([&] { return allow; });
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.knowledgeBase().isOpen());
    allow = true;
    QSignalSpy closed(&window, &MainWindow::knowledgeBaseClosed);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(window.knowledgeBase().isOpen());
    // The layout was stored on the way out.
    EXPECT_NE(settings::ReadInteger(QStringLiteral("MainForm"), QStringLiteral("Left"), -1), -1);
}

TEST_F(MainWindowTest, NoEmptyMenusAndEveryTitleHasItsOwnAccessKey) {
    MainWindow window;
    for (int i = 0; i < menuCount; ++i) {
        QMenu* menu = window.menu(MenuId(i));
        // Hidden menus may be empty, but each visible menu must hold at least one action.
        if (menu->menuAction()->isVisible()) {
            EXPECT_FALSE(menu->actions().isEmpty()) << menu->objectName().toStdString();
        }
    }
    // Tools and Attachments show what is to come, disabled.
    for (MenuId id : {MenuId::Tools, MenuId::Attachments}) {
        QMenu* menu = window.menu(id);
        EXPECT_TRUE(menu->menuAction()->isVisible());
        int entries = 0;
        for (QAction* a : menu->actions()) {
            // Separators and submenu entries are not counted as entries.
            if (a->isSeparator() || a->menu())
                continue;
            ++entries;
            EXPECT_FALSE(a->text().isEmpty());
        }
        EXPECT_GT(entries, 3) << menu->objectName().toStdString();
    }
    EXPECT_EQ(window.actions().newFile->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(window.actions().open->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(window.actions().exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // For every language, each title needs an ampersand followed by a character, and no two titles
    // may share that character, compared in upper case.
    for (const i18n::LanguageInfo& language : i18n::languageList()) {
        ASSERT_TRUE(i18n::LanguageMenu::chooseLanguage(QString::fromUtf8(language.name)));
        QSet<QString> keys;
        for (int i = 0; i < menuCount; ++i) {
            const QString title = window.menu(MenuId(i))->title();
            const qsizetype amp = title.indexOf(u'&');
            ASSERT_GE(amp, 0) << language.folder << " " << title.toStdString();
            ASSERT_LT(amp + 1, title.size());
            const QString key = title.mid(amp + 1, 1).toUpper();
            EXPECT_FALSE(keys.contains(key)) << language.folder << " " << title.toStdString();
            keys.insert(key);
        }
    }
}

TEST_F(MainWindowTest, AccessKeysGoWhereTheLanguageWritesThem) {
    EXPECT_EQ(
        MainMenus::withAccessKeys({QStringLiteral("&File"), QStringLiteral("Structure"), QStringLiteral("Styles")}),
        (QStringList{QStringLiteral("&File"), QStringLiteral("&Structure"), QStringLiteral("S&tyles")}));
    // For titles that carry their key in parentheses after the text, a title without a key gets
    // one appended in the same form, here "A".
    EXPECT_EQ(MainMenus::withAccessKeys({QStringLiteral("\u6587\u4ef6(&F)"), QStringLiteral("\u7ed3\u6784")}),
              (QStringList{QStringLiteral("\u6587\u4ef6(&F)"), QStringLiteral("\u7ed3\u6784(&A)")}));
    // A key the table gives twice moves to a free letter of the later title.
    EXPECT_EQ(MainMenus::withAccessKeys({QStringLiteral("&File"), QStringLiteral("&Format")}),
              (QStringList{QStringLiteral("&File"), QStringLiteral("F&ormat")}));
    // A parenthesised key that is already taken is replaced with a free one in the later title.
    EXPECT_EQ(MainMenus::withAccessKeys({QStringLiteral("\u6587\u4ef6(&F)"), QStringLiteral("\u683c\u5f0f(&F)")}),
              (QStringList{QStringLiteral("\u6587\u4ef6(&F)"), QStringLiteral("\u683c\u5f0f(&A)")}));
}

TEST_F(MainWindowTest, WrongPasswordIsSaidInThePrompt) {
    const QString path = m_dir.file(QStringLiteral("locked.kvr"));
    {
        KnowledgeBase kb;
        OpenPrompts prompts;
        // The knowledge base is created with the password "right", so that "wrong" fails later.
        prompts.askNewPassword = [](const QString&) {
            NewPassword choice;
            choice.password = QStringLiteral("right");
            return std::optional<NewPassword>(choice);
        };
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts));
        ASSERT_TRUE(kb.CloseKnowledgeBase());
    }
    MainWindow window;
    QList<bool> wrongShown;
    // Each answer queues the next one before it clicks OK, because the click opens the next prompt
    // from inside; that next answer is empty and cancels. std::function lets the lambda call
    // itself.
    std::function<void(QString)> answer = [&](QString typed) {
        QTimer::singleShot(0, [&, typed] {
            auto* prompt = qobject_cast<PasswordPrompt*>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            // Records whether the wrong-password line is visible in each prompt: hidden in the
            // first prompt and shown on the retry.
            wrongShown.append(prompt->wrongPasswordLabel()->isVisibleTo(prompt));
            if (typed.isEmpty()) {
                prompt->reject();
                return;
            }
            prompt->passwordField()->setText(typed);
            answer(QString());  // the next prompt, if one comes, is cancelled
            prompt->okButton()->click();
        });
    };
    answer(QStringLiteral("wrong"));
    EXPECT_FALSE(window.OpenKnowledgeBase(path));
    EXPECT_EQ(wrongShown, (QList<bool>{false, true}));
    // The second prompt is the same window kind, not a second message box.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, AMissingFolderIsOfferedBeforeAnythingIsAsked) {
    MainWindow window;
    const QString folder = m_dir.file(QStringLiteral("not/there"));
    const QString path = folder + QStringLiteral("/new.kvr");
    QString question;
    // Checks that the folder question comes first; before Yes is clicked, the acceptance of the
    // password dialog that the click opens is queued as well.
    const auto answerFolder = [&](QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [&, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << "the folder question comes first";
            question = box->text();
            if (button == QMessageBox::Yes)
                answerNextModal(true);  // then the new-password dialog: no password, OK
            box->button(button)->click();
        });
    };
    answerFolder(QMessageBox::No);
    EXPECT_FALSE(window.OpenKnowledgeBase(path));
    // The question names the missing folder with the platform's native separators.
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(folder))) << question.toStdString();
    EXPECT_FALSE(QDir(folder).exists());
    answerFolder(QMessageBox::Yes);
    EXPECT_TRUE(window.OpenKnowledgeBase(path));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(MainWindowTest, RightToLeftDialogButtonsShowTheirCaptionWhole) {
    // The direction-aware style is created before the switch and must follow the application's
    // direction: with right-to-left layout there are no icons on dialog buttons, and with
    // left-to-right layout the base style's setting applies.
    i18n::DirectionStyle style;
    ASSERT_TRUE(i18n::LanguageMenu::chooseLanguage(QStringLiteral("Farsi")));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(style.styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons), 0) << "no icon over the caption";
    ASSERT_TRUE(i18n::LanguageMenu::chooseLanguage(QStringLiteral("English (US)")));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(style.styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons),
              QApplication::style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons));
}
