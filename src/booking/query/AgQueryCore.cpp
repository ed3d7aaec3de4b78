#include "booking/query/AgQueryCore.h"

#include "booking/lifecycle/CardDetails.h"

#include "db/DbError.h"
#include "db/RecordQuery.h"
#include "db/TablesOpening.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace agquery {

QStringList StatusItems()
{
    return {QStringLiteral("Open agreements only"), QStringLiteral("Closed agreements only"),
            QStringLiteral("Invoiced agreements only"), QStringLiteral("Reservations"),
            QStringLiteral("All agreements"), QStringLiteral("Credit notes")};
}

const QList<SortKey>& SortKeys()
{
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
    for (int k : s.keys)
        if (k >= 0 && k < SortKeys().size())
            add(Column{SortKeys()[k].column, SortKeys()[k].caption});
    for (const Column& c : ResultColumns())
        add(c);
    return out;
}

std::vector<qint64> RunQuery(std::shared_ptr<db::Database> database, const Criteria& c, const Sort& s)
{
    db::RecordQuery q(std::move(database), QStringLiteral("BOOKING"));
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
    case AllAgreements: q.between("STATUS", 0, QVariant()); break;
    case CreditNotes: q.isTrue("CREDNOTE"); break;
    }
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
    if (!keys.isEmpty())
        keys.last().descending = s.descending;
    const QString card = QStringLiteral("CARDNUMBER");
    const bool cardKey = std::any_of(keys.begin(), keys.end(), [&](const Key& k) { return k.field == card; });
    if (!cardKey)
        for (const Key& k : keys)
            q.orderBy(k.field, k.descending);
    if (c.card.isEmpty() && !cardKey)
        return q.recordNumbers();
    // Card numbers are stored enciphered: the search and the card-number order work on the
    // numbers deciphered.
    QStringList fields{card};
    if (cardKey)
        for (const Key& k : keys)
            fields << k.field;
    std::vector<qint64> found;
    QList<QVariantList> rows = q.select(fields, &found);
    const TCardNumberReader cards;
    std::vector<int> kept;
    for (int i = 0; i < rows.size(); ++i) {
        const QString stored = rows[i].value(0).toString();
        if (!c.card.isEmpty() && !cards.BeginsWith(stored, c.card))
            continue;
        if (cardKey)
            for (int k = 0; k < keys.size(); ++k)
                if (keys[k].field == card)
                    rows[i][k + 1] = cards.NumberOf(stored);
        kept.push_back(i);
    }
    if (cardKey)
        std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
            for (int k = 0; k < keys.size(); ++k) {
                const QPartialOrdering o = QVariant::compare(rows[a][k + 1], rows[b][k + 1]);
                if (o == QPartialOrdering::Less || o == QPartialOrdering::Greater)
                    return (o == QPartialOrdering::Less) != keys[k].descending;
            }
            return false;
        });
    std::vector<qint64> out;
    out.reserve(kept.size());
    for (int i : kept)
        out.push_back(found[size_t(i)]);
    return out;
}

QDate DueBack(const QDate& start, int hireDays, double timeOut, double timeIn)
{
    if (!start.isValid())
        return QDate();
    const bool earlier = std::lround(timeOut * 100) < std::lround(timeIn * 100);
    return start.addDays(hireDays - (earlier ? 1 : 0));
}

