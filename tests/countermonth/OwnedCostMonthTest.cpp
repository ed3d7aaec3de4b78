// The owned fleet's depreciation over two month ends of a site whose year ends in March: cars
// added on the fleet screen (bought before the month, bought in it, sold in it, and one
// written down long ago), at a percentage a year and at an amount a month, are depreciated by
// the whole calendar months of each month end's window, from the last month end to the day it
// runs. The monthly summary prints it, the month's statistics keep it, the location statistics
// report of the same month end reads it back and the holding cost report of the month agrees
// for a car bought in it. On a data folder's database file and on a schema of a database
// server.
#include "CounterMonth.h"

#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "master/fleet/FleetMaint.h"
#include "platform/PageControl.h"

using namespace countermonthtest;

namespace {

struct OwnedCostMonth : CounterMonth {
    TFleetMaint* fleet = nullptr;

    void SetUp() override
    {
        CounterMonth::SetUp();
        if (HasFatalFailure())
            return;
        closeScreen();
        // The motor club and the make and model the cars are added with.
        add("BREAK", {{"BREAK", "RC"}, {"DESC", "Road club"}});
        add("VTYPE", {{"VTYPE", 1},          {"MAKE", "Skoda"},  {"MODEL", "Octavia Estate"},
                      {"MODELTYPE", "Octavia Estate 2.0 TDI SE"}, {"DERIVATIVE", "SE"}, {"DIESEL", true},
                      {"INSTYPE", "003"},    {"SEATS", 5},       {"WEIGHT", 1.4},
                      {"MFIRSTSERV", 12000}, {"MSERV", 12000},   {"WSERV", 52}});
        MainState().SetLocation(TMainState::LocScreenCaption, "Fleet management");
        fleet = keep(new TFleetMaint());
    }
    void TearDown() override
    {
        delete fleet;
        CounterMonth::TearDown();
    }

    // A field's text replaced as typed.
    static void retype(QWidget* w, const QString& text)
    {
        focus(w);
        press(w, Qt::Key_A, QString(), Qt::ControlModifier);
        press(w, Qt::Key_Backspace, QString());
        type(w, text);
    }
    dataui::FieldEdit* dateField(const char* field)
    {
        for (dataui::FieldEdit* e : fleet->findChildren<dataui::FieldEdit*>())
            if (e->fieldName() == field)
                return e;
        return nullptr;
    }
    void accept()
    {
        responder->seen.clear();
        responder->script = {Answer::Yes};
        testsupport::click(fleet->btnAccept);
        settle();
        EXPECT_EQ(texts(), QStringList{"Confirm record changes"});
    }

    // An owned car of group A added today through the Add vehicle dialog at the price; its
    // depreciation (a percentage a year when ticked, else an amount a month) typed on the page
    // the new car waits on; the day it was bought typed on its general page when not today.
    void addOwned(const char* reg, const char* price, bool byPercentage, const char* rate, const char* bought = nullptr)
    {
        fleet->btnInsert->click();
        focus(fleet->IRegNo);
        type(fleet->IRegNo, reg);
        enter(fleet->IRegNo);
        settle();
        fleet->IVehicleType->setCurrentIndex(0);
        fleet->IGroup->setCurrentIndex(fleet->IGroup->findText("A ", Qt::MatchStartsWith));
        fleet->IVin->setText(QString("TMBJG7NE%1").arg(reg));
        fleet->btnSelectMake->click();
        settle();
        ASSERT_TRUE(fleet->VTypeListPanel->isVisibleTo(fleet)) << reg;
        enter(fleet->VTypeGrid);
        settle();
        ASSERT_GT(fleet->ChosenMakeModel(), 0) << reg;
        fleet->ISize->setText("1968");
        fleet->IBreakdown->setCurrentIndex(0);
        fleet->IMileage->setText("12");
        fleet->INextServMiles->setText("12000");
        fleet->IInsure->setText(price);
        fleet->IBuyPrice->setText(price);
        fleet->IRfl->setText("30/09/2027");
        responder->seen.clear();
        responder->script = {Answer::Yes};
        fleet->btnAddVcl->click();
        settle();
        ASSERT_EQ(texts(), QStringList{"Do you really want to add this vehicle"}) << reg;
        ASSERT_FALSE(fleet->Adding()) << reg;
        ASSERT_EQ(fleet->Pages->currentWidget(), fleet->PageDepreciation) << reg;
        if (byPercentage) {
            focus(fleet->DeprType);
            press(fleet->DeprType, Qt::Key_Space, " ");
            ASSERT_TRUE(fleet->DeprType->isChecked()) << reg;
        }
        retype(fleet->DeprRate, rate);
        accept();
        if (bought) {
            fleet->Pages->setCurrentWidget(fleet->PageGeneral);
            settle();
            dataui::FieldEdit* purchased = dateField("D_PURCHASE");
            ASSERT_NE(purchased, nullptr);
            retype(purchased, bought);
            accept();
        }
    }
    // The car on the screen sold today for the amount.
    void dispose(const char* amount, const char* buyer)
    {
        fleet->Pages->setCurrentWidget(fleet->PageDispose);
        settle();
        retype(fleet->DisposeAmount, amount);
        retype(fleet->Buyer, buyer);
        responder->seen.clear();
        responder->script = {Answer::Yes};
        testsupport::click(fleet->btnPurWO);
        settle();
        EXPECT_EQ(texts(), QStringList{"Do you really want to dispose of this vehicle"});
    }
    // A car's field as stored, by registration.
    QString car(const char* reg, const char* field)
    {
        return MasterFixture::stored("VEHICLE", "REGNO", QString(reg).leftJustified(8), field).trimmed();
    }
    // A figure of a period's statistics (its key, as "2027 9"), as two decimals.
    QString periodStatistic(const char* key, const char* field)
    {
        db::Table st;
        MasterFixture::open(st, "STATS", "PERIOD");
        EXPECT_TRUE(st.seek(key, db::SeekMode::Exact)) << key;
        return st.field(field).asCurrency().toString(2);
    }
    // A report a month end saved, by its number and its period's year and number.
    QStringList saved(const char* number, const char* period)
    {
        return reportstest::pdfLines(QDir(folder).filePath("MonthEnd/" + QString(number) + period + ".PDF"));
    }
    static QStringList containing(const QStringList& lines, const QString& text)
    {
        QStringList found;
        for (const QString& l : lines)
            if (l.contains(text))
                found << l;
        return found;
    }
};

} // namespace

