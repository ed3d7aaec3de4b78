#pragma once
// A multi-line edit bound to a memo (or text) field. Like FieldEdit: the first keystroke
// that changes the text puts the record into edit state; the text is written when the memo
// is left and before a post. Tab leaves the memo; Enter starts a new line.
#include "dataui/FieldBinder.h"

#include <QPlainTextEdit>

namespace dataui {

class FieldMemo : public QPlainTextEdit, public BoundControl {
    Q_OBJECT
public:
    explicit FieldMemo(QWidget* parent = nullptr);
    FieldMemo(DataLink* link, const QString& field, QWidget* parent = nullptr);

    void bind(DataLink* link, const QString& field);
    DataLink* link() const { return binder_->link(); }
    QString fieldName() const { return binder_->field(); }

    bool commit() override;
    bool isPending() const { return pending_; }
    void reload();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void onTextChanged();

    FieldBinder* binder_;
    bool pending_ = false;
    bool loading_ = false;
    bool committing_ = false;
};

} // namespace dataui
