#include "platform/PaintHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

// The repaints of a window come to it as update requests: those of a held window are kept
// (one is enough, the window knows what it must paint) and posted again when it is let go.
class Holder : public QObject {
public:
    void hold(QWidget* window)
    {
        Held& h = held_[window];
        if (h.count++ == 0) {
            h.window = window;
            window->installEventFilter(this);
        }
    }

    void release(QWidget* window)
    {
        auto it = held_.find(window);
        if (it == held_.end() || --it->count > 0)
            return;
        const QPointer<QWidget> w = it->window;
        const bool kept = it->kept;
        held_.erase(it);
        if (!w)
            return;
        w->removeEventFilter(this);
        if (kept)
            QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        auto it = held_.find(static_cast<QWidget*>(watched));
        if (it == held_.end())
            return false;
        it->kept = true;
        return true;
    }

private:
    struct Held {
        QPointer<QWidget> window;
        int count = 0;
        bool kept = false;
    };
    QHash<QWidget*, Held> held_;
};

Holder& holder()
{
    static Holder* h = new Holder; // lives as long as the program: windows may outlive any owner
    return *h;
}

} // namespace

PaintHold::PaintHold(QWidget* widget) : window_(widget ? widget->window() : nullptr)
{
    if (window_)
        holder().hold(window_);
}

PaintHold::~PaintHold()
{
    if (window_)
        holder().release(window_);
}

} // namespace platform
