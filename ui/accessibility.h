#pragma once

#include <QString>

class QObject;

// What assistive technology is told about the program's own widgets. Nothing here changes
// what is drawn: texts, tooltips and layout stay as a sighted user sees them.
namespace Accessibility
{

// Gives the sixteen selectors, the species picture and the link their accessible
// interfaces. Call once, after the application object exists.
void InstallInterfaces();

// "1st Pokémon" or "Rotation entry K of 15" for a selector, from its object name; an empty
// string for any other object.
QString SelectorName(const QObject* object);

} // namespace Accessibility
