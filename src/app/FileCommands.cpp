/*
 * Runs the open and close of this instance's knowledge base and the File commands built on them.
 * Every path to a file ends in openByName or OpenKnowledgeBase. OpenKnowledgeBase first hands the
 * file over when another instance answers for it. It then opens with prompt callbacks from
 * makePrompts and reports the result through signals and the status bar. The password prompt can
 * ask for another file or for the start window. Because that prompt runs inside the open call, its
 * choice is stored in m_afterPrompt and acted on by handlePromptOutcome only after the open has
 * failed.
 */
#include "app/FileCommands.h"

#include "app/CommandLine.h"
#include "app/InstanceChannel.h"
#include "app/MainActions.h"
#include "app/RecentFiles.h"
#include "app/StartWindow.h"
#include "app/StatusPanels.h"
#include "common/SettingsStore.h"
#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/MaintenanceActions.h"
#include "store/NewPasswordDialog.h"
#include "store/PasswordPrompt.h"
#include "store/SizeText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace kv {
using i18n::asTitle;
using i18n::cmd;
using i18n::own;

namespace {
// The product name is used for the window title, the dialog filter and the default name of a new
// file.
const QString product = QStringLiteral("Kelvora");
const QString settingsSection = QStringLiteral("Settings");
QString fileFilter() {
    return product + QStringLiteral(" (*.kvr)");
}
}  // namespace

FileCommands::FileCommands(QWidget* window, StatusPanels& status, QObject* parent)
    : QObject(parent), m_window(window), m_status(status), m_channel(new InstanceChannel(this)) {
    // The size and read-only captions of the status bar follow the language too.
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &FileCommands::updateTitle);
}

FileCommands::~FileCommands() = default;

// Built fresh for each open, so typedBefore starts out false for each file.
OpenPrompts FileCommands::makePrompts() {
    OpenPrompts prompts;
    prompts.askNewPassword = [this](const QString&) { return NewPasswordDialog::ask(m_window); };
    prompts.askRepair = [this](const QString& path) { return MaintenanceActions::askRepairDamaged(m_window, path); };
    // Asked again after a typed password, the prompt says that one was wrong.
    prompts.askPassword = [this, typedBefore = false](const QString& path) mutable -> std::optional<QString> {
        PasswordPrompt prompt(path, recent::read(), m_window);
        // std::exchange returns the old value, so the first prompt gets false and every later one
        // for the same open gets true.
        prompt.setWrongPassword(std::exchange(typedBefore, true));
        switch (prompt.run()) {
            case PasswordPrompt::Outcome::Password:
                return prompt.password();
            case PasswordPrompt::Outcome::OpenOtherFile:
                // These choices end the open with no password; the caller acts on them through
                // handlePromptOutcome.
                m_afterPrompt = AfterPrompt::OpenOther;
                m_otherPath = prompt.otherPath();
                break;
            case PasswordPrompt::Outcome::ShowStartWindow:
                m_afterPrompt = AfterPrompt::StartWindow;
                break;
            case PasswordPrompt::Outcome::Cancelled:
                break;
        }
        return std::nullopt;
    };
    return prompts;
}

bool FileCommands::OpenKnowledgeBase(const QString& path, const QString& nodeId) {
    // Checked before anything is opened, so two instances do not work in the same file; the other
    // instance is brought forward instead.
    if (InstanceChannel::IsOpenElsewhere(path)) {
        InstanceChannel::HandOver(path, handOverNodeId(nodeId));
        return false;
    }
    if (!folderExistsFor(path))
        return false;
    // Cleared so that a choice left over from an earlier open is not acted on after this one.
    m_afterPrompt = AfterPrompt::Nothing;
    const Status status = m_kb.OpenKnowledgeBase(path, makePrompts());
    if (!status) {
        const Error& error = status.error();
        // When the open fails as busy or unopenable and another instance now answers for the path,
        // the failure becomes a hand-over rather than an error message.
        if ((error.code == Busy || error.code == CannotOpen) && InstanceChannel::IsOpenElsewhere(path))
            InstanceChannel::HandOver(path, handOverNodeId(nodeId));
        else if (!error.isSilent())
            QMessageBox::critical(m_window, QFileInfo(path).completeBaseName(), i18n::errorText(error));
        // Runs on every failed open, after any message, so a choice made in the password prompt is
        // carried out last.
        handlePromptOutcome();
        return false;
    }

    // Listening starts only after a successful open, so other instances hand this path over to
    // this one.
    m_channel->SetOpenPath(path);
    updateTitle();
    m_status.setText(StatusPanel::State, m_kb.isReadOnly() ? own(i18n::OwnText::ReadOnly) : QString());
    emit opened(path);
    // Without a requested node, the node stored as FocusID at the last close is shown.
    QString target = nodeId.isEmpty() ? m_kb.ReadInfo(QStringLiteral("FocusID")) : nodeId;
    // An entry stored empty (no node was focused at the last close) means the root too.
    emit nodeRequested(target.isEmpty() ? QStringLiteral("0") : target);
    return true;
}

