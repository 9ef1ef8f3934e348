#pragma once

#include <QString>

#include "titlescreen.h"

class QComboBox;

// What assistive technology is told about the program's own widgets. Nothing here changes
// what is drawn: texts, tooltips and layout stay as a sighted user sees them.
namespace Accessibility
{

// Gives the sixteen selectors, the species picture and the link their accessible
// interfaces. Call once, after the application object exists.
void InstallInterfaces();

// Tells assistive technology which entry of the record a list shows: it is named by its
// place ("1st Pokémon", "Rotation entry K of 15") and gives its species as its value.
void NameSelector(QComboBox* box, Entry entry);

} // namespace Accessibility
