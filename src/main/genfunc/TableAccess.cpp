#include "main/genfunc/TableAccess.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "platform/MessageResponder.h"
#include "platform/StatusSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cmath>

QString TableFileName(const QString& tableName)
{
    return tableName.endsWith(".ADT", Qt::CaseInsensitive) ? tableName : tableName + ".ADT";
}

TablePlace PlaceOfTable(const QString& folder, const QString& tableName, const QString& serverName)
{
    const QString fileName = TableFileName(tableName);
    const QString path = TMainState::ReturnFolder(folder) + fileName;
    // A standalone table file under the table's name (an exchange file) is that file.
    db::ServerAddress server;
    if (QFileInfo(path).isFile() || !db::Database::folderRoute(folder, &server))
        return {path, QString()};
    return {"table " + (serverName.isEmpty() ? QFileInfo(fileName).completeBaseName().toUpper() : serverName),
            server.describe()};
}

QString TableRefusedHead(const QString& folder, const QString& tableName, const QString& caption,
                         const QString& serverName)
{
    const TablePlace place = PlaceOfTable(folder, tableName, serverName);
    return "The file " + caption + " (" + place.name + ") cannot be opened"
           + (place.server.isEmpty() ? QString() : " from the " + place.server) + '\n';
}

bool OpenTable(db::Table& table, const QString& indexName, int folderKind, const QString& caption)
{
    const QString folder = MainState().GetLocation(folderKind == AccountsFolder ? TMainState::LocAccountsFolder
                                                                                : TMainState::LocDataFolder);
    const QString tableName = table.tableName();
    const QString fileName = TableFileName(tableName);
    const QString path = TMainState::ReturnFolder(folder) + fileName;
    const QString baseName = QFileInfo(fileName).completeBaseName();
    // A table lives in the folder's database; a standalone table file under the same name
    // (an exchange file) is opened as such.
    const bool standalone = QFileInfo(path).isFile();
    // A folder whose tables are kept on a database server has no file of the table: the
    // messages name the table as the server holds it, in its schema of that server.
    const bool onServer = !standalone && db::Database::folderRoute(folder);
    QString serverTable;
    const auto head = [&] { return TableRefusedHead(folder, tableName, caption, serverTable); };
    const auto refuse = [&](const QString& reason) {
        platform::showOk(head() + "Reason : " + reason);
        return false;
    };
    // Tables on the database server that cannot be reached: the message names the server and
    // says what the clerk can do.
    const auto unreachable = [&](const db::DbError& e) {
        if (!db::isConnectionError(e.code()) || !onServer)
            return false;
        // Opened inside a save's transaction: the connection lost it, and with it the writes
        // made so far (some may have gone to the server with this opening's request). The
        // save's own handling tells the clerk the change was not saved.
        if (const auto open = table.database(); open && open->inTransaction())
            throw;
        QString text = head() + "Reason : " + e.message();
        if (!e.message().endsWith(db::Database::takenOverText()))
            text += "\nPlease try again in a moment: the workstation connects again by itself. If the server stays "
                    "out of reach, check that it is running and that this workstation is on the network.";
        platform::showOk(text);
        return true;
    };

    try {
        if (standalone) {
            table.setFile(path);
        } else {
            const std::shared_ptr<db::Database> database = db::Database::openFolder(folder);
            if (!database->hasTable(baseName))
                return refuse(onServer ? "The table cannot be found" : "The file cannot be found");
            serverTable = database->tableDef(baseName).name;
            table.setFolder(folder);
            table.setDatabase(database);
        }
    } catch (const db::DbError& e) {
        if (unreachable(e))
            return false;
        if (e.code() != db::ErrNotFound)
            return refuse(e.message());
        // No database of the folder: on a server, no schema of that name.
        return refuse(onServer ? "The schema cannot be found" : "The file cannot be found");
    }
    try {
        if (!indexName.isEmpty())
            table.setIndexName(indexName);
        table.open();
    } catch (const db::DbError& e) {
        if (unreachable(e))
            return false;
        if (e.code() == db::ErrExclusive)
            return refuse(onServer ? QString("Another workstation has this table open")
                                   : QString("Other users have this file open or you do not have access to this file"));
        return refuse(e.message());
    }
    return true;
}

namespace {

int& lockWaitLimit()
{
    static int ms = 10000;
    return ms;
}

} // namespace

void SetLockWaitLimit(int milliseconds) { lockWaitLimit() = milliseconds; }
int LockWaitLimit() { return lockWaitLimit(); }

