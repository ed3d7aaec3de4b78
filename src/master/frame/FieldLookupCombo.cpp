/*
 * Ties a drop-down to one record field in both directions. reload() goes from record to list and
 * selects the entry whose code equals the field's; onActivated() goes back, starting the edit and
 * writing the code. When either step is refused, reload() shows again what the record holds.
 */
#include "master/frame/FieldLookupCombo.h"

#include "platform/MessageResponder.h"

namespace master {

FieldLookupCombo::FieldLookupCombo(QWidget* parent)
    : QComboBox(parent), binder_(new dataui::FieldBinder(this, this, [this] { reload(); }))
{
    setEditable(false);
    // activated comes from a user's choice, not from setCurrentIndex(), so reload() can move the
    // list without writing to the record.
    connect(this, &QComboBox::activated, this, &FieldLookupCombo::onActivated);
}

void FieldLookupCombo::bind(dataui::DataLink* link, const QString& field) { binder_->bind(link, field); }

void FieldLookupCombo::setEntries(const QList<QPair<QString, QString>>& entries)
{
    clear();
    for (const auto& [code, text] : entries)
        addItem(text, code);
    reload();
}

QString FieldLookupCombo::codeAt(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toString() : QString();
}

void FieldLookupCombo::reload()
{
    const QVariant v = binder_->value();
    binder_->setShown(v);
    const QString code = v.isNull() ? QString() : v.toString().trimmed();
    // Stays -1, no choice, when no code matches; with duplicate codes the first entry wins.
    int index = -1;
    if (!code.isEmpty())
        for (int i = 0; i < count() && index < 0; ++i)
            if (codeAt(i).trimmed() == code)
                index = i;
    setCurrentIndex(index);
}

void FieldLookupCombo::onActivated(int index)
{
    dataui::DataLink* l = binder_->link();
    if (!l || !binder_->isBound())
        return;
    const QString code = codeAt(index);
    const QVariant now = binder_->value();
    // Compared trimmed, so choosing "AB" over a stored "AB " starts no edit.
    if ((now.isNull() ? QString() : now.toString()).trimmed() == code.trimmed()) {
        reload();
        return; // the choice the record holds already
    }
    if (!l->isEditing() && !binder_->beginEdit()) {
        reload();
        return;
    }
    QString error;
    if (!l->setFieldText(binder_->field(), code, &error)) {
        platform::showOk(error);
        reload();
        return;
    }
    setCurrentIndex(index);
    binder_->setShown(binder_->value());
    emit chosen();
}

} // namespace master
