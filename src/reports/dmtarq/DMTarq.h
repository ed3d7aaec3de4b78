#pragma once
// TDMTarq: the report data module of the management reports and of the month end. It owns
// one cursor for each shared table a report reads, the calculated fields those reports print,
// two tables of running totals, the engine steps of each report (Rpt01Create ... named after
// the report's engine number) and the calculations several engines share: cross-hire cost,
// depreciation and lease cost.
//
// Whoever runs a report (a report dialog, the month end) creates one module, gives it the
// layouts it needs and frees it when done. An engine writes its results into the labels of
// its layout; the layout's band events call the engine back while the report is prepared.
// Nothing here writes to a table.
#include "db/Currency.h"
#include "db/Table.h"
#include "report/TableSource.h"
#include "reports/ReportCalcFields.h"

namespace report {
class Report;
}

#include <QDate>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class HoldingCostRecords;
class TQREndOfMonth;
class TQRCashOut1;
class TQRCashout2;
class TQRCashout3;
class TQRDepositList;
class TQRAgedDebt;
class TQRSIPrint;
class TQRRevSummary;
class TQRUsability;
class TQRMFList;
class TQRFleetSales;
class TQRVclPrem;
class TQRVclValue;
class TQRIRAnalysis;

class TDMTarq : public QObject {
    Q_OBJECT
public:
    static constexpr int HighestTotal = 17;
    using Totals = std::array<Currency, HighestTotal + 1>;

    explicit TDMTarq(QObject* owner = nullptr);
    ~TDMTarq() override;

    // Table components (the data folder's tables; the index each starts on is set here).
    db::Table Group;      // GROUPS, VCLTYPE
    db::Table Tariff;     // TARIFF, TARIFF
    db::Table Vehicle;    // VEHICLE, no index
    db::Table VclLookUp;  // VEHICLE, UNIT
    db::Table Category;   // VCLCAT, CODE (the source of the vehicle's CategoryDesc)
    db::Table Renter;     // RENTER, RENTER
    db::Table Company;    // COMPANY, ID
    db::Table ExtraDef;   // EXTDEF, EXTDEF
    db::Table Extra;      // EXTRA, ITEM
    db::Table Source;     // SOURCE, SOURCE
    db::Table PayType;    // PAYTYPE, PAYMETH
    db::Table Service;    // SERVICE, UNIT
    db::Table Booking;    // BOOKING, RESERVE
    db::Table Interim;    // INTERIM, CASHOUT
    db::Table Breakdown;  // BREAK, BREAK
    db::Table System;     // SYSTEM, no index
    db::Table Stats;      // STATS, PERIOD
    db::Table SData;      // S_DATA, SDATA
    db::Table SDef;       // S_DEF, INCODE
    db::Table Audit;      // AUDIT, BDAT
    db::Table Nominal;    // NOMINAL, CODE
    db::Table SeqNo;      // SEQNO, no index
    db::Table CashOut;    // CASHOUT, CASHOUT
    db::Table Cash;       // CASH, CASHOUT
    db::Table CashSum;    // CASHSUM, SUMMARY
    db::Table VType;      // VTYPE, TYPE
    db::Table R10;        // R10, TYPE
    db::Table Backup;     // BACKUP, BACKUP
    db::Table VemkoErr;   // VEMKOERR, PERIOD
    db::Table QuoteLog;   // QUOTELOG, QUOTELOG
    db::Table ClearLog;   // CLEARLOG, RESNO
    db::Table GCard;      // GCARD, no index
    db::Table Accident;   // ACCIDENT, no index

    // Data sources of the layouts: the tables of the same role with their calculated fields.
    report::TableSource DSGroup, DSTariff, DSVehicle, DSRenter, DSExtDef, DSSource, DSPayType, DSService,
        DSBooking, DSExtra, DSBreakdown, DSCashSum, DSQuoteLog, DSSystem;

    // The layouts the runner created, one per layout class (null when not used).
    TQREndOfMonth* QREndOfMonth = nullptr;
    TQRCashOut1* QRCashOut1 = nullptr;       // revenue analysis
    TQRCashout2* QRCashout2 = nullptr;       // cash receipts
    TQRCashout3* QRCashout3 = nullptr;       // banking summary
    TQRDepositList* QRDepositList = nullptr; // deposits held and banked
    TQRAgedDebt* QRAgedDebt = nullptr;       // aged debtors
    TQRSIPrint* QRSIPrint = nullptr;         // statement of income
    TQRRevSummary* QRRevSummary = nullptr;   // location statistics
    TQRUsability* QRUsability = nullptr;     // usability (004)
    TQRMFList* QRMFList = nullptr;           // master fleet list (005)
    TQRFleetSales* QRFleetSales = nullptr;   // fleet sales (006)
    TQRVclPrem* QRVclPrem = nullptr;         // vehicle premium (022)
    TQRVclValue* QRVclValue = nullptr;       // fleet insurance and MID (011)

    // Module state.
    void SetActive(bool on) { active_ = on; } // the calculated-fields switch
    bool Active() const { return active_; }
    void SetDebug(bool on) { debug_ = on; }
    bool Debug() const { return debug_; }
    bool Irish() const { return irish_; }
    int TodayYear() const { return todayYear_; }
    int TodayMonth() const { return todayMonth_; }
    int TodayDay() const { return todayDay_; }

    // Running totals, indexes 0 to HighestTotal: what each holds is the engine's choice.
    Totals GroupTotals{};
    Totals ReportTotals{};
    void ClearTotals(bool group, bool report);

    // Month end only: opens the 26 tables it reads, in order, stopping at the first failure
    // (which OpenTable reports); the calculated-fields switch becomes the outcome.
    bool UpdateCreate();
    // Closes every table; CASHOUT is opened shared again next time.
    void CloseTables();

    // A month range chosen on a dialog: years as typed (not a number counts as 0), month
    // indexes 0 (January) to 11; a month number is year * 12 + month index. A start or end
    // after `latestMonth` gives "This is an invalid month number", an end before the start
    // "The end month cannot be before the start month" (each in an OK box, false).
    static bool CheckMonths(const QString& startYear, int startMonth, const QString& endYear, int endMonth, int latestMonth);

