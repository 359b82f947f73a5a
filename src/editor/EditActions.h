#pragma once
// The Edit, Format and Paragraph commands of the note editor, created in one place, with one
// updateActions() that derives every enabled and checked state from the editor. The main window
// puts editActions(), formatActions() and paragraphActions() into its menus and tool bars, and
// the two boxes into a tool bar; everything else is wired here.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;
class QComboBox;
class QFontComboBox;
class QMenu;
class QTextCharFormat;

namespace kv::editor {

class NoteEditor;

class EditActions : public QObject {
    Q_OBJECT
public:
    EditActions(NoteEditor* editor, QWidget* owner);

    // Menu contents in order; nullptr-free, separators are actions with isSeparator().
    QList<QAction*> editActions() const { return m_edit; }
    QList<QAction*> formatActions() const { return m_format; }
    QList<QAction*> paragraphActions() const { return m_paragraph; }
    // Every command, also those of submenus (for shortcuts that work without the menus).
    QList<QAction*> allActions() const { return m_byId.values(); }
    // By the stable id of its caption key without "editor.", e.g. "bold", "pasteSpecial".
    QAction* action(const QString& id) const { return m_byId.value(id); }
    QFontComboBox* fontNameBox() const { return m_fontName; }
    QComboBox* fontSizeBox() const { return m_fontSize; }

    // The editor shows a note (else every command is off).
    void setHasNote(bool hasNote);
    void updateActions();
    void retranslate();

private:
    QAction* add(QList<QAction*>& menu, const char* id, const QKeySequence& shortcut = {}, bool checkable = false);
    void separator(QList<QAction*>& menu);
    void createEditActions();
    void createFormatActions();
    void createParagraphActions();
    void createBoxes();
    void connectEditor();
    // Merges into the selection (or the caret's word) and into the editor's caret format.
    void applyCharFormat(const QTextCharFormat& format);
    void fillSizes(const QString& family);
    void applyFontName();
    void applyFontSize();
    void chooseFont();
    void chooseColour(bool background);
    void pasteSpecial();
    void paragraphDialog();
    void listDialog();
    void fillColour();

    NoteEditor* m_editor;
    QWidget* m_owner;
    bool m_hasNote = false;
    bool m_updating = false;
    QList<QAction*> m_edit, m_format, m_paragraph;
    QHash<QString, QAction*> m_byId;
    QMenu* m_caseMenu = nullptr;
    QFontComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    QString m_sizesFamily;  // the family whose sizes the size box lists
};

}  // namespace kv::editor