// Asks only when neither the file nor its folder exists; Yes is the default answer, and mkpath
// also creates any missing parent folders.
bool FileCommands::folderExistsFor(const QString& path) {
    const QFileInfo file(path);
    const QDir folder = file.absoluteDir();
    if (file.exists() || folder.exists())
        return true;
    const QString title = file.completeBaseName();
    const QString question = i18n::text("shell.folderMissing").arg(QDir::toNativeSeparators(folder.absolutePath()));
    if (QMessageBox::question(m_window, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) !=
        QMessageBox::Yes)
        return false;
    if (QDir().mkpath(folder.absolutePath()))
        return true;
    QMessageBox::critical(m_window, title,
                          i18n::text("shell.folderNotCreated").arg(QDir::toNativeSeparators(folder.absolutePath())));
    return false;
}

void FileCommands::handlePromptOutcome() {
    // Reading and resetting in one step makes each choice act only once.
    const AfterPrompt after = std::exchange(m_afterPrompt, AfterPrompt::Nothing);
    if (after == AfterPrompt::OpenOther) {
        // The other file opens in a new process and this instance is asked to exit.
        startNewInstance(m_otherPath);
        emit exitRequested();
    } else if (after == AfterPrompt::StartWindow) {
        // Exits only when the user closes the program from the start window; any other choice
        // there leaves this instance running.
        if (showStartWindow())
            emit exitRequested();
    }
}

bool FileCommands::CloseKnowledgeBase() {
    // With nothing open there is nothing to store, and no signals are emitted.
    if (!m_kb.isOpen())
        return true;
    emit aboutToClose();
    // The hook may be unset; an empty id is then passed to the close.
    const QString focused = focusedNodeId ? focusedNodeId() : QString();
    if (const Status status = m_kb.CloseKnowledgeBase(focused); !status) {
        // The file is closed all the same; only the focused node could not be stored.
        QMessageBox::critical(m_window, m_window->windowTitle(), i18n::errorText(status.error()));
    }
    // Listening stops before closed is emitted, so no hand-over reaches an instance without a
    // file.
    m_channel->SetOpenPath({});
    m_status.setText(StatusPanel::Size, QString());
    m_status.setText(StatusPanel::State, QString());
    updateTitle();
    emit closed();
    return true;
}

// With Notes.kvr open the title is "Notes - Kelvora"; with nothing open it is just the product
// name, and the panels are left as they are.
void FileCommands::updateTitle() {
    QString title = product;
    if (m_kb.isOpen()) {
        title = QFileInfo(m_kb.path()).completeBaseName() + QStringLiteral(" - ") + product;
        m_status.setText(
            0, asTitle(i18n::text("shell.size")) + QStringLiteral(": ") + SizeText(m_kb.fileSize(), QLocale()));
        // Keeps the state text that is already shown unless the file is read-only.
        m_status.setText(StatusPanel::State,
                         m_kb.isReadOnly() ? own(i18n::OwnText::ReadOnly) : m_status.text(StatusPanel::State));
    }
    emit titleChanged(title);
}

void FileCommands::startNewInstance(const QString& path) {
    // Starts this program's executable with the path as its only argument, without waiting for it.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {path});
}

