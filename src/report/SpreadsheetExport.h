#pragma once
// A prepared report's lines written to a spreadsheet (.xlsx) or to a CSV file. Data fields
// holding numbers become number cells (with their mask as the number format) in the
// spreadsheet; everything else is text as printed. An existing file is replaced only when the
// new one is complete.
#include <QString>

namespace report {

class PreparedReport;

bool exportXlsx(const PreparedReport& report, const QString& path, QString* error = nullptr);
// Comma-separated, UTF-8, CRLF line ends; a field is quoted when it holds a comma, a quote or
// a line break (quotes doubled).
bool exportCsv(const PreparedReport& report, const QString& path, QString* error = nullptr);

} // namespace report
