// Live spelling at scale, offscreen: a note of about 1 MB of English prose (one word in forty
// misspelled) in the note editor.
//  - time to put the note into the editor;
//  - time from switching live spelling on (dictionary loading included) to the last underline;
//  - the same again while typing: a key every 20 ms at the caret, the time each key takes and
//    how late the key timer fired (what a user would feel as lag), next to typing for 3 s with
//    live spelling off;
//  - the `hunspell -l` command over the same text with the same dictionary, in the same run.
//
//   bench_spelling_ui [--dictionary en_US]

#include "editor/view/NoteEditor.h"
#include "spelling/LiveSpelling.h"
#include "spelling/SpellingActions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace kv;

namespace {

// The correctly spelled vocabulary: every word whose running count is not a multiple of forty is
// drawn uniformly from this list with QRandomGenerator::bounded.
const char* const kWords[] = {
    "the",     "note",     "keeps",  "every",   "thought",  "that",      "matters", "and",   "a",        "tree",
    "of",      "folders",  "holds",  "them",    "together", "while",     "writing", "you",   "can",      "attach",
    "files",   "pictures", "tables", "links",   "between",  "pages",     "which",   "makes", "research", "simple",
    "because", "nothing",  "is",     "lost",    "when",     "work",      "grows",   "over",  "years",    "people",
    "often",   "forget",   "where",  "they",    "put",      "important", "letters", "plans", "recipes",  "addresses",
    "so",      "search",   "finds",  "words",   "in",       "titles",    "texts",   "names", "quickly",  "without",
    "waiting", "for",      "slow",   "programs"};
// One of these is picked for each fortieth word counted across the whole note (count % 40 == 0),
// so about one word in forty is misspelled.
const char* const kTypos[] = {"teh", "recieve", "seperate", "definately", "occured", "wich", "thier", "becuase"};

// Takes the vector by value so sorting leaves the caller's samples untouched. For an even count it
// returns the upper middle value, e.g. {1, 2, 3, 4} gives 3. With no samples it returns 0, so
// report can print a phase in which no key was timed.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Forces the offscreen platform only when none is set, so a real display can still be chosen
    // through the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Requires an index above 0 because index 0 of arguments() is the program itself.
    const qsizetype dictionaryAt = args.indexOf(QStringLiteral("--dictionary"));
    const QString dictionary = dictionaryAt > 0 ? args.value(dictionaryAt + 1) : QStringLiteral("en_US");

    // The standard folders, minus the program folder, with the user folder moved into a temporary
    // directory that QTemporaryDir deletes at exit; findDictionaries searches only what is left.
    spelling::SpellingFolders folders = spelling::SpellingFolders::standard();
    QTemporaryDir temp;
    folders.programFolder.clear();
    folders.userFolder = temp.filePath(QStringLiteral("user"));
    const QList<spelling::DictionaryFile> found = folders.findDictionaries();
    // The returned pointer points into found, so found must stay alive as long as file is used,
    // which it does until main returns.
    const spelling::DictionaryFile* file = spelling::matchDictionary(found, dictionary);
    if (!file) {
        std::printf("no %s dictionary installed\n", qPrintable(dictionary));
        return 1;
    }

    // About 1 MB of text in paragraphs of about 600 characters.
    QStringList paragraphs;
    // A fixed seed, so every run builds the same text with the same typos in the same places.
    QRandomGenerator random(7);
    qsizetype size = 0;
    int count = 0;
    // size adds one character per paragraph for the newline join. Each paragraph grows a word at a
    // time until it is at least 600 characters, so it ends up between 600 and about 611 characters
    // long.
    while (size < 1024 * 1024) {
        QString paragraph;
        while (paragraph.size() < 600) {
            // count runs across paragraph boundaries, so every fortieth word of the whole note is
            // a typo and every seventeenth word is followed by ". " instead of a space.
            ++count;
            paragraph += QString::fromLatin1(count % 40 == 0 ? kTypos[random.bounded(int(std::size(kTypos)))]
                                                             : kWords[random.bounded(int(std::size(kWords)))]);
            paragraph += count % 17 == 0 ? QStringLiteral(". ") : QStringLiteral(" ");
        }
        size += paragraph.size() + 1;
        paragraphs.append(paragraph);
    }
    const QString text = paragraphs.join(QLatin1Char('\n'));

    editor::NoteEditor editor;
    editor.resize(1000, 800);
    editor.show();
    QElapsedTimer timer;
    timer.start();
    // The figure covers setPlainText plus the processEvents call below, which handles events the
    // editor posted while taking the text in.
    editor.setPlainText(text);
    app.processEvents();
    std::printf("note: %lld characters in %lld paragraphs, put into the editor in %lld ms\n", (long long)text.size(),
                (long long)paragraphs.size(), (long long)timer.elapsed());