    // The cross-hire (extras "XXX") of reservation `resno` on interim invoice `interim` (0:
    // the agreement itself): per-day definitions cost COST * days, others TOTALCOST; credit
    // definitions (ALLOW off) subtract. The extras are read through a cursor of their own, so
    // the extras table keeps its index, scope and position; the definitions table is sought
    // on its active index.
    Currency GetCrossHire(int interim, db::Table& extras, db::Table& extraDefs, Currency days, qint64 resno);

    // Depreciation to date of the current vehicle as an owned vehicle, to the end of the
    // holding-cost report's range (0 when not owned or not bought).
    Currency CalcDepreciation(bool owned);
    // Lease cost (leased vehicle, weekly LEASEMONTH) or hire cost (temporary vehicle, daily
    // LEASEMONTH) of the current vehicle within the period, both days counted.
    Currency CalcLeaseCost(bool applies, bool temporary, const QDate& periodStart, const QDate& periodEnd);
    // Depreciation of the current vehicle within the monthly summary's window: the whole
    // calendar months from the later of its purchase and the window's start to the earlier of
    // its disposal and the window's end, by its rate; never more than what is left of its
    // price after the depreciation up to the window's start.
    Currency MonthlyDepreciation();
    // The monthly summary's window (from the last month end to today), set by its engine each
    // time it works the summary out.
    QDate MonthlyWindowStart, MonthlyWindowEnd;

    // Calculated fields of the current record of each table. While the switch is off they
    // are all empty, except those of CashSum and VemkoErr, which are worked out whenever
    // their table is open.
    struct VehicleFields {
        QString GroupDescription;
        bool IsAVan = false;
        QString BreakdownCover, OwnedType, IsSpare, IsImmobiliser, IsTacho;
        QString MakeAndModel, VehicleMake, ModelType, EngineType, VehicleStatus;
        QString CategoryDesc;
    };
    VehicleFields VehicleCalcFields();
    QString RenterCalcFields(); // FullName
    using ExtraDefFields = reportcalc::ExtraDefFields;
    ExtraDefFields ExtraDefCalcFields();
    using ServiceFields = reportcalc::ServiceFields;
    ServiceFields ServiceCalcFields();
    struct BookingFields {
        QDate RentalTo;
        QString IsCOI;
        Currency TotalInvoiced, Outstanding;
    };
    BookingFields BookingCalcFields();
    struct SDataFields {
        QString Category, Description;
    };
    SDataFields SDataCalcFields();
    QString CashCalcFields();     // DepositFlag
    static QString CashKindText(int kind); // what a receipt of a kind (DEPOSIT) was for
    QString CashSumCalcFields();  // InterimInvoiceNumber
    QString VemkoErrCalcFields(); // VemkoErrorType

    // ---- Report 001: holding cost and WIP ------------------------------------------------
    // One vehicle's line: twelve values (see Rpt01GetData) and what the detail band shows.
    struct Rpt01Line {
        std::array<Currency, 12> value{};
        bool print = false;
        bool overdue = false;
        QString onRA;          // the overdue agreement's number (FormatNumber6)
        QString monthsOnFleet; // months and weeks as "%4.1f"
        bool owned = false, lease = false, temporary = false;
    };
    // Opens the report's tables unless they are open already, and gives the default month
    // range (the current accounting period's calendar month); false when a table fails.
    bool Rpt01Create(QString& startYear, QString& endYear, int& startMonth, int& endMonth, bool tablesOpen);
    // Checks and keeps the options and sets the title; false after telling the user.
    bool Rpt01SetVars(const QString& startYear, const QString& endYear, int startMonth, int endMonth,
                      bool unitSequence, int latestMonth, bool currentFleetOnly);
    // Orders, filters and positions the tables for a run and clears the totals; the run's
    // first line reads the records of the range for the whole fleet afresh.
    void Rpt01Initialise();
    // Works out the current vehicle's line: in a run out of the records read for the whole
    // fleet, outside one out of its own vehicle's records, read now (nothing else is changed).
    Rpt01Line Rpt01ComputeLine();
    // The detail band: the line into its labels and the totals; true when it prints.
    bool Rpt01GetData();
    void Rpt01GroupTotals();
    void Rpt01GrandTotals();

    // The options and the range kept by Rpt01SetVars.
    bool Rpt01UnitSequence() const { return rpt01UnitSequence_; }
    bool Rpt01CurrentFleet() const { return rpt01CurrentFleet_; }
    QString Rpt01FirstCashOut() const { return rpt01FirstCashOut_; }
    QString Rpt01LastCashOut() const { return rpt01LastCashOut_; }
    QDate Rpt01StartDate() const { return rpt01StartDate_; }
    QDate Rpt01EndDate() const { return rpt01EndDate_; }
    QString Rpt01StartText() const { return rpt01StartText_; }
    QString Rpt01EndText() const { return rpt01EndText_; }

