#pragma once
// A label that shows a path shortened to its current width (leading folders give way first).

#include <QLabel>

namespace kv {

class ElidedPathLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedPathLabel(QWidget* parent = nullptr);
    void setPath(const QString& path);
    QString path() const { return m_path; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refit();
    QString m_path;
};

}  // namespace kv
