#pragma once

#include <functional>

#include <QPointer>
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

// A menu entry with no text, which only stands between others, is told as a separator.
void MarkAsSeparator(QAction* entry);

// A picture that a screen reader should read with the text of its dialog, where pictures are
// passed over: it is told as text, its accessible name.
void ReadAsText(QWidget* picture);

// Keeps a window's keyboard focus where a screen reader can follow it. When a box or
// dialog over the window closes, Qt 6.4 on X11 may leave no window active though this one
// holds the keyboard, and then tells assistive technology of no window and no focus: such
// a window is made the active one. Active again, the window's focus is told, as it may
// have moved while the box was up (which Qt tells nobody); and where a menu command that
// opened the box left it with the menu bar, which is no control, it goes back to the
// control that last had it, or to the one fallback gives.
class FocusKeeper : public QObject
{
    Q_OBJECT

public:
    FocusKeeper(QWidget* window, std::function<QWidget*()> fallback);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReturnFocusToAControl();

    QWidget* m_window;
    std::function<QWidget*()> m_fallback;
    QPointer<QWidget> m_lastFocus;
};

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
