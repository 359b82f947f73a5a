#pragma once
// The small box where the horizontal and the vertical ruler meet, so that both start at the
// edge of the page view.

#include <QWidget>

namespace kv::editor {

class RulerCorner : public QWidget {
    Q_OBJECT
public:
    explicit RulerCorner(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kv::editor
