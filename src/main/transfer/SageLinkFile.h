#pragma once
// The day's accounts-link file: program folder + "SageLink/" + yyyymmdd + ".csv", into which
// the agreement screen appends its invoice lines while it is open. The folder is found
// whatever the case of its name.
#include <QDate>
#include <QString>
#include <QStringList>

// The path of the accounts-link file of a day.
QString SageFilePath(const QString& programFolder, const QDate& day);
// Opens today's file for appending, creating it when absent; false (after the message of
// AppendCSVFile) when it cannot be opened.
bool OpenSageFile(const QString& programFolder);
// Closes the file when it is open.
void CloseSageFile();
bool SageFileOpen();
// Appends the lines of one posting to the open file, once: the posting's key (which no other
// posting shares) is noted beside the file, in a hidden journal of the day, when its lines are
// begun and when they are all written. A posting noted as written whole is not written again
// (an earlier attempt wrote it and then did not finish); a posting noted as begun but not
// finished had its write cut short, and what that write left at the end of the file is
// removed first. Nothing else of the file is ever removed: a last line without a line end
// is kept (a line end is put after it), and lines of other postings are kept whatever their
// text. The caller keeps other writers out meanwhile (its transaction). False when no file is
// open or the lines could not be written.
bool AppendSageLinesOnce(const QString& posting, const QStringList& lines);
// The journal of a day's file.
QString SageJournalPath(const QString& sageFile);
