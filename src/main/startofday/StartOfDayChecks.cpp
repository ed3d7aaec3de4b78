/*
 * Runs the start-of-day checks in a fixed order over four tables that it opens itself. The version
 * check comes first, because its result decides whether the overdue count, the defleeting and the
 * remote check may touch the data. The booking, vehicle, statistics and site tables are shared by
 * the steps, so each step must allow for the record position and filter the one before has left.
 * The hooks supply the display and the server calls.
 */
#include "main/startofday/StartOfDayChecks.h"

#include "db/Clock.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "db/TablesOpening.h"
#include "main/SharedState.h"
#include "main/genfunc/RemoteServerCheck.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/startofday/AutoDefleet.h"
#include "main/startofday/OverdueAgreements.h"
#include "main/startofday/VersionCheck.h"

namespace {

// Checks the running version against the site record's VERSION; restamps another build of
// the same release. False when the data belongs to another release.
bool versionCheck(db::Table& system, const QString& versionText, const QString& appName)
{
    // The site record is the first record of the table, so the position is set before VERSION is
    // read.
    system.first();
    const QString stored = system.field("VERSION").asString();
    switch (CompareVersions(versionText, stored)) {
    case TVersionCheck::Mismatch:
        AskOk(VersionMismatchMessage(versionText, appName, stored));
        return false;
    case TVersionCheck::Restamp:
        // The record is locked before the field is changed, and the new version is stored by the
        // post that follows.
        LockRecord(system, QStringLiteral("Location information"), true);
        system.field("VERSION").setAsString(versionText);
        PostRecord(system);
        return true;
    case TVersionCheck::Same:
        break;
    }
    return true;
}

} // namespace

bool RunStartOfDayChecks(const QString& versionText, const QString& appName, const TStartOfDayHooks& hooks)
{
    db::Table system, booking, stats, vehicle;
    system.setTableName(QStringLiteral("SYSTEM"));
    booking.setTableName(QStringLiteral("BOOKING"));
    stats.setTableName(QStringLiteral("STATS"));
    vehicle.setTableName(QStringLiteral("VEHICLE"));

    // On a database server the four opens ask for their locks and first records together.
    const db::TablesOpening opening(MainState().GetLocation(TMainState::LocDataFolder),
                                    {{QStringLiteral("SYSTEM"), QString()},
                                     {QStringLiteral("BOOKING"), QStringLiteral("BOOKOUT")},
                                     {QStringLiteral("STATS"), QStringLiteral("PERIOD")},
                                     {QStringLiteral("VEHICLE"), QStringLiteral("UNIT")}});
    // A table that cannot be opened ends the run with false before any check has started.
    if (!OpenTable(system, QString(), DataFolder, QStringLiteral("System")))
        return false;
    if (!OpenTable(booking, QStringLiteral("BOOKOUT"), DataFolder, QStringLiteral("Booking")))
        return false;
    if (!OpenTable(stats, QStringLiteral("PERIOD"), DataFolder, QStringLiteral("Statistics")))
        return false;
    if (!OpenTable(vehicle, QStringLiteral("UNIT"), DataFolder, QStringLiteral("Vehicles")))
        return false;

    // Turned false by a version mismatch or a database error; the year-end message leaves it true,
    // so the program may still be used.
    bool ok = true;
    try {
        ok = versionCheck(system, versionText, appName);
        if (ok && system.field("ACC_PERIOD").asInteger() >= 13)
            AskOk(QStringLiteral("You must run the year end"));

        const QDate today = db::today();
        if (ok) {
            const int overdue = CountOverdue(booking, today);
            if (overdue > 0) {
                AskOk(OverdueMessage(overdue));
                // The hook is optional: without it the user sees the count but no list.
                if (hooks.showOverdue)
                    hooks.showOverdue();
            }
        }
        if (ok) {
            // toInt gives 0 when the location text is empty or not a number, and that 0 is passed
            // on as the limit.
            const int limit = MainState().GetLocation(TMainState::LocDefleetDays).trimmed().toInt();
            AutoDefleet(booking, vehicle, system, stats, limit, today);
        }

        // AutoDefleet was handed the same table, so the site record is made current again before
        // its fields are read.
        system.first();
        // A site record without a valid DLOCAL date skips the remote check altogether.
        if (ok && system.field("DLOCAL").asDate().isValid()) {
            const QString status = QStringLiteral("Please wait... updating remote server data");
            const QString host = system.field("RCONNECT").asString().trimmed();
            const QString siteId = system.field("RSITEID").asString().trimmed();
            if (hooks.remoteCheck)
                hooks.remoteCheck(system, status, host, siteId);
            else
                CheckRemoteServer(system, status, false, host, siteId);
        }

        // Read afresh so that the hook works on the stored values after the remote check. This
        // step does not depend on ok, so it also runs after a version mismatch.
        system.first();
        system.refresh();
        if (hooks.checkLocalServer)
            hooks.checkLocalServer(system);
    } catch (const db::DbError& e) {
        // An error may interrupt a step while its waiting text is showing, so the status is
        // cleared before the message. Exceptions other than DbError pass to the caller.
        ShowStatusMessage(QString());
        AskOk(e.message());
        ok = false;
    }
    return ok;
}