TEST_F(OwnedCostMonth, EachMonthEndDepreciatesTheOwnedCarsOverItsWindow)
{
    // 14/12, between the month end of November (run on 01/12) and that of December:
    // - HH26OLD, 12,000.00 at 25 % a year, bought on 15/03/2026;
    // - HH26NEW, 9,000.00 at 180.00 a month, bought today;
    // - HH22FUL, 4,800.00 at 25 % a year, bought on 10/01/2022: written down completely after
    //   48 months, by January 2026;
    // - HH26SLD, 8,000.00 at 20 % a year, bought on 10/06/2026 and sold on 20/12.
    addOwned("HH26OLD", "12000.00", true, "25", "15/03/2026");
    addOwned("HH26NEW", "9000.00", false, "180.00");
    addOwned("HH22FUL", "4800.00", true, "25", "10/01/2022");
    addOwned("HH26SLD", "8000.00", true, "20", "10/06/2026");
    if (HasFatalFailure())
        return;
    now(QDate(2026, 12, 20));
    dispose("6500.00", "Trade Cars");
    const std::pair<const char*, const char*> stored[] = {
        {"HH26OLD", "15/03/2026 True 25 12000"}, {"HH26NEW", "14/12/2026 False 180 9000"},
        {"HH22FUL", "10/01/2022 True 25 4800"},  {"HH26SLD", "10/06/2026 True 20 8000"}};
    for (const auto& [reg, expected] : stored)
        EXPECT_EQ(car(reg, "D_PURCHASE") + " " + car(reg, "DEPRTYPE") + " " + car(reg, "DEPRRATE") + " "
                      + car(reg, "BUYPRICE"),
                  expected)
            << reg;
    EXPECT_EQ(car("HH26SLD", "D_DISPOSE"), "20/12/2026");
    EXPECT_EQ(car("HH26SLD", "STATUS"), "4");
    delete fleet;
    fleet = nullptr;

    // 01/01: December's month end, over 01/12/2026 to 01/01/2027, one calendar month: HH26OLD
    // 12,000.00 x 25 / 1200 = 250.00; HH26NEW one month at 180.00; HH22FUL nothing, nothing of
    // it being left to depreciate; HH26SLD nothing, sold in December before a month passed.
    // The three cars of the counter have no purchase date and cost nothing.
    monthEnd(QDate(2027, 1, 1));
    if (HasFatalFailure())
        return;
    const QStringList december = decemberSummary();
    const QString d = december.join('\n');
    EXPECT_TRUE(december.contains("01/12/2026 to 01/01/2027 Cashout range from 43 to 43")) << d.toStdString();
    EXPECT_TRUE(december.contains("Owned 6 0 0 6 Depreciation 430.00")) << d.toStdString();
    EXPECT_EQ(statistic("OCOST"), "430.00");
    EXPECT_EQ(statistic("OFLEET"), "6.00");

    // The holding cost report of the same month end, to the day of the run: HH26NEW has lost
    // the month's 180.00, as the summary counts it, and is worth 8,820.00.
    const QStringList holding = saved("001", "2027 9");
    const QStringList newCar = containing(holding, "HH26NEW");
    ASSERT_EQ(newCar.size(), 1) << holding.join('\n').toStdString();
    EXPECT_TRUE(newCar[0].contains(" 180.00 0.00 8820.00 ")) << newCar[0].toStdString();

    // 10/01: HH27JAN, 6,000.00 at 20 % a year, bought today.
    now(QDate(2027, 1, 10));
    fleet = keep(new TFleetMaint());
    addOwned("HH27JAN", "6000.00", true, "20");
    if (HasFatalFailure())
        return;
    delete fleet;
    fleet = nullptr;

    // 01/02: January's month end, over 01/01/2027 to 01/02/2027: HH26OLD 250.00, HH26NEW
    // 180.00, HH27JAN 6,000.00 x 20 / 1200 = 100.00; HH26SLD, sold before the window, nothing.
    monthEnd(QDate(2027, 2, 1));
    if (HasFatalFailure())
        return;
    const QStringList january = saved("002", "202710");
    const QString j = january.join('\n');
    EXPECT_TRUE(january.contains("01/01/2027 to 01/02/2027 Cashout range from 44 to 44")) << j.toStdString();
    EXPECT_TRUE(january.contains("Owned 7 0 0 7 Depreciation 530.00")) << j.toStdString();
    EXPECT_EQ(periodStatistic("2027 9", "OCOST"), "430.00");
    EXPECT_EQ(periodStatistic("202710", "OCOST"), "530.00");

    // The location statistics report of January's month end reads both months' owned cost:
    // January's first, then the months from January 2026 to December 2026, then the total.
    const QStringList locations = saved("007", "202710");
    EXPECT_EQ(containing(locations, "Owned cost"),
              QStringList{"Owned cost \u00A3 530.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 430.00 960.00"})
        << locations.join('\n').toStdString();
}
