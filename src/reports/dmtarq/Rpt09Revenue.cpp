// Report 009's printed lists for a range of cash outs: the revenue analysis (one line per
// invoice and interim invoice, its revenue split into time and mileage, rental-revenue
// extras, other extras and damages), built in the scratch table CASHSUM, and the cash
// receipts (one line per receipt, grouped by payment method). Also the steps that open the
// tables and keep the range, which the cash-out window and the month end call first.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RecordBuffer.h"
#include "db/RecordQuery.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/dmtarq/PeriodExtras.h"
#include "reports/layouts/QRCashOut1.h"
#include "reports/layouts/QRCashout2.h"
#include "reports/layouts/QRCashout3.h"

#include <optional>

namespace {

using enum TDMTarq::CashSumIndex;

constexpr std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Revenue analysis columns: the CASHSUM field and the total it adds to.
const std::pair<const char*, int> kRevenueColumns[] = {
    {"TIME", 0},    {"RENTAL", 1}, {"EXRENT", 2},     {"DAMAGES", 3}, {"FUEL", 4},  {"VAT", 5},
    {"TOTAL", 6},   {"DEPOSIT", 7}, {"PAIDRETURN", 8}, {"OWING", 9},  {"VALET", 10},
};
constexpr std::size_t TotalMiles = 11;
constexpr std::size_t TotalDays = 12;

// Adds the revenue analysis's row of one invoice to CASHSUM.
void appendCashSumRow(db::Table& cashSum, const TDMTarq::CashSumValues& v, qint64 raNo, const QDate& invoiceDate,
                      int interim, const QString& name)
{
    cashSum.append();
    cashSum.field("RA_NO").setAsInteger(raNo);
    cashSum.field("INVDATE").setAsDate(invoiceDate);
    cashSum.field("TIME").setAsCurrency(v[at(Time)]);
    cashSum.field("RENTAL").setAsCurrency(v[at(RentalExtras)]);
    cashSum.field("EXRENT").setAsCurrency(v[at(OtherExtras)]);
    cashSum.field("FUEL").setAsCurrency(v[at(Net)]);
    cashSum.field("VAT").setAsCurrency(v[at(Vat)]);
    cashSum.field("VALET").setAsCurrency(v[at(AllExtras)]);
    cashSum.field("DAMAGES").setAsCurrency(v[at(Damages)]);
    cashSum.field("TOTAL").setAsCurrency(v[at(Net)] + v[at(Vat)]);
    cashSum.field("DEPOSIT").setAsCurrency(v[at(Deposits)]);
    cashSum.field("PAIDRETURN").setAsCurrency(v[at(PaidOnReturn)]);
    cashSum.field("OWING").setAsCurrency(v[at(Owing)]);
    cashSum.field("MILES").setAsInteger(v[at(Miles)].raw / Currency::Scale);
    cashSum.field("REVDAYS").setAsInteger(v[at(RevenueDays)].raw / Currency::Scale);
    cashSum.field("INTERIM").setAsInteger(interim);
    cashSum.field("RENTNAME").setAsString(name.left(30));
    cashSum.post();
}

} // namespace

bool TDMTarq::Rpt09Create(bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            struct Open {
                db::Table* table;
                const char* index;
                const char* caption;
            };
            CashOut.setExclusive(true);
            CashSum.setExclusive(true);
            const Open tables[] = {
                {&Booking, "RESNO", "Booking"},
                {&SeqNo, "", "Sequence"},
                {&Cash, "CASHOUT", "Cash receipts"},
                {&CashOut, "CASHOUT", "Cashout"},
                {&CashSum, "SUMMARY", "Cashout summary"},
                {&Renter, "RENTER", "Renter"},
                {&Company, "ID", "Company"},
                {&PayType, "PAYMETH", "Payments type"},
                {&Extra, "RESERVE", "Extras charged"},
                {&ExtraDef, "EXTDEF", "Extras definitions"},
                {&System, "", "System"},
                {&Interim, "CASHOUT", "Interim invoices"},
            };
            for (const Open& o : tables)
                if (!OpenTable(*o.table, QString::fromLatin1(o.index), DataFolder, QString::fromLatin1(o.caption)))
                    return false;
        }
        if (!VclLookUp.isOpen() && !OpenTable(VclLookUp, QStringLiteral("UNIT"), DataFolder, QStringLiteral("Vehicle lookup")))
            return false;
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    const QString site = MainState().GetLocation(TMainState::LocReportSiteName);
    const QString user = QStringLiteral("User : ") + MainState().GetUser();
    auto header = [&](report::Label* company, report::Label* userName) {
        company->setCaption(site);
        userName->setCaption(user);
    };
    if (QRCashOut1)
        header(QRCashOut1->label("CompanyName"), QRCashOut1->label("UserName"));
    if (QRCashout2)
        header(QRCashout2->label("CompanyName"), QRCashout2->label("UserName"));
    if (QRCashout3)
        header(QRCashout3->label("CompanyName"), QRCashout3->label("UserName"));
    return true;
}

