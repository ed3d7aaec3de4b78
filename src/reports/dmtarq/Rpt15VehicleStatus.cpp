// Report 015, vehicle status: the fleet vehicles with one chosen status; for booked-out
// vehicles also the agreement's renter, its work in progress, the money held and banked on it,
// what is already invoiced and who booked it out, with totals and the fleet utilisation.
#include "db/Clock.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRVehicleStatus.h"

namespace {
// Running totals of the booked-out vehicles.
enum { WorkInProgress = 0, Held = 1, Invoiced = 2, Banked = 3 };
} // namespace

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
    Vehicle.first();
}

QString TDMTarq::Rpt15GetDetails()
{
    const bool groupFound = Group.seek(Vehicle.field("GROUP").asString(), db::SeekMode::Exact);
    if (QRVehicleStatus)
        QRVehicleStatus->label("PriceTariff")->setCaption(groupFound ? Group.field("DESC").asString() : QString());
    if (!rpt15BookedOut_)
        return QString();

    std::array<Currency, 4> v{};
    QString name;
    if (Booking.seek(FormatNumber6(Vehicle.field("RA_NO").asInteger()), db::SeekMode::Exact)) {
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
