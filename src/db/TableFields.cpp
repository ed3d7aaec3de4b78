// The fields of a table: finding them by name, reading and setting their values, and the
// Field handle the callers hold.
#include "db/Table.h"

#include "db/DbError.h"

#include <QRegularExpression>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace db {

// ---- fields -----------------------------------------------------------------------------

void Table::setValueAt(int i, QVariant stored)
{
    // The value arrives here already in stored form: setValue converts it before the call, and
    // clear passes an empty QVariant.
    setStoredAt(i, [&stored](QVariant& slot) { slot = std::move(stored); });
}

// Every setter of Field ends up here. The callable gets the slot to write into, so a typed setter
// can fill the buffer directly. If it throws, the flags below stay as they were and the listeners
// hear nothing.
template <typename Store>
void Table::setStoredAt(int i, Store&& store)
{
    if (state_ != TableState::Edit && state_ != TableState::Insert) {
        // A value that cannot be converted is refused for that first.
        QVariant converted;
        store(converted);
        throw DbError(QString("Table %1 is not in edit or insert mode").arg(def_.name), ErrGeneral);
    }
    ensureLoaded();
    store(buf_[i]);
    // A field is listed when its slot first becomes ready: setting field 3 twice adds 3 to
    // converted_ once. With convertedAll_ set, nothing is listed.
    if (!ready_[i] && !convertedAll_)
        converted_.push_back(i);
    ready_[i] = 1;
    modified_ = true;
    if (!listeners_.empty())
        notify(TableEvent::FieldChanged);
}

// A failed lookup is remembered too, as a negative number, which the callers turn into their
// error. The numbers hold as long as the fields of def_ keep their order.
int Table::fieldIndex(const QString& name) const
{
    // Names are looked for once per spelling: reports and loops ask for the same few fields
    // on every record of tables of a couple of hundred fields.
    auto it = fieldNumbers_.constFind(name);
    if (it == fieldNumbers_.cend())
        it = fieldNumbers_.insert(name, def_.fieldIndex(name));
    return *it;
}

Field Table::field(const QString& name)
{
    checkOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QString("Field %1 does not exist in table %2").arg(name, def_.name), ErrNotFound);
    // The handle keeps the table's address and the field number, not a value: each read goes back
    // to the table, so the handle must not outlive it.
    return Field(this, i);
}

Field Table::field(const char* name)
{
    // Programs name fields by literal texts: the number is found once per text, and the text
    // is compared again on each use, since the same address may hold another name later.
    if (state_ != TableState::Inactive)
        for (const LiteralField& f : literalFields_)
            if (f.address == name && std::strcmp(f.text.constData(), name) == 0)
                return Field(this, f.number);
    return Field(this, literalField(name));
}

// The slow path of field(const char*), taken when the table is inactive or no remembered text
// matches.
int Table::literalField(const char* name)
{
    checkOpen();
    const QString n = QString::fromUtf8(name);
    const int i = fieldIndex(n);
    if (i < 0)
        throw DbError(QString("Field %1 does not exist in table %2").arg(n, def_.name), ErrNotFound);
    // Keeps one entry per address. If a buffer held "CODE" and now holds "NAME", the old entry
    // fails the text comparison, comes here and is replaced.
    std::erase_if(literalFields_, [name](const LiteralField& f) { return f.address == name; });
    // The list is searched from the start on each use, so it stops growing at 64 entries; further
    // names still go through fieldIndex and its own cache. The QByteArray copies the text, which
    // may change at its address.
    if (literalFields_.size() < 64)
        literalFields_.push_back(LiteralField{name, QByteArray(name), i});
    return i;
}

Field Table::field(int index)
{
    // Programs loop over fields by number: the checks cost little when they pass.
    if (state_ == TableState::Inactive || index < 0 || index >= def_.fields.size()) [[unlikely]] {
        // An inactive table also lands here, so checkOpen has its say before the number is blamed.
        checkOpen();
        throw DbError(QString("Field number %1 does not exist in table %2").arg(index).arg(def_.name), ErrNotFound);
    }
    return Field(this, index);
}

int Table::addListener(std::function<void(TableEvent)> f)
{
    listeners_.emplace_back(nextListener_, std::move(f));
    // Returns the id just stored with the listener, which removeListener needs; the counter moves
    // on afterwards, so ids are not reused.
    return nextListener_++;
}

