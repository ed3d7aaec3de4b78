#pragma once
// A drop-down list bound to a code field whose entries come from a look-up table: each entry
// shows a text (a description) and stands for a code (the key of the look-up record). The
// current record's code selects its entry; a code with no entry shows no choice. A choice
// made by the user puts the record into edit state first (a refused edit puts the list
// back) and writes the entry's code at once.
#include "dataui/FieldBinder.h"

#include <QComboBox>
#include <QList>
#include <QPair>

namespace master {

class FieldLookupCombo : public QComboBox, public dataui::BoundControl {
    Q_OBJECT
public:
    explicit FieldLookupCombo(QWidget* parent = nullptr);

    void bind(dataui::DataLink* link, const QString& field);
    QString fieldName() const { return binder_->field(); }
    // Replaces the entries: (code, text) pairs in list order.
    void setEntries(const QList<QPair<QString, QString>>& entries);
    QString codeAt(int index) const;

    bool commit() override { return true; } // written at once
    void reload();

signals:
    // The user chose an entry and its code was written.
    void chosen();

private:
    void onActivated(int index);

    dataui::FieldBinder* binder_;
};

} // namespace master
