#pragma once
// The toolbar window (ToolBarForm): every item of the palettes that is on no tool bar, the
// separator strip above and one tab per palette below. While it is open, items are dragged
// between the palettes and the tool bars of the main window; closing it saves the layout.
// Not modal, above the main window, its tab and size kept in "ToolBarForm".

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;

namespace kv::toolbars {

class PaletteList;
class ToolBarArea;

class ToolBarForm : public QDialog {
    Q_OBJECT
public:
    ToolBarForm(ToolBarArea& area, QWidget* mainWindow);

    // Shows the window at the main window's left edge just below its tool bars.
    void present();
    // New Toolbar: asks for a name until it is valid and free, or the user cancels.
    void newToolBar();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void retranslate();
    void refresh();

    ToolBarArea& m_area;
    QWidget* m_mainWindow;
    QLabel* m_note = nullptr;
    QLabel* m_separatorLabel = nullptr;
    PaletteList* m_separators = nullptr;
    QTabWidget* m_tabs = nullptr;
    QList<PaletteList*> m_lists;
    QPushButton* m_new = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_close = nullptr;
};

}  // namespace kv::toolbars
