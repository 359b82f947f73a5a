#pragma once
// Paste special: choose one of the formats the clipboard offers.

#include "editor/view/NoteEditor.h"

#include <QDialog>

class QListWidget;

namespace kv::editor {

class PasteSpecialDialog : public QDialog {
    Q_OBJECT
public:
    PasteSpecialDialog(const QList<NoteEditor::PasteFormat>& formats, QWidget* parent = nullptr);
    NoteEditor::PasteFormat chosenFormat() const;

private:
    QListWidget* m_formats;
};

}  // namespace kv::editor
