#pragma once
// A one-line edit bound to a field: it shows the current record's value (dates as
// dd/mm/yyyy, numbers with '.'), takes at most the field's width, and the first keystroke
// that changes its text puts the record into edit state (a refused edit swallows the key).
// The typed text is written to the field when the edit is left for another control of the
// window and before a post; text that is no value of the field is refused with a message and
// the edit keeps the focus. A message box or menu opening over the window leaves it unchecked.
// Bound to a calculated field it only shows the value.
#include "dataui/FieldBinder.h"

#include <QLineEdit>

namespace dataui {

class FieldEdit : public QLineEdit, public BoundControl {
    Q_OBJECT
public:
    explicit FieldEdit(QWidget* parent = nullptr);
    FieldEdit(DataLink* link, const QString& field, QWidget* parent = nullptr);

    void bind(DataLink* link, const QString& field);
    DataLink* link() const { return binder_->link(); }
    QString fieldName() const { return binder_->field(); }

    // Letters typed are made upper case.
    void setUpperCase(bool on);
    bool upperCase() const { return upper_; }
    // Fixed decimals for a number field (-1: the field's own).
    void setDecimals(int decimals);

    bool commit() override;
    // Text typed and not yet written to the field.
    bool isPending() const { return pending_; }
    // Shows the field's value, dropping typed text.
    void reload();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void onTextEdited(const QString& text);

    FieldBinder* binder_;
    bool upper_ = false;
    int decimals_ = -1;
    bool pending_ = false;
    bool committing_ = false;
};

} // namespace dataui
