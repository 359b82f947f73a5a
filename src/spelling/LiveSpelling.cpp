#include "spelling/LiveSpelling.h"

#include "spelling/SpellChecker.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace kv::spelling {
namespace {

// One batch holds about this much text, so that an answer comes back quickly.
constexpr int kBatchChars = 16 * 1024;
constexpr int kBatchBlocks = 400;
// The look for work stops after this many checked paragraphs and goes on in the next turn.
constexpr int kScanStep = 4000;
// After an edit, the changed paragraph waits this long, so that the word typed is not marked
// half-way.
constexpr int kEditDelayMs = 350;

struct SpellMarks : QTextBlockUserData {
    int revision = -1;
    int generation = -1;
    size_t hash = 0;
    QList<Misspelling> marks;
};

// One period of the red wave, tiled under a word: far cheaper than stroking a path per word
// when a paragraph has many marks.
QPixmap wavePixmap() {
    QPixmap pixmap(4, 3);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(220, 30, 30));
    painter.drawPoint(0, 2);
    painter.drawPoint(1, 1);
    painter.drawPoint(2, 0);
    painter.drawPoint(3, 1);
    return pixmap;
}

SpellMarks* marksOf(const QTextBlock& block) {
    return dynamic_cast<SpellMarks*>(block.userData());
}

}  // namespace

struct LiveSpelling::Job {
    int blockNumber;
    int revision;
    size_t hash;
    QString text;
};

struct LiveSpelling::Outcome {
    int blockNumber;
    int revision;
    int generation;
    size_t hash;
    QList<Misspelling> marks;
};

LiveSpelling::LiveSpelling(QTextEdit* editor, std::shared_ptr<SpellChecker> checker, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
    , m_checker(std::move(checker))
    , m_thread(new QThread(this))
    , m_worker(new QObject)
    , m_timer(new QTimer(this)) {
    m_thread->setObjectName(QStringLiteral("LiveSpelling"));
    m_worker->moveToThread(m_thread);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &LiveSpelling::dispatch);
    m_editor->viewport()->installEventFilter(this);
    bindDocument();
    // Scrolling shows other paragraphs, which go first.
    connect(m_editor->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_active && !isDone())
            schedule(0);
    });
}

LiveSpelling::~LiveSpelling() {
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
}

void LiveSpelling::bindDocument() {
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = m_editor->document();
    m_cleanRun = 0;
    m_scanFrom = 0;
    connect(m_document, &QTextDocument::contentsChange, this, [this](int position, int, int) {
        if (!m_active)
            return;
        m_cleanRun = 0;
        m_scanFrom = m_document->findBlock(position).blockNumber();
        schedule(kEditDelayMs);
    });
}

void LiveSpelling::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    ++m_batch;
    m_inFlight = false;
    m_cleanRun = 0;
    if (active) {
        if (!m_thread->isRunning())
            m_thread->start(QThread::LowestPriority);
        schedule(0);
    } else {
        m_timer->stop();
        clearMarks();
    }
}

void LiveSpelling::recheck() {
    m_cleanRun = 0;
    if (m_active)
        schedule(0);
}

void LiveSpelling::forgetWord(const QString& word) {
    m_forgotten.insert(word);
    m_editor->viewport()->update();
}

QList<Misspelling> LiveSpelling::marks(const QTextBlock& block) const {
    const SpellMarks* marks = marksOf(block);
    if (!marks || marks->revision != block.revision())
        return {};
    QList<Misspelling> out;
    const QString text = block.text();
    for (const Misspelling& m : marks->marks)
        if (!m_forgotten.contains(text.mid(m.range.start, m.range.length)))
            out.append(m);
    return out;
}

bool LiveSpelling::isDone() const {
    return m_active && !m_inFlight && m_cleanRun >= m_editor->document()->blockCount();
}

void LiveSpelling::schedule(int delayMs) {
    if (m_inFlight)
        return;  // the answer to the batch out schedules the next one
    if (!m_timer->isActive() || delayMs == 0 || m_timer->remainingTime() > delayMs)
        m_timer->start(delayMs);
}

bool LiveSpelling::needsCheck(const QTextBlock& block) const {
    const SpellMarks* marks = marksOf(block);
    return !marks || marks->revision != block.revision() || marks->generation != m_checker->generation();
}

