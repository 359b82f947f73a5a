/*
 * Plays a SpeechStream that is still growing. play wraps the stream in a StreamDevice, and a
 * QAudioSink pulls 16-bit mono samples from that device. A 30 ms timer polls the sink's position
 * to report words and levels. When the sink goes idle, poll ends playback if the stream is
 * finished and fully read, or wakes the sink again once new samples have arrived. stop tears down
 * the sink and device; end does the same and emits finished.
 */
#include "tools/SpeechPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>

namespace kv {
namespace {

// The stream as a device the audio sink pulls from; empty (not at its end) while the synthesis
// is behind.
class StreamDevice : public QIODevice {
public:
    explicit StreamDevice(std::shared_ptr<SpeechStream> stream, QObject* parent)
        : QIODevice(parent), m_stream(std::move(stream)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        // Two bytes per unread sample, e.g. 1000 samples left gives 2000 bytes.
        return (m_stream->sampleCount() - m_read) * 2 + QIODevice::bytesAvailable();
    }
    bool drained() const { return m_stream->isFinished() && m_read >= m_stream->sampleCount(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Returns 0 while synthesis lags, which sends the sink idle rather than to end of stream.
        const qint64 count = m_stream->read(m_read, reinterpret_cast<short*>(data), maxSize / 2);
        m_read += count;
        return count * 2;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<SpeechStream> m_stream;
    qint64 m_read = 0;
};

}  // namespace

SpeechPlayer::SpeechPlayer(QObject* parent) : QObject(parent) {
    m_timer = new QTimer(this);
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, &SpeechPlayer::poll);
}

SpeechPlayer::~SpeechPlayer() {
    stop();
}

bool SpeechPlayer::hasAudioOutput() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

void SpeechPlayer::play(std::shared_ptr<SpeechStream> stream, int sampleRate) {
    stop();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_stream = std::move(stream);
    m_sampleRate = sampleRate;
    m_lastWord = -1;
    m_paused = false;
    m_device = new StreamDevice(m_stream, this);
    m_sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, this);
    // The 0 to 100 percent scale maps to the sink's 0.0 to 1.0.
    m_sink->setVolume(m_volume / 100.0);
    m_sink->start(m_device);
    m_timer->start();
    emit started();
}

void SpeechPlayer::pause() {
    if (m_sink && !m_paused) {
        m_paused = true;
        m_sink->suspend();
        emit levelChanged(0);
    }
}

void SpeechPlayer::resume() {
    if (m_sink && m_paused) {
        m_paused = false;
        m_sink->resume();
    }
}

void SpeechPlayer::stop() {
    // Repeated calls do nothing; afterwards isPlaying is false.
    if (!m_sink)
        return;
    m_timer->stop();
    m_sink->stop();
    m_sink->deleteLater();
    m_sink = nullptr;
    m_device->deleteLater();
    m_device = nullptr;
    m_stream.reset();
}

void SpeechPlayer::setVolume(int percent) {
    m_volume = std::clamp(percent, 0, 100);
    if (m_sink)
        m_sink->setVolume(m_volume / 100.0);
}

void SpeechPlayer::poll() {
    if (!m_sink || m_paused)
        return;
    // Microseconds played become a sample index, e.g. 1.5 s at 22050 Hz is sample 33075.
    const qint64 played = m_sink->processedUSecs() * m_sampleRate / 1000000;
    const SpokenWord word = m_stream->wordAt(played);
    // Emitted only when a new word starts, not on every tick.
    if (word.length > 0 && word.position != m_lastWord) {
        m_lastWord = word.position;
        emit wordReached(word.position, word.length);
    }
    // The level window is a twentieth of a second of samples around that point.
    emit levelChanged(m_stream->levelAt(played, m_sampleRate / 20));
    // The sink stops pulling when it found nothing; wake it when the synthesis caught up.
    if (m_sink->state() == QAudio::IdleState) {
        if (static_cast<StreamDevice*>(m_device)->drained())
            end();
        else if (m_device->bytesAvailable() > 0)
            emit m_device->readyRead();
    }
}

void SpeechPlayer::end() {
    stop();
    emit levelChanged(0);
    emit finished();
}

}  // namespace kv
