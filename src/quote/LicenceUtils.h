#pragma once
// UK driving-licence numbers in their printed 18-character form: five surname characters
// (padded with "9"), a separator, six digits (decade digit of the year of birth, month of
// birth plus 50 for a woman, day, last digit of the year), a separator, two initials (padded
// with "9") and three further characters. Both separators are "/" or both are blanks, e.g.
// "JONES/753142/PA9XY".
#include <QDate>
#include <QString>

namespace quote {

class TContactName;

// Sex values decoded from a licence number.
enum LicenceSex : int { SexUnknown = 0, SexMale = 1, SexFemale = 2 };

// Decodes a printed licence number. SurnamePart and Initials lose their trailing "9"s. The
// year of birth is 20yy when that date is not in the future, else 19yy. Returns false (and
// leaves the outputs empty) when the number has the wrong form, a part is not a number or
// the date does not exist. Never raises.
bool DecodeLicenceNumber(const QString& number, QString& surnamePart, QString& initials,
                         int& sex, QDate& birthDate);

// True when the printed licence number decodes and fits the name: the first five letters of
// the name's surname (A-Z in either case; blanks, hyphens and apostrophes are skipped, and a
// surname beginning "Mac" also matches as "Mc") equal the number's surname part, and the
// first two of the name's initials equal the number's initials, both ignoring case.
// birthDate and sex (1 male, 2 female) are handed out whenever the number decodes, even when
// the name does not fit. Never raises.
bool LicenceMatchesName(const QString& number, const TContactName& name,
                        QDate* birthDate = nullptr, int* sex = nullptr);

} // namespace quote
