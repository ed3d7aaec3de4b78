#pragma once
// The start-of-day checks that run when the first logon of a start-up closes: the program's
// version against the data, the year end, the agreements overdue for return or not
// invoiced, the temporary vehicles idle too long, the update of the remote-server data and
// the remote-server and MID rules. No widgets: the logon box supplies what is shown.
#include <QString>
#include <functional>

namespace db {
class Table;
}

struct TStartOfDayHooks {
    // Previews the list of overdue agreements (after the count has been shown).
    std::function<void()> showOverdue;
    // Asks the quotation service whether its remote server answers (CheckRemoteServer with
    // the status text, host and site identifier, DLOCAL updated); CheckRemoteServer itself
    // when empty.
    std::function<int(db::Table& system, const QString& statusText, const QString& host, const QString& siteId)>
        remoteCheck;
    // Re-applies the main window's remote-server and MID rules to the site record.
    std::function<void(db::Table& system)> checkLocalServer;
};

// Runs the checks on the data folder of location 19 for the running version; false when the
// program may not be used (a table could not be opened, or the data belongs to another
// release). Every message is shown here.
//
// The bookings are opened on their index BOOKOUT (the agreements not yet invoiced), which
// the overdue count reads; the idle vehicles are found through EOMRPT (unit, cash-out,
// invoice date, reservation). A booking table without BOOKOUT cannot be opened.
bool RunStartOfDayChecks(const QString& versionText, const QString& appName, const TStartOfDayHooks& hooks);
