// The agreement audit trail: the full listing and its exceptions, the pricing exceptions of
// invoiced agreements, the remote server errors, the dates each option starts with, and the
// booking table left whole after a pricing run.
#include "Reports25Fixture.h"

#include "reports/dialogs/AuditTrail.h"
#include "reports/dialogs/DateRangeEdits.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRAuditTrail.h"
#include "support/UserInput.h"

#include <QComboBox>
#include <QLineEdit>

using namespace reportstest;

namespace {

// Owns the report module and its layout for one test. A test calls addData before createModule,
// because the dates checked there are taken from the rows, and then run, as often as it needs, on
// the same module.
struct AuditTrail : Reports25Fixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRAuditTrail> layout;

    // Undoes createModule in reverse: the layout was built on a reference to *dm, so it goes
    // first, and both are gone before the base fixture tears down.
    void TearDown() override
    {
        layout.reset();
        dm.reset();
        Reports25Fixture::TearDown();
    }
    void addData()
    {
        add("RENTER", {{"RENTER", 1}, {"TITLE", "Mr"}, {"FORENAME", "John"}, {"SURNAME", "Smith"}});
        add("COMPANY", {{"COMPANY", 7}, {"CONAME", "Acme Hire Ltd"}});
        // RESTYPE decides where the RENTER number is looked up: with 1, number 1 prints as Mr John
        // Smith from RENTER; with 0 on the next booking, number 7 prints as Acme Hire Ltd from
        // COMPANY.
        addBooking(30, {{"RA_NO", 901}, {"RESTYPE", 1}, {"RENTER", 1}, {"STATUS", 1}});
        addBooking(32, {{"RA_NO", 902}, {"RESTYPE", 0}, {"RENTER", 7}, {"STATUS", 1}});
        const auto audit = [this](int resno, QDate date, const char* time, int odays, int ndays, double oinv, double ninv,
                                  int orinv, int nrinv, const char* user) {
            add("AUDIT", {{"RES_NO", resno}, {"ADATE", date}, {"ATIME", time}, {"ODAYS", odays}, {"NDAYS", ndays},
                          {"OINV", oinv}, {"NINV", ninv}, {"ORINV", orinv}, {"NRINV", nrinv}, {"USER", user}});
        };
        audit(30, QDate(2006, 9, 5), "10.30", 3, 4, 100.0, 120.0, 1, 2, "ANN");
        audit(31, QDate(2006, 9, 6), "11.00", 2, 2, 80.0, 90.0, 1, 1, "BOB"); // the reservation has gone
        audit(32, QDate(2006, 9, 7), "12.00", 2, 3, 50.0, 60.0, 0, 1, "ANN"); // no old invoice value
        // Lies outside September, so no listing may show it, yet it is the earliest entry and so
        // sets the start date that createModule expects.
        audit(30, QDate(2006, 7, 1), "09.00", 1, 2, 10.0, 20.0, 1, 1, "ANN");
        // Closed agreements invoiced in September and one in August.
        const auto closed = [this](int resno, int ra, QDate invoiced, int payDays, double totPrice, double boRate,
                                   double boAmount, double paid) {
            // Days on hire never fall below 1 even when no days are charged, which is why 940
            // prints 1 day on hire beside 0 charged.
            addBooking(resno, {{"RA_NO", ra}, {"STATUS", 2}, {"RESTYPE", 1}, {"RENTER", 1}, {"INVDATE", invoiced},
                               {"HIREDAYS", std::max(payDays, 1)}, {"PAYDAYS", payDays}, {"TOTPRICE", totPrice},
                               {"BORATE", boRate}, {"BOAMOUNT", boAmount}, {"TOTALPAID", paid}});
        };
        // The price agrees at 50.00, so the rate alone gets it listed: 50.00 over one day is 50.00
        // against 60.00 booked out.
        closed(40, 940, QDate(2006, 9, 5), 0, 50.0, 60.0, 50.0, 50.0);    // no days charged: one day, rate below
        // Price and rate both agree: 200.00 paid as booked out, and 200.00 over 4 days is the
        // 50.00 rate.
        closed(41, 941, QDate(2006, 9, 6), 4, 200.0, 50.0, 200.0, 200.0); // as booked out: not listed
        // Here the rate agrees and the price does not. The book in rate comes from TOTPRICE,
        // 200.00 / 4 = 50.00, not from the 150.00 paid. Its date also proves that the last day of
        // the range counts.
        closed(42, 942, QDate(2006, 9, 30), 4, 200.0, 50.0, 200.0, 150.0); // paid less than booked out
        closed(43, 943, QDate(2006, 9, 7), 2, 0.0, 30.0, 60.0, 60.0);     // charged nothing
        // Its rate differs too, 10.00 against 60.00, so nothing but the invoice date keeps it off
        // the list.
        closed(44, 944, QDate(2006, 8, 31), 1, 10.0, 60.0, 60.0, 10.0);   // August
        add("VEMKOERR", {{"RESNO", 30}, {"ERRDATE", QDate(2006, 9, 10)}, {"ERRTIME", "09.00"}, {"ERRTYPE", 1},
                         {"ERRMESS", "No answer from the server"}, {"YEAR", 2007}, {"PERIOD", 6}});
        add("VEMKOERR", {{"RESNO", 50}, {"ERRDATE", QDate(2006, 9, 11)}, {"ERRTIME", "10.00"}, {"ERRTYPE", 2},
                         {"ERRMESS", "Refused"}, {"YEAR", 2007}, {"PERIOD", 6}});
        add("VEMKOERR", {{"RESNO", 51}, {"ERRDATE", QDate(2006, 8, 11)}, {"ERRTIME", "10.00"}, {"ERRTYPE", 2},
                         {"ERRMESS", "Earlier"}, {"YEAR", 2007}, {"PERIOD", 5}});
        // Gives error 50 a booking whose agreement number is 0, unlike reservation 30, which has
        // agreement 901.
        addBooking(50, {{"RA_NO", 0}, {"STATUS", 0}});
    }
    // A failed ASSERT_TRUE leaves this helper only; the calling test carries on after it.
    void createModule()
    {
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRAuditTrail>(*dm);
        dm->QRAuditTrail = layout.get();
        TDMTarq::Rpt11Dates dates;
        ASSERT_TRUE(dm->Rpt11Create(dates, false));
        // Three ranges come back: first and last audit entry here, then a whole calendar month for
        // the pricing option, then first and last server error. The month does not follow the
        // rows, whose invoice dates begin on 31 August.
        EXPECT_EQ(dates.start, QDate(2006, 7, 1));
        EXPECT_EQ(dates.end, QDate(2006, 9, 7));
        EXPECT_EQ(dates.periodStart, QDate(2006, 9, 1));
        EXPECT_EQ(dates.periodEnd, QDate(2006, 9, 30));
        EXPECT_EQ(dates.firstError, QDate(2006, 8, 11));
        EXPECT_EQ(dates.lastError, QDate(2006, 9, 11));
    }
    // The option and range are set before Rpt11Initialise, and printing comes last. The check is
    // an EXPECT because an ASSERT cannot be used in a function that returns a value.
    QStringList run(int option, QDate from = QDate(2006, 9, 1), QDate to = QDate(2006, 9, 30))
    {
        EXPECT_TRUE(dm->Rpt11SetVars(option, from, to));
        dm->Rpt11Initialise();
        return printed(layout->report(), QString("audit%1").arg(option));
    }
};

