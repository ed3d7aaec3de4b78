#pragma once
// The system's small code sets: rental types and their classes, agreement and vehicle
// status texts, quotation request types, insurance groups and their fit to vehicle groups.
#include "db/Currency.h"

#include <QString>
#include <cstdint>

namespace db {
class Table;
}

// Rental types 0 to 11 (BOOKING.RESTYPE).
// The type's description with withDescription, its code without; a type below 0 counts as
// 0, a type above 11 gives "Unknown".
QString RentalTypeText(int rentalType, bool withDescription);
bool IsCompanyRental(int rentalType);         // the payee is a company: 0, 2, 3, 7, 10, 11
bool IsRenterDriving(int rentalType);         // the renter drives: 1, 5, 8, 9
bool IsAuthorisedDriversOnly(int rentalType); // unnamed authorised drivers only: 2, 11
bool IsCourtesyCar(int rentalType);           // 8, 9, 10, 11
bool IsOwnInsurance(int rentalType);          // customer's own insurance: 0, 2, 5, 6, 7, 9, 11

// "Credit RA " and the number for a credit note; otherwise "Entered   ", "Booked out",
// "Closed    " or "Invoiced  " (10 characters each).
QString AgreementStatusText(int status, bool invoiced, std::int64_t creditAgreementNumber);
// Text of a vehicle's STATUS.
QString VehicleStatusText(int status, bool lease, std::int64_t agreementNumber, bool temporary);
// Text of a quotation request type 0 to 8; "Unknown" otherwise.
QString QuoteTypeText(int requestType);
// Unit of a make and model's size by its insurance type text ("1" weight, "2" seats).
QString SizeUnitText(const QString& insuranceType);

// Insurance groups of a vehicle, index 0 to 3 (an index outside counts as 0).
QString InsuranceGroupDescription(int index);
QString InsuranceGroupCode(int index);
// The insurance group index of a make and model from its insurance type (INSTYPE as a
// number, 0 when the model is not on file), its weight in tonnes and its engine size text
// (read as a number, 0 when unreadable); -1 when the model is not on file.
int InsuranceGroupOfModel(int insuranceType, Currency weight, const QString& engineSize);
// Whether a vehicle group's type fits a make and model's insurance type. An insurance type
// outside 1 to 6 has no fitting group type.
bool GroupTypeFitsInsuranceType(int groupType, int insuranceType);

// Look-ups in open tables.
// The insurance group index of a make and model, looked up by its code in the models table
// (VTYPE, index TYPE) through a cursor of its own, so the caller's table keeps its index,
// scope and position; -1 when the model is not on file.
int InsuranceGroupIndex(db::Table& models, const QString& engineSize, std::int64_t modelCode);
// The quotation service's name of an insurance vehicle type ("001" is "Car", "002" "Van",
// ...; empty beyond type 9).
QString VemkoTypeDescription(const QString& typeCode);
// Description of an insurance vehicle type in the main window's R12 table: its DESCR with
// local, the quotation service's name without. A missing code takes the record the soft
// seek reached; empty while no R12 table is open or past its last type.
QString VehicleTypeDescription(const QString& typeCode, bool local);
// COMMERCIAL of the type's R12 record, sought in the same way.
bool IsCommercialType(const QString& typeCode);
// The group's DESC, with withType followed by " (", its vehicle type's description and ")";
// empty when the group is not on file. Seeks the groups table on its active index.
QString GroupDescription(db::Table& groups, const QString& groupCode, bool withType);
// CONAME of the company, or "Company name not on file"; the renter's full name, or "Renter
// name not on file". The account number is sought as FormatNumber6 on the open index of the
// table sought; only that table is repositioned.
QString RenterOrCompanyName(db::Table& renters, db::Table& companies, bool isCompany, std::int64_t account);
// What RenterOrCompanyName gives for an account that is not on file.
QString RentalNameNotOnFile(bool isCompany);
