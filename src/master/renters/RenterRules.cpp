/*
 * Works on the RENTER, COMPANY and BOOKING tables: it fills new customer records, tests whether a
 * number is still booked, and deletes or converts customers. FillNewRenter and FillNewCompany
 * expect a record that the caller has already begun to insert. DeleteUnlessBooked and
 * TransferRenterToCompany open their own cursors and keep one order: wait for locks, start the
 * transaction, test the bookings, write, commit. A refusal or failure throws before commit() is
 * reached. FormatNumber6 makes the seek key from a customer number throughout, and FindBookingUse
 * is the booking test that both share.
 */
#include "master/renters/RenterRules.h"

#include "db/DbError.h"
#include "main/genfunc/DriverQualifications.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"

namespace renters {
namespace {

// Every field of a record being inserted: texts empty, numbers 0, flags false, no dates.
void clearRecord(db::Table& t)
{
    // Time fields are emptied as text, like Char and Memo; a type without a case of its own, dates
    // among them, is cleared to no value.
    for (int i = 0; i < t.fieldCount(); ++i) {
        db::Field f = t.field(i);
        switch (f.def().type) {
        case db::FieldType::Char:
        case db::FieldType::Memo:
        case db::FieldType::Time: f.setAsString(QString()); break;
        case db::FieldType::Numeric:
        case db::FieldType::Integer:
        case db::FieldType::ShortInt:
        case db::FieldType::Money:
        case db::FieldType::Double: f.setAsInteger(0); break;
        case db::FieldType::Logical: f.setAsBoolean(false); break;
        default: f.clear(); break;
        }
    }
}

void openCursor(db::Table& t, const std::shared_ptr<db::Database>& database, const QString& name,
                const QString& index)
{
    // Database and table name say what open() is to open, so they come first; the index is then
    // chosen on the open table.
    t.setDatabase(database);
    t.setTableName(name);
    t.open();
    t.setIndexName(index);
}

} // namespace

void FillNewRenter(db::Table& renter, qint64 number, const QString& issuedBy, const QDate& today)
{
    // Has to come first, because it blanks the whole record and would wipe the number and the
    // defaults set below.
    clearRecord(renter);
    renter.field(QStringLiteral("RENTER")).setAsInteger(number);
    renter.field(QStringLiteral("LICGROUPS")).setAsString(QStringLiteral("NNN"));
    renter.field(QStringLiteral("ISSUEFROM")).setAsString(issuedBy);
    renter.field(QStringLiteral("MEDICAL")).setAsString(MedicalText({}));
    renter.field(QStringLiteral("LICTYPE")).setAsString(LicenceTypeCode(0));
    renter.field(QStringLiteral("D_SETUP")).setAsDate(today);
}

void FillNewCompany(db::Table& company, qint64 number)
{
    clearRecord(company);
    company.field(QStringLiteral("COMPANY")).setAsInteger(number);
}

BookingUse FindBookingUse(db::Table& bookings, qint64 number)
{
    BookingUse use;
    const QString key = FormatNumber6(number);
    // A partial seek counts a booking whose index key merely starts with the number. The payer
    // result does not end the search, since the transfer needs to know about drivers separately.
    bookings.setIndexName(QStringLiteral("RENTRES"));
    use.asRenter = bookings.seek(key, db::SeekMode::Partial);
    // Which of the three drivers it is makes no difference, so the first hit ends the loop.
    for (const char* index : {"DRV1RES", "DRV2RES", "DRV3RES"}) {
        bookings.setIndexName(QString::fromLatin1(index));
        if (bookings.seek(key, db::SeekMode::Partial)) {
            use.asDriver = true;
            break;
        }
    }
    return use;
}

int CompanyRentalType(int rentalType)
{
    // The results 3, 0, 10 and 11 map to themselves, so converting twice does no harm: 8 becomes
    // 10, and 10 stays 10.
    switch (rentalType) {
    case 1:
    case 4: return 3;
    case 5:
    case 6: return 0;
    case 8: return 10;
    case 9: return 11;
    default: return rentalType;
    }
}

QString CompanyNameOf(const QString& forenames, const QString& surname)
{
    // Both parts are trimmed before joining, so forenames made up of blanks count as none.
    return JoinWithSpace(forenames.trimmed(), surname.trimmed());
}

QString CustomerKey(const QString& account)
{
    // The key comes out 12 characters long: "AB12" gives "AB12", four blanks and "0000", while
    // "SMITHSON01" gives "SMITHSON0000".
    return LeftStr(account, 8).leftJustified(8, QLatin1Char(' ')) + QStringLiteral("0000");
}

void DeleteUnlessBooked(const std::shared_ptr<db::Database>& database, const QString& tableName,
                        const QString& indexName, qint64 number, const QString& kind,
                        const std::function<void()>& remove)
{
    // Waits for another workstation's edit of the record first (outside the transaction,
    // whose write lock that workstation needs to finish), on a cursor of its own.
    db::Table record;
    openCursor(record, database, tableName, indexName);
    // The lock is given up at once, as it only shows that nobody is in the middle of an edit. A
    // number without a record skips the wait and still goes on to the booking test and remove().
    if (record.seek(FormatNumber6(number), db::SeekMode::Exact)) {
        LockRecord(record, kind, false);
        record.cancel();
    }
    db::Transaction tx(*database);
    db::Table bookings;
    openCursor(bookings, database, QStringLiteral("BOOKING"), QStringLiteral("RENTRES"));
    if (FindBookingUse(bookings, number).any())
        throw db::DbError(QStringLiteral("This ") + kind + QStringLiteral(" is named on a booking and cannot be deleted"),
                          db::ErrGeneral);
    // Runs inside the transaction, so an exception thrown by the callback skips commit().
    remove();
    tx.commit();
}

void TransferRenterToCompany(const std::shared_ptr<db::Database>& database, qint64 renterNumber)
{
    const QString key = FormatNumber6(renterNumber);
    db::Table renter, bookings, companies;
    openCursor(renter, database, QStringLiteral("RENTER"), QStringLiteral("RENTER"));
    openCursor(bookings, database, QStringLiteral("BOOKING"), QStringLiteral("RENTRES"));
    openCursor(companies, database, QStringLiteral("COMPANY"), QStringLiteral("ID"));
    if (!renter.seek(key, db::SeekMode::Exact))
        throw db::DbError(QStringLiteral("Renter ") + QString::number(renterNumber) + QStringLiteral(" is not on file"),
                          db::ErrNotFound);
    // Narrows the cursor to the bookings this renter pays for; both loops below walk this same
    // scope.
    bookings.setScope(key, key);

    // Records another workstation is editing are waited for before the transaction: the
    // transaction holds the folder's write lock, which that workstation needs to finish.
    LockRecord(renter, QStringLiteral("Renter"), false);
    renter.cancel();
    for (bookings.first(); !bookings.eof(); bookings.next()) {
        LockRecord(bookings, QStringLiteral("Booking"), false);
        bookings.cancel();
    }

    db::Transaction tx(*database);
    // A booking made since the screen offered the transfer may name the renter as a driver:
    // looked at again under the write lock, which keeps new bookings out until the end.
    db::Table drivers;
    // A separate cursor is needed because FindBookingUse switches the active index, while the loop
    // below relies on the index and scope of `bookings`.
    openCursor(drivers, database, QStringLiteral("BOOKING"), QStringLiteral("RENTRES"));
    if (FindBookingUse(drivers, renterNumber).asDriver)
        throw db::DbError(QStringLiteral("This renter is a driver on a booking and cannot be transferred to a company"),
                          db::ErrGeneral);
    for (bookings.first(); !bookings.eof(); bookings.next()) {
        bookings.edit();
        db::Field type = bookings.field(QStringLiteral("RESTYPE"));
        type.setAsInteger(CompanyRentalType(int(type.asInteger())));
        bookings.post();
    }
    bookings.cancelScope();

    companies.append();
    FillNewCompany(companies, renterNumber);
    auto text = [&renter](const char* field) { return renter.field(QString::fromLatin1(field)).asString(); };
    auto set = [&companies](const char* field, const QString& value) {
        companies.field(QString::fromLatin1(field)).setAsString(value);
    };
    set("CONAME", CompanyNameOf(text("FORENAME"), text("SURNAME")));
    set("COADDRESS", text("HOME1"));
    set("COSTREET", text("HOME2"));
    set("COLOCALITY", text("HOME3"));
    set("COTOWN", text("HOME4"));
    set("COCOUNTY", text("HOME5"));
    set("COCOUNTRY", text("HOME6"));
    set("COPOSTCODE", text("HOMEP"));
    set("PHONE", text("HOMETEL"));
    set("EMAIL", text("EMAIL"));
    companies.post();

    // Comes after the company is posted, because text() reads the name and address from this
    // record.
    renter.deleteRecord();
    tx.commit();
}

} // namespace renters
