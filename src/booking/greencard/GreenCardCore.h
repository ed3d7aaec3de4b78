#pragma once
// A green card (European travel document) request without a screen: the dates the card is
// valid for, and the one-record transfer table that carries the request to the insurance
// scheme's service.
#include <QDate>
#include <QString>

namespace greencard {

// The card runs from the hire's start to start + hire days, one day less when the vehicle
// comes back later in the day than it went out.
QDate CardValidTo(const QDate& start, int hireDays, double timeOut, double timeIn);

// "GC" + the request number without blanks + ".ADT" (request 57: "GC57.ADT").
QString TransferFileName(qint64 requestNumber);

// The transfer table's record.
struct TransferRecord {
    qint64 resNo = 0;
    QString make, model;
    QDate from, to;
    QString regNo;
    qint64 unit = 0;
    QString countries;
    QString drivers[3];
    QString fax, licence, phone, user;
    QDate requested;
    bool resubmit = false;
};

// Creates the transfer table afresh in the folder (an older file of that name is replaced)
// and writes its one record. Throws db::DbError when the file cannot be written.
void WriteTransferTable(const QString& folder, const QString& fileName, const TransferRecord& r);

} // namespace greencard
