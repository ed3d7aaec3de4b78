#include "quote/TimeZoneInfo.h"

#include "db/Clock.h"
#include "quote/VemkoException.h"

namespace quote {

namespace {

// The rule of a change-over at atUtc, read in the local time before the change.
TSystemTime ruleOf(const QDateTime& atUtc, int offsetBeforeSeconds)
{
    const QDateTime local = atUtc.toUTC().addSecs(offsetBeforeSeconds);
    const QDate date = local.date();
    const QTime time = local.time();
    TSystemTime rule;
    rule.Month = date.month();
    rule.DayOfWeek = date.dayOfWeek() % 7; // Qt: Monday 1 .. Sunday 7
    rule.Day = date.day() + 7 > date.daysInMonth() ? 5 : (date.day() - 1) / 7 + 1;
    rule.Hour = time.hour();
    rule.Minute = time.minute();
    rule.Second = time.second();
    return rule;
}

QString nameAt(const QTimeZone& zone, const QDateTime& at)
{
    QString name = zone.displayName(at, QTimeZone::LongName);
    if (name.isEmpty())
        name = zone.displayName(at, QTimeZone::ShortName);
    return name;
}

} // namespace

TTimeZoneInformation TimeZoneInformationOf(const QTimeZone& zone, int year)
{
    TTimeZoneInformation info;
    const QDateTime start(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime end(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime middle = start.addDays(182);

    // Daylight time is the part of the year with the larger offset from UTC, whatever the
    // zone's own data calls standard (some zones keep their summer time as standard time).
    bool haveDaylight = false;
    bool haveStandard = false;
    QDateTime inDaylight;
    QDateTime inStandard;
    int lowerOffset = 0;
    int higherOffset = 0;
    if (zone.hasTransitions()) {
        const QTimeZone::OffsetDataList changes = zone.transitions(start, end.addMSecs(-1));
        for (const QTimeZone::OffsetData& change : changes) {
            const int before = zone.offsetFromUtc(change.atUtc.addSecs(-1));
            if (change.offsetFromUtc > before && !haveDaylight) {
                haveDaylight = true;
                inDaylight = change.atUtc;
                info.DaylightDate = ruleOf(change.atUtc, before);
                lowerOffset = before;
                higherOffset = change.offsetFromUtc;
            } else if (change.offsetFromUtc < before && !haveStandard) {
                haveStandard = true;
                inStandard = change.atUtc;
                info.StandardDate = ruleOf(change.atUtc, before);
            }
        }
    }
    if (haveDaylight && haveStandard) {
        info.Bias = -lowerOffset / 60;
        info.DaylightBias = -(higherOffset - lowerOffset) / 60;
        info.StandardName = nameAt(zone, inStandard);
        info.DaylightName = nameAt(zone, inDaylight);
        return info;
    }
    // No yearly change-over (or only a lasting change of the offset).
    info.StandardDate = TSystemTime();
    info.DaylightDate = TSystemTime();
    info.Bias = -zone.offsetFromUtc(middle) / 60;
    info.StandardName = nameAt(zone, middle);
    info.DaylightName = info.StandardName;
    return info;
}

TTimeZoneInformation MachineTimeZoneInformation()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid())
        throw EOSError(QStringLiteral("The time zone of this computer cannot be read"));
    return TimeZoneInformationOf(zone, db::now().date().year());
}

} // namespace quote
