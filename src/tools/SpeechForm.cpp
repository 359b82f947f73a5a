/*
 * Builds the speech window and runs one reading at a time. Start asks the SourceProvider for text
 * by the checked choice. SpeechSynthesis turns that text into a SpeechStream on its worker thread,
 * and SpeechPlayer plays the stream and reports words, levels and the end. Word positions from the
 * player are shifted by the source offset and re-emitted with the note id, so listeners get
 * positions in the whole note. Voice, speed and volume are read from settings when the window is
 * built and written back on close; the toolbar actions are found again by object name through
 * action().
 */
#include "tools/SpeechForm.h"

#include "common/SettingsStore.h"
#include "editor/links/WindowPlace.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "tools/SpeechPlayer.h"
#include "tools/SpeechSynthesis.h"
#include "viewers/ViewerActions.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

namespace kv {
namespace {
const QString kSection = QStringLiteral("SpeechForm");
}  // namespace

SpeechForm::SpeechForm(SourceProvider source, QWidget* parent)
    : QWidget(parent, Qt::Window), m_source(std::move(source)), m_synthesis(std::make_unique<SpeechSynthesis>()) {
    setObjectName(QStringLiteral("SpeechForm"));
    // Closing deletes the form, and with it the player child and the owned synthesis; closeEvent
    // stops both first.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedHeight(355);
    setMinimumWidth(170);
    m_player = new SpeechPlayer(this);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The object names given here are the keys action() looks up later; a renamed action would
    // leave those lookups returning null.
    QAction* start = makeViewerAction(this, "ActionStart", QStyle::SP_MediaPlay);
    QAction* pause = makeViewerAction(this, "ActionPause", QStyle::SP_MediaPause);
    // Its checked state mirrors whether playback is paused; togglePause and setIdle keep the two
    // in step.
    pause->setCheckable(true);
    QAction* stop = makeViewerAction(this, "ActionStop", QStyle::SP_MediaStop);
    QAction* exit = makeViewerAction(this, "ActionExit", QStyle::SP_DialogCloseButton);
    bar->addActions({start, pause, stop, exit});
    auto* barRow = new QHBoxLayout;
    barRow->addStretch(1);
    barRow->addWidget(bar);
    barRow->addStretch(1);
    layout->addLayout(barRow);
    m_voiceLabel = new QLabel(this);
    m_voices = new QComboBox(this);
    m_voices->setObjectName(QStringLiteral("VoiceBox"));
    m_rateLabel = new QLabel(this);
    m_rate = new QSlider(Qt::Horizontal, this);
    // Same range that SpeechSynthesis::setRate clamps to.
    m_rate->setRange(-10, 10);
    m_volumeLabel = new QLabel(this);
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setRange(0, 100);
    m_volume->setTickInterval(5);
    m_volume->setTickPosition(QSlider::TicksBelow);
    auto* choices = new QGroupBox(this);
    m_choices = choices;
    auto* choiceLayout = new QVBoxLayout(choices);
    m_cursor = new QRadioButton(choices);
    m_selection = new QRadioButton(choices);
    m_all = new QRadioButton(choices);
    m_cursor->setChecked(true);
    for (QRadioButton* choice : {m_cursor, m_selection, m_all})
        choiceLayout->addWidget(choice);
    m_level = new QProgressBar(this);
    m_level->setRange(0, 100);
    m_level->setTextVisible(false);
    m_level->setValue(0);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_voiceLabel, m_voices, m_rateLabel, m_rate, m_volumeLabel,
                                                           m_volume, choices, m_level})
        layout->addWidget(widget);

    connect(start, &QAction::triggered, this, &SpeechForm::startSpeaking);
    connect(pause, &QAction::triggered, this, &SpeechForm::togglePause);
    connect(stop, &QAction::triggered, this, &SpeechForm::stopSpeaking);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(m_player, &SpeechPlayer::levelChanged, m_level, &QProgressBar::setValue);
    connect(m_player, &SpeechPlayer::wordReached, this,
            [this](int position, int length) { emit wordSpoken(m_note, m_offset + position, length); });
    // Only a natural end of playback reaches here; the stop path emits speakingEnded itself.
    connect(m_player, &SpeechPlayer::finished, this, [this] {
        const qint64 note = m_note;
        setIdle();
        emit speakingEnded(note);
    });
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &SpeechForm::retranslate);

    resize(260, 355);
    editor::restoreWindowPlace(this, kSection, true);
    // Without an engine the controls stay disabled with their defaults, and setIdle below leaves
    // Start disabled too.
    if (!m_synthesis->isAvailable()) {
        for (QWidget* widget : std::initializer_list<QWidget*>{m_voices, m_rate, m_volume, m_choices})
            widget->setEnabled(false);
    } else {
        m_voices->addItems(m_synthesis->voices());
        const int stored = settings::ReadInteger(kSection, QStringLiteral("Engine"), m_synthesis->voice());
        // A stored index outside the list falls back to the synthesis default.
        m_voices->setCurrentIndex(stored >= 0 && stored < m_voices->count() ? stored : m_synthesis->voice());
        // These values are set before the handlers below are connected, so each is passed to the
        // synthesis or player by hand.
        m_synthesis->setVoice(m_voices->currentIndex());
        m_rate->setValue(settings::ReadInteger(kSection, QStringLiteral("Rate"), 0));
        m_synthesis->setRate(m_rate->value());
        m_volume->setValue(settings::ReadInteger(kSection, QStringLiteral("Volume"), 50));
        m_player->setVolume(m_volume->value());
    }
    // A new voice or speed is used from the next Start; the volume changes at once.
    connect(m_voices, &QComboBox::currentIndexChanged, this, [this](int index) { m_synthesis->setVoice(index); });
    connect(m_rate, &QSlider::valueChanged, this, [this](int value) {
        m_synthesis->setRate(value);
        updateLabels();
    });
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) {
        m_player->setVolume(value);
        updateLabels();
    });
    // Sets all captions, including the speed and volume labels from the values just loaded.
    retranslate();
    setIdle();
}

