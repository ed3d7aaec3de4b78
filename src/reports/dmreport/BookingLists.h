#pragma once
// The four booking lists (unclaimed bookings, advanced bookings, overdue or not invoiced
// agreements, agreements due in) and the logon box's overdue list: what each run mode shows
// and the booking filters it sets on the general-report data module's Booking table. Dates
// are written into the filters as CTOD("dd/mm/yyyy").
#include <QDate>
#include <QString>

class TDMReport;

struct BookingListMode {
    int mode = 1;             // 1 unclaimed, 2 advanced, 3 overdue/not invoiced, 4 due in
    QString caption;          // window caption and report title at opening
    bool dateShown = false;   // the date field
    QString dateCaption;      // its label
    QDate defaultDate;        // its first value
    QString numberHeading;    // the number column's heading
    QString numberField;      // and its field
    QString runTitleJoin;     // " To " or " On " before the date in a run's title
};

// The mode's texts for a day (modes outside 1 to 4 count as 1).
BookingListMode BookingListFor(int mode, const QDate& today);

// Opens the mode's list on the module's Booking table (index STATUS, or BOOKOUT for the
// overdue list): scope and the opening filter, on the first booking. False when there is none.
bool OpenBookingList(TDMReport& module, int mode, const QDate& today);

// A run on the date of the date field (modes 2 to 4; mode 1 keeps its opening filter): the
// run's filter, on the first booking. Gives the run's title; `found` tells whether there is
// a booking to list.
QString RunBookingList(TDMReport& module, int mode, const QDate& today, const QDate& date, bool* found);

// The logon box's overdue list on the module: GROUPS, RENTER, COMPANY and BOOKING opened
// without a message (false when one cannot be opened), calculated fields on in mode 3, the
// booking table on BOOKOUT filtered on the day's overdue agreements.
bool OpenOverdueList(TDMReport& module, const QDate& today);
