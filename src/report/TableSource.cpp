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
    if (!calculated_.contains(key))
        order_ << name;
    calculated_.insert(key, Calc{std::move(value), currency});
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
    const auto c = calculated_.constFind(field.toUpper());
    if (c != calculated_.constEnd())
        return c->value ? c->value() : QVariant();
    if (!table_.isOpen() || table_.eof() || table_.fieldIndex(field) < 0)
        return QVariant();
    return table_.field(field).value();
}

bool TableSource::isCurrency(const QString& field) const
{
    const auto c = calculated_.constFind(field.toUpper());
    if (c != calculated_.constEnd())
        return c->currency;
    const int i = table_.isOpen() ? table_.fieldIndex(field) : -1;
    return i >= 0 && table_.tableDef().fields[i].type == db::FieldType::Money;
}

QVariant TableSource::bookmark() const
{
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
