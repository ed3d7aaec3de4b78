#pragma once
// A data folder with the tables of the holding cost report, a shared state for a site whose
// accounting year ends in March (today 20/09/2006: period 6 of 2007, cash out 27 open), a
// fixed clock and a scripted responder. Helpers add records and read report outputs back.
#include "db/Table.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "main/SharedState.h"
#include "support/PgTestServer.h"
#include "support/QtPrinters.h"
#include "support/ScriptedResponder.h"

#include <QDate>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace reportstest {

using Values = QList<QPair<QString, QVariant>>;

struct ReportFixture : ::testing::Test {
    QTemporaryDir dir;
    QString folder;
    testsupport::ServerFolder server; // the folder's tables on the test server in its server run
    std::optional<testsupport::ResponderScope> boxes;

    static inline const QDate Today{2006, 9, 20};

    void SetUp() override;
    void TearDown() override;

    // Every table the report data module reads, except those named.
    void makeTables(const QStringList& leaveOut = {});
    void add(const QString& table, const Values& values);
    void open(db::Table& t, const QString& name, const QString& index = QString());
    QStringList texts() { return (*boxes)->texts(); }

    // The cash outs closed in June, July and August 2006 (periods 3 to 5 of 2007).
    void addCashOuts();
    // Sets counter `n` of SEQNO (5: the open cash out), making the counters before it.
    void setCounter(int n, qint64 value);
    // A vehicle with the usual fields; `extra` overrides or adds fields.
    void addVehicle(int unit, const QString& group, const QString& regNo, const Values& extra);
    void addBooking(int resno, const Values& values);
    void addExtra(int resno, const QString& item, double totalCost, int interim = 0, double cost = 0);
};

// Checks a prepared report's layout: every printed text lies whole within its box and none
// shows an overflow mark (a failure names each text that does not).
void expectWholeTexts(const report::PreparedReport& prepared, const QString& what = QString());

// Checks a prepared report's layout as printed: no text runs past the page's edges, none
// crosses a rule (a drawn line or a band's frame), and no two texts are printed over each
// other (a failure names the texts).
void expectClearLayout(const report::PreparedReport& prepared, const QString& what = QString());

// Checks a PDF file as written: every word lies within its page and no two words are printed
// over each other (positions as pdftotext -bbox reads them; a failure names the words).
// Returns how many words were checked.
int expectPdfWordsClear(const QString& path, const QString& what);

// Text of a PDF file (pdftotext -layout), its lines with blanks collapsed.
QStringList pdfLines(const QString& path);
// A field of an exchange table as the tests write its expected value: ISO dates, true/false,
// trimmed text, money with its decimals and whole numbers.
QString exchangeFieldText(const db::Field& f);
// The first sheet of an .xlsx file as rows of cell texts (shared strings resolved).
QList<QStringList> xlsxRows(const QString& path);

// A cell of an .xlsx sheet as read back: its text (a number as written in the sheet) and
// whether it is a number cell.
struct XlsxCell {
    QString text;
    bool number = false;
};
// The first sheet's cells by (row, column), both 0-based.
QMap<QPair<int, int>, XlsxCell> xlsxCells(const QString& path);

// Money and counts are number cells: no text cell of the sheet reads as a figure.
void expectFiguresAreNumbers(const QString& xlsxPath, const QString& what);

// Exports a prepared report as a spreadsheet into `folder` and reads it back as data: every
// cell is where the export lines put it, no text cell holds a figure (money and counts are
// number cells), and each caption of the layout's column headers stands in the column of the
// first value printed below it by the detail band. Returns how many caption and value pairs
// were checked.
int expectDataExport(const report::Report& layout, const report::PreparedReport& prepared, const QString& folder,
                     const QString& what);

} // namespace reportstest
