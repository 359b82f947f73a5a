#pragma once
// The knowledge-base side of the main window: New, Open, open by name (recent list, start
// window, examples), the open and close routines with their dialogs and messages, the hand-over
// to and from other instances, and the deferred start-up. Owns the KnowledgeBase object of
// this instance; windows reach it through MainWindow::knowledgeBase().

#include "store/KnowledgeBase.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

namespace kv {

class InstanceChannel;
class StatusPanels;

class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(QWidget* window, StatusPanels& status, QObject* parent);
    ~FileCommands() override;

    KnowledgeBase& knowledgeBase() { return m_kb; }
    InstanceChannel& channel() { return *m_channel; }

    // The open routine: hand-over when another instance has `path`, the new-password dialog
    // when it does not exist, the password prompt, errors in message boxes. False when nothing
    // opened (also when handed over or cancelled).
    bool OpenKnowledgeBase(const QString& path, const QString& nodeId = {});
    // Stores the focused node and closes; false (after a message) when the close failed.
    bool CloseKnowledgeBase();

    // Open by name: asks "Open in a new window?" when a file is open, closes, opens, and adds
    // the file to the recent list on success.
    void openByName(const QString& path);
    void newFile();
    void openFile();
    void openSamples();
    // The start window; true when the user chose to close the program.
    bool showStartWindow();
    // Once, after the main window was first shown: command line, last file, start window.
    void runDeferredStartup(const QStringList& arguments);

    // Hooks for the panes (see MainWindow.h).
    std::function<QString()> focusedNodeId;
    std::function<bool()> canLeaveNote;

signals:
    void opened(const QString& path);
    void aboutToClose();
    void closed();
    void nodeRequested(const QString& nodeId);
    void titleChanged(const QString& title);
    // The user asked to leave the program (start window Close, password prompt's other file).
    void exitRequested();

private:
    OpenPrompts makePrompts();
    // A new file's folder that does not exist is created when the user agrees; false otherwise.
    bool folderExistsFor(const QString& path);
    void handlePromptOutcome();
    void updateTitle();
    static void startNewInstance(const QString& path);

    QWidget* m_window;
    StatusPanels& m_status;
    KnowledgeBase m_kb;
    InstanceChannel* m_channel = nullptr;
    // What the password prompt asked for besides a password, acted on after the open returned.
    enum class AfterPrompt { Nothing, OpenOther, StartWindow } m_afterPrompt = AfterPrompt::Nothing;
    QString m_otherPath;
};

}  // namespace kv
