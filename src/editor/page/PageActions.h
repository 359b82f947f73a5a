#pragma once
// The View commands of the note editor, the Document menu's page-number, page setup and print
// commands, and the Table and Insert menus (TableActions, InsertActions). View modes, zoom, page format and orientation
// are kept in the current note's properties (NoteDocument) by the rules of ViewSettings: view mode and page format do
// not mark the note modified, zoom does. Every change of the page set-up (format, orientation,
// margins, unit, page numbers, header, footer) is a step of the text's undo stack
// (PageLayoutUndoItem); view mode and zoom are not. The main window puts viewActions(), tableActions(),
// insertActions() and documentActions() into its menus and zoomBox() / pageFormatBox() into a
// tool bar.

#include "editor/layout/ViewSettings.h"
#include "editor/note/NoteDocument.h"

#include <QHash>
#include <QObject>

#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QPagedPaintDevice;
class QTextCursor;
class QWidget;

namespace kv::editor {

class NoteEditor;
class InPlacePartEditor;
class InsertActions;
class RulerMenu;
class TableActions;
struct PageLayout;
struct PageSetUp;
struct NoteDocument;

class PageActions : public QObject {
    Q_OBJECT
public:
    // `note` is the stored form of the note the editor shows; `title` gives its name (the print
    // job title).
    PageActions(NoteEditor* editor, NoteDocument& note, std::function<QString()> title, QWidget* owner);

    QList<QAction*> viewActions() const { return m_view; }
    QList<QAction*> tableActions() const;
    TableActions* tables() const { return m_tables; }
    // The editor of the header or footer where it stands on the page.
    InPlacePartEditor* partEditor() const { return m_inPlace; }
    QList<QAction*> insertActions() const;
    InsertActions* inserts() const { return m_inserts; }
    // Page numbers, Print, Print preview (Document menu).
    QList<QAction*> documentActions() const { return m_document; }
    QList<QAction*> allActions() const;
    // Any command of these menus by id (view, document, table and insert commands).
    QAction* action(const QString& id) const;
    QComboBox* zoomBox() const { return m_zoomBox; }
    QComboBox* pageFormatBox() const { return m_formatBox; }
    // The Ruler submenu of the View menu (rulers shown, units).
    RulerMenu* rulerMenu() const { return m_rulerMenu; }

    void setHasNote(bool hasNote);
    void setReadOnly(bool readOnly);
    // Applies the view mode, zoom and page format of a freshly loaded note.
    void noteLoaded();
    void updateActions();
    void retranslate();

    ViewMode viewMode() const { return m_mode; }
    ZoomMode zoomMode() const { return m_zoomMode; }
    int zoomPercent() const { return m_zoomPercent; }

    // The command behaviours, also used by tests without menus.
    void setViewMode(ViewMode mode);
    void chooseZoomText(const QString& text);
    // Ctrl + mouse wheel: `steps` notches up (positive, larger) or down, 10% each.
    void zoomBy(int steps);
    void setFitMode(ZoomMode mode, bool checked);
    void setPageFormat(int index);
    void setLandscape(bool landscape);
    void setPageNumbers(const PageNumbers& numbers);
    // Writes a header or footer being edited in place into the note (before it is saved).
    void commitHeaderFooter();
    // Ends editing the header or footer in place, keeping the text in the note.
    void closeHeaderFooter();
    // A new page set-up (the page setup dialog, a margin dragged on a ruler, a unit chosen):
    // laid out again and a change of the note.
    void setPageLayout(const PageLayout& layout);
    // The note's page set-up as it stands.
    PageSetUp setUp() const;
    // Puts `setUp` into the note and the page view without recording it (undo and redo).
    void showSetUp(const PageSetUp& setUp);
    // Paints the note's pages (body, header, footer, numbers); false when it failed.
    bool paintNote(QPagedPaintDevice& device) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* add(QList<QAction*>& menu, const char* id, bool checkable = false);
    void separator(QList<QAction*>& menu);
    void createViewActions();
    void createDocumentActions();
    // Both return whether the document's page margins had to be rewritten.
    bool applyMode();
    bool applyZoom();
    // The zoom in force: the fit of the page to the editor, or the custom percentage.
    int fitZoom();
    void editorResized();
    // A set-up change of the user: shown, and one undo step of the text. `marksChanged` false
    // keeps the note's modified state (a page format chosen in the box).
    void changeSetUp(const PageSetUp& after, bool marksChanged = true);
    // Shows `after` as one undo step back to `before`.
    void recordSetUp(const PageSetUp& before, const PageSetUp& after, bool marksChanged);
    void markChanged();
    void pageNumberDialog();
    void pageSetupDialog();
    void editHeaderFooter(bool header);
    void print();
    void printPreview();

    NoteEditor* m_editor;
    NoteDocument& m_note;
    std::function<QString()> m_title;
    QWidget* m_owner;
    bool m_hasNote = false;
    bool m_readOnly = false;
    bool m_previewing = false;
    ViewMode m_mode = ViewMode::Normal;
    ZoomMode m_zoomMode = ZoomMode::Custom;
    int m_zoomPercent = 100;
    int m_wheelRest = 0;  // wheel turns not yet a whole notch
    QList<QAction*> m_view, m_document;
    TableActions* m_tables = nullptr;
    InsertActions* m_inserts = nullptr;
    QList<QAction*> m_zoomEntries;
    QHash<QString, QAction*> m_byId;
    QActionGroup* m_modes = nullptr;
    QMenu* m_zoomMenu = nullptr;
    RulerMenu* m_rulerMenu = nullptr;
    QComboBox* m_zoomBox = nullptr;
    InPlacePartEditor* m_inPlace = nullptr;
    QString m_partBefore;         // the stored text of the part edited in place, as it started
    bool m_showingSetUp = false;  // a set-up is being put in place (undo, redo, a change)
    QComboBox* m_formatBox = nullptr;
};

}  // namespace kv::editor
