#pragma once
// The progress window that every long operation shares: a title, the shortened path of the
// current item, a bar with its percentage, elapsed and remaining time, an overall bar for
// operations of two or more steps, a marquee mode, and Cancel. At most one exists at a time
// (create() answers nullptr while one is shown); while it exists the window that started the
// work is blocked (the form is modal to it) and refuses to close.
//
//   auto progress = ProgressForm::create(mainWindow, asTitle(action->text()));
//   if (!progress) return;  // another long operation runs
//   for (...) { progress->setPosition(i); if (progress->isCancelled()) break; }
//
// Position changes process pending events, so the loop needs no calls of its own to keep the
// window painted and the Cancel button working.

#include "store/Progress.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kv {

class ElidedPathLabel;

class ProgressForm : public QDialog, public Progress {
    Q_OBJECT
public:
    ~ProgressForm() override;

    static std::unique_ptr<ProgressForm> create(QWidget* owner, const QString& title);
    // True while a progress window exists anywhere in the program.
    static bool isShown();

    void startItem(const QString& label) override;
    void setMaximum(qint64 maximum) override;
    void setPosition(qint64 position) override;
    void setSteps(int steps) override;
    void setStep(int step) override;
    void setMarquee(bool on) override;
    bool isCancelled() const override { return m_cancelled; }

    // The shown figures, for tests.
    QString percentText() const;
    QString elapsedText() const;
    QString remainingText() const;
    QString overallPercentText() const;
    bool overallVisible() const;
    QPushButton* cancelButton() const { return m_cancel; }
    // Tests give the clock a fixed elapsed time.
    void setElapsedOverride(qint64 ms) { m_elapsedOverride = ms; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    ProgressForm(QWidget* owner, const QString& title);
    void retranslate();
    void refresh();
    qint64 elapsedMs() const;

    ElidedPathLabel* m_path = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_elapsedCaption = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_remainingCaption = nullptr;
    QLabel* m_remaining = nullptr;
    QLabel* m_overallCaption = nullptr;
    QProgressBar* m_overallBar = nullptr;
    QLabel* m_overallPercent = nullptr;
    QPushButton* m_cancel = nullptr;

    QElapsedTimer m_clock;
    qint64 m_elapsedOverride = -1;
    qint64 m_maximum = 0;
    qint64 m_position = 0;
    int m_steps = 0;
    int m_step = 1;
    bool m_marquee = false;
    bool m_cancelled = false;
};

}  // namespace kv
