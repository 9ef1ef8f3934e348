#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

class QWidget;

namespace Accessibility
{

// Keeps a window's keyboard focus where a screen reader can follow it. When a box or
// dialog over the window closes, the window is made active where Qt leaves no window active,
// and its focus is told, as it may have moved while the box was up; where a menu command
// that opened the box left it with the menu bar, which is no control, it goes back to the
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

} // namespace Accessibility
