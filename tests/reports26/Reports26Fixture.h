#pragma once
// The general reports' test data: the report folder of ReportFixture (today 20/09/2006,
// period 6 of 2007 in a year ending in March) with vehicle groups, renters and a company,
// and helpers that print a report window to a PDF file and read its text back.
#include "ReportFixture.h"

#include "main/dialogs/ExportDialog.h"
#include "report/ReportPrinter.h"
#include "schema/Schema.h"
#include "reports/dialogs/ReportDialog.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QPrinter>
#include <QTimer>
#include <functional>
#include <memory>

namespace reportstest {

// Whether a line of `lines` holds `text`.
inline bool has(const QStringList& lines, const QString& text)
{
    for (const QString& l : lines)
        if (l.contains(text))
            return true;
    return false;
}

struct Reports26Fixture : ReportFixture {
    void SetUp() override
    {
        ReportFixture::SetUp();
        makeTables();
        schema::createTables(folder, schema::FolderKind::Data, {"SOURCE", "TARIFF", "LABSIZE"});
    }

    // Groups A (Small car) and B (Medium car); renters 1 (Mr John Smith, Birmingham) and 2
    // (Mrs Ann Jones); company 7 (Acme Hire Ltd).
    void addPeople()
    {
        add("GROUPS", {{"GROUP", "A"}, {"DESC", "Small car"}});
        add("GROUPS", {{"GROUP", "B"}, {"DESC", "Medium car"}});
        add("RENTER", {{"RENTER", 1}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"},
                       {"HOMETEL", "0121 111111"}, {"WORKTEL", "0121 222222"}, {"CONTTEL", "07700 333333"}});
        add("RENTER", {{"RENTER", 2}, {"TITLE", "Mrs"}, {"FORENAME", "Ann"}, {"SURNAME", "Jones"},
                       {"HOMETEL", "0161 444444"}});
        add("COMPANY", {{"COMPANY", 7}, {"CONAME", "Acme Hire Ltd"}, {"PHONE", "0113 999999"}});
    }

    // Prints the window's report into a PDF file, checks that no word of it lies past the page
    // or over another, and gives its lines (blanks collapsed).
    QStringList printed(TReportDialog& dlg, const QString& name = "report.pdf")
    {
        const QString pdf = QDir(dir.path()).filePath(name);
        QFile::remove(pdf);
        dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(pdf);
            return true;
        });
        dlg.btnPrintClick();
        if (!QFile::exists(pdf))
            return {};
        // Every word of the file on its page and clear of the others.
        expectPdfWordsClear(pdf, name);
        // The PDF's text may carry the font's ligatures.
        QStringList lines = pdfLines(pdf);
        for (QString& l : lines)
            l.replace(QChar(0xFB00), QStringLiteral("ff"))
                .replace(QChar(0xFB01), QStringLiteral("fi"))
                .replace(QChar(0xFB02), QStringLiteral("fl"));
        return lines;
    }
};


// Runs the window's Excel command and accepts the file the export dialog proposes: the
// proposal is `name` in the data folder's Export folder, the file is written there and its
// figures are number cells.
inline void expectExcelWritesItsFile(TReportDialog& dlg, const QString& folder, const QString& name)
{
    QString proposed;
    testsupport::onModal([&proposed](QWidget* w) {
        if (auto* e = qobject_cast<TExportDialog*>(w)) {
            proposed = e->ExportLocation->text();
            e->btnExportGo->click();
        }
    });
    dlg.btnExcelClick();
    const QString expected = QDir(folder).filePath(QStringLiteral("Export/") + name);
    EXPECT_EQ(QDir::fromNativeSeparators(proposed), expected);
    ASSERT_TRUE(QFileInfo(expected).isFile()) << name.toStdString();
    expectFiguresAreNumbers(expected, name);
}

} // namespace reportstest
