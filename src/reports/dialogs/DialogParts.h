#pragma once
// Pieces the report windows share: their tool-bar buttons and the guard that turns a table
// failure during a report step into a message.
#include "db/DbError.h"
#include "platform/MessageResponder.h"

#include <QAction>
#include <QString>
#include <QToolBar>
#include <QToolButton>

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

} // namespace reportdialogs