    // ---- Report 009: the cash out, its revenue analysis and cash receipts ---------------
    // The figures of a cash out (or of a range of them), in the order the stored record,
    // the banking summary and the cash-out window list them.
    struct CashOutFigures {
        Currency HELDBF, DEPBF, SALESBF, SALESCO, HELDREC, DEPCC, SALESCC, DEPCASH, SALESCASH, DEPCHQ, SALESCHQ,
            HELDRCUS, DEPRCUS, HELDRINV, DEPRINV, HELDCF, DEPCF, SALESCF, BANKCASH, BANKCC;
        Currency DepositsTotal() const { return DEPCC + DEPCASH + DEPCHQ; }
        Currency SalesTotal() const { return SALESCC + SALESCASH + SALESCHQ; }
        Currency TotalCards() const { return DEPCC + SALESCC; }
        Currency TotalCash() const { return DEPCASH + SALESCASH; }
        Currency TotalCheques() const { return DEPCHQ + SALESCHQ; }
        Currency TotalReceipts() const { return DepositsTotal() + SalesTotal(); }
        Currency TotalBanked() const { return BANKCASH + BANKCC; }
        // Banked deposits refunded to the customer, by the method they were paid back with
        // (not stored: worked out from the receipts of the range). A refund is no sales
        // receipt; it is money paid out, so it is taken off what is to be banked.
        Currency RefundCards, RefundCash, RefundCheques;
        Currency ReceiptsLessRefunds() const { return TotalReceipts() - DEPRCUS; }
        Currency BankableCards() const { return TotalCards() - RefundCards; }
        Currency BankableCashAndCheques() const { return TotalCash() + TotalCheques() - RefundCash - RefundCheques; }
        // Every amount as it is shown ("%7.2f"), for what is read back from the screen.
        CashOutFigures Shown() const;
    };
    // The banking check of the shown figures against the amounts banked.
    struct BankingCheck {
        Currency banked, discrepancy, totalReceipts;
        bool balanced = false;
    };
    // The 14 values of one invoice's revenue split (see Rpt09ExtractSummary), by index.
    using CashSumValues = std::array<Currency, 14>;
    enum CashSumIndex {
        Time = 0, RentalExtras = 1, OtherExtras = 2, Unused = 3, Vat = 4, AllExtras = 5,
        Damages = 6, // damage extras ("DAM")
        Net = 7, Deposits = 8, PaidOnReturn = 9, Owing = 10, Miles = 11, RevenueDays = 12, TotalPaid = 13,
    };

    // Opens the tables of the cash out unless they are open already (CASHOUT and CASHSUM
    // exclusively); false after OpenTable has told the user.
    bool Rpt09Create(bool tablesOpen);
    // Keeps the range (cash-out numbers as typed) and sets the layouts' titles.
    bool Rpt09SetVars(const QString& from, const QString& to, bool updating);
    void Rpt09Initialise();
    // Rebuilds CASHSUM for the range and scopes the tables (the revenue analysis' start).
    void Rpt09Setup1();
    // The cash receipts' start: the range's receipts by payment method, read in one search
    // with their bookings and renters' names (see Rpt09Receipts).
    void Rpt09Setup2();
    // The cash receipts list's records: the receipts Rpt09Setup2 read, in the order of the
    // payment-method index; Rpt09GetCash prints the one the walk stands on.
    report::RecordSource& Rpt09Receipts();
    // Rebuilds CASHSUM: a row for each invoice and interim invoice of the range, its revenue
    // split (its extras by periodextras::SplitExtras, the damages apart).
    void Rpt09ExtractSummary();
    // The figures of the range's cash receipts and invoices, the balances brought forward
    // from the last cash out stored.
    CashOutFigures Rpt09SetCashout();
    static BankingCheck Rpt09CashoutTotals(const CashOutFigures& shown, Currency bankCash, Currency bankCC);
    // Stores the cash out in one transaction: its CASHOUT record (number: the range's
    // to-number), the next cash-out number (counter 5) and SYSTEM's D_LASTCASH. Returns the
    // new open cash-out number. Nothing is stored when any step fails.
    Currency Rpt09AddCashout(const QString& prepared, const QString& checked, const CashOutFigures& f,
                             const QString& reason);
    // Fills the banking summary layout.
    void Rpt09SetSummary(const QString& prepared, const QString& checked, const CashOutFigures& f,
                         const QString& reason);
    // The stored figures of the range's cash outs (false: none in the range).
    bool Rpt09GetReprint(CashOutFigures& f, QString& prepared, QString& checked, QString& reason);
    // Band steps of the revenue analysis and the cash receipts.
    void Rpt09GetInvoice();
    void Rpt09GetInvoiceTotals();
    void Rpt09GetCash();
    void Rpt09GetCashSubTotal();
    void Rpt09GetCashTotals();
    // The deposit list of the open bookings.
    void Rpt09SetDeposits();
    bool Rpt09GetDeposits();
    void Rpt09GetDepositTotals();
    QString Rpt09From() const { return rpt09From_; }
    QString Rpt09To() const { return rpt09To_; }
    Currency DepositsHeld() const { return depositsHeld_; }
    Currency DepositsBanked() const { return depositsBanked_; }

    // ---- Report 010: aged debtors ----------------------------------------------------------
    // Rpt10Initialise reads the agreements that owe money (those Rpt10DebtorFilter passes) in
    // one search, in the order of the RENTRES index, and their renters' and companies' names
    // together; the layout walks them in memory (Rpt10Debtors) and Rpt10GetData works out the
    // current one's line. The BOOKING cursor is not moved by the walk.
    bool Rpt10Create(bool tablesOpen);
    bool Rpt10SetVars() { return true; }
    // True when at least one agreement owes money.
    bool Rpt10Initialise();
    report::RecordSource& Rpt10Debtors();
    void Rpt10GetData();
    void Rpt10GroupTotals();
    void Rpt10GrandTotals();
    static QString Rpt10DebtorFilter();

    // ---- Report 008: statement of income --------------------------------------------------
    bool Rpt08Create(bool tablesOpen);
    bool Rpt08SetVars(int period, const QString& periodText);
    void Rpt08Initialise();
    void Rpt08GetGroup();
    // False: the line has no definition and is left out.
    bool Rpt08GetData();
    // True when the "Gross Margin" line follows (after the direct expenses).
    bool Rpt08GroupTotals();
    void Rpt08GrandTotals();
    int Rpt08Period() const { return rpt08Period_; }

    // ---- Report 017: location statistics ---------------------------------------------------
    static constexpr int Rpt17Figures = 18;
    bool Rpt17Create(bool tablesOpen);
    void Rpt17SetVars(int year, int month);
    void Rpt17Initialise();
    // One month's figures into the group totals (and added to the report totals); the
    // column's heading.
    QString Rpt17Totals(int month, int year);
    // The current group totals as printed in column `column` (1 to 14).
    void SetRpt17Figures(int column);
    // Red when this year's figure as printed is below last year's.
    static bool Rpt17Below(const QString& thisYear, const QString& lastYear);
    static QString Rpt17Format(int figure, Currency value);

