#include "ui/focuskeeper.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ui/accessibility.h"

namespace Accessibility
{

FocusKeeper::FocusKeeper(QWidget* window, QWidget* placeHolder, QWidget* firstControl)
    : QObject(window), m_window(window), m_placeHolder(placeHolder), m_firstControl(firstControl)
{
    WaitOnPlaceHolder();
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == m_window && now->focusPolicy() != Qt::NoFocus)
            m_lastFocus = now;
    });
}

void FocusKeeper::SetEditing(bool editing, const std::function<void()>& switchControls)
{
    if (editing) {
        switchControls();
        // The place-holder may hold the focus of a window that a dialog has left inactive.
        if (m_window->focusWidget() == m_placeHolder)
            m_firstControl->setFocus();
        m_placeHolder->setFocusPolicy(Qt::NoFocus);
        return;
    }
    // Qt moves the focus of a control that is disabled on to the next one that takes it:
    // the place-holder takes it from now on.
    m_placeHolder->setFocusPolicy(Qt::TabFocus);
    switchControls();
    WaitOnPlaceHolder();
}

void FocusKeeper::WaitOnPlaceHolder()
{
    m_placeHolder->setFocusPolicy(Qt::TabFocus);
    if (!m_window->focusWidget() || !m_window->focusWidget()->isEnabled())
        m_placeHolder->setFocus();
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::WindowUnblocked) {
        // Qt workaround (Qt 6.4.2): when a box or dialog over the window closes, Qt on X11
        // may leave no window active though this one holds the keyboard, and then tells
        // assistive technology of no window and no focus; such a window is made the active
        // one, once the closing is over. Check: on a newer Qt, without this, close the file
        // dialog and the boxes in tests/screenreader (Orca) several times; if Orca always
        // says the window and its focus again, it can go.
        QTimer::singleShot(0, this, [this] {
            QWindow* handle = m_window->windowHandle();
            if (!QApplication::activeWindow() && handle && QGuiApplication::focusWindow() == handle)
                QApplication::setActiveWindow(m_window);
        });
    } else if (event->type() == QEvent::WindowActivate) {
        QTimer::singleShot(0, this, [this] {
            if (QApplication::activeWindow() != m_window)
                return;
            ReturnFocusToAControl();
            // Qt workaround (Qt 6.4.2): Qt tells nobody where the focus moved while a box was
            // up, so a screen reader would go on from the control it last heard of. Check: on a
            // newer Qt, without this, close a box in tests/screenreader (Orca); if Orca says
            // the control that has the focus, it can go.
            if (QWidget* focus = m_window->focusWidget()) {
                QAccessibleEvent told(focus, QAccessible::Focus);
                Tell(told);
            }
        });
    }
    return false;
}

void FocusKeeper::ReturnFocusToAControl()
{
    const auto takesFocus = [](const QWidget* widget) {
        return widget && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
    };
    if (takesFocus(m_window->focusWidget()))
        return;
    if (takesFocus(m_lastFocus))
        m_lastFocus->setFocus();
    else if (m_firstControl->isEnabled())
        m_firstControl->setFocus();
    else
        m_placeHolder->setFocus();
}

} // namespace Accessibility
