/*
 * Takes a printed driving-licence number apart by fixed character positions and compares the
 * result with a contact's name. Decoding checks length, separators, digits and date in that order,
 * and hands out values after the last check has passed. Matching builds on decoding and compares
 * surname first, then initials.
 */
#include "quote/LicenceUtils.h"

#include "db/Clock.h"
#include "quote/ContactName.h"

namespace quote {

namespace {

bool isAllDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Strips the padding at the end, so "LEE99" becomes "LEE"; a 9 before another character stays.
QString withoutTrailingNines(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u'9')
        --n;
    return s.left(n);
}

// The letters A-Z and a-z of text, in order.
QString lettersOf(const QString& text)
{
    QString letters;
    for (QChar c : text) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            letters += c;
    }
    return letters;
}

// A year of birth from its two digits: 20yy when that date is not in the future, else 19yy.
QDate birthDateOf(int twoDigitYear, int month, int day)
{
    // The clock decides the century: 72 gives 2072, and while that lies in the future the result
    // is 1972.
    const QDate recent(2000 + twoDigitYear, month, day);
    if (recent.isValid() && recent <= db::today())
        return recent;
    return QDate(1900 + twoDigitYear, month, day);
}

} // namespace

bool DecodeLicenceNumber(const QString& number, QString& surnamePart, QString& initials,
                         int& sex, QDate& birthDate)
{
    surnamePart.clear();
    initials.clear();
    sex = SexUnknown;
    birthDate = QDate();

    if (number.size() != 18)
        return false;
    const QChar sep1 = number.at(5);
    const QChar sep2 = number.at(12);
    if (!((sep1 == u'/' && sep2 == u'/') || (sep1 == u' ' && sep2 == u' ')))
        return false;

    const QStringView n(number);
    const QStringView monthText = n.mid(7, 2);
    const QStringView dayText = n.mid(9, 2);
    // The year's digits stand apart, around month and day: "JONES/753142/PA9XY" has 7 at index 6
    // and 2 at index 11, giving "72".
    const QString yearText = QString(number.at(6)) + number.at(11);
    // Needed before toInt, which would also accept a sign or leading blanks.
    if (!isAllDigits(monthText) || !isAllDigits(dayText) || !isAllDigits(yearText))
        return false;

    int month = monthText.toInt();
    int decodedSex = SexMale;
    // Month text "53" means a woman born in March. Texts such as "50" or "63" become 0 or 13 and
    // fail the date check below.
    if (number.at(7) == u'5' || number.at(7) == u'6') {
        decodedSex = SexFemale;
        month -= 50;
    }
    const QDate date = birthDateOf(yearText.toInt(), month, dayText.toInt());
    if (!date.isValid())
        return false;

    surnamePart = withoutTrailingNines(number.left(5));
    initials = withoutTrailingNines(number.mid(13, 2));
    sex = decodedSex;
    birthDate = date;
    return true;
}

bool LicenceMatchesName(const QString& number, const TContactName& name, QDate* birthDate,
                        int* sex)
{
    QString surnamePart;
    QString initials;
    int decodedSex = SexUnknown;
    QDate decodedDate;
    if (!DecodeLicenceNumber(number, surnamePart, initials, decodedSex, decodedDate))
        return false;
    // Handed out before the name is compared, so a caller can use them even when the result is
    // false.
    if (birthDate)
        *birthDate = decodedDate;
    if (sex)
        *sex = decodedSex;

    // Licence numbers hold the surname's letters only, and write a leading "Mac" as "Mc".
    const QString letters = lettersOf(name.Surname());
    bool surnameFits = letters.left(5).compare(surnamePart, Qt::CaseInsensitive) == 0;
    if (!surnameFits && letters.startsWith(QLatin1String("mac"), Qt::CaseInsensitive)) {
        // Drops the second letter: "MacDonald" becomes "McDonald", whose first five letters match
        // "MCDON".
        const QString mc = letters.left(1) + letters.mid(2);
        surnameFits = mc.left(5).compare(surnamePart, Qt::CaseInsensitive) == 0;
    }
    if (!surnameFits)
        return false;
    // Both sides must have the same initials: "PA" does not fit a number that holds just "P".
    return name.Initials().left(2).compare(initials, Qt::CaseInsensitive) == 0;
}

} // namespace quote
