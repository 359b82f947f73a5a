/*
 * Adds the clipboard manager, screenshot and speech tools to the main window and ties them to the
 * editor and the file viewer. wireTools makes one ToolWindows object as a child of the main
 * window. It holds the clipboard history, the recorder built on it and the tools' windows, and
 * every wiring function captures it by reference in its lambdas. Each command comes from
 * makeToolCommand, which keeps its caption in the current language and puts it in the Tools menu.
 * The screenshot and speech windows are made on the first trigger and reused while they exist.
 */
#include "app/ToolWiring.h"

#include "app/MainWindow.h"
#include "app/PaneWiring.h"
#include "app/toolbars/ToolBarIcons.h"
#include "clipman/ClipHistory.h"
#include "clipman/ClipManForm.h"
#include "clipman/ClipPasteMenu.h"
#include "clipman/ClipboardRecorder.h"
#include "editor/EditForm.h"
#include "editor/view/NoteEditor.h"
#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "tools/ScreenshotForm.h"
#include "tools/SpeechForm.h"
#include "viewers/ViewerWindow.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace kv {
namespace {

// Owns the tools' windows, which have task-bar buttons of their own and so no parent.
class ToolWindows : public QObject {
public:
    // history is declared before recorder, so it is built first and the recorder gets a finished
    // object. The main window as parent deletes this object with the window.
    explicit ToolWindows(MainWindow& window) : QObject(&window), history(this), recorder(history, this) {}
    // The two forms have no parent, so they are deleted here. A QPointer reads null once its form
    // is gone, and deleting null does nothing.
    ~ToolWindows() override {
        delete screenshot.data();
        delete speech.data();
    }

    clipman::ClipHistory history;
    clipman::ClipboardRecorder recorder;
    // Members are destroyed in reverse order, so the form goes before the recorder and history it
    // was given.
    std::unique_ptr<clipman::ClipManForm> clipMan;
    // Made on first use, gone when closed.
    QPointer<ScreenshotForm> screenshot;
    QPointer<SpeechForm> speech;
};

// A Tools-menu command in place of the disabled entry of the same caption.
void putInToolsMenu(MainWindow& window, QAction* command, i18n::OwnText caption) {
    QMenu* tools = window.menu(MenuId::Tools);
    for (QAction* entry : tools->actions()) {
        if (!entry->isEnabled() && entry->text() == i18n::own(caption)) {
            tools->insertAction(entry, command);
            tools->removeAction(entry);
            return;
        }
    }
    tools->addAction(command);
}

// The object name is what findChild and the tray's trayTools look for, for example "ActionSpeech".
QAction* makeToolCommand(MainWindow& window, const char* name, const char* icon, i18n::OwnText caption) {
    auto* action = new QAction(toolbars::toolIcon(icon), QString(), &window);
    action->setObjectName(QString::fromLatin1(name));
    // The action is the context of the connection, so it ends when the action is deleted.
    const auto retranslate = [action, caption] {
        action->setText(i18n::own(caption));
        action->setToolTip(i18n::asTitle(i18n::own(caption)));
    };
    // Called once now, so the command has a text and tooltip before any language change.
    retranslate();
    QObject::connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, action, retranslate);
    putInToolsMenu(window, action, caption);
    return action;
}