SpeechForm::~SpeechForm() = default;

bool SpeechForm::hasEngine() const {
    return m_synthesis->isAvailable();
}

QAction* SpeechForm::action(const QString& name) const {
    return findChild<QAction*>(name);
}

void SpeechForm::showAndRaise() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void SpeechForm::startSpeaking() {
    if (!hasEngine())
        return;
    // All wins over Selection, and anything else reads from the cursor.
    const SpeechChoice choice = m_all->isChecked()         ? SpeechChoice::All
                                : m_selection->isChecked() ? SpeechChoice::Selection
                                                           : SpeechChoice::Cursor;
    const std::optional<SpeechSource> source = m_source ? m_source(choice) : std::nullopt;
    // No provider, no source or only whitespace: Start does nothing and the buttons stay as they
    // are.
    if (!source || source->text.trimmed().isEmpty())
        return;
    // Checked before synthesis, so no worker thread starts when nothing could play its output.
    if (!SpeechPlayer::hasAudioOutput()) {
        QMessageBox::warning(this, windowTitle(), i18n::text("tools.noAudio"));
        return;
    }
    // Stored before playback begins, because the word handler reads them for every word.
    m_note = source->note;
    m_offset = source->offset;
    // Paragraph ends stay in the text, one character each, so that positions match the note.
    std::shared_ptr<SpeechStream> stream = m_synthesis->start(source->text);
    // play stops any earlier playback itself.
    m_player->play(stream, m_synthesis->sampleRate());
    action(QStringLiteral("ActionStart"))->setEnabled(false);
    action(QStringLiteral("ActionPause"))->setEnabled(true);
    action(QStringLiteral("ActionStop"))->setEnabled(true);
}

void SpeechForm::togglePause() {
    QAction* pause = action(QStringLiteral("ActionPause"));
    // Triggering a checkable action has already flipped its check; with nothing playing, that flip
    // is undone.
    if (!m_player->isPlaying()) {
        pause->setChecked(false);
        return;
    }
    if (pause->isChecked()) {
        m_player->pause();
        m_level->setValue(0);
    } else {
        m_player->resume();
    }
}

void SpeechForm::stopSpeaking() {
    const qint64 note = m_note;
    // Read before stopping, since the player reports not playing afterwards; speakingEnded is sent
    // only when a reading was cut off, so closing an idle window sends nothing.
    const bool wasSpeaking = m_player->isPlaying();
    m_synthesis->stop();
    m_player->stop();
    setIdle();
    if (wasSpeaking)
        emit speakingEnded(note);
}

void SpeechForm::setIdle() {
    action(QStringLiteral("ActionStart"))->setEnabled(hasEngine());
    action(QStringLiteral("ActionPause"))->setChecked(false);
    action(QStringLiteral("ActionPause"))->setEnabled(false);
    action(QStringLiteral("ActionStop"))->setEnabled(false);
    m_level->setValue(0);
}

void SpeechForm::closeEvent(QCloseEvent* event) {
    // Without an engine the controls hold no loaded values, so nothing is written; the window
    // place is stored either way.
    if (hasEngine()) {
        stopSpeaking();
        settings::WriteInteger(kSection, QStringLiteral("Engine"), m_voices->currentIndex());
        settings::WriteInteger(kSection, QStringLiteral("Rate"), m_rate->value());
        settings::WriteInteger(kSection, QStringLiteral("Volume"), m_volume->value());
    }
    editor::storeWindowPlace(this, kSection, true);
    event->accept();
}

void SpeechForm::updateLabels() {
    // Called from the slider handlers as well, giving for example "Speed: 3" and "Volume: 50%".
    m_rateLabel->setText(i18n::own(i18n::OwnText::Speed) + QStringLiteral(": ") + QString::number(m_rate->value()));
    m_volumeLabel->setText(i18n::own(i18n::OwnText::Volume) + QStringLiteral(": ") +
                           QString::number(m_volume->value()) + u'%');
}

// Runs at construction and on each languageChanged from the translator; m_choices is the group box
// made in the constructor.
void SpeechForm::retranslate() {
    using i18n::OwnText;
    setWindowTitle(i18n::own(OwnText::TextToSpeech));
    setActionTexts(action(QStringLiteral("ActionStart")), i18n::own(OwnText::Start));
    setActionTexts(action(QStringLiteral("ActionPause")), i18n::own(OwnText::Pause));
    setActionTexts(action(QStringLiteral("ActionStop")), i18n::own(OwnText::Stop));
    setActionTexts(action(QStringLiteral("ActionExit")), i18n::cmd(22), i18n::own(OwnText::CloseWindowHint));
    m_voiceLabel->setText(i18n::own(OwnText::SpeechSoftware) + u':');
    static_cast<QGroupBox*>(m_choices)->setTitle(u' ' + i18n::own(OwnText::TextToSpeech) + u' ');
    m_cursor->setText(i18n::own(OwnText::Cursor));
    m_selection->setText(i18n::own(OwnText::HighlightedText));
    m_all->setText(i18n::own(OwnText::AllContent));
    updateLabels();
}

}  // namespace kv
