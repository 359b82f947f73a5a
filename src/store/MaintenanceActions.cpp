/*
 * Qt front end for the maintenance commands: four QActions toggle read-only, change the password,
 * optimize and repair. Every handler goes through run, which refuses reentry and a closed base.
 * run disables the window while the synchronous work runs and refreshes the enabled states before
 * and after. The aboutToClose signal comes before the file is closed, and reopened comes after the
 * command returns, whether or not it failed, before any error box. Progress windows come from the
 * factory; a null one falls back to noProgress.
 */
#include "store/MaintenanceActions.h"

#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/Maintenance.h"
#include "store/Progress.h"
#include "store/Repair.h"
#include "store/RepairReportDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace kv {

MaintenanceActions::MaintenanceActions(KnowledgeBase& kb, QWidget* parent, ProgressFactory progressFactory,
                                       NewPasswordPrompt askNewPassword)
    : QObject(parent)
    , m_kb(kb)
    , m_parent(parent)
    , m_progressFactory(std::move(progressFactory))
    , m_askNewPassword(std::move(askNewPassword))
    , m_readOnly(new QAction(this))
    , m_password(new QAction(this))
    , m_optimize(new QAction(this))
    , m_repair(new QAction(this)) {
    m_readOnly->setObjectName(QStringLiteral("ActionReadOnly"));
    m_password->setObjectName(QStringLiteral("ActionPassword"));
    m_optimize->setObjectName(QStringLiteral("ActionOptimize"));
    m_repair->setObjectName(QStringLiteral("ActionRepair"));
    // Checkable so that its checked state can mirror the read-only mode in updateStates.
    m_readOnly->setCheckable(true);
    connect(m_readOnly, &QAction::triggered, this, &MaintenanceActions::toggleReadOnly);
    connect(m_password, &QAction::triggered, this, &MaintenanceActions::changePassword);
    connect(m_optimize, &QAction::triggered, this, &MaintenanceActions::optimize);
    connect(m_repair, &QAction::triggered, this, &MaintenanceActions::repair);
    // Captions follow the current language; retranslate also runs once here for the initial texts.
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &MaintenanceActions::retranslate);
    retranslate();
    updateStates();
}

MaintenanceActions::~MaintenanceActions() = default;

void MaintenanceActions::retranslate() {
    // The tooltip is the caption in title form; the status tip is the longer description text.
    const auto set = [](QAction* action, int caption, int description) {
        action->setText(i18n::own(caption));
        action->setToolTip(i18n::asTitle(i18n::own(caption)));
        action->setStatusTip(i18n::own(description));
    };
    set(m_readOnly, 20, 21);
    set(m_password, 5, 6);
    set(m_optimize, 14, 15);
    set(m_repair, 16, 17);
}

// Example: a base open read-only enables the toggle and shows it checked, while password, optimize
// and repair are disabled until the base is writable.
void MaintenanceActions::updateStates() {
    const bool open = m_kb.isOpen();
    const bool writable = open && !m_kb.isReadOnly();
    m_readOnly->setEnabled(open && !m_busy);
    m_readOnly->setChecked(open && m_kb.isReadOnly());
    for (QAction* action : {m_password, m_optimize, m_repair})
        action->setEnabled(writable && !m_busy);
}

bool MaintenanceActions::askRepairDamaged(QWidget* parent, const QString& path) {
    return QMessageBox::question(parent, QFileInfo(path).fileName(), i18n::own(i18n::OwnText::RepairDamagedQuestion),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Returns false without calling work when busy or when nothing is open. m_busy blocks a second
// command from events processed during work, such as the processEvents call in optimize.
bool MaintenanceActions::run(const std::function<void()>& work) {
    if (m_busy || !m_kb.isOpen())
        return false;
    m_busy = true;
    QWidget* window = m_parent ? m_parent->window() : nullptr;
    if (window)
        window->setEnabled(false);
    updateStates();
    work();
    m_busy = false;
    if (window) {
        window->setEnabled(true);
        window->activateWindow();
    }
    updateStates();
    return true;
}

void MaintenanceActions::showError(const Error& error) {
    // Silent errors are dropped without a message box.
    if (error.isSilent())
        return;
    const QString title = m_parent && m_parent->window() ? m_parent->window()->windowTitle() : QString();
    QMessageBox::critical(m_parent, title, i18n::errorText(error));
}

void MaintenanceActions::toggleReadOnly(bool readOnly) {
    run([&] {
        // aboutToSwitchReadOnly fires before the switch. readOnlyChanged then reports the actual
        // mode, which after a failed switch is the unchanged one.
        emit aboutToSwitchReadOnly(readOnly);
        Status switched = m_kb.SetReadOnly(readOnly);
        emit readOnlyChanged(m_kb.isReadOnly());
        if (!switched)
            showError(switched.error());
    });
}

void MaintenanceActions::changePassword() {
    run([&] {
        // Made writable before the prompt, so a failure is shown before the user types a password.
        // A dismissed prompt returns without closing anything.
        if (Status writable = m_kb.SetReadOnly(false); !writable) {
            showError(writable.error());
            return;
        }
        const std::optional<NewPassword> choice = m_askNewPassword ? m_askNewPassword() : std::nullopt;
        if (!choice)
            return;
        emit aboutToClose();
        std::unique_ptr<Progress> progress = m_progressFactory(i18n::asTitle(i18n::own(i18n::OwnText::Password)));
        Status changed = ChangePassword(m_kb, *choice, progress ? *progress : noProgress());
        // The progress window is destroyed before reopened and before any error box.
        progress.reset();
        emit reopened();
        if (!changed)
            showError(changed.error());
    });
}

void MaintenanceActions::optimize() {
    run([&] {
        emit aboutToClose();
        // Compared with the size after compaction in the optimized signal.
        const qint64 before = m_kb.fileSize();
        std::unique_ptr<Progress> progress = m_progressFactory(i18n::asTitle(i18n::own(i18n::OwnText::Optimize)));
        if (progress) {
            // Drawn before the work starts: compacting reports no steps of its own.
            progress->setMarquee(true);
            // Paints the marquee while ignoring user input before the blocking call.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        Status compacted = CompactKnowledgeBase(m_kb, progress ? *progress : noProgress());
        progress.reset();
        emit reopened();
        if (!compacted)
            showError(compacted.error());
        else
            emit optimized(before, m_kb.fileSize());
    });
}

void MaintenanceActions::repair() {
    run([&] {
        emit aboutToClose();
        std::unique_ptr<Progress> progress = m_progressFactory(i18n::asTitle(i18n::own(i18n::OwnText::Repair)));
        // The report is shown as soon as the salvage is done, while the orphan passes run. It
        // stays in memory: written out only through its window's Save As.
        const auto showLog = [this](const QString& text) {
            // Parented to m_parent and deleted when closed. reportShown lets receivers track the
            // open report.
            auto* report = new RepairReportDialog(text, m_parent);
            report->setAttribute(Qt::WA_DeleteOnClose);
            report->show();
            emit reportShown(report);
        };
        // Only errors are shown. A cancelled repair returns a result, not an error, so no message
        // appears.
        auto repaired = RepairKnowledgeBase(m_kb, progress ? *progress : noProgress(), showLog);
        progress.reset();
        emit reopened();
        if (!repaired)
            showError(repaired.error());
    });
}

}  // namespace kv
