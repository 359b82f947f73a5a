#pragma once
// Keeps the two rulers around the note editor in step with its page view: the page's place on
// screen as the view scrolls and zooms, its margins, the caret's marker and the unit. A margin
// dragged on a ruler and the unit or rulers chosen in a ruler's menu are handed to the owner.

#include "editor/layout/ViewSettings.h"

#include <QObject>

namespace kv::editor {

class NoteEditor;
class RulerArea;
class RulerMenu;
struct PageLayout;

class EditorRulers : public QObject {
    Q_OBJECT
public:
    // `layout` is the page set-up of the note shown; it must outlive this object.
    EditorRulers(NoteEditor* editor, RulerArea* area, const PageLayout& layout);

    // Another menu that chooses the rulers and the unit (the View menu's Ruler entry).
    void addMenu(RulerMenu* menu);
    void setRulers(Rulers rulers);
    // Lays the rulers out again from the view (after a note, zoom or set-up change).
    void refresh();

signals:
    void marginsDragged(Qt::Orientation orientation, double startMm, double endMm);
    void rulersChosen(Rulers rulers);
    void unitChosen(int code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectMenu(RulerMenu* menu);

    NoteEditor* m_editor;
    RulerArea* m_area;
    const PageLayout& m_layout;
    QList<RulerMenu*> m_menus;
};

}  // namespace kv::editor
