#pragma once
// A site's starting data, made one way for every site: the Setup program's data installation,
// the folders made by qnmakedata and the tests' sites all come from here, so that a site made
// for trying or testing differs from a user's site only in the master data added on top.
#include <QDate>
#include <QString>

namespace schema {

// The accounting year and period of a day for a financial year ending with the month
// `yearEnd` (1 to 12): period 1 is the month after the year end, and the year is the calendar
// year in which the financial year ends.
void periodOf(const QDate& day, int yearEnd, int& year, int& period);

// The folder that a site record's accounts location (ACCLOC) names for a data folder: a
// relative name lies inside the data folder; a drive ("C:\Accounts") stands for the same path
// beside the data folder's own root; empty when the record names none.
QString accountsFolderFor(const QString& accloc, const QString& dataFolder);

// The folder that the site record of `dataFolder` names for its accounts (accountsFolderFor
// its ACCLOC); empty when the record names none or the folder holds no site record. Throws
// DbError when the record cannot be read.
QString siteAccountsFolder(const QString& dataFolder);

// Makes a new site in `dataFolder`: every table of the data folder with its starting rows, the
// folders the programs write into, and the accounts folder that the site record names with its
// ledger. The site's accounting year and period follow `yearEnd` as of today, and the ledger
// starts in the same period. On a folder that already holds a site, only what is missing is
// added (tables, fields, folders, the accounts folder); records are left alone. Tables of a
// folder routed to a database server are made there. Throws DbError.
void makeSite(const QString& dataFolder, int yearEnd = 3);

// What a site made earlier may lack and the programs need: the data folder's own folders
// ("MonthEnd", "Backup") and an accounts folder holding none of its tables, which is made
// with its ledger in the site record's period. Tables of the data folder are never made here:
// a missing one is reported by whoever opens it. Returns the accounts folder (empty when the
// site names none). Throws DbError.
QString completeSite(const QString& dataFolder);

} // namespace schema
