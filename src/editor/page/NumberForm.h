#pragma once
// NumberForm: the page-number dialog. It edits the "PageNo..." settings of a note; OK is
// ready at once, so that the settings shown can be confirmed as they are.

#include "editor/layout/ViewSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFontComboBox;
class QRadioButton;
class QSpinBox;

namespace kv::editor {

// TNumberForm in the design.
class NumberForm : public QDialog {
    Q_OBJECT
public:
    NumberForm(const PageNumbers& numbers, QWidget* parent = nullptr);

    PageNumbers numbers() const;
    QPushButton* okButton() const;

private:
    void fillSizes();

    QCheckBox* m_visible;
    QSpinBox* m_first;
    QSpinBox* m_from;
    QRadioButton* m_align[3];
    QRadioButton* m_top;
    QRadioButton* m_bottom;
    QFontComboBox* m_font;
    QComboBox* m_size;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_strikeOut;
    QDialogButtonBox* m_buttons;
};

}  // namespace kv::editor
