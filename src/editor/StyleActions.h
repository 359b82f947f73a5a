#pragma once
// The Styles menu and the style box (StyleCmb) of the note editor: the note's paragraph and
// character style templates, applying them, clearing formats, a new paragraph style from the
// selection, and the style inspector, which shows the style and font at the caret.

#include "editor/note/StyleTemplates.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QWidget;

namespace kv::editor {

class NoteEditor;

class StyleActions : public QObject {
    Q_OBJECT
public:
    // Asks for a new style's name; nothing when cancelled. By default an input dialog.
    using NamePrompt = std::function<std::optional<QString>()>;

    StyleActions(NoteEditor* editor, QWidget* owner);

    // Fills `menu` now and again whenever the note's templates change.
    void attachMenu(QMenu* menu);
    QComboBox* styleBox() const { return m_box; }
    // "normal", "heading1", ..., "addStyle", "clearFormat", "clearTextFormat", "inspector".
    QAction* action(const QString& id) const { return m_byId.value(id); }
    const StyleSheet& sheet() const { return m_sheet; }
    void setNamePrompt(NamePrompt prompt) { m_prompt = std::move(prompt); }
    // The inspector window while it is shown, else nullptr.
    QWidget* inspector() const { return m_inspector; }

    // A note was loaded (with its stored user templates) or unloaded (empty text).
    void noteLoaded(const QString& storedUserStyles);
    QString storedUserStyles() const { return m_sheet.storedUserStyles(); }
    void setEditable(bool editable);
    // The caret's paragraph style: checked in the menu, shown in the box, told by the inspector.
    void updateState();
    // The caption of a template in the current language.
    QString caption(const StyleTemplate& style) const;

signals:
    void stylesChanged();

protected:
    // Enter at the end of a heading or the title goes on with a Normal paragraph.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void fillMenu();
    void apply(const QString& id);
    void addFromSelection();
    void clearFormat(bool paragraphsToo);
    void showInspector(bool on);
    void retranslate();
    QAction* fixedAction(const char* id, const char* key);

    NoteEditor* m_editor;
    QWidget* m_owner;
    StyleSheet m_sheet;
    QMenu* m_menu = nullptr;
    QComboBox* m_box = nullptr;
    QActionGroup* m_paragraphGroup = nullptr;
    QList<QAction*> m_styleActions;  // one per template, in the sheet's order
    QHash<QString, QAction*> m_byId;
    QWidget* m_inspector = nullptr;
    QLabel* m_inspectorText = nullptr;
    NamePrompt m_prompt;
    bool m_editable = false;
    bool m_updating = false;
};

}  // namespace kv::editor
