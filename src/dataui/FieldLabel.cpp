/*
 * Shows a field as read-only text, formatted by the link, and blank while unbound.
 */
#include "dataui/FieldLabel.h"

namespace dataui {

FieldLabel::FieldLabel(QWidget* parent) : QLabel(parent), binder_(new FieldBinder(this, this, [this] { reload(); }))
{
}

FieldLabel::FieldLabel(DataLink* link, const QString& field, QWidget* parent) : FieldLabel(parent)
{
    bind(link, field);
}

void FieldLabel::bind(DataLink* link, const QString& field) { binder_->bind(link, field); }

void FieldLabel::setDecimals(int decimals)
{
    decimals_ = decimals;
    reload();
}

void FieldLabel::reload()
{
    // Noting the value lets the binder skip reloads when some other field of the record was set.
    binder_->setShown(binder_->value());
    setText(binder_->isBound() ? binder_->link()->text(binder_->field(), decimals_) : QString());
}

} // namespace dataui
