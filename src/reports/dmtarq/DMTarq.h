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
#include <QObject>
#include <QString>
#include <array>
#include <memory>

class TQREndOfMonth;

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
    bool CheckMonths(const QString& startYear, int startMonth, const QString& endYear, int endMonth, int latestMonth);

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

private:
    void setUpSources();
    // A cursor of our own for looking records up without moving the module's cursors.
    db::Table* lookUp(std::unique_ptr<db::Table>& cursor, db::Table& like, const QString& index);
    void rpt01WriteTotals(const Totals& totals, bool group);

    bool active_ = false;
    bool debug_ = false;
    bool irish_ = false;
    int todayYear_ = 0, todayMonth_ = 0, todayDay_ = 0;
    std::unique_ptr<db::Table> groupLookUp_, categoryLookUp_, sdefLookUp_;

    bool rpt01UnitSequence_ = true;
    bool rpt01CurrentFleet_ = false;
    QString rpt01FirstCashOut_, rpt01LastCashOut_;
    QDate rpt01StartDate_, rpt01EndDate_;
    QString rpt01StartText_, rpt01EndText_;
};
