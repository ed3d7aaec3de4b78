// Report 015, vehicle status: the fleet vehicles with one chosen status; for booked-out
// vehicles also the agreement's renter, its work in progress, the money held and banked on it,
// what is already invoiced and who booked it out, with totals and the fleet utilisation. A run of
// the booked-out report reads the agreements, names, extras and receipts of all its vehicles
// together before the walk, so that a line asks the database nothing of its own.
#include "db/Clock.h"
#include "db/DbError.h"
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
#include "reports/layouts/QRVehicleStatus.h"

#include <tuple>

namespace {
// Running totals of the booked-out vehicles.
enum { WorkInProgress = 0, Held = 1, Invoiced = 2, Banked = 3 };

// Whether the six-character key of a number (agreement or reservation) belongs to the records
// holding that number alone: a number of more characters has a key of stars, and an empty
// field has the key of 0. Lines whose numbers are not are left to their own look-ups.
bool KeyedAlone(qint64 number) { return number > 0 && number <= 999999; }
} // namespace

// What the lines of the booked-out vehicles show of their agreements, read before the walk.
// Every agreement number read is in `read`, those with a booking in `agreements`.
struct TDMTarq::Rpt15Run {
    struct Agreement {
        periodextras::AgreementFigures figures;
        bool company = false;
        qint64 renter = 0;
        Currency invoiced, held, banked;
        QString bookedOut;
    };
    QSet<qint64> read;
    QHash<qint64, Agreement> agreements;
    periodextras::ExtrasByBooking extras;
};

QString TDMTarq::Rpt15StatusText(int status)
{
    static const char* const texts[] = {"Available",      "Booked out",         "In for service", "In for repairs",
                                        "No longer on fleet", "Write off",      "Other"};
    return status >= 0 && status <= 6 ? QString::fromLatin1(texts[status]) : QString();
}

QString TDMTarq::Rpt15NoneMessage(int status)
{
    static const char* const texts[] = {"There are no available vehicles",
                                        "There are no booked out vehicles",
                                        "There are no vehicles in for service",
                                        "There are no vehicles in for repairs",
                                        "There are no sold or lease returned vehicles",
                                        "There are no written off vehicles",
                                        "There are no vehicles with status set to other"};
    return status >= 0 && status <= 6 ? QString::fromLatin1(texts[status]) : QString();
}

