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
#include "reports/dmtarq/FoundRecordsSource.h"
#include "reports/dmtarq/PeriodExtras.h"
#include "reports/layouts/QRCashOut1.h"
#include "reports/layouts/QRCashout2.h"
#include "reports/layouts/QRCashout3.h"

#include <algorithm>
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

// The range's receipts as the cash receipts list walks them: read in one search and kept in
// the order of the payment-method index (method, cash out, reservation, then record).
struct TDMTarq::Rpt09Run {
    explicit Rpt09Run(TDMTarq& dm) : cashFields(dm.Cash), receipts(cashFields) {}
    report::TableSource cashFields;
    periodextras::FoundRecordsSource receipts;
};

TDMTarq::Rpt09Run& TDMTarq::rpt09Run()
{
    if (!rpt09Run_)
        rpt09Run_ = std::make_shared<Rpt09Run>(*this);
    return *rpt09Run_;
}

report::RecordSource& TDMTarq::Rpt09Receipts() { return rpt09Run().receipts; }

void TDMTarq::Rpt09Setup2()
{
    Booking.cancelScope();
    Booking.setIndexName(QStringLiteral("RESNO"));
    Rpt09Initialise();
    // The range's receipts, one payment method's together, and their bookings and renters'
    // names, read together before the walk: on a server a few requests in all, however many
    // receipts the range holds.
    namesSeen_.clear();
    rpt09Bookings_ = {};
    periodextras::FoundRecordsSource& source = rpt09Run().receipts;
    source.reset(nullptr, {});
    if (!Cash.isOpen() || !Booking.isOpen())
        return;
    const std::shared_ptr<db::Database> database = Cash.database();
    auto found = std::make_unique<periodextras::FoundRecords>(
        database, QStringLiteral("CASH"),
        QStringList{QStringLiteral("METHOD"), QStringLiteral("CASHOUT"), QStringLiteral("RA_NO"), QStringLiteral("D_RCV"),
                    QStringLiteral("AMNT_PAID"), QStringLiteral("L_BANK"), QStringLiteral("DEPOSIT")});
    db::RecordQuery receipts(database, QStringLiteral("CASH"));
    receipts.between(QStringLiteral("CASHOUT"), Str2Int(rpt09From_), Str2Int(rpt09To_));
    found->add(receipts);
    std::vector<int> rows(std::size_t(found->size()));
    std::vector<qint64> reservations;
    for (int row = 0; row < found->size(); ++row) {
        rows[std::size_t(row)] = row;
        reservations.push_back(found->integer(row, "RA_NO"));
    }
    // The method as its key reads it (its four characters), the cash out and the reservation
    // as numbers of six figures, then the record.
    const periodextras::FoundRecords& f = *found;
    std::stable_sort(rows.begin(), rows.end(), [&f](int a, int b) {
        const QString ma = f.text(a, "METHOD").leftJustified(4, QLatin1Char(' '));
        const QString mb = f.text(b, "METHOD").leftJustified(4, QLatin1Char(' '));
        if (ma != mb)
            return ma < mb;
        if (f.integer(a, "CASHOUT") != f.integer(b, "CASHOUT"))
            return f.integer(a, "CASHOUT") < f.integer(b, "CASHOUT");
        if (f.integer(a, "RA_NO") != f.integer(b, "RA_NO"))
            return f.integer(a, "RA_NO") < f.integer(b, "RA_NO");
        return f.recNo(a) < f.recNo(b);
    });
    rpt09Bookings_ = bookingsAhead(reservations);
    source.reset(std::move(found), std::move(rows));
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
        // The extras of this invoice, its damages apart.
        const periodextras::ExtrasSplit x =
            periodextras::SplitExtras(extras.of(l.resno), l.interim, ExtraDef, QStringLiteral("DAM"));
        v[at(Unused)] = Currency();
        v[at(AllExtras)] = x.all;
        v[at(Damages)] += x.apart;
        v[at(RentalExtras)] += x.rental;
        v[at(OtherExtras)] += x.other;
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
    // The receipt the walk stands on.
    const periodextras::FoundRecordsSource& source = rpt09Run().receipts;
    if (source.eof())
        return;
    const periodextras::FoundRecords& receipt = *source.found();
    const int row = source.row();
    const qint64 resno = receipt.integer(row, "RA_NO");
    const std::optional<ReservationBooking> booking = bookingOf(rpt09Bookings_, resno);
    const bool found = booking.has_value();
    Currency a = receipt.money(row, "AMNT_PAID");
    if (found && booking->creditNote)
        a = -a;
    const bool banked = receipt.logical(row, "L_BANK");
    const int column = banked ? (a > Currency() ? 0 : 1) : (a > Currency() ? 2 : 3);
    rpt09CashSub_[static_cast<std::size_t>(column)] += a;
    rpt09CashTotal_[static_cast<std::size_t>(column)] += a;
    TQRCashout2* l = QRCashout2;
    if (!l)
        return;
    const qint64 ra = found ? booking->raNo : 0;
    l->label("RA")->setCaption(ra > 0 ? FormatNumber6(ra) : QStringLiteral("Res ") + QString::number(resno));
    l->label("CashDate")->setCaption(receipt.date(row, "D_RCV").toString(QStringLiteral("dd/MM/yyyy")));
    l->label("Name")->setCaption(found ? rentalName(booking->company, booking->renter)
                                       : QStringLiteral("Renter name not on file"));
    const QString method = receipt.text(row, "METHOD");
    l->label("Method")->setCaption(PayType.seek(method.trimmed(), db::SeekMode::Exact) ? PayType.field("DESCR").asString()
                                                                                       : QString());
    l->label("Reason")->setCaption(active_ ? CashKindText(static_cast<int>(receipt.integer(row, "DEPOSIT"))) : QString());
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
