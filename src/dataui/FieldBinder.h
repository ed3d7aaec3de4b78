#pragma once
// What every field-bound control shares: the link and field it shows, reloading when the
// record changes, and registration with the link so that a post first takes the control's
// pending text.
#include "dataui/DataLink.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;

namespace dataui {

class FieldBinder : public QObject {
    Q_OBJECT
public:
    // `reload` shows the field's value; `fieldsChanged` runs when a field of the record in
    // edit state was set (by default: reload when this field's value differs from the one shown).
    FieldBinder(QObject* owner, BoundControl* control, std::function<void()> reload);
    ~FieldBinder() override;

    void bind(DataLink* link, const QString& field);
    DataLink* link() const { return link_; }
    const QString& field() const { return field_; }
    // The link is set, its table open and the field known to it.
    bool isBound() const;
    bool isCalculated() const { return link_ && link_->isCalculated(field_); }
    // The field's value now, and the value the control last showed.
    QVariant value() const;
    const QVariant& shown() const { return shown_; }
    void setShown(const QVariant& v) { shown_ = v; }
    // Puts the link into edit state for a change the user is making; false refuses the change.
    bool beginEdit();

    // Whether a key press would change the text of an edit.
    static bool isEditingKey(const QKeyEvent* e);

private:
    void onFieldsChanged();

    BoundControl* control_;
    std::function<void()> reload_;
    QPointer<DataLink> link_;
    QString field_;
    QVariant shown_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace dataui
