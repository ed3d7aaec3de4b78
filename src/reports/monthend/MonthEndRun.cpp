/*
 * Carries a month end from opening the tables to writing the archive. OpenTables reads the site
 * record into Period, CreateEngines and SetVars pass settings and month ranges to the engines of
 * one shared data module, and ProduceReports walks the report list and collects the paths of the
 * files it writes. ClosePeriod moves the stored period on but leaves Period as it was, so the
 * archive is still named after the month just closed. SavedRunFiles rebuilds the file list from
 * disk instead of from a run in memory.
 */
#include "reports/monthend/MonthEndRun.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "main/backup/DailyBackup.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/FileNames.h"
#include "platform/ZipArchive.h"
#include "platform/ZipWithoutFreezing.h"
#include "report/PdfExport.h"
#include "report/ReportPrinter.h"
#include "reports/layouts/QRAgedDebt.h"
#include "reports/layouts/QRCashOut1.h"
#include "reports/layouts/QRCashout2.h"
#include "reports/layouts/QRCashout3.h"
#include "reports/layouts/QREndOfMonth.h"
#include "reports/layouts/QRRevSummary.h"
#include "reports/layouts/QRSIPrint.h"
#include "reports/layouts/QRFleetSales.h"
#include "reports/layouts/QRMFList.h"
#include "reports/layouts/QRUsability.h"
#include "reports/layouts/QRVclPrem.h"
#include "reports/layouts/QRVclValue.h"
#include "reports/layouts/QRAgrExep.h"
#include "reports/layouts/QRExtraAnl.h"
#include "reports/layouts/QRIRAnalysis.h"
#include "reports/layouts/QRInsDec.h"
#include "reports/layouts/QRMonthlySummary.h"
#include "reports/layouts/QRPriceList.h"
#include "reports/layouts/QRVehicleStatus.h"
#include "reports/monthend/MonthEndData.h"
#include "reports/monthend/MonthEndReports.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TMonthEndRun::TMonthEndRun() : owner_(std::make_unique<QObject>())
{
    // The module has to come first, because all but two of the layouts take it as a constructor
    // argument.
    dm_ = new TDMTarq(owner_.get());
    QREndOfMonth = std::make_unique<TQREndOfMonth>(*dm_);
    QRCashOut1 = std::make_unique<TQRCashOut1>(*dm_);
    QRCashout2 = std::make_unique<TQRCashout2>(*dm_);
    QRCashout3 = std::make_unique<TQRCashout3>();
    QRAgedDebt = std::make_unique<TQRAgedDebt>(*dm_);
    QRSIPrint = std::make_unique<TQRSIPrint>(*dm_);
    QRRevSummary = std::make_unique<TQRRevSummary>();
    QRUsability = std::make_unique<TQRUsability>(*dm_);
    QRMFList = std::make_unique<TQRMFList>(*dm_);
    QRFleetSales = std::make_unique<TQRFleetSales>(*dm_);
    QRVclPrem = std::make_unique<TQRVclPrem>(*dm_);
    QRVclValue = std::make_unique<TQRVclValue>(*dm_);
    QRExtraAnl = std::make_unique<TQRExtraAnl>(*dm_);
    QRVehicleStatus = std::make_unique<TQRVehicleStatus>(*dm_);
    QRAgrExep = std::make_unique<TQRAgrExep>(*dm_);
    QRPriceList = std::make_unique<TQRPriceList>(*dm_);
    QRIRAnalysis = std::make_unique<TQRIRAnalysis>(*dm_);
    QRMonthlySummary = std::make_unique<TQRMonthlySummary>(*dm_);
    QRInsDec = std::make_unique<TQRInsDec>(*dm_);
    // The module gets plain pointers back to the layouts while the run goes on owning them.
    // QRMonthlySummary and QRInsDec are not handed over this way.
    dm_->QRExtraAnl = QRExtraAnl.get();
    dm_->QRVehicleStatus = QRVehicleStatus.get();
    dm_->QRAgrExep = QRAgrExep.get();
    dm_->QRPriceList = QRPriceList.get();
    dm_->QRIRAnalysis = QRIRAnalysis.get();
    dm_->QRUsability = QRUsability.get();
    dm_->QRMFList = QRMFList.get();
    dm_->QRFleetSales = QRFleetSales.get();
    dm_->QRVclPrem = QRVclPrem.get();
    dm_->QRVclValue = QRVclValue.get();
    dm_->QREndOfMonth = QREndOfMonth.get();
    dm_->QRCashOut1 = QRCashOut1.get();
    dm_->QRCashout2 = QRCashout2.get();
    dm_->QRCashout3 = QRCashout3.get();
    dm_->QRAgedDebt = QRAgedDebt.get();
    dm_->QRSIPrint = QRSIPrint.get();
    dm_->QRRevSummary = QRRevSummary.get();
}

