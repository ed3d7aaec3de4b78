#pragma once
// A new site for a test, made as schema::makeSite makes it but from a copy: the first site a
// test program asks for (per year end, day and backend) is made once with schema::makeSite
// into a folder of its own, and every test after gets a copy of it. Folders that are files get
// the files copied; folders routed to the test server get a database of their own made from
// the first site's database (the server copies it whole), in place of every table made again.
#include <QString>
#include <functional>

namespace testsupport {

// The site of `dataFolder` (and of the accounts folder its site record names), exactly as
// schema::makeSite(dataFolder, yearEnd) would leave it. A folder that already holds tables,
// or a routing this cannot copy, is handed to schema::makeSite itself. Throws DbError.
void makeSite(const QString& dataFolder, int yearEnd = 3);

// The same for a site filled after it is made: `fill` runs on the first such site of `kind`
// (per year end, day and backend), made into a folder of its own, and every later one is a
// copy of it. Where makeSite could not copy, the site is made in place and `fill` runs there.
void makeFilledSite(const QString& dataFolder, int yearEnd, const QString& kind,
                    const std::function<void(const QString& dataFolder)>& fill);

} // namespace testsupport
