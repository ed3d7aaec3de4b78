#pragma once
// A record source over a table cursor: the report walks the table in its current order,
// scope and filter, and reads the current record's fields. Calculated fields (values the
// program works out for the current record) are added by name and read like fields.
#include "report/RecordSource.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace db {
class Table;
}

namespace report {

class TableSource : public RecordSource {
public:
    using Calculated = std::function<QVariant()>;

    // The table must outlive the source.
    explicit TableSource(db::Table& table);

    db::Table& table() const { return table_; }

    // A value worked out for the current record; it hides a table field of the same name.
    void addCalculatedField(const QString& name, Calculated value, bool currency = false);
    bool isCalculated(const QString& name) const;
    QStringList calculatedFields() const { return order_; }

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    bool isCurrency(const QString& field) const override;
    QVariant bookmark() const override;
    void gotoBookmark(const QVariant& mark) override;

private:
    struct Calc {
        Calculated value;
        bool currency = false;
    };

    // The calculated field of a name as a layout spells it (null for a table field), found
    // once per spelling: reports ask for the same few names on every record.
    const Calc* calculatedOf(const QString& field) const;

    db::Table& table_;
    QHash<QString, Calc> calculated_; // by upper-case name
    mutable QHash<QString, const Calc*> calculatedBySpelling_;
    QStringList order_;
};

} // namespace report
