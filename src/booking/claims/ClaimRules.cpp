/*
 * Works out the period an incident must lie in, checks a typed driver and turns renter record
 * fields into claim text, without touching a screen or database. A ClaimPeriod built from a rental
 * or from fleet dates feeds both the range check and the line that describes it. Times travel as
 * hh * 100 + mm, so they compare as plain integers. The functions share no state, and the current
 * time comes in as an argument.
 */
#include "booking/claims/ClaimRules.h"

#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"

#include <cmath>

namespace claims {

// Rounds instead of truncating: 0.29 * 100 comes out a little under 29 in binary floating point,
// and a plain cast would lose a minute.
int TimeValue(double hhmm) { return int(std::lround(hhmm * 100.0)); }

int TimeOfDay(const QTime& t) { return t.hour() * 100 + t.minute(); }

QString TimeText(int time) { return QString::asprintf("%d.%02d", time / 100, time % 100); }

ClaimPeriod AgreementPeriod(const QDate& start, int hireDays, double timeOut, double timeIn, int status,
                            const QDateTime& now)
{
    ClaimPeriod p;
    p.startDate = start;
    p.startTime = TimeValue(timeOut);
    const int in = TimeValue(timeIn);
    // Three hire days from 01/06, out 9.00 and in 10.00, end on 03/06, as the hour beyond two full
    // days already counts as the third; out 10.00 and in 9.00 end on 04/06.
    p.endDate = start.addDays(hireDays - (p.startTime < in ? 1 : 0));
    p.endTime = in;
    if (status == 1) {
        p.endDate = now.date();
        p.endTime = TimeOfDay(now.time());
    }
    return p;
}

QDate OnFleetDate(bool temporary, const QDate& dTon, const QDate& dPurchase) { return temporary ? dTon : dPurchase; }

ClaimPeriod FleetPeriod(const FleetDates& v, const QDateTime& now)
{
    ClaimPeriod p;
    p.startDate = OnFleetDate(v.temporary, v.dTon, v.dPurchase);
    p.startTime = 0;
    p.endDate = now.date();
    p.endTime = TimeOfDay(now.time());
    if (v.status == 4 || v.status == 5) {
        // An empty off-fleet date is passed on as it is, and WithinPeriod then rejects any
        // incident date.
        p.endDate = v.temporary ? v.dToff : v.dDispose;
        p.offFleet = true;
    }
    return p;
}

QString AgreementPeriodLine(const ClaimPeriod& p)
{
    return QStringLiteral("Between ") + FormatDateOrBlank(p.startDate) + QStringLiteral(" at ") +
           TimeText(p.startTime) + QStringLiteral(" and ") + FormatDateOrBlank(p.endDate) + QStringLiteral(" at ") +
           TimeText(p.endTime);
}

QString FleetPeriodLine(const ClaimPeriod& p)
{
    QString line = QStringLiteral("Vehicle put on fleet on ") + FormatDateOrBlank(p.startDate);
    if (p.offFleet)
        line += QStringLiteral(" off fleet on ") + FormatDateOrBlank(p.endDate);
    return line;
}

bool WithinPeriod(const ClaimPeriod& p, const QDate& date, int time)
{
    if (!date.isValid() || !p.startDate.isValid() || !p.endDate.isValid())
        return false;
    if (date < p.startDate || date > p.endDate)
        return false;
    // The times count on the first and last day only: for 01/06 at 1000 to 04/06 at 900, 959 on
    // 01/06 is outside and 900 on 04/06 is inside.
    if (date == p.startDate && time < p.startTime)
        return false;
    if (date == p.endDate && time > p.endTime)
        return false;
    return true;
}

QString OutsidePeriodMessage(bool fromAgreement)
{
    return QStringLiteral("The date and time of the incident must be within the ") +
           (fromAgreement ? QStringLiteral("period of the rental") : QStringLiteral("time the vehicle is on your fleet"));
}

std::optional<QString> UnlistedDriverFault(const UnlistedDriver& d, const QDate& incident)
{
    if (d.nameAndAddress.trimmed().isEmpty())
        return QStringLiteral("Please enter the name and address of the driver");
    if (!d.birth.isValid())
        return QStringLiteral("Please enter the driver date of birth");
    if (d.licence.trimmed().isEmpty())
        return QStringLiteral("Please enter the type of driving licence");
    if (d.birth >= incident)
        return QStringLiteral("This is an invalid date of birth");
    // The test date is optional; once given it must lie strictly between birth and incident.
    if (d.passed.isValid() && (d.passed <= d.birth || d.passed >= incident))
        return QStringLiteral("This is an invalid test passed date");
    return std::nullopt;
}

QString PackDriverName(const RenterAddress& r)
{
    QString text = FullName(r.title, r.surname, false, r.forename) + QStringLiteral(", ");
    bool first = true;
    for (const QString& line : r.home) {
        if (line.trimmed().isEmpty())
            continue;
        text += (first ? QStringLiteral(" ") : QStringLiteral(", ")) + line.trimmed();
        first = false;
    }
    if (!r.postcode.trimmed().isEmpty())
        text += QStringLiteral(", ") + r.postcode.trimmed();
    return text;
}

QString MedicalConditions(const QString& letters, const QStringList& descriptionsInTypeOrder)
{
    QString text;
    // Letter and description are matched by position, and the shorter list ends the walk: "YNY"
    // over A, B and C gives "A C ".
    for (int i = 0; i < descriptionsInTypeOrder.size() && i < letters.size(); ++i)
        if (letters.at(i).toUpper() == QLatin1Char('Y'))
            text += descriptionsInTypeOrder.at(i).trimmed() + QLatin1Char(' ');
    return text;
}

namespace {
QStringList memoLines(const QString& memo)
{
    QString m = memo;
    m.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = m.split(QLatin1Char('\n'));
    // Only blank lines at the end go; one in the middle stays and shows up as an empty part in the
    // joined text.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

QString UnpackConvict(const QString& memo)
{
    QStringList parts;
    for (const QString& l : memoLines(memo))
        parts << l.left(13).leftJustified(13, QLatin1Char(' '));
    return parts.join(QLatin1Char(' '));
}

QString UnpackMemo(const QString& memo) { return memoLines(memo).join(QLatin1Char(' ')); }

QString GetFromMemo(const QString& memo) { return memoLines(memo).join(QStringLiteral(", ")); }

int DriverAge(const QDate& birth, const QDate& today)
{
    if (!birth.isValid() || !today.isValid())
        return 0;
    int years = today.year() - birth.year();
    // Before this year's birthday one year comes off: born 15/06/1980, the age on 14/06/2006 is 26
    // - 1 = 25.
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years < 0 ? 0 : years;
}

} // namespace claims
