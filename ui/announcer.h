#pragma once

#include <QString>
#include <QWidget>

namespace Accessibility
{

// Says short messages to a screen reader at once, wherever its focus is and without moving
// it, with nothing shown on screen: the result of a command that changes what the user is
// not on (Randomise! changes sixteen lists; an open changes the whole window).
//
// Qt workaround (Qt 6.4.2): Qt has no event that asks a screen reader to say a message (Qt
// 6.8 brings QAccessibleAnnouncementEvent), so a notification no one sees is shown with the
// message as its name. Check: on Qt 6.8 or later, send that event instead and open a file
// and press Randomise! in tests/screenreader (Orca); if Orca says the same, this can go.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget* window);

    void Announce(const QString& message);
};

} // namespace Accessibility