bool LockRecord(db::Table& table, const QString& what, bool statusBarMode)
{
    const QString wait = "Waiting for data on " + what;
    QElapsedTimer waited;
    const auto giveUp = [&](const QString& message) {
        ShowStatusMessage(QString());
        throw db::DbError(message, db::ErrLockWait);
    };
    for (bool again = false;; again = true) {
        try {
            // The edit reads the record as it is once locked; while waiting, the record shown
            // is read afresh each time round.
            if (again)
                table.refresh();
            table.edit();
            break;
        } catch (const db::DbError& e) {
            if (e.code() != db::ErrRecordLocked)
                throw;
            if (!waited.isValid())
                waited.start();
            if (statusBarMode) {
                // Held by this workstation itself: nothing can give it back while it waits here.
                if (table.lockedElsewhereHere())
                    giveUp("The data on " + what + " are being changed elsewhere on this workstation, so this change "
                           "was not made. Finish the other change first, then try again.");
                ShowStatusMessage(wait);
                // Keep the window painted while the other workstation finishes its change.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                QThread::msleep(10);
            } else {
                platform::showOk(wait);
            }
            // A wait is bounded. Inside a transaction it holds the other workstations' saves
            // up as well, so there it gives up by itself; elsewhere the clerk chooses.
            if (waited.elapsed() >= lockWaitLimit()) {
                const auto database = table.database();
                if (database && database->inTransaction())
                    giveUp("Another workstation is still using the data on " + what +
                           ", so the change was not saved. Please try again in a moment.");
                ShowStatusMessage(QString());
                if (!platform::askYesNo(wait + ", which another workstation is using. Do you want to keep waiting"))
                    giveUp("The wait for data on " + what + " was given up, so the change was not made.");
                waited.restart();
            }
        }
    }
    ShowStatusMessage(QString());
    return true;
}

bool LockRecordAt(db::Table& table, qint64 recno, const QString& what, bool statusBarMode)
{
    try {
        return table.editRecord(recno);
    } catch (const db::DbError& e) {
        if (e.code() != db::ErrRecordLocked)
            throw;
    }
    // Held by another: the cursor is on the record, which is waited for as any other.
    return LockRecord(table, what, statusBarMode);
}

void PostRecord(db::Table& table) { table.post(); }

Currency NextSequenceNumber(db::Table& seqno, int n)
{
    if (n <= 0)
        throw db::DbError(QString("There is no counter %1").arg(n), db::ErrGeneral);
    while (!LockRecordAt(seqno, n, "sequence numbers", true)) {
        seqno.append();
        seqno.field("SEQNO").setAsInteger(0);
        seqno.post();
        // Records that were removed leave their numbers unused for good: never append forever.
        if (seqno.recNo() >= n && !seqno.gotoRecord(n))
            throw db::DbError(QString("Counter %1 of the sequence numbers is missing").arg(n), db::ErrGeneral);
    }
    try {
        // A counter that came from elsewhere may hold what no counter can (a fraction, a
        // number beyond any the field holds, infinity): that is an error, not a number.
        const double last = seqno.field("SEQNO").asFloat();
        if (!std::isfinite(last) || last < 0 || last > 999999 || last != std::floor(last))
            throw db::DbError(QString("Counter %1 of the sequence numbers holds %2, which is not a number from 0 to 999999")
                                  .arg(n)
                                  .arg(QString::number(last, 'g', 17)),
                              db::ErrGeneral);
        qint64 next = qint64(last) + 1;
        if (next > 999999)
            next = 1;
        seqno.field("SEQNO").setAsInteger(next);
        PostRecord(seqno);
        return Currency::fromInt(next);
    } catch (...) {
        seqno.cancel();
        throw;
    }
}

void SetScope(db::Table& table, const QString& low, const QString& indexName, const QString& high)
{
    if (table.state() == db::TableState::Edit || table.state() == db::TableState::Insert)
        table.cancel();
    table.cancelScope();
    if (!indexName.isEmpty())
        table.setIndexName(indexName);
    table.setScope(low, high);
    table.first();
}

void SetFilter(db::Table& table, const QString& expression, bool goFirst)
{
    table.setFiltered(false);
    if (!expression.isEmpty()) {
        table.setFilter(expression);
        table.setFiltered(true);
    }
    if (goFirst)
        table.first();
}

void ShowStatusMessage(const QString& text) { platform::showStatus(text); }