    spelling::SpellingActions actions(&editor, &editor, folders);
    spelling::LiveSpelling* live = actions.liveSpelling();
    std::vector<double> keyMs, lateMs;
    QElapsedTimer sinceKey;
    QTimer typing;
    typing.setInterval(20);
    // On each tick, lateness is the gap since the previous key finished, minus the 20 ms interval,
    // clamped at 0. For example, a tick 27 ms after the last handler ended counts as 7 ms late.
    // sinceKey is invalid on the first tick of a phase, so that tick adds no lateness sample.
    QObject::connect(&typing, &QTimer::timeout, &editor, [&] {
        if (sinceKey.isValid())
            lateMs.push_back(std::max<qint64>(0, sinceKey.elapsed() - 20));
        QElapsedTimer key;
        key.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&editor, &press);
        QApplication::sendEvent(&editor, &release);
        // repaint() paints at once, so the time recorded for each key also includes drawing the
        // changed text.
        editor.viewport()->repaint();
        keyMs.push_back(key.nsecsElapsed() / 1e6);
        sinceKey.start();
    });
    // Prints a phase and then clears both series and invalidates sinceKey, so the next phase
    // neither inherits samples nor counts the pause between phases as lateness.
    const auto report = [&](const char* what) {
        std::printf(
            "%s: %zu keys, each handled in %.2f ms median, %.2f ms at most; key timer late by %.1f ms median, "
            "%.1f ms at most\n",
            what, keyMs.size(), median(keyMs), keyMs.empty() ? 0.0 : *std::max_element(keyMs.begin(), keyMs.end()),
            median(lateMs), lateMs.empty() ? 0.0 : *std::max_element(lateMs.begin(), lateMs.end()));
        keyMs.clear();
        lateMs.clear();
        sinceKey.invalidate();
    };
    // Every typed "a" goes in at the start of the first paragraph, because the caret stays where
    // the keys put it.
    editor.moveCursor(QTextCursor::Start);

    // Typing without live spelling, for comparison.
    QEventLoop wait;
    // The typing timer fires only while wait.exec() runs, so this phase lasts exactly the 3 s
    // until the single shot quits the loop.
    QTimer::singleShot(3000, &wait, &QEventLoop::quit);
    typing.start();
    wait.exec();
    typing.stop();
    report("typing without live spelling (3 s)");

    spelling::SpellConfig config;
    config.dictionaries = {file->name};
    // Switching live spelling off and then on forces a full check on every call, even on the
    // second call when it is already on. The timer restarts between the two setConfig calls, so
    // "on after" measures only the switch-on, which includes loading the dictionary the first
    // time.
    const auto checkAll = [&](bool whileTyping) {
        config.options.liveSpelling = false;
        actions.setConfig(config);
        QEventLoop loop;
        // Connected before live spelling is switched on, so that a done signal emitted once the
        // loop runs is not missed.
        QObject::connect(live, &spelling::LiveSpelling::done, &loop, &QEventLoop::quit);
        timer.restart();
        config.options.liveSpelling = true;
        actions.setConfig(config);
        const qint64 started = timer.elapsed();
        if (whileTyping)
            typing.start();
        // If done was already emitted inside setConfig, the quit reached a loop that was not
        // running; skipping exec here avoids waiting forever.
        if (!live->isDone())
            loop.exec();
        const qint64 checked = timer.elapsed();
        // Typing stops as soon as the check finishes, so the "typing meanwhile" report holds only
        // keys typed during the check.
        typing.stop();
        int marks = 0;
        for (QTextBlock block = editor.document()->firstBlock(); block.isValid(); block = block.next())
            marks += int(live->marks(block).size());
        std::printf("live spelling with %s%s: on after %lld ms, last underline after %lld ms, %d marks\n",
                    qPrintable(file->name), whileTyping ? " while typing" : "", (long long)started, (long long)checked,
                    marks);
    };
    checkAll(false);  // the first time includes loading the dictionary
    checkAll(true);
    report("typing meanwhile");
    // A third 3 s phase with every word already checked, to set against the first phase with live
    // spelling off.
    QEventLoop after;
    QTimer::singleShot(3000, &after, &QEventLoop::quit);
    typing.start();
    after.exec();
    typing.stop();
    report("typing with live spelling on, all checked (3 s)");

    // The command-line checker over the same text.
    QFile out(temp.filePath(QStringLiteral("note.txt")));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(text.toUtf8());
    out.close();
    QProcess hunspell;
    timer.restart();
    // "-d" takes the dictionary path without its ".aff" extension, so chopped(4) turns
    // "…/en_US.aff" into "…/en_US". "-l" prints one misspelled word per line, which is why
    // newlines are counted below.
    hunspell.start(QStringLiteral("hunspell"),
                   {QStringLiteral("-l"), QStringLiteral("-d"), file->affPath.chopped(4), out.fileName()});
    // If the program cannot be started, it is reported as not installed and the run still exits
    // with 0, because the editor figures are already printed.
    if (!hunspell.waitForStarted()) {
        std::printf("hunspell -l: not installed\n");
        return 0;
    }
    // -1 waits with no timeout.
    hunspell.waitForFinished(-1);
    const QByteArray listed = hunspell.readAllStandardOutput();
    std::printf("hunspell -l over the same text: %lld ms, %lld words listed\n", (long long)timer.elapsed(),
                (long long)listed.count('\n'));
    return 0;
}
