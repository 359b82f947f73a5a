#pragma once
// Live spelling of one text editor: the paragraphs are checked in a worker thread of the lowest
// priority, the visible ones first, and the faults are drawn as red wavy lines over the text.
// The editor never waits: a paragraph edited meanwhile is simply checked again, and results for a
// paragraph that changed since are dropped. Nothing is written into the document.

#include "spelling/WordScanner.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <optional>
#include <utility>

class QTextEdit;
class QThread;
class QTimer;

namespace kv::spelling {

class SpellChecker;

class LiveSpelling : public QObject {
    Q_OBJECT
public:
    LiveSpelling(QTextEdit* editor, std::shared_ptr<SpellChecker> checker, QObject* parent = nullptr);
    ~LiveSpelling() override;

    QTextEdit* editor() const { return m_editor; }
    // Starts checking, or stops and removes every mark.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // What the checker accepts changed (dictionaries, options): every paragraph is checked again;
    // the old marks stay until then.
    void recheck();
    // A word the checker accepts from now on: its marks go at once.
    void forgetWord(const QString& word);

    // The current marks of a paragraph (none when it is not checked since its last change).
    QList<Misspelling> marks(const QTextBlock& block) const;
    // Every paragraph is checked and nothing is waiting.
    bool isDone() const;

signals:
    // The last paragraph waiting was checked.
    void done();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Job;
    struct Outcome;
    void schedule(int delayMs);
    void dispatch();
    void apply(quint64 batch, const QList<Outcome>& outcomes);
    bool needsCheck(const QTextBlock& block) const;
    void paintMarks();
    std::pair<QTextBlock, QTextBlock> visibleBlocks() const;
    void bindDocument();
    void clearMarks();

    QTextEdit* m_editor;
    std::shared_ptr<SpellChecker> m_checker;
    QThread* m_thread;
    QObject* m_worker;  // lives in m_thread
    QTimer* m_timer;
    QPointer<QTextDocument> m_document;  // the document the edits are watched in
    bool m_active = false;
    bool m_inFlight = false;
    bool m_painting = false;
    quint64 m_batch = 0;  // numbers the batches sent; an outcome of an older one is dropped
    int m_scanFrom = 0;   // the paragraph the next look for work starts at
    int m_cleanRun = 0;   // paragraphs found checked in a row since the last change
    QSet<QString> m_forgotten;
    QPixmap m_wave;  // one period of the underline, made on the first paint
};

}  // namespace kv::spelling
