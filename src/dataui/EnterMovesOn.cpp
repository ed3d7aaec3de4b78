/*
 * Watches key presses of the whole application and turns a plain Enter in an edit field of one
 * form into a move of the focus. eventFilter() sorts out the keys and fields concerned, and
 * nextControl() walks Qt's focus chain for the target.
 */
#include "dataui/EnterMovesOn.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace dataui {
namespace {

bool isEditField(QWidget* w)
{
    const QVariant opt = w->property("enterMovesOn");
    // An unset property is invalid and means yes; only a value that converts to false opts out.
    if (opt.isValid() && !opt.toBool())
        return false;
    // The edit inside a compound control (a spin box, an editable list) counts as that control.
    if (qobject_cast<QLineEdit*>(w) && w->parentWidget()
        && (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())))
        return isEditField(w->parentWidget());
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
           || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
}

bool canTakeFocus(QWidget* w)
{
    return w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus && !w->focusProxy();
}

} // namespace

EnterMovesOn::EnterMovesOn(QWidget* form) : QObject(form), form_(form)
{
    qApp->installEventFilter(this);
}

QWidget* EnterMovesOn::nextControl(QWidget* from, QWidget* form)
{
    // Leave the compound control the key came from as a whole.
    QWidget* start = from;
    // Climbs to the outermost widget that hands its focus down to this one, so its own parts are
    // not taken as the next control.
    while (start->parentWidget() && start->parentWidget()->focusProxy() == start)
        start = start->parentWidget();
    QWidget* w = start;
    for (;;) {
        w = w->nextInFocusChain();
        // The focus chain is a ring, so coming back round means there is no target.
        if (!w || w == start || w == from)
            return nullptr;
        if (!form->isAncestorOf(w) || start->isAncestorOf(w))
            continue;
        if (canTakeFocus(w))
            return w;
    }
}

bool EnterMovesOn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !form_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Enter on the keypad carries the keypad modifier and still counts; Ctrl+Enter does not.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !form_->isAncestorOf(w) || !isEditField(w))
        return false;
    if (QWidget* next = nextControl(w, form_))
        next->setFocus(Qt::TabFocusReason);
    // Swallowed even when no control follows.
    return true;
}

} // namespace dataui
