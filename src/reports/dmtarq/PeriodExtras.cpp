/*
 * Gathers the bookings, invoices and extras of a period in a few searches and works out figures
 * from them in memory. The reservation numbers that the invoice and agreement searches return are
 * what ExtrasByBooking::read takes; the lines it keeps are handed out by of() and go into the
 * split and insurable sums. Those sums pick one invoice's lines by interim number, with 0 for the
 * final invoice. They also move the extra definitions cursor they are given, so a caller cannot
 * rely on its position afterwards.
 */
#include "reports/dmtarq/PeriodExtras.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/RecordBuffer.h"
#include "db/RecordQuery.h"
#include "db/Table.h"

#include <QSet>
#include <algorithm>
#include <tuple>

namespace periodextras {

namespace {

// Lets of() return a reference even when a reservation has no lines.
const std::vector<ExtraLine> kNone;

} // namespace

// Reservations are remembered in read_ separately from their lines, so one without any extras is
// not searched for again. After 5 has been read, asking for 5, 7 and 7 searches for 7 alone.
void ExtrasByBooking::read(const std::shared_ptr<db::Database>& database, const std::vector<qint64>& reservations)
{
    std::vector<qint64> unread;
    for (qint64 r : reservations)
        if (!read_.contains(r)) {
            read_.insert(r);
            unread.push_back(r);
        }
    if (unread.empty())
        return;
    const db::TableDef def = database->tableDef(QStringLiteral("EXTRA"));
    // The order matters: defs and the columns of each row are addressed by position in this list,
    // so a field added in the middle shifts the indexes used below.
    const QStringList fields = {QStringLiteral("RESERVE"), QStringLiteral("ITEM"), QStringLiteral("COST"),
                                QStringLiteral("TOTALCOST"), QStringLiteral("INTERIM")};
    std::vector<const db::FieldDef*> defs;
    for (const QString& f : fields)
        defs.push_back(&def.fields[def.fieldIndex(f)]);
    // Called once for each statement SearchEach prepares. A ranged search also brings in
    // reservations nobody asked for; they must be dropped, because they are not in read_ and a
    // later read of them would add their lines a second time.
    const auto keep = [&](db::RecordQuery& q, const QSet<qint64>* wanted) {
        q.orderBy(QStringLiteral("RESERVE"));
        ++statements_;
        for (const QVariantList& row : q.select(fields)) {
            const qint64 reservation = db::storedAsInteger(*defs[0], row.value(0));
            if (wanted && !wanted->contains(reservation))
                continue;
            ExtraLine l;
            l.item = row.value(1).toString();
            l.cost = db::storedAsCurrency(*defs[2], row.value(2));
            l.totalCost = db::storedAsCurrency(*defs[3], row.value(3));
            l.interim = db::storedAsInteger(*defs[4], row.value(4));
            lines_[reservation].push_back(std::move(l));
        }
    };
    // A month's agreements lie close together: their lines come as the range's, keeping those of
    // the reservations asked for.
    const QSet<qint64> wanted(unread.cbegin(), unread.cend());
    db::SearchEach(database, QStringLiteral("EXTRA"), QStringLiteral("RESERVE"), unread,
                   [&](db::RecordQuery& q, bool ranged) { keep(q, ranged ? &wanted : nullptr); });
}

// The reference points into the hash, so it should not be held across a later read(), which may
// move the entries.
const std::vector<ExtraLine>& ExtrasByBooking::of(qint64 reservation) const
{
    const auto it = lines_.constFind(reservation);
    return it == lines_.cend() ? kNone : *it;
}

// The rows may come in any order, as the whole list is scanned for the greatest key below the
// given one. With key "2024 3" and periods 2024/2, 2023/12 and 2024/3, the result is the row of
// 2024/2. Of rows with equal keys the last one wins.
int LastPeriodBefore(const FoundRecords& periods, const QString& key)
{
    int before = -1;
    QString beforeKey;
    for (int p = 0; p < periods.size(); ++p) {
        // Padding with blanks makes text order agree with number order: "2024 3" sorts before
        // "202410" because a blank comes before a digit. The key passed in must be padded the same
        // way.
        const QString k = QStringLiteral("%1%2").arg(periods.integer(p, "YEAR"), 4).arg(periods.integer(p, "PERIOD"), 2);
        if (k < key && (before < 0 || beforeKey <= k)) {
            before = p;
            beforeKey = k;
        }
    }
    return before;
}

AgreementFigures FiguresOf(db::Table& booking) { return {booking.field("RESNO").asInteger(), AgreementTermsOf(booking)}; }

// The records must have been read with all six fields named here, as WorkInProgressAgreements
// does.
AgreementFigures FiguresOf(const FoundRecords& bookings, int row)
{
    AgreementFigures f;
    f.resno = bookings.integer(row, "RESNO");
    f.terms.start = bookings.date(row, "STARTDATE");
    f.terms.invoicedDays = bookings.integer(row, "INVDAYS");
    f.terms.payDays = bookings.integer(row, "PAYDAYS");
    f.terms.totalPrice = bookings.money(row, "TOTPRICE");
    f.terms.cdwPerDay = bookings.money(row, "CDWPERDAY");
    return f;
}

// With low "000120" and high "000125", a key "000125 77" is still inside the scope and "000126" is
// not.
void WithinScope(db::RecordQuery& query, const QString& index, const QString& low, const QString& high)
{
    // The highest character there is, after the high key, as the cursor's scope puts it.
    static const QString highest = QString::fromUcs4(U"\U0010FFFF");
    query.keyBetween(index, low, high + highest);
}

// The two kinds are told apart by the interim number, which is 0 on the final invoices that come
// first.
std::vector<PeriodInvoice> InvoicesOfCashOuts(const std::shared_ptr<db::Database>& database, const QString& first,
                                              const QString& last)
{
    std::vector<PeriodInvoice> out;
    FoundRecords finals(database, QStringLiteral("BOOKING"),
                        {QStringLiteral("RESNO"), QStringLiteral("CREDNOTE"), QStringLiteral("GRANDTOTAL"),
                         QStringLiteral("INSUREREV"), QStringLiteral("RESTYPE")});
    {
        db::RecordQuery q(database, QStringLiteral("BOOKING"));
        WithinScope(q, QStringLiteral("CASHOUT"), first, last);
        // Bookings flagged INTERIM are left out here; the invoices made for them come from the
        // INTERIM table below.
        q.isFalse(QStringLiteral("INTERIM"));
        q.orderBy(QStringLiteral("CASHOUT"));
        q.orderBy(QStringLiteral("RESNO"));
        finals.add(q);
    }
    for (int r = 0; r < finals.size(); ++r)
        out.push_back({finals.integer(r, "RESNO"), 0, finals.logical(r, "CREDNOTE"), finals.money(r, "GRANDTOTAL"),
                       finals.money(r, "INSUREREV"), finals.integer(r, "RESTYPE")});
    FoundRecords interims(database, QStringLiteral("INTERIM"),
                          {QStringLiteral("RESNO"), QStringLiteral("INTERIM"), QStringLiteral("GOODS"),
                           QStringLiteral("INSUREREV")});
    {
        db::RecordQuery q(database, QStringLiteral("INTERIM"));
        WithinScope(q, QStringLiteral("CASHOUT"), first, last);
        q.orderBy(QStringLiteral("CASHOUT"));
        q.orderBy(QStringLiteral("RESNO"));
        q.orderBy(QStringLiteral("INTERIM"));
        interims.add(q);
    }
    // An interim record carries no rental type, so 0 is put in; RentalTypesOf can supply it from
    // the reservation number.
    for (int r = 0; r < interims.size(); ++r)
        out.push_back({interims.integer(r, "RESNO"), interims.integer(r, "INTERIM"), false, interims.money(r, "GOODS"),
                       interims.money(r, "INSUREREV"), 0});
    return out;
}

std::vector<WipAgreement> WorkInProgressAgreements(const std::shared_ptr<db::Database>& database)
{
    const QStringList fields = {QStringLiteral("RESNO"),    QStringLiteral("STARTDATE"), QStringLiteral("INVDAYS"),
                                QStringLiteral("PAYDAYS"),  QStringLiteral("TOTPRICE"),  QStringLiteral("CDWPERDAY"),
                                QStringLiteral("RESTYPE"),  QStringLiteral("RA_NO"),     QStringLiteral("HIREDAYS"),
                                QStringLiteral("UNIT")};
    FoundRecords out(database, QStringLiteral("BOOKING"), fields);
    {
        // Every record the index holds (its condition met: a key), out on hire.
        db::RecordQuery q(database, QStringLiteral("BOOKING"));
        q.keyBetween(QStringLiteral("BOOKOUT"), QStringLiteral(""), QVariant());
        q.equals(QStringLiteral("STATUS"), 1);
        q.orderBy(QStringLiteral("RA_NO"));
        out.add(q);
    }
    // Both searches add to the same list, so this count marks the border: with 40 agreements out
    // and 3 closed, rows 0 to 39 are out and 40 to 42 are closed.
    const int open = out.size();
    {
        db::RecordQuery q(database, QStringLiteral("BOOKING"));
        q.keyBetween(QStringLiteral("TOINV"), QStringLiteral(""), QVariant());
        out.add(q);
    }
    // The closed ones in the index's order: by unit (an empty one as 0, as its key has it), then
    // reservation, then record.
    std::vector<int> closed;
    for (int r = open; r < out.size(); ++r)
        closed.push_back(r);
    // The record number as last key leaves no two rows equal, so the result is the same on each
    // run although std::sort does not keep the order of equal elements.
    std::sort(closed.begin(), closed.end(), [&out](int a, int b) {
        const auto key = [&out](int r) {
            return std::make_tuple(out.integer(r, "UNIT"), out.integer(r, "RESNO"), out.recNo(r));
        };
        return key(a) < key(b);
    });
    std::vector<WipAgreement> agreements;
    auto take = [&](int r, bool isClosed) {
        agreements.push_back({FiguresOf(out, r), isClosed, out.integer(r, "RESTYPE"), out.integer(r, "RA_NO"),
                              out.integer(r, "HIREDAYS")});
    };
    for (int r = 0; r < open; ++r)
        take(r, false);
    for (int r : closed)
        take(r, true);
    return agreements;
}

// A reservation without a booking is absent from the result, and QHash::value would return 0 for
// it, the same as for a stored type of 0; use contains where the difference matters.
QHash<qint64, qint64> RentalTypesOf(const std::shared_ptr<db::Database>& database, const std::vector<qint64>& reservations)
{
    QHash<qint64, qint64> types;
    const db::TableDef def = database->tableDef(QStringLiteral("BOOKING"));
    const db::FieldDef& resno = def.fields[def.fieldIndex(QStringLiteral("RESNO"))];
    const db::FieldDef& type = def.fields[def.fieldIndex(QStringLiteral("RESTYPE"))];
    InBatches(reservations, [&](const QList<QVariant>& batch) {
        db::RecordQuery q(database, QStringLiteral("BOOKING"));
        q.oneOf(QStringLiteral("RESNO"), batch);
        q.orderBy(QStringLiteral("RESNO"));
        for (const QVariantList& row : q.select({QStringLiteral("RESNO"), QStringLiteral("RESTYPE")})) {
            const qint64 r = db::storedAsInteger(resno, row.value(0));
            // Rows of one number come together, and only the first is kept.
            if (!types.contains(r))
                types.insert(r, db::storedAsInteger(type, row.value(1)));
        }
    });
    return types;
}

// Each matching line goes into all and into exactly one of the other three, so all equals apart +
// rental + other. With "DAM" apart, a DAM line of 20, a rental line of 100 and an undefined item
// of 5 give 125, 20, 100 and 5.
ExtrasSplit SplitExtras(const std::vector<ExtraLine>& lines, qint64 interim, db::Table& extraDefinitions,
                        const QString& apart)
{
    ExtrasSplit x;
    for (const ExtraLine& line : lines) {
        if (line.interim != interim)
            continue;
        const QString item = line.item.trimmed();
        // Definitions are looked up by the first three characters, whereas the item set apart must
        // match the whole trimmed text.
        const bool defined = extraDefinitions.seek(item.left(3), db::SeekMode::Exact);
        x.all += line.totalCost;
        // Tested before the definition, so the item set apart stays out of rental even if its
        // definition has RENTREV set. RENTREV is read only after a successful seek, when the
        // cursor stands on this item's definition.
        if (item == apart)
            x.apart += line.totalCost;
        else if (defined && extraDefinitions.field("RENTREV").asBoolean())
            x.rental += line.totalCost;
        else
            x.other += line.totalCost;
    }
    return x;
}

InvoiceExtras SplitInvoiceExtras(const std::vector<ExtraLine>& lines, qint64 interim, db::Table& extraDefinitions)
{
    const ExtrasSplit x = SplitExtras(lines, interim, extraDefinitions, QStringLiteral("XXX"));
    // Filled by position: apart becomes crossHire, so the two structs must keep the same order of
    // members.
    return {x.all, x.apart, x.rental, x.other};
}

Currency InsurableExtras(const std::vector<ExtraLine>& lines, qint64 interim, db::Table* extraDefinitions)
{
    Currency sum;
    for (const ExtraLine& line : lines) {
        if (line.interim != interim)
            continue;
        // Rounding after each addition can differ from rounding once at the end: two lines of
        // 10.004 give 10.00 and then 20.00, while their plain sum of 20.008 would round to 20.01.
        if (extraDefinitions && extraDefinitions->seek(line.item.left(3), db::SeekMode::Exact)
            && extraDefinitions->field("INSURE").asBoolean())
            sum = RoundMoney(sum + line.totalCost);
    }
    return sum;
}

} // namespace periodextras
