#pragma once

#include <QProxyStyle>

// The application's style over the platform's: it draws nothing differently.
// - Some styles open a pick-only list as a column as tall as the screen, ignoring the list's
//   visible-row limit; here every list drops down as at most that many rows with a scroll
//   bar.
// - The menu bar asks at once for the picture of its overflow button, which it shows only
//   when its menus do not fit; loading it would make Qt load every image plugin at start-up.
//   That picture is loaded when it is first drawn.
class RotalynStyle : public QProxyStyle
{
public:
    // Over the given style, or the platform's own when there is none.
    explicit RotalynStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
