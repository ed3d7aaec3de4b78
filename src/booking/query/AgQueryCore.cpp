/*
 * Turns the criteria and sort keys into one search over BOOKING, and works out the readable texts
 * of the bookings found. RunQuery returns record numbers in sort order and, when asked, the raw
 * fields of each booking in RowFields order. Lookups::calculate takes those raw rows and a range
 * within them, collects the numbers they name, reads people, companies and vehicles in bulk, and
 * fills one RowTexts per row. The four lookup cursors must have been opened by Lookups::open
 * before calculate seeks on them. Columns, sort keys and row fields are tied together by name and
 * by position, so the lists here and the enums in the header must change together.
 */
#include "booking/query/AgQueryCore.h"

#include "booking/lifecycle/CardDetails.h"

#include "db/DbError.h"
#include "db/RecordQuery.h"
#include "db/TablesOpening.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace agquery {

QStringList StatusItems()
{
    // Same order as StatusChoice, so that a position in this list can stand for the enum value; a
    // new status has to go into both at the same place.
    return {QStringLiteral("Open agreements only"), QStringLiteral("Closed agreements only"),
            QStringLiteral("Invoiced agreements only"), QStringLiteral("Reservations"),
            QStringLiteral("All agreements"), QStringLiteral("Credit notes")};
}

const QList<SortKey>& SortKeys()
{
    // Sort::keys holds positions in this list, so moving an entry changes what a stored choice
    // means; the default key 0 is RESNO. The second text is the field sorted on, the third the
    // column shown. They differ where a number or code is spelled out: "Renter/company" sorts by
    // the RENTER number while the grid shows RenterName, so the names need not look alphabetical.
    static const QList<SortKey> keys = {
        {"Res no.", "RESNO", "RESNO"},
        {"Ag. no.", "RA_NO", "RA_NO"},
        {"Start date", "STARTDATE", "RentalFrom"},
        {"Group", "GROUPCHRG", "ChargedGroup"},
        {"Renter/company", "RENTER", "RenterName"},
        {"Main driver", "DRIVER1", "Driver1Name"},
        {"Driver 1", "DRIVER2", "Driver2Name"},
        {"Driver 2", "DRIVER3", "Driver3Name"},
        {"Vehicle", "UNIT", "RegNumber"},
        {"Payment method", "METHOD", "PaymentMethod"},
        {"Source", "SOURCE", "SourceDesc"},
        {"Cashout number", "CASHOUT", "CASHOUT"},
        {"Credit card number", "CARDNUMBER", "CARDNUMBER"},
        {"Invoice date", "INVDATE", "INVDATE"},
    };
    return keys;
}

const QList<Column>& ResultColumns()
{
    // Built once, at the first call: the fourteen sort key columns in key order, then seven that
    // cannot be sorted on.
    static const QList<Column> columns = [] {
        QList<Column> c;
        for (const SortKey& k : SortKeys())
            c << Column{k.column, k.caption};
        c << Column{"RentalTo", "Rental to"} << Column{"Mileage", "Mileage"} << Column{"CDWPERDAY", "CDW per day"}
          << Column{"RentalTypeText", "Rental type"} << Column{"InterimNumber", "Last interim"}
          << Column{"VEMKOQUOTE", "Remote server quote number"} << Column{"APPROVAL", "Approval number"};
        return c;
    }();
    return columns;
}

QList<Column> GridColumns(const Sort& s)
{
    QList<Column> out;
    QSet<QString> shown;
    // Adds a column unless its field is there already, so a key picked twice gives one column.
    // RentalFrom pulls RentalTo in right behind it, and the later RentalTo of ResultColumns is
    // then skipped. With "Start date" as the sole key the grid begins RentalFrom, RentalTo, RESNO,
    // RA_NO.
    auto add = [&](const Column& c) {
        if (shown.contains(c.field))
            return;
        shown.insert(c.field);
        out << c;
        if (c.field == QLatin1String("RentalFrom") && !shown.contains(QStringLiteral("RentalTo"))) {
            shown.insert(QStringLiteral("RentalTo"));
            out << Column{"RentalTo", "Rental to"};
        }
    };
    // Positions outside the key list, such as -1 for no key, are passed over, so gaps between the
    // chosen keys do no harm.
    for (int k : s.keys)
        if (k >= 0 && k < SortKeys().size())
            add(Column{SortKeys()[k].column, SortKeys()[k].caption});
    for (const Column& c : ResultColumns())
        add(c);
    return out;
}

