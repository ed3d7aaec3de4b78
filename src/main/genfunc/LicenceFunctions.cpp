/*
 * Checks British licence numbers against their holders, reads birth date and sex back out of them,
 * and checks clearance codes. Validation builds the 13 characters the number should start with,
 * once for each sex, and compares; the quotation client's decoder then has its say on the printed
 * form. If either refuses, the parts are compared one by one to word the message. The readers work
 * by position, so it matters whether a function takes the raw or the printed number.
 */
#include "main/genfunc/LicenceFunctions.h"

#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "quote/ContactName.h"
#include "quote/LicenceUtils.h"

namespace {

bool allDigits(const QString& s)
{
    // An empty text has to fail here, as the callers convert the text to a number afterwards.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

QString twoDigits(int n) { return QString::number(n).rightJustified(2, '0'); }

// The first five letters of the surname as a licence number holds them.
QString surnamePart(const QString& surnameLetters)
{
    // Five nines are enough to fill even an empty surname: FOX gives FOX99.
    return (surnameLetters + QStringLiteral("99999")).left(5);
}

// The first 13 characters a licence number should have; empty when the date is no date.
QString expectedNumber(const QString& surnameLetters, const QDate& birth, int monthOffset, const QString& initials)
{
    if (!birth.isValid() || birth.year() < 0)
        return QString();
    // SMITH, born 7 March 1985, initials JA, gives SMITH + 8 + 03 + 07 + 5 + JA, that is
    // SMITH803075JA; with month offset 50 it is SMITH853075JA.
    const int yy = birth.year() % 100;
    return (surnamePart(surnameLetters) + QString::number(yy / 10) + twoDigits(birth.month() + monthOffset)
            + twoDigits(birth.day()) + QString::number(yy % 10) + (initials.left(2) + QStringLiteral("99")).left(2))
        .toUpper();
}

} // namespace

bool ValidateLicenceNumber(const QString& licence, const QString& surname, int kind, const QDate& birthDate,
                           const QString& title, const QString& forename, const QString& initials,
                           QString& message)
{
    message.clear();
    const QString s = MacToMc(surname);
    // A licence number holds the surname's letters only (no apostrophe, hyphen or blank).
    const QString letters = LettersOnly(s);
    // Padding to 13 lets the initials be cut from fixed positions below, even when the number is
    // short.
    const QString head = licence.left(13).leftJustified(13, ' ');

    bool fit = true;
    if (kind == LicenceNewStyle || kind == LicenceOldStyle) {
        const QString male = expectedNumber(letters, birthDate, 0, initials);
        const QString female = expectedNumber(letters, birthDate, 50, initials);
        // An invalid birth date gives an empty expected number, which counts as no fit.
        fit = !male.isEmpty() && (head == male || head == female);
    }
    // Below LicenceOther also takes in LicenceNone (-1), which skipped the comparison above and is
    // checked by the decoder alone.
    if (fit && kind < LicenceOther) {
        quote::TContactName name;
        name.SetFullName(FullName(title, s, true, forename));
        fit = quote::LicenceMatchesName(FormatLicenceNumber(licence), name);
    }
    if (fit)
        return true;

    if (surnamePart(letters) != licence.left(5))
        message = QStringLiteral("Incorrect surname");
    // LettersOnly drops the "9" that pads a missing initial, so "J9" in the number and "J" from
    // the holder both become "J" and a blank.
    const QString i1 = LettersOnly(head.mid(11, 2)).leftJustified(2, ' ');
    const QString i2 = LettersOnly(initials.toUpper().left(2)).leftJustified(2, ' ');
    if (i1[0] != i2[0]) {
        message += message.isEmpty() ? QStringLiteral("Incorrect ") : QStringLiteral(",");
        message += QStringLiteral(" first name");
    }
    if (i1[1] != i2[1]) {
        message += message.isEmpty() ? QStringLiteral("Incorrect ") : QStringLiteral(",");
        message += QStringLiteral(" middle name");
    }
    // Found by elimination: the surname and both initials agree, yet the number was refused.
    if (message.isEmpty())
        message = QStringLiteral("Incorrect date of birth");
    return false;
}

QDate LicenceBirthDate(const QString& licence, const QString& kindText, QString& message)
{
    // The kinds here run from 1 to 3, one above the LicenceKind values. Text that is no number
    // comes back from Str2Int as 0 and so counts as 1.
    int kind = Str2Int(kindText);
    if (kind < 1 || kind > 3)
        kind = 1;
    if (kind == 3) {
        message = QStringLiteral("Non-GB licence");
        return QDate();
    }
    const QString p = licence.mid(5, 6);
    message = QStringLiteral("Driver is male");
    // The year's two digits stand at opposite ends of the six: "803075" gives year 85, month 03,
    // day 07. The size test guards the indexing, and the empty text it leaves fails the digit
    // check.
    const QString yearText = p.size() == 6 ? QString(p[0]) + p[5] : QString();
    const QString monthText = p.mid(1, 2);
    const QString dayText = p.mid(3, 2);
    if (!allDigits(yearText) || !allDigits(monthText) || !allDigits(dayText)) {
        message = QStringLiteral("Invalid licence number");
        return QDate();
    }
    int month = monthText.toInt();
    // 53 becomes month 3. Values from 13 to 50 fall to 0 or below and those from 63 up stay above
    // 12; neither makes a valid date, so the message set here is replaced below.
    if (month > 12) {
        message = QStringLiteral("Driver is female");
        month -= 50;
    }
    const int yy = yearText.toInt();
    const int day = dayText.toInt();
    // Two digits of the year: this century unless that puts the birth in the future.
    QDate date(2000 + yy, month, day);
    // Year 85 is tried as 2085 first and, as long as that lies ahead, becomes 1985.
    if (!date.isValid() || date > db::today())
        date = QDate(1900 + yy, month, day);
    if (!date.isValid()) {
        message = QStringLiteral("Invalid licence number");
        return QDate();
    }
    return date;
}

int LicenceNumberSex(const QString& printedLicence, int kind)
{
    if (kind == LicenceOther)
        return 0;
    // In the printed form the slash after the surname moves the month digits to index 7; in the
    // raw number they start at 6.
    const QString monthText = printedLicence.mid(7, 2);
    if (monthText.size() != 2 || !allDigits(monthText))
        return 0;
    return monthText.toInt() < 13 ? 1 : 2;
}

QString FormatLicenceNumber(const QString& licence)
{
    const QString p = licence.left(16).leftJustified(16, ' ');
    return p.left(5) + '/' + p.mid(5, 6) + '/' + p.mid(11, 5);
}

QString LicenceGroupText(int group, int category)
{
    // Group and category are packed as tens and units, so group 2, category 1 is case 21. A
    // category out of range becomes 0 and ends in the default; unchanged, group 1 with category 11
    // would also make 21.
    switch (group * 10 + (category >= 1 && category <= 3 ? category : 0)) {
    case 11:
        return QStringLiteral("Group B");
    case 12:
        return QStringLiteral("Group C1");
    case 13:
        return QStringLiteral("Group D1");
    case 21:
        return QStringLiteral("Group A");
    case 22:
        return QStringLiteral("Group E");
    case 23:
        return QString();
    case 31:
        return QStringLiteral("Cars up to 8 passenger seats/Vans up to 3.5kg");
    case 32:
        return QStringLiteral("Vans 3.5kg to 7.5 kg");
    case 33:
        return MainState().GetFlags(TMainState::FlagIrish) ? QString() : QStringLiteral("Minibuses 9-16 passenger seats");
    default:
        return QStringLiteral("Type ") + QString::number(group) + QStringLiteral(" not found");
    }
}

QChar ClearanceCheckCharacter(const QString& firstFive)
{
    const QString s = firstFive.left(5).toUpper();
    // For "12345" the sum is 1×49 + 2×50 + 3×51 + 4×52 + 5×53 = 775, and 775 mod 16 is 7, so
    // "123457" is a valid code.
    unsigned sum = 0;
    for (int i = 0; i < s.size(); ++i)
        sum += static_cast<unsigned>(i + 1) * s[i].unicode();
    return QLatin1Char("0123456789ABCDEF"[sum % 16]);
}

bool IsValidClearanceCode(const QString& code)
{
    const QString c = code.trimmed();
    // The exact length also makes the access to c[5] below possible.
    if (c.size() != 6)
        return false;
    return c[5].toUpper() == ClearanceCheckCharacter(c.left(5));
}