bool IsCalculatedField(const QString& name)
{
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

bool Lookups::open(const QString& folder)
{
    struct Open {
        db::Table* t;
        const char* name;
        const char* index;
    };
    const Open opens[] = {{&renter_, "RENTER", "RENTER"}, {&company_, "COMPANY", "ID"},  {&vehicle_, "VEHICLE", "UNIT"},
                          {&vtype_, "VTYPE", "TYPE"},     {&groups_, "GROUPS", "GROUP"}, {&paytype_, "PAYTYPE", "PAYMETH"},
                          {&source_, "SOURCE", "SOURCE"}};
    try {
        auto database = db::Database::openFolder(folder);
        // On a database server their locks and their records (small tables whole, for the
        // seeks) are asked for together.
        QList<db::TablesOpening::Opened> tables;
        for (const Open& o : opens)
            if (!o.t->isOpen())
                tables.append(db::TablesOpening::Opened{QString::fromLatin1(o.name), QString::fromLatin1(o.index)});
        const db::TablesOpening opening(folder, tables);
        for (const Open& o : opens) {
            if (o.t->isOpen())
                continue;
            o.t->setDatabase(database);
            o.t->setTableName(QString::fromLatin1(o.name));
            // Given before the open: the open reads its first records in that order.
            o.t->setIndexName(QString::fromLatin1(o.index));
            o.t->open();
        }
    } catch (const db::DbError&) {
        return false;
    }
    return true;
}

void Lookups::close()
{
    for (db::Table* t : {&renter_, &company_, &vehicle_, &vtype_, &groups_, &paytype_, &source_})
        t->close();
}

namespace {

QString trimmed(db::Table& t, const char* f) { return t.field(QString::fromLatin1(f)).asString().trimmed(); }

bool seekNumber(db::Table& t, qint64 n) { return n > 0 && t.seek(FormatNumber6(std::int64_t(n)), db::SeekMode::Exact); }

bool seekCode(db::Table& t, const QString& code, int width)
{
    const QString key = LeftStr(code, width);
    return !key.trimmed().isEmpty() && t.seek(key, db::SeekMode::Exact);
}

QString personName(db::Table& r) { return FullName(trimmed(r, "TITLE"), trimmed(r, "SURNAME"), false, trimmed(r, "FORENAME")); }

void homeAddress(db::Table& r, QString add[4], QString& phone)
{
    add[0] = JoinWithSpace(trimmed(r, "HOME1"), trimmed(r, "HOME2"));
    add[1] = trimmed(r, "HOME3");
    add[2] = trimmed(r, "HOME4");
    add[3] = trimmed(r, "HOME5") + QLatin1Char(' ') + trimmed(r, "HOMEP");
    phone = trimmed(r, "HOMETEL");
}

} // namespace

RowTexts Lookups::calculate(db::Table& b)
{
    RowTexts t;
    const int type = int(b.field("RESTYPE").asInteger());
    t.RentalTypeText = RentalTypeText(type, false);
    const qint64 interim = b.field("INTERIM").asInteger();
    t.InterimNumber = interim >= 1 ? QString::number(interim) : QString();
    if (seekNumber(vehicle_, b.field("UNIT").asInteger())) {
        t.RegNumber = trimmed(vehicle_, "REG_NO");
        if (seekNumber(vtype_, vehicle_.field("VTYPE").asInteger()))
            t.Make = trimmed(vtype_, "MAKE") + QLatin1Char(' ') + trimmed(vtype_, "MODEL") + QLatin1Char(' ') +
                     FuelText(vtype_.field("DIESEL").asBoolean());
    }
    const qint64 renter = b.field("RENTER").asInteger();
    if (IsCompanyRental(type)) {
        if (seekNumber(company_, renter)) {
            t.RenterName = t.DRenterName = trimmed(company_, "CONAME");
            t.DRenterAdd[0] = JoinWithSpace(trimmed(company_, "COADDRESS"), trimmed(company_, "COSTREET"));
            t.DRenterAdd[1] = trimmed(company_, "COLOCALITY");
            t.DRenterAdd[2] = trimmed(company_, "COTOWN");
            t.DRenterAdd[3] = trimmed(company_, "COCOUNTY") + QLatin1Char(' ') + trimmed(company_, "COPOSTCODE");
            t.DRenterPhone = trimmed(company_, "PHONE");
        }
    } else if (seekNumber(renter_, renter)) {
        t.RenterName = t.DRenterName = personName(renter_);
        homeAddress(renter_, t.DRenterAdd, t.DRenterPhone);
    }
    const qint64 d1 = b.field("DRIVER1").asInteger();
    if (IsRenterDriving(type) || (IsCompanyRental(type) && d1 == renter && d1 > 0)) {
        t.Driver1Name = QStringLiteral("As renter");
    } else if (IsAuthorisedDriversOnly(type)) {
        t.Driver1Name = QStringLiteral("Unnamed but authorised drivers only");
    } else if (seekNumber(renter_, d1)) {
        t.Driver1Name = t.DDriverName = personName(renter_);
        homeAddress(renter_, t.DDriverAdd, t.DDriverPhone);
    }
    if (seekNumber(renter_, b.field("DRIVER2").asInteger()))
        t.Driver2Name = personName(renter_);
    if (seekNumber(renter_, b.field("DRIVER3").asInteger()))
        t.Driver3Name = personName(renter_);
    if (seekCode(groups_, b.field("GROUPCHRG").asString(), 2))
        t.ChargedGroup = trimmed(groups_, "DESC");
    if (seekCode(paytype_, b.field("METHOD").asString(), 4))
        t.PaymentMethod = trimmed(paytype_, "DESCR");
    if (seekCode(source_, b.field("SOURCE").asString(), 3))
        t.SourceDesc = trimmed(source_, "DESC");
    if (b.field("STATUS").asInteger() == 2)
        t.Mileage = b.field("MILESIN").asInteger() - b.field("MILESOUT").asInteger();
    const QDate start = b.field("STARTDATE").asDate();
    const double out = b.field("TIMEOUT").asFloat();
    const double in = b.field("TIMEIN").asFloat();
    t.DueBack = DueBack(start, int(b.field("HIREDAYS").asInteger()), out, in);
    t.RentalFrom = DateAtTimeText(Currency::fromDouble(out), start);
    t.RentalTo = DateAtTimeText(Currency::fromDouble(in), t.DueBack);
    return t;
}

} // namespace agquery
