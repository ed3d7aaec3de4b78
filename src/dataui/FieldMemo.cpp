/*
 * Edits a field as plain text and holds typed changes as pending until commit() writes them.
 * textChanged fires for program changes as well as typing, so loading_ marks the former and keeps
 * them from counting as edits. committing_ blocks reload() and a nested commit() while a write or
 * its error message is under way.
 */
#include "dataui/FieldMemo.h"

#include "platform/MessageResponder.h"

#include <QKeyEvent>
#include <QTextCursor>

namespace dataui {

FieldMemo::FieldMemo(QWidget* parent)
    : QPlainTextEdit(parent), binder_(new FieldBinder(this, this, [this] { reload(); }))
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &FieldMemo::onTextChanged);
}

FieldMemo::FieldMemo(DataLink* link, const QString& field, QWidget* parent) : FieldMemo(parent) { bind(link, field); }

void FieldMemo::bind(DataLink* link, const QString& field) { binder_->bind(link, field); }

void FieldMemo::reload()
{
    if (committing_)
        return;
    pending_ = false;
    loading_ = true;
    binder_->setShown(binder_->value());
    const QString t = binder_->isBound() ? binder_->link()->text(binder_->field()) : QString();
    // Setting equal text again would lose the cursor position and the undo history.
    if (t != toPlainText())
        setPlainText(t);
    loading_ = false;
}

void FieldMemo::keyPressEvent(QKeyEvent* e)
{
    DataLink* l = binder_->link();
    // Enter carries no printable text, so isEditingKey() does not report it.
    const bool newLine = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (l && !isReadOnly() && !l->isEditing() && (newLine || FieldBinder::isEditingKey(e))) {
        const int pos = textCursor().position();
        const QString before = toPlainText();
        if (!binder_->beginEdit()) {
            e->accept();
            return;
        }
        // Entering edit state may reload the memo; with the text unchanged, the key still goes in
        // where the cursor was.
        if (toPlainText() == before) {
            QTextCursor c = textCursor();
            c.setPosition(pos);
            setTextCursor(c);
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void FieldMemo::onTextChanged()
{
    if (loading_)
        return;
    DataLink* l = binder_->link();
    if (!l || !binder_->isBound())
        return;
    // The text has changed already, so a copy is taken before beginEdit(), which may reload the
    // stored value over it. The copy is then put back under loading_, so that this handler does
    // not run on it again.
    if (!l->isEditing()) {
        // A change that came without a key press (pasted from the menu, dropped).
        const QString t = toPlainText();
        if (!binder_->beginEdit()) {
            reload();
            return;
        }
        loading_ = true;
        setPlainText(t);
        loading_ = false;
    }
    pending_ = true;
}

bool FieldMemo::commit()
{
    if (!pending_ || committing_)
        return true;
    DataLink* l = binder_->link();
    // With no record in edit state there is nothing to write to, so the pending mark is dropped
    // and the caller may go on.
    if (!l || !binder_->isBound() || !l->isEditing()) {
        pending_ = false;
        return true;
    }
    QString error;
    committing_ = true;
    const bool ok = l->setFieldText(binder_->field(), toPlainText(), &error);
    if (!ok)
        platform::showOk(error);
    committing_ = false;
    // pending_ stays set after a refusal, so the next commit tries the text again.
    if (!ok) {
        setFocus();
        return false;
    }
    // reload() was blocked during the write, so its bookkeeping is done here.
    pending_ = false;
    binder_->setShown(binder_->value());
    return true;
}

void FieldMemo::focusOutEvent(QFocusEvent* e)
{
    if (pending_)
        commit();
    QPlainTextEdit::focusOutEvent(e);
}

} // namespace dataui
