// The insurance claims history and the European travel document history: the lines, the
// counts, date ranges and their messages, and the dialogs.
#include "Reports25Fixture.h"

#include "report/ReportPrinter.h"
#include "reports/dialogs/ClaimHist.h"
#include "reports/dialogs/DateRangeEdits.h"
#include "reports/dialogs/GCHist.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRClaimHist.h"
#include "reports/layouts/QRGCHist.h"

#include <QLineEdit>
#include <QPrinter>

using namespace reportstest;

namespace {

// Checks the two history reports at two levels: the report module driven step by step against a
// layout, and the dialogs on top of it. The tables are filled with addClaims or addRequests before
// the module or dialog opens them. A range is then set and, where lines are compared, the layout
// is prepared and its text read back from a PDF. Refusals are read from the recorded message
// boxes, which add up until a test clears them. The SetVars calls of both reports take the finish
// date first and the start date second.
struct Histories : Reports25Fixture {
    // Two claims fall in August and one on 1 September, so an August range has to drop the last.
    // Unit 2 gets no vehicle record and its claim has RA 0, which gives the row with N/a and no
    // agreement number.
    void addClaims()
    {
        addVehicle(1, "A", "AB06 CDE", {});
        add("ACCIDENT", {{"ACCTYPE", 0}, {"ACC1", QDate(2006, 8, 1)}, {"ACC2", "09.15"}, {"UNIT", 1}, {"RA", 700},
                         {"DRIVERDET", "J Smith"}});
        add("ACCIDENT", {{"ACCTYPE", 1}, {"ACC1", QDate(2006, 8, 15)}, {"ACC2", "22.00"}, {"UNIT", 2}, {"RA", 0}});
        add("ACCIDENT", {{"ACCTYPE", 0}, {"ACC1", QDate(2006, 9, 1)}, {"ACC2", "10.00"}, {"UNIT", 1}, {"RA", 701}});
    }
    // RESTYPE decides which table RENTER points into: booking 10 has 1 and leads to renter 1,
    // booking 11 has 0 and leads to company 7. The third request names reservation 99, which has
    // no booking, to reach the not found text.
    void addRequests()
    {
        addVehicle(1, "A", "AB06 CDE", {});
        add("RENTER", {{"RENTER", 1}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
        add("COMPANY", {{"COMPANY", 7}, {"CONAME", "Acme Hire Ltd"}});
        addBooking(10, {{"RA_NO", 710}, {"RESTYPE", 1}, {"RENTER", 1}});
        addBooking(11, {{"RA_NO", 0}, {"RESTYPE", 0}, {"RENTER", 7}});
        const auto request = [this](int seq, QDate requested, int resno, const char* countries) {
            add("GCARD", {{"SEQNO", seq}, {"REQUESTED", requested}, {"DFROM", QDate(2006, 8, 20)}, {"DTO", QDate(2006, 8, 27)},
                          {"RESNO", resno}, {"UNIT", 1}, {"COUNTRIES", countries}, {"USER", "ANN"}});
        };
        request(1, QDate(2006, 8, 2), 10, "France");
        request(2, QDate(2006, 8, 3), 11, "Spain");
        request(3, QDate(2006, 8, 4), 99, "Italy");
    }
};

TEST_F(Histories, ClaimsOfTheRangeWithTheirCounts)
{
    addClaims();
    TDMTarq dm;
    TQRClaimHist layout(dm);
    dm.QRClaimHist = &layout;
    ASSERT_TRUE(dm.Gen11Create(false));
    // Both ends of the range count: the claim of 1 August is printed.
    ASSERT_TRUE(dm.Gen11SetVars(QDate(2006, 8, 31), QDate(2006, 8, 1)));
    dm.Gen11Initialise();
    EXPECT_EQ(layout.report().title(), "Insurance claims history between 01/08/2006 and 31/08/2006");
    const QStringList lines = printed(layout.report());
    EXPECT_TRUE(has(lines, "Claim type Incident date/time Unit Reg. no. RA no. Driver")) << dump(lines);
    EXPECT_TRUE(has(lines, "Accident 01/08/2006 09.15 1 AB06 CDE 700 J Smith")) << dump(lines);
    EXPECT_TRUE(has(lines, "Theft 15/08/2006 22.00 2 N/a")) << dump(lines); // no vehicle on file, no agreement
    // 701 is the agreement of the September claim; searching the joined text finds it in whatever
    // line it might appear.
    EXPECT_FALSE(lines.join('\n').contains("701"));
    EXPECT_TRUE(has(lines, "Total accident claims 1")) << dump(lines);
    EXPECT_TRUE(has(lines, "Total theft claims 1"));
    EXPECT_TRUE(has(lines, "Total insurance claims 2"));
    EXPECT_TRUE(has(lines, "End of report"));
}

TEST_F(Histories, DateRangesAndTheirMessages)
{
    addClaims();
    addRequests();
    TDMTarq dm;
    ASSERT_TRUE(dm.Gen11Create(false));
    ASSERT_TRUE(dm.Gen12Create(true));
    ASSERT_TRUE(dm.GCard.isOpen() || dm.Gen12Create(false));
    // A range of one day is accepted.
    EXPECT_TRUE(dm.Gen11SetVars(QDate(2006, 8, 15), QDate(2006, 8, 15)));
    // Finish 14 August lies before start 15 August, so the range itself is refused. The next call
    // has its dates in order, but July holds no claims, which gives the other message.
    EXPECT_FALSE(dm.Gen11SetVars(QDate(2006, 8, 14), QDate(2006, 8, 15)));
    EXPECT_FALSE(dm.Gen11SetVars(QDate(2006, 7, 31), QDate(2006, 7, 1)));
    // Comparing the whole list also shows that the accepted one-day range raised no message.
    EXPECT_EQ(texts(), (QStringList{"This is an invalid insurance claim history date range",
                                    "There is no insurance claim history in this date range"}));
}

TEST_F(Histories, TravelDocumentsWithRenterCompanyOrNotFound)
{
    addRequests();
    TDMTarq dm;
    TQRGCHist layout(dm);
    dm.QRGCHist = &layout;
    ASSERT_TRUE(dm.Gen12Create(false));
    EXPECT_FALSE(dm.Gen12SetVars(QDate(2006, 8, 1), QDate(2006, 8, 2)));
    EXPECT_FALSE(dm.Gen12SetVars(QDate(2006, 9, 30), QDate(2006, 9, 1)));
    EXPECT_EQ(texts(), (QStringList{"This is an invalid European travel document history date range",
                                    "There is no European travel document history in this date range"}));
    // The same module takes a good range after two refusals, without being created again.
    ASSERT_TRUE(dm.Gen12SetVars(QDate(2006, 8, 31), QDate(2006, 8, 1)));
    dm.Gen12Initialise();
    EXPECT_EQ(layout.report().title(), "European travel document history between 01/08/2006 and 31/08/2006");
    const QStringList lines = printed(layout.report());
    EXPECT_TRUE(has(lines, "Request date From To Renter name Countries visiting Res. number RA number Reg number Request by"))
        << dump(lines);
    EXPECT_TRUE(has(lines, "02/08/2006 20/08/2006 27/08/2006 Mr John Smith France 10 710 AB06 CDE ANN")) << dump(lines);
    // RA_NO 0 prints as nothing, so the registration directly follows reservation 11.
    EXPECT_TRUE(has(lines, "03/08/2006 20/08/2006 27/08/2006 Acme Hire Ltd Spain 11 AB06 CDE ANN")) << dump(lines);
    // Without a booking the registration is left out too, although the request itself carries unit
    // 1.
    EXPECT_TRUE(has(lines, "04/08/2006 20/08/2006 27/08/2006 ** not found ** Italy 99 ANN")) << dump(lines);
    EXPECT_TRUE(has(lines, "Total European travel documents requested = 3")) << dump(lines);
}

TEST_F(Histories, DialogsOpenOnTheirFirstRecordAndPrint)
{
    addClaims();
    {
        TClaimHist dlg;
        ASSERT_TRUE(dlg.Opened());
        // The start comes from the earliest claim and the finish is the fixture's today, so the
        // untouched dialog covers all three claims.
        EXPECT_EQ(dlg.Dates->StartDate->text(), "01/08/2006");
        EXPECT_EQ(dlg.Dates->EndDate->text(), "20/09/2006");
        const QString pdf = QDir(dir.path()).filePath("claims.pdf");
        // Takes the place of the printer choice: output goes to a PDF the test can read, and
        // returning true lets the print go ahead.
        dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(pdf);
            return true;
        });
        dlg.btnPrintClick();
        const QStringList lines = pdfText(pdf);
        EXPECT_TRUE(has(lines, "Total insurance claims 3")) << dump(lines);
        // A finish before the start prints nothing.
        dlg.Dates->EndDate->setText("31/07/2006");
        (*boxes)->seen.clear();
        dlg.btnPreviewClick();
        EXPECT_EQ(texts(), QStringList{"This is an invalid insurance claim history date range"});
    }
    (*boxes)->seen.clear();
    // This test added claims only, so GCARD is empty and the dialog must report that it did not
    // open.
    TGCHist empty;
    EXPECT_FALSE(empty.Opened());
    EXPECT_EQ(texts(), QStringList{"There are no European travel documents on file"});
}

} // namespace
