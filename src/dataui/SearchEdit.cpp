/*
 * Sends each key either to the incremental search, whose returned text replaces the edit's, or to
 * the plain line edit. Without a search, or when read-only, the base class handles everything.
 */
#include "dataui/SearchEdit.h"

#include "dataui/FieldBinder.h"

#include <QKeyEvent>

namespace dataui {

SearchEdit::SearchEdit(QWidget* parent) : QLineEdit(parent) {}

void SearchEdit::setLink(DataLink* link)
{
    // Read before search_ is replaced, because the setting lives in the old search object.
    const bool refuse = search_ && search_->refusesUnmatched();
    search_ = link ? std::make_unique<IncrementalSearch>(*link) : nullptr;
    if (search_)
        search_->setRefuseUnmatched(refuse);
}

void SearchEdit::keyPressEvent(QKeyEvent* e)
{
    if (!search_ || isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    const bool plain = (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    if (e->key() == Qt::Key_Backspace) {
        setText(search_->backspace(text()));
    } else if (e->matches(QKeySequence::Paste)) {
        paste();
        // The edit already holds the pasted text, so the previous text is given as empty: a
        // refused paste leaves the edit empty.
        setText(search_->search(QString(), text()));
    } else if (plain && t.size() == 1 && t.at(0).isPrint()) {
        setText(search_->type(text(), t.at(0)));
    } else if (FieldBinder::isEditingKey(e)) {
        e->accept(); // other changes (Delete, Cut, Undo) would part the text from the record
        return;
    } else {
        QLineEdit::keyPressEvent(e);
        return;
    }
    end(false);
    e->accept();
}

} // namespace dataui
