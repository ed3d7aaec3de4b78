#pragma once
// A drop-down list bound to a text field. By default the field holds the chosen entry's
// code: its list position plus 1 in three digits ("001" for the first entry), empty for no
// choice; a code that names no entry shows no choice. Alternatively the field holds the
// entry's text. A choice made by the user puts the record into edit state first (a refused
// edit puts the list back) and is written at once.
#include "dataui/FieldBinder.h"

#include <QComboBox>

namespace dataui {

class FieldComboBox : public QComboBox, public BoundControl {
    Q_OBJECT
public:
    enum class Stores { Code, Text };

    explicit FieldComboBox(QWidget* parent = nullptr);
    FieldComboBox(DataLink* link, const QString& field, QWidget* parent = nullptr);

    void bind(DataLink* link, const QString& field);
    DataLink* link() const { return binder_->link(); }
    QString fieldName() const { return binder_->field(); }
    void setStores(Stores s);
    Stores stores() const { return stores_; }
    // Replaces the entries and shows the field's choice among them.
    void setItems(const QStringList& items);

    bool commit() override { return true; } // written at once
    void reload();

private:
    void onActivated(int index);

    FieldBinder* binder_;
    Stores stores_ = Stores::Code;
};

} // namespace dataui
