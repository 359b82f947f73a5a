#pragma once
// Text to speech through espeak-ng, synthesised into memory: a worker thread produces the
// samples and the word boundaries sentence by sentence into a SpeechStream, which the player
// reads while the rest is still being made. Word positions are those of the text given (UTF-16
// positions), so that the editor can mark the word being played.

#include "common/Result.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kv {

struct SpokenWord {
    qint64 sample = 0;  // the first sample of the word
    int position = 0;   // in the text given, UTF-16 positions
    int length = 0;
};

// The samples (16-bit mono) and word boundaries made so far; filled by the synthesis thread,
// read by the player.
class SpeechStream {
public:
    void append(const short* samples, int count, const QList<SpokenWord>& words);
    void finish();

    // Copies up to `max` samples from sample `from`; the number copied.
    qint64 read(qint64 from, short* out, qint64 max) const;
    qint64 sampleCount() const;
    bool isFinished() const;
    // The last word that starts at or before `sample`; nullptr-like (length 0) when none.
    SpokenWord wordAt(qint64 sample) const;
    QList<SpokenWord> words() const;
    // The level (0 to 100) of the samples around `sample`: their root mean square.
    int levelAt(qint64 sample, int window) const;

private:
    mutable QMutex m_mutex;
    QList<short> m_samples;
    QList<SpokenWord> m_words;
    bool m_finished = false;
};

// espeak-ng, used by one synthesis at a time.
class SpeechSynthesis {
public:
    SpeechSynthesis();
    ~SpeechSynthesis();
    SpeechSynthesis(const SpeechSynthesis&) = delete;
    SpeechSynthesis& operator=(const SpeechSynthesis&) = delete;

    // Whether the engine and its data could be loaded; why not otherwise.
    bool isAvailable() const { return m_sampleRate > 0; }
    int sampleRate() const { return m_sampleRate; }
    // The installed voices' descriptions, sorted.
    QStringList voices() const;
    void setVoice(int index);
    int voice() const { return m_voice; }
    // −10 (a third of the normal speed) to 10 (three times); applies from the next start.
    void setRate(int rate);
    int rate() const { return m_rate; }
    static int wordsPerMinute(int rate);

    // Starts synthesising `text` into a new stream, stopping what was running.
    std::shared_ptr<SpeechStream> start(const QString& text);
    // Stops the synthesis (the stream is finished where it was).
    void stop();
    bool isRunning() const;

private:
    void run(std::wstring text, std::vector<int> utf16At, std::shared_ptr<SpeechStream> stream);

    int m_sampleRate = 0;
    QList<QPair<QString, QByteArray>> m_voices;  // description, name for the engine
    int m_voice = 0;
    int m_rate = 0;
    std::thread m_worker;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_running{false};
};

}  // namespace kv
