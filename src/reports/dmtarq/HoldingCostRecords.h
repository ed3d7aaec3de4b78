#pragma once
// What the holding cost and WIP report reads besides the vehicles: the agreements invoiced in
// its range of cash outs, the interim invoices of the range, the closed agreements still to be
// invoiced, the agreements the vehicles are out on, the service entries of its dates, the
// latest booking of a vehicle that may be overdue, and the extras of all those reservations.
//
// Each table is walked once for the whole fleet (or for one vehicle) and its records are kept
// grouped by vehicle, by agreement number and by reservation, so that working out a vehicle's
// line reads nothing more.
#include "db/Currency.h"
#include "main/genfunc/MoneyFunctions.h"
#include "reports/dmtarq/PeriodExtras.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Table;
}

class HoldingCostRecords {
public:
    // An agreement still out this many days after it started is overdue.
    static constexpr qint64 OverdueAfterDays = 28;

    // The tables read. The vehicles, bookings and extras are read through cursors of their
    // own; the interim invoices and the service entries through the tables given, which are
    // left on their index and filter, without a scope.
    struct Tables {
        db::Table& vehicle;
        db::Table& booking;
        db::Table& interim;
        db::Table& service;
        db::Table& extra;
    };
    // The report's range: its cash outs (numbers, and the keys FormatNumber6 gives them) and
    // its first and last days as yyyymmdd.
    struct Range {
        qint64 firstCashOut = 0, lastCashOut = 0;
        QString firstCashOutKey, lastCashOutKey;
        QString startText, endText;
    };

    // An agreement invoiced in the range by the agreement itself (not by interim invoices).
    struct Invoice {
        qint64 resno = 0;
        qint64 paidDays = 0;
        Currency rentalRevenue;
        bool creditNote = false;
    };
    // An interim (or final) invoice of the range.
    struct InterimInvoice {
        qint64 resno = 0;
        qint64 number = 0;
        qint64 days = 0;
        Currency goods;
    };
    // A booking's figures for its revenue, and its reservation.
    using Agreement = periodextras::AgreementFigures;
    // A vehicle's latest booking by start date (kept for the vehicles that may be overdue).
    struct Latest {
        qint64 status = 0;
        QDate start;
        qint64 raNo = 0;
    };
    struct Vehicle {
        std::vector<Invoice> invoices;
        std::vector<InterimInvoice> interims;
        std::vector<Agreement> toInvoice; // closed and not invoiced yet
        Currency maintenance;             // the range's service costs less its credits
        std::optional<Latest> latest;
    };

    // Reads the records of every vehicle of the table, or of the one unit given (then
    // `agreementNumber`, when not 0, is the agreement it is out on; for the whole fleet those
    // come from the vehicles' own records). `today` decides which agreements may be overdue.
    static HoldingCostRecords read(const Tables& tables, const Range& range, std::optional<qint64> unit,
                                   qint64 agreementNumber, const QDate& today);

    // The vehicle's records (none when it has none).
    const Vehicle& vehicle(qint64 unit) const;
    // The first booking with the agreement number, as a seek on the agreement-number index
    // finds it; none when there is no such booking or the number was not asked for.
    const Agreement* agreement(qint64 raNo) const;
    // The extras of a reservation read, in the order of the extras' reservation index.
    const std::vector<ChargedExtra>& extras(qint64 resno) const;

private:
    QHash<qint64, Vehicle> vehicles_;
    QHash<qint64, Agreement> agreements_;
    QHash<qint64, std::vector<ChargedExtra>> extras_;
};

// The cross-hire (extras "XXX") among a reservation's extras on interim invoice `interim` (0:
// the agreement itself): per-day definitions cost COST * days, others TOTALCOST; credit
// definitions (ALLOW off) subtract, and a line whose definition has gone counts as a charge
// of its total. The definitions table is sought on its active index.
Currency CrossHireOf(int interim, const std::vector<ChargedExtra>& extras, db::Table& extraDefs, Currency days);

// The rental revenue of an interim (or final) invoice: its goods less its extras (those of the
// reservation carrying its number) whose definition does not count as rental revenue.
Currency InterimRentalRevenueOf(Currency goods, qint64 number, const std::vector<ChargedExtra>& extras,
                                db::Table& extraDefs);
