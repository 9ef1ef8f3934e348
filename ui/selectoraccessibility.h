#pragma once

#include "core/titlescreen.h"

class QAccessibleEvent;
class QAccessibleInterface;
class QComboBox;
class QObject;

// How a screen reader hears the sixteen lists of the record.
namespace Accessibility
{

// Tells assistive technology which entry of the record a list shows: it is named by its
// place ("1st Pokémon", "Rotation entry K of 15") and gives its species as its value; its
// drop-down is named after it.
void NameSelector(QComboBox* box, Entry entry);

// The interface of a list that NameSelector named; null for any other object.
QAccessibleInterface* SelectorInterfaceFor(QObject* object);

// Qt's own handling of an event, less the lists' value changes.
void DropListNoise(QAccessibleEvent* event);

} // namespace Accessibility
