// Report 002, the monthly summary: the period's invoiced revenue and work in progress, the
// fleet and its costs, usability, the system, cross-hire and marketing fees, last month's
// figures, credit notes, agreement-sequence exceptions and uninvoiced agreements. Working it
// out writes the period's statistics record, its statement-of-income lines and the one
// record of the Mthsum exchange table.
#include "reports/dmtarq/DMTarq.h"

#include "reports/dmtarq/ExchangeTables.h"
#include "reports/dmtarq/IncomeLines.h"
#include "reports/dmtarq/MonthEndLocks.h"
#include "reports/dmtarq/PeriodExtras.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RecordQuery.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/SealedTables.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/genfunc/Version.h"
#include "platform/FileNames.h"
#include "report/WorkTurns.h"

#include <QDir>

namespace {

// The Mthsum table's fields in file order. The counts and amounts are sized for a site of
// 2,000 vehicles so that no month end stops on a figure too wide for its field: the average
// fleet and vehicles on rent (F_SIZE, V_AV) to 99,999.99, revenue days, invoices and the
// average rental (R_DAYS, CLOSEDA, AVRENT) to 999,999 (2,000 vehicles x 31 days = 62,000),
// the total miles (TOTMILES, the statistics' total rounded) to 999,999,999, and every
// revenue, fee, VAT and gross amount to -99,999,999.99 or 999,999,999.99 (N 12.2). Rates,
// percentages and OVER28 (open agreements, at most one per vehicle on rent) keep their widths.
const char* const MthSumFields =
    "ACCOUNT,C,10;YEAR,N,4,0;PERIOD,N,2,0;DFROM,D;DTO,D;AVRENT,N,6,0;WIPBF,N,12,2;CROSSH,N,12,2;WIPCF,N,12,2;"
    "F_SIZE,N,8,2;R_DAYS,N,6,0;SUNDINC,N,12,2;CLOSEDA,N,6,0;TOTMILES,N,9,0;RENTREV,N,12,2;LEASEREV,N,12,2;"
    "USABILITY,N,6,2;CH1NET,N,12,2;SF1VAT,N,12,2;CH1VAT,N,12,2;LIVAT,N,12,2;SF1NET,N,12,2;LI1NET,N,12,2;"
    "MSF1NET,N,12,2;SYSVAT,N,12,2;D_POST,D;V_AV,N,8,2;MSF1VAT,N,12,2;SF2NET,N,12,2;CH2NET,N,12,2;LI2NET,N,12,2;"
    "MSF2NET,N,12,2;SF2VAT,N,12,2;CH2VAT,N,12,2;LI2VAT,N,12,2;MSF2VAT,N,12,2;SF1RATE,N,9,2;SF2RATE,N,9,2;"
    "CH1RATE,N,9,2;CH2RATE,N,9,2;LI1RATE,N,9,2;LI2RATE,N,9,2;MSF1RATE,N,9,2;MSF2RATE,N,9,2;SF1GROSS,N,12,2;"
    "SF2GROSS,N,12,2;CH1GROSS,N,12,2;CH2GROSS,N,12,2;LI1GROSS,N,12,2;LI2GROSS,N,12,2;MSF1GROSS,N,12,2;"
    "MSF2GROSS,N,12,2;VATRATE,N,5,2;VERNO,C,8;L_VEMKO,L;L_EMAIL,L;RCONNECT,C,40;RSITEID,C,40;OVER28,N,4,0;L_MID,L";

Currency Cur(db::Table& t, const char* field) { return t.field(QString::fromLatin1(field)).asCurrency(); }

// The issue key of an agreement: its date and the time text made five characters.
// The time part of an agreement's issue key: the last five characters of "00" + RATIME with
// its blanks removed, left-padded with blanks.
QString IssueTime(const QString& raTime)
{
    QString time = QStringLiteral("00") + raTime;
    time = time.remove(QLatin1Char(' ')).right(5);
    return time.rightJustified(5, QLatin1Char(' '));
}

} // namespace

TDMTarq::UsageSince TDMTarq::UsabilitySince(const QDate& lastRun, const QDate& today)
{
    // Every day from the one after the last month end to today, at least that first day.
    const QDate first = lastRun.isValid() ? lastRun.addDays(1) : today;
    const QDate last = today < first ? first : today;
    const FleetDays counts = CountFleetDays(first, last);
    UsageSince u;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        u.fleetDays += counts.fleetOn(d);
        u.rentDays += counts.rentOn(d);
    }
    if (u.fleetDays)
        u.usability = Currency::mulDiv(Currency::fromInt(u.rentDays), Currency::fromInt(100), Currency::fromInt(u.fleetDays));
    return u;
}

