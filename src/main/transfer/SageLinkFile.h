#pragma once
// The day's accounts-link file: program folder + "SageLink/" + yyyymmdd + ".csv", into which
// the agreement screen appends its invoice lines while it is open. The folder is found
// whatever the case of its name.
#include <QDate>
#include <QString>

// The path of the accounts-link file of a day.
QString SageFilePath(const QString& programFolder, const QDate& day);
// Opens today's file for appending, creating it when absent; false (after the message of
// AppendCSVFile) when it cannot be opened.
bool OpenSageFile(const QString& programFolder);
// Closes the file when it is open.
void CloseSageFile();
bool SageFileOpen();