bool TDMTarq::Rpt09SetVars(const QString& from, const QString& to, bool updating)
{
    rpt09From_ = FormatNumber6(std::int64_t(Str2Int(from)));
    rpt09To_ = FormatNumber6(std::int64_t(Str2Int(to)));
    rpt09Updating_ = updating;
    QString title = QStringLiteral("Cashout for reference");
    if (rpt09From_ != rpt09To_)
        title += QStringLiteral("s ") + rpt09From_.trimmed() + QStringLiteral(" to ") + rpt09To_.trimmed();
    else
        title += QStringLiteral(" ") + rpt09To_.trimmed();
    if (updating)
        title += QStringLiteral(", updating data");
    if (QRCashOut1)
        QRCashOut1->report().setTitle(title);
    if (QRCashout2)
        QRCashout2->report().setTitle(title);
    if (QRCashout3)
        QRCashout3->report().setTitle(title);
    return true;
}

void TDMTarq::Rpt09Initialise()
{
    ClearTotals(true, true);
    rpt09CashSub_ = {};
    rpt09CashTotal_ = {};
}

void TDMTarq::Rpt09Setup1()
{
    Extra.setIndexName(QStringLiteral("RESERVE"));
    SetFilter(Booking, QStringLiteral("Interim = 0"), false);
    SetScope(Booking, rpt09From_, QStringLiteral("CASHOUT"), rpt09To_);
    SetScope(Cash, rpt09From_, QStringLiteral("CASHOUT"), rpt09To_);
    SetScope(Interim, rpt09From_, QStringLiteral("CASHOUT"), rpt09To_);
    Rpt09Initialise();
    Rpt09ExtractSummary();
    // The bookings stay on the range's invoices.
    SetFilter(Booking, QString(), false);
    SetScope(Booking, rpt09From_, QStringLiteral("CASHOUT"), rpt09To_);
    CashSum.setIndexName(QStringLiteral("SUMMARY"));
    CashSum.first();
}

void TDMTarq::Rpt09Setup2()
{
    Booking.cancelScope();
    Booking.setIndexName(QStringLiteral("RESNO"));
    // The range's receipts, one payment method's together.
    Cash.cancelScope();
    Cash.setIndexName(QStringLiteral("METHOD"));
    SetFilter(Cash,
              QStringLiteral("CASHOUT >= %1 .AND. CASHOUT <= %2").arg(Str2Int(rpt09From_)).arg(Str2Int(rpt09To_)),
              true);
    Rpt09Initialise();
    // The receipts' bookings and their renters' names, read together before the walk: on a
    // server a few requests in all, not two for every receipt.
    namesSeen_.clear();
    rpt09Bookings_ = {};
    if (!Cash.isOpen() || !Booking.isOpen())
        return;
    const std::shared_ptr<db::Database> database = Cash.database();
    const db::TableDef def = database->tableDef(Cash.tableName());
    const db::FieldDef& ra = def.fields[def.fieldIndex(QStringLiteral("RA_NO"))];
    db::RecordQuery receipts(database, Cash.tableName());
    receipts.between(QStringLiteral("CASHOUT"), Str2Int(rpt09From_), Str2Int(rpt09To_));
    std::vector<qint64> reservations;
    for (const QVariantList& row : receipts.select({QStringLiteral("RA_NO")}))
        reservations.push_back(db::storedAsInteger(ra, row.value(0)));
    rpt09Bookings_ = bookingsAhead(reservations);
}

