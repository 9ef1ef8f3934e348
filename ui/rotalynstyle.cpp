#include "rotalynstyle.h"

#include "pictures.h"

int RotalynStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon RotalynStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                 const QWidget* widget) const
{
    if (standardIcon != SP_ToolBarHorizontalExtensionButton &&
        standardIcon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // Only the style is kept: the option and the widget may be gone by the time of drawing.
    const QStyle* base = baseStyle();
    return DeferredIcon([base, standardIcon] { return base->standardIcon(standardIcon); });
}
