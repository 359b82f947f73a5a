/*
 * Hides the standard icons of dialog buttons while the application lays out right to left. The
 * direction is read on every query, so a later language switch applies to buttons styled after it.
 */
#include "i18n/DirectionStyle.h"

#include <QGuiApplication>

namespace kv::i18n {

int DirectionStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons && QGuiApplication::layoutDirection() == Qt::RightToLeft)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace kv::i18n
