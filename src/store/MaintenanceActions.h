#pragma once
// The four maintenance commands of the file pane as QActions: "Read only" (checkable),
// "Password", "Optimize" and "Repair". They act on one KnowledgeBase, show their long work in a
// progress window made by the given factory, disable the main window meanwhile, and show
// failures in message boxes titled with the main window's caption. Call updateStates() after
// the knowledge base was opened or closed elsewhere.

#include "store/KnowledgeBase.h"

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace kv {

class Progress;

class MaintenanceActions : public QObject {
    Q_OBJECT
public:
    // A progress window titled `title`, shown while the object lives.
    using ProgressFactory = std::function<std::unique_ptr<Progress>(const QString& title)>;
    // The new-password dialog; nullopt when cancelled.
    using NewPasswordPrompt = std::function<std::optional<NewPassword>()>;

    MaintenanceActions(KnowledgeBase& kb, QWidget* parent, ProgressFactory progressFactory,
                       NewPasswordPrompt askNewPassword);
    ~MaintenanceActions() override;

    QAction* readOnlyAction() const { return m_readOnly; }
    QAction* passwordAction() const { return m_password; }
    QAction* optimizeAction() const { return m_optimize; }
    QAction* repairAction() const { return m_repair; }

    // Enabled states and the check mark from the knowledge base's state.
    void updateStates();
    // True while a command runs; a second one is refused meanwhile.
    bool isBusy() const { return m_busy; }

    // The damaged-file question on open ("Yes" repairs first); fits OpenPrompts::askRepair.
    static bool askRepairDamaged(QWidget* parent, const QString& path);

signals:
    // Before the knowledge base is closed for a command: save what must be saved.
    void aboutToClose();
    // After it was opened again (also after a failure): reload the tree and the panes.
    void reopened();
    // Before the read-only state is switched: a note with pending changes is saved now.
    void aboutToSwitchReadOnly(bool readOnly);
    // The read-only state changed; the check mark follows it already.
    void readOnlyChanged(bool readOnly);
    // Optimize succeeded: the file's size before and after, in bytes.
    void optimized(qint64 before, qint64 after);
    // The repair's report window was shown (non-modal; it deletes itself when closed).
    void reportShown(QWidget* report);

private:
    void retranslate();
    void toggleReadOnly(bool readOnly);
    void changePassword();
    void optimize();
    void repair();
    // Runs `work` with the main window disabled; false when refused because one runs already.
    bool run(const std::function<void()>& work);
    void showError(const Error& error);

    KnowledgeBase& m_kb;
    QWidget* m_parent;
    ProgressFactory m_progressFactory;
    NewPasswordPrompt m_askNewPassword;
    QAction* m_readOnly;
    QAction* m_password;
    QAction* m_optimize;
    QAction* m_repair;
    bool m_busy = false;
};

}  // namespace kv