const QStringList& RowFields()
{
    // Must stay in step with enum RowField, entry for entry: rows are plain value lists read by
    // position, and a field inserted in one place alone would shift the meaning of those after it.
    static const QStringList fields = {"RESNO",    "RA_NO",      "STATUS",   "LINVOICED", "CREDITRA",   "RESTYPE",
                                       "INTERIM",  "UNIT",       "RENTER",   "DRIVER1",   "DRIVER2",    "DRIVER3",
                                       "GROUPCHRG", "METHOD",    "SOURCE",   "MILESIN",   "MILESOUT",   "STARTDATE",
                                       "TIMEOUT",  "TIMEIN",     "HIREDAYS", "CASHOUT",   "CARDNUMBER", "INVDATE",
                                       "CDWPERDAY", "VEMKOQUOTE", "APPROVAL"};
    return fields;
}

std::vector<qint64> RunQuery(std::shared_ptr<db::Database> database, const Criteria& c, const Sort& s,
                             QList<BookingRow>* rowsOut)
{
    db::RecordQuery q(std::move(database), QStringLiteral("BOOKING"));
    // STATUS 0 is a reservation, 1 an open and 2 a closed agreement. Closed and invoiced bookings
    // share STATUS 2 and are told apart by LINVOICED; credit notes are picked by CREDNOTE whatever
    // their STATUS.
    switch (c.status) {
    case OpenOnly: q.equals("STATUS", 1); break;
    case ClosedOnly:
        q.equals("STATUS", 2);
        q.isFalse("LINVOICED");
        break;
    case InvoicedOnly:
        q.equals("STATUS", 2);
        q.isTrue("LINVOICED");
        q.isFalse("CREDNOTE");
        break;
    case Reservations: q.equals("STATUS", 0); break;
    // A lower bound of 0 with no upper one, so reservations are among "All agreements".
    case AllAgreements: q.between("STATUS", 0, QVariant()); break;
    case CreditNotes: q.isTrue("CREDNOTE"); break;
    }
    // RENTER holds a person's number or a company's, depending on RESTYPE. The type list keeps a
    // company that happens to have the same number out of the result; the company criterion below
    // uses the remaining types.
    if (c.renter) {
        q.equals("RENTER", *c.renter);
        q.oneOf("RESTYPE", {1, 4, 5, 6});
    }
    if (c.driver1)
        q.equals("DRIVER1", *c.driver1);
    if (c.driver2)
        q.equals("DRIVER2", *c.driver2);
    if (c.driver3)
        q.equals("DRIVER3", *c.driver3);
    if (c.company) {
        q.equals("RENTER", *c.company);
        q.oneOf("RESTYPE", {0, 2, 3, 7});
    }
    if (c.unit)
        q.equals("UNIT", *c.unit);
    // Cut to the width of the stored code: 2 characters for a group, 3 for a source, 4 for a
    // payment method. Lookups::calculate seeks with the same widths.
    if (c.group)
        q.equals("GROUPCHRG", LeftStr(*c.group, 2));
    if (c.source)
        q.equals("SOURCE", LeftStr(*c.source, 3));
    if (c.method)
        q.equals("METHOD", LeftStr(*c.method, 4));
    if (c.cashout)
        q.equals("CASHOUT", *c.cashout);
    if (!c.auth.isEmpty())
        q.beginsWith("AUTHCODE", c.auth);
    if (!c.insurer.isEmpty())
        q.beginsWith("COICOMPANY", c.insurer);
    // A range without an end means the single day of its start; one without a valid start adds no
    // condition.
    auto range = [&](const char* field, const DateRange& r) {
        if (r.isSet())
            q.between(field, r.start, r.end.isValid() ? r.end : r.start);
    };
    range("BOOKDATE", c.entered);
    range("STARTDATE", c.rentalStart);
    range("INVDATE", c.invoiced);
    // The last day of the rental: start + hire days - 1.
    if (c.rentalEnd.isSet())
        q.dayOffsetBetween("STARTDATE", "HIREDAYS", -1, c.rentalEnd.start,
                           c.rentalEnd.end.isValid() ? c.rentalEnd.end : c.rentalEnd.start);
    // On hire that day: started on or before it, and the last day not before it. A rental from 10
    // March for 3 days ends on 12 March by this count, so it is found for 10, 11 and 12 March but
    // not for 13.
    if (c.outOn.isValid()) {
        q.between("STARTDATE", QVariant(), c.outOn);
        q.dayOffsetBetween("STARTDATE", "HIREDAYS", -1, c.outOn, QDate());
    }
    // The chosen keys, First to Sixth; with "Descending order" the last one descends.
    struct Key {
        QString field;
        bool descending;
    };
    QList<Key> keys;
    for (int i = 0; i < 6; ++i)
        if (s.keys[i] >= 0 && s.keys[i] < SortKeys().size())
            keys << Key{SortKeys()[s.keys[i]].field, false};
    // The direction box acts on the last chosen key and the others ascend. With the default Sort,
    // RESNO is the one key, so the highest reservation number comes first.
    if (!keys.isEmpty())
        keys.last().descending = s.descending;
    const QString card = QStringLiteral("CARDNUMBER");
    const bool cardKey = std::any_of(keys.begin(), keys.end(), [&](const Key& k) { return k.field == card; });
    // When the card number is among the keys, no order is given to the search at all: ordering by
    // the enciphered text would be meaningless, and the whole sort is done below on the deciphered
    // values.
    if (!cardKey)
        for (const Key& k : keys)
            q.orderBy(k.field, k.descending);
    // Without a card criterion or card key the search does all the work, and its result is
    // returned as it comes; record numbers alone are asked for when the caller wants no rows.
    if (c.card.isEmpty() && !cardKey) {
        if (!rowsOut)
            return q.recordNumbers();
        std::vector<qint64> found;
        *rowsOut = q.select(RowFields(), &found);
        return found;
    }
    // Card numbers are stored enciphered: the search and the card-number order work on the
    // numbers deciphered.
    QStringList fields{card};
    // Each row read is laid out as the stored card number at 0, the sort keys from 1 when sorting
    // here, then the RowFields values from rowAt. With the keys card number and RESNO, rowAt is 3;
    // with a card criterion alone it is 1.
    if (cardKey)
        for (const Key& k : keys)
            fields << k.field;
    const int rowAt = int(fields.size());
    if (rowsOut)
        fields << RowFields();
    std::vector<qint64> found;
    QList<QVariantList> rows = q.select(fields, &found);
    const TCardNumberReader cards;
    // Positions in rows and found that pass the card test. Filtering and sorting move these
    // indexes rather than the rows, which keeps each row paired with its record number.
    std::vector<int> kept;
    for (int i = 0; i < rows.size(); ++i) {
        const QString stored = rows[i].value(0).toString();
        if (!c.card.isEmpty() && !cards.BeginsWith(stored, c.card))
            continue;
        // The sort copy of the number is replaced, not the one in the RowFields part, so the rows
        // handed out still carry the card number in its stored form.
        if (cardKey)
            for (int k = 0; k < keys.size(); ++k)
                if (keys[k].field == card)
                    rows[i][k + 1] = cards.NumberOf(stored);
        kept.push_back(i);
    }
    // If the card number is merely a criterion, the rows already came in the order asked of the
    // search and kept preserves it.
    if (cardKey)
        std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
            for (int k = 0; k < keys.size(); ++k) {
                const QPartialOrdering o = QVariant::compare(rows[a][k + 1], rows[b][k + 1]);
                // The first key that differs decides. For a descending key the test is turned
                // round: Less gives false and Greater gives true. Values that are equal or cannot
                // be compared go on to the next key.
                if (o == QPartialOrdering::Less || o == QPartialOrdering::Greater)
                    return (o == QPartialOrdering::Less) != keys[k].descending;
            }
            // Rows equal in all keys must compare false both ways, as the sort requires; being
            // stable, it leaves them in the order read.
            return false;
        });
    std::vector<qint64> out;
    out.reserve(kept.size());
    if (rowsOut) {
        rowsOut->clear();
        rowsOut->reserve(qsizetype(kept.size()));
    }
    // Both lists are filled in one pass, so entry i of rowsOut belongs to record number i of the
    // result. The caller relies on that pairing.
    for (int i : kept) {
        out.push_back(found[size_t(i)]);
        // Leaves off the card number and sort values in front, so the caller gets positions that
        // fit RowField.
        if (rowsOut)
            rowsOut->append(rows[i].mid(rowAt));
    }
    return out;
}

