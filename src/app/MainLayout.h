#pragma once
// The three panes of the main window and their placement: FilePanel on the left, EditPanel and
// AttachPanel on the right one above the other. Of EditPanel and AttachPanel the smaller keeps
// a fixed height when the window is resized and the other fills the rest; dragging the splitter
// hands the fixed role over when the fixed pane has become the taller one. Also restores and
// stores the window's bounds (section MainForm).

#include "app/WindowRules.h"

#include <QObject>

class QMainWindow;
class QSplitter;
class QWidget;

namespace kv {

enum class PaneId { File, Edit, Attach };

class MainLayout : public QObject {
    Q_OBJECT
public:
    explicit MainLayout(QMainWindow* window);

    QWidget* pane(PaneId id) const;
    // Puts `content` into the pane, replacing (and deleting) what was there.
    void setPaneWidget(PaneId id, QWidget* content);
    QWidget* paneWidget(PaneId id) const;

    rules::FixedPane fixedPane() const { return m_fixed; }
    QSplitter* rightSplitter() const { return m_right; }
    QSplitter* mainSplitter() const { return m_main; }

    // Window bounds and pane sizes from the settings, before the first show.
    void restore();
    // Pane sizes always; the bounds when the window is in the normal state; WindowState always.
    void store() const;

private:
    void applyFixedPane(rules::FixedPane fixed);

    QMainWindow* m_window;
    QSplitter* m_main = nullptr;
    QSplitter* m_right = nullptr;
    QWidget* m_panes[3] = {};
    rules::FixedPane m_fixed = rules::FixedPane::Attachments;
};

}  // namespace kv
