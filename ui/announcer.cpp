#include "ui/announcer.h"

namespace Accessibility
{

Announcer::Announcer(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("Announcer"));
    // Outside any layout and of no size: nothing of it is seen.
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Announcer::Announce(const QString& message)
{
    // Screen readers present a notification when it is shown, each time it is.
    hide();
    setAccessibleName(message);
    show();
}

} // namespace Accessibility