namespace {

// One line of the revenue analysis worked out while the invoices are walked: its figures so
// far and what its extras, mileage factor and renter's name are looked up by afterwards.
struct SummaryLine {
    TDMTarq::CashSumValues v{};
    qint64 resno = 0;
    int interim = 0;
    bool creditNote = false;
    QDate invoiceDate;
    qint64 raNo = 0;
    qint64 unit = 0;    // of the booking the bookings stood on (its mileage factor)
    qint64 account = 0; // its renter, or its company
    bool company = false;
};


} // namespace

void TDMTarq::Rpt09ExtractSummary()
{
    // The lines are worked out from the walks of the range's invoices first; what each one
    // looks up in other tables (its extras, its vehicle's mileage factor, its renter's name) is
    // then read set-wise for all of them, and the scratch table is rebuilt in one transaction:
    // on a server a few requests in all, not a few for every invoice.
    std::vector<SummaryLine> lines;
    auto line = [&](const CashSumValues& v, qint64 resno, int interim, bool creditNote, const QDate& invoiceDate,
                    qint64 raNo) {
        SummaryLine l;
        l.v = v;
        l.resno = resno;
        l.interim = interim;
        l.creditNote = creditNote;
        l.invoiceDate = invoiceDate;
        l.raNo = raNo;
        l.unit = Booking.field("UNIT").asInteger();
        l.company = IsCompanyRental(static_cast<int>(Booking.field("RESTYPE").asInteger()));
        l.account = Booking.field("RENTER").asInteger();
        lines.push_back(l);
    };

    // Final invoices (and credit notes) of the range.
    for (Booking.first(); !Booking.eof(); Booking.next()) {
        CashSumValues v{};
        v[at(RentalExtras)] = Booking.field("CDWPERDAY").asCurrency() * Booking.field("PAYDAYS").asInteger();
        v[at(Vat)] = Booking.field("VAT").asCurrency();
        v[at(Net)] = Booking.field("GRANDTOTAL").asCurrency();
        // A credit note takes no deposit: the deposits its row carries are those of the
        // agreement it credits, which that agreement's own line shows. Its line adds across
        // (total sale less deposit less paid on return is what is still owing), and so does
        // the totals line.
        if (!Booking.field("CREDNOTE").asBoolean())
            v[at(Deposits)] = Booking.field("DEPOSIT").asCurrency() + Booking.field("ADVANCES").asCurrency()
                              + Booking.field("TOTEXTEND").asCurrency();
        v[at(PaidOnReturn)] = Booking.field("FINAL").asCurrency();
        v[at(Miles)] = Currency::fromInt(Booking.field("MILESIN").asInteger() - Booking.field("MILESOUT").asInteger());
        v[at(RevenueDays)] = Currency::fromInt(Booking.field("PAYDAYS").asInteger());
        v[at(TotalPaid)] = Booking.field("TOTALPAID").asCurrency();
        line(v, Booking.field("RESNO").asInteger(), 0, Booking.field("CREDNOTE").asBoolean(),
             Booking.field("INVDATE").asDate(), Booking.field("RA_NO").asInteger());
    }
    SetFilter(Booking, QString(), false);
    Booking.cancelScope();
    Booking.setIndexName(QStringLiteral("RESNO"));

    // Interim invoices of the range; the last one of an agreement carries its payments.
    for (Interim.first(); !Interim.eof(); Interim.next()) {
        CashSumValues v{};
        const int number = static_cast<int>(Interim.field("INTERIM").asInteger());
        v[at(Vat)] = Interim.field("VAT").asCurrency();
        v[at(Net)] = Interim.field("GOODS").asCurrency();
        v[at(RevenueDays)] = Currency::fromInt(Interim.field("INVDAYS").asInteger());
        const qint64 resno = Interim.field("RESNO").asInteger();
        // A booking that is not on file leaves the bookings where the search stopped: the
        // line takes that booking's renter and mileage factor, and none of its payments.
        const bool found = Booking.seek(FormatNumber6(resno), db::SeekMode::Soft);
        // An interim invoice records the odometer reading estimated when it was raised: its
        // line shows the miles driven since the invoice before it (since the mileage out for
        // the first), so that an agreement's lines add up to its own mileage.
        qint64 before = found ? Booking.field("MILESOUT").asInteger() : 0;
        if (db::Table* interims = lookUp(interimLookUp_, Interim, QStringLiteral("RES"));
            interims && number > 1
            && interims->seek(FormatNumber6(resno) + QStringLiteral("%1").arg(number - 1, 3), db::SeekMode::Exact))
            before = interims->field("MILEAGE").asInteger();
        v[at(Miles)] = Currency::fromInt(Interim.field("MILEAGE").asInteger() - before);
        if (found && Booking.field("INTERIM").asInteger() == number) {
            v[at(Deposits)] = Booking.field("DEPOSIT").asCurrency() + Booking.field("ADVANCES").asCurrency()
                              + Booking.field("TOTEXTEND").asCurrency();
            v[at(PaidOnReturn)] = Booking.field("FINAL").asCurrency();
            v[at(TotalPaid)] = Booking.field("TOTALPAID").asCurrency();
            // The final invoice of a closed agreement: up to the mileage in.
            if (Booking.field("STATUS").asInteger() == 2)
                v[at(Miles)] = Currency::fromInt(Booking.field("MILESIN").asInteger() - before);
        }
        line(v, resno, number, false, Interim.field("INVDATE").asDate(), found ? Booking.field("RA_NO").asInteger() : 0);
    }

    // What the lines look up, read together.
    const std::shared_ptr<db::Database> database = CashSum.database();
    std::vector<qint64> reservations, units;
    std::vector<std::pair<bool, qint64>> accounts;
    for (const SummaryLine& l : lines) {
        reservations.push_back(l.resno);
        units.push_back(l.unit);
        accounts.emplace_back(l.company, l.account);
    }
    periodextras::ExtrasByBooking extras;
    extras.read(database, reservations);
    // Miles: a tachograph vehicle records kilometres.
    const QHash<qint64, QVariantList> vehicles =
        VclLookUp.isOpen() ? periodextras::FirstOfEach(database, QStringLiteral("VEHICLE"), QStringLiteral("UNIT"),
                                         {QStringLiteral("TACHOGRAPH")}, units)
                           : QHash<qint64, QVariantList>();
    // The names as they stand now, not as an earlier report of this module read them.
    namesSeen_.clear();
    rentalNamesAhead(accounts);

    // The scratch table holds the last extraction only.
    db::Transaction tx(*database);
    if (CashSum.exclusive()) {
        CashSum.deleteAll();
    } else {
        CashSum.setIndexName(QString());
        for (CashSum.first(); !CashSum.eof();)
            CashSum.deleteRecord();
    }
    CashSum.setIndexName(QStringLiteral("SUMMARY"));
    for (SummaryLine& l : lines) {
        CashSumValues& v = l.v;
        const auto vehicle = vehicles.constFind(l.unit);
        const bool tacho = vehicle != vehicles.cend() && !vehicle->value(0).isNull() && vehicle->value(0).toBool();
        v[at(Miles)] = WholeMiles(v[at(Miles)] * MileageFactor(tacho));
        v[at(Unused)] = Currency();
        v[at(AllExtras)] = Currency();
        // The extras of this invoice.
        for (const periodextras::ExtraLine& e : extras.of(l.resno)) {
            if (e.interim != l.interim)
                continue;
            const QString item = e.item.trimmed();
            const bool defined = ExtraDef.seek(item.left(3), db::SeekMode::Exact);
            v[at(AllExtras)] += e.totalCost;
            if (item == QLatin1String("DAM"))
                v[at(Damages)] += e.totalCost;
            else if (defined && ExtraDef.field("RENTREV").asBoolean())
                v[at(RentalExtras)] += e.totalCost;
            else
                v[at(OtherExtras)] += e.totalCost;
        }
        v[at(Time)] = v[at(Net)] - v[at(RentalExtras)] - v[at(OtherExtras)] - v[at(Damages)];
        v[at(Owing)] = v[at(Net)] + v[at(Vat)] - v[at(TotalPaid)];
        if (l.creditNote) {
            v[at(Miles)] = Currency();
            rpt09Negate(v);
        }
        appendCashSumRow(CashSum, v, l.raNo, l.invoiceDate, l.interim, rentalName(l.company, l.account));
    }
    tx.commit();
}

