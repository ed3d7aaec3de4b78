#pragma once
// What a month-end report reads of its period's bookings, read set-wise: the invoices of the
// cash-out range, the agreements of the work in progress, the rental types of interim invoices'
// agreements and the extras lines of all of them, each kind in one search (the extras of a few
// hundred reservations to a statement, or of a range of many close together) and kept in memory, with the chosen fields of the records
// found read as a cursor's fields read them. From the extras held, the figures each booking
// gives: its revenue to a date (as AgreementRevenue works it out on the tables), the split of one
// invoice's extras as the cash out's revenue analysis splits it, and the insurable part of an
// invoice's extras.
//
// The extra definitions are sought on the cursor given, as the table-based forms seek them: a
// small table that the engine holds whole, so that no booking costs a request of its own.
#include "db/Currency.h"
#include "db/FirstOfEach.h"
#include "db/FoundRecords.h"
#include "main/genfunc/MoneyFunctions.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
class RecordQuery;
class Table;
struct FieldDef;
} // namespace db

namespace periodextras {

// Records found set-wise, read as a cursor's fields read them (see db/FoundRecords.h).
using db::FoundRecords;

// The set-wise reads of records by their numbers (see db/FirstOfEach.h).
using db::FirstOfEach;
using db::InBatches;
using db::AllOfEach;


// One line of EXTRA as the figures need it (ITEM as stored, COST, TOTALCOST, INTERIM).
using ExtraLine = ChargedExtra;

class ExtrasByBooking {
public:
    // Reads the lines of the reservations (a number given twice is read once), in record order
    // within each reservation, adding to those read before. Many reservations close together
    // are read as their range in one search, others a few hundred to a search.
    void read(const std::shared_ptr<db::Database>& database, const std::vector<qint64>& reservations);
    // The lines of a reservation read; none for one not read or without lines.
    const std::vector<ExtraLine>& of(qint64 reservation) const;
    // How many statements the reads have sent.
    int statements() const { return statements_; }

private:
    QHash<qint64, std::vector<ExtraLine>> lines_;
    QSet<qint64> read_;
    int statements_ = 0;
};

// Of the statistics records found (with their YEAR and PERIOD), the last in the order of the
// period index whose key ("%4d%2d" of year and period) lies before `key`; -1 when none does.
int LastPeriodBefore(const FoundRecords& periods, const QString& key);

// A booking's reservation and the figures its revenue is worked out from.
struct AgreementFigures {
    qint64 resno = 0;
    AgreementTerms terms;
};
// The figures of the booking the cursor stands on.
AgreementFigures FiguresOf(db::Table& booking);

// The figures of a booking found.
AgreementFigures FiguresOf(const FoundRecords& bookings, int row);

// A search of the records whose key in the index lies within the scope a cursor takes from
// `low` to `high` (Table::setScope: a high text key takes every key that begins with it).
void WithinScope(db::RecordQuery& query, const QString& index, const QString& low, const QString& high);

// An invoice of the period's cash outs.
struct PeriodInvoice {
    qint64 resno = 0;
    qint64 interim = 0;     // the interim invoice's number; 0 for a final invoice
    bool creditNote = false;
    Currency net;           // GRANDTOTAL of a final invoice, GOODS of an interim one
    Currency insurable;     // INSUREREV
    qint64 rentalType = 0;  // RESTYPE of a final invoice's booking (0 for an interim invoice)
};
// The final invoices of the cash outs from `first` to `last` (as the CASHOUT indexes' keys begin)
// of bookings without interim invoices, then the interim invoices of those cash outs: two
// searches.
std::vector<PeriodInvoice> InvoicesOfCashOuts(const std::shared_ptr<db::Database>& database, const QString& first,
                                              const QString& last);

// An agreement of the work in progress: out (on hire), or closed and waiting for its invoice.
struct WipAgreement {
    AgreementFigures figures;
    bool closed = false;
    qint64 rentalType = 0; // RESTYPE
    qint64 raNo = 0;
    qint64 hireDays = 0;
};
// The agreements out (STATUS 1 of the BOOKOUT index) and then those closed and not invoiced
// (the TOINV index, in its order of unit and reservation), in two searches.
std::vector<WipAgreement> WorkInProgressAgreements(const std::shared_ptr<db::Database>& database);

// The rental type (RESTYPE) of each reservation that has a booking, read together: the first
// booking of a number in record order, as an exact seek on the reservation index finds it.
QHash<qint64, qint64> RentalTypesOf(const std::shared_ptr<db::Database>& database, const std::vector<qint64>& reservations);

// The extras of one invoice (its lines of that interim number, 0 for the final invoice) split
// into every line, the lines of one item set apart (`apart`, as its code reads without trailing
// blanks), those whose definition counts as rental revenue, and the rest. The cash out sets the
// damages ("DAM") apart on the rows of its revenue analysis. The definitions are sought
// exactly on the table's active index.
struct ExtrasSplit {
    Currency all, apart, rental, other;
};
ExtrasSplit SplitExtras(const std::vector<ExtraLine>& lines, qint64 interim, db::Table& extraDefinitions,
                        const QString& apart);

// The same split with cross hire ("XXX") set apart, as the monthly summary takes an invoice's
// extras.
struct InvoiceExtras {
    Currency all, crossHire, rental, other;
};
InvoiceExtras SplitInvoiceExtras(const std::vector<ExtraLine>& lines, qint64 interim, db::Table& extraDefinitions);

// The insurable part of one invoice's extras (interim 0: the final invoice): the lines whose
// definition is insured, each sum rounded to pence. Without definitions, none.
Currency InsurableExtras(const std::vector<ExtraLine>& lines, qint64 interim, db::Table* extraDefinitions);

} // namespace periodextras
