/*
 * Builds the day's MID export, zips it, sends it and then stamps the records it covered. Submit
 * drives the steps in a fixed order, each running only if the one before succeeded: prepare sets
 * the file names and the list of units, zip packs the two files under those names, the transfer
 * sends the archive, and markReported walks the unit list. Folder, names and list are members, so
 * they can still be read after Submit returns.
 */
#include "reports/dmtarq/MidReturn.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MonthEndNames.h"
#include "main/genfunc/TableAccess.h"
#include "main/transfer/FileTransfer.h"
#include "platform/MessageResponder.h"
#include "platform/ZipArchive.h"
#include "platform/ZipWithoutFreezing.h"
#include "report/SpreadsheetExport.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRVclValue.h"

#include <QDir>
#include <QFile>

TMidReturn::TMidReturn(TDMTarq& module, TQRVclValue& layout, TFileTransfer& transfer)
    : module_(module)
    , layout_(layout)
    , transfer_(transfer)
{
}

// CreateMID has to come before the layout is prepared, since preparing it writes the return's
// records, and CloseMID has to come before zip reads MID.ADT. A false result stops Submit before
// anything is zipped or sent.
bool TMidReturn::prepare()
{
    exportFolder_ = TMainState::ReturnFolder(MainState().GetLocation(TMainState::LocDataFolder)) + QStringLiteral("Export");
    QDir().mkpath(exportFolder_);
    const QString day = FormatDateYMD(db::today());
    sheet_ = MidSheetName(db::today());
    zip_ = day + QStringLiteral("MID.zip");
    // This is the date of the last return, read before markReported overwrites it; with no SYSTEM
    // record the layout gets an invalid date.
    module_.System.first();
    const QDate dmid = module_.System.eof() ? QDate() : module_.System.field("DMID").asDate();
    layout_.SetValues(true, true, true, true, false, false, dmid);
    if (!module_.CreateMID(exportFolder_))
        return false;
    // Preparing the report writes the return's records (in its first pass only).
    const report::PreparedReport prepared = layout_.report().prepare();
    // Taken after the layout has run and before the table is closed. Marking works from this copy,
    // so a vehicle changed during the zip or the send neither joins nor leaves the list.
    reported_ = module_.MIDUnits();
    module_.CloseMID();
    QString error;
    if (!report::exportXlsx(prepared, QDir(exportFolder_).filePath(sheet_), &error)) {
        platform::showOk(QStringLiteral("File ") + sheet_ + QStringLiteral(" cannot be created - ") + error);
        return false;
    }
    return true;
}

bool TMidReturn::zip()
{
    const QString path = QDir(exportFolder_).filePath(zip_);
    // The name holds only the day, so a second run on the same date meets the first run's archive;
    // it is removed so that the new one starts empty.
    QFile::remove(path);
    platform::ZipWriter writer(path);
    writer.setCompressionLevel(9);
    if (!writer.begin()) {
        platform::showOk(writer.errorText());
        return false;
    }
    const QStringList files = {QDir(exportFolder_).filePath(sheet_), QDir(exportFolder_).filePath(QStringLiteral("MID.ADT"))};
    for (const QString& file : files) {
        if (!writer.addFile(file)) {
            platform::showOk(QStringLiteral("File ") + file + QStringLiteral(" cannot be opened - error ")
                             + QString::number(writer.errorNumber()));
            return false;
        }
    }
    if (!platform::CommitWithoutFreezing(writer, files, ZipProgress)) {
        platform::showOk(writer.errorText());
        return false;
    }
    return true;
}

// Vehicle marks and SYSTEM's DMID share one transaction, committed only after all of them are
// posted, so the date cannot move on without the marks.
void TMidReturn::markReported()
{
    const QDate today = db::today();
    db::Database& database = *module_.Vehicle.database();
    db::Transaction transaction(database);
    // The dialog holds VEHICLE alone: the marks go through its own cursor.
    db::Table& vehicles = module_.Vehicle;
    const QString index = vehicles.indexName();
    // A filter or scope left on the cursor could hide a reported unit from the seek below, and it
    // would then go unmarked.
    vehicles.setFiltered(false);
    vehicles.cancelScope();
    vehicles.setIndexName(QStringLiteral("UNIT"));
    if (Updating)
        Updating(QString());
    // The vehicles written to the return, captured when it was written.
    for (qint64 unit : reported_) {
        if (!vehicles.seek(FormatNumber6(std::int64_t(unit)), db::SeekMode::Exact))
            continue;
        if (Updating)
            Updating(vehicles.field("REG_NO").asString().trimmed());
        LockRecord(vehicles, QStringLiteral("vehicle ") + vehicles.field("REG_NO").asString(), true);
        // The first reporting date is kept, while a vehicle of status 4 or 5 gets today's date as
        // DOFFMID. One of status 4 reported last month keeps its DONMID and gains DOFFMID; a new
        // one of status 4 gets both.
        if (!vehicles.field("DONMID").asDate().isValid())
            SetDateField(vehicles, QStringLiteral("DONMID"), today);
        const qint64 status = vehicles.field("STATUS").asInteger();
        if (status == 4 || status == 5)
            SetDateField(vehicles, QStringLiteral("DOFFMID"), today);
        vehicles.post();
    }
    // A second cursor on the same table does the edit, leaving the module's System cursor where it
    // stands.
    db::Table system;
    system.setDatabase(module_.System.database());
    system.setTableName(module_.System.tableName());
    system.open();
    system.first();
    if (!system.eof()) {
        LockRecord(system, QStringLiteral("location information"), true);
        SetDateField(system, QStringLiteral("DMID"), today);
        system.post();
    }
    transaction.commit();
    vehicles.setIndexName(index);
}

bool TMidReturn::Submit(const QString& siteNumber, bool debugging)
{
    // Cleared first, so that after a failed preparation Reported() does not return the units of an
    // earlier run.
    reported_.clear();
    const bool zipped = prepare() && zip();
    if (zipped && Zipped)
        Zipped();
    bool sent = zipped
                && transfer_.SendDataToWeb(zip_, exportFolder_ + QLatin1Char('/'), siteNumber, RemoteFolder(debugging), 0,
                                           0, true);
    if (sent)
        markReported();
    platform::showOk(sent ? QStringLiteral("The MID information has now been submitted and updated")
                          : QStringLiteral("The MID information was not sent"));
    MainState().SetMID(true);
    module_.Vehicle.setFiltered(false);
    return sent;
}