    // ---- Insurable revenue; fleet reports 004, 005, 006; vehicle premium 022; fleet
    // ---- insurance, MID report 011 and the MID return ----------------------------------
    // The insurable revenue of every agreement and interim invoice of the current period,
    // recomputed, and the four class totals of the period's statistics record rewritten.
    // Works on the module's BOOKING, INTERIM, EXTRA, EXTDEF, GROUPS, SYSTEM, SEQNO and STATS
    // (they must be open) in one transaction: a failure leaves nothing rewritten and throws.
    void RecalculatePremium();
    struct InsurableTotals {
        Currency standard, ownInsurance, courtesy, courtesyOwnInsurance; // INSREV, COIVAL, CRTREV, CRTCOIREV
    };
    // The totals the last RecalculatePremium stored.
    InsurableTotals LastInsurableTotals() const { return insurableTotals_; }
    // The insurable part of the extras of one invoice (interim 0: the final invoice).
    Currency ExtrasInsuranceRevenue(qint64 resno, int interim);
    Currency GetBaseRevenue(const QString& group, bool ownInsurance, qint64 payDays, qint64 chargedDays,
                            Currency dailyRate, Currency cdwPerDay);
    // The minimum insurable revenue per day of a vehicle type.
    Currency ReturnActualDailyRate(const QString& vehicleType, bool ownInsurance, qint64 days);

    // Vehicles on fleet and on rent on each day of a range, from one sweep over the vehicles
    // and one over the hires (credit notes count -1). Index 0 is `start`.
    struct FleetDays {
        QDate start, end;
        std::vector<int> onFleet, onRent;
        int fleetOn(const QDate& d) const { return onFleet[std::size_t(start.daysTo(d))]; }
        int rentOn(const QDate& d) const { return onRent[std::size_t(start.daysTo(d))]; }
        bool covers(const QDate& d) const { return start.isValid() && d >= start && d <= end; }
    };
    // Reads VEHICLE and BOOKING through cursors of its own (the module's must be open).
    FleetDays CountFleetDays(const QDate& start, const QDate& end);
    // Keeps the counts of a range, so that the day steps below read them without a sweep.
    void Rpt04PrepareDays(const QDate& start, const QDate& end);

    // Report 004, usability.
    bool Rpt04Create(QDate& start, QDate& end, bool tablesOpen);
    bool Rpt04SetVars(const QDate& start, const QDate& end);
    void Rpt04Initialise();
    bool Rpt04GetData();
    // Group total 0 := vehicles on fleet on the day; group total 1 := vehicles on rent.
    void Rpt04GetVehicles(const QDate& day);
    void Rpt04GetOnRent(const QDate& day);
    void Rpt04GrandTotals();
    QDate Rpt04Start() const { return rpt04Start_; }
    QDate Rpt04End() const { return rpt04End_; }

    // Report 005, master fleet list.
    bool Rpt05Create(bool tablesOpen);
    bool Rpt05SetVars(bool current, bool sold);
    void Rpt05Initialise();
    bool Rpt05GetData();
    void Rpt05GrandTotals();
    // The signed sum of PARTS + LABOUR of the current vehicle's pre-fleet entries.
    Currency PreFleetCost();

    // Report 006, fleet sales.
    bool Rpt06Create(bool tablesOpen);
    bool Rpt06SetVars() { return true; }
    void Rpt06Initialise();
    bool Rpt06GetData();

    // Report 022 and the per-vehicle premium of a calendar month.
    bool Rpt22Create(bool tablesOpen);
    void Rpt22SetVars(int year, int month, bool setTitle);
    void Rpt22Initialise();
    bool Rpt22GetDetails();
    void Rpt22Totals();
    // The current vehicle's premium and its days in the month (days on rent or on fleet).
    Currency CalcVehiclePremium(bool silentRisk, Currency& outDays);
    Currency TotalVehiclePremium(bool silentRisk);
    // A vehicle's on and off dates and whether it counts in the month.
    struct FleetDates {
        QDate on, off;
        bool counted = false;
    };
    FleetDates VehicleFleetDates();
    // Days of a vehicle on rent in the month: every charged day of its agreements that
    // falls within the month (a credit note's days subtract).
    Currency DaysOnRent(qint64 unit);
    QDate MonthStart() const { return monthStart_; }
    QDate MonthEnd() const { return monthEnd_; }

    // Report 011 (fleet insurance, insurance groups, MID) and the MID return.
    bool Rpt18Create(bool tablesOpen);
    // Sets the vehicles' filter and the title, and starts a run: its first line that needs
    // them reads the bookings (of every vehicle for the fleet's lines, of the temporary ones
    // for the MID's) and the interim invoices of the agreements out, in a few searches.
    bool Rpt18Initialise(bool mid, bool current, bool additions, bool evenWhenEmpty, bool groups);
    // The current vehicle's fleet line (mileages, days on rent, additions and disposals) into
    // the labels; false when it does not print.
    bool Rpt18GetDetails();
    // Whether the current vehicle belongs in the MID return; appends its MID.ADT record when
    // `write` and the return's table is open.
    bool Rpt18ShowOnMID(bool write);
    void Rpt18Totals(bool reportLevel);
    void Rpt18ClearSummary();
    // Creates an empty MID.ADT in `exportFolder` and keeps it open for Rpt18ShowOnMID.
    bool CreateMID(const QString& exportFolder);
    void CloseMID();
    bool MIDOpen() const { return mid_ != nullptr; }
    // Units written to MID.ADT since CreateMID.
    const QList<qint64>& MIDUnits() const { return midUnits_; }
    // The insurance group text and the MID fields of the current vehicle.
    QString Rpt18InsuranceGroup();
    struct Rpt18Counts {
        int owned = 0, leased = 0, temporary = 0, total = 0;
        std::array<int, 10> byType{}; // 1 cars ... 9 LCV
    };
    Rpt18Counts Rpt18FleetCounts() const { return rpt18Counts_; }
    void Rpt18CountVehicle();
    int Rpt18YearMonth() const { return rpt18YearMonth_; }
    // Layout steps: the start of a preparation (counts zeroed, the start-of-month fleet),
    // the category footer (its total; false when the category printed no line), the MID
    // line, the insurance-group line and the fleet counts into their labels.
    void Rpt18StartPass(bool counts);
    bool Rpt18CategoryFooter();
    void Rpt18MIDLine();
    bool Rpt18GroupLine();
    void Rpt18ShowCounts();
    struct MIDFields {
        QString regNo, iType, make, model, derivative, manufYear, licensee, vin;
        qint64 size = 0, insVal = 0, seats = 0;
        double weight = 0;
        QDate on, off;
    };
    MIDFields Rpt18MIDFields();
    // ---- Reports 013, 014, 015 and 018, the claims and travel-document histories, the audit
    // trail, nominal analysis, customer source analysis and service-history expenses -------
    class TQRExtraAnl* QRExtraAnl = nullptr;           // extras charges analysis (014)
    class TQRPriceList* QRPriceList = nullptr;         // price tariff (018)
    class TQRClaimHist* QRClaimHist = nullptr;         // insurance claims history
    class TQRGCHist* QRGCHist = nullptr;               // European travel document history
    class TQRVehicleStatus* QRVehicleStatus = nullptr; // vehicle status (015)
    class TQRAgrExep* QRAgrExep = nullptr;             // agreement exceptions (013)
    class TQRAuditTrail* QRAuditTrail = nullptr;       // audit trail, pricing and remote-server errors
    class TQRNominal* QRNominal = nullptr;             // nominal analysis
    class TQRCustSource* QRCustSource = nullptr;       // customer source analysis
    class TQRFleetRpt* QRFleetRpt = nullptr;           // service-history expenses