qint64 TDMTarq::UsageRevenueDays(const UsageSince& usage, qint64 leastFleetDays)
{
    if (usage.fleetDays <= 0)
        return 0;
    // usability x fleet-days / 100 = rent-days x fleet-days (raised) / fleet-days.
    return usage.rentDays * std::max(usage.fleetDays, leastFleetDays) / usage.fleetDays;
}

int TDMTarq::AverageRentalDays(int revenueDays, int invoices)
{
    const qint64 n = std::max(1, invoices);
    // Half a day and more rounds up (the figures are never negative).
    return int((2 * qint64(revenueDays) + n) / (2 * n));
}

TDMTarq::FeeBlock TDMTarq::CalculateFees(Currency revenue, Currency lowerRate, Currency normalRate, Currency threshold,
                                         Currency vatRate)
{
    FeeBlock f;
    const Currency limit = threshold < Currency::fromInt(1) ? Currency::fromInt(999999999) : threshold;
    f.amount1 = revenue < limit ? revenue : limit;
    f.amount2 = revenue - f.amount1;
    f.net1 = RoundMoney(f.amount1 * normalRate / Currency::fromInt(100));
    f.net2 = RoundMoney(f.amount2 * lowerRate / Currency::fromInt(100));
    f.vat1 = RoundMoney(f.net1 * vatRate / Currency::fromInt(100));
    f.vat2 = RoundMoney(f.net2 * vatRate / Currency::fromInt(100));
    f.gross1 = f.net1 + f.vat1;
    f.gross2 = f.net2 + f.vat2;
    return f;
}

QString TDMTarq::MthSumPath() const { return exchange::MonthEndFile(QStringLiteral("Mthsum.ADT")); }

void TDMTarq::CreateMthSum()
{
    exchange::CreateTable(MthSumPath(), QStringLiteral("MTHSUM"), QString::fromLatin1(MthSumFields));
}

bool TDMTarq::Rpt02Create(bool monthEnd)
{
    rpt02MonthEnd_ = monthEnd;
    if (!monthEnd) {
        const std::pair<db::Table*, const char*> tables[] = {
            {&System, "System"},         {&SeqNo, "Sequences"},       {&Stats, "Statistics"},
            {&Interim, "Interim invoices"}, {&Breakdown, "Breakdown"}, {&VType, "Vehicle types"},
            {&Vehicle, "Vehicle"},       {&Group, "Group"},           {&Service, "Service history"},
            {&Booking, "Booking"},       {&Extra, "Extras"},          {&ExtraDef, "Extras defs"},
            {&SDef, "Statement of income defs"}, {&SData, "Statement of income data"}};
        for (const auto& [table, caption] : tables)
            if (!table->isOpen() && !OpenTable(*table, QString(), 1, QString::fromLatin1(caption)))
                return false;
    }
    SetActive(true);
    CreateMthSum();
    return true;
}

bool TDMTarq::Rpt02SetVars()
{
    System.first();
    rpt02From_ = FormatNumber6(Cur(System, "COSTART"));
    rpt02To_ = SeqNo.gotoRecord(5) ? FormatNumber6(Cur(SeqNo, "SEQNO")) : FormatNumber6(Currency());
    return true;
}

