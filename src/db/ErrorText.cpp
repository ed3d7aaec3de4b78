/*
 * Picks a fixed sentence for an error number from SQLite or an SQLSTATE from the database server.
 * fileErrorText and serverErrorText go from particular codes to a general last sentence, and the
 * engine's own message is put in brackets only by that last one and by a few cases such as disk
 * faults or clashing data. Lock conflicts of both engines end in busyElsewhereText. The
 * lost-connection sentences build on one another and take the server's name from PgConnection.
 */
#include "db/ErrorText.h"

#include "db/DbError.h"
#include "db/PgConnection.h"

#include <cstring>
#include <sqlite3.h>

namespace db {
namespace {

const char* const AskAdministrator = "Please try again; if it happens again, tell whoever looks after the database.";

// A null state matches no code here and no class below, so an error without an SQLSTATE ends at
// the general sentence of serverErrorText instead of being read through a null pointer.
bool stateIs(const char* state, const char* code) { return state && std::strcmp(state, code) == 0; }
bool stateClass(const char* state, const char* cls) { return state && std::strncmp(state, cls, 2) == 0; }

} // namespace

QString busyElsewhereText()
{
    return QStringLiteral("Another workstation is using the same data and did not finish with it in time. "
                          "Please try again in a moment.");
}

QString savesWaitText() { return QStringLiteral("Waiting for another workstation to finish saving..."); }

QString connectionLostText()
{
    return PgConnection::lostMessage(PgConnection::serverInUse());
}

QString transactionLostText()
{
    return connectionLostText() + QStringLiteral(". The change was not saved; please try again.");
}

QString transactionLostText(int code, const QString& why)
{
    if (code != ErrConnection)
        return QString();
    // The reason is recognised by comparing whole sentences, so `why` must arrive exactly as
    // PgConnection worded it; with other words around it the result is empty.
    if (why == PgConnection::lostMessage())
        return transactionLostText();
    if (why == PgConnection::noAnswerMessage())
        return why + QStringLiteral(". The change was not saved; please try again.");
    return QString();
}

QString fileErrorText(int extendedCode, const QString& engineMessage)
{
    // The low byte of an extended result code is the primary code: 266 (a failed read) & 0xff =
    // 10, which is SQLITE_IOERR, so the finer variants of one error share its case.
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return busyElsewhereText();
    case SQLITE_FULL:
        return QStringLiteral("There is no room left on the disk of the data folder, so the change could not be "
                              "written. Make room on the disk and try again.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("The tables of the data folder cannot be written to from this workstation. Please "
                              "check the rights on the data folder, then try again.");
    case SQLITE_IOERR:
        return QStringLiteral("The disk of the data folder could not be read or written (%1). %2")
            .arg(engineMessage, QString::fromLatin1(AskAdministrator));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("The tables of the data folder are damaged (%1). Please tell whoever looks after the "
                              "data; a backup may have to be restored.")
            .arg(engineMessage);
    default: return QStringLiteral("Database error: %1").arg(engineMessage);
    }
}

QString serverErrorText(const char* state, const QString& serverMessage)
{
    // Another workstation holds what was asked for: a lock wait that ran out, a deadlock, or
    // two changes of the same data at once.
    if (stateIs(state, "55P03") || stateIs(state, "40P01") || stateIs(state, "40001"))
        return busyElsewhereText();
    if (stateIs(state, "57014"))
        return QStringLiteral("The database server took too long to answer and the request was stopped. "
                              "Please try again.");
    if (stateIs(state, "53100"))
        return QStringLiteral("The database server has no room left on its disk, so the change could not be "
                              "written. Please tell whoever looks after the database server.");
    // Must stand after the test for 53100, which belongs to this class too; the other way round a
    // full disk would be told as a server that is merely busy.
    if (stateClass(state, "53"))
        return QStringLiteral("The database server cannot take on more work just now. Please try again in a moment; "
                              "if it happens again, tell whoever looks after the database server.");
    if (stateIs(state, "25P02"))
        return QStringLiteral("An earlier step of this change failed, so none of it was written. Please try again.");
    if (stateIs(state, "42501") || stateClass(state, "28"))
        return QStringLiteral("The database login of this workstation may not do this. Please tell whoever looks "
                              "after the database server.");
    if (stateClass(state, "23"))
        return QStringLiteral("The database server refused the change because it clashes with data already stored "
                              "(%1). %2")
            .arg(serverMessage, QString::fromLatin1(AskAdministrator));
    return QStringLiteral("The database server could not carry out the request (%1). %2")
        .arg(serverMessage, QString::fromLatin1(AskAdministrator));
}

} // namespace db
