/*
 * Lets a report read a table cursor and calculated fields through one interface. A name is looked
 * up among the calculated fields first, ignoring case, and then in the table. A closed table
 * counts as being at its end, and moves on it do nothing.
 */
#include "report/TableSource.h"

#include "db/Table.h"

namespace report {

TableSource::TableSource(db::Table& table)
    : table_(table)
{
}

void TableSource::addCalculatedField(const QString& name, Calculated value, bool currency)
{
    const QString key = name.toUpper();
    // Adding "TOTAL" after "Total" replaces the value but keeps the first spelling and its place
    // in the order.
    if (!calculated_.contains(key))
        order_ << name;
    calculated_.insert(key, Calc{std::move(value), currency});
    calculatedBySpelling_.clear(); // the entries may have moved
}

const TableSource::Calc* TableSource::calculatedOf(const QString& field) const
{
    auto it = calculatedBySpelling_.constFind(field);
    if (it == calculatedBySpelling_.cend()) {
        const auto c = calculated_.constFind(field.toUpper());
        // Misses are stored too, as null, so a table field's name is upper-cased only once per
        // spelling. The pointers lead into calculated_.
        it = calculatedBySpelling_.insert(field, c == calculated_.constEnd() ? nullptr : &c.value());
    }
    return *it;
}

bool TableSource::isCalculated(const QString& name) const { return calculated_.contains(name.toUpper()); }

void TableSource::first()
{
    if (table_.isOpen())
        table_.first();
}

void TableSource::next()
{
    if (table_.isOpen())
        table_.next();
}

bool TableSource::eof() const { return !table_.isOpen() || table_.eof(); }

QVariant TableSource::value(const QString& field) const
{
    // Worked out anew on each call, even with the table closed or at its end.
    if (const Calc* c = calculatedOf(field))
        return c->value ? c->value() : QVariant();
    if (!table_.isOpen() || table_.eof())
        return QVariant();
    const int i = table_.fieldIndex(field);
    return i < 0 ? QVariant() : table_.field(i).value();
}

bool TableSource::isCurrency(const QString& field) const
{
    if (const Calc* c = calculatedOf(field))
        return c->currency;
    // Needs no current record, since the type comes from the table's definition.
    const int i = table_.isOpen() ? table_.fieldIndex(field) : -1;
    return i >= 0 && table_.tableDef().fields[i].type == db::FieldType::Money;
}

QVariant TableSource::bookmark() const
{
    // At the end there is no record to return to; gotoBookmark ignores the invalid mark.
    if (!table_.isOpen() || table_.eof())
        return QVariant();
    return table_.recNo();
}

void TableSource::gotoBookmark(const QVariant& mark)
{
    if (mark.isValid() && table_.isOpen())
        table_.gotoRecord(mark.toLongLong());
}

} // namespace report
