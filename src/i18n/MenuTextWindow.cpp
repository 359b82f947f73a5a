/*
 * A view of the menus for translators: menuText flattens one menu into plain text, and the window
 * has one toolbar button per menu that fills the text box with that text.
 */
#include "i18n/MenuTextWindow.h"

#include "i18n/Translator.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace kv::i18n {

QString menuText(const QMenu* menu) {
    QString text = asTitle(menu->title()) + QStringLiteral("\n\n");
    for (const QAction* item : menu->actions()) {
        text += asTitle(item->text());
        // Separators get their caption line but no description. Other items always add their
        // status tip, so an empty tip yields an empty line.
        if (!item->isSeparator()) {
            const QString hint = item->statusTip();
            text += u'\n' + hint;
        }
        text += QStringLiteral("\n\n");
    }
    return text;
}

MenuTextWindow::MenuTextWindow(const QList<QMenu*>& menus, QWidget* parent) : QDialog(parent) {
    setWindowTitle(text("shell.menuTexts"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_text = new QPlainTextEdit(this);
    for (QMenu* menu : menus) {
        QAction* button = bar->addAction(asTitle(menu->title()));
        // The text is rebuilt on each click, so it shows the menu's current captions. The captured
        // menu must outlive the window.
        connect(button, &QAction::triggered, this, [this, menu] { m_text->setPlainText(menuText(menu)); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_text);
    resize(640, 480);
}

}  // namespace kv::i18n
