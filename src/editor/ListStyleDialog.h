#pragma once
// Bullets and numbering: the style of the selected paragraphs' list, or none.

#include <QDialog>
#include <QTextListFormat>

class QListWidget;

namespace kv::editor {

class ListStyleDialog : public QDialog {
    Q_OBJECT
public:
    ListStyleDialog(QTextListFormat::Style current, QWidget* parent = nullptr);
    // ListStyleUndefined: no list.
    QTextListFormat::Style chosenStyle() const;

private:
    QListWidget* m_styles;
};

}  // namespace kv::editor