QDate DueBack(const QDate& start, int hireDays, double timeOut, double timeIn)
{
    // Without a start date there is nothing to count from, and a null date is returned.
    if (!start.isValid())
        return QDate();
    // Times are compared as whole hundredths, so that tiny differences between doubles do not
    // count. Starting 10 March for 3 days, out 9.00 and in 17.00 gives 900 < 1700 and so 12 March;
    // out 10.00 and in 9.00 gives 13 March, as do equal times.
    const bool earlier = std::lround(timeOut * 100) < std::lround(timeIn * 100);
    return start.addDays(hireDays - (earlier ? 1 : 0));
}

bool IsCalculatedField(const QString& name)
{
    // The names RowTexts::value answers to. The result model asks here first to decide between
    // worked-out texts and stored fields, so a text added to RowTexts needs its name both here and
    // there.
    static const QSet<QString> names = {"RentalTypeText", "InterimNumber", "RegNumber",   "Make",         "RenterName",
                                        "DRenterName",    "DRenterAdd1",   "DRenterAdd2", "DRenterAdd3",  "DRenterAdd4",
                                        "DRenterPhone",   "Driver1Name",   "DDriverName", "DDriverAdd1",  "DDriverAdd2",
                                        "DDriverAdd3",    "DDriverAdd4",   "DDriverPhone", "Driver2Name", "Driver3Name",
                                        "ChargedGroup",   "PaymentMethod", "SourceDesc",  "Mileage",      "DueBack",
                                        "RentalFrom",     "RentalTo"};
    return names.contains(name);
}