void wireClipboardManager(MainWindow& window, PaneWiring& panes, ToolWindows& tools) {
    // The form has no parent because it is a window of its own; the unique_ptr owns it.
    tools.clipMan = std::make_unique<clipman::ClipManForm>(tools.history, tools.recorder);
    clipman::ClipManForm* form = tools.clipMan.get();
    // Help is shown by triggering the main window's ActionHelp; if no such action exists, nothing
    // happens.
    QObject::connect(form, &clipman::ClipManForm::helpRequested, &window, [&window] {
        if (auto* help = window.findChild<QAction*>(QStringLiteral("ActionHelp")))
            help->trigger();
    });
    QAction* show = makeToolCommand(window, "ActionClipMan", "kv-clipboard", i18n::OwnText::ClipboardManager);
    QObject::connect(show, &QAction::triggered, form, &clipman::ClipManForm::showAndRaise);

    editor::EditForm* edit = panes.editForm();
    // Checked each time a menu is filled: pasting needs an open note (id not 0) and an editor that
    // is not read-only.
    const auto writable = [edit] { return edit->currentNoteId() != 0 && !edit->isEditorReadOnly(); };
    const auto paste = [edit] { edit->editor()->paste(); };
    // The Edit menu's submenu, filled when it opens.
    if (auto* menu = window.findChild<QMenu*>(QStringLiteral("ClipManMenu"))) {
        // Capturing tools by reference holds because ToolWindows lives as long as the main window.
        const auto refresh = [menu, &tools, writable, paste] {
            clipman::FillClipPasteMenu(menu, tools.recorder, writable(), paste);
        };
        // Refilled when the Edit menu opens, when the history changes and when another note is
        // shown, so entries and their enabled state stay current.
        QObject::connect(window.menu(MenuId::Edit), &QMenu::aboutToShow, menu, refresh);
        QObject::connect(&tools.history, &clipman::ClipHistory::changed, menu, refresh);
        QObject::connect(edit, &editor::EditForm::noteShown, menu, refresh);
        refresh();
    }
    // The editor's context menu: after the paste commands, while the history holds texts.
    edit->setContextMenuHook([&tools, writable, paste](QMenu* menu) {
        // With an empty history the context menu gets no submenu.
        if (tools.history.size() == 0)
            return;
        // The context menu is the submenu's parent, so the submenu is deleted with it.
        auto* submenu = new QMenu(i18n::own(i18n::OwnText::ClipboardManager), menu);
        clipman::FillClipPasteMenu(submenu, tools.recorder, writable(), paste);
        QAction* before = nullptr;
        const QList<QAction*> entries = menu->actions();
        // The submenu goes before the entry after Action_pasteSpecial. For example [cut, copy,
        // paste, pasteSpecial, line, selectAll] gives before = line. If pasteSpecial is last or
        // missing, before stays null and insertMenu appends.
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i]->objectName() == QLatin1String("Action_pasteSpecial"))
                before = entries.value(i + 1, nullptr);
        menu->insertMenu(before, submenu);
    });
}

// The captured picture in the file viewer, as "Screenshot.bmp" read from a temporary copy.
void showScreenshot(MainWindow& window, ViewForm* viewer, const QImage& picture) {
    // QTemporaryFile replaces XXXXXX with unique characters. By default it deletes the file when
    // `file` goes out of scope at the end of this function.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("XXXXXX.bmp")));
    // If opening, saving or flushing fails, an error box appears and the viewer is not opened. The
    // flush puts the bytes on disk before the viewer is given the path.
    if (!file.open() || !picture.save(&file, "BMP") || !file.flush()) {
        QMessageBox::critical(&window, i18n::own(i18n::OwnText::Screenshot), file.errorString());
        return;
    }
    // The viewer shows "Screenshot.bmp" as the name but reads the temporary path. Its window is
    // raised only when opening succeeds.
    if (viewer->OpenInViewer(std::nullopt, QStringLiteral("Screenshot.bmp"), file.fileName()))
        viewer->showAndRaise();
}

void wireScreenshot(MainWindow& window, PaneWiring& panes, ToolWindows& tools) {
    QAction* command = makeToolCommand(window, "ActionScreenshot", "kv-screenshot", i18n::OwnText::Screenshot);
    QObject::connect(command, &QAction::triggered, &window, [&window, &panes, &tools] {
        // The QPointer is null on the first trigger and after the form was deleted, so a new form
        // is made and its sinks are set once.
        if (!tools.screenshot) {
            tools.screenshot = new ScreenshotForm;
            ViewForm* viewer = panes.viewerWindow();
            tools.screenshot->setPictureSink(
                [&window, viewer](const QImage& picture) { showScreenshot(window, viewer, picture); });
            tools.screenshot->setErrorSink([&window](const Error& error) {
                // An Unsupported error gets its own message; any other error goes through the
                // generic error text.
                const QString message =
                    error.code == Unsupported ? i18n::text("tools.screenshotRefused") : i18n::errorText(error);
                QMessageBox::warning(&window, i18n::own(i18n::OwnText::Screenshot), message);
            });
            // When the window has no screen, a 1024×768 area stands in.
            const QRect desktop = window.screen() ? window.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
            // Centers the form. For a 1920×1040 area at 0,0 the center is (959,519); a 400×300
            // form has center (199,149), so it moves to (760,370).
            tools.screenshot->move(desktop.center() - tools.screenshot->rect().center());
        }
        tools.screenshot->showAndRaise();
    });
}

