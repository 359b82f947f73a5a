#pragma once
// The application's style, adjusted for right-to-left languages: dialog buttons show their
// caption without the standard icon there, which the toolkit's styles lay out over a
// right-to-left caption and so clip it.

#include <QProxyStyle>

namespace kv::i18n {

class DirectionStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace kv::i18n