    // Report 014, extras charges analysis. Month ranges as on the dialog (years as typed,
    // month indexes 0 to 11). Totals: level 0 one extra, 1 one revenue kind, 2 the report.
    enum Rpt14Figure { Rpt14Net = 0, Rpt14VAT = 1, Rpt14IPT = 2, Rpt14Gross = 3 };
    bool Rpt14Create(QString& startYear, QString& endYear, int& startMonth, int& endMonth, bool tablesOpen);
    bool Rpt14CheckMonths(const QString& startYear, const QString& endYear, int startMonth, int endMonth,
                          bool optionsShown);
    // singleCode: the one extra chosen (empty: all extras).
    bool Rpt14SetRunFilter(const QString& startYear, const QString& endYear, int startMonth, int endMonth,
                           const QString& singleCode, bool includeDetail, bool optionsShown);
    void Rpt14ClearRunFilter();
    void Rpt14ClearTotals(int levels);
    bool Rpt14SetSubTotals();
    bool Rpt14AddTotals();
    void Rpt14GetSubTotals();
    void Rpt14GetRevTotals();
    void Rpt14GetGrandTotals();
    Currency Rpt14Total(int level, int figure) const { return rpt14Totals_[std::size_t(level)][std::size_t(figure)]; }
    qint64 Rpt14FirstCashOut() const { return rpt14F_; }
    qint64 Rpt14LastCashOut() const { return rpt14L_; }

    // Report 018, price tariff.
    bool Rpt21Create(bool tablesOpen);
    void Rpt21SetRates(int column, bool shown, bool vanRow, const QString& heading, const QString& field);
    bool Rpt21GetCommType();

    // Insurance claims history and European travel document history (dates as entered).
    bool Gen11Create(bool tablesOpen);
    bool Gen11SetVars(const QDate& endDate, const QDate& startDate);
    void Gen11Initialise();
    void Gen11GetData(); // the detail line: claim type, registration, agreement, counters
    void Gen11GetTotals();
    bool Gen12Create(bool tablesOpen);
    bool Gen12SetVars(const QDate& endDate, const QDate& startDate);
    void Gen12Initialise();
    void Gen12GetData();
    void Gen12GetTotals();
    int Gen11Accidents() const { return gen11Accidents_; }
    int Gen11Thefts() const { return gen11Thefts_; }
    int Gen12Count() const { return gen12Count_; }

    // Report 015, vehicle status (status 0 to 6 as VEHICLE STATUS).
    bool Rpt15Create(bool tablesOpen);
    void Rpt15SetParams(int status, const QString& statusText);
    QString Rpt15GetDetails();
    void Rpt15GetTotals();
    void Rpt15GetVehicles();
    static QString Rpt15StatusText(int status);
    static QString Rpt15NoneMessage(int status);
    Currency Rpt15Utilisation() const;
    // Who booked out the agreement of the line Rpt15GetDetails last worked out.
    QString Rpt15EnteredBy();

    // Report 013, agreement exceptions. reportChoice: 0 all kinds, n the kind n - 1.
    bool Rpt20Create(QString& startYear, QString& endYear, int& startMonth, int& endMonth, bool tablesOpen);
    bool Rpt20CheckMonths(const QString& startYear, const QString& endYear, int startMonth, int endMonth);
    bool Rpt20SetRunFilter(const QString& startYear, const QString& endYear, int reportChoice, int startMonth,
                           int endMonth);
    void Rpt20ClearRunFilter();
    static QString Rpt20GroupHeading(int kind);

    // Agreement audit trail (options 0 full, 1 exceptions, 2 pricing exceptions, 3 remote
    // server errors).
    struct Rpt11Dates {
        QDate start, end, periodStart, periodEnd, firstError, lastError;
    };
    bool Rpt11Create(Rpt11Dates& dates, bool tablesOpen);
    bool Rpt11SetVars(int option, const QDate& startDate, const QDate& endDate);
    void Rpt11Initialise();
    QString Rpt11GetData();
    // The pricing line of the current booking; true when it is an exception (and prints).
    bool Rpt11PriceLine();
    void Rpt11ResetTables();
    static QString Rpt11Title(int option);
    int Rpt11Option() const { return rpt11Option_; }

    // Nominal analysis; Rpt12Clear empties what the report read, in one transaction with D_NOM.
    bool Rpt12Create(bool tablesOpen);
    bool Rpt12SetVars(bool clear);
    void Rpt12Initialise();
    void Rpt12AddLine(); // one NOMINAL record read by the report
    void Rpt12GetTotals();
    bool Rpt12Clear();
    void Rpt12Release();

