// Report 003, the insurance declaration: the period's insurable revenue and work in
// progress of ordinary and own-insurance rentals, the premiums at the scheme's rates (or per
// vehicle), the minimum monthly premium, the premium tax, the add-on products and the driver
// clearances; with a silent-risk rate a second page. Working it out writes the period's
// insurance figures into the statistics record, the premium due into the statement of
// income, and the Insdec (and SilentRisk) exchange tables.
#include "reports/dmtarq/DMTarq.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/RecordQuery.h"
#include "report/WorkTurns.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/genfunc/Version.h"
#include "main/genfunc/SealedTables.h"
#include "reports/dmtarq/ExchangeTables.h"
#include "reports/dmtarq/IncomeLines.h"
#include "reports/dmtarq/MonthEndLocks.h"
#include "reports/dmtarq/PeriodExtras.h"

namespace {

// The Insdec and SilentRisk tables' fields in file order. The counts and amounts are sized for
// a site of 2,000 vehicles so that no month end stops on a figure too wide for its field:
// the fleet (F_SIZE) to 99,999.99 vehicles, each vehicle kind (CARS, VANS, MINIBUSES) to
// 99,999, the product days (D_*) to 999,999 (2,000 vehicles x 31 days = 62,000), and every
// revenue, premium, tax and total to -99,999,999.99 or 999,999,999.99 (N 12.2). Rates,
// thresholds and per-day figures keep their widths.
const char* const InsDecFields =
    "ACCOUNT,C,10;YEAR,N,4,0;PERIOD,N,2,0;F_SIZE,N,8,2;CARS,N,5,0;VANS,N,5,0;MINIBUSES,N,5,0;I_REV,N,12,2;"
    "I_COI,N,12,2;I_PAI,N,12,2;R_THIRD,N,5,2;R_COI,N,5,2;R_INSTAX,N,5,2;R_OWNDAM,N,5,2;P_COI,N,12,2;P_THIRD,N,12,2;"
    "P_INSTAX,N,12,2;P_PAICAR,N,12,2;P_PAIBUS,N,12,2;P_OWNDAM,N,12,2;VATDUE,N,12,2;TOTPREM,N,12,2;D_POST,D;"
    "WIPBF,N,12,2;WIPCF,N,12,2;COIWIPBF,N,12,2;COIWIPCF,N,12,2;I_PAI2,N,12,2;I_PE,N,12,2;I_GIT,N,12,2;"
    "D_PAI1,N,6,0;D_PAI2,N,6,0;D_PE,N,6,0;D_GIT,N,6,0;R_PAI1,N,9,2;R_PAI2,N,9,2;R_PE,N,9,2;R_GIT,N,9,2;"
    "P_GIT,N,12,2;VERNO,C,8;L_VEMKO,L;L_EMAIL,L;RCONNECT,C,40;RSITEID,C,40;D_FROM,D;RPUPD,N,9,2;USABILITY,N,9,2;"
    "L_MID,L;THRESH1,N,8,2;THRESH2,N,8,2;THRESH3,N,8,2;THRESH4,N,8,2;THRESH5,N,8,2;LOW1,N,8,2;LOW2,N,8,2;"
    "LOW3,N,8,2;LOW4,N,8,2;LOW5,N,8,2;HIGH1,N,8,2;HIGH2,N,8,2;HIGH3,N,8,2;HIGH4,N,8,2;HIGH5,N,8,2;MINDAYS,N,5,0";
const char* const SilentRiskFields =
    "ACCOUNT,C,10;YEAR,N,4,0;PERIOD,N,2,0;REVENUE,N,12,2;PREMIUM,N,12,2;RATE,N,9,2;IPT,N,12,2;IPTRATE,N,9,2;"
    "TOTAL,N,12,2";

Currency Cur(db::Table& t, const char* field) { return t.field(QString::fromLatin1(field)).asCurrency(); }
Currency Percent(Currency amount, Currency rate) { return RoundMoney(amount * rate / Currency::fromInt(100)); }
QVariant Money(Currency c) { return c.toDouble(); }

} // namespace

