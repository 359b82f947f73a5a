#pragma once
// Edits a note's page layout: paper format, orientation, the four margins and the document's
// unit. Margins are shown and typed in that unit and kept in millimetres, so a margin the user
// does not touch comes back exactly as it came in. OK stays disabled, with a hint, while the
// margins leave less than 10 mm of text across or down.

#include "editor/note/NoteDocument.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kv::editor {

class PageSetupPreview;

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    enum Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

    explicit PageSetupDialog(const PageLayout& layout, QWidget* parent = nullptr);

    // The layout as edited (everything the dialog does not show is kept from the input).
    PageLayout layout() const;
    // Whether the margins leave enough text (OK is enabled).
    bool isAcceptable() const;

    QComboBox* formatBox() const { return m_format; }
    QRadioButton* portraitButton() const { return m_portrait; }
    QRadioButton* landscapeButton() const { return m_landscape; }
    QDoubleSpinBox* marginBox(Side side) const { return m_margins[side]; }
    QComboBox* unitBox() const { return m_unit; }
    QPushButton* okButton() const;
    QLabel* hintLabel() const { return m_hint; }

private:
    void retranslate();
    void showMarginsInUnit();
    void marginTyped(Side side, double value);
    void check();

    PageLayout m_layout;
    QComboBox* m_format;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QDoubleSpinBox* m_margins[4];
    QComboBox* m_unit;
    PageSetupPreview* m_preview;
    QLabel* m_hint;
    QDialogButtonBox* m_buttons;
    QGroupBox* m_paperGroup;
    QGroupBox* m_orientationGroup;
    QGroupBox* m_marginsGroup;
    QLabel* m_sideLabels[4];
    QLabel* m_unitLabel;
};

}  // namespace kv::editor
