#pragma once
// The anchors window: lists the anchors of the note in the editor (table cells included), and
// adds, renames and deletes the one at the caret; clicking a name moves the caret there. It
// follows the caret and the loaded note while it is open. Its place is kept in the settings,
// section "BookmarkForm".

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kv::editor {

class NoteEditor;

class AnchorsWindow : public QDialog {
    Q_OBJECT
public:
    AnchorsWindow(NoteEditor* editor, QWidget* parent = nullptr);

    // A note was loaded (or none, `hasNote` false): the list is read again.
    void noteLoaded(bool hasNote);
    void caretMoved();

    QStringList names() const;
    QLineEdit* nameField() const { return m_name; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }
    QListWidget* list() const { return m_list; }

protected:
    void done(int result) override;

private:
    void nameChanged();
    void addAnchor();
    void renameAnchor();
    void deleteAnchor();
    void retranslate();

    NoteEditor* m_editor;
    QListWidget* m_list;
    QLineEdit* m_name;
    QPushButton* m_edit;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_close;
    bool m_existing = false;  // the caret stands on an anchor
    bool m_hasNote = false;
};

}  // namespace kv::editor