QVariant RowTexts::value(const QString& n) const
{
    if (n == "RentalTypeText") return RentalTypeText;
    if (n == "InterimNumber") return InterimNumber;
    if (n == "RegNumber") return RegNumber;
    if (n == "Make") return Make;
    if (n == "RenterName") return RenterName;
    if (n == "DRenterName") return DRenterName;
    // The digit after the ten-letter prefix picks the line: DRenterAdd3 gives index 2. A missing
    // or odd digit is held within 1 to 4, so the array is not overrun.
    if (n.startsWith("DRenterAdd")) return DRenterAdd[qBound(1, n.mid(10).toInt(), 4) - 1];
    if (n == "DRenterPhone") return DRenterPhone;
    if (n == "Driver1Name") return Driver1Name;
    if (n == "DDriverName") return DDriverName;
    if (n.startsWith("DDriverAdd")) return DDriverAdd[qBound(1, n.mid(10).toInt(), 4) - 1];
    if (n == "DDriverPhone") return DDriverPhone;
    if (n == "Driver2Name") return Driver2Name;
    if (n == "Driver3Name") return Driver3Name;
    if (n == "ChargedGroup") return ChargedGroup;
    if (n == "PaymentMethod") return PaymentMethod;
    if (n == "SourceDesc") return SourceDesc;
    if (n == "Mileage") return Mileage;
    if (n == "DueBack") return DueBack;
    if (n == "RentalFrom") return RentalFrom;
    if (n == "RentalTo") return RentalTo;
    return QVariant();
}