void LiveSpelling::dispatch() {
    if (!m_active || m_inFlight)
        return;
    if (m_editor->document() != m_document)
        bindDocument();
    QTextDocument* document = m_editor->document();
    QList<Job> jobs;
    int chars = 0;
    const auto take = [&](const QTextBlock& block) {
        const QString text = block.text();
        jobs.append({block.blockNumber(), block.revision(), qHash(text), text});
        chars += int(text.size());
    };
    // The visible paragraphs first.
    const auto [firstVisible, lastVisible] = visibleBlocks();
    for (QTextBlock block = firstVisible; block.isValid() && chars < kBatchChars; block = block.next()) {
        if (needsCheck(block))
            take(block);
        if (block == lastVisible)
            break;
    }
    // Then onwards from where the last look stopped, round the end to the start.
    const int count = document->blockCount();
    QTextBlock block = document->findBlockByNumber(qBound(0, m_scanFrom, count - 1));
    for (int scanned = 0; scanned < kScanStep && chars < kBatchChars && jobs.size() < kBatchBlocks; ++scanned) {
        if (m_cleanRun >= count)
            break;
        if (!block.isValid())
            block = document->firstBlock();
        if (needsCheck(block)) {
            m_cleanRun = 0;
            if (std::none_of(jobs.cbegin(), jobs.cend(),
                             [&](const Job& j) { return j.blockNumber == block.blockNumber(); }))
                take(block);
        } else {
            ++m_cleanRun;
        }
        block = block.next();
    }
    m_scanFrom = block.isValid() ? block.blockNumber() : 0;
    if (jobs.isEmpty()) {
        if (m_cleanRun >= count)
            emit done();
        else
            schedule(0);
        return;
    }
    m_inFlight = true;
    const quint64 batch = ++m_batch;
    std::shared_ptr<SpellChecker> checker = m_checker;
    QMetaObject::invokeMethod(
        m_worker,
        [this, batch, checker, jobs = std::move(jobs)] {
            QList<Outcome> outcomes;
            outcomes.reserve(jobs.size());
            const int generation = checker->generation();
            for (const Job& job : jobs)
                outcomes.append({job.blockNumber, job.revision, generation, job.hash, checker->check(job.text)});
            QMetaObject::invokeMethod(
                this, [this, batch, outcomes = std::move(outcomes)] { apply(batch, outcomes); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void LiveSpelling::apply(quint64 batch, const QList<Outcome>& outcomes) {
    if (batch != m_batch || !m_active)
        return;
    m_inFlight = false;
    QTextDocument* document = m_editor->document();
    const auto [first, last] = visibleBlocks();
    bool shown = false;
    for (const Outcome& outcome : outcomes) {
        QTextBlock block = document->findBlockByNumber(outcome.blockNumber);
        // A paragraph changed since it was sent is checked again later.
        if (!block.isValid() || block.revision() != outcome.revision || qHash(block.text()) != outcome.hash)
            continue;
        auto* marks = new SpellMarks;
        marks->revision = outcome.revision;
        marks->generation = outcome.generation;
        marks->hash = outcome.hash;
        marks->marks = outcome.marks;
        block.setUserData(marks);
        shown = shown || (outcome.blockNumber >= first.blockNumber() - 8 && outcome.blockNumber <= last.blockNumber());
    }
    // Marks out of sight are drawn when they come into view.
    if (shown)
        m_editor->viewport()->update();
    schedule(0);
}

void LiveSpelling::clearMarks() {
    for (QTextBlock block = m_editor->document()->firstBlock(); block.isValid(); block = block.next())
        if (marksOf(block))
            block.setUserData(nullptr);
    m_forgotten.clear();
    m_editor->viewport()->update();
}

bool LiveSpelling::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || watched != m_editor->viewport() || m_painting || !m_active)
        return QObject::eventFilter(watched, event);
    // An editor that shows another document now (the header after the footer) starts again.
    if (m_editor->document() != m_document) {
        bindDocument();
        schedule(0);
    }
    // The editor paints first; the marks go over its text.
    m_painting = true;
    QCoreApplication::sendEvent(watched, event);
    m_painting = false;
    paintMarks();
    return true;
}

std::pair<QTextBlock, QTextBlock> LiveSpelling::visibleBlocks() const {
    // Paragraphs lie one below the other: a binary search finds the first one that reaches into
    // the view, whatever the length of the note (a hit test would walk all of them). It reads
    // the positions the layout has, so that it never makes the editor lay out more of the note.
    QTextDocument* document = m_editor->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const qreal top = m_editor->verticalScrollBar()->value();
    const qreal bottom = top + m_editor->viewport()->height();
    const auto bottomOf = [](const QTextBlock& block) {
        const QTextLayout* text = block.layout();
        return text ? text->position().y() + text->boundingRect().bottom() : 0.0;
    };
    int low = 0;
    int high = document->blockCount() - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (bottomOf(document->findBlockByNumber(middle)) < top)
            low = middle + 1;
        else
            high = middle;
    }
    // Paragraphs in table cells stand side by side: a few before the one found may show too.
    QTextBlock first = document->findBlockByNumber(qMax(0, low - 8));
    QTextBlock last = document->findBlockByNumber(low);
    for (QTextBlock next = last.next(); next.isValid() && next.layout() && next.layout()->lineCount() > 0 &&
                                        layout->blockBoundingRect(next).top() <= bottom;
         next = next.next())
        last = next;
    return {first, last};
}

void LiveSpelling::paintMarks() {
    QWidget* viewport = m_editor->viewport();
    const auto [first, last] = visibleBlocks();
    QAbstractTextDocumentLayout* layout = m_editor->document()->documentLayout();
    const QPointF offset(m_editor->horizontalScrollBar()->value(), m_editor->verticalScrollBar()->value());
    QPainter painter(viewport);
    if (m_wave.isNull())
        m_wave = wavePixmap();
    const QPixmap& wave = m_wave;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QList<Misspelling> faults = marks(block);
        const QTextLayout* text = block.layout();
        if (!faults.isEmpty() && text) {
            const QPointF origin = layout->blockBoundingRect(block).topLeft() - offset;
            for (const Misspelling& fault : faults) {
                for (int i = 0; i < text->lineCount(); ++i) {
                    const QTextLine line = text->lineAt(i);
                    const int from = qMax(fault.range.start, line.textStart());
                    const int to = qMin(fault.range.end(), line.textStart() + line.textLength());
                    if (from >= to)
                        continue;
                    const qreal x1 = origin.x() + line.cursorToX(from);
                    const qreal x2 = origin.x() + line.cursorToX(to);
                    const qreal y = origin.y() + line.y() + line.ascent() + 1;
                    const int left = qRound(qMin(x1, x2));
                    // The waves of every word start alike, whatever its place.
                    painter.drawTiledPixmap(QRect(left, qRound(y), qRound(qMax(x1, x2)) - left, wave.height()), wave,
                                            QPoint(0, 0));
                }
            }
        }
        if (block == last)
            break;
    }
}

}  // namespace kv::spelling
