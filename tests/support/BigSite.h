#pragma once
// A site of a real rental business's size, for the tests and benchmarks that must see how the
// screens and reports behave on it: a site made as Setup makes it (makeSite), then filled with
// a fleet, renters and companies, and bookings in a realistic mix (reservations to come,
// agreements out, closed ones not invoiced yet, invoiced ones) spread over the months before
// the day, with the receipts of their payments.
//
// The fill is written in one transaction by prepared inserts, on either backend (the folder's
// file or the server it is routed to). makeBigSite fills the first site of a size once per
// program and copies it for every test after, as makeSite copies a new site.
#include <QDate>
#include <QString>

namespace testsupport {

struct BigSiteSize {
    int vehicles = 1000;
    int renters = 20000;
    int bookings = 20000;
    bool operator==(const BigSiteSize&) const = default;
};

// What a filled site holds besides the counts, for the tests that check against it.
struct BigSiteShape {
    int companies = 0;     // numbered after the renters (the two share a counter)
    int firstCompany = 0;  // the number of the first
    int reservations = 0;  // STATUS 0
    int open = 0;          // STATUS 1
    int closed = 0;        // STATUS 2, not invoiced
    int invoiced = 0;      // STATUS 2, invoiced
    int receipts = 0;      // CASH rows
    int lastCashOut = 0;   // the highest cash-out number a booking or receipt holds
};

// The shape a fill of `size` makes (what fillBigSite writes, worked out without a read).
BigSiteShape bigSiteShape(const BigSiteSize& size = {});

// Fills the site of `dataFolder` (made by makeSite, its fleet, renters and bookings empty).
// The bookings lie around `today` (the clock's day when not given): the newest are
// reservations to come and agreements out, the older ones closed and mostly invoiced, about
// six months back for the default size. The site's counters continue after the numbers used.
// Throws DbError.
void fillBigSite(const QString& dataFolder, const BigSiteSize& size = {}, QDate today = {});

// makeSite, then fillBigSite with the clock's day: the first site of a size (per year end, day
// and backend) is filled once in this program and copied for every later one.
void makeBigSite(const QString& dataFolder, const BigSiteSize& size = {}, int yearEnd = 3);

} // namespace testsupport
