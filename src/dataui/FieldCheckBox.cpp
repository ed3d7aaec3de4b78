/*
 * Maps a field value to a tick and a click to a field write. Loading goes from the binder's value
 * through reload() to setChecked(). A click arrives in nextCheckState(), which needs a bound field
 * and edit state before it writes.
 */
#include "dataui/FieldCheckBox.h"

#include "platform/MessageResponder.h"

namespace dataui {

FieldCheckBox::FieldCheckBox(QWidget* parent)
    : QCheckBox(parent), binder_(new FieldBinder(this, this, [this] { reload(); }))
{
}

FieldCheckBox::FieldCheckBox(const QString& text, DataLink* link, const QString& field, QWidget* parent)
    : FieldCheckBox(parent)
{
    setText(text);
    bind(link, field);
}

void FieldCheckBox::bind(DataLink* link, const QString& field) { binder_->bind(link, field); }

void FieldCheckBox::setValues(const QString& checked, const QString& unchecked)
{
    checkedValue_ = checked;
    uncheckedValue_ = unchecked;
    // The same stored text can mean the other state under the new values.
    reload();
}

void FieldCheckBox::reload()
{
    const QVariant v = binder_->value();
    binder_->setShown(v);
    bool on = false;
    // Other types are compared as exact text: with "Y" as the ticked value, "y" or "Y " shows
    // unticked.
    if (v.typeId() == QMetaType::Bool)
        on = v.toBool();
    else if (!v.isNull())
        on = v.toString() == checkedValue_;
    setChecked(on);
}

void FieldCheckBox::nextCheckState()
{
    DataLink* l = binder_->link();
    if (!l || !binder_->isBound())
        return;
    if (!l->isEditing() && !binder_->beginEdit())
        return;
    const bool logical = l->table().field(binder_->field()).def().type == db::FieldType::Logical;
    const bool on = !isChecked();
    // Ticking writes "T" to a logical field but checkedValue_ to any other, so setValues has no
    // effect on what a logical field receives.
    const QString text = logical ? QString(on ? "T" : "F") : (on ? checkedValue_ : uncheckedValue_);
    QString error;
    if (!l->setFieldText(binder_->field(), text, &error)) {
        platform::showOk(error);
        reload();
        return;
    }
    // The field change reloads the box; make sure it shows the new state either way.
    setChecked(on);
    binder_->setShown(binder_->value());
}

} // namespace dataui