    // Customer source analysis: rows 0 (month totals) and one per source code, columns 0 (the
    // row's total) and 1 to 12 (the chosen month backwards). Any number of source codes.
    bool Rpt13Create(bool tablesOpen);
    bool Rpt13SetVars(int year, int month);
    void Rpt13Initialise();
    bool Rpt13GetData(); // false past the last row
    bool Rpt13GetTotals();
    static QString Rpt13GetFig(const QString& format, Currency value);
    void Rpt13ClearTotals();
    void Rpt13ClearCounter() { rpt13Row_ = 0; }
    using Rpt13Row = std::array<Currency, 13>;
    const std::vector<Rpt13Row>& Rpt13Counts() const { return rpt13Counts_; }
    QString Rpt13Heading(int column) const { return rpt13Headings_[std::size_t(column)]; }

    // Service-history expenses (options 0 all, 1 leased, 2 owned, 3 temporary vehicles).
    bool Rpt16Create(bool tablesOpen);
    bool Rpt16SetVars(int option, const QDate& startDate, const QDate& endDate);
    // Orders and filters the vehicles and starts a run: its first line reads the service
    // records of the range and the estimates, in two searches.
    void Rpt16Initialise();
    // The current vehicle's line: its costs by column, the miles and days left.
    void Rpt16GetService();
    void Rpt16GetGroup();
    void Rpt16GroupTotals();
    void Rpt16GrandTotals();
    static int Rpt16Column(int tranType); // -1: no cost column

    // ---- Report 012: insurable analysis ---------------------------------------------------
    // Run it thus (the dialog and the month end alike): Rpt19Create(tables already open),
    // Rpt19SetVars(calendar year, month), RecalculatePremium once, Rpt19Initialise, then
    // prepare the layout QRIRAnalysis (TQRIRAnalysis). Initialise reads the cash-out range of
    // the month's accounting period and reads, in a few searches, the agreements that can
    // print (with the fields their lines need) and the interim invoices of the range; the
    // layout walks those in memory in agreement-number order and calls Rpt19Line, Rpt19Interim
    // and Rpt19Totals. The BOOKING cursor is not moved by the walk.
    TQRIRAnalysis* QRIRAnalysis = nullptr; // insurable analysis (012)
    bool Rpt19Create(bool tablesOpen);
    void Rpt19SetVars(int year, int month);
    void Rpt19Initialise();
    // The current agreement of the walk: its figures into the labels and the class totals;
    // true when its own line prints (selected and without interim invoices).
    bool Rpt19Line();
    // The current interim invoice of the agreement Rpt19Line handled last.
    void Rpt19Interim();
    void Rpt19Totals();
    void Rpt19Clear();
    // A class accumulator: class 0 standard, 1 customer own insurance, 2 courtesy, 3 courtesy
    // with own insurance; figure 1 insurable revenue, 4 premium (0, 2 and 3 stay zero).
    Currency Rpt19Accumulator(int revenueClass, int figure) const;
    bool Rpt19Courtesy() const { return rpt19Class_ >= 2; }
    qint64 Rpt19FirstCashOut() const { return rpt19First_; }
    qint64 Rpt19LastCashOut() const { return rpt19Last_; }
    // The layout's record sources: the preselected agreements (their fields as read) and the
    // interim invoices of the range of the agreement being printed.
    report::RecordSource& Rpt19Agreements();
    report::RecordSource& Rpt19Interims();

    // ---- Report 002: monthly summary, its statistics and the Mthsum exchange table -------
    // Vehicle-days on the fleet and on rent from the day after the last month end to today
    // (at least that day), and the usability they give (the monthly summary and the
    // insurance declaration count it alike).
    struct UsageSince {
        qint64 fleetDays = 0, rentDays = 0;
        Currency usability;
    };
    UsageSince UsabilitySince(const QDate& lastRun, const QDate& today);
    // Revenue days: the whole part of usability x fleet-days / 100, with the fleet-days raised
    // to at least `leastFleetDays` (the monthly summary's average fleet of at least 1 is
    // fleet-days of at least the period's days). Worked out from the day counts themselves, so
    // a usability rounded to four places never loses a day (0 without fleet-days).
    static qint64 UsageRevenueDays(const UsageSince& usage, qint64 leastFleetDays);
    // The average rental period in whole days: revenue days / invoices to the nearest day (no
    // invoices count as one).
    static int AverageRentalDays(int revenueDays, int invoices);
    // One fee block (CalculateFees): the revenue up to the threshold at the normal rate, the
    // rest at the lower rate, each with its VAT.
    struct FeeBlock {
        Currency amount1, amount2; // at the normal and at the lower rate
        Currency net1, vat1, gross1, net2, vat2, gross2;
    };
    // `threshold` below 1 means none; `vatRate` is the system-fee VAT code's rate.
    static FeeBlock CalculateFees(Currency revenue, Currency lowerRate, Currency normalRate, Currency threshold,
                                  Currency vatRate);
    // What the summary worked out, for its layout (and its tests).
    struct Rpt02Figures {
        QDate from, to;
        int days = 1;
        Currency rentalRevenue, crossHireRevenue, rentalWip, crossHireWip, wipBf, xWipBf;
        int over28 = 0;
        Currency usability, averageFleet, averageOnRent;
        Currency ownedCost, leaseCost, temporaryCost;
        std::array<std::array<int, 4>, 4> fleet{}; // rows owned, leased, temporary, total; columns cars, minibuses, vans, total
        int revenueDays = 0, invoices = 0, averageRental = 0, totalMiles = 0;
        Currency totalRevenue, revenuePerDay, revenuePerVehicle, sundryIncome;
        FeeBlock system, crossHire, marketing;
        Currency feesNet, feesVat, feesGross;
        bool hasLastMonth = false;
        QDate lastRun;
        qint64 lastRa = 0;
        Currency lastRentRev, lastLeaseRev;
        QString lastVersion;
        QStringList creditNotes, sequenceExceptions, uninvoiced; // memo lines
        // The header: the cash-out range caption, the program version of the site record,
        // the site's name and address lines, its VAT number, the scheme firm's VAT number
        // (HEADVAT) and the quotation-service address and site identifier.
        QString cashOutCaption, version;
        QStringList siteAddress;
        QString vatNo, headVat, remoteConnect, remoteSiteId;
    };
    // The site number the exchange tables carry (set by whoever runs the report).
    QString SiteNumber;
    // Opens its tables (interim mode) and (re)creates the Mthsum table; false after telling the user.
    bool Rpt02Create(bool monthEnd);
    bool Rpt02MonthEnd() const { return rpt02MonthEnd_; }
    bool Rpt02SetVars();
    // Works the summary out and writes STATS, the statement of income and Mthsum.
    void Rpt02Initialise();
    const Rpt02Figures& Rpt02Result() const { return rpt02_; }
    // The Mthsum table of the data folder's MonthEnd folder.
    QString MthSumPath() const;
    void CreateMthSum();
    void AddToMonthlySummary();