void TDMTarq::rpt09Negate(CashSumValues& v)
{
    for (Currency& c : v)
        c = -c;
}

void TDMTarq::Rpt09AddCashSum(CashSumValues& v, qint64 resno, int interim, bool creditNote, const QDate& invoiceDate,
                              qint64 raNo, bool writeRow)
{
    // Miles: a tachograph vehicle records kilometres.
    if (writeRow) {
        const bool tacho = VclLookUp.isOpen()
                           && VclLookUp.seek(FormatNumber6(Booking.field("UNIT").asInteger()), db::SeekMode::Exact)
                           && VclLookUp.field("TACHOGRAPH").asBoolean();
        v[at(Miles)] = WholeMiles(v[at(Miles)] * MileageFactor(tacho));
    }
    v[at(Unused)] = Currency();
    v[at(AllExtras)] = Currency();

    // The extras of this invoice.
    const QString oldIndex = Extra.indexName();
    const QString oldFilter = Extra.filter();
    const bool wasFiltered = Extra.filtered();
    SetFilter(Extra, QStringLiteral("Interim = %1").arg(interim), false);
    const QString key = FormatNumber6(resno);
    SetScope(Extra, key, QStringLiteral("RESERVE"), key);
    for (; !Extra.eof(); Extra.next()) {
        const QString item = Extra.field("ITEM").asString().trimmed();
        const bool defined = ExtraDef.seek(item.left(3), db::SeekMode::Exact);
        const Currency c = Extra.field("TOTALCOST").asCurrency();
        v[at(AllExtras)] += c;
        if (writeRow && item == QLatin1String("DAM"))
            v[at(Damages)] += c;
        else if (!writeRow && item == QLatin1String("XXX"))
            v[at(Damages)] += c;
        else if (defined && ExtraDef.field("RENTREV").asBoolean())
            v[at(RentalExtras)] += c;
        else
            v[at(OtherExtras)] += c;
    }
    Extra.cancelScope();
    Extra.setFilter(oldFilter);
    Extra.setFiltered(wasFiltered);
    if (!oldIndex.isEmpty())
        Extra.setIndexName(oldIndex);

    v[at(Time)] = v[at(Net)] - v[at(RentalExtras)] - v[at(OtherExtras)] - v[at(Damages)];
    v[at(Owing)] = v[at(Net)] + v[at(Vat)] - v[at(TotalPaid)];
    if (creditNote) {
        v[at(Miles)] = Currency();
        rpt09Negate(v);
    }
    if (!writeRow)
        return;
    appendCashSumRow(CashSum, v, raNo, invoiceDate, interim, Rpt09GetRenter());
}

