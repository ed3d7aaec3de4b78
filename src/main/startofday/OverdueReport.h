#pragma once
// The printed list of agreements overdue for return or not invoiced that the logon box
// previews: the booking report's columns for the overdue agreements of the day, headed with
// the site name, the user and "Overdue agreements".
#include "report/PreparedReport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One line of the list.
struct TOverdueLine {
    QDate from;          // STARTDATE
    QDate to;            // STARTDATE + HIREDAYS
    QString at;          // TIMEIN
    QString group;       // description of the booking's vehicle group
    qint64 agreement = 0; // RA_NO
    QString renter;      // renter's or company's name
    QString homePhone;
    QString workPhone;
    QString contactPhone;
    QDate bookedOn;      // BOOKDATE
    QString bookedBy;    // ENTERED
    double fee = 0;      // DEPOSIT
};

// The overdue agreements of the data folder on the date, read through GROUPS, RENTER,
// COMPANY and BOOKING (index BOOKOUT). Nothing when one of them cannot be opened or the
// booking table has no BOOKOUT index; no message is shown.
std::optional<QList<TOverdueLine>> ReadOverdueLines(const QString& dataFolder, const QDate& date);

// The report of the lines: title "Overdue agreements", the number column "Ag. no.".
report::PreparedReport OverdueReport(const QList<TOverdueLine>& lines, const QString& siteName,
                                     const QString& userName);