// What Start reads from the editor: from the caret, the selection or the whole note.
std::optional<SpeechSource> speechSource(editor::EditForm* edit, SpeechChoice choice) {
    // No note is open: there is nothing to read, and the result is empty.
    if (edit->currentNoteId() == 0)
        return std::nullopt;
    const QTextCursor caret = edit->editor()->textCursor();
    const QString all = edit->editor()->document()->toRawText();
    // Offset 0 for All. The cases below set the document position where the text begins.
    SpeechSource source{edit->currentNoteId(), {}, 0};
    switch (choice) {
        case SpeechChoice::All:
            source.text = all;
            break;
        case SpeechChoice::Selection:
            source.offset = caret.selectionStart();
            // Without a selection, start equals end and the text is empty.
            source.text = all.mid(caret.selectionStart(), caret.selectionEnd() - caret.selectionStart());
            break;
        case SpeechChoice::Cursor:
            source.offset = caret.position();
            // Reads from the caret to the end. With the caret at 5 in "Hello world", the text is "
            // world" and the offset is 5.
            source.text = all.mid(caret.position());
            break;
    }
    // Paragraph, line and object marks read as the breaks they are, one character each.
    for (QChar& c : source.text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c.unicode() == 0xfdd0 ||
            c.unicode() == 0xfdd1)
            c = u'\n';
    // The replacement is one character for one, so positions in the text plus the offset still
    // match the raw document text.
    return source;
}

void wireSpeech(MainWindow& window, PaneWiring& panes, ToolWindows& tools) {
    QAction* command = makeToolCommand(window, "ActionSpeech", "kv-speech", i18n::OwnText::TextToSpeech);
    editor::EditForm* edit = panes.editForm();
    QObject::connect(command, &QAction::triggered, &window, [&window, edit, &tools] {
        if (!tools.speech) {
            // The form gets a function it calls with a choice and that reads the editor at that
            // moment.
            tools.speech = new SpeechForm([edit](SpeechChoice choice) { return speechSource(edit, choice); });
            // The word being played is marked while its note is the one in the editor.
            QObject::connect(tools.speech, &SpeechForm::wordSpoken, edit, [edit](qint64 note, int at, int length) {
                // Ignored when a different note is in the editor.
                if (edit->currentNoteId() != note)
                    return;
                QTextCursor word(edit->editor()->document());
                // Anchor at the word's start, position at its end, so the word shows as selected.
                word.setPosition(at);
                word.setPosition(at + length, QTextCursor::KeepAnchor);
                edit->editor()->setTextCursor(word);
            });
            QObject::connect(tools.speech, &SpeechForm::speakingEnded, edit, [edit](qint64 note) {
                if (edit->currentNoteId() != note)
                    return;
                QTextCursor end = edit->editor()->textCursor();
                // Collapses the selection to its end, leaving the caret after the last marked
                // word.
                end.setPosition(end.selectionEnd());
                edit->editor()->setTextCursor(end);
            });
            // The engine check runs only when the form is first made; later triggers only show the
            // form again.
            tools.speech->showAndRaise();
            if (!tools.speech->hasEngine())
                QMessageBox::critical(tools.speech, tools.speech->windowTitle(), i18n::text("tools.noSpeechEngine"));
            return;
        }
        tools.speech->showAndRaise();
    });
}

}  // namespace

void wireTools(MainWindow& window, PaneWiring& panes) {
    auto* tools = new ToolWindows(window);
    wireSpeech(window, panes, *tools);
    wireClipboardManager(window, panes, *tools);
    wireScreenshot(window, panes, *tools);
}

}  // namespace kv