void FileCommands::openByName(const QString& path) {
    if (m_kb.isOpen()) {
        const auto answer =
            QMessageBox::question(m_window, asTitle(cmd(63)), own(i18n::OwnText::OpenInNewWindowQuestion),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // Yes leaves this instance and its file unchanged; No may still be stopped by the
        // canLeaveNote hook.
        if (answer == QMessageBox::Yes) {
            startNewInstance(path);
            return;
        }
        if (canLeaveNote && !canLeaveNote())
            return;
    }
    if (!CloseKnowledgeBase())
        return;
    // Only a successful open is added to the recent list, so hand-overs and cancels are not.
    if (OpenKnowledgeBase(path))
        recent::add(path);
}

void FileCommands::newFile() {
    const QString initialDir = settings::ReadString(settingsSection, QStringLiteral("InitialDir"),
                                                    QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    // The dialog suggests Kelvora.kvr in the stored InitialDir, or on the desktop when none is
    // stored.
    QFileDialog dialog(m_window, asTitle(cmd(61)), QDir(initialDir).filePath(product + QStringLiteral(".kvr")),
                       fileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("kvr"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    if (InstanceChannel::IsOpenElsewhere(path)) {
        // Another instance works in that file: bring it forward rather than delete its file.
        InstanceChannel::HandOver(path, 0);
        return;
    }
    if (QFileInfo::exists(path)) {
        // Never delete the file that is open here: close it first, like any other open by name.
        if (m_kb.isOpen() && QFileInfo(m_kb.path()) == QFileInfo(path) && !CloseKnowledgeBase())
            return;
        QFile file(path);
        // The chosen file is deleted, so openByName finds no file and the open asks for a new
        // password.
        if (!file.remove()) {
            QMessageBox::critical(m_window, asTitle(cmd(61)), file.errorString());
            return;
        }
    }
    // A different file that is open here leads to the same open-in-new-window question as any open
    // by name.
    openByName(path);
}

void FileCommands::openFile() {
    const QString initialDir = settings::ReadString(settingsSection, QStringLiteral("InitialDir"),
                                                    QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    const QString path = QFileDialog::getOpenFileName(m_window, asTitle(cmd(63)), initialDir, fileFilter());
    if (path.isEmpty())
        return;
    // The folder is stored so that the next New or Open dialog starts there.
    settings::WriteString(settingsSection, QStringLiteral("InitialDir"), QFileInfo(path).absolutePath());
    openByName(path);
}

void FileCommands::openSamples() {
    // When the samples file is absent, nothing happens.
    if (QFileInfo::exists(MainActions::samplesPath()))
        openByName(MainActions::samplesPath());
}

bool FileCommands::showStartWindow() {
    StartWindow window(recent::read(), QFileInfo::exists(MainActions::samplesPath()), m_window);
    const StartWindow::Choice choice = window.run();
    const QString path = window.chosenPath();
    switch (choice) {
        case StartWindow::Choice::NewFile:
            newFile();
            break;
        case StartWindow::Choice::OpenFile:
            openFile();
            break;
        // chosenPath is used only by this case.
        case StartWindow::Choice::OpenPath:
            openByName(path);
            break;
        case StartWindow::Choice::Examples:
            openSamples();
            break;
        case StartWindow::Choice::CloseProgram:
            return true;
        case StartWindow::Choice::Nothing:
            break;
    }
    return false;
}

void FileCommands::runDeferredStartup(const QStringList& arguments) {
    // Precedence: an explicit file with an optional node, then an argument ending in .kvr, then,
    // when AutoLoad is on (the default), the last entry of the recent list.
    const DeferredRequest request = scanDeferred(arguments);
    bool done = false;
    if (!request.file.isEmpty()) {
        done = OpenKnowledgeBase(request.file, request.nodeId);
        // A file opened with a node id is not added to the recent list.
        if (done && request.nodeId.isEmpty())
            recent::add(request.file);
    } else if (hasKvrExtension(request.candidate)) {
        done = OpenKnowledgeBase(request.candidate);
        if (done)
            recent::add(request.candidate);
    } else if (settings::ReadBool(settingsSection, QStringLiteral("AutoLoad"), true)) {
        const QStringList list = recent::read();
        // A last file that has gone or that another instance holds is skipped, so start-up never
        // ends in a hand-over.
        if (!list.isEmpty() && QFileInfo::exists(list.last()) && !InstanceChannel::IsOpenElsewhere(list.last()))
            done = OpenKnowledgeBase(list.last());
    }
    // The start window appears only when nothing is open and StartDlg is on (the default).
    if (!done && !m_kb.isOpen() && settings::ReadBool(settingsSection, QStringLiteral("StartDlg"), true)) {
        if (showStartWindow())
            emit exitRequested();
    }
}

}  // namespace kv
