#pragma once
// The extended menu view: in the menus it is switched on for, each entry's caption is drawn
// bold with its description (the command's status tip) in lines under it. A proxy over the
// application's style; the menu bar's own titles are not affected.

#include <QProxyStyle>

class QMenu;

namespace kv {

class ExtendedMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit ExtendedMenuStyle(QStyle* base);

    // Installs the style over the application's (once) and returns it.
    static ExtendedMenuStyle* install();
    // Menus (and their submenus) that use the extended view while it is on.
    static void addMenu(QMenu* menu);
    void setExtended(bool on);
    bool extended() const { return m_extended; }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    QStringList descriptionFor(const QStyleOption* option, const QWidget* widget, bool byPosition) const;

    bool m_extended = true;
};

}  // namespace kv