    // ---- Report 003: insurance declaration, the Insdec and SilentRisk exchange tables -----
    // The items of the declaration from its inputs (items 3a-4c, the rates, the minimum and
    // the add-on products); item 8 is the per-vehicle total when `perVehicle`.
    struct InsDecInputs {
        Currency wipBf, revenue, wipCf, coiWipBf, coiRevenue, coiWipCf;
        Currency insRate, coiRate, taxRate, minimum, silentRate;
        bool perVehicle = false;
        Currency vehiclePremium, silentVehiclePremium;
        Currency extrasTax; // PAIIPT + PA8IPT + PEIPT + GITIPT
        Currency addOnPremiums; // the four days x rate, each rounded
    };
    struct InsDecItems {
        Currency item3d, item4d, item6, item7, item8, item9, item10, totalInsurable, compositeRate, silentPremium;
    };
    static InsDecItems CalculateInsDec(const InsDecInputs& in);
    struct Rpt03Figures {
        InsDecInputs in;
        InsDecItems items;
        int commercial = 0, nonCommercial = 0;
        Currency usability;
        int revenueDays = 1;
        QString restoreMark;
        QStringList clearances;
        QString firstCashOut, lastCashOut; // the cash-out range (six-character numbers)
        QDate from, to;                    // the last month end and today
    };
    bool Rpt03Create(bool monthEnd);
    bool Rpt03MonthEnd() const { return rpt03MonthEnd_; }
    bool Rpt03SetVars();
    // Works the declaration out and writes STATS, the statement line and the exchange tables.
    // Silent risk is decided here, from SYSTEM's rate: with a rate the SilentRisk table is
    // made afresh, without one an older SilentRisk table is removed. In month-end mode the
    // statistics record is held while the figures are written and let go before it returns.
    void Rpt03Initialise();
    const Rpt03Figures& Rpt03Result() const { return rpt03_; }
    // Whether the last Rpt03Initialise made a SilentRisk table (the second page).
    bool Rpt03Silent() const { return rpt03Silent_; }
    // The second page: the rate and premium read back from the SilentRisk table made by the
    // last Rpt03Initialise.
    struct Rpt03SilentPage {
        Currency rate, premium;
    };
    Rpt03SilentPage Rpt03GetSilent();
    QString InsDecPath() const;
    QString SilentRiskPath() const;

private:
    void setUpSources();
    void rpt09Negate(CashSumValues& v);
    void rpt10WriteTotals(const Totals& totals, bool group);
    // A cursor of our own for looking records up without moving the module's cursors.
    db::Table* lookUp(std::unique_ptr<db::Table>& cursor, db::Table& like, const QString& index);
    // The renter's or company's name of an account, looked up once per report run.
    QString rentalName(bool isCompany, qint64 account);
    // The names of these accounts (company flag and account), read together for rentalName,
    // with the name of one not on file; an account of no key of its own alone (0, or of more
    // than six figures) that is not found is left to rentalName's own look-up.
    void rentalNamesAhead(const std::vector<std::pair<bool, qint64>>& accounts);
    // What a report line shows of the booking of a reservation: whose rental it is, its
    // agreement number and whether it is a credit note.
    struct ReservationBooking {
        bool company = false;
        qint64 renter = 0;
        qint64 raNo = 0;
        bool creditNote = false;
    };
    // The bookings of reservations read before a walk: every reservation read is in `read`,
    // those with a booking in `found`.
    struct BookingsRead {
        QHash<qint64, ReservationBooking> found;
        QSet<qint64> read;
    };
    // The bookings of these reservations (the first in record order, as an exact seek on the
    // reservation index finds it), read together, and their renters' and companies' names
    // read together for rentalName.
    BookingsRead bookingsAhead(const std::vector<qint64>& reservations);
    // The booking of a reservation: as read ahead, or sought on the bookings cursor when the
    // reservation was not among those read; none when it has no booking.
    std::optional<ReservationBooking> bookingOf(const BookingsRead& ahead, qint64 reservation);
    // The bookings of the audit records the audit trail walks, and their renters' names, read
    // together before the walk.
    void rpt11BookingsAhead();
    void rpt01WriteTotals(const Totals& totals, bool group);


    struct TableToOpen {
        db::Table* table;
        const char* index;
        const char* caption;
    };
    // Opens the tables that are not open yet, in order, stopping at the first failure (which
    // OpenTable reports); the calculated fields go on when all are open.
    bool openReportTables(std::initializer_list<TableToOpen> tables);
    void setHeader(report::Report& r, const QString& title);
    std::unique_ptr<db::Table> extDefLookUp_, extraLookUp_;
    void rpt04Line(const QDate& day);
    FleetDays rpt04Days_;
    QDate rpt04Start_, rpt04End_, rpt04Day_;
    bool rpt05Current_ = true, rpt05Sold_ = false;
    QDate monthStart_, monthEnd_;
    InsurableTotals insurableTotals_;
    std::unique_ptr<db::Table> r12_, serviceLookUp_, interimLookUp_, unitBookings_;
    db::Table* rateTable();
    bool rpt18Mid_ = false, rpt18Current_ = false, rpt18Additions_ = false, rpt18Groups_ = false;
    bool rpt18Printed_ = false;
    int rpt18YearMonth_ = 0;
    QDate rpt18DMID_;
    Rpt18Counts rpt18Counts_;
    std::unique_ptr<db::Table> mid_, rpt18Bookings_;
    // Report 011: the bookings and interim invoices its lines read, read together on the first
    // line of a run that needs them (Rpt18Initialise starts a run afresh).
    struct Rpt18Hire;
    struct Rpt18Run;
    std::shared_ptr<Rpt18Run> rpt18Run_;
    Rpt18Run& rpt18Run();
    // A unit's bookings as the run read them (sought on their own for a unit it did not take),
    // in the order of the unit-and-reservation index.
    const std::vector<Rpt18Hire>& rpt18Hires(qint64 unit);
    // The highest of an agreement's mileage out and its interim invoices' mileages.
    qint64 rpt18HighestMileage(qint64 resno, qint64 out);
    std::array<int, 4> rpt18Start_{};
    QList<qint64> midUnits_;
    bool active_ = false;
    bool debug_ = false;
    bool irish_ = false;
    int todayYear_ = 0, todayMonth_ = 0, todayDay_ = 0;
    std::unique_ptr<db::Table> groupLookUp_, categoryLookUp_, sdefLookUp_;
    std::unique_ptr<db::Table> bookingLookUp_;

