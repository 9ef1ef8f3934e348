#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "titlescreen.h"

class QAccessibleEvent;
class QAction;
class QComboBox;

// What assistive technology is told about the program's own widgets. Nothing here changes
// what is drawn: texts, tooltips and layout stay as a sighted user sees them.
namespace Accessibility
{

// Gives the sixteen selectors, the species picture and the link their accessible
// interfaces. Call once, after the application object exists.
void InstallInterfaces();

// Tells assistive technology which entry of the record a list shows: it is named by its
// place ("1st Pokémon", "Rotation entry K of 15") and gives its species as its value; its
// drop-down is named after it.
void NameSelector(QComboBox* box, Entry entry);

// Every event the program's own interfaces send goes through here to assistive technology;
// a test may listen in its place. An empty listener brings back the real one.
using EventListener = std::function<void(QAccessibleEvent*)>;
void SetEventListener(EventListener listener);

// Tells where the keyboard focus is: for a focus that moved while its window was not the
// active one, which Qt tells nobody.
void TellFocus(QWidget* widget);

// A menu entry with no text, which only stands between others, is told as a separator.
void MarkAsSeparator(QAction* entry);

// A picture that a screen reader should read with the text of its dialog, where pictures are
// passed over: it is told as text, its accessible name.
void ReadAsText(QWidget* picture);

// Says short messages to a screen reader at once, wherever its focus is and without moving
// it, with nothing shown on screen: the result of a command that changes what the user is
// not on (Randomise! changes sixteen lists; an open changes the whole window).
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget* window);

    void Announce(const QString& message);
};

} // namespace Accessibility
