#pragma once
// Follows the system clipboard for the clipboard manager from program start to exit, whether
// its window is shown or not: every change of the clipboard (and of the X11 selection when the
// user asks for it) is read as text and recorded. Texts a password manager marks as secret are
// neither recorded nor shown.

#include <QClipboard>
#include <QObject>
#include <QString>

class QMimeData;

namespace kv::clipman {

class ClipHistory;

// The clipboard text to record: Unicode text, empty when there is none or when the data carries
// the password-manager mark "x-kde-passwordManagerHint: secret".
QString ClipboardText(const QMimeData* data);
bool IsSecretClipboardData(const QMimeData* data);

class ClipboardRecorder : public QObject {
    Q_OBJECT
public:
    explicit ClipboardRecorder(ClipHistory& history, QObject* parent = nullptr);

    // "Record clipboard text": off, the current text is still followed but not recorded.
    void setRecording(bool on) { m_recording = on; }
    bool isRecording() const { return m_recording; }
    // Whether changes of the X11 selection (the text selected with the mouse) count too.
    void setFollowSelection(bool on) { m_followSelection = on; }
    bool followsSelection() const { return m_followSelection; }

    QString currentText() const { return m_current; }

    // One clipboard change as it arrived: shows it as current and records it.
    void clipboardChanged(QClipboard::Mode mode);
    // RecordClipboardText: the text becomes current; recorded when recording is on.
    void RecordClipboardText(const QString& text);
    // CopyClipHistoryEntry: the entry's full text onto the clipboard (index 0 is the first).
    void CopyClipHistoryEntry(int index);
    ClipHistory& history() const { return m_history; }

signals:
    // The text now on the clipboard (empty for none, for non-text data or a secret).
    void currentTextChanged(const QString& text);

private:
    ClipHistory& m_history;
    bool m_recording = true;
    bool m_followSelection = false;
    QString m_current;
};

}  // namespace kv::clipman
