#pragma once
// Plays a SpeechStream through the default audio output while it is still being filled, and
// reports the word and the level at the sample being played.

#include "tools/SpeechSynthesis.h"

#include <QIODevice>
#include <QObject>

#include <memory>

class QAudioSink;
class QTimer;

namespace kv {

class SpeechPlayer : public QObject {
    Q_OBJECT
public:
    explicit SpeechPlayer(QObject* parent = nullptr);
    ~SpeechPlayer() override;

    static bool hasAudioOutput();

    void play(std::shared_ptr<SpeechStream> stream, int sampleRate);
    void pause();
    void resume();
    void stop();
    bool isPlaying() const { return m_sink != nullptr; }
    // 0 to 100.
    void setVolume(int percent);

signals:
    void started();
    // The word now being played (positions of the text given to the synthesis).
    void wordReached(int position, int length);
    void levelChanged(int level);
    void finished();

private:
    void poll();
    void end();

    std::shared_ptr<SpeechStream> m_stream;
    QIODevice* m_device = nullptr;
    QAudioSink* m_sink = nullptr;
    QTimer* m_timer = nullptr;
    int m_sampleRate = 0;
    int m_volume = 50;
    int m_lastWord = -1;
    bool m_paused = false;
};

}  // namespace kv
