#pragma once
// Reading report outputs back in tests: PDF text through pdftotext, .xlsx sheets by unzipping
// them and parsing the sheet XML, and the texts of prepared pages.
#include "report/PreparedReport.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace reporttest {

// pdftotext's text of a PDF file (-layout), or an empty string when it fails.
QString pdfText(const QString& path);
// The non-empty lines of pdftotext's text, each with its blanks collapsed.
QStringList pdfLines(const QString& path);
// Number of pages pdftotext found (form feeds).
int pdfPageCount(const QString& path);

// One member of a zip file (unzip -p).
QByteArray zipMember(const QString& zipPath, const QString& member);

// The first sheet of an .xlsx file as rows of cell texts (numbers as written in the XML);
// missing cells are empty strings, rows are as long as their last cell.
QList<QStringList> xlsxRows(const QString& path);
// Cell references that hold numbers, e.g. "C4".
QStringList xlsxNumberCells(const QString& path);

// The texts of a page's items in the order drawn, empty ones left out.
QStringList pageTexts(const report::PreparedReport& r, int page);
// All texts of the report in order.
QStringList allTexts(const report::PreparedReport& r);
// The first text item with this text, or null.
const report::PageItem* findText(const report::PreparedReport& r, const QString& text, int* page = nullptr);

} // namespace reporttest

#include <ostream>
// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
