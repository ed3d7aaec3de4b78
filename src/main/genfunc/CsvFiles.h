#pragma once
// The program's one comma-separated export file at a time, written line by line in the
// Windows code page, and the export of a table shown in a grid.
#include "db/Table.h"

#include <QList>
#include <QString>
#include <functional>

bool OpenCSVFile(const QString& path);                     // creates (replaces) the file
bool AppendCSVFile(const QString& path, const QString& what); // opens for appending, creating it when absent
void WriteCSVLine(const QString& text);                    // the text and CR LF, flushed at once
void CloseCSVFile();

// A grid column: its title and the field it shows; a calculated column gives its text for
// the current record instead.
struct GridColumn {
    QString title;
    QString fieldName;
    std::function<QString(db::Table&)> calculated = {};
};

// Chooses the export file: gets the proposed folder and path, returns the chosen path, or
// an empty text when the user cancels. The main window installs its export dialog here.
using ExportFileChooser = std::function<QString(const QString& folder, const QString& proposedPath)>;
void SetExportFileChooser(ExportFileChooser chooser);

// Asks for the file (proposed: the data folder's Export folder and `name`) and writes the
// header and one line per record of the table; true when the user accepted the dialog.
bool ExportGridToCSV(db::Table& table, const QList<GridColumn>& columns, const QString& name);
// The same lines written to a known path without asking; false when the file cannot be made.
bool WriteTableToCSV(db::Table& table, const QList<GridColumn>& columns, const QString& path);
