/*
 * Shows a path in native separators with the full path as tooltip, and shortens it again on each
 * resize through ShortenPath, which is asked only whether a candidate text fits the contents
 * width.
 */
#include "store/ElidedPathLabel.h"

#include "store/PathLabel.h"

#include <QDir>

namespace kv {

ElidedPathLabel::ElidedPathLabel(QWidget* parent) : QLabel(parent) {
    // An ignored horizontal policy lets layouts make the label narrower than its text; refit then
    // shortens the path to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
    // Paths read left to right also in right-to-left languages.
    setLayoutDirection(Qt::LeftToRight);
}

void ElidedPathLabel::setPath(const QString& path) {
    m_path = QDir::toNativeSeparators(path);
    setToolTip(m_path);
    refit();
}

QSize ElidedPathLabel::minimumSizeHint() const {
    return QSize(50, QLabel::minimumSizeHint().height());
}

void ElidedPathLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refit();
}

void ElidedPathLabel::refit() {
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width();
    setText(ShortenPath(m_path, [&](const QString& text) { return metrics.horizontalAdvance(text) <= room; }));
}

}  // namespace kv