    QString rpt09From_, rpt09To_;
    bool rpt09Updating_ = false;
    std::array<Currency, 4> rpt09CashSub_{}, rpt09CashTotal_{};
    // The bookings of the receipts the cash receipts list walks, read before the walk.
    BookingsRead rpt09Bookings_;
    // The receipts the cash receipts list walks (see Rpt09Setup2).
    struct Rpt09Run;
    std::shared_ptr<Rpt09Run> rpt09Run_;
    Rpt09Run& rpt09Run();
    Currency depositsHeld_, depositsBanked_;
    // Money held and banked on each booking (by the receipts' RA key), summed in one pass.
    QHash<QString, std::pair<Currency, Currency>> depositsByBooking_;
    // Names already looked up in this run, by company flag and account.
    QHash<std::pair<bool, qint64>, QString> namesSeen_;
    // The pre-fleet costs of every vehicle, by unit, read together once a report run asks.
    std::optional<QHash<qint64, Currency>> preFleetCosts_;

    int rpt08Period_ = 1;
    int rpt08Sign_ = 1;
    bool rpt08Direct_ = false;
    QString rpt08Caption_;

    int rpt17Year_ = 0, rpt17Month_ = 1;

    // Report 012 state.
    int rpt19Year_ = 0, rpt19Month_ = 1;
    QString rpt19Suffix_;
    qint64 rpt19First_ = 0, rpt19Last_ = 0;
    QDate rpt19Start_, rpt19End_;
    int rpt19Class_ = 0, rpt19Rate_ = 0;
    std::array<std::array<Currency, 5>, 4> rpt19Totals_{};
    struct Rpt19Run;
    std::shared_ptr<Rpt19Run> rpt19Run_;
    Rpt19Run& rpt19Run();

    // Report 010 state: the agreements owing money, read by Rpt10Initialise.
    struct Rpt10Run;
    std::shared_ptr<Rpt10Run> rpt10Run_;
    Rpt10Run& rpt10Run();

    bool rpt03MonthEnd_ = false;
    bool rpt03Silent_ = false;
    QString rpt03From_, rpt03To_;
    Rpt03Figures rpt03_;
    bool rpt02MonthEnd_ = false;
    QString rpt02From_, rpt02To_;
    Rpt02Figures rpt02_;
    FeeBlock rpt02Fees_[3];

    bool rpt01UnitSequence_ = true;
    bool rpt01CurrentFleet_ = false;
    QString rpt01FirstCashOut_, rpt01LastCashOut_;
    QDate rpt01StartDate_, rpt01EndDate_;
    QString rpt01StartText_, rpt01EndText_;
    qint64 rpt01FirstCashOutNumber_ = 0, rpt01LastCashOutNumber_ = 0;
    // A run of the report (from Rpt01Initialise to its grand totals) reads the records of the
    // whole fleet once, on its first line; outside a run a line reads its vehicle's own.
    bool rpt01Run_ = false;
    std::shared_ptr<const HoldingCostRecords> rpt01Records_;
    HoldingCostRecords rpt01ReadRecords(bool wholeFleet);

    // Reports 013, 014, 015, 018, the histories, audit trail, nominal, source and service.
    int rpt14Latest_ = 0;
    qint64 rpt14F_ = 0, rpt14L_ = 0;
    QString rpt14D1_, rpt14D2_;
    bool rpt14Detail_ = false;
    std::array<std::array<Currency, 4>, 3> rpt14Totals_{};
    QString genStartText_, genEndText_;
    int gen11Accidents_ = 0, gen11Thefts_ = 0, gen12Count_ = 0;
    bool rpt15BookedOut_ = false;
    int rpt15Listed_ = 0, rpt15Fleet_ = 0;
    // The agreements of the booked-out vehicles, read before the walk (see Rpt15GetVehicles).
    struct Rpt15Run;
    std::shared_ptr<Rpt15Run> rpt15Run_;
    void rpt15AgreementsAhead();
    bool rpt15FromRun_ = false; // the last line was worked out from what was read ahead
    QString rpt15EnteredBy_;
    int rpt20Latest_ = 0;
    int rpt11Option_ = 0;
    QDate rpt11Start_, rpt11End_;
    // What an audit line shows of its booking, read before the walk.
    BookingsRead rpt11Bookings_;
    bool rpt12Clear_ = false;
    QHash<qint64, Currency> rpt12Read_; // the records the report read, and their values then
    int rpt13Year_ = 0, rpt13Month_ = 1, rpt13Row_ = 0;
    std::vector<Rpt13Row> rpt13Counts_;
    QStringList rpt13Codes_, rpt13Descs_; // of rows 1 on
    std::array<QString, 13> rpt13Headings_;
    int rpt16Option_ = 0;
    QDate rpt16Start_, rpt16End_;
    // The service records of a run of report 016, read together on its first line
    // (Rpt16Initialise starts a run afresh).
    struct Rpt16Run;
    std::shared_ptr<Rpt16Run> rpt16Run_;
    Rpt16Run& rpt16Run();
};
