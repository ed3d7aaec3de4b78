#pragma once
// A new site for a test, made as schema::makeSite makes it but from a copy: the first site a
// test program asks for (per year end, day and backend) is made once with schema::makeSite
// into a folder of its own, and every test after gets a copy of it. Folders that are files get
// the files copied; folders routed to the test server get a database of their own made from
// the first site's database (the server copies it whole), in place of every table made again.
#include <QString>

namespace testsupport {

// The site of `dataFolder` (and of the accounts folder its site record names), exactly as
// schema::makeSite(dataFolder, yearEnd) would leave it. A folder that already holds tables,
// or a routing this cannot copy, is handed to schema::makeSite itself. Throws DbError.
void makeSite(const QString& dataFolder, int yearEnd = 3);

} // namespace testsupport
