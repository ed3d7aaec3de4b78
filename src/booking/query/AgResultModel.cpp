#include "booking/query/AgResultModel.h"

#include "booking/lifecycle/CardDetails.h"
#include "main/genfunc/DateFunctions.h"

namespace {
constexpr int kCacheRows = 2000;
}

TAgResultModel::TAgResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void TAgResultModel::setSources(db::Table* booking, agquery::Lookups* lookups)
{
    booking_ = booking;
    lookups_ = lookups;
}

void TAgResultModel::setColumns(const QList<agquery::Column>& columns)
{
    beginResetModel();
    columns_ = columns;
    cache_.clear();
    endResetModel();
}

void TAgResultModel::setRows(std::vector<qint64> recnos)
{
    beginResetModel();
    recnos_ = std::move(recnos);
    cache_.clear();
    endResetModel();
}

void TAgResultModel::reread()
{
    beginResetModel();
    cache_.clear();
    endResetModel();
}

bool TAgResultModel::moveTo(int r) const
{
    if (!booking_ || r < 0 || r >= int(recnos_.size()))
        return false;
    return booking_->gotoRecord(recnos_[size_t(r)]);
}

QString TAgResultModel::storedText(const QString& field) const
{
    if (!booking_->hasField(field))
        return QString();
    db::Field f = booking_->field(field);
    // The card number is kept enciphered and shown masked but for its last four digits.
    if (field == QLatin1String("CARDNUMBER"))
        return CreditCardMask(CardNumberOf(f.asString()));
    if (f.isNull())
        return f.def().type == db::FieldType::Double ? QStringLiteral("0.00") : QString();
    switch (f.def().type) {
    case db::FieldType::Date: return FormatDateOrBlank(f.asDate());
    case db::FieldType::Double:
    case db::FieldType::Money: return QString::number(f.asFloat(), 'f', 2);
    default: return f.asString().trimmed();
    }
}

const TAgResultModel::Row* TAgResultModel::row(int r) const
{
    auto it = cache_.constFind(r);
    if (it != cache_.constEnd())
        return &it.value();
    if (!moveTo(r) || !lookups_)
        return nullptr;
    if (cache_.size() > kCacheRows)
        cache_.clear();
    Row row;
    row.texts = lookups_->calculate(*booking_);
    for (const agquery::Column& c : columns_)
        if (!agquery::IsCalculatedField(c.field))
            row.shown.insert(c.field, storedText(c.field));
    return &cache_.insert(r, row).value();
}

QVariant TAgResultModel::value(int r, const QString& field) const
{
    if (agquery::IsCalculatedField(field)) {
        const Row* x = row(r);
        return x ? x->texts.value(field) : QVariant();
    }
    if (!moveTo(r) || !booking_->hasField(field))
        return QVariant();
    return booking_->field(field).value();
}

int TAgResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(recnos_.size()); }

int TAgResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant TAgResultModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.column() >= columns_.size())
        return QVariant();
    const Row* x = row(index.row());
    if (!x)
        return QVariant();
    const QString& field = columns_[index.column()].field;
    if (agquery::IsCalculatedField(field)) {
        const QVariant v = x->texts.value(field);
        if (v.typeId() == QMetaType::QDate)
            return FormatDateOrBlank(v.toDate());
        return v;
    }
    return x->shown.value(field);
}

QVariant TAgResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[section].caption;
}
