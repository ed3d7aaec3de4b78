// The price tariff: the rate columns from the day bands or the old price list, car rows and
// van rows by the vehicle type, the excesses, and its dialog.
#include "Reports25Fixture.h"

#include "report/ReportPrinter.h"
#include "reports/dialogs/PriceListing.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRPriceList.h"

#include <QPrinter>

using namespace reportstest;

namespace {

// Prints the price tariff for different rate set-ups and compares the rows. The set-up lives in
// the shared MainState, so a test sets the day bands or the old price list flag first and then
// calls run, which builds the module and layout and returns the printed lines. Both objects stay
// alive after run, so that a test can also look at the layout's captions and fields.
struct PriceTariff : Reports25Fixture {
    std::unique_ptr<TDMTarq> dm;
    std::unique_ptr<TQRPriceList> layout;

    void TearDown() override
    {
        // The layout refers to the module, so it goes first; both go before the base class closes
        // the tables.
        layout.reset();
        dm.reset();
        Reports25Fixture::TearDown();
    }
    // Clears all nine slots of both lists first, so that a shorter list leaves no bands of an
    // earlier set-up behind. Pass at most nine values for each, as the count is not checked.
    void setBands(std::initializer_list<int> cars, std::initializer_list<int> vans)
    {
        for (int i = 0; i < 9; ++i) {
            MainState().SetCars(i, 0);
            MainState().SetVans(i, 0);
        }
        int i = 0;
        for (int d : cars)
            MainState().SetCars(i++, d);
        i = 0;
        for (int d : vans)
            MainState().SetVans(i++, d);
    }
    QStringList run()
    {
        dm = std::make_unique<TDMTarq>();
        layout = std::make_unique<TQRPriceList>(*dm);
        dm->QRPriceList = layout.get();
        // An EXPECT is needed here: ASSERT returns without a value, which a method returning lines
        // cannot do.
        EXPECT_TRUE(dm->Rpt21Create(false));
        return printed(layout->report());
    }
};

TEST_F(PriceTariff, DayBandsThreeSevenAndOpen)
{
    // The 0 ends the list: cars get 1-3, 4-7 and 8+, and the 14 after it is ignored. Vans get one
    // closed band up to 2 days and an open one.
    setBands({3, 7, 0, 14}, {2, 0});
    const QStringList lines = run();
    EXPECT_EQ(layout->report().title(), "Price tariff excluding VAT");
    EXPECT_TRUE(has(lines, "Grp Description 1-3 4-7 8+ Hourly Weekend Miles p/mile Excess Theft OHeight")) << dump(lines);
    // The open band still reads its own column's field; the fourth column and its caption are
    // hidden.
    EXPECT_EQ(layout->report().find<report::DataField>("CarRate3")->field(), "DBAND3");
    EXPECT_FALSE(layout->report().find<report::DataField>("CarRate4")->isVisible());
    EXPECT_FALSE(layout->label("Rate4Caption")->isVisible());
    // Cars under their type, with the car bands; vans with their own bands' fields.
    EXPECT_TRUE(has(lines, "Car")) << dump(lines);
    EXPECT_TRUE(has(lines, "A Small car 35.00 34.00 33.00 5.00 25.00 100 15.00 500/150 500/150")) << dump(lines);
    EXPECT_TRUE(has(lines, "B Medium car 42.00 41.00 40.00 6.00 30.00 100 15.00 500/150 500/150")) << dump(lines);
    EXPECT_TRUE(has(lines, "Van")) << dump(lines);
    // Two rates only, 45.00 and 44.00, then 7.00 hourly and 32.00 weekend. Vans print three excess
    // figures where cars print two.
    EXPECT_TRUE(has(lines, "V1 Small van 45.00 44.00 7.00 32.00 100 20.00 750/250 750/250 750/250")) << dump(lines);
    EXPECT_TRUE(has(lines, "M Minibus 85.00 83.00 12.00 60.00 100 25.00 1000/1000 1500/1000 1000/1000")) << dump(lines);
    EXPECT_TRUE(has(lines, "End of report"));
}

TEST_F(PriceTariff, NineBandsLeaveTheNinthOpen)
{
    // With all nine slots in use there is no 0 to end the list. The eighth band closes at 14, so
    // the ninth is open from 15 and its 28 does not show.
    setBands({1, 2, 3, 4, 5, 6, 7, 14, 28}, {1, 2, 3, 4, 5, 6, 7, 14, 28});
    const QStringList lines = run();
    EXPECT_TRUE(has(lines, "Grp Description 1-1 2-2 3-3 4-4 5-5 6-6 7-7 8-14 15+ Hourly Weekend Miles p/mile Excess Theft OHeight"))
        << dump(lines);
    EXPECT_EQ(layout->report().find<report::DataField>("CarRate9")->field(), "DBAND9");
}

TEST_F(PriceTariff, OldPriceListColumns)
{
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    const QStringList lines = run();
    QStringList headings;
    // Collects only the visible captions, so the list also shows that two of the nine columns are
    // hidden.
    for (int n = 1; n <= 9; ++n)
        if (layout->label(QStringLiteral("Rate%1Caption").arg(n))->isVisible())
            headings << layout->label(QStringLiteral("Rate%1Caption").arg(n))->caption();
    EXPECT_EQ(headings, (QStringList{"Daily", "Add day", "Weekly", "Monthly", "ONight", "Weekend", "3 hour"}));
    // Seven rates come before the hourly 5.00. The weekend 25.00 appears twice, as the sixth rate
    // and in the fixed Weekend column.
    EXPECT_TRUE(has(lines, "A Small car 35.00 32.00 28.00 22.00 20.00 25.00 15.00 5.00 25.00 100 15.00 500/150 500/150"))
        << dump(lines);
}

TEST_F(PriceTariff, DialogPrints)
{
    // Vans get three bands here, hence the three rates 65.00, 63.00 and 61.00 in the row below.
    setBands({3, 7, 0}, {3, 7, 0});
    TPriceListing dlg;
    ASSERT_TRUE(dlg.Opened());
    const QString pdf = QDir(dir.path()).filePath("tariff.pdf");
    dlg.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    dlg.btnPrintClick();
    const QStringList lines = pdfText(pdf);
    EXPECT_TRUE(has(lines, "V2 Large van 65.00 63.00 61.00 9.00 45.00 100 25.00 1000/350 1000/350 1000/350")) << dump(lines);
}

} // namespace