TEST_F(AuditTrail, FullListingAndExceptions)
{
    addData();
    createModule();
    QStringList lines = run(0);
    EXPECT_EQ(layout->report().title(), "Agreement audit trail full listing from 01/09/2006 to 30/09/2006");
    // Every column has its caption: the days on hire before and after the change too.
    EXPECT_TRUE(has(lines, "Date Time RA number Renter Days from Days to Amount from Amount to Hire Hire to Amended by"))
        << dump(lines);
    EXPECT_TRUE(has(lines, "from")) << dump(lines);
    EXPECT_TRUE(has(lines, "05/09/2006 10.30 901 Mr John Smith 3 4 100.00 120.00 1 2 ANN")) << dump(lines);
    // A reservation no longer on file: no agreement number and no renter.
    EXPECT_TRUE(has(lines, "06/09/2006 11.00 2 2 80.00 90.00 1 1 BOB")) << dump(lines);
    EXPECT_TRUE(has(lines, "07/09/2006 12.00 902 Acme Hire Ltd 2 3 50.00 60.00 0 1 ANN")) << dump(lines);
    EXPECT_FALSE(lines.join('\n').contains("01/07/2006"));
    EXPECT_TRUE(has(lines, "End of report"));

    lines = run(1);
    EXPECT_EQ(layout->report().title(), "Agreement audit trail exception report from 01/09/2006 to 30/09/2006");
    EXPECT_TRUE(has(lines, "05/09/2006 10.30 901 Mr John Smith 3 4 100.00 120.00 1 2 ANN")) << dump(lines);
    // The entry of 7 September changed its days and amount as well, but its ORINV is 0 and that
    // keeps it out of the exceptions.
    EXPECT_FALSE(lines.join('\n').contains("07/09/2006"));
}

