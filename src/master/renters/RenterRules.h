#pragma once
// The rules of the renter database that need no widgets: new renter and company records,
// which bookings name a person, the company form of a rental type, the accounts customer key
// and the transfer of a renter to a company.
#include "db/Database.h"
#include "db/Table.h"

#include <functional>

#include <QDate>
#include <QString>
#include <memory>

namespace renters {

// Counter of SEQNO that numbers renters and companies together.
constexpr int CustomerCounter = 1;

// Fills a renter record being inserted: the number, every text empty except LICGROUPS
// "NNN", ISSUEFROM (the site's default issuing authority), MEDICAL twenty "N" and LICTYPE
// "001"; the counts and amounts 0, the flags false, no dates but D_SETUP (today).
void FillNewRenter(db::Table& renter, qint64 number, const QString& issuedBy, const QDate& today);
// Fills a company record being inserted: the number, every text empty, CREDLIMIT 0, the
// flags false.
void FillNewCompany(db::Table& company, qint64 number);

// How the bookings name a renter or company number: as the RENTER (the payer) or as one of
// the three drivers. Seeks on the indexes RENTRES, DRV1RES, DRV2RES and DRV3RES; the table's
// active index is left on the last one tried.
struct BookingUse {
    bool asRenter = false;
    bool asDriver = false;
    bool any() const { return asRenter || asDriver; }
};
BookingUse FindBookingUse(db::Table& bookings, qint64 number);

// The rental type of the company form of the same rental: 1 or 4 become 3, 5 or 6 become 0,
// 8 becomes 10, 9 becomes 11; any other type stays.
int CompanyRentalType(int rentalType);
// The company name made from a renter: forenames, a blank and surname (no blank without
// forenames).
QString CompanyNameOf(const QString& forenames, const QString& surname);

// The key of a sales-ledger customer: the account cut or padded to 8 characters, then the
// main branch "0000".
QString CustomerKey(const QString& account);

// Makes a renter a company, all in one transaction of the folder's database: each booking
// that the renter pays for gets the company form of its rental type; a company is added
// under the renter's number (so those bookings now name it) with the renter's name, home
// address, telephone and e-mail; the renter record is deleted. Before the transaction it
// waits, as LockRecord does, for each record another workstation is editing. Throws
// db::DbError when anything fails; nothing is changed then.
void TransferRenterToCompany(const std::shared_ptr<db::Database>& database, qint64 renterNumber);

// Deletes a renter or company (the record of `number` in tableName, on indexName) through
// `remove`, unless a booking names the number as renter or driver. The bookings are looked
// at once the record is free of other workstations' edits and under the write lock, so a
// booking made elsewhere since the record became current is seen and none can be made
// meanwhile. Throws db::DbError ("This <kind> is named on a booking and cannot be deleted")
// when refused or when anything fails; nothing is deleted then.
void DeleteUnlessBooked(const std::shared_ptr<db::Database>& database, const QString& tableName,
                        const QString& indexName, qint64 number, const QString& kind,
                        const std::function<void()>& remove);

} // namespace renters