TDMTarq::InsDecItems TDMTarq::CalculateInsDec(const InsDecInputs& in)
{
    InsDecItems r;
    r.item3d = RoundMoney(in.wipCf + in.revenue - in.wipBf);
    r.item4d = RoundMoney(in.coiWipCf + in.coiRevenue - in.coiWipBf);
    r.item6 = Percent(r.item3d, in.insRate);
    r.item7 = Percent(r.item4d, in.coiRate);
    r.item8 = in.perVehicle ? in.vehiclePremium : r.item6 + r.item7;
    if (in.minimum > Currency() && in.minimum > r.item8)
        r.item8 = in.minimum;
    r.item9 = Percent(r.item8, in.taxRate);
    r.item10 = RoundMoney(RoundMoney(r.item8 + in.extrasTax + r.item9) + in.addOnPremiums);
    r.totalInsurable = RoundMoney(r.item3d + r.item4d);
    r.compositeRate = r.totalInsurable == Currency()
                          ? Currency()
                          : Currency::mulDiv(r.item8, Currency::fromInt(100), r.totalInsurable);
    r.silentPremium = in.perVehicle ? in.silentVehiclePremium : Percent(in.silentRate, r.totalInsurable);
    return r;
}

QString TDMTarq::InsDecPath() const { return exchange::MonthEndFile(QStringLiteral("Insdec.ADT")); }
QString TDMTarq::SilentRiskPath() const { return exchange::MonthEndFile(QStringLiteral("SilentRisk.ADT")); }

bool TDMTarq::Rpt03Create(bool monthEnd)
{
    rpt03MonthEnd_ = monthEnd;
    if (!monthEnd) {
        const std::pair<db::Table*, const char*> tables[] = {
            {&System, "System"},       {&SeqNo, "Sequences"},     {&Stats, "Statistics"},
            {&Breakdown, "Breakdown"}, {&VType, "Vehicle type"},  {&Vehicle, "Vehicle"},
            {&Group, "Group"},         {&Service, "Service history"}, {&Booking, "Booking"},
            {&Extra, "Extras"},        {&ExtraDef, "Extras defs"}, {&SDef, "Statement of income defs"},
            {&SData, "Statement of income data"}, {&Backup, "Backup log"}, {&Interim, "Interim invoices"},
            {&ClearLog, "Renter clearances"}};
        for (const auto& [table, caption] : tables)
            if (!table->isOpen() && !OpenTable(*table, QString(), 1, QString::fromLatin1(caption)))
                return false;
    }
    SetActive(true);
    exchange::CreateTable(InsDecPath(), QStringLiteral("INSDEC"), QString::fromLatin1(InsDecFields));
    rpt03Silent_ = false;
    return true;
}

TDMTarq::Rpt03SilentPage TDMTarq::Rpt03GetSilent()
{
    Rpt03SilentPage page;
    if (!rpt03Silent_)
        return page;
    db::Table t;
    OpenNamedTable(t, SilentRiskPath());
    t.first();
    if (!t.eof()) {
        page.rate = Cur(t, "RATE");
        page.premium = Cur(t, "PREMIUM");
    }
    return page;
}

bool TDMTarq::Rpt03SetVars()
{
    System.first();
    rpt03From_ = FormatNumber6(Cur(System, "COSTART"));
    rpt03To_ = SeqNo.gotoRecord(5) ? FormatNumber6(Cur(SeqNo, "SEQNO")) : FormatNumber6(Currency());
    const CurrentPeriod period = CurrentPeriodMonthYear();
    Rpt22SetVars(Str2Int(period.yearText), period.monthIndex + 1, false);
    return true;
}

