#pragma once
// The system's small code sets: rental types and their classes, agreement and vehicle
// status texts, quotation request types, insurance groups and their fit to vehicle groups.
#include "db/Currency.h"

#include <QString>
#include <cstdint>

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
