#include "report/WorkTurns.h"

#include "db/PgConnection.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace report {

namespace {
WorkTurns* current = nullptr;
bool turning = false; // a turn is under way

// What the clerk does with the mouse and the keyboard.
bool isClerkInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Whether a modal window other than the one that holds `w` keeps the clerk from it.
bool blocked(const QObject* receiver)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !receiver->isWidgetType())
        return false;
    const auto* w = static_cast<const QWidget*>(receiver);
    return modal != w->window() && !modal->isAncestorOf(w);
}
} // namespace

WorkTurns::WorkTurns(std::function<void()> turn, int everyMs)
    : turn_(std::move(turn))
    , everyMs_(everyMs)
    , previous_(current)
{
    since_.start();
    current = this;
}

WorkTurns::~WorkTurns() { current = previous_; }

bool WorkTurns::anyOpen() { return current != nullptr; }

void workTurnNow()
{
    WorkTurns* t = current;
    if (!t || turning || !t->turn_)
        return;
    turning = true;
    t->turn_();
    turning = false;
    t->since_.restart();
}

void workTurn()
{
    const WorkTurns* t = current;
    if (t && t->since_.elapsed() >= t->everyMs_)
        workTurnNow();
}

// Keeps what the clerk clicks and types while the work goes on (in its turns and in the waits
// for the database server that give the window turns of their own), in order, and hands it on
// afterwards. A modal window opened meanwhile (a message) takes what is clicked in it.
struct WindowTurns::Held : QObject {
    struct Input {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Input> inputs;
    QPointer<QWindow> modalAtStart = QGuiApplication::modalWindow();

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isClerkInput(event->type()) || !(watched->isWidgetType() || watched->isWindowType())
            || QGuiApplication::modalWindow() != modalAtStart)
            return false;
        inputs.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

    // Hands the input on from the window's event loop, as the clerk's own would come.
    void release()
    {
        for (Input& in : inputs) {
            if (!in.receiver)
                continue;
            QObject* receiver = in.receiver;
            QTimer::singleShot(0, receiver, [receiver, event = std::shared_ptr<QEvent>(std::move(in.event))] {
                if (!blocked(receiver))
                    QCoreApplication::sendEvent(receiver, event.get());
            });
        }
        inputs.clear();
    }
};

WindowTurns::WindowTurns()
{
    if (WorkTurns::anyOpen())
        return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        held_ = std::make_unique<Held>();
        app->installEventFilter(held_.get());
    }
    scope_ = std::make_unique<WorkTurns>([] { db::PgConnection::windowTurn(); });
}

WindowTurns::~WindowTurns()
{
    scope_.reset();
    if (held_) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(held_.get());
        held_->release();
    }
}

} // namespace report