void TDMTarq::Rpt03Initialise()
{
    TMainState& st = MainState();
    Rpt03Figures r;
    rpt03Silent_ = false; // until this run has made its SilentRisk table
    const QDate today = db::today();
    System.first();
    const QDate lastRun = System.field("D_LASTRUN").asDate();

    // A restore logged in the period marks the cash-out range.
    if (Backup.isOpen()) {
        for (Backup.first(); !Backup.eof(); Backup.next()) {
            const QDate d = Backup.field("BUDATE").asDate();
            if (!Backup.field("BUTYPE").asBoolean() && d >= lastRun && d <= today) {
                r.restoreMark = QStringLiteral("    *");
                break;
            }
        }
    }
    ClearTotals(true, true);
    r.firstCashOut = rpt03From_;
    r.lastCashOut = rpt03To_;
    r.from = lastRun;
    r.to = today;

    // The fleet at the month end by commercial and other vehicles.
    // The groups and the vehicles read once each; a group named twice counts as its last record.
    const std::shared_ptr<db::Database> database = Booking.database();
    QHash<QString, bool> commercialGroup;
    {
        periodextras::FoundRecords groups(database, QStringLiteral("GROUPS"), {QStringLiteral("GROUP"), QStringLiteral("VCLTYPE")});
        db::RecordQuery all(database, QStringLiteral("GROUPS"));
        groups.add(all);
        for (int g = 0; g < groups.size(); ++g)
            commercialGroup.insert(groups.text(g, "GROUP").left(2), IsCommercialType(groups.text(g, "VCLTYPE")));
    }
    periodextras::FoundRecords vehicles(database, QStringLiteral("VEHICLE"),
                                        {QStringLiteral("STATUS"), QStringLiteral("D_TOFF"), QStringLiteral("GROUP")});
    {
        db::RecordQuery all(database, QStringLiteral("VEHICLE"));
        vehicles.add(all);
    }
    for (int v = 0; v < vehicles.size(); ++v) {
        const qint64 status = vehicles.integer(v, "STATUS");
        if (vehicles.date(v, "D_TOFF").isValid() || status == 4 || status == 5)
            continue;
        const auto it = commercialGroup.constFind(vehicles.text(v, "GROUP").left(2));
        if (it == commercialGroup.constEnd())
            continue;
        ++(*it ? r.commercial : r.nonCommercial);
    }

    // The rates of the period into its statistics record, and the figures after them, written in
    // one transaction: on a database server each write then goes with the next request and
    // the record's locks are given back together at the commit.
    db::Transaction statsTx(*Stats.database());
    for (const char* f : {"INSVAT", "INSTAXRATE", "INSRATE", "COIVAT", "COITAXRATE", "COIRATE", "PAIVAT", "PAITAXRATE",
                          "PAIRATE", "GITVAT", "GITTAXRATE", "GITRATE", "PA8VAT", "PA8TAXRATE", "PA8RATE", "PEVAT",
                          "PETAXRATE", "PERATE"})
        UpdateStats(Stats, QString::fromLatin1(f), false, Cur(System, f));
    const QDate honeymoon = System.field("D_HM").asDate();
    const Currency minimum = (!honeymoon.isValid() || today >= honeymoon) ? Cur(System, "MIN_INS") : Currency();
    UpdateStats(Stats, QStringLiteral("MIN_INS"), false, minimum);
    UpdateStats(Stats, QStringLiteral("SRRATE"), false, Cur(System, "SILENTRISK"));

    // Insurable revenue of the month by revenue class.
    InsurableTotals classes;
    auto addTo = [&classes](int type, Currency amount) {
        const bool own = IsOwnInsurance(type);
        Currency& t = IsCourtesyCar(type) ? (own ? classes.courtesyOwnInsurance : classes.courtesy)
                                          : (own ? classes.ownInsurance : classes.standard);
        t += amount;
    };
    // The invoices of the cash-out range; an interim invoice's class is its agreement's rental
    // type, read together for all of them.
    const std::vector<periodextras::PeriodInvoice> invoices =
        periodextras::InvoicesOfCashOuts(database, rpt03From_, rpt03To_);
    std::vector<qint64> interimReservations;
    for (const periodextras::PeriodInvoice& i : invoices)
        if (i.interim != 0)
            interimReservations.push_back(i.resno);
    const QHash<qint64, qint64> types = interimReservations.empty()
                                            ? QHash<qint64, qint64>()
                                            : periodextras::RentalTypesOf(database, interimReservations);
    for (const periodextras::PeriodInvoice& i : invoices) {
        report::workTurn();
        if (i.interim == 0)
            addTo(int(i.rentalType), i.creditNote ? -i.insurable : i.insurable);
        else if (const auto it = types.constFind(i.resno); it != types.cend())
            addTo(int(*it), i.insurable);
    }
    UpdateStats(Stats, QStringLiteral("INSREV"), false, classes.standard);
    UpdateStats(Stats, QStringLiteral("COIVAL"), false, classes.ownInsurance);
    UpdateStats(Stats, QStringLiteral("CRTREV"), false, classes.courtesy);
    UpdateStats(Stats, QStringLiteral("CRTCOIREV"), false, classes.courtesyOwnInsurance);

    // Insurable work in progress: open agreements to today, less the days their interim
    // invoices have invoiced; closed ones not invoiced over their paying days. Their extras
    // are read together.
    InsDecInputs& in = r.in;
    const std::vector<periodextras::WipAgreement> wip = periodextras::WorkInProgressAgreements(database);
    std::vector<qint64> reservations;
    for (const periodextras::WipAgreement& a : wip)
        reservations.push_back(a.figures.resno);
    periodextras::ExtrasByBooking extras;
    extras.read(database, reservations);
    for (const periodextras::WipAgreement& a : wip) {
        report::workTurn();
        const Currency v = AgreementRevenue(a.figures.terms, ExtraDef, extras.of(a.figures.resno), today,
                                                            a.closed, a.closed, true)
                               .revenue;
        (IsOwnInsurance(int(a.rentalType)) ? in.coiWipCf : in.wipCf) += v;
    }

    // Brought forward from the period before.
    const int accYear = st.PeriodNumbers(TMainState::PeriodAccYear);
    const int accPeriod = st.PeriodNumbers(TMainState::PeriodAccPeriod);
    const QString key = QString::asprintf("%4d%2d", accYear, accPeriod);
    {
        // The last record in the order of the period index whose key lies before this period's.
        periodextras::FoundRecords periods(database, QStringLiteral("STATS"),
                                           {QStringLiteral("YEAR"), QStringLiteral("PERIOD"), QStringLiteral("IWIPCF"),
                                            QStringLiteral("CWIPCF")});
        db::RecordQuery all(database, QStringLiteral("STATS"));
        periods.add(all);
        const int before = periodextras::LastPeriodBefore(periods, key);
        if (before >= 0) {
            in.wipBf = periods.money(before, "IWIPCF");
            in.coiWipBf = periods.money(before, "CWIPCF");
        }
    }
    UpdateStats(Stats, QStringLiteral("IWIPBF"), false, in.wipBf);
    UpdateStats(Stats, QStringLiteral("IWIPCF"), false, in.wipCf);
    UpdateStats(Stats, QStringLiteral("CWIPBF"), false, in.coiWipBf);
    UpdateStats(Stats, QStringLiteral("CWIPCF"), false, in.coiWipCf);

    // A month end holds the period's statistics record while the declaration is worked out;
    // it is let go when this returns (or fails).
    TMonthEndRecordLocks held;
    if (rpt03MonthEnd_ && !Debug())
        held.Hold(Stats, QStringLiteral("stats"));

    // Driver clearances issued in the cash-out range.
    if (ClearLog.isOpen()) {
        SetScope(ClearLog, rpt03From_, QStringLiteral("CASHOUT"), rpt03To_);
        for (; !ClearLog.eof(); ClearLog.next())
            r.clearances << FormatDateDMY(ClearLog.field("CLEARDATE").asDate()) + QLatin1Char(' ')
                                + ClearLog.field("CLEARTIME").asString() + QLatin1Char(' ')
                                + FormatNumber6(ClearLog.field("RESNO").asInteger()) + QLatin1Char(' ')
                                + FormatNumber6(ClearLog.field("RENTER").asInteger()) + QLatin1Char(' ')
                                + ClearLog.field("CLEARCODE").asString();
        ClearLog.cancelScope();
    }

    const UsageSince usage = UsabilitySince(lastRun, today);
    r.usability = usage.usability;
    r.revenueDays = int(UsageRevenueDays(usage, 1));
    if (r.revenueDays == 0)
        r.revenueDays = 1;

    // The items.
    in.revenue = classes.standard + classes.courtesy;
    in.coiRevenue = classes.ownInsurance + classes.courtesyOwnInsurance;
    in.insRate = Cur(System, "INSRATE");
    in.coiRate = Cur(System, "COIRATE");
    in.taxRate = Cur(System, "INSTAXRATE");
    in.minimum = minimum;
    in.silentRate = Cur(System, "SILENTRISK");
    in.perVehicle = st.GetFlags(TMainState::FlagPerCar);
    if (in.perVehicle) {
        in.vehiclePremium = TotalVehiclePremium(false);
        in.silentVehiclePremium = TotalVehiclePremium(true);
    }
    in.extrasTax = RoundMoney(Cur(Stats, "PAIIPT") + Cur(Stats, "PA8IPT") + Cur(Stats, "PEIPT") + Cur(Stats, "GITIPT"));
    for (const auto& [days, rate] : {std::pair{"PAIDAYS", "PAIRATE"}, std::pair{"PA8DAYS", "PA8RATE"},
                                     std::pair{"PEDAYS", "PERATE"}, std::pair{"GITDAYS", "GITRATE"}})
        in.addOnPremiums += RoundMoney(Currency::fromInt(Stats.field(QString::fromLatin1(days)).asInteger())
                                       * Cur(System, rate));
    r.items = CalculateInsDec(in);
    incomelines::SetThisMonth(SData, QStringLiteral("1"), r.items.item10, QStringLiteral("3"));
    statsTx.commit();
    rpt03_ = r;

    // The exchange tables.
    const MonthYear period = PeriodToMonthYear(accPeriod);
    {
        db::Table t;
        UnsealNamedTable(InsDecPath());
        t.setFile(InsDecPath());
        t.open();
        db::Transaction tx(*t.database());
        for (t.first(); !t.eof();)
            t.deleteRecord();
        t.append();
        const InsDecItems& i = r.items;
        QList<QPair<QString, QVariant>> values = {
            {"ACCOUNT", SiteNumber}, {"YEAR", period.year}, {"PERIOD", period.month},
            {"F_SIZE", double(r.commercial + r.nonCommercial)}, {"CARS", r.nonCommercial}, {"VANS", r.commercial},
            {"MINIBUSES", 0}, {"I_REV", Money(in.revenue)}, {"I_COI", Money(in.coiRevenue)}, {"I_PAI", 0.0},
            {"R_THIRD", Money(in.insRate)}, {"R_COI", Money(in.coiRate)}, {"R_INSTAX", Money(in.taxRate)},
            {"R_OWNDAM", Money(Cur(System, "PAITAXRATE"))}, {"P_COI", Money(i.item7)}, {"P_THIRD", Money(i.item6 + i.item7)},
            {"P_INSTAX", Money(i.item9)}, {"P_PAICAR", 0.0}, {"P_PAIBUS", 0.0}, {"P_OWNDAM", 0.0}, {"VATDUE", 0.0},
            {"TOTPREM", Money(i.item10)}, {"D_POST", today}, {"WIPBF", Money(in.wipBf)}, {"WIPCF", Money(in.wipCf)},
            {"COIWIPBF", Money(in.coiWipBf)}, {"COIWIPCF", Money(in.coiWipCf)}, {"I_PAI2", 0.0}, {"I_PE", 0.0},
            {"I_GIT", 0.0}, {"D_PAI1", Stats.field("PAIDAYS").asInteger()}, {"D_PAI2", Stats.field("PA8DAYS").asInteger()},
            {"D_PE", Stats.field("PEDAYS").asInteger()}, {"D_GIT", Stats.field("GITDAYS").asInteger()},
            {"R_PAI1", Money(Cur(System, "PAIRATE"))}, {"R_PAI2", Money(Cur(System, "PA8RATE"))},
            {"R_PE", Money(Cur(System, "PERATE"))}, {"R_GIT", Money(Cur(System, "GITRATE"))}, {"P_GIT", 0.0},
            {"VERNO", VersionNumber()}, {"L_VEMKO", true}, {"L_EMAIL", true},
            {"RCONNECT", System.field("RCONNECT").asString()}, {"RSITEID", System.field("RSITEID").asString()},
            {"D_FROM", lastRun},
            {"RPUPD", Money(Currency::mulDiv(i.totalInsurable, Currency::fromInt(1), Currency::fromInt(r.revenueDays)))},
            {"USABILITY", Money(r.usability)}, {"L_MID", true}, {"MINDAYS", Stats.field("MINDAYS").asInteger()}};
        // The first five rate bands of R12; fewer repeat the last one.
        db::Table r12;
        r12.setDatabase(Stats.database());
        r12.setTableName(QStringLiteral("R12"));
        QVariant thresh, low, high;
        bool haveR12 = Stats.database()->hasTable(QStringLiteral("R12"));
        if (haveR12) {
            r12.open();
            r12.first();
        }
        for (int n = 1; n <= 5; ++n) {
            if (haveR12 && !r12.eof()) {
                thresh = r12.field("THRESHRATE").value();
                low = r12.field("LOWRATE").value();
                high = r12.field("HIGHRATE").value();
                r12.next();
            }
            values << qMakePair(QStringLiteral("THRESH%1").arg(n), thresh) << qMakePair(QStringLiteral("LOW%1").arg(n), low)
                   << qMakePair(QStringLiteral("HIGH%1").arg(n), high);
        }
        for (const auto& [name, value] : values)
            exchange::Set(t, name, value);
        t.post();
        tx.commit();
    }
    SealNamedTable(InsDecPath());
    // Silent risk is decided by this run's rate, and its table is made by this run: the
    // second page never prints from a table an earlier run left, and without a rate an older
    // SilentRisk table is not left for this month's return.
    rpt03Silent_ = in.silentRate > Currency();
    if (!rpt03Silent_) {
        exchange::RemoveTable(SilentRiskPath());
    } else {
        exchange::CreateTable(SilentRiskPath(), QStringLiteral("SILENTRISK"), QString::fromLatin1(SilentRiskFields));
        db::Table t;
        t.setFile(SilentRiskPath());
        t.open();
        db::Transaction tx(*t.database());
        for (t.first(); !t.eof();)
            t.deleteRecord();
        t.append();
        const QList<QPair<QString, QVariant>> values = {
            {"ACCOUNT", SiteNumber}, {"YEAR", period.year}, {"PERIOD", period.month},
            {"REVENUE", Money(r.items.totalInsurable)}, {"PREMIUM", Money(r.items.silentPremium)},
            {"RATE", Money(in.silentRate)}, {"IPT", 0.0}, {"IPTRATE", 0.0}, {"TOTAL", Money(r.items.silentPremium)}};
        for (const auto& [name, value] : values)
            exchange::Set(t, name, value);
        t.post();
        tx.commit();
    }
    SealNamedTable(SilentRiskPath());
}
