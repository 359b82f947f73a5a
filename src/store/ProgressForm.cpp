/*
 * Implements the shared progress window. The static create() refuses a second window through the
 * file-level shownForm pointer, which the constructor sets and the destructor clears. Each setter
 * stores its figure and calls refresh(), which recomputes every shown label and bar from
 * m_position, m_maximum, m_step and the clock, using the progress arithmetic. Cancel, closing the
 * window and Escape only set m_cancelled, which the work polls through isCancelled(). startItem()
 * clears that flag again.
 */
#include "store/ProgressForm.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/ElidedPathLabel.h"
#include "store/ProgressFigures.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {
namespace {
// The one existing form; it is non-null from the form's construction until its destruction.
ProgressForm* shownForm = nullptr;

// Qt's bars hold int; 64-bit positions are scaled into 0 .. barScale.
constexpr int barScale = 1'000'000;
// Position 500 of 2000 gives 0.25 * 1000000 = 250000. Positions outside 0..maximum are clamped,
// and a maximum of 0 leaves the bar empty.
int scaled(qint64 position, qint64 maximum) {
    if (maximum <= 0)
        return 0;
    return static_cast<int>(static_cast<double>(std::clamp(position, qint64(0), maximum)) / maximum * barScale);
}
}  // namespace

std::unique_ptr<ProgressForm> ProgressForm::create(QWidget* owner, const QString& title) {
    if (shownForm)
        return nullptr;
    std::unique_ptr<ProgressForm> form(new ProgressForm(owner, title));
    // Shown and given one pass of the event loop so the window is painted before the caller starts
    // blocking work.
    form->show();
    QCoreApplication::processEvents();
    return form;
}

bool ProgressForm::isShown() {
    return shownForm != nullptr;
}

ProgressForm::ProgressForm(QWidget* owner, const QString& title) : QDialog(owner) {
    shownForm = this;
    setWindowTitle(title);
    // Blocks only the owner's window when there is one, otherwise the whole application.
    setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    if (owner)
        setFont(owner->font());

    m_path = new ElidedPathLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, barScale);
    m_percent = new QLabel(this);
    // Reserves room for the widest text, "100%", plus a margin, so the column keeps its width as
    // the figure grows.
    m_percent->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 6);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_elapsedCaption = new QLabel(this);
    m_elapsed = new QLabel(this);
    m_remainingCaption = new QLabel(this);
    m_remaining = new QLabel(this);
    m_overallCaption = new QLabel(this);
    m_overallBar = new QProgressBar(this);
    m_overallBar->setTextVisible(false);
    m_overallPercent = new QLabel(this);
    m_overallPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_overallPercent->setMinimumWidth(m_percent->minimumWidth());
    m_cancel = new QPushButton(this);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });

    auto* grid = new QGridLayout;
    grid->addWidget(m_path, 0, 0, 1, 2);
    grid->addWidget(m_bar, 1, 0);
    grid->addWidget(m_percent, 1, 1);
    auto* times = new QHBoxLayout;
    times->addWidget(m_elapsedCaption);
    times->addWidget(m_elapsed);
    times->addStretch();
    times->addWidget(m_remainingCaption);
    times->addWidget(m_remaining);
    grid->addLayout(times, 2, 0, 1, 2);
    grid->addWidget(m_overallCaption, 3, 0, 1, 2);
    grid->addWidget(m_overallBar, 4, 0);
    grid->addWidget(m_overallPercent, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The window's size follows its contents, so showing or hiding the overall row resizes it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(420);
    m_path->setMinimumWidth(400);

    // The overall row stays hidden until setSteps() receives two or more steps.
    for (QWidget* part : {static_cast<QWidget*>(m_overallCaption), static_cast<QWidget*>(m_overallBar),
                          static_cast<QWidget*>(m_overallPercent)})
        part->setVisible(false);

    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ProgressForm::retranslate);
    retranslate();
    m_clock.start();
    refresh();
}

ProgressForm::~ProgressForm() {
    // Clears the pointer only if it is this form's own.
    if (shownForm == this)
        shownForm = nullptr;
    // The owner takes the focus back once the work is done.
    if (QWidget* owner = parentWidget()) {
        owner->activateWindow();
        owner->raise();
    }
}

