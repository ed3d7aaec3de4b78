/*
 * Works out the last day of a green card and builds the file that requests it, without a screen.
 * TransferFileName makes the name from the request number; WriteTransferTable fills a one-record
 * table under the name it is given, closes it and seals the file in place, so it is ready to send
 * when the call returns. Nothing is kept between calls.
 */
#include "booking/greencard/GreenCardCore.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/SealedTables.h"
#include "main/genfunc/WorkTables.h"

#include "db/Database.h"

#include <QDir>
#include <cmath>

namespace greencard {

QDate CardValidTo(const QDate& start, int hireDays, double timeOut, double timeIn)
{
    if (!start.isValid())
        return QDate();
    // Times are compared in whole hundredths, so rounding noise in the doubles cannot cost a day.
    // A 7-day hire from 1 June, out at 9.00 and back at 17.30, gives 1730 > 900 and ends on 7
    // June; back at 9.00 it ends on 8 June.
    const bool laterIn = std::lround(timeIn * 100) > std::lround(timeOut * 100);
    return start.addDays(hireDays - (laterIn ? 1 : 0));
}

QString TransferFileName(qint64 requestNumber)
{
    return QStringLiteral("GC") + QString::number(requestNumber) + QStringLiteral(".ADT");
}

void WriteTransferTable(const QString& folder, const QString& fileName, const TransferRecord& r)
{
    // These four lists run in parallel: a new column needs an entry at the same position in each.
    const QStringList names = {"RESNO",   "MAKE",    "MODEL",   "DFROM", "DTO",     "REGNO",   "UNIT",  "COUNTRIES", "DRIVER1",
                               "DRIVER2", "DRIVER3", "FAX",     "LICENCE", "PHONE", "USER",    "REQUESTED", "RESUBMIT"};
    const QStringList types = {"N", "C", "C", "D", "D", "C", "N", "C", "C", "C", "C", "C", "C", "C", "C", "D", "L"};
    const QList<int> lengths = {6, 15, 20, 8, 8, 8, 6, 40, 50, 50, 50, 15, 10, 15, 10, 8, 8};
    const QList<int> decimals = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    db::Table t;
    CreateNamedTable(t, int(names.size()), names, types, lengths, decimals, QString(), QString(), QString(), folder,
                     fileName);
    t.append();
    t.field("RESNO").setAsInteger(r.resNo);
    t.field("MAKE").setAsString(r.make.trimmed());
    t.field("MODEL").setAsString(r.model.trimmed());
    SetDateField(t, QStringLiteral("DFROM"), r.from);
    SetDateField(t, QStringLiteral("DTO"), r.to);
    t.field("REGNO").setAsString(r.regNo.trimmed());
    t.field("UNIT").setAsInteger(r.unit);
    t.field("COUNTRIES").setAsString(r.countries);
    for (int i = 0; i < 3; ++i)
        t.field(QStringLiteral("DRIVER%1").arg(i + 1)).setAsString(r.drivers[i]);
    t.field("FAX").setAsString(r.fax);
    t.field("LICENCE").setAsString(r.licence);
    t.field("PHONE").setAsString(r.phone);
    t.field("USER").setAsString(r.user);
    SetDateField(t, QStringLiteral("REQUESTED"), r.requested);
    t.field("RESUBMIT").setAsBoolean(r.resubmit);
    t.post();
    // Sealing takes the file by its path, so the record is posted and the table closed first.
    t.close();
    // Everything written goes into the file itself, sealed, before it is sent.
    SealNamedTable(QDir(folder).filePath(fileName));
}

} // namespace greencard
