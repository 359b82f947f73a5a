#pragma once
// Spacing and indents of the selected paragraphs: left, right and first-line indent, space
// before and after, line spacing. Values in pixels of the document, line spacing in percent.

#include <QDialog>
#include <QTextBlockFormat>

class QDoubleSpinBox;
class QSpinBox;

namespace kv::editor {

class ParagraphDialog : public QDialog {
    Q_OBJECT
public:
    ParagraphDialog(const QTextBlockFormat& current, QWidget* parent = nullptr);
    // The format to merge into the selected paragraphs.
    QTextBlockFormat changes() const;

private:
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_right;
    QDoubleSpinBox* m_first;
    QDoubleSpinBox* m_before;
    QDoubleSpinBox* m_after;
    QSpinBox* m_lineSpacing;
};

}  // namespace kv::editor
