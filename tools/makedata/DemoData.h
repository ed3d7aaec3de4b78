#pragma once
// A small, plausible set of master data for a demonstration folder: breakdown covers, makes
// and models, sixteen vehicles across the price tariffs, a few renters and a company, and the
// site's installation settings (its site number; a site that takes no insurance quotations).
// It is written through the same code the maintenance screens use, on a folder that already
// holds the starting data, and only into a folder that has no vehicles yet.
#include <QDate>
#include <QString>

namespace demo {

// The site number of a demonstration folder.
inline constexpr const char* DemoSiteNumber = "00001";

// Adds the demonstration data to the data folder; false (with the reason in `why`) when the
// folder already has vehicles, so that a folder in use is never touched. Throws
// db::DbError when a table cannot be written.
bool AddDemoData(const QString& dataFolder, QString* why);

// The demonstration data and then a few bookings in each state of their life: the line to
// report (how many bookings were made, or why nothing was added).
QString MakeDemo(const QString& dataFolder);

// The MID rules of the counter program on `today` for the folder's site: true when they refuse
// the agreement screen (the MID return more than 14 days old, or the remote server's grace
// run out). `days` gets the days since the last MID return (SYSTEM's DMID). Throws
// db::DbError when the site record cannot be read.
bool PastMidRules(const QString& dataFolder, const QDate& today, qint64* days);

} // namespace demo
