#pragma once
// The Size dialog of the picture viewer (TPicViewerSizeForm): width and height in pixels, from 1
// to 5000, kept in proportion to the current picture while "Proportionally" is checked.

#include <QDialog>

class QCheckBox;
class QSpinBox;

namespace kv {

class PictureSizeDialog : public QDialog {
    Q_OBJECT
public:
    PictureSizeDialog(QSize current, QWidget* parent = nullptr);

    QSize chosenSize() const;
    QSpinBox* widthBox() const { return m_width; }
    QSpinBox* heightBox() const { return m_height; }
    QCheckBox* proportionalBox() const { return m_proportional; }

private:
    QSize m_current;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QCheckBox* m_proportional = nullptr;
};

}  // namespace kv
