#pragma once
// The screenshot frame (TScreenshotForm): a window over everything whose middle is cut out of
// its shape, so that the screen behind shows through. The user moves and sizes it by its bars
// and grips; the Screenshot button copies what shows through and hands it on.

#include "common/Result.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace kv {

class ScreenshotForm : public QWidget {
    Q_OBJECT
public:
    explicit ScreenshotForm(QWidget* parent = nullptr);

    // Where the captured picture goes; the frame minimises after a capture.
    void setPictureSink(std::function<void(const QImage&)> sink) { m_sink = std::move(sink); }
    void setErrorSink(std::function<void(const Error&)> sink) { m_errors = std::move(sink); }

    // The capture area inside its border, in screen coordinates.
    QRect captureRect() const;
    QString sizeText() const;
    QLabel* sizeLabel() const { return m_size; }

    void capture();
    void showAndRaise();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reshape();
    void retranslate();

    QWidget* m_top = nullptr;
    QWidget* m_area = nullptr;
    QWidget* m_bottom = nullptr;
    QToolButton* m_shoot = nullptr;
    QToolButton* m_close = nullptr;
    QLabel* m_size = nullptr;
    std::function<void(const QImage&)> m_sink;
    std::function<void(const Error&)> m_errors;
};

}  // namespace kv
