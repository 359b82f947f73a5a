#include "tools/SpeechSynthesis.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Waits for the synthesis thread to finish the stream (it always does: the text is short).
void waitFor(SpeechSynthesis& synthesis) {
    while (synthesis.isRunning())
        QThread::yieldCurrentThread();
}

}  // namespace

TEST(SpeechSynthesisTest, WordsMapToTheirPlacesInTheTextAndFollowTheSamples) {
    SpeechSynthesis synthesis;
    if (!synthesis.isAvailable())
        GTEST_SKIP() << "espeak-ng data is not installed";
    ASSERT_FALSE(synthesis.voices().isEmpty());
    struct Case {
        QString text;
        QStringList words;
    };
    // A character outside the basic plane takes two UTF-16 units: positions stay those of the text.
    const Case cases[] = {
        {QStringLiteral("Hello brave new world"), {"Hello", "brave", "new", "world"}},
        {QStringLiteral("One.\nTwo three"), {"One", "Two", "three"}},
        {QStringLiteral("\U0001D11E sign and more"), {"sign", "and", "more"}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<SpeechStream> stream = synthesis.start(c.text);
        waitFor(synthesis);
        ASSERT_TRUE(stream->isFinished());
        EXPECT_GT(stream->sampleCount(), synthesis.sampleRate() / 4) << c.text.toStdString();
        QStringList spoken;
        qint64 lastSample = -1;
        for (const SpokenWord& word : stream->words()) {
            const QString text = c.text.mid(word.position, word.length);
            if (!text.trimmed().isEmpty() && text.at(0).isLetter())
                spoken.append(text);
            EXPECT_GE(word.sample, lastSample);
            EXPECT_LE(word.sample, stream->sampleCount());
            lastSample = word.sample;
        }
        EXPECT_EQ(spoken, c.words) << c.text.toStdString();
        // The word being played at a sample is the last that began before it.
        const QList<SpokenWord> words = stream->words();
        ASSERT_GE(words.size(), 2);
        EXPECT_EQ(stream->wordAt(words[1].sample).position, words[1].position);
        EXPECT_EQ(stream->wordAt(words[1].sample - 1).position, words[0].position);
        // Speech has a level; silence before the first sample has none.
        EXPECT_GT(stream->levelAt(stream->sampleCount() / 2, synthesis.sampleRate() / 10), 0);
    }
}

TEST(SpeechSynthesisTest, LongTextsStreamAndStopEarly) {
    SpeechSynthesis synthesis;
    if (!synthesis.isAvailable())
        GTEST_SKIP() << "espeak-ng data is not installed";
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("This is sentence number %1 of a long note. ").arg(i);
    std::shared_ptr<SpeechStream> stream = synthesis.start(text);
    // Samples arrive while the synthesis still runs: the player need not wait for the end.
    while (stream->sampleCount() == 0 && !stream->isFinished())
        QThread::yieldCurrentThread();
    EXPECT_FALSE(stream->isFinished());
    synthesis.stop();
    EXPECT_TRUE(stream->isFinished());
    EXPECT_FALSE(synthesis.isRunning());
    EXPECT_LT(stream->words().size(), 400 * 9);
    EXPECT_EQ(SpeechSynthesis::wordsPerMinute(0), 175);
    EXPECT_LT(SpeechSynthesis::wordsPerMinute(-10), SpeechSynthesis::wordsPerMinute(10));
}
