#include "ui/rotalynstyle.h"

#include <QApplication>
#include <QPointer>

#include "ui/pictures.h"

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
    // Only the style is kept, and watched: the option, the widget and even this style may be
    // gone by the time of drawing.
    const QPointer<const QStyle> base(baseStyle());
    return DeferredIcon([base, standardIcon] {
        return (base ? base.data() : QApplication::style())->standardIcon(standardIcon);
    });
}
