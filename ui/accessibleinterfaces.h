#pragma once

class QAction;
class QWidget;

// The accessible interfaces of the program's own widgets, and the factory that gives them.
namespace Accessibility
{

// Gives the sixteen selectors, the species picture, the link, the separator, the pictures
// read as text and the announcements their accessible interfaces. Call once, after the
// application object exists.
void InstallInterfaces();

// A menu entry with no text, which only stands between others, is told as a separator.
void MarkAsSeparator(QAction* entry);

// A picture that a screen reader should read with the text of its dialog, where pictures are
// passed over: it is told as text, its accessible name.
void ReadAsText(QWidget* picture);

} // namespace Accessibility