void Table::removeListener(int id)
{
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void Table::notify(TableEvent e)
{
    if (listeners_.empty())
        return;
    // A listener may add or remove listeners while it runs, which would invalidate a loop over
    // listeners_ itself. One removed during the round still gets this event; one added waits for
    // the next.
    auto copy = listeners_;
    for (auto& l : copy)
        l.second(e);
}

// ---- Field ------------------------------------------------------------------------------

QString Field::name() const { return t_->def_.fields[i_].name; }
const FieldDef& Field::def() const { return t_->def_.fields.at(i_); }
QVariant Field::value() const { return t_->valueAt(i_); }
bool Field::isNull() const { return t_->valueAt(i_).isNull(); }
void Field::clear() { t_->setValueAt(i_, QVariant()); }
// toStored runs before the table checks its mode, so here too a conversion error comes first.
void Field::setValue(const QVariant& v) { t_->setValueAt(i_, toStored(def(), v)); }

QString Field::asString() const
{
    const QVariant& v = t_->valueAt(i_);
    if (v.isNull())
        return QString();
    switch (def().type) {
    case FieldType::Numeric: {
        const double d = v.toDouble();
        return QString::number(d, 'f', def().decimals);
    }
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
    case FieldType::Double: return QString::number(v.toDouble(), 'g', 15);
    // The pattern takes the trailing zeros and a point left bare: "12.5000" becomes "12.5" and
    // "10.0000" becomes "10". The four decimals protect the zeros of the whole part.
    case FieldType::Money: return Currency::fromRaw(v.toLongLong()).toString(4).remove(QRegularExpression("\\.?0+$"));
    case FieldType::Date: return v.toDate().toString("dd/MM/yyyy");
    case FieldType::TimeStamp: return v.toDateTime().toString("dd/MM/yyyy HH:mm:ss");
    case FieldType::Logical: return v.toBool() ? "True" : "False";
    case FieldType::Blob: return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
    }
}

void Field::setAsString(const QString& v)
{
    t_->setStoredAt(i_, [&](QVariant& slot) { storeText(slot, def(), v); });
}

qint64 Field::asInteger() const
{
    StoredNumber n;
    if (t_->numberAt(i_, n)) {
        if (n.null)
            return 0;
        if (!n.whole)
            return roundedWhole(n.d);
        // Money is held in ten-thousandths and the division drops the fraction: 129999 gives 12,
        // and -129999 gives -12.
        return def().type == FieldType::Money ? n.i / 10000 : n.i;
    }
    return integerFromValue();
}

qint64 Field::integerFromValue() const { return storedAsInteger(def(), t_->valueAt(i_)); }

void Field::setAsInteger(qint64 v)
{
    t_->setStoredAt(i_, [&](QVariant& slot) { storeInteger(slot, def(), v); });
}

double Field::asFloat() const
{
    StoredNumber n;
    if (t_->numberAt(i_, n)) {
        if (n.null)
            return 0;
        if (!n.whole)
            return n.d;
        return def().type == FieldType::Money ? static_cast<double>(n.i) / 10000.0 : static_cast<double>(n.i);
    }
    return storedAsFloat(def(), t_->valueAt(i_));
}

void Field::setAsFloat(double v)
{
    t_->setStoredAt(i_, [&](QVariant& slot) { storeNumber(slot, def(), v); });
}

Currency Field::asCurrency() const
{
    StoredNumber n;
    // Money is taken from its raw integer without passing through a double, so no digit is lost;
    // other types go through asFloat.
    if (def().type == FieldType::Money && t_->numberAt(i_, n))
        return n.null ? Currency() : Currency::fromRaw(n.i);
    if (def().type != FieldType::Money)
        return Currency::fromDouble(asFloat());
    return storedAsCurrency(def(), t_->valueAt(i_));
}

void Field::setAsCurrency(Currency v)
{
    const FieldDef& f = def();
    if (f.type == FieldType::Money)
        t_->setStoredAt(i_, [&](QVariant& slot) { storeStoredInteger(slot, v.raw); });
    else
        t_->setStoredAt(i_, [&](QVariant& slot) { storeNumber(slot, f, v.toDouble()); });
}

QDate Field::asDate() const
{
    const QVariant& v = t_->valueAt(i_);
    if (v.isNull())
        return QDate();
    if (def().type == FieldType::TimeStamp)
        return v.toDateTime().date();
    if (def().type == FieldType::Date)
        return v.toDate();
    // Other types are read as text in the form asString gives dates; text that does not fit yields
    // an invalid QDate.
    return QDate::fromString(v.toString().trimmed(), "dd/MM/yyyy");
}

void Field::setAsDate(const QDate& v)
{
    t_->setStoredAt(i_, [&](QVariant& slot) { storeDate(slot, def(), v); });
}

QDateTime Field::asDateTime() const
{
    const QVariant& v = t_->valueAt(i_);
    if (v.isNull())
        return QDateTime();
    // A date without a time becomes the first moment of that day in local time.
    if (def().type == FieldType::Date)
        return v.toDate().startOfDay();
    return v.toDateTime();
}

// An invalid date and time is stored as null.
void Field::setAsDateTime(const QDateTime& v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }

bool Field::asBoolean() const
{
    const QVariant& v = t_->valueAt(i_);
    // Null reads as false, so isNull is needed to tell the two apart.
    return !v.isNull() && v.toBool();
}

void Field::setAsBoolean(bool v) { setValue(QVariant(v)); }
QByteArray Field::asBytes() const { return t_->valueAt(i_).toByteArray(); }
void Field::setAsBytes(const QByteArray& v) { setValue(QVariant(v)); }

} // namespace db
