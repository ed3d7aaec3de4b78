/*
 * Feeds a Qt table view from the result of the agreement query, working out texts for rows as they
 * are needed. setSources, setColumns and setResult supply the cursor, lookups, headings and rows;
 * the first request for a row then makes row() calculate its whole block and cache it. Painting
 * goes through data(), which leaves cells empty while a server request is waiting, and askAgain
 * has the view fetch them afterwards. The cache depends on both the rows and the columns, so each
 * setter that changes either clears it within a model reset.
 */
#include "booking/query/AgResultModel.h"

#include "booking/lifecycle/CardDetails.h"
#include "main/genfunc/DateFunctions.h"

namespace {
// Blocks kept worked out at most; more are forgotten, the oldest first.
constexpr int kCacheBlocks = 8;
} // namespace

TAgResultModel::TAgResultModel(QObject* parent) : QAbstractTableModel(parent), afterWait_(this, [this] { askAgain(); })
{
}

void TAgResultModel::setSources(db::Table* booking, agquery::Lookups* lookups)
{
    // Both are borrowed pointers; they must outlive the model or be replaced before it is used
    // again.
    booking_ = booking;
    lookups_ = lookups;
}

void TAgResultModel::setColumns(const QList<agquery::Column>& columns)
{
    beginResetModel();
    columns_ = columns;
    // A cached row holds stored texts for the columns of its time, so a new column list makes the
    // blocks stale.
    blocks_.clear();
    endResetModel();
}

void TAgResultModel::setResult(std::vector<qint64> recnos, QList<agquery::BookingRow> rows)
{
    beginResetModel();
    // The two lists run in parallel: rowCount goes by recnos_, while texts and stored fields come
    // from values_ at the same position.
    recnos_ = std::move(recnos);
    values_ = std::move(rows);
    blocks_.clear();
    endResetModel();
}

void TAgResultModel::reread()
{
    beginResetModel();
    // Names and descriptions are looked up anew, but the booking fields stay as the query read
    // them; fresh ones need another setResult.
    blocks_.clear();
    endResetModel();
}

// Moves the shared booking cursor although the method is const, so whoever uses that cursor must
// not count on its old position.
bool TAgResultModel::moveTo(int r) const
{
    if (!booking_ || r < 0 || r >= int(recnos_.size()))
        return false;
    return booking_->gotoRecord(recnos_[size_t(r)]);
}

QString TAgResultModel::storedText(const QString& field, const QVariant& value) const
{
    // The card number is kept enciphered and shown masked but for its last four digits.
    if (field == QLatin1String("CARDNUMBER"))
        return CreditCardMask(CardNumberOf(value.toString()));
    // The table's field definition decides how a value looks; if the table is closed or lacks the
    // field, the type of the value itself does.
    const bool known = booking_ && booking_->isOpen() && booking_->hasField(field);
    const db::FieldType type = known ? booking_->field(field).def().type : db::FieldType::Char;
    const bool money = known ? type == db::FieldType::Double || type == db::FieldType::Money
                             : value.typeId() == QMetaType::Double;
    // A null in a Double field reads as zero, while a null in a Money field or any other stays
    // blank.
    if (value.isNull())
        return type == db::FieldType::Double ? QStringLiteral("0.00") : QString();
    if (value.typeId() == QMetaType::QDate)
        return FormatDateOrBlank(value.toDate());
    if (money)
        return QString::number(value.toDouble(), 'f', 2);
    return value.toString().trimmed();
}

// The pointer leads into the cache and holds until the blocks are cleared, by a reset or by a
// later call that needs room. Callers use it at once or copy from it.
const TAgResultModel::Row* TAgResultModel::row(int r, bool forView) const
{
    if (r < 0 || r >= int(values_.size()) || !lookups_ || !booking_ || !booking_->isOpen())
        return nullptr;
    const int block = r / BlockRows;
    auto it = blocks_.find(block);
    if (it == blocks_.end()) {
        // Painted while a request waits for the server: the block is worked out once it is
        // over, when the view asks for its rows again.
        if (forView && !afterWait_.mayRead())
            return nullptr;
        // With eight blocks held, the whole cache is emptied before the ninth goes in.
        if (blocks_.size() >= kCacheBlocks)
            blocks_.clear();
        const int from = block * BlockRows;
        // The last block may be shorter than BlockRows; calculate cuts the range, and the loop
        // goes by the number of texts returned.
        const std::vector<agquery::RowTexts> texts = lookups_->calculate(booking_->database(), values_, from, BlockRows);
        std::vector<Row> rows(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            rows[i].texts = texts[i];
            const agquery::BookingRow& b = values_[from + int(i)];
            for (const agquery::Column& c : columns_) {
                const int at = agquery::RowFields().indexOf(c.field);
                // Calculated columns have no place among the row fields, so indexOf gives -1 and
                // they are left to texts.
                if (at >= 0)
                    rows[i].shown.insert(c.field, storedText(c.field, b.value(at)));
            }
        }
        it = blocks_.insert(block, std::move(rows));
    }
    const size_t at = size_t(r - block * BlockRows);
    return at < it->size() ? &(*it)[at] : nullptr;
}

agquery::BookingRow TAgResultModel::bookingRow(int r) const
{
    return r >= 0 && r < int(values_.size()) ? values_[r] : agquery::BookingRow();
}

agquery::RowTexts TAgResultModel::texts(int r) const
{
    const Row* x = row(r);
    return x ? x->texts : agquery::RowTexts();
}

QVariant TAgResultModel::value(int r, const QString& field) const
{
    // Three sources, cheapest suitable one first: worked-out texts, then the fields read with the
    // query, and last the booking table itself, for which the cursor is moved to the record.
    if (agquery::IsCalculatedField(field)) {
        const Row* x = row(r);
        return x ? x->texts.value(field) : QVariant();
    }
    const int at = agquery::RowFields().indexOf(field);
    if (at >= 0)
        return r >= 0 && r < int(values_.size()) ? values_[r].value(at) : QVariant();
    if (!moveTo(r) || !booking_->hasField(field))
        return QVariant();
    return booking_->field(field).value();
}

// What the view asked for while a request waited is asked for again; the blocks worked out
// meanwhile stay.
void TAgResultModel::askAgain()
{
    // With no rows or columns the lower right corner would be an invalid index, and there is
    // nothing to repaint.
    if (recnos_.empty() || columns_.isEmpty())
        return;
    emit dataChanged(index(0, 0), index(int(recnos_.size()) - 1, int(columns_.size()) - 1), {Qt::DisplayRole});
}

int TAgResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(recnos_.size()); }

int TAgResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant TAgResultModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.column() >= columns_.size())
        return QVariant();
    // Asks as the view, so a null here can mean the block has to wait; the cell is painted empty
    // for now.
    const Row* x = row(index.row(), true);
    if (!x)
        return QVariant();
    const QString& field = columns_[index.column()].field;
    if (agquery::IsCalculatedField(field)) {
        const QVariant v = x->texts.value(field);
        // DueBack is the one calculated value that is a date; the others are shown as they are.
        if (v.typeId() == QMetaType::QDate)
            return FormatDateOrBlank(v.toDate());
        return v;
    }
    return x->shown.value(field);
}

QVariant TAgResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headings and other roles fall to Qt's default, which numbers the rows from 1.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[section].caption;
}
