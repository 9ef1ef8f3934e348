#pragma once

#include <QProxyStyle>

// Some styles open a pick-only list as a column as tall as the screen and ignore the
// list's visible-row limit. Under this style every list drops down as a list of at most
// that many rows with a scroll bar; everything else is drawn by the application's style.
class ListPopupStyle : public QProxyStyle
{
public:
    ListPopupStyle() = default; // over the application's style, whichever it is

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