void ProgressForm::retranslate() {
    m_cancel->setText(i18n::cmd(300));
    m_overallCaption->setText(i18n::own(i18n::OwnText::OverallProgress));
    m_elapsedCaption->setText(i18n::text("shell.elapsedTime"));
    m_remainingCaption->setText(i18n::text("shell.remainingTime"));
}

void ProgressForm::closeEvent(QCloseEvent* event) {
    // Closing the window asks the work to stop; the work closes the window when it has.
    m_cancelled = true;
    event->ignore();
}

// Escape reaches reject(). Overriding it keeps the dialog open and only raises the cancel flag,
// the same as Cancel.
void ProgressForm::reject() {
    m_cancelled = true;
}

qint64 ProgressForm::elapsedMs() const {
    // A negative override, the default, means the real clock.
    return m_elapsedOverride >= 0 ? m_elapsedOverride : m_clock.elapsed();
}

void ProgressForm::startItem(const QString& label) {
    // Restarting the clock makes elapsed and remaining time count per item, not per operation.
    m_clock.restart();
    m_cancelled = false;
    m_maximum = 0;
    m_position = 0;
    m_path->setPath(label);
    refresh();
}

void ProgressForm::setMaximum(qint64 maximum) {
    // A negative maximum is kept as 0, so percent and remaining time read 0 until a real maximum
    // arrives.
    m_maximum = std::max<qint64>(maximum, 0);
    refresh();
}

void ProgressForm::setPosition(qint64 position) {
    m_position = position;
    refresh();
    QCoreApplication::processEvents();
}

void ProgressForm::setSteps(int steps) {
    m_steps = steps;
    // One step is stored but leaves the overall row hidden. refresh() still updates that hidden
    // row when m_steps is 1.
    if (steps < 2)
        return;
    // 100 units per step match overallValue(): with 3 steps the range is 0..300, and step 2 with
    // its item at 40% is at 140.
    m_overallBar->setRange(0, steps * 100);
    for (QWidget* part : {static_cast<QWidget*>(m_overallCaption), static_cast<QWidget*>(m_overallBar),
                          static_cast<QWidget*>(m_overallPercent)})
        part->setVisible(true);
    refresh();
}

void ProgressForm::setStep(int step) {
    // A step below 1 is treated as step 1.
    m_step = std::max(step, 1);
    m_overallBar->setValue((m_step - 1) * 100);
    refresh();
}

void ProgressForm::setMarquee(bool on) {
    m_marquee = on;
    if (on)
        m_bar->setRange(0, 0);  // Qt's moving bar
    else
        m_bar->setRange(0, barScale);
    for (QWidget* part :
         {static_cast<QWidget*>(m_percent), static_cast<QWidget*>(m_elapsedCaption), static_cast<QWidget*>(m_elapsed),
          static_cast<QWidget*>(m_remainingCaption), static_cast<QWidget*>(m_remaining)})
        part->setVisible(!on);
    refresh();
}

void ProgressForm::refresh() {
    const int itemPercent = progress::percent(m_position, m_maximum);
    if (!m_marquee)
        m_bar->setValue(scaled(m_position, m_maximum));
    m_percent->setText(QString::number(itemPercent) + u'%');
    const QChar separator = progress::localeTimeSeparator();
    const qint64 elapsed = elapsedMs();
    m_elapsed->setText(progress::durationText(elapsed, separator));
    m_remaining->setText(progress::durationText(progress::remainingMs(elapsed, m_position, m_maximum), separator));
    if (m_steps >= 1) {
        // The value is capped at the bar's maximum because QProgressBar ignores setValue() outside
        // its range. This matters, for example, when m_step runs past m_steps.
        m_overallBar->setValue(std::min(progress::overallValue(m_step, itemPercent), m_overallBar->maximum()));
        m_overallPercent->setText(QString::number(progress::overallPercent(m_steps, m_step, itemPercent)) + u'%');
    }
}

QString ProgressForm::percentText() const {
    return m_percent->text();
}
QString ProgressForm::elapsedText() const {
    return m_elapsed->text();
}
QString ProgressForm::remainingText() const {
    return m_remaining->text();
}
QString ProgressForm::overallPercentText() const {
    return m_overallPercent->text();
}
// isHidden() reflects the setVisible() calls even while the dialog itself is not on screen.
bool ProgressForm::overallVisible() const {
    return !m_overallBar->isHidden();
}

}  // namespace kv
