#pragma once
// A small, plausible set of master data for a demonstration folder: breakdown covers, makes
// and models, a dozen vehicles across the price tariffs, a few renters and a company. It is
// written through the same code the maintenance screens use, on a folder that already holds
// the starting data, and only into a folder that has no vehicles yet.
#include <QString>

namespace demo {

// Adds the demonstration data to the data folder; false (with the reason in `why`) when the
// folder already has vehicles, so that a folder in use is never touched. Throws
// db::DbError when a table cannot be written.
bool AddDemoData(const QString& dataFolder, QString* why);

} // namespace demo
