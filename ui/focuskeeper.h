#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

class QWidget;

namespace Accessibility
{

// Keeps a window's keyboard focus where a screen reader can follow it. While the window's
// controls are disabled, a place-holder holds the focus, so that the screen reader always
// has a place. When a box or dialog over the window closes, the window is made active where
// Qt leaves no window active, and its focus is told, as it may have moved while the box was
// up; where a menu command that opened the box left it with the menu bar, which is no
// control, it goes back to the control that last had it, or to the first control.
class FocusKeeper : public QObject
{
    Q_OBJECT

public:
    // The window starts with its controls disabled.
    FocusKeeper(QWidget* window, QWidget* placeHolder, QWidget* firstControl);

    // Runs switchControls, which enables (editing) or disables the window's controls, with
    // the focus kept on a control or on the place-holder.
    void SetEditing(bool editing, const std::function<void()>& switchControls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WaitOnPlaceHolder();
    void ReturnFocusToAControl();

    QWidget* m_window;
    QWidget* m_placeHolder;
    QWidget* m_firstControl;
    QPointer<QWidget> m_lastFocus;
};

} // namespace Accessibility
