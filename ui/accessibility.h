#pragma once

#include <functional>

class QAccessibleEvent;

// What assistive technology is told about the program's own widgets. Nothing here changes
// what is drawn: texts, tooltips and layout stay as a sighted user sees them.
namespace Accessibility
{

// Every event the program's own interfaces send goes through here to assistive technology;
// a test may listen in its place. An empty listener brings back the real one.
using EventListener = std::function<void(QAccessibleEvent*)>;
void SetEventListener(EventListener listener);

// Sends an event to assistive technology, or to the listener that stands in for it.
void Tell(QAccessibleEvent& event);

} // namespace Accessibility