TMonthEndRun::~TMonthEndRun()
{
    // The destructor body runs before the members are destroyed, so the module can still be
    // reached here.
    Close();
}

void TMonthEndRun::Close()
{
    if (!dm_)
        return;
    dm_->SetActive(false);
    dm_->CloseTables();
}

// Failure comes in two forms: false when the module's own opening step refuses, and an exception
// when SYSTEM has no record. Callers have to handle both.
bool TMonthEndRun::OpenTables()
{
    if (!dm_->UpdateCreate())
        return false;
    db::Table& system = dm_->System;
    system.first();
    if (system.eof())
        throw db::DbError(QStringLiteral("The site record of SYSTEM is missing"), db::ErrNotFound);
    Period = MonthEndPeriod(int(system.field("ACC_YEAR").asInteger()), int(system.field("ACC_PERIOD").asInteger()),
                            int(system.field("YEAREND").asInteger()));
    // True for period 12, whichever calendar month that is: with year end 3 it is March.
    YearEnd = Period.accPeriod > 11;
    LastRun = system.field("D_LASTRUN").asDate();
    // COSTART begins the cash-out range that SetVars later hands to Rpt09, with CurrentCashOut as
    // its end.
    FirstCashOut = FormatNumber6(system.field("COSTART").asCurrency());
    return true;
}

bool TMonthEndRun::CreateEngines()
{
    dm_->SetDebug(Debugging);
    // The engines' Create steps with the tables open; the holding-cost report's default range
    // is the current period's month.
    if (!dm_->Rpt01Create(StartYear, EndYear, StartMonth, EndMonth, true))
        return false;
    // Must follow Rpt01Create, which supplies the default range. StartMonth counts from 0, so
    // October 2007 gives 2007 × 12 + 9 = 24093, the same scale as TMonthEndPeriod::MonthNumber.
    LatestMonth = Str2Int(StartYear) * 12 + StartMonth;
    dm_->SiteNumber = SiteNumber;
    if (!dm_->Rpt02Create(true) || !dm_->Rpt03Create(true))
        return false;
    // Copies are passed, so LastRun and Today keep their values for SetVars whatever the call does
    // to its arguments.
    QDate start = LastRun, end = Today;
    if (!dm_->Rpt04Create(start, end, true) || !dm_->Rpt05Create(true) || !dm_->Rpt06Create(true))
        return false;
    // SetVars makes the same test before giving Rpt08 its options, and likewise for Rpt17, so an
    // engine that was not created is not configured. Keep the two methods in step.
    if (SIPrintShown() && !dm_->Rpt08Create(true))
        return false;
    if (!dm_->Rpt09Create(true))
        return false;
    // Record 5 of SeqNo holds the current cash-out number; when the record is not found the run
    // goes on with zero.
    CurrentCashOut = dm_->SeqNo.gotoRecord(5) ? FormatNumber6(dm_->SeqNo.field("SEQNO").asCurrency()) : FormatNumber6(0);
    // First and last are the same number here, so the range is the closing cash out alone. SetVars
    // widens it to start at FirstCashOut.
    dm_->Rpt09SetVars(CurrentCashOut, CurrentCashOut, true);
    dm_->Rpt09Initialise();
    if (!dm_->Rpt10Create(true))
        return false;
    if (LocStatShown() && !dm_->Rpt17Create(true))
        return false;
    if (!dm_->Rpt14Create(Rpt14StartYear, Rpt14EndYear, Rpt14StartMonth, Rpt14EndMonth, true) || !dm_->Rpt15Create(true))
        return false;
    if (!dm_->Rpt18Create(true) || !dm_->Rpt19Create(true))
        return false;
    Rpt19Year = Str2Int(StartYear);
    // Rpt19 takes months from 1 while StartMonth counts from 0: 9 becomes 10 for October.
    Rpt19Month = StartMonth + 1;
    if (!dm_->Rpt20Create(Rpt20StartYear, Rpt20EndYear, Rpt20StartMonth, Rpt20EndMonth, true) || !dm_->Rpt21Create(true)
        || !dm_->Rpt22Create(true))
        return false;
    return true;
}

