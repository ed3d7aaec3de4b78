#pragma once
// Pieces the report windows share: their tool-bar buttons, the guard that turns a table
// failure during a report step into a message, and the exit step of a control.
#include "db/DbError.h"
#include "platform/MessageResponder.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QString>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace reportdialogs {

// A text-only tool-bar button with its object name and hint.
inline QToolButton* toolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

// Takes a tool-bar button off the bar (a report without that output).
inline void hideToolButton(QToolBar* bar, QToolButton* button)
{
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == button)
            a->setVisible(false);
}

// Runs a step of a report, telling the user when the tables fail under it.
template <class F>
bool guarded(F&& step)
{
    try {
        return step();
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
}

// Runs a step when the user leaves a control for another one (not when a menu or another
// window takes the focus for a moment): the exit handler of a control without one of its own,
// such as a memo.
class LeaveHandler : public QObject {
public:
    LeaveHandler(QWidget* control, std::function<void()> step) : QObject(control), step_(std::move(step))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && step_)
                step_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> step_;
};

inline void onLeaving(QWidget* control, std::function<void()> step) { new LeaveHandler(control, std::move(step)); }

} // namespace reportdialogs
