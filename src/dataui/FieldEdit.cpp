#include "dataui/FieldEdit.h"

#include "dataui/FieldText.h"
#include "platform/MessageResponder.h"

#include <QKeyEvent>

namespace dataui {

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent), binder_(new FieldBinder(this, this, [this] { reload(); }))
{
    connect(this, &QLineEdit::textEdited, this, &FieldEdit::onTextEdited);
}

FieldEdit::FieldEdit(DataLink* link, const QString& field, QWidget* parent) : FieldEdit(parent) { bind(link, field); }

void FieldEdit::bind(DataLink* link, const QString& field)
{
    binder_->bind(link, field);
}

void FieldEdit::setUpperCase(bool on) { upper_ = on; }

void FieldEdit::setDecimals(int decimals)
{
    decimals_ = decimals;
    reload();
}

void FieldEdit::reload()
{
    if (committing_)
        return;
    pending_ = false;
    if (!binder_->isBound()) {
        binder_->setShown(QVariant());
        setText(QString());
        return;
    }
    DataLink* l = binder_->link();
    if (binder_->isCalculated()) {
        setReadOnly(true);
    } else {
        const int max = editMaxLength(l->table().field(binder_->field()).def());
        setMaxLength(max > 0 ? max : 32767);
    }
    binder_->setShown(binder_->value());
    setText(l->text(binder_->field(), decimals_));
    setCursorPosition(0);
}

void FieldEdit::keyPressEvent(QKeyEvent* e)
{
    DataLink* l = binder_->link();
    if (l && !isReadOnly() && !l->isEditing() && FieldBinder::isEditingKey(e)) {
        const QString before = text();
        const int pos = cursorPosition();
        const int selStart = selectionStart();
        const int selLength = selectedText().size();
        if (!binder_->beginEdit()) {
            e->accept(); // the record cannot be edited now: the key is dropped
            return;
        }
        // Entering edit state reads the record again; where it is unchanged, the key goes
        // where the user put the cursor.
        if (text() == before) {
            if (selStart >= 0)
                setSelection(selStart, selLength);
            else
                setCursorPosition(pos);
        } else {
            end(false);
        }
    }
    QLineEdit::keyPressEvent(e);
}

void FieldEdit::onTextEdited(const QString& text)
{
    DataLink* l = binder_->link();
    if (!l || !binder_->isBound())
        return;
    QString t = text;
    int pos = cursorPosition();
    if (!l->isEditing()) {
        // A change that came without a key press (pasted from the menu, dropped).
        if (!binder_->beginEdit()) {
            reload();
            return;
        }
    }
    if (upper_)
        t = t.toUpper();
    if (t != this->text()) {
        setText(t);
        setCursorPosition(pos);
    }
    pending_ = true;
}

bool FieldEdit::commit()
{
    if (!pending_ || committing_)
        return true;
    DataLink* l = binder_->link();
    if (!l || !binder_->isBound() || !l->isEditing()) {
        pending_ = false;
        return true;
    }
    QString error;
    bool ok;
    {
        committing_ = true;
        ok = l->setFieldText(binder_->field(), text(), &error);
        committing_ = false;
    }
    if (!ok) {
        committing_ = true; // the message box takes the focus: no second commit meanwhile
        platform::showOk(error);
        committing_ = false;
        setFocus();
        return false;
    }
    reload(); // shows the value as stored (cut to width, decimals)
    return true;
}

void FieldEdit::focusOutEvent(QFocusEvent* e)
{
    // The typed text is checked when the clerk moves on within the window. A box or menu that
    // opens over it (the question whether to reject the changes, say) is no leaving: the text
    // is still checked before a post, and a reject drops it unchecked.
    const bool toAnotherWindow = e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
    if (pending_ && !toAnotherWindow)
        commit();
    QLineEdit::focusOutEvent(e);
}

} // namespace dataui