QString TDMTarq::Rpt09GetRenter()
{
    return RenterOrCompanyName(Renter, Company, IsCompanyRental(static_cast<int>(Booking.field("RESTYPE").asInteger())),
                               Booking.field("RENTER").asInteger());
}

void TDMTarq::Rpt09GetInvoice()
{
    for (const auto& [field, total] : kRevenueColumns)
        ReportTotals[at(total)] += CashSum.field(field).asCurrency();
    ReportTotals[TotalMiles] += Currency::fromInt(CashSum.field("MILES").asInteger());
    ReportTotals[TotalDays] += Currency::fromInt(CashSum.field("REVDAYS").asInteger());
}

void TDMTarq::Rpt09GetInvoiceTotals()
{
    TQRCashOut1* l = QRCashOut1;
    if (!l)
        return;
    // The extras' total (VALET) has no column of its own: it is "Total extras".
    for (const auto& [field, total] : kRevenueColumns)
        if (report::Label* column = l->label(QStringLiteral("Tot") + QString::fromLatin1(field)))
            column->setCaption(FormatAmount7(ReportTotals[at(total)]));
    l->label("TotMILES")->setCaption(FormatCurr(QStringLiteral("%6.0f"), ReportTotals[TotalMiles]));
    l->label("TotREVDAYS")->setCaption(FormatCurr(QStringLiteral("%6.0f"), ReportTotals[TotalDays]));
    l->label("TotalRentalRevenue")->setCaption(FormatAmount7(ReportTotals[0] + ReportTotals[1]));
    l->label("TotalExtras")->setCaption(FormatAmount7(ReportTotals[10]));
}

