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
// Appends the lines of one document to the open file, leaving out every line the file already
// holds (as many times as it holds it): each line names its document, so a line already there
// was written by an earlier attempt at the same document that did not finish. A line cut short
// at the end of the file by such an attempt is removed first. The caller keeps other writers
// out meanwhile (its transaction). False when no file is open.
bool AppendSageLinesOnce(const QStringList& lines);
