#pragma once
// A check box bound to a logical field, or to a text field that holds one value when ticked
// and another when not (by default "Y" and "N"). Ticking it puts the record into edit state
// first (a refused edit leaves the box as it was) and writes the field at once. A value that
// is neither shows the box unticked.
#include "dataui/FieldBinder.h"

#include <QCheckBox>

namespace dataui {

class FieldCheckBox : public QCheckBox, public BoundControl {
    Q_OBJECT
public:
    explicit FieldCheckBox(QWidget* parent = nullptr);
    FieldCheckBox(const QString& text, DataLink* link, const QString& field, QWidget* parent = nullptr);

    void bind(DataLink* link, const QString& field);
    DataLink* link() const { return binder_->link(); }
    QString fieldName() const { return binder_->field(); }
    // Values of a text field for ticked and unticked.
    void setValues(const QString& checked, const QString& unchecked);

    bool commit() override { return true; } // written at once
    void reload();

protected:
    void nextCheckState() override;

private:
    FieldBinder* binder_;
    QString checkedValue_ = QStringLiteral("Y");
    QString uncheckedValue_ = QStringLiteral("N");
};

} // namespace dataui
