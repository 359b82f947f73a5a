#pragma once
// An aid for translators (Ctrl + About): one button per top-level menu; a button fills the text
// box with the menu's caption, an empty line, and for every item its caption and description,
// each followed by an empty line.

#include <QDialog>
#include <QList>

class QMenu;
class QPlainTextEdit;

namespace kv::i18n {

// The text for one menu (captions without "&"; separators show their caption only).
QString menuText(const QMenu* menu);

class MenuTextWindow : public QDialog {
    Q_OBJECT
public:
    MenuTextWindow(const QList<QMenu*>& menus, QWidget* parent = nullptr);
    QPlainTextEdit* textBox() const { return m_text; }

private:
    QPlainTextEdit* m_text = nullptr;
};

}  // namespace kv::i18n
