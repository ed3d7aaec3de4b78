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

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <array>
#include <memory>

class TQREndOfMonth;
class TQRCashOut1;
class TQRCashout2;
class TQRCashout3;
class TQRDepositList;
class TQRAgedDebt;
class TQRSIPrint;
class TQRRevSummary;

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
    // Depreciation of the current vehicle within the monthly summary's window.
    Currency MonthlyDepreciation();
    // The monthly summary's window (from the last month end to today), kept by its engine.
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
    struct ExtraDefFields {
        QString Charge, AutoPrompt, AddRent, AddInsure, IsMulti, VATRate, RevType;
    };
    ExtraDefFields ExtraDefCalcFields();
    struct ServiceFields {
        QString InvCred, TransactionType;
    };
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
    // Orders, filters and positions the tables for a run and clears the totals.
    void Rpt01Initialise();
    // Works out the current vehicle's line (nothing else is changed).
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
        // Every amount as it is shown ("%7.2f"), for what is read back from the screen.
        CashOutFigures Shown() const;
    };
    // The banking check of the shown figures against the amounts banked.
    struct BankingCheck {
        Currency banked, discrepancy, totalReceipts;
        bool balanced = false;
    };
    // The 14 values of one invoice's revenue split (see Rpt09AddCashSum).
    using CashSumValues = std::array<Currency, 14>;

    // Opens the tables of the cash out unless they are open already (CASHOUT and CASHSUM
    // exclusively); false after OpenTable has told the user.
    bool Rpt09Create(bool tablesOpen);
    // Keeps the range (cash-out numbers as typed) and sets the layouts' titles.
    bool Rpt09SetVars(const QString& from, const QString& to, bool updating);
    void Rpt09Initialise();
    // Rebuilds CASHSUM for the range and scopes the tables (the revenue analysis' start).
    void Rpt09Setup1();
    // The cash receipts' start: the range's receipts by payment method.
    void Rpt09Setup2();
    void Rpt09ExtractSummary();
    // Splits one invoice's revenue; writes a CASHSUM row when asked (the booking is current).
    void Rpt09AddCashSum(CashSumValues& v, qint64 resno, int interim, bool creditNote, const QDate& invoiceDate,
                         qint64 raNo, bool writeRow);
    QString Rpt09GetRenter();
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
    bool Rpt10Create(bool tablesOpen);
    bool Rpt10SetVars() { return true; }
    // True when at least one agreement owes money.
    bool Rpt10Initialise();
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

private:
    void setUpSources();
    void rpt09Negate(CashSumValues& v);
    void rpt10WriteTotals(const Totals& totals, bool group);
    // A cursor of our own for looking records up without moving the module's cursors.
    db::Table* lookUp(std::unique_ptr<db::Table>& cursor, db::Table& like, const QString& index);
    // The renter's or company's name of an account, looked up once per report run.
    QString rentalName(bool isCompany, qint64 account);
    void rpt01WriteTotals(const Totals& totals, bool group);

    bool active_ = false;
    bool debug_ = false;
    bool irish_ = false;
    int todayYear_ = 0, todayMonth_ = 0, todayDay_ = 0;
    std::unique_ptr<db::Table> groupLookUp_, categoryLookUp_, sdefLookUp_;
    std::unique_ptr<db::Table> bookingLookUp_;

    QString rpt09From_, rpt09To_;
    bool rpt09Updating_ = false;
    std::array<Currency, 4> rpt09CashSub_{}, rpt09CashTotal_{};
    Currency depositsHeld_, depositsBanked_;
    // Money held and banked on each booking (by the receipts' RA key), summed in one pass.
    QHash<QString, std::pair<Currency, Currency>> depositsByBooking_;
    // Names already looked up in this run, by company flag and account.
    QHash<std::pair<bool, qint64>, QString> namesSeen_;

    int rpt08Period_ = 1;
    int rpt08Sign_ = 1;
    bool rpt08Direct_ = false;
    QString rpt08Caption_;

    int rpt17Year_ = 0, rpt17Month_ = 1;

    bool rpt01UnitSequence_ = true;
    bool rpt01CurrentFleet_ = false;
    QString rpt01FirstCashOut_, rpt01LastCashOut_;
    QDate rpt01StartDate_, rpt01EndDate_;
    QString rpt01StartText_, rpt01EndText_;
};