QList<QPair<QString, QString>> Lookups::Tables()
{
    return {{"VTYPE", "TYPE"}, {"GROUPS", "GROUP"}, {"PAYTYPE", "PAYMETH"}, {"SOURCE", "SOURCE"}};
}

bool Lookups::open(const QString& folder, bool together)
{
    // Same order as Tables(), since the two are walked with one index.
    db::Table* const cursors[] = {&vtype_, &groups_, &paytype_, &source_};
    const QList<QPair<QString, QString>> tables = Tables();
    try {
        auto database = db::Database::openFolder(folder);
        // On a database server their locks and their records (small tables whole, for the
        // seeks) are asked for together.
        QList<db::TablesOpening::Opened> opened;
        // Tables already open are left out here and skipped in the loop below, so open can be
        // called again after a failure or while some stand open.
        for (int i = 0; i < tables.size(); ++i)
            if (together && !cursors[i]->isOpen())
                opened.append(db::TablesOpening::Opened{tables[i].first, tables[i].second});
        // Has to stay alive until the loop has opened the tables, which is why it is a named
        // object and not a temporary.
        const db::TablesOpening opening(folder, opened);
        for (int i = 0; i < tables.size(); ++i) {
            db::Table& t = *cursors[i];
            if (t.isOpen())
                continue;
            t.setDatabase(database);
            t.setTableName(tables[i].first);
            // Given before the open: the open reads its first records in that order.
            t.setIndexName(tables[i].second);
            t.open();
        }
    } catch (const db::DbError&) {
        // Tables opened before the failure are left open; the caller decides whether to call
        // close.
        return false;
    }
    return true;
}

void Lookups::close()
{
    for (db::Table* t : {&vtype_, &groups_, &paytype_, &source_})
        t->close();
}

namespace {

QString trimmed(db::Table& t, const char* f) { return t.field(QString::fromLatin1(f)).asString().trimmed(); }

// The index is searched by the number's formatted text. Zero and below stand for no reference and
// are not sought.
bool seekNumber(db::Table& t, qint64 n) { return n > 0 && t.seek(FormatNumber6(std::int64_t(n)), db::SeekMode::Exact); }

// A blank code finds nothing rather than whatever record a blank key might match. On success the
// cursor stands on the record, so its fields must be read before the next seek on that table.
bool seekCode(db::Table& t, const QString& code, int width)
{
    const QString key = LeftStr(code, width);
    return !key.trimmed().isEmpty() && t.seek(key, db::SeekMode::Exact);
}

// The records that rows name, by number: the fields asked for of each, read in one request.
class Named {
public:
    Named(const std::shared_ptr<db::Database>& database, const QString& table, const QString& numberField,
          const QStringList& fields, const QSet<qint64>& numbers)
    {
        // No numbers, no request: a block without company rentals does not touch the company
        // table.
        if (numbers.isEmpty())
            return;
        QList<QVariant> wanted;
        wanted.reserve(numbers.size());
        for (qint64 n : numbers)
            wanted << n;
        db::RecordQuery q(database, table);
        // The number is selected ahead of the wanted fields, which is why text() adds one to its
        // position and why raw reads of a record count from the number as 0.
        q.oneOf(numberField, wanted);
        // The first of a number in record order, as a seek on the number finds it.
        const QList<QVariantList> rows = q.select(QStringList{numberField} + fields);
        for (const QVariantList& r : rows) {
            const qint64 n = r.value(0).toLongLong();
            if (!byNumber_.contains(n))
                byNumber_.insert(n, r);
        }
    }
    // The record of number n, null when there is none.
    const QVariantList* find(qint64 n) const
    {
        // The pointer leads into this object's own table, which does not change after
        // construction; it is good for as long as the Named object lives.
        auto it = byNumber_.constFind(n);
        return n > 0 && it != byNumber_.constEnd() ? &it.value() : nullptr;
    }

private:
    QHash<qint64, QVariantList> byNumber_;
};

// A text field of a record read by Named (position 0 is its number).
QString text(const QVariantList& r, int i) { return r.value(i + 1).toString().trimmed(); }

const QStringList& personFields()
{
    static const QStringList f = {"TITLE", "SURNAME", "FORENAME", "HOME1", "HOME2",
                                  "HOME3", "HOME4",   "HOME5",    "HOMEP", "HOMETEL"};
    return f;
}
// Positions in personFields(), to be kept in the same order as that list.
enum { PTitle, PSurname, PForename, PHome1, PHome2, PHome3, PHome4, PHome5, PPostcode, PPhone };

QString personName(const QVariantList& r) { return FullName(text(r, PTitle), text(r, PSurname), false, text(r, PForename)); }

// Fits five address fields and the postcode into four lines: the first two share line one, the
// fifth and the postcode share line four.
void homeAddress(const QVariantList& r, QString add[4], QString& phone)
{
    add[0] = JoinWithSpace(text(r, PHome1), text(r, PHome2));
    add[1] = text(r, PHome3);
    add[2] = text(r, PHome4);
    add[3] = text(r, PHome5) + QLatin1Char(' ') + text(r, PPostcode);
    phone = text(r, PPhone);
}

const QStringList& companyFields()
{
    static const QStringList f = {"CONAME", "COADDRESS", "COSTREET", "COLOCALITY", "COTOWN", "COCOUNTY", "COPOSTCODE", "PHONE"};
    return f;
}
// Positions in companyFields(); the same rule of equal order holds.
enum { CName, CAddress, CStreet, CLocality, CTown, CCounty, CPostcode, CPhone };

// A null or absent value comes out as 0, which the code here treats as no reference.
qint64 number(const BookingRow& b, RowField f) { return b.value(f).toLongLong(); }

} // namespace

