#pragma once
// British driving-licence numbers and insurers' clearance codes.
//
// A licence number (16 characters) holds: 1-5 the first five letters of the surname ("9"
// padded; "MAC" written "MC"), 6 the decade digit of the year of birth, 7-8 the month of
// birth (plus 50 for a woman), 9-10 the day, 11 the last digit of the year, 12-13 the first
// two initials ("9" padded), 14-16 further characters.
#include <QChar>
#include <QDate>
#include <QString>

// Licence kinds as the licence-type list numbers them.
enum LicenceKind { LicenceNewStyle = 0, LicenceOldStyle = 1, LicenceOther = 2, LicenceNone = -1 };

// Whether the licence number fits its holder. Kinds 0 and 1 compare the number with the one
// expected from the surname, date of birth (either sex) and initials; kind 2 is accepted
// without comparison; kinds 0, 1 and -1 are then checked by the quotation client's licence
// decoder. Only the letters of the surname count (O'Brien is OBRIE). On no fit, message names
// what does not fit ("Incorrect surname", "Incorrect  first name", "Incorrect surname,
// middle name", "Incorrect date of birth", ...). Never throws.
bool ValidateLicenceNumber(const QString& licence, const QString& surname, int kind, const QDate& birthDate,
                           const QString& title, const QString& forename, const QString& initials,
                           QString& message);

// The date of birth in a licence number, kind text "1" new style, "2" old style, "3"
// non-British (anything else counts as "1"). message is "Driver is male", "Driver is female",
// "Invalid licence number" or "Non-GB licence"; the date is null when it cannot be read. The
// two-digit year is read as 20yy when that date is not in the future, else as 19yy.
QDate LicenceBirthDate(const QString& licence, const QString& kindText, QString& message);

// 1 male, 2 female from the month digits of a licence number in printed form; 0 for kind 2
// or when the month cannot be read.
int LicenceNumberSex(const QString& printedLicence, int kind);

// The printed form: positions 1-5, "/", 6-11, "/", 12-16 (blank padded), 18 characters.
QString FormatLicenceNumber(const QString& licence);

// Text of licence category 1 to 3 of group 1 to 3; "Type " + group + " not found" otherwise.
QString LicenceGroupText(int group, int category);

// The check character of a clearance code: one hexadecimal digit (0-9, A-F) from the first
// five characters c1..c5 (taken in upper case) as (1×c1 + 2×c2 + 3×c3 + 4×c4 + 5×c5) mod 16,
// each c being the character's code. Issuers of clearance codes compute it the same way.
QChar ClearanceCheckCharacter(const QString& firstFive);

// True when the code (blanks around it ignored) has exactly six characters and its sixth is
// the check character of the first five (either case).
bool IsValidClearanceCode(const QString& code);
