/*
 * Writes comma-separated files through a single QFile shared by the functions here. A file is
 * opened for replacing or appending, takes one line at a time and is closed again; opening another
 * closes the one before, so two exports cannot be interleaved. The grid export sits on top: it
 * asks a replaceable chooser for the path, then turns the records into quoted lines.
 */
#include "main/genfunc/CsvFiles.h"

#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/CodePage1252.h"
#include "platform/MessageResponder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace {

QFile& csvFile()
{
    static QFile f;
    return f;
}

// Holds the chooser in use: Qt's save dialog until SetExportFileChooser puts another in its place.
ExportFileChooser& chooser()
{
    static ExportFileChooser c = [](const QString& folder, const QString& proposed) {
        return QFileDialog::getSaveFileName(nullptr, "Export", proposed.isEmpty() ? folder : proposed,
                                            "CSV files (*.csv);;All files (*)");
    };
    return c;
}

// A value in quotes; a quote mark inside the value is doubled so that the file stays valid.
QString quoted(const QString& v)
{
    QString s = v;
    s.replace('"', "\"\"");
    return '"' + s + '"';
}

QString columnText(db::Table& table, const GridColumn& column, int columnIndex)
{
    // A calculated column is settled before any field look-up, so its fieldName may be left empty.
    if (column.calculated)
        return column.calculated(table);
    const int i = table.fieldIndex(column.fieldName);
    // An unknown field does not stop the export; its cells hold a marker with the column's
    // position counted from 0, "Field 2" for the third column.
    if (i < 0)
        return "Field " + QString::number(columnIndex);
    db::Field f = table.field(i);
    switch (f.def().type) {
    case db::FieldType::Char:
    case db::FieldType::Memo:
    case db::FieldType::Time: return f.asString();
    case db::FieldType::Integer:
    case db::FieldType::ShortInt: return QString::number(f.asInteger());
    case db::FieldType::Logical: return YesNoText(f.asBoolean());
    case db::FieldType::Numeric:
    case db::FieldType::Double:
    // Amounts are padded to twelve characters inside the quotes, 12.5 becoming seven blanks and
    // "12.50". asprintf writes a decimal point whatever the locale.
    case db::FieldType::Money: return QString::asprintf("%12.2f", f.asFloat());
    case db::FieldType::Date:
    case db::FieldType::TimeStamp: return f.asDate().isValid() ? FormatDateDMY(f.asDate()) : QString();
    case db::FieldType::Blob: break;
    }
    return "Field " + QString::number(columnIndex);
}

} // namespace

bool OpenCSVFile(const QString& path)
{
    // QFile must not be given a new name while it is open, so an earlier file is closed first.
    CloseCSVFile();
    QFile& f = csvFile();
    f.setFileName(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        platform::showOk("Unable open CSV file");
        return false;
    }
    return true;
}

bool AppendCSVFile(const QString& path, const QString& what)
{
    CloseCSVFile();
    QFile& f = csvFile();
    f.setFileName(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        platform::showOk("Unable open " + what + " CSV file.\nThis may be due to the file being open in another application");
        return false;
    }
    return true;
}

void WriteCSVLine(const QString& text)
{
    QFile& f = csvFile();
    // With no file open the line is dropped without a message.
    if (!f.isOpen())
        return;
    f.write(platform::toCodePage1252(text));
    f.write("\r\n");
    f.flush();
}

void CloseCSVFile()
{
    if (csvFile().isOpen())
        csvFile().close();
}

void SetExportFileChooser(ExportFileChooser c) { chooser() = std::move(c); }

bool WriteTableToCSV(db::Table& table, const QList<GridColumn>& columns, const QString& path)
{
    if (!OpenCSVFile(path))
        return false;
    QStringList header;
    for (const GridColumn& c : columns)
        header << quoted(c.title);
    WriteCSVLine(header.join(','));
    // The loop moves the caller's table and leaves it past its last record; the former position is
    // not restored.
    for (table.first(); !table.eof(); table.next()) {
        QStringList line;
        for (int i = 0; i < columns.size(); ++i)
            line << quoted(columnText(table, columns[i], i));
        WriteCSVLine(line.join(','));
    }
    CloseCSVFile();
    return true;
}

bool ExportGridToCSV(db::Table& table, const QList<GridColumn>& columns, const QString& name)
{
    const QString folder = QDir(MainState().GetLocation(TMainState::LocDataFolder)).filePath("Export");
    const QString path = chooser()(folder, QDir(folder).filePath(name));
    if (path.isEmpty())
        return false;
    // OpenCSVFile has already told the user about the failure. The result is still true because it
    // reports that a path was chosen, not that the file was written.
    if (!WriteTableToCSV(table, columns, path))
        return true;
    platform::showOk("File " + path + " has been written");
    return true;
}
