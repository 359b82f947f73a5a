/*
 * Keeps synthesised audio in a SpeechStream, a mutex-guarded buffer that the worker thread appends
 * to and the player reads from. SpeechSynthesis initialises espeak-ng once per process and lists
 * its voices sorted by description. On start it converts the text to wide characters, keeps a map
 * back to UTF-16 positions, and runs espeak_Synth on a worker thread. The process-wide callback
 * reaches the running stream through g_context and appends each buffer of samples with its word
 * events. stop raises the abort flag, which the callback hands back to the engine, and then joins
 * the thread.
 */
#include "tools/SpeechSynthesis.h"

#include <espeak-ng/speak_lib.h>

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace kv {

// --- SpeechStream -------------------------------------------------------------------------------

void SpeechStream::append(const short* samples, int count, const QList<SpokenWord>& words) {
    QMutexLocker lock(&m_mutex);
    if (count > 0) {
        const qsizetype at = m_samples.size();
        m_samples.resize(at + count);
        std::copy_n(samples, count, m_samples.data() + at);
    }
    m_words.append(words);
}

void SpeechStream::finish() {
    QMutexLocker lock(&m_mutex);
    m_finished = true;
}

qint64 SpeechStream::read(qint64 from, short* out, qint64 max) const {
    QMutexLocker lock(&m_mutex);
    // Clamped so a start beyond the end copies nothing; e.g. with 500 samples, from 450 and max
    // 100, 50 are copied.
    const qint64 count = std::clamp<qint64>(m_samples.size() - from, 0, max);
    std::copy_n(m_samples.constData() + from, count, out);
    return count;
}

qint64 SpeechStream::sampleCount() const {
    QMutexLocker lock(&m_mutex);
    return m_samples.size();
}

bool SpeechStream::isFinished() const {
    QMutexLocker lock(&m_mutex);
    return m_finished;
}

SpokenWord SpeechStream::wordAt(qint64 sample) const {
    QMutexLocker lock(&m_mutex);
    // Relies on words arriving in ascending sample order, as the callback appends them. With words
    // at 0, 5000 and 9000, sample 6000 gives the one at 5000, and a sample before the first gives
    // a length-0 word.
    const auto after = std::upper_bound(m_words.cbegin(), m_words.cend(), sample,
                                        [](qint64 at, const SpokenWord& word) { return at < word.sample; });
    return after == m_words.cbegin() ? SpokenWord{} : *(after - 1);
}

QList<SpokenWord> SpeechStream::words() const {
    QMutexLocker lock(&m_mutex);
    return m_words;
}

int SpeechStream::levelAt(qint64 sample, int window) const {
    QMutexLocker lock(&m_mutex);
    const qint64 first = std::clamp<qint64>(sample - window / 2, 0, m_samples.size());
    const qint64 last = std::clamp<qint64>(first + window, 0, m_samples.size());
    if (last <= first)
        return 0;
    double sum = 0;
    for (qint64 i = first; i < last; ++i)
        sum += double(m_samples[i]) * m_samples[i];
    const double rms = std::sqrt(sum / double(last - first)) / 32768.0;
    // Speech sits far below full scale: show it on a scale where loud speech fills the bar.
    return std::clamp(int(std::lround(rms * 400)), 0, 100);
}

// --- SpeechSynthesis ----------------------------------------------------------------------------

namespace {

// What the callback works on during one synthesis (espeak has one callback for the process).
struct SynthesisContext {
    SpeechStream* stream = nullptr;
    const std::vector<int>* utf16At = nullptr;  // UTF-16 position of each UCS-4 character
    std::atomic<bool>* abort = nullptr;
    int sampleRate = 0;
};
// Set by run for the length of one espeak_Synth call; while it is null, the callback asks the
// engine to stop.
SynthesisContext* g_context = nullptr;

int synthCallback(short* wav, int count, espeak_EVENT* events) {
    SynthesisContext* context = g_context;
    if (!context)
        return 1;
    QList<SpokenWord> words;
    for (espeak_EVENT* event = events; event && event->type != espeakEVENT_LIST_TERMINATED; ++event) {
        // The engine also reports empty words (at the end of a clause): nothing to mark.
        if (event->type != espeakEVENT_WORD || event->length <= 0 || event->text_position <= 0)
            continue;
        const auto& at = *context->utf16At;
        // Positions count characters from 1.
        const int first = std::clamp(event->text_position - 1, 0, int(at.size()) - 1);
        const int end = std::clamp(first + event->length, 0, int(at.size()) - 1);
        // audio_position is in milliseconds, e.g. 1200 ms at 22050 Hz is sample 26460.
        words.append({qint64(event->audio_position) * context->sampleRate / 1000, at[size_t(first)],
                      at[size_t(end)] - at[size_t(first)]});
    }
    if (wav && count > 0)
        context->stream->append(wav, count, words);
    else if (!words.isEmpty())
        context->stream->append(nullptr, 0, words);
    // A nonzero return makes the engine abandon the synthesis, which is how stop reaches a running
    // espeak_Synth.
    return context->abort->load() ? 1 : 0;
}

// The engine is set up once per process; its sample rate, or 0 when it cannot start.
int engineSampleRate() {
    // The static initialiser runs once however many windows ask, and concurrent first calls wait
    // for it.
    static const int rate = [] {
        // Buffers of 100 ms: the first sound is ready after the first clause, not the whole text.
        const int result = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (result <= 0)
            return 0;
        espeak_SetSynthCallback(synthCallback);
        return result;
    }();
    return rate;
}

}  // namespace

SpeechSynthesis::SpeechSynthesis() {
    m_sampleRate = engineSampleRate();
    if (m_sampleRate <= 0)
        return;
    if (const espeak_VOICE** list = espeak_ListVoices(nullptr)) {
        for (const espeak_VOICE** voice = list; *voice; ++voice) {
            const QByteArray name((*voice)->name);
            const QByteArray languages((*voice)->languages ? (*voice)->languages + 1 : "");
            m_voices.append({QString::fromUtf8(name) + QStringLiteral(" (") + QString::fromUtf8(languages) + u')',
                             (*voice)->identifier ? QByteArray((*voice)->identifier) : name});
        }
    }
    // The combobox index, and so the stored "Engine" setting, refers to this sorted order.
    std::sort(m_voices.begin(), m_voices.end(),
              [](const auto& a, const auto& b) { return a.first.localeAwareCompare(b.first) < 0; });
    // English where there is one, until a voice is chosen.
    for (qsizetype i = 0; i < m_voices.size(); ++i)
        if (m_voices[i].second == "gmw/en")
            m_voice = int(i);
}

SpeechSynthesis::~SpeechSynthesis() {
    stop();
}

QStringList SpeechSynthesis::voices() const {
    QStringList out;
    for (const auto& [description, name] : m_voices)
        out.append(description);
    return out;
}

void SpeechSynthesis::setVoice(int index) {
    if (index >= 0 && index < m_voices.size())
        m_voice = index;
}

void SpeechSynthesis::setRate(int rate) {
    m_rate = std::clamp(rate, -10, 10);
}

// Speed grows by a factor of three every 10 steps: 0 gives the engine's normal rate, 10 three
// times it, and 5 about 1.73 times; the result stays within the engine's limits.
int SpeechSynthesis::wordsPerMinute(int rate) {
    const double wpm = espeakRATE_NORMAL * std::pow(3.0, std::clamp(rate, -10, 10) / 10.0);
    return std::clamp(int(std::lround(wpm)), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

bool SpeechSynthesis::isRunning() const {
    return m_running.load();
}

std::shared_ptr<SpeechStream> SpeechSynthesis::start(const QString& text) {
    // Only one worker exists, so the previous one is joined before a new one starts.
    stop();
    auto stream = std::make_shared<SpeechStream>();
    if (!isAvailable() || text.isEmpty()) {
        // Returned already finished, so the player drains it at once and reports the end.
        stream->finish();
        return stream;
    }
    // espeak counts UCS-4 characters; keep where each starts in the UTF-16 text.
    std::wstring wide;
    std::vector<int> utf16At;
    wide.reserve(size_t(text.size()));
    utf16At.reserve(size_t(text.size()) + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        utf16At.push_back(int(i));
        // A pair becomes one wide character and one utf16At entry; a lone surrogate passes through
        // as it is.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            wide.push_back(wchar_t(QChar::surrogateToUcs4(text.at(i), text.at(i + 1))));
            ++i;
        } else {
            wide.push_back(wchar_t(text.at(i).unicode()));
        }
    }
    utf16At.push_back(int(text.size()));
    // Voice and rate are set on the calling thread before the worker starts, so changes apply from
    // the next start.
    if (m_voice < m_voices.size())
        espeak_SetVoiceByName(m_voices[m_voice].second.constData());
    espeak_SetParameter(espeakRATE, wordsPerMinute(m_rate), 0);
    m_abort = false;
    m_running = true;
    m_worker = std::thread(&SpeechSynthesis::run, this, std::move(wide), std::move(utf16At), stream);
    return stream;
}

void SpeechSynthesis::run(std::wstring text, std::vector<int> utf16At, std::shared_ptr<SpeechStream> stream) {
    SynthesisContext context{stream.get(), &utf16At, &m_abort, m_sampleRate};
    // context lives on the worker's stack, so g_context must be cleared before run returns.
    g_context = &context;
    espeak_Synth(text.c_str(), (text.size() + 1) * sizeof(wchar_t), 0, POS_CHARACTER, 0,
                 espeakCHARS_WCHAR | espeakENDPAUSE, nullptr, nullptr);
    g_context = nullptr;
    // Finishing after espeak_Synth returns, whether the synthesis completed or was aborted, lets
    // the player see the stream drained.
    stream->finish();
    m_running = false;
}

void SpeechSynthesis::stop() {
    // The callback sees the flag at its next buffer and stops the engine; join then waits for run
    // to finish.
    m_abort = true;
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
}

}  // namespace kv
