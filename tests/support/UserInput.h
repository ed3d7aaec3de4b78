#pragma once
// Key presses, mouse clicks, typing, focus and event settling for widget tests, sent through the
// application as a user's would be.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace testsupport {

// Runs the queued work and frees closed windows.
inline void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Runs `act` on the next modal window once it shows (while the code under test waits in it),
// or on none after five seconds. Looked for again and again: the work before the window shows
// may run the event loop itself (a wait for the database server beside the window).
inline void onModal(std::function<void(QWidget*)> act)
{
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [act = std::move(act), weak = std::weak_ptr<std::function<void(int)>>(poll)](int tries) {
        QWidget* w = QApplication::activeModalWidget();
        if (w || tries > 500) {
            act(w);
            return;
        }
        QTimer::singleShot(10, [next = weak.lock(), tries] {
            if (next)
                (*next)(tries + 1);
        });
    };
    QTimer::singleShot(0, [poll] { (*poll)(0); });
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
