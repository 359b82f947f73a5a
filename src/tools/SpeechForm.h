#pragma once
// The speech window (TSpeechForm): reads the current note aloud with the chosen voice, speed
// and volume, from the caret, the selection or the whole text, and reports each word as it is
// played so that the editor can mark it. Settings in section "SpeechForm".

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QSlider;

namespace kv {

class SpeechPlayer;
class SpeechSynthesis;

// What Start reads: the note, its text and where that text starts in the note.
struct SpeechSource {
    qint64 note = 0;
    QString text;
    int offset = 0;
};
enum class SpeechChoice { Cursor, Selection, All };

class SpeechForm : public QWidget {
    Q_OBJECT
public:
    using SourceProvider = std::function<std::optional<SpeechSource>(SpeechChoice choice)>;
    explicit SpeechForm(SourceProvider source, QWidget* parent = nullptr);
    ~SpeechForm() override;

    void showAndRaise();
    bool hasEngine() const;
    QAction* action(const QString& name) const;
    QComboBox* voiceBox() const { return m_voices; }

    void startSpeaking();
    void togglePause();
    void stopSpeaking();

signals:
    // A word of `note` is being played: the range in the note's text.
    void wordSpoken(qint64 note, int position, int length);
    void speakingEnded(qint64 note);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setIdle();
    void retranslate();
    void updateLabels();

    SourceProvider m_source;
    std::unique_ptr<SpeechSynthesis> m_synthesis;
    SpeechPlayer* m_player = nullptr;
    QComboBox* m_voices = nullptr;
    QLabel* m_voiceLabel = nullptr;
    QLabel* m_rateLabel = nullptr;
    QLabel* m_volumeLabel = nullptr;
    QSlider* m_rate = nullptr;
    QSlider* m_volume = nullptr;
    QWidget* m_choices = nullptr;
    QRadioButton* m_cursor = nullptr;
    QRadioButton* m_selection = nullptr;
    QRadioButton* m_all = nullptr;
    QProgressBar* m_level = nullptr;
    qint64 m_note = 0;
    int m_offset = 0;
};

}  // namespace kv
