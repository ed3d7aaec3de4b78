/*
 * Shows a field as the selected entry of a list and writes the user's pick back. reload() turns
 * the stored code or text into an index, and onActivated() does the reverse. Both depend on the
 * entries present, so changing the entries or the storage form reloads.
 */
#include "dataui/FieldComboBox.h"

#include "dataui/FieldText.h"
#include "platform/MessageResponder.h"

namespace dataui {

FieldComboBox::FieldComboBox(QWidget* parent)
    : QComboBox(parent), binder_(new FieldBinder(this, this, [this] { reload(); }))
{
    setEditable(false);
    // activated comes from user picks only, so setCurrentIndex() in reload() never writes to the
    // field.
    connect(this, &QComboBox::activated, this, &FieldComboBox::onActivated);
}

FieldComboBox::FieldComboBox(DataLink* link, const QString& field, QWidget* parent) : FieldComboBox(parent)
{
    bind(link, field);
}

void FieldComboBox::bind(DataLink* link, const QString& field) { binder_->bind(link, field); }

void FieldComboBox::setStores(Stores s)
{
    stores_ = s;
    reload();
}

void FieldComboBox::setItems(const QStringList& items)
{
    clear();
    addItems(items);
    reload();
}

void FieldComboBox::reload()
{
    const QVariant v = binder_->value();
    binder_->setShown(v);
    const QString stored = v.isNull() ? QString() : v.toString();
    int index = -1;
    if (stores_ == Stores::Code) {
        index = choiceIndex(stored, count());
    } else if (!stored.isEmpty()) {
        // The first of several equal entries wins, and blanks around either text are ignored.
        for (int i = 0; i < count() && index < 0; ++i)
            if (itemText(i).trimmed() == stored.trimmed())
                index = i;
    }
    setCurrentIndex(index);
}

void FieldComboBox::onActivated(int index)
{
    DataLink* l = binder_->link();
    if (!l || !binder_->isBound())
        return;
    const QString value = stores_ == Stores::Code ? choiceCode(index) : (index >= 0 ? itemText(index) : QString());
    const QVariant now = binder_->value();
    // Picking the same entry again must not put the record into edit state.
    if ((now.isNull() ? QString() : now.toString()).trimmed() == value.trimmed())
        return; // the choice the record holds already
    if (!l->isEditing() && !binder_->beginEdit()) {
        // The list already shows the new pick by now, so it has to be set back.
        reload();
        return;
    }
    QString error;
    if (!l->setFieldText(binder_->field(), value, &error)) {
        platform::showOk(error);
        reload();
        return;
    }
    // If the write reloaded the list, this restores the picked entry among equal texts.
    setCurrentIndex(index);
    binder_->setShown(binder_->value());
}

} // namespace dataui
