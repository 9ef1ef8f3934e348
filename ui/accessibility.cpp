/*
 * Holds one listener for the whole process, which Tell looks up afresh at each event.
 */
#include "ui/accessibility.h"

#include <QAccessible>

namespace Accessibility
{

namespace
{

EventListener& Listener()
{
    // Starts empty, so events go to Qt until a listener is set.
    static EventListener listener;
    return listener;
}

} // namespace

void SetEventListener(EventListener listener)
{
    Listener() = std::move(listener);
}

void Tell(QAccessibleEvent& event)
{
    if (Listener())
        Listener()(&event);
    else
        QAccessible::updateAccessibility(&event);
}

} // namespace Accessibility