std::vector<RowTexts> Lookups::calculate(const std::shared_ptr<db::Database>& database, const QList<BookingRow>& rows,
                                         int from, int count)
{
    // The range is cut to the rows there are, so callers may ask for a full block at the end: of
    // 70 rows, from 64 with a count of 32 yields 6 texts. A range past the end yields none.
    from = qBound(0, from, int(rows.size()));
    count = qBound(0, count, int(rows.size()) - from);
    // The people, companies and vehicles the rows name, each kind read once for all of them.
    QSet<qint64> people, companies, units;
    for (int i = from; i < from + count; ++i) {
        const BookingRow& b = rows[i];
        // The rental type decides which table the renter number belongs to. The second pass below
        // must make the same choice, or it would look for the number among records that were not
        // read.
        const int type = int(number(b, FRestype));
        (IsCompanyRental(type) ? companies : people).insert(number(b, FRenter));
        for (RowField f : {FDriver1, FDriver2, FDriver3})
            people.insert(number(b, f));
        units.insert(number(b, FUnit));
    }
    // Bookings without a second driver, for example, put a 0 in the set; taken out, it is not
    // asked for.
    for (QSet<qint64>* set : {&people, &companies, &units})
        set->remove(0);
    // At most three requests however many rows there are, where a seek for each row would cost
    // several per booking.
    const Named persons(database, "RENTER", "RENTER", personFields(), people);
    const Named firms(database, "COMPANY", "COMPANY", companyFields(), companies);
    const Named vehicles(database, "VEHICLE", "UNIT", {"REG_NO", "VTYPE"}, units);

    std::vector<RowTexts> texts;
    texts.reserve(size_t(count));
    for (int i = from; i < from + count; ++i) {
        const BookingRow& b = rows[i];
        RowTexts t;
        const int type = int(number(b, FRestype));
        t.RentalTypeText = RentalTypeText(type, false);
        const qint64 interim = number(b, FInterim);
        t.InterimNumber = interim >= 1 ? QString::number(interim) : QString();
        // Position 0 of the vehicle record is UNIT, 1 is REG_NO and 2 is VTYPE, the number that
        // leads on to the make and model.
        if (const QVariantList* v = vehicles.find(number(b, FUnit))) {
            t.RegNumber = text(*v, 0);
            if (seekNumber(vtype_, v->value(2).toLongLong()))
                t.Make = trimmed(vtype_, "MAKE") + QLatin1Char(' ') + trimmed(vtype_, "MODEL") + QLatin1Char(' ') +
                         FuelText(vtype_.field("DIESEL").asBoolean());
        }
        const qint64 renter = number(b, FRenter);
        if (IsCompanyRental(type)) {
            if (const QVariantList* c = firms.find(renter)) {
                t.RenterName = t.DRenterName = text(*c, CName);
                t.DRenterAdd[0] = JoinWithSpace(text(*c, CAddress), text(*c, CStreet));
                t.DRenterAdd[1] = text(*c, CLocality);
                t.DRenterAdd[2] = text(*c, CTown);
                t.DRenterAdd[3] = text(*c, CCounty) + QLatin1Char(' ') + text(*c, CPostcode);
                t.DRenterPhone = text(*c, CPhone);
            }
        } else if (const QVariantList* r = persons.find(renter)) {
            t.RenterName = t.DRenterName = personName(*r);
            homeAddress(*r, t.DRenterAdd, t.DRenterPhone);
        }
        const qint64 d1 = number(b, FDriver1);
        // The order of the cases matters: the two fixed texts come before the lookup, and with
        // them the DDriver name, address and phone stay empty. A driver found by number fills both
        // Driver1Name and the DDriver fields.
        if (IsRenterDriving(type) || (IsCompanyRental(type) && d1 == renter && d1 > 0)) {
            t.Driver1Name = QStringLiteral("As renter");
        } else if (IsAuthorisedDriversOnly(type)) {
            t.Driver1Name = QStringLiteral("Unnamed but authorised drivers only");
        } else if (const QVariantList* d = persons.find(d1)) {
            t.Driver1Name = t.DDriverName = personName(*d);
            homeAddress(*d, t.DDriverAdd, t.DDriverPhone);
        }
        if (const QVariantList* d = persons.find(number(b, FDriver2)))
            t.Driver2Name = personName(*d);
        if (const QVariantList* d = persons.find(number(b, FDriver3)))
            t.Driver3Name = personName(*d);
        if (seekCode(groups_, b.value(FGroupCharged).toString(), 2))
            t.ChargedGroup = trimmed(groups_, "DESC");
        if (seekCode(paytype_, b.value(FMethod).toString(), 4))
            t.PaymentMethod = trimmed(paytype_, "DESCR");
        if (seekCode(source_, b.value(FSource).toString(), 3))
            t.SourceDesc = trimmed(source_, "DESC");
        // Computed for closed agreements alone; for other bookings Mileage keeps its 0.
        if (number(b, FStatus) == 2)
            t.Mileage = number(b, FMilesIn) - number(b, FMilesOut);
        const QDate start = b.value(FStartDate).toDate();
        const double out = b.value(FTimeOut).toDouble();
        const double in = b.value(FTimeIn).toDouble();
        // Must come before RentalTo, which shows the in time at this date.
        t.DueBack = DueBack(start, int(number(b, FHireDays)), out, in);
        t.RentalFrom = DateAtTimeText(Currency::fromDouble(out), start);
        t.RentalTo = DateAtTimeText(Currency::fromDouble(in), t.DueBack);
        texts.push_back(std::move(t));
    }
    return texts;
}

RowTexts Lookups::calculate(db::Table& booking)
{
    BookingRow row;
    // Builds the same positional row that RunQuery delivers, so a single booking goes through the
    // same steps as a block of results. One row in gives exactly one text back, which makes
    // front() valid.
    for (const QString& f : RowFields())
        row << booking.field(f).value();
    return calculate(booking.database(), {row}, 0, 1).front();
}

} // namespace agquery