bool TDMTarq::Rpt15Create(bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            struct Open {
                db::Table* table;
                const char* index;
                const char* caption;
            };
            const Open tables[] = {
                {&Breakdown, "", "Breakdown"},   {&Group, "GROUP", "Group"},          {&Cash, "RA", "Cash receipts"},
                {&VType, "TYPE", "Vehicle type"}, {&Extra, "RESERVE", "Extras"},     {&ExtraDef, "", "Extras definitions"},
                {&Vehicle, "STATUS", "Vehicle"}, {&Renter, "RENTER", "Renter"},       {&Company, "ID", "Company"},
                {&Booking, "RA", "Booking"},
            };
            for (const Open& o : tables)
                if (!OpenTable(*o.table, QString::fromLatin1(o.index), DataFolder, QString::fromLatin1(o.caption)))
                    return false;
        }
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    if (QRVehicleStatus) {
        QRVehicleStatus->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRVehicleStatus->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

void TDMTarq::Rpt15SetParams(int status, const QString& statusText)
{
    rpt15BookedOut_ = status == 1;
    Breakdown.setIndexName(QStringLiteral("BREAK"));
    Group.setIndexName(QStringLiteral("GROUP"));
    VType.setIndexName(QStringLiteral("TYPE"));
    Extra.setIndexName(QStringLiteral("RESERVE"));
    ExtraDef.setIndexName(QStringLiteral("EXTDEF"));
    Renter.setIndexName(QStringLiteral("RENTER"));
    Booking.setIndexName(QStringLiteral("RA"));
    Vehicle.setIndexName(QStringLiteral("STATUS"));
    Vehicle.setScope(QString::number(status), QString::number(status));
    if (QRVehicleStatus) {
        QRVehicleStatus->report().setTitle(QStringLiteral("Vehicles with status ") + statusText);
        QRVehicleStatus->ShowBookedOut(rpt15BookedOut_);
    }
}

void TDMTarq::Rpt15GetVehicles()
{
    // Available and booked-out vehicles of the whole fleet, whatever the scope and filter.
    db::Table fleet;
    fleet.setDatabase(Vehicle.database());
    fleet.setTableName(Vehicle.tableName());
    fleet.open();
    fleet.setFilter(QStringLiteral("STATUS < 2"));
    fleet.setFiltered(true);
    rpt15Fleet_ = static_cast<int>(fleet.recordCount());
    fleet.close();
    rpt15Listed_ = 0;
    rpt15Run_.reset();
    rpt15FromRun_ = false;
    if (rpt15BookedOut_) {
        namesSeen_.clear();
        rpt15AgreementsAhead();
    }
    Vehicle.first();
}

void TDMTarq::rpt15AgreementsAhead()
{
    // The look-ups of a line see what the cursors' filters let through: with one set, the lines
    // look their records up as they always did.
    for (const db::Table* t : {&Vehicle, &Booking, &Cash, &Extra, &Renter, &Company})
        if (!t->isOpen() || (t != &Vehicle && t->filtered() && !t->filter().trimmed().isEmpty()))
            return;
    auto run = std::make_shared<Rpt15Run>();
    // The agreement numbers of the vehicles within the status scope (booked out).
    periodextras::FoundRecords vehicles(Vehicle.database(), QStringLiteral("VEHICLE"), {QStringLiteral("RA_NO")});
    {
        db::RecordQuery q(Vehicle.database(), QStringLiteral("VEHICLE"));
        periodextras::WithinScope(q, QStringLiteral("STATUS"), QStringLiteral("1"), QStringLiteral("1"));
        vehicles.add(q);
    }
    std::vector<qint64> numbers;
    for (int r = 0; r < vehicles.size(); ++r)
        if (const qint64 n = vehicles.integer(r, "RA_NO"); KeyedAlone(n))
            numbers.push_back(n);
    // The agreement of each: the first booking of the number in record order, as an exact seek
    // on the RA index (its key is the agreement number) finds it.
    const std::shared_ptr<db::Database> database = Booking.database();
    periodextras::FoundRecords bookings(
        database, QStringLiteral("BOOKING"),
        {QStringLiteral("RA_NO"), QStringLiteral("RESNO"), QStringLiteral("RESTYPE"), QStringLiteral("RENTER"),
         QStringLiteral("INVOICETD"), QStringLiteral("BOOKEDOUT"), QStringLiteral("STARTDATE"), QStringLiteral("INVDAYS"),
         QStringLiteral("PAYDAYS"), QStringLiteral("TOTPRICE"), QStringLiteral("CDWPERDAY")});
    periodextras::InBatches(numbers, [&](const QList<QVariant>& batch) {
        db::RecordQuery q(database, QStringLiteral("BOOKING"));
        q.oneOf(QStringLiteral("RA_NO"), batch);
        q.orderBy(QStringLiteral("RA_NO"));
        bookings.add(q);
    });
    run->read = QSet<qint64>(numbers.cbegin(), numbers.cend());
    std::vector<qint64> reservations;
    std::vector<std::pair<bool, qint64>> accounts;
    for (int r = 0; r < bookings.size(); ++r) {
        const qint64 n = bookings.integer(r, "RA_NO");
        if (run->agreements.contains(n) || !run->read.contains(n))
            continue;
        Rpt15Run::Agreement a;
        a.figures = periodextras::FiguresOf(bookings, r);
        if (!KeyedAlone(a.figures.resno)) {
            run->read.remove(n);
            continue;
        }
        a.company = IsCompanyRental(static_cast<int>(bookings.integer(r, "RESTYPE")));
        a.renter = bookings.integer(r, "RENTER");
        a.invoiced = bookings.money(r, "INVOICETD");
        a.bookedOut = bookings.text(r, "BOOKEDOUT");
        run->agreements.insert(n, a);
        reservations.push_back(a.figures.resno);
        accounts.emplace_back(a.company, a.renter);
    }
    // The receipts of the reservations (their RA key is the reservation number): what is
    // held and what is banked on each.
    QHash<qint64, std::pair<Currency, Currency>> money;
    periodextras::FoundRecords receipts(Cash.database(), QStringLiteral("CASH"),
                                        {QStringLiteral("RA_NO"), QStringLiteral("AMNT_PAID"), QStringLiteral("L_BANK")});
    periodextras::InBatches(reservations, [&](const QList<QVariant>& batch) {
        db::RecordQuery q(Cash.database(), QStringLiteral("CASH"));
        q.oneOf(QStringLiteral("RA_NO"), batch);
        receipts.add(q);
    });
    for (int r = 0; r < receipts.size(); ++r) {
        auto& [held, banked] = money[receipts.integer(r, "RA_NO")];
        (receipts.logical(r, "L_BANK") ? banked : held) += receipts.money(r, "AMNT_PAID");
    }
    for (Rpt15Run::Agreement& a : run->agreements)
        std::tie(a.held, a.banked) = money.value(a.figures.resno);
    run->extras.read(Extra.database(), reservations);
    rentalNamesAhead(accounts);
    rpt15Run_ = std::move(run);
}

QString TDMTarq::Rpt15GetDetails()
{
    rpt15FromRun_ = false;
    const bool groupFound = Group.seek(Vehicle.field("GROUP").asString(), db::SeekMode::Exact);
    if (QRVehicleStatus)
        QRVehicleStatus->label("PriceTariff")->setCaption(groupFound ? Group.field("DESC").asString() : QString());
    if (!rpt15BookedOut_)
        return QString();

    std::array<Currency, 4> v{};
    QString name;
    const qint64 raNo = Vehicle.field("RA_NO").asInteger();
    rpt15FromRun_ = rpt15Run_ && rpt15Run_->read.contains(raNo);
    if (rpt15FromRun_) {
        const auto it = rpt15Run_->agreements.constFind(raNo);
        if (it != rpt15Run_->agreements.cend()) {
            name = rentalName(it->company, it->renter);
            v[WorkInProgress] = AgreementRevenue(it->figures.terms, ExtraDef, rpt15Run_->extras.of(it->figures.resno),
                                                 db::today(), false, false, false)
                                    .revenue;
            v[Invoiced] = it->invoiced;
            v[Held] = it->held;
            v[Banked] = it->banked;
            rpt15EnteredBy_ = it->bookedOut;
        } else {
            // The agreement is not on file (as below).
            name = rentalName(IsCompanyRental(0), 0);
            rpt15EnteredBy_.clear();
        }
    } else if (Booking.seek(FormatNumber6(raNo), db::SeekMode::Exact)) {
        name = RenterOrCompanyName(Renter, Company, IsCompanyRental(static_cast<int>(Booking.field("RESTYPE").asInteger())),
                                   Booking.field("RENTER").asInteger());
        v[WorkInProgress] = AgreementRevenue(Booking, ExtraDef, Extra, db::today(), false, false, false).revenue;
        v[Invoiced] = Booking.field("INVOICETD").asCurrency();
        const QString resno = FormatNumber6(Booking.field("RESNO").asInteger());
        SetScope(Cash, resno, QStringLiteral("RA"), resno);
        for (; !Cash.eof(); Cash.next())
            v[Cash.field("L_BANK").asBoolean() ? Banked : Held] += Cash.field("AMNT_PAID").asCurrency();
        Cash.cancelScope();
    } else {
        // The agreement is not on file: the name of an unknown account of a company rental
        // (the empty record's rental type).
        name = RenterOrCompanyName(Renter, Company, IsCompanyRental(0), 0);
    }
    if (TQRVehicleStatus* l = QRVehicleStatus) {
        l->label("WIP")->setCaption(FormatAmount7(v[WorkInProgress]));
        l->label("Held")->setCaption(FormatAmount7(v[Held]));
        l->label("AlreadyInv")->setCaption(FormatAmount7(v[Invoiced]));
        l->label("Banked")->setCaption(FormatAmount7(v[Banked]));
    }
    for (std::size_t i = 0; i < 4; ++i)
        ReportTotals[i] += v[i];
    ++rpt15Listed_;
    return name;
}

QString TDMTarq::Rpt15EnteredBy()
{
    if (rpt15FromRun_)
        return rpt15EnteredBy_;
    return Booking.isOpen() && !Booking.eof() ? Booking.field("BOOKEDOUT").asString() : QString();
}

Currency TDMTarq::Rpt15Utilisation() const
{
    return Currency::mulDiv(Currency::fromInt(rpt15Listed_ * 100), Currency::fromInt(1),
                            Currency::fromInt(std::max(rpt15Fleet_, 1)));
}

void TDMTarq::Rpt15GetTotals()
{
    if (!rpt15BookedOut_ || !QRVehicleStatus)
        return;
    TQRVehicleStatus* l = QRVehicleStatus;
    l->label("TotalWIP")->setCaption(FormatAmount7(ReportTotals[WorkInProgress]));
    l->label("TotalHeld")->setCaption(FormatAmount7(ReportTotals[Held]));
    l->label("TotalAlreadyInv")->setCaption(FormatAmount7(ReportTotals[Invoiced]));
    l->label("TotalBanked")->setCaption(FormatAmount7(ReportTotals[Banked]));
    l->label("Utilisation")->setCaption(QStringLiteral("Current fleet utilisation = ") + FormatAmount7(Rpt15Utilisation())
                                        + QStringLiteral(" %"));
}
