#pragma once
// The agreement query without a screen: the criteria the clerk ticks and the sort keys he
// picks become one search over the bookings (every value a bound parameter); the result's
// columns; and the texts worked out for a booking row (names, addresses, descriptions,
// dates) from the lookup tables, for the rows that are shown only.
#include "db/Database.h"
#include "db/Table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace agquery {

// The status list, in list order; "All agreements" is the default.
enum StatusChoice { OpenOnly, ClosedOnly, InvoicedOnly, Reservations, AllAgreements, CreditNotes };
QStringList StatusItems();

struct DateRange {
    QDate start;
    QDate end; // empty: the start date
    bool isSet() const { return start.isValid(); }
};

// The ticked criteria; an unticked one is empty.
struct Criteria {
    StatusChoice status = AllAgreements;
    std::optional<qint64> renter, driver1, driver2, driver3, company, unit, cashout;
    std::optional<QString> group, source, method;
    QString card, auth, insurer; // "begins with" texts, matched literally
    DateRange entered, rentalStart, rentalEnd, invoiced;
    QDate outOn;
};

// The fourteen sort keys: caption, booking field, the result column that shows it.
struct SortKey {
    QString caption, field, column;
};
const QList<SortKey>& SortKeys();
// Keys First to Sixth as positions in SortKeys() (-1: none), and the direction box.
struct Sort {
    std::array<int, 6> keys{0, -1, -1, -1, -1, -1};
    bool descending = true;
};

// The booking fields a result row is read with, in this order: those the grid and the
// header show and those its texts are worked out from.
enum RowField {
    FResNo, FRaNo, FStatus, FInvoiced, FCreditRa, FRestype, FInterim, FUnit, FRenter, FDriver1, FDriver2,
    FDriver3, FGroupCharged, FMethod, FSource, FMilesIn, FMilesOut, FStartDate, FTimeOut, FTimeIn, FHireDays,
    FCashout, FCardNumber, FInvoiceDate, FCdwPerDay, FRemoteQuote, FApproval, RowFieldCount
};
const QStringList& RowFields();
// A booking row as the search read it: the fields above in their stored form.
using BookingRow = QVariantList;

// The search: the bookings' record numbers in the sort order. With `rows`, the fields of
// RowFields() of each booking found come with them, read in the same request.
std::vector<qint64> RunQuery(std::shared_ptr<db::Database> database, const Criteria& c, const Sort& s,
                             QList<BookingRow>* rows = nullptr);

// The 21 entries of the result column list, and the grid's columns for a sort: the sort
// keys' columns first (each "Start date" followed by "Rental to"), then the others.
struct Column {
    QString field, caption;
};
const QList<Column>& ResultColumns();
QList<Column> GridColumns(const Sort& s);

// The values worked out for a booking row.
struct RowTexts {
    QString RentalTypeText, InterimNumber, RegNumber, Make;
    QString RenterName, DRenterName, DRenterAdd[4], DRenterPhone;
    QString Driver1Name, DDriverName, DDriverAdd[4], DDriverPhone;
    QString Driver2Name, Driver3Name, ChargedGroup, PaymentMethod, SourceDesc;
    qint64 Mileage = 0;
    QDate DueBack;
    QString RentalFrom, RentalTo;
    // A calculated field by name (empty for none).
    QVariant value(const QString& name) const;
};
bool IsCalculatedField(const QString& name);

// What the texts of booking rows are worked out from: cursors of their own on the small
// lookup tables (makes and models, groups, payment methods, sources; read whole as they open),
// and reads of the renters and drivers, companies and vehicles that many rows name, each kind
// in one request for all of them.
class Lookups {
public:
    // The tables opened, with the index each is opened by (for an opening of several tables
    // that reads them ahead together).
    static QList<QPair<QString, QString>> Tables();
    // Opens them in the data folder; false when one is missing. With `together`, their opens
    // are asked for in one request (leave it out when an opening of the caller's stands).
    bool open(const QString& folder, bool together = true);
    void close();
    // The texts of the rows [from, from + count) of `rows`.
    std::vector<RowTexts> calculate(const std::shared_ptr<db::Database>& database, const QList<BookingRow>& rows,
                                    int from, int count);
    // The texts of the booking a cursor stands on.
    RowTexts calculate(db::Table& booking);

private:
    db::Table vtype_, groups_, paytype_, source_;
};

// The booking's due-back date shown in the result: start + hire days, one day less when
// the out time is earlier than the in time.
QDate DueBack(const QDate& start, int hireDays, double timeOut, double timeIn);

} // namespace agquery