TDMTarq::CashOutFigures TMonthEndRun::CashOutFigures()
{
    return dm_->Rpt09SetCashout().Shown();
}

bool TMonthEndRun::SetVars()
{
    // The range may have been changed since CreateEngines, but LatestMonth still holds the month
    // of the default range.
    if (!dm_->Rpt01SetVars(StartYear, EndYear, StartMonth, EndMonth, UnitSequence, LatestMonth, true))
        return false;
    if (!dm_->Rpt04SetVars(LastRun, Today) || !dm_->Rpt05SetVars(IncludeCurrent, IncludeSold) || !dm_->Rpt06SetVars())
        return false;
    if (SIPrintShown() && !dm_->Rpt08SetVars(Period.accPeriod, AccountingPeriod(Period.accPeriod)))
        return false;
    if (!dm_->Rpt09SetVars(FirstCashOut, CurrentCashOut, true))
        return false;
    // Passed on again so that a change of Debugging since CreateEngines reaches the module.
    dm_->SetDebug(Debugging);
    if (!dm_->Rpt10SetVars())
        return false;
    if (LocStatShown())
        dm_->Rpt17SetVars(Period.year, Period.month);
    // The month of the vehicle premium report; its title only where premiums are per vehicle.
    dm_->Rpt22SetVars(Period.year, Period.month, PerCarPremium);
    dm_->Rpt19SetVars(Rpt19Year, Rpt19Month);
    // The && stops at the first refusal, so the Rpt20 month check runs only when Rpt02 and Rpt03
    // have both accepted.
    return dm_->Rpt02SetVars() && dm_->Rpt03SetVars()
           && dm_->Rpt20CheckMonths(Rpt20StartYear, Rpt20EndYear, Rpt20StartMonth, Rpt20EndMonth);
}

QString TMonthEndRun::MonthEndFolder() const
{
    return platform::entryIgnoringCase(DataFolder, QStringLiteral("MonthEnd"));
}

QString TMonthEndRun::SavedReportPath(const QString& number, const QString& extension) const
{
    return QDir(MonthEndFolder()).filePath(Period.SavedReport(number, extension));
}

QString TMonthEndRun::ArchivePath() const
{
    // The archive goes to the backup folder, not to the MonthEnd folder that holds the saved
    // reports.
    return QDir(BackupFolder(DataFolder)).filePath(Period.ArchiveName(SiteNumber));
}

// A false return leaves the files already written on disk and their paths in archiveFiles, so a
// filled list is no sign of success.
bool TMonthEndRun::ProduceReports(report::ReportPrinter* printer, const std::function<void(const QString&)>& progress,
                                  QStringList& archiveFiles, QString* error)
{
    QDir().mkpath(MonthEndFolder());
    // The premiums of the period, once, before any report reads them.
    dm_->RecalculatePremium();
    for (const TMonthEndReport& r : MonthEndReports(*this)) {
        // A report with no wanted function is always produced.
        if (r.wanted && !r.wanted())
            continue;
        if (!r.progress.isEmpty() && progress)
            progress(r.progress);
        const bool byUnit = r.byUnit;
        if (byUnit && UnitProgress)
            UnitProgress(true);
        report::Report* layout = r.prepare ? r.prepare() : nullptr;
        // Set before the layout is prepared, because the pages are laid out for the orientation in
        // force at that moment.
        if (layout)
            layout->setOrientation(r.orientation);
        const report::PreparedReport prepared = layout ? layout->prepare() : report::PreparedReport();
        // Comes before the test for a missing layout, so the window is told the unit work is over
        // even when there is nothing to export.
        if (byUnit && UnitProgress)
            UnitProgress(false);
        // A report without a layout leaves no file and no archive entry, and its after step is not
        // run.
        if (!layout)
            continue;
        // Printing comes before the export, so a printer failure ends the run before this report's
        // PDF is written. A null printer just skips the printing.
        if (r.printed && !Debugging && printer && !printer->print(prepared, error))
            return false;
        const QString pdf = SavedReportPath(r.number, QStringLiteral(".PDF"));
        if (!report::exportPdf(prepared, pdf, error))
            return false;
        // Added only once the export has succeeded, so the list does not name a file that failed.
        archiveFiles << pdf;
        if (r.savedAsReportFile) {
            const QString qrp = SavedReportPath(r.number, QStringLiteral(".QRP"));
            if (!prepared.save(qrp, error))
                return false;
            archiveFiles << qrp;
        }
        if (r.after)
            r.after();
    }
    return true;
}