void TDMTarq::Rpt02Initialise()
{
    TMainState& st = MainState();
    Rpt02Figures r;
    ClearTotals(true, true);
    System.first();
    const QDate today = db::today();
    r.from = System.field("D_LASTRUN").asDate();
    r.to = today;
    r.days = std::max<qint64>(1, r.from.isValid() ? r.from.daysTo(today) : 1);
    // The owned vehicles' depreciation is worked out over the same window.
    MonthlyWindowStart = r.from;
    MonthlyWindowEnd = today;
    ExtraDef.setIndexName(QStringLiteral("EXTDEF"));

    // Invoiced revenue of the cash-out range (final invoices, then interim invoices) and the
    // work in progress: the invoices and agreements are gathered first, then the extras of all
    // of them are read together and each one's figures worked out in memory.
    const std::shared_ptr<db::Database> database = Booking.database();
    const std::vector<periodextras::PeriodInvoice> invoices =
        periodextras::InvoicesOfCashOuts(database, rpt02From_, rpt02To_);

    // Work in progress carried forward: open agreements to today (less the days their interim
    // invoices, counted in the revenue above, have invoiced), closed ones not invoiced over
    // their paying days.
    const std::vector<periodextras::WipAgreement> wip = periodextras::WorkInProgressAgreements(database);
    std::vector<qint64> reservations;
    for (const periodextras::PeriodInvoice& i : invoices)
        reservations.push_back(i.resno);
    for (const periodextras::WipAgreement& a : wip)
        reservations.push_back(a.figures.resno);
    periodextras::ExtrasByBooking extras;
    extras.read(database, reservations);

    for (const periodextras::PeriodInvoice& i : invoices) {
        report::workTurn();
        // The invoice's revenue less its other extras and cross hire, and the cross hire; a
        // credit note takes them back.
        const periodextras::InvoiceExtras x = periodextras::SplitInvoiceExtras(extras.of(i.resno), i.interim, ExtraDef);
        const Currency rental = i.net - x.other - x.crossHire;
        r.rentalRevenue += i.creditNote ? -rental : rental;
        r.crossHireRevenue += i.creditNote ? -x.crossHire : x.crossHire;
    }
    for (const periodextras::WipAgreement& a : wip) {
        report::workTurn();
        const AgreementRevenueResult v =
            AgreementRevenue(a.figures.terms, ExtraDef, extras.of(a.figures.resno), today, a.closed, a.closed, false);
        r.rentalWip += v.revenue - v.xxxTotal;
        r.crossHireWip += v.xxxTotal;
        if (!a.closed && today > a.figures.terms.start.addDays(28))
            ++r.over28;
    }

    const UsageSince usage = UsabilitySince(r.from, today);
    const qint64 fleetDays = usage.fleetDays, rentDays = usage.rentDays;
    r.usability = usage.usability;
    r.averageFleet = Currency::mulDiv(Currency::fromInt(fleetDays), Currency::fromInt(1), Currency::fromInt(r.days));
    r.averageOnRent = Currency::mulDiv(Currency::fromInt(rentDays), Currency::fromInt(1), Currency::fromInt(r.days));
    ClearTotals(true, true);

    // Brought forward from the period before this one.
    // The last record in the order of the period index whose key lies before this period's.
    Stats.setIndexName(QStringLiteral("PERIOD"));
    const int accYear = st.PeriodNumbers(TMainState::PeriodAccYear);
    const int accPeriod = st.PeriodNumbers(TMainState::PeriodAccPeriod);
    const QString key = QString::asprintf("%4d%2d", accYear, accPeriod);
    {
        periodextras::FoundRecords periods(database, QStringLiteral("STATS"),
                                           {QStringLiteral("YEAR"), QStringLiteral("PERIOD"), QStringLiteral("WIPCF"),
                                            QStringLiteral("XWIPCF"), QStringLiteral("D_RUN"), QStringLiteral("LASTRA"),
                                            QStringLiteral("RENTREV"), QStringLiteral("LEASEREV"), QStringLiteral("VERSION")});
        db::RecordQuery all(database, QStringLiteral("STATS"));
        periods.add(all);
        const int before = periodextras::LastPeriodBefore(periods, key);
        r.hasLastMonth = before >= 0;
        if (r.hasLastMonth) {
            r.wipBf = periods.money(before, "WIPCF");
            r.xWipBf = periods.money(before, "XWIPCF");
            r.lastRun = periods.date(before, "D_RUN");
            r.lastRa = periods.integer(before, "LASTRA");
            r.lastRentRev = periods.money(before, "RENTREV");
            r.lastLeaseRev = periods.money(before, "LEASEREV");
            r.lastVersion = periods.text(before, "VERSION").trimmed();
        }
    }

    // The period's statistics and income lines are written in one transaction: on a database
    // server each write then goes with the next request and the records' locks are given back
    // together at the commit, and a record written before is not read again.
    db::Transaction statsTx(*Stats.database());
    for (const char* f : {"R_RATE", "L_RATE", "M_RATE", "R_RATE1", "L_RATE1", "M_RATE1", "SYSTHRESH"})
        UpdateStats(Stats, QString::fromLatin1(f), false, Cur(System, f));
    UpdateStats(Stats, QStringLiteral("RENTREV"), false, r.rentalRevenue);
    UpdateStats(Stats, QStringLiteral("LEASEREV"), false, r.crossHireRevenue);
    UpdateStats(Stats, QStringLiteral("WIPBF"), false, r.wipBf);
    UpdateStats(Stats, QStringLiteral("WIPCF"), false, r.rentalWip);
    UpdateStats(Stats, QStringLiteral("XWIPBF"), false, r.xWipBf);
    UpdateStats(Stats, QStringLiteral("XWIPCF"), false, r.crossHireWip);
    // A month end holds the site record and the statistics record while it works the summary
    // out; both are let go when this returns (or fails).
    TMonthEndRecordLocks held;
    if (rpt02MonthEnd_ && !Debug()) {
        System.first();
        held.Hold(System, QStringLiteral("system"));
        held.Hold(Stats, QStringLiteral("stats"));
    }

    r.cashOutCaption = QStringLiteral("Cashout range from ") + rpt02From_ + QStringLiteral(" to ") + rpt02To_;

    // The fleet and its costs. A vehicle's group is the first record of its name, the groups
    // read once.
    QHash<QString, int> groupColumns;
    if (Group.isOpen()) {
        periodextras::FoundRecords groups(database, QStringLiteral("GROUPS"), {QStringLiteral("GROUP"), QStringLiteral("VCLTYPE")});
        db::RecordQuery all(database, QStringLiteral("GROUPS"));
        groups.add(all);
        for (int g = 0; g < groups.size(); ++g) {
            const int type = Str2Int(groups.text(g, "VCLTYPE"));
            if (!groupColumns.contains(groups.text(g, "GROUP")))
                groupColumns.insert(groups.text(g, "GROUP"), (type == 1 || type == 3) ? 0 : type == 4 ? 1 : 2);
        }
    }
    for (Vehicle.first(); !Vehicle.eof(); Vehicle.next()) {
        report::workTurn();
        const bool temporary = Vehicle.field("TEMPORARY").asBoolean();
        const bool leased = Vehicle.field("LEASE").asBoolean();
        if (!temporary && !leased)
            r.ownedCost += MonthlyDepreciation();
        else if (temporary)
            r.temporaryCost += CalcLeaseCost(true, true, r.from, today);
        else
            r.leaseCost += CalcLeaseCost(true, false, r.from, today);
        if (Vehicle.field("D_DISPOSE").asDate().isValid() || Vehicle.field("D_TOFF").asDate().isValid())
            continue;
        const int row = temporary ? 2 : leased ? 1 : 0;
        const int column = groupColumns.value(Vehicle.field("GROUP").asString().left(2), 2);
        ++r.fleet[std::size_t(row)][std::size_t(column)];
        ++r.fleet[std::size_t(row)][3];
        ++r.fleet[3][std::size_t(column)];
        ++r.fleet[3][3];
    }
    // Header texts of the site record.
    {
        auto text = [this](const char* field) { return System.field(QString::fromLatin1(field)).asString().trimmed(); };
        r.version = text("VERSION");
        r.siteAddress = QStringList{text("NAME"), text("ADD1"), text("ADD2"), text("ADD3"),
                                    (text("ADD4") + QLatin1Char(' ') + text("ADD5")).trimmed()};
        r.vatNo = text("VAT_NO");
        r.headVat = text("HEADVAT");
        r.remoteConnect = text("RCONNECT");
        r.remoteSiteId = text("RSITEID");
    }
    incomelines::SetThisMonth(SData, QStringLiteral("1"), r.leaseCost, QStringLiteral("9"));
    incomelines::SetThisMonth(SData, QStringLiteral("1"), r.temporaryCost, QStringLiteral("A"));
    incomelines::SetThisMonth(SData, QStringLiteral("0"), -r.wipBf, QStringLiteral("0"));
    incomelines::SetThisMonth(SData, QStringLiteral("0"), r.rentalWip, QStringLiteral("8"));
    incomelines::SetThisMonth(SData, QStringLiteral("0"), -r.xWipBf, QStringLiteral("0A"));
    incomelines::SetThisMonth(SData, QStringLiteral("0"), r.crossHireWip, QStringLiteral("8A"));

    // The period's statistics.
    if (r.averageFleet < Currency::fromInt(1))
        r.averageFleet = Currency::fromInt(1);
    r.revenueDays = int(UsageRevenueDays(usage, r.days));
    UpdateStats(Stats, QStringLiteral("OCOST"), false, r.ownedCost);
    r.invoices = int(Stats.field("CLOSED").asInteger());
    // The statistics keep the miles to four places (a tachograph's units convert to 0.6215
    // miles); the summary and Mthsum take the total whole, rounded as the cash out's lines
    // round a tachograph's miles, so that an invoice's miles read the same in both.
    r.totalMiles = int(WholeMiles(Stats.field("TOTMILES").asCurrency()).wholeUnits());
    r.averageRental = AverageRentalDays(r.revenueDays, r.invoices);
    r.totalRevenue = r.rentalRevenue + r.crossHireRevenue + r.rentalWip + r.crossHireWip - r.wipBf - r.xWipBf;
    r.revenuePerDay = Currency::mulDiv(r.totalRevenue, Currency::fromInt(1), Currency::fromInt(std::max(1, r.revenueDays)));
    r.revenuePerVehicle = Currency::mulDiv(r.totalRevenue, Currency::fromInt(1), r.averageFleet);

    // Sundry and damage income: this month's column of statement lines "07" and "06".
    const QString month = QStringLiteral("M%1").arg(accPeriod);
    SData.setIndexName(QStringLiteral("SDATA"));
    for (const char* line : {"07  ", "06  "})
        if (SData.seek(QString::fromLatin1(line), db::SeekMode::Exact))
            r.sundryIncome += SData.field(month).asCurrency();

    // The fees, added into one running total.
    const Currency vatRate = st.VATRates(st.VATCodes(8) - 1);
    const Currency threshold = Cur(System, "SYSTHRESH");
    r.system = CalculateFees(r.rentalRevenue + r.rentalWip - r.wipBf, Cur(System, "R_RATE1"), Cur(System, "R_RATE"),
                             threshold, vatRate);
    r.crossHire = CalculateFees(r.crossHireRevenue + r.crossHireWip - r.xWipBf, Cur(System, "L_RATE1"),
                                Cur(System, "L_RATE"), threshold, vatRate);
    r.marketing = CalculateFees(r.rentalRevenue + r.rentalWip - r.wipBf, Cur(System, "M_RATE1"), Cur(System, "M_RATE"),
                                threshold, vatRate);
    for (const FeeBlock* f : {&r.system, &r.crossHire, &r.marketing}) {
        r.feesNet += f->net1 + f->net2;
        r.feesVat += f->vat1 + f->vat2;
        r.feesGross += f->gross1 + f->gross2;
    }
    incomelines::SetThisMonth(SData, QStringLiteral("1"), r.system.net1 + r.system.net2, QStringLiteral("7"));
    incomelines::SetThisMonth(SData, QStringLiteral("1"), r.marketing.net1 + r.marketing.net2, QStringLiteral("8"));

    // Everything else of the statistics record in one post.
    UpdateStats(Stats, QStringLiteral("LCOST"), false, r.leaseCost);
    LockRecord(Stats, QStringLiteral("stats"), true);
    Stats.field("DFROM").setAsDate(r.from);
    Stats.field("DTO").setAsDate(r.to);
    Stats.field("TCOST").setAsCurrency(r.temporaryCost);
    Stats.field("OFLEET").setAsInteger(r.fleet[0][3]);
    Stats.field("LFLEET").setAsInteger(r.fleet[1][3]);
    Stats.field("TFLEET").setAsInteger(r.fleet[2][3]);
    Stats.field("VAV").setAsCurrency(r.averageFleet);
    Stats.field("REVDAYS").setAsInteger(r.revenueDays);
    Stats.field("AVRENT").setAsInteger(r.averageRental);
    Stats.field("RPUPD").setAsCurrency(r.revenuePerDay);
    Stats.field("USABILITY").setAsCurrency(r.usability);
    Stats.field("VCLPERDAY").setAsCurrency(r.averageOnRent);
    Stats.field("RPVPM").setAsCurrency(r.revenuePerVehicle);
    Stats.field("SUNDINC").setAsCurrency(r.sundryIncome);
    const std::pair<const char*, const FeeBlock*> fees[] = {{"R", &r.system}, {"C", &r.crossHire}, {"M", &r.marketing}};
    for (const auto& [p, f] : fees) {
        Stats.field(QStringLiteral("%1NET1").arg(QLatin1String(p))).setAsCurrency(f->net1);
        Stats.field(QStringLiteral("%1VAT1").arg(QLatin1String(p))).setAsCurrency(f->vat1);
        Stats.field(QStringLiteral("%1NET2").arg(QLatin1String(p))).setAsCurrency(f->net2);
        Stats.field(QStringLiteral("%1VAT2").arg(QLatin1String(p))).setAsCurrency(f->vat2);
    }
    for (const char* f : {"LNET1", "LVAT1", "LNET2", "LVAT2"})
        Stats.field(QString::fromLatin1(f)).setAsCurrency(Currency());
    if (rpt02MonthEnd_)
        Stats.field("D_RUN").setAsDate(today);
    PostRecord(Stats);
    statsTx.commit();
    // The sequence check starts at the last agreement of the period before, or (with no
    // earlier record) at the one this period's record holds.
    const qint64 sequenceFrom = r.hasLastMonth ? r.lastRa : Stats.field("LASTRA").asInteger();
    rpt02_ = r;
    AddToMonthlySummary();

    // Credit notes of the period, in the order of their invoice dates.
    {
        periodextras::FoundRecords credits(database, QStringLiteral("BOOKING"),
                                           {QStringLiteral("RA_NO"), QStringLiteral("INVDATE"), QStringLiteral("GRANDTOTAL"),
                                            QStringLiteral("CREDITRA")});
        db::RecordQuery q(database, QStringLiteral("BOOKING"));
        periodextras::WithinScope(q, QStringLiteral("INVOICED"), FormatDateYMD(r.from), FormatDateYMD(today));
        q.isTrue(QStringLiteral("CREDNOTE"));
        q.orderBy(QStringLiteral("INVDATE"));
        q.orderBy(QStringLiteral("RESNO"));
        credits.add(q);
        for (int c = 0; c < credits.size(); ++c) {
            report::workTurn();
            rpt02_.creditNotes << FormatNumber6(credits.integer(c, "RA_NO")) + QStringLiteral("      ")
                                      + FormatDateDMY(credits.date(c, "INVDATE")) + QStringLiteral("      ")
                                      + FormatAmount7(credits.money(c, "GRANDTOTAL")) + QStringLiteral("  ")
                                      + FormatNumber6(credits.integer(c, "CREDITRA"));
        }
    }

    // Agreements issued out of sequence, from the last agreement of the period before.
    struct Issued {
        qint64 ra;
        QDate date;
        QString key, time;
    };
    std::vector<Issued> issued;
    {
        // The three fields of each agreement in one search over the agreement-number index.
        db::RecordQuery q(database, QStringLiteral("BOOKING"));
        q.keyBetween(QStringLiteral("RA"), FormatNumber6(sequenceFrom), QStringLiteral("999999"));
        q.orderBy(QStringLiteral("RA_NO"));
        const QList<QVariantList> rows = q.select({QStringLiteral("RA_NO"), QStringLiteral("RADATE"), QStringLiteral("RATIME")});
        issued.reserve(std::size_t(rows.size()));
        for (const QVariantList& row : rows) {
            report::workTurn();
            const QDate date = row.value(1).toDate();
            const QString time = IssueTime(row.value(2).toString());
            issued.push_back({row.value(0).toLongLong(), date, FormatDateYMD(date) + time, time});
        }
    }
    auto describe = [](const Issued& i) {
        return FormatNumber6(i.ra) + QLatin1Char(' ') + FormatDateDMY(i.date) + QLatin1Char(' ') + i.time;
    };
    for (std::size_t n = 1; n < issued.size(); ++n) {
        report::workTurn();
        if (issued[n - 1].key <= issued[n].key)
            continue;
        const Issued& next = n + 1 < issued.size() ? issued[n + 1] : issued[n];
        rpt02_.sequenceExceptions << FormatNumber6(issued[n].ra) + QLatin1Char(' ') + FormatDateYMD(issued[n].date)
                                         + QLatin1Char(' ') + issued[n].time + QStringLiteral("(N ") + describe(next)
                                         + QStringLiteral(")(P ") + describe(issued[n - 1]) + QLatin1Char(')');
    }

    // Closed agreements still to invoice (read with the work in progress, by unit), with the
    // day their hire ended.
    for (const periodextras::WipAgreement& a : wip) {
        report::workTurn();
        if (a.closed)
            rpt02_.uninvoiced << FormatNumber6(a.raNo) + QStringLiteral("      ")
                                     + FormatDateDMY(a.figures.terms.start.isValid() ? a.figures.terms.start.addDays(a.hireDays) : QDate());
    }
}

