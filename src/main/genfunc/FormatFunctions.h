#pragma once
// Fixed-width number texts and text clean-ups used by screens, lists, index keys and
// printouts. Numbers always use '.' as the decimal separator, whatever the locale.
#include "db/Currency.h"

#include <QString>
#include <cstdint>

// A printf-style format of one number ("%5.2f", "%4.0f", "%-8.2f", "%2.0d"): width,
// decimals and left alignment are honoured; the value is rounded half away from zero.
QString FormatCurr(const QString& format, Currency value);

// Key text of a whole number: "%6.0f" right-aligned in 6 characters; a figure that needs
// more characters is given whole, sign included (1234567 gives "1234567").
QString FormatNumber6(Currency number);
QString FormatNumber6(std::int64_t number);
// "%7.0f" in 7 characters above 0; 0 gives "      0" with zeroAsZero, else 7 blanks;
// below 0 an empty text. With removeBlanks every blank is removed afterwards.
QString FormatNumber7(Currency number, bool zeroAsZero, bool removeBlanks);
QString FormatNumber7(std::int64_t number, bool zeroAsZero, bool removeBlanks);
// "%5.2f" right-aligned in 8 characters; "%7.2f" right-aligned in 10 characters.
QString FormatAmount5(Currency amount);
QString FormatAmount7(Currency amount);
// Agreement number, with "/" and the amendment as three digits when the amendment is above 0.
QString FormatRANumber(std::int64_t agreementNumber, int amendment);
// a.b.c.d gives a.bb.cc (1.10.2.0 gives 1.10.02).
QString FormatVersionText(const QString& version);

// The first n characters, padded on the right to n; the last n, padded on the left to n.
QString LeftStr(const QString& text, int n);
QString RightStr(const QString& text, int n);
// a, a blank and b; no blank when a is empty.
QString JoinWithSpace(const QString& a, const QString& b);
// "Title Forename Surname", the parts that are empty left out; the surname in double
// quotes when quoteSurname is set.
QString FullName(const QString& title, const QString& surname, bool quoteSurname, const QString& forename);

QString RemoveSpaces(const QString& text);
QString DigitsOnly(const QString& text);
QString LettersOnly(const QString& text);
QString LettersAndDigitsOnly(const QString& text, bool keepBlanks);
QString RemoveSpacesAndSlashes(const QString& text);
QString DotsToColons(const QString& text);
// Upper case; a leading "MAC" becomes "MC" (Macdonald gives MCDONALD).
QString MacToMc(const QString& surname);
// Whole-number text (leading blanks, sign, decimal digits or $/0x hexadecimal); 0 when it
// is not one or does not fit in 32 bits.
int Str2Int(const QString& text);

inline QString IfThenStr(bool flag, const QString& whenTrue, const QString& whenFalse) { return flag ? whenTrue : whenFalse; }
inline int IfThenInt(bool flag, int whenTrue, int whenFalse) { return flag ? whenTrue : whenFalse; }
inline Currency IfThenCurr(bool flag, Currency whenTrue, Currency whenFalse) { return flag ? whenTrue : whenFalse; }

// "Yes" or " No" (three characters).
QString YesNoText(bool flag);
// "Y" or "N".
QString YesNoLetter(bool flag);
// "Diesel" or "Petrol".
QString FuelText(bool diesel);
