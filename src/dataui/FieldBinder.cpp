/*
 * Ties one control to one field of a DataLink. A bind or a recordChanged signal runs the reload
 * callback at once, while fieldsChanged runs it only if the value differs from the one noted
 * through setShown. The callback therefore has to call setShown, or later comparisons use a stale
 * value.
 */
#include "dataui/FieldBinder.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace dataui {

FieldBinder::FieldBinder(QObject* owner, BoundControl* control, std::function<void()> reload)
    : QObject(owner), control_(control), reload_(std::move(reload))
{
}

FieldBinder::~FieldBinder()
{
    // link_ is a QPointer, so it is null here if the link was destroyed first.
    if (link_)
        link_->detach(control_);
}

void FieldBinder::bind(DataLink* link, const QString& field)
{
    // The old link's connections go first; otherwise its signals would still reload this control
    // after a rebind.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    if (link_)
        link_->detach(control_);
    link_ = link;
    field_ = field;
    if (link_) {
        link_->attach(control_);
        connections_ << connect(link_, &DataLink::recordChanged, this, [this] { reload_(); });
        connections_ << connect(link_, &DataLink::fieldsChanged, this, &FieldBinder::onFieldsChanged);
    }
    reload_();
}

bool FieldBinder::isBound() const { return link_ && link_->isOpen() && link_->hasField(field_); }

QVariant FieldBinder::value() const { return isBound() ? link_->value(field_) : QVariant(); }

bool FieldBinder::beginEdit()
{
    if (!isBound() || isCalculated())
        return false;
    return link_->startEditing();
}

void FieldBinder::onFieldsChanged()
{
    const QVariant now = value();
    // The null test catches a change between null and non-null where the variants compare equal.
    if (now != shown_ || now.isNull() != shown_.isNull())
        reload_();
}

bool FieldBinder::isEditingKey(const QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo)
        || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::DeleteEndOfWord)
        || e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfLine))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    // Enter, Tab and Ctrl+letter yield control characters, which are not printable.
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

} // namespace dataui
