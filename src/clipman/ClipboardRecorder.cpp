/*
 * Connects to the application clipboard when built and turns each change into text. Secret-marked
 * or non-text data becomes an empty string. That string still becomes the current text and, while
 * recording is on, goes to the history like any other.
 */
#include "clipman/ClipboardRecorder.h"

#include "clipman/ClipHistory.h"

#include <QGuiApplication>
#include <QMimeData>

namespace kv::clipman {

bool IsSecretClipboardData(const QMimeData* data) {
    static const QString mark = QStringLiteral("x-kde-passwordManagerHint");
    // The mark's value is trimmed before comparing, so "secret" followed by a newline still
    // counts.
    return data && data->hasFormat(mark) && data->data(mark).trimmed() == "secret";
}

QString ClipboardText(const QMimeData* data) {
    if (!data || IsSecretClipboardData(data) || !data->hasText())
        return {};
    return data->text();
}

ClipboardRecorder::ClipboardRecorder(ClipHistory& history, QObject* parent) : QObject(parent), m_history(history) {
    // Without a clipboard nothing is connected, and only direct RecordClipboardText calls feed the
    // history.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::changed, this, &ClipboardRecorder::clipboardChanged);
}

void ClipboardRecorder::clipboardChanged(QClipboard::Mode mode) {
    if (mode == QClipboard::FindBuffer || (mode == QClipboard::Selection && !m_followSelection))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    RecordClipboardText(clipboard ? ClipboardText(clipboard->mimeData(mode)) : QString());
}

void ClipboardRecorder::RecordClipboardText(const QString& text) {
    m_current = text;
    emit currentTextChanged(text);
    if (m_recording)
        m_history.RecordClipboardText(text);
}

void ClipboardRecorder::CopyClipHistoryEntry(int index) {
    // Indexes outside the history, such as -1 or size(), leave the clipboard untouched.
    if (index < 0 || index >= m_history.size())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_history.textAt(index));
}

}  // namespace kv::clipman
