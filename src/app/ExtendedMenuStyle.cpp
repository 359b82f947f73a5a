/*
 * Draws the extended menu view as a proxy over the application style. Menus opt in through a
 * property that their submenus inherit. descriptionFor finds the action an item stands for and
 * splits its status tip into lines; sizeFromContents makes room for those lines, and drawControl
 * paints them under a bold caption.
 */
#include "app/ExtendedMenuStyle.h"

#include "app/MenuDescription.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace kv {

namespace {
const char* const kExtendedProperty = "kvExtendedMenu";
constexpr int kDescriptionGap = 2;

// Climbs from a submenu to the menus holding its menu action; the depth limit of 8 ends the search
// in a loop of menus holding each other.
bool usesExtendedView(const QMenu* menu, int depth = 0) {
    if (!menu || depth > 8)
        return false;
    if (menu->property(kExtendedProperty).toBool())
        return true;
    // A submenu follows the menu it hangs in.
    for (QObject* holder : menu->menuAction()->associatedObjects())
        if (usesExtendedView(qobject_cast<QMenu*>(holder), depth + 1))
            return true;
    return false;
}

QAction* actionByCaption(const QMenu* menu, const QString& optionText) {
    // Only the part before the tab counts, since the option's text carries the shortcut after it.
    // The first action with that caption wins, so two entries with equal captions both get the
    // first one's description.
    const QString caption = optionText.section(u'\t', 0, 0);
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->text().section(u'\t', 0, 0) == caption)
            return action;
    return nullptr;
}
}  // namespace

ExtendedMenuStyle::ExtendedMenuStyle(QStyle* base) : QProxyStyle(base) {}

ExtendedMenuStyle* ExtendedMenuStyle::install() {
    // A second call returns the installed proxy instead of stacking another one over it.
    if (auto* existing = qobject_cast<ExtendedMenuStyle*>(QApplication::style()))
        return existing;
    // The proxy takes the current style as its base (and its ownership).
    auto* style = new ExtendedMenuStyle(QApplication::style());
    QApplication::setStyle(style);
    return style;
}

void ExtendedMenuStyle::addMenu(QMenu* menu) {
    menu->setProperty(kExtendedProperty, true);
}

void ExtendedMenuStyle::setExtended(bool on) {
    m_extended = on;
    // Menus measure their entries again on a style change.
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<QMenu*>(widget)) {
            QEvent change(QEvent::StyleChange);
            QApplication::sendEvent(widget, &change);
        }
}

QStringList ExtendedMenuStyle::descriptionFor(const QStyleOption* option, const QWidget* widget,
                                              bool byPosition) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!m_extended || !item || !menu || item->menuItemType == QStyleOptionMenuItem::Separator ||
        !usesExtendedView(menu))
        return {};
    // drawControl passes true and finds the action under the centre of the item's rectangle;
    // sizeFromContents passes false and matches by caption.
    QAction* action = byPosition ? menu->actionAt(item->rect.center()) : actionByCaption(menu, item->text);
    if (!action || action->isSeparator())
        return {};
    const QString description = menuDescription(action->statusTip());
    // A description that only repeats the caption says nothing.
    if (description.trimmed().isEmpty() ||
        description.compare(QString(action->text()).remove(u'&'), Qt::CaseInsensitive) == 0)
        return {};
    return balancedLines(description);
}

QSize ExtendedMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                          const QWidget* widget) const {
    QSize out = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type != CT_MenuItem)
        return out;
    const QStringList lines = descriptionFor(option, widget, false);
    if (lines.isEmpty())
        return out;
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    QFont bold = item->font;
    bold.setBold(true);
    const QString caption = item->text.section(u'\t', 0, 0).remove(u'&');
    // Bold text is wider than the regular text measured by the base style; only a positive
    // difference is added.
    const int boldExtra =
        QFontMetrics(bold).horizontalAdvance(caption) - QFontMetrics(item->font).horizontalAdvance(caption);
    const QFontMetrics metrics(item->font);
    int descriptionWidth = 0;
    for (const QString& line : lines)
        descriptionWidth = std::max(descriptionWidth, metrics.horizontalAdvance(line));
    // Text starts after an icon column of at least 20 plus 12: with maxIconWidth 16 that is 32.
    // The entry is then at least that plus the widest line plus 16 wide.
    const int textStart = std::max(item->maxIconWidth, 20) + 12;
    out.setWidth(std::max(out.width() + std::max(0, boldExtra), textStart + descriptionWidth + 16));
    // Each line adds one line spacing, plus the gap of 2; drawControl subtracts the same height to
    // find the caption band.
    out.setHeight(out.height() + int(lines.size()) * metrics.lineSpacing() + kDescriptionGap);
    return out;
}

void ExtendedMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    const QStringList lines = element == CE_MenuItem ? descriptionFor(option, widget, true) : QStringList();
    if (lines.isEmpty()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const QFontMetrics metrics(item->font);
    const int descriptionHeight = int(lines.size()) * metrics.lineSpacing() + kDescriptionGap;
    const bool selected = item->state & State_Selected && item->state & State_Enabled;

    // The whole entry gets the menu's background (and the selection), then the caption band is
    // drawn bold over it.
    QStyleOptionMenuItem band = *item;
    band.text.clear();
    band.icon = QIcon();
    band.checkType = QStyleOptionMenuItem::NotCheckable;
    // The submenu arrow belongs to the caption band alone; drawn here too it would show twice.
    if (band.menuItemType == QStyleOptionMenuItem::SubMenu)
        band.menuItemType = QStyleOptionMenuItem::Normal;
    QProxyStyle::drawControl(element, &band, painter, widget);
    QStyleOptionMenuItem caption = *item;
    // The caption keeps the top of the entry, shortened by exactly the height that
    // sizeFromContents added.
    caption.rect.setHeight(item->rect.height() - descriptionHeight);
    caption.font.setBold(true);
    QProxyStyle::drawControl(element, &caption, painter, widget);

    // Same start as in sizeFromContents, so the measured width fits the drawn lines; 8 pixels stay
    // free on the right.
    const int left = item->rect.x() + std::max(item->maxIconWidth, 20) + 12;
    QRect text(left, caption.rect.bottom() + 1, item->rect.right() - left - 8, descriptionHeight - kDescriptionGap);
    painter->save();
    painter->setFont(item->font);
    painter->setPen(selected                         ? item->palette.color(QPalette::HighlightedText)
                    : !(item->state & State_Enabled) ? item->palette.color(QPalette::Disabled, QPalette::Text)
                                                     : QColor(0x80, 0x80, 0x80));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, lines.join(u'\n'));
    painter->restore();
}

}  // namespace kv