void TDMTarq::AddToMonthlySummary()
{
    TMainState& st = MainState();
    const Rpt02Figures& r = rpt02_;
    db::Table m;
    UnsealNamedTable(MthSumPath());
    m.setFile(MthSumPath());
    m.open();
    db::Transaction tx(*m.database());
    for (m.first(); !m.eof();)
        m.deleteRecord();
    m.append();
    const MonthYear period = PeriodToMonthYear(st.PeriodNumbers(TMainState::PeriodAccPeriod));
    auto money = [](Currency c) { return QVariant(c.toDouble()); };
    const QList<QPair<QString, QVariant>> values = {
        {"ACCOUNT", SiteNumber},
        {"YEAR", period.year},
        {"PERIOD", period.month},
        {"DFROM", r.from},
        {"DTO", r.to},
        {"AVRENT", r.averageRental},
        {"WIPBF", money(r.wipBf)},
        {"CROSSH", money(r.crossHireRevenue)},
        {"WIPCF", money(r.rentalWip)},
        {"F_SIZE", money(r.averageFleet)},
        {"R_DAYS", r.revenueDays},
        {"SUNDINC", money(r.sundryIncome)},
        {"CLOSEDA", r.invoices},
        {"TOTMILES", r.totalMiles},
        {"RENTREV", money(r.rentalRevenue)},
        {"LEASEREV", 0.0},
        {"USABILITY", money(r.usability)},
        {"CH1NET", money(r.crossHire.net1)},
        {"SF1VAT", money(r.system.vat1)},
        {"CH1VAT", money(r.crossHire.vat1)},
        {"LIVAT", 0.0},
        {"SF1NET", money(r.system.net1)},
        {"LI1NET", 0.0},
        {"MSF1NET", money(r.marketing.net1)},
        {"SYSVAT", money(r.feesVat)},
        {"D_POST", db::today()},
        {"V_AV", money(r.averageOnRent)},
        {"MSF1VAT", money(r.marketing.vat1)},
        {"SF2NET", money(r.system.net2)},
        {"CH2NET", money(r.crossHire.net2)},
        {"LI2NET", 0.0},
        {"MSF2NET", money(r.marketing.net2)},
        {"SF2VAT", money(r.system.vat2)},
        {"CH2VAT", money(r.crossHire.vat2)},
        {"LI2VAT", 0.0},
        {"MSF2VAT", money(r.marketing.vat2)},
        {"SF1RATE", money(Cur(System, "R_RATE"))},
        {"SF2RATE", money(Cur(System, "R_RATE1"))},
        {"CH1RATE", money(Cur(System, "L_RATE"))},
        {"CH2RATE", money(Cur(System, "L_RATE1"))},
        {"LI1RATE", money(Cur(Stats, "LRATE"))},
        {"LI2RATE", money(Cur(Stats, "LRATE1"))},
        {"MSF1RATE", money(Cur(System, "M_RATE"))},
        {"MSF2RATE", money(Cur(System, "M_RATE1"))},
        {"SF1GROSS", money(r.system.amount1)},
        {"SF2GROSS", money(r.system.amount2)},
        {"CH1GROSS", money(r.crossHire.amount1)},
        {"CH2GROSS", money(r.crossHire.amount2)},
        {"LI1GROSS", 0.0},
        {"LI2GROSS", 0.0},
        {"MSF1GROSS", money(r.marketing.amount1)},
        {"MSF2GROSS", money(r.marketing.amount2)},
        {"VATRATE", money(st.VATRates(st.VATCodes(8) - 1))},
        {"VERNO", VersionNumber()},
        {"L_VEMKO", true},
        {"L_EMAIL", true},
        {"RCONNECT", System.field("RCONNECT").asString()},
        {"RSITEID", System.field("RSITEID").asString()},
        {"OVER28", r.over28},
        {"L_MID", true},
    };
    for (const auto& [name, value] : values)
        exchange::Set(m, name, value);
    m.post();
    tx.commit();
    m.close();
    SealNamedTable(MthSumPath());
}