// Both runs share one module, so whatever the pricing run does to the booking table is still in
// force when the full listing starts.
TEST_F(AuditTrail, PricingExceptionsThenTheFullListingStillFindsItsBookings)
{
    addData();
    createModule();
    QStringList lines = run(2);
    EXPECT_EQ(layout->report().title(), "Pricing exceptions from 01/09/2006 to 30/09/2006");
    EXPECT_TRUE(has(lines, "RA number Date Renter Days on hire Days charged Book out price Book in price Book out rate Book in rate"))
        << dump(lines);
    EXPECT_TRUE(has(lines, "940 05/09/2006 Mr John Smith 1 0 50.00 50.00 60.00 50.00")) << dump(lines);
    EXPECT_TRUE(has(lines, "942 30/09/2006 Mr John Smith 4 4 200.00 150.00 50.00 50.00")) << dump(lines);
    EXPECT_TRUE(has(lines, "943 07/09/2006 Mr John Smith 2 2 60.00 60.00 30.00 0.00")) << dump(lines);
    const QString all = lines.join('\n');
    // These searches cover the whole printed text, so new test data must not bring 941 or 944 into
    // some other figure.
    EXPECT_FALSE(all.contains("941"));
    EXPECT_FALSE(all.contains("944"));
    EXPECT_FALSE(all.contains("Amended by"));

    // Bookings 30 and 32 have no invoice date here. Were the table still narrowed to the pricing
    // exceptions, their agreement numbers and renters would be missing from these lines.
    lines = run(0);
    EXPECT_TRUE(has(lines, "05/09/2006 10.30 901 Mr John Smith 3 4 100.00 120.00 1 2 ANN")) << dump(lines);
    EXPECT_TRUE(has(lines, "07/09/2006 12.00 902 Acme Hire Ltd 2 3 50.00 60.00 0 1 ANN")) << dump(lines);
}

TEST_F(AuditTrail, RemoteServerErrors)
{
    addData();
    createModule();
    const QStringList lines = run(3);
    EXPECT_EQ(layout->report().title(), "Remote server exception errors from 01/09/2006 to 30/09/2006");
    EXPECT_TRUE(has(lines, "Date Time Res/RA number Renter Vemko error details")) << dump(lines);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("10/09/2006 09.00 30/901")) << all.toStdString();
    // A reservation that never became an agreement: its number alone.
    EXPECT_TRUE(all.contains("11/09/2006 10.00 50 ")) << all.toStdString();
    EXPECT_TRUE(all.contains("Refused"));
    EXPECT_FALSE(all.contains("Earlier"));
}

TEST_F(AuditTrail, DialogDatesPerOptionAndABackwardRange)
{
    addData();
    TAuditTrail dlg;
    ASSERT_TRUE(dlg.Opened());
    EXPECT_EQ(dlg.cbOption->count(), 4);
    EXPECT_EQ(dlg.cbOption->itemText(3), "Remote server exception report");
    // Reads both edits afresh at each call, so every check sees what the latest change of option
    // put there.
    const auto dates = [&] { return dlg.Dates->StartDate->text() + '-' + dlg.Dates->EndDate->text(); };
    EXPECT_EQ(dates(), "01/07/2006-07/09/2006");
    dlg.cbOption->setCurrentIndex(2);
    EXPECT_EQ(dates(), "01/09/2006-30/09/2006");
    dlg.cbOption->setCurrentIndex(3);
    EXPECT_EQ(dates(), "11/08/2006-11/09/2006");
    // The start still holds 11/08/2006 from option 3, so this end lies ten days before it. The
    // range is refused on preview, with exactly one message.
    dlg.Dates->EndDate->setText("01/08/2006");
    dlg.btnPreviewClick();
    EXPECT_EQ(texts(), QStringList{"The audit trail start date cannot be before the end date"});
}

TEST_F(AuditTrail, ARefusedDateIsToldOnceAndNotAgainOnClosing)
{
    addData();
    // Held by pointer so that the test can destroy the window itself and still look for messages
    // afterwards.
    auto dlg = std::make_unique<TAuditTrail>();
    ASSERT_TRUE(dlg->Opened());
    testsupport::focus(dlg->Dates->StartDate);
    (*boxes)->seen.clear();
    // February has no 31st. Setting the text leaves the focus where it is; the refusal comes when
    // the focus moves on.
    dlg->Dates->StartDate->setText("31/02/2006");
    dlg->Dates->EndDate->setFocus(Qt::TabFocusReason); // the user leaves for the next date
    testsupport::settle();
    // Stops the test unless the date was refused exactly once, since the silence checked below
    // would otherwise prove nothing.
    ASSERT_EQ(texts().size(), 1) << texts().join(" | ").toStdString();
    // The focus is back in the refused date; closing the window tells nothing more.
    (*boxes)->seen.clear();
    // The button, the close and the destruction could each take the focus out of the refused date
    // again. The list was emptied just before, so any text found at the end comes from one of
    // them.
    dlg->btnCloseClick();
    testsupport::settle();
    dlg->close();
    dlg.reset();
    testsupport::settle();
    EXPECT_TRUE(texts().isEmpty()) << texts().join(" | ").toStdString();
}

} // namespace
