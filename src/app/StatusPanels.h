#pragma once
// The ten panels of the main window's status bar. Panel 0 shows the file size, 1 the
// read-only or modified state; panels 6 to 9 are the NUM, CAPS, SCR and INS indicators. Each
// panel centres its text and is as wide as the text plus 8 pixels, at least 50.
//
// NUM, CAPS and SCR follow the keyboard's lock lights where the platform can tell them (X11,
// Windows; they stay empty on Wayland); INS follows the Insert key pressed in this program
// (the editor's overwrite mode), as there is no system-wide Insert toggle outside Windows.

#include <QObject>

#include <array>

class QLabel;
class QStatusBar;

namespace kv {

// The panels by what they show: StatusPanel::NodeId rather than 5.
namespace StatusPanel {
enum : int {
    Size = 0,    // "Size: 40.00 KB"
    State = 1,   // read-only or modified
    Page = 2,    // "Page n of m"
    Line = 3,    // "Line n [...]"
    Column = 4,  // "Col n [...]"
    NodeId = 5,  // the tree's "ID: n"
    NumLock = 6,
    CapsLock = 7,
    ScrollLock = 8,
    Insert = 9,
    FirstIndicator = NumLock,  // the indicators sit at the right end
};
}  // namespace StatusPanel

class StatusPanels : public QObject {
    Q_OBJECT
public:
    static constexpr int count = 10;

    explicit StatusPanels(QStatusBar* bar);

    void setText(int index, const QString& text);
    QString text(int index) const;
    QLabel* panel(int index) const;
    // Empties the document panels (Size to NodeId).
    void clearDocumentPanels();

    bool insertMode() const { return m_insertMode; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshLockKeys();

    std::array<QLabel*, count> m_panels{};
    bool m_insertMode = false;
};

}  // namespace kv