Currency TMonthEndRun::ClosePeriod(const TDMTarq::CashOutFigures& figures, const QString& prepared,
                                   const QString& checked, const QString& reason)
{
    // An exception from any step below leaves before the commit, so the cash out, the new period
    // and the year-end roll are stored together or not at all.
    db::Transaction tx(*dm_->System.database());
    // The closing cash out opens the next one; that number starts the new period.
    const Currency next = dm_->Rpt09AddCashout(prepared, checked, figures, reason);
    monthend::AdvancePeriod(dm_->System, next, YearEnd, Today);
    // YearEnd was worked out in OpenTables from the period being closed, so advancing the record
    // just above does not affect this test.
    if (YearEnd)
        monthend::RollStatementOfIncomeYear(dm_->SData);
    tx.commit();
    return next;
}

QStringList TMonthEndRun::ExchangeFiles() const
{
    // Only the exchange tables this run's reports wrote go into the archive: Insdec and Mthsum
    // are made afresh when the window opens and rewritten by their reports; SilentRisk only
    // when the declaration had a silent-risk rate. An older file is not this month's return.
    QStringList files;
    const QString folder = MonthEndFolder();
    for (const char* name : {"Insdec.adt", "Mthsum.adt", "SilentRisk.adt"}) {
        const QString file = QString::fromLatin1(name);
        // Asks the module about the declaration made in this run, so the answer is only meaningful
        // after ProduceReports.
        if (file == QStringLiteral("SilentRisk.adt") && !dm_->Rpt03Silent())
            continue;
        if (platform::existsIgnoringCase(folder, file))
            files << platform::entryIgnoringCase(folder, file);
    }
    return files;
}

QStringList TMonthEndRun::SavedRunFiles()
{
    QStringList files;
    QDateTime first;
    // The wanted test is not consulted: a report counts as part of the run when its PDF exists,
    // whatever is ticked now.
    for (const TMonthEndReport& r : MonthEndReports(*this)) {
        const QString pdf = SavedReportPath(r.number, QStringLiteral(".PDF"));
        if (!QFileInfo::exists(pdf))
            continue;
        files << pdf;
        const QDateTime made = QFileInfo(pdf).lastModified();
        // Keeps the earliest time, because the run writes its exchange tables between reports, and
        // a table may well be older than the last PDF.
        if (!first.isValid() || made < first)
            first = made;
        const QString qrp = SavedReportPath(r.number, QStringLiteral(".QRP"));
        if (r.savedAsReportFile && QFileInfo::exists(qrp))
            files << qrp;
    }
    // With no PDF there is no first time to measure SilentRisk against, so the exchange tables are
    // not looked at either.
    if (files.isEmpty())
        return files;
    const QString folder = MonthEndFolder();
    for (const char* name : {"Insdec.adt", "Mthsum.adt", "SilentRisk.adt"}) {
        const QString file = QString::fromLatin1(name);
        if (!platform::existsIgnoringCase(folder, file))
            continue;
        const QString path = platform::entryIgnoringCase(folder, file);
        // With a first PDF at 10:00, a table from 10:05 is kept and one from last month is
        // dropped; an equal time is kept. The other two tables are taken whenever they exist.
        if (file == QStringLiteral("SilentRisk.adt") && QFileInfo(path).lastModified() < first)
            continue;
        files << path;
    }
    return files;
}

bool TMonthEndRun::WriteArchive(const QStringList& files, QString* problem,
                                const std::function<void(const QString&, int)>& progress)
{
    const QString path = ArchivePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The old archive goes before the new one is begun, so a failure further on leaves neither.
    QFile::remove(path);
    platform::ZipWriter zip(path);
    zip.setCompressionLevel(9);
    if (!zip.begin()) {
        if (problem)
            *problem = zip.errorText();
        return false;
    }
    for (const QString& file : files) {
        if (!zip.addFile(file)) {
            if (problem)
                *problem = QStringLiteral("File ") + file + QStringLiteral(" cannot be opened - error ") +
                           QString::number(zip.errorNumber());
            // One file that cannot be added gives up the whole archive, so a partial one is not
            // mistaken for a complete month. The error number is read before this call.
            zip.discard();
            return false;
        }
    }
    if (!platform::CommitWithoutFreezing(zip, files, progress)) {
        if (problem)
            *problem = zip.errorText();
        return false;
    }
    // The closing call has an empty text, so a listener must accept 100 per cent without a file
    // name.
    if (progress)
        progress(QString(), 100);
    return true;
}
