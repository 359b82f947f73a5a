#pragma once
// The context menu of a ruler: which rulers are shown (two checks) and the measuring unit
// (one of six). The menu only reports a choice; whoever owns the rulers applies it and sets the
// check states back with setRulers() and setUnit().

#include "editor/layout/ViewSettings.h"

#include <QMenu>

class QAction;
class QActionGroup;

namespace kv::editor {

class RulerMenu : public QMenu {
    Q_OBJECT
public:
    explicit RulerMenu(QWidget* parent = nullptr);

    void setRulers(Rulers rulers);
    // Checks the entry of unit `code` (0 inches ... 5 points, as in PageLayout::unit).
    void setUnit(int code);

    QAction* horizontalAction() const { return m_horizontal; }
    QAction* verticalAction() const { return m_vertical; }
    QAction* unitAction(int code) const;

signals:
    // The rulers the user asked for: the current checks with the clicked one toggled.
    void rulersChoiceChanged(Rulers rulers);
    void unitChosen(int code);

private:
    void retranslate();

    QAction* m_horizontal;
    QAction* m_vertical;
    QActionGroup* m_units;
    QList<QAction*> m_unitActions;  // indexed by unit code
};

}  // namespace kv::editor
