#pragma once
// The machine's time zone in the form the quotation service expects (the Windows time-zone
// information): the bias in minutes (UTC = local time + bias), and for standard and daylight
// time a name, a bias added to it and the yearly change-over rule.
//
// A change-over rule is given as month, week of the month (1 to 4, 5 for the last) and
// weekday (0 Sunday to 6 Saturday) with the local time of day at which the change happens
// (the time as clocks show it just before the change); the year is 0 because the rule repeats.
// A zone without daylight saving time has both rules all 0.
#include <QString>
#include <QTimeZone>

namespace quote {

struct TSystemTime {
    int Year = 0;
    int Month = 0;
    int DayOfWeek = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Milliseconds = 0;
};

struct TTimeZoneInformation {
    int Bias = 0;
    QString StandardName;
    TSystemTime StandardDate;
    int StandardBias = 0;
    QString DaylightName;
    TSystemTime DaylightDate;
    int DaylightBias = 0;
};

// The information of zone, with the change-over rules of the given year.
TTimeZoneInformation TimeZoneInformationOf(const QTimeZone& zone, int year);

// The information of the machine's time zone for the present year; EOSError when the
// machine's time zone cannot be read.
TTimeZoneInformation MachineTimeZoneInformation();

} // namespace quote
