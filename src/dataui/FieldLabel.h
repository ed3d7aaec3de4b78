#pragma once
// A label showing a field or a calculated field of the current record.
#include "dataui/FieldBinder.h"

#include <QLabel>

namespace dataui {

class FieldLabel : public QLabel, public BoundControl {
    Q_OBJECT
public:
    explicit FieldLabel(QWidget* parent = nullptr);
    FieldLabel(DataLink* link, const QString& field, QWidget* parent = nullptr);

    void bind(DataLink* link, const QString& field);
    DataLink* link() const { return binder_->link(); }
    QString fieldName() const { return binder_->field(); }
    void setDecimals(int decimals);

    bool commit() override { return true; }
    void reload();

private:
    FieldBinder* binder_;
    int decimals_ = -1;
};

} // namespace dataui
