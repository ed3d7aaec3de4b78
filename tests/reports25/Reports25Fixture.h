#pragma once
// The data folder of the management-report tests (ReportFixture: today 20/09/2006, period 6
// of 2007 open, cash outs of June to August closed) with the claim, travel-document, nominal,
// source and vehicle-type tables too, and the text of a prepared layout as printed.
#include "ReportFixture.h"

#include "db/Table.h"
#include "report/PdfExport.h"
#include "report/Report.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace reportstest {

constexpr int August = 7; // the index of the month

inline QStringList pdfText(const QString& path);

struct Reports25Fixture : ReportFixture {
    db::Table r12;

    void SetUp() override
    {
        ReportFixture::SetUp();
        makeTables();
        schema::createTables(folder, schema::FolderKind::Data, {"ACCIDENT", "GCARD", "NOMINAL", "SOURCE", "R12"});
        open(r12, "R12", "TYPE");
        MainState().SetR12(&r12);
        // The site's standard VAT rate (code 1) and zero rate (code 2).
        MainState().SetVATRates(0, Currency::fromDouble(17.5));
        MainState().SetVATRates(5, Currency::fromDouble(17.5));
    }
    void TearDown() override
    {
        MainState().SetR12(nullptr);
        r12.close();
        ReportFixture::TearDown();
    }

    // The layout prepared and written as a PDF file (its texts whole, on the page, clear of
    // rules and of each other); its lines with blanks collapsed.
    QStringList printed(report::Report& layout, const QString& name = "report")
    {
        const QString pdf = QDir(dir.path()).filePath(name + ".pdf");
        const report::PreparedReport prepared = layout.prepare();
        expectWholeTexts(prepared, name);
        expectClearLayout(prepared, name);
        expectDataExport(layout, prepared, dir.path(), name);
        QString error;
        EXPECT_TRUE(report::exportPdf(prepared, pdf, &error)) << error.toStdString();
        return pdfText(pdf);
    }
    static bool has(const QStringList& lines, const QString& line) { return lines.contains(line); }
};

// The lines of a PDF file with the typeface's ligatures written out.
inline QStringList pdfText(const QString& path)
{
    QStringList lines = pdfLines(path);
    for (QString& l : lines)
        l.replace(QChar(0xFB00), "ff").replace(QChar(0xFB01), "fi").replace(QChar(0xFB02), "fl")
            .replace(QChar(0xFB03), "ffi").replace(QChar(0xFB04), "ffl");
    return lines;
}

// Runs `act` on the next modal window once it shows (while the code under test waits in it).
inline void whenModal(std::function<void(QWidget*)> act)
{
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [act, poll](int tries) {
        QWidget* w = QApplication::activeModalWidget();
        if (w || tries > 500) {
            act(w);
            return;
        }
        QTimer::singleShot(10, [poll, tries] { (*poll)(tries + 1); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(0); });
}

inline std::string dump(const QStringList& lines) { return lines.join('\n').toStdString(); }

} // namespace reportstest
