/*
 * Builds the table definition that both the engine and the direct SQLite benchmarks create. The
 * append loops write by position, so the order of the fields matters as much as their types. key6
 * gives scope bounds in the form of the STR(...,6) index keys, and Timer measures from its
 * construction.
 */
#pragma once
// The table the engine benchmarks measure: a booking-shaped layout of 100 fields and six
// indexes, six-character number keys, and a millisecond timer.
#include "db/TableDef.h"

#include <QElapsedTimer>
#include <QString>

namespace bench {

inline db::TableDef bookingShape()
{
    db::TableDef d;
    d.name = "BOOKING";
    d.fields = {db::numField("RESNO", 6), db::numField("RA_NO", 6), db::numField("RENTER", 6), db::numField("UNIT", 6),
                db::charField("SURNAME", 30), db::dateField("STARTDATE"), db::dateField("INVDATE"),
                db::numField("STATUS", 1), db::numField("RESTYPE", 2)};
    // Takes positions 9 to 33, after the nine named fields; the groups below take 34 to 58, 59 to
    // 79, 80 to 89 and 90 to 99.
    for (int i = 0; i < 25; ++i)
        d.fields << db::charField(QString("TEXT%1").arg(i), 10 + i % 30);
    for (int i = 0; i < 25; ++i)
        d.fields << db::numField(QString("NUM%1").arg(i), 10, 2);
    for (int i = 0; i < 21; ++i)
        d.fields << db::moneyField(QString("AMT%1").arg(i));
    for (int i = 0; i < 10; ++i)
        d.fields << db::logicalField(QString("FLAG%1").arg(i));
    for (int i = 0; i < 10; ++i)
        d.fields << db::dateField(QString("DATE%1").arg(i));
    d.indexes = {{"RESNO", "STR(RESNO,6)", "", false, false},
                 {"RA_NO", "STR(RA_NO,6)", "RA_NO > 0", false, false},
                 {"RENTER", "STR(RENTER,6)+DTOS(STARTDATE)", "", false, false},
                 {"SURNAME", "UPPER(SURNAME)", "", false, false},
                 {"START", "DTOS(STARTDATE)", "", false, false},
                 {"UNITINV", "STR(UNIT,6)+DTOS(INVDATE)", "", false, false}};
    return d;
}


// Left padding makes text order follow number order: 42 becomes four spaces and "42", which sorts
// before "   100".
inline QString key6(qint64 n) { return QString::number(n).rightJustified(6, ' '); }

struct Timer {
    QElapsedTimer t;
    Timer() { t.start(); }
    double ms() const { return t.nsecsElapsed() / 1e6; }
};

} // namespace bench
