/*
 * Starts a thread for the work and runs a nested event loop on the calling thread until that
 * thread ends. An event filter on the application and the `waiting` flag are in force for the
 * length of the wait. An exception is carried over from the thread and thrown again only after the
 * cursor, filter and flag have been put back.
 */
#include "platform/WaitForWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <exception>

namespace platform {

namespace {

bool waiting = false;

// Swallows the user's input for the whole application while the work runs.
class InputBlocker : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            // An ignored close event tells Qt that the window refused, so it stays open.
            event->ignore();
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

bool WaitingForWork() { return waiting; }

void WaitForWork(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    // A call made from an event handled during a wait runs its work here, so one loop and one
    // blocker exist at a time.
    if (!app || QThread::currentThread() != app->thread() || waiting) {
        work();
        return;
    }
    std::exception_ptr error;
    QThread* thread = QThread::create([&work, &error] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    });
    QEventLoop loop;
    // Queued, the quit still reaches the loop when the thread ends between the isFinished() test
    // and exec().
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    InputBlocker blocker;
    app->installEventFilter(&blocker);
    const bool gui = qobject_cast<QGuiApplication*>(app) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    waiting = true;
    thread->start();
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
    waiting = false;
    if (gui)
        QGuiApplication::restoreOverrideCursor();
    app->removeEventFilter(&blocker);
    delete thread;
    if (error)
        std::rethrow_exception(error);
}

} // namespace platform
