#pragma once
// Key presses, mouse clicks, typing, focus and event settling for widget tests, sent through the
// application as a user's would be.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace testsupport {

// Runs the queued work and frees closed windows.
inline void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

inline void press(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// Types each character as its own key press.
inline void type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const int key = c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode());
        press(w, key, QString(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

inline void enter(QWidget* w) { press(w, Qt::Key_Return, "\r"); }

// Clicks the left mouse button at `at`, in the widget's own coordinates.
inline void click(QWidget* w, const QPoint& at)
{
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

// Clicks the middle of the widget.
inline void click(QWidget* w) { click(w, w->rect().center()); }

// Shows the window and gives the widget the keyboard focus.
inline void focus(QWidget* w)
{
    QWidget* window = w->window();
    if (!window->isVisible())
        window->show();
    QApplication::setActiveWindow(window);
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

} // namespace testsupport
