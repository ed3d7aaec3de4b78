#pragma once
// TMonthEndRun: the work of a month end without its window. It owns the report data module
// and the layouts of the month's reports, opens the tables and runs every engine's Create
// step, checks the options, produces the reports as PDF files (printing those the run prints),
// closes the period in one transaction, and builds the month-end archive. The window
// (TMonthEnd) shows its panels, asks the questions and talks to the scheme's FTP service.
#include "reports/dmtarq/DMTarq.h"
#include "reports/monthend/MonthEndRules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class TQREndOfMonth;
class TQRCashOut1;
class TQRCashout2;
class TQRCashout3;
class TQRAgedDebt;
class TQRSIPrint;
class TQRRevSummary;
class TQRUsability;
class TQRMFList;
class TQRFleetSales;
class TQRVclPrem;
class TQRVclValue;
class TQRExtraAnl;
class TQRVehicleStatus;
class TQRAgrExep;
class TQRPriceList;
class TQRIRAnalysis;
class TQRMonthlySummary;
class TQRInsDec;
namespace report {
class ReportPrinter;
}

class TMonthEndRun {
public:
    // The optional reports of the window, in its order.
    enum Optional { Usability = 0, MasterFleet = 1, FleetSales = 2, AgedDebtors = 3, CashReceipts = 4, BankingSummary = 5 };

    TMonthEndRun();
    ~TMonthEndRun();
    TMonthEndRun(const TMonthEndRun&) = delete;
    TMonthEndRun& operator=(const TMonthEndRun&) = delete;

    TDMTarq& Module() { return *dm_; }

    // The run's settings, set before Open (the window fills them from the shared state).
    QString DataFolder;
    QString SiteNumber;
    bool Debugging = false;
    bool IndependentSite = false; // no statement of income and no location statistics
    bool PerCarPremium = false;   // premiums charged per vehicle (flag 17)
    QDate Today;

    // Filled by Open.
    TMonthEndPeriod Period;
    bool YearEnd = false;
    QString FirstCashOut, CurrentCashOut; // six-character numbers
    QDate LastRun;
    int LatestMonth = 0;
    QString StartYear, EndYear; // the default month range of the holding-cost report
    int StartMonth = 0, EndMonth = 0;
    int Rpt19Year = 0, Rpt19Month = 0;

    // The window's choices.
    std::array<bool, 6> Optionals{true, true, true, true, true, true};
    bool UnitSequence = true;
    bool IncludeCurrent = true;
    bool IncludeSold = false;
    // The closing cash out as the panel shows it, with the names and reason entered.
    TDMTarq::CashOutFigures Figures;
    QString Prepared, Checked, Reason;
    bool SIPrintShown() const { return !IndependentSite; }
    bool LocStatShown() const { return !IndependentSite; }

    // The layouts (owned here).
    std::unique_ptr<TQREndOfMonth> QREndOfMonth;
    std::unique_ptr<TQRCashOut1> QRCashOut1;
    std::unique_ptr<TQRCashout2> QRCashout2;
    std::unique_ptr<TQRCashout3> QRCashout3;
    std::unique_ptr<TQRAgedDebt> QRAgedDebt;
    std::unique_ptr<TQRSIPrint> QRSIPrint;
    std::unique_ptr<TQRRevSummary> QRRevSummary;
    std::unique_ptr<TQRUsability> QRUsability;
    std::unique_ptr<TQRMFList> QRMFList;
    std::unique_ptr<TQRFleetSales> QRFleetSales;
    std::unique_ptr<TQRVclPrem> QRVclPrem;
    std::unique_ptr<TQRVclValue> QRVclValue;
    std::unique_ptr<TQRExtraAnl> QRExtraAnl;
    std::unique_ptr<TQRVehicleStatus> QRVehicleStatus;
    std::unique_ptr<TQRAgrExep> QRAgrExep;
    std::unique_ptr<TQRPriceList> QRPriceList;
    std::unique_ptr<TQRIRAnalysis> QRIRAnalysis;
    std::unique_ptr<TQRMonthlySummary> QRMonthlySummary;
    std::unique_ptr<TQRInsDec> QRInsDec;
    // The default month ranges of the extras analysis and the agreement exceptions.
    QString Rpt14StartYear, Rpt14EndYear, Rpt20StartYear, Rpt20EndYear;
    int Rpt14StartMonth = 0, Rpt14EndMonth = 0, Rpt20StartMonth = 0, Rpt20EndMonth = 0;

    // Opens the month end's tables (telling the user of a table that will not open) and
    // reads the period; then CreateEngines runs every engine's Create step with them open.
    bool OpenTables();
    bool CreateEngines();
    void Close();
    // The cash out that closes the month, as the panel shows it.
    TDMTarq::CashOutFigures CashOutFigures();

    // The option checks of the engines, stopping at the first refusal (told to the user).
    bool SetVars();

    // The month end's folder and the path of a saved report of the period being closed.
    QString MonthEndFolder() const;
    QString SavedReportPath(const QString& number, const QString& extension) const;
    QString ArchivePath() const;

    // Produces every report of the run in order: each prepared, printed when the run prints
    // it (and not debugging), exported as its saved PDF (and report file where asked). The
    // archive list gets each PDF (and report file). `progress` hears each report's text.
    // False with `error` when a report or a file failed; nothing of the period is stored.
    bool ProduceReports(report::ReportPrinter* printer, const std::function<void(const QString&)>& progress,
                        QStringList& archiveFiles, QString* error);
    // Told true while a report that works vehicle by vehicle (the holding-cost reports) is
    // being made, false when it is done, so the window can show the unit in hand.
    std::function<void(bool)> UnitProgress;

    // Closes the period in one transaction: the closing cash out (its figures and the names on
    // the panel), the next cash-out number, the next period, and at the year end the
    // statement-of-income roll. Returns the new open cash-out number; throws on failure.
    Currency ClosePeriod(const TDMTarq::CashOutFigures& figures, const QString& prepared, const QString& checked,
                         const QString& reason);
    // The exchange tables of the returns made by this run's reports (SilentRisk only when the
    // declaration made it), added to the archive after the reports.
    QStringList ExchangeFiles() const;
    // What a run of the period in hand left in the month-end folder, in the order the run
    // archives it: the saved reports (each PDF, then the report file where the run also saves
    // one) and the exchange tables (SilentRisk only when it is not older than the period's
    // first saved report, so an earlier month's table is left out). Empty when the period has
    // no saved report.
    QStringList SavedRunFiles();
    // Writes the month-end archive of the files (plain zip, level 9), replacing one of the same
    // name; false with `problem` when any file could not be added (no archive is left then).
    // The files are deflated off the calling thread (the windows stay painted); `progress`
    // hears "Processing " + file as each file's turn comes and the per cent of the bytes done.
    bool WriteArchive(const QStringList& files, QString* problem, const std::function<void(const QString&, int)>& progress);

private:
    TDMTarq* dm_ = nullptr;
    std::unique_ptr<QObject> owner_;
};