void TDMTarq::Rpt09GetCash()
{
    const qint64 resno = Cash.field("RA_NO").asInteger();
    const std::optional<ReservationBooking> booking = bookingOf(rpt09Bookings_, resno);
    const bool found = booking.has_value();
    Currency a = Cash.field("AMNT_PAID").asCurrency();
    if (found && booking->creditNote)
        a = -a;
    const bool banked = Cash.field("L_BANK").asBoolean();
    const int column = banked ? (a > Currency() ? 0 : 1) : (a > Currency() ? 2 : 3);
    rpt09CashSub_[static_cast<std::size_t>(column)] += a;
    rpt09CashTotal_[static_cast<std::size_t>(column)] += a;
    TQRCashout2* l = QRCashout2;
    if (!l)
        return;
    const qint64 ra = found ? booking->raNo : 0;
    l->label("RA")->setCaption(ra > 0 ? FormatNumber6(ra) : QStringLiteral("Res ") + QString::number(resno));
    l->label("CashDate")->setCaption(Cash.field("D_RCV").asDate().toString(QStringLiteral("dd/MM/yyyy")));
    l->label("Name")->setCaption(found ? rentalName(booking->company, booking->renter)
                                       : QStringLiteral("Renter name not on file"));
    const QString method = Cash.field("METHOD").asString();
    l->label("Method")->setCaption(PayType.seek(method.trimmed(), db::SeekMode::Exact) ? PayType.field("DESCR").asString()
                                                                                       : QString());
    l->label("Reason")->setCaption(CashCalcFields());
    const char* const columns[] = {"Received", "Refunded", "Held", "HeldRefunded"};
    for (int i = 0; i < 4; ++i)
        l->label(QString::fromLatin1(columns[i]))->setCaption(i == column ? FormatAmount5(a) : QString());
}

void TDMTarq::Rpt09GetCashSubTotal()
{
    if (TQRCashout2* l = QRCashout2) {
        const char* const columns[] = {"SubReceived", "SubRefunded", "SubHeld", "SubHeldRefunded"};
        for (std::size_t i = 0; i < 4; ++i)
            l->label(QString::fromLatin1(columns[i]))->setCaption(FormatAmount7(rpt09CashSub_[i]));
        l->label("SubCashReceived")->setCaption(FormatAmount7(rpt09CashSub_[0] + rpt09CashSub_[1]));
        l->label("SubCashHeld")->setCaption(FormatAmount7(rpt09CashSub_[2] + rpt09CashSub_[3]));
    }
    rpt09CashSub_ = {};
}

void TDMTarq::Rpt09GetCashTotals()
{
    if (TQRCashout2* l = QRCashout2) {
        const char* const columns[] = {"TotReceived", "TotRefunded", "TotHeld", "TotHeldRefunded"};
        for (std::size_t i = 0; i < 4; ++i)
            l->label(QString::fromLatin1(columns[i]))->setCaption(FormatAmount7(rpt09CashTotal_[i]));
        l->label("TotCashReceived")->setCaption(FormatAmount7(rpt09CashTotal_[0] + rpt09CashTotal_[1]));
        l->label("TotCashHeld")->setCaption(FormatAmount7(rpt09CashTotal_[2] + rpt09CashTotal_[3]));
    }
}
