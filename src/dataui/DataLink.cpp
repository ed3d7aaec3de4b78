/*
 * Turns the events of one table cursor into screen hooks and signals, and guards the steps that
 * change the record or move the cursor. Moves, inserts and changes of order, scope or filter first
 * pass leaveRecord(), which posts a pending edit and stops the step when that is refused. The
 * reaction to a step mostly comes back through the table's listener, so changes made straight on
 * the table take the same path. quiet_ silences that listener, while inLinkEdit_, inBeforeEdit_
 * and refusing_ keep a step in progress from being handled twice. Wherever recordChanged goes out,
 * calculate() has run before it.
 */
#include "dataui/DataLink.h"

#include "dataui/FieldText.h"
#include "db/DbError.h"
#include "platform/MessageResponder.h"

#include <QLocale>

namespace dataui {
namespace {

// Sets a flag for the life of the object and puts the old value back.
class FlagScope {
public:
    // The old value is restored rather than false, so that an inner scope on the same flag does
    // not clear it for the outer one.
    FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

// Keeps the link deaf to the table's events for the life of the object.
class QuietScope {
public:
    // A count, not a flag, so that quiet scopes can nest; events are heard again only at 0.
    QuietScope(int& count) : count_(count) { ++count_; }
    ~QuietScope() { --count_; }

private:
    int& count_;
};

// Writes range limits with a decimal point and no exponent whatever the user's locale: 0.5 gives
// 0.5 and 1000000 gives 1000000.
QString shortest(double d) { return QLocale::c().toString(d, 'f', QLocale::FloatingPointShortest); }

} // namespace

DataLink::DataLink(db::Table& table, QObject* parent) : QObject(parent), table_(table)
{
    listenerId_ = table_.addListener([this](db::TableEvent e) { onTableEvent(e); });
    // The baseline for onScrolled(). Without it the first move in a table that is already open
    // would look like a change of content.
    shape_ = currentShape();
}

DataLink::~DataLink() { table_.removeListener(listenerId_); }

bool DataLink::isEditing() const
{
    return table_.state() == db::TableState::Edit || table_.state() == db::TableState::Insert;
}

bool DataLink::hasRecord() const
{
    if (!table_.isOpen())
        return false;
    // Decided before the position is looked at, so a new record counts whatever recNo() reports.
    if (table_.state() == db::TableState::Insert)
        return true;
    // One end flag alone still leaves a current record; both together, or record number 0, mean
    // there is none.
    return table_.recNo() != 0 && !(table_.eof() && table_.bof());
}

// ---- calculated fields ------------------------------------------------------------------

void DataLink::addCalculatedField(const QString& name)
{
    if (!isCalculated(name))
        calcNames_ << name;
}

bool DataLink::isCalculated(const QString& name) const
{
    return calcNames_.contains(name, Qt::CaseInsensitive);
}

void DataLink::setCalculated(const QString& name, const QVariant& value)
{
    // A misspelt name in a calcFields hook fails here instead of leaving a field silently empty.
    if (!isCalculated(name))
        throw db::DbError(QString("%1 is not a calculated field of table %2").arg(name, table_.tableDef().name),
                          db::ErrNotFound);
    calc_.insert(name.toUpper(), value);
}

QVariant DataLink::calculated(const QString& name) const { return calc_.value(name.toUpper()); }

void DataLink::calculate()
{
    // Cleared even when no hook will run, so values of the previous record cannot linger.
    calc_.clear();
    // The hook also runs when the open table has no current record, and must cope with value()
    // returning an invalid QVariant then.
    if (calcFields && table_.isOpen())
        calcFields();
}

bool DataLink::hasField(const QString& name) const
{
    return isCalculated(name) || (table_.isOpen() && table_.hasField(name));
}

QVariant DataLink::value(const QString& name) const
{
    // A calculated name wins over a table field of the same name and is answered even without a
    // record.
    if (isCalculated(name))
        return calculated(name);
    if (!hasRecord())
        return QVariant();
    return table_.field(name).value();
}

QString DataLink::text(const QString& name, int decimals) const
{
    if (isCalculated(name)) {
        // decimals has no effect on calculated values; the hook decides how a number looks by what
        // it stores.
        const QVariant v = calculated(name);
        if (v.typeId() == QMetaType::QDate)
            return dateText(v.toDate());
        return v.toString();
    }
    if (!hasRecord())
        return QString();
    db::Field f = table_.field(name);
    return valueText(f.def(), f.value(), decimals);
}

void DataLink::setRange(const QString& field, double min, double max)
{
    ranges_.insert(field.toUpper(), Range{min, max});
}

bool DataLink::setFieldText(const QString& field, const QString& text, QString* error)
{
    db::Field f = table_.field(field);
    QVariant v;
    if (!parseValue(f.def(), text, &v, error))
        return false;
    const auto r = ranges_.constFind(field.toUpper());
    // A null value skips the range check, so a minimum above 0 does not stop a field from being
    // emptied.
    if (r != ranges_.constEnd() && !v.isNull()) {
        // Money values are whole ten-thousandths, while ranges are in plain units: 125000 is
        // compared as 12.5.
        const double d = f.def().type == db::FieldType::Money ? v.toLongLong() / 10000.0 : v.toDouble();
        if (d < r->min || d > r->max) {
            *error = QString("'%1' is not a valid value for %2. The allowed range is %3 to %4")
                         .arg(text.trimmed(), f.name(), shortest(r->min), shortest(r->max));
            return false;
        }
    }
    // Qualified because this member hides the free function of the same name, which does the
    // storing.
    return dataui::setFieldText(f, text, error);
}

// ---- states -----------------------------------------------------------------------------

bool DataLink::edit()
{
    if (!table_.isOpen())
        return false;
    if (isEditing())
        return true;
    if (!hasRecord())
        return false;
    if (beforeEdit) {
        // If the hook puts the record into edit state itself, this flag keeps onStateChanged()
        // from calling beforeEdit again. The handler then sends the signals and runs afterEdit,
        // which is why edit() returns early below.
        FlagScope guard(inBeforeEdit_);
        if (!beforeEdit())
            return false;
    }
    if (isEditing()) // the hook put the record into edit state itself
        return true;
    {
        // Makes onStateChanged() return at once, so the signals and afterEdit below run a single
        // time, and only when table_.edit() did not throw.
        FlagScope guard(inLinkEdit_);
        table_.edit();
    }
    calculate();
    emit stateChanged();
    emit recordChanged(); // the record was read again when it was locked
    runHook(afterEdit);
    return true;
}

bool DataLink::startEditing()
{
    if (isEditing())
        return true;
    if (!hasRecord())
        return false;
    try {
        return edit();
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
}

bool DataLink::insert()
{
    if (!leaveRecord())
        return false;
    // Nothing is signalled here; onStateChanged() does that for the insert state.
    table_.insert();
    return true;
}

bool DataLink::updateRecord()
{
    // The loop runs over a copy because a commit may lead to attach() or detach(), which change
    // controls_. When one control refuses, those before it have already written their text.
    const auto copy = controls_;
    for (BoundControl* c : copy)
        if (!c->commit())
            return false;
    return true;
}

bool DataLink::post()
{
    if (!isEditing())
        return true;
    // Pending text goes into the fields first, so that beforePost checks what the user sees.
    if (!updateRecord())
        return false;
    if (beforePost && !beforePost())
        return false;
    if (!isEditing()) // the hook finished the edit itself
        return true;
    table_.post();
    return true;
}

void DataLink::cancel()
{
    if (isEditing())
        table_.cancel();
}

bool DataLink::deleteRecord()
{
    // A record still being inserted is only cancelled, and that counts as a successful delete.
    if (table_.state() == db::TableState::Insert) {
        table_.cancel();
        return true;
    }
    if (!hasRecord())
        return false;
    table_.deleteRecord();
    return true;
}

// Callers act only after true, so neither a refusal nor an exception from the post lets the cursor
// move.
bool DataLink::leaveRecord() { return !isEditing() || post(); }

// ---- moves ------------------------------------------------------------------------------

bool DataLink::first()
{
    if (!leaveRecord())
        return false;
    table_.first();
    return true;
}

bool DataLink::prior()
{
    if (!leaveRecord())
        return false;
    table_.prior();
    return true;
}

bool DataLink::next()
{
    if (!leaveRecord())
        return false;
    table_.next();
    return true;
}

bool DataLink::last()
{
    if (!leaveRecord())
        return false;
    table_.last();
    return true;
}

bool DataLink::gotoRecord(qint64 recno)
{
    // False can therefore mean a refused post as well as a record that was not reached.
    if (!leaveRecord())
        return false;
    return table_.gotoRecord(recno);
}

bool DataLink::seek(const QVariant& key, db::SeekMode mode)
{
    if (!leaveRecord())
        return false;
    return table_.seek(key, mode);
}

bool DataLink::seekOrStay(const QVariant& key, db::SeekMode mode)
{
    if (!leaveRecord())
        return false;
    const qint64 was = table_.recNo();
    bool found;
    {
        // Hides both the seek and the way back. With the cursor on record 12, a miss that lands
        // elsewhere returns to 12 and no control reloads; with no record before (0) there is
        // nothing to return to.
        QuietScope quiet(quiet_);
        found = table_.seek(key, mode);
        if (!found && was != 0)
            table_.gotoRecord(was);
    }
    // The table's own event was swallowed, so the reaction to a successful move is run by hand,
    // after the quiet scope has ended.
    if (found)
        onScrolled();
    return found;
}

void DataLink::refresh()
{
    // Skipped while editing, so that unposted changes are not replaced by stored values.
    if (!table_.isOpen() || isEditing())
        return;
    bool moved = false;
    {
        QuietScope quiet(quiet_);
        try {
            table_.refresh();
        } catch (const db::DbError& e) {
            // Only a deleted record is dealt with, by going to the first one. Other errors reach
            // the caller before any signal is sent.
            if (e.code() != db::ErrRecordDeleted)
                throw;
            table_.first();
            moved = true;
        }
    }
    shape_ = currentShape();
    emit contentChanged();
    calculate();
    emit recordChanged();
    if (moved)
        runHook(afterScroll);
    runHook(dataChange);
}

// ---- order, scope, filter ---------------------------------------------------------------

bool DataLink::setIndexName(const QString& tag)
{
    if (!leaveRecord())
        return false;
    {
        QuietScope quiet(quiet_); // the same record stays current
        table_.setIndexName(tag);
    }
    // Not onScrolled(): the record is the same, so afterScroll and dataChange must not run.
    resync();
    return true;
}

bool DataLink::setScope(const QVariant& low, const QVariant& high)
{
    if (!leaveRecord())
        return false;
    table_.setScope(low, high);
    // Updated before first(), so that the scroll it causes finds no difference and does not send
    // contentChanged again. Grids thus rebuild before the new record is announced.
    shape_ = currentShape();
    emit contentChanged();
    table_.first();
    return true;
}

bool DataLink::cancelScope()
{
    if (!leaveRecord())
        return false;
    table_.cancelScope();
    shape_ = currentShape();
    emit contentChanged();
    table_.first();
    return true;
}

bool DataLink::setFilter(const QString& expression)
{
    if (!leaveRecord())
        return false;
    if (expression.trimmed().isEmpty()) {
        table_.setFiltered(false);
        table_.setFilter(QString());
    } else {
        table_.setFilter(expression); // throws for a bad expression before anything changes
        table_.setFiltered(true);
    }
    shape_ = currentShape();
    emit contentChanged();
    table_.first();
    return true;
}

void DataLink::resync()
{
    shape_ = currentShape();
    emit contentChanged();
    calculate();
    emit recordChanged();
}

DataLink::Shape DataLink::currentShape() const
{
    Shape s;
    s.open = table_.isOpen();
    if (s.open) {
        // Upper case, so that the same index named in another case is no change. A closed table
        // keeps the default values.
        s.index = table_.indexName().toUpper();
        s.scope = table_.hasScope();
        s.filter = table_.filter();
        s.filtered = table_.filtered();
    }
    return s;
}

// ---- quiet moves ------------------------------------------------------------------------

bool DataLink::cursorMovable() const
{
    return table_.isOpen() && table_.state() == db::TableState::Browse && table_.recNo() != 0 && !table_.eof()
           && !table_.bof();
}

DataLink::CursorKeeper::CursorKeeper(DataLink& link) : link_(link), mark_(link.table_.bookmark())
{
    ++link_.quiet_;
}

DataLink::CursorKeeper::~CursorKeeper()
{
    // An exception leaving a destructor would end the program, so it stops here.
    try {
        link_.restoreAfterQuiet(mark_);
    } catch (...) {
        // The cursor stays where the quiet moves left it; the next move puts things right.
    }
    // Lowered last, because the move back must be quiet too.
    --link_.quiet_;
}

void DataLink::restoreAfterQuiet(const db::Table::Bookmark& mark)
{
    // The end flags are tested as well, since a move that ran into an end may leave the record
    // number unchanged.
    if (table_.recNo() != mark.recno || table_.eof() || table_.bof()) {
        if (!table_.returnTo(mark)) {
            // The record went away meanwhile (deleted by another user): show the first one.
            table_.first();
            // Another record is now current, which the screen has to learn. The count is lowered
            // meanwhile so that moves made by the hooks are heard, unless an outer scope is still
            // quiet.
            --quiet_;
            onScrolled();
            ++quiet_;
            return;
        }
    }
    // Needed even if the cursor did not move back here: code under the keeper may have calculated
    // other records.
    calculate();
}

bool DataLink::hasPrior()
{
    if (!table_.isOpen() || isEditing() || table_.bof())
        return false;
    if (table_.recNo() == 0) // at the end after a seek past the last key: the last record is before it
        return table_.eof() && !table_.isEmpty();
    // With 1 record the answer is false, with 3 it is true.
    if (!cursorMovable())
        return table_.recordCount() > 1; // at the end: the record it stands on has others before it
    // What the cursor has read ahead may tell without a move (and, on a server, a trip there).
    if (const std::optional<bool> known = table_.neighbourKnown(false))
        return *known;
    CursorKeeper keep(*this);
    table_.prior();
    // Evaluated before keep is destroyed and moves the cursor back.
    return !table_.bof();
}

bool DataLink::hasNext()
{
    if (!table_.isOpen() || isEditing() || table_.eof() || table_.recNo() == 0)
        return false;
    if (!cursorMovable())
        return table_.recordCount() > 1;
    if (const std::optional<bool> known = table_.neighbourKnown(true))
        return *known;
    CursorKeeper keep(*this);
    table_.next();
    return !table_.eof();
}

// ---- controls ---------------------------------------------------------------------------

void DataLink::attach(BoundControl* control)
{
    // A control attached twice would commit twice. The link does not own controls, so each must be
    // detached before it is destroyed.
    if (std::find(controls_.begin(), controls_.end(), control) == controls_.end())
        controls_.push_back(control);
}

void DataLink::detach(BoundControl* control) { std::erase(controls_, control); }

// ---- table events -----------------------------------------------------------------------

void DataLink::onTableEvent(db::TableEvent e)
{
    // Dropped events are not made up for later; whoever raised the count must signal the outcome
    // itself.
    if (quiet_ > 0)
        return;
    switch (e) {
    case db::TableEvent::Opened:
    case db::TableEvent::Closed:
        shape_ = currentShape();
        calculate();
        emit contentChanged();
        emit stateChanged();
        emit recordChanged();
        break;
    case db::TableEvent::Scrolled: onScrolled(); break;
    case db::TableEvent::StateChanged: onStateChanged(); break;
    case db::TableEvent::Posted: onPosted(); break;
    case db::TableEvent::Deleted: onDeleted(); break;
    case db::TableEvent::FieldChanged:
        calculate();
        // Not recordChanged, which would make controls reload in the middle of an edit.
        emit fieldsChanged();
        break;
    }
}

void DataLink::onScrolled()
{
    const Shape s = currentShape();
    // Catches an order, scope or filter changed straight on the table without resync(), at the
    // next move.
    if (!(s == shape_)) {
        shape_ = s;
        emit contentChanged();
    }
    calculate();
    emit recordChanged();
    runHook(afterScroll);
    runHook(dataChange);
}

void DataLink::onStateChanged()
{
    // The cancel after a refused beforeEdit comes back here; the refusing branch sends the signals
    // itself, and afterCancel stays out of it.
    if (refusing_)
        return;
    switch (table_.state()) {
    case db::TableState::Edit:
        if (inLinkEdit_)
            return; // edit() goes on itself
        // Put into edit state straight on the table: the screen still gets its say.
        if (beforeEdit && !inBeforeEdit_) {
            bool ok;
            {
                FlagScope guard(inBeforeEdit_);
                ok = beforeEdit();
            }
            if (!ok) {
                // The hook may already have ended the edit before refusing.
                if (isEditing()) {
                    FlagScope guard(refusing_);
                    table_.cancel();
                }
                calculate();
                emit stateChanged();
                emit recordChanged();
                return;
            }
        }
        calculate();
        emit stateChanged();
        emit recordChanged();
        runHook(afterEdit);
        break;
    case db::TableState::Insert:
        calculate();
        emit stateChanged();
        emit recordChanged();
        break;
    case db::TableState::Browse:
        calculate();
        emit stateChanged();
        emit recordChanged();
        // A return to browse state is taken as a cancel; posts are handled in onPosted().
        runHook(afterCancel);
        runHook(dataChange);
        break;
    case db::TableState::Inactive: emit stateChanged(); break;
    }
}

void DataLink::onPosted()
{
    calculate();
    emit stateChanged();
    emit recordPosted(table_.recNo());
    emit recordChanged();
    runHook(afterPost);
    runHook(dataChange);
}

void DataLink::onDeleted()
{
    // Brought up to date because contentChanged is sent below in any case.
    shape_ = currentShape();
    calculate();
    emit stateChanged();
    emit contentChanged();
    emit recordChanged();
    runHook(afterScroll);
    runHook(dataChange);
}

} // namespace dataui
