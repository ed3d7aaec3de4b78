// The service-history screen offscreen: entries of each type and what they move on (vehicle
// dates and totals, statistics, statement of income), the entry panel's questions and checks,
// and the correction of estimates.
#include "FleetFixture.h"

#include "dataui/DataGrid.h"
#include "dataui/FieldEdit.h"
#include "master/service/InventoryMaint.h"
#include "master/service/ServiceEntry.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace mastertest;
using fleettest::FleetFixture;
using namespace master;
using platform::Answer;

namespace {

// Starts from a vehicle with MILEAGE 31000 and MAINTCOST 500, the base of the sums below. fill()
// enters the values but does not accept them, so a test can script its answer in between.
struct ServiceScreen : FleetFixture {
    void SetUp() override
    {
        FleetFixture::SetUp();
        MainState().SetLocation(TMainState::LocScreenCaption, "Service history");
        // Ford Focus: 9000 miles or 26 weeks between services; group A: an MOT every year.
        addVehicle(1, "AB12CDE", {{"MILEAGE", 31000}, {"MAINTCOST", 500.0}});
    }
    TInventoryMaint* openScreen() { return keep(new TInventoryMaint()); }
    // The cases fill this by position, so the order of the members matters; those with a default
    // can be left off at the end.
    struct Entry {
        int type;
        QString date;
        QString mileage;
        QString parts;
        QString labour;
        bool credit = false;
        QString certificate;
        bool twelveMonths = false;
        QString details;
    };
    // btnInsertClick has to come first, as it opens the panel with default values that the later
    // lines overwrite. The type number doubles as the position in the TranType list.
    static void fill(TInventoryMaint* s, const Entry& e)
    {
        s->btnInsertClick();
        s->TranType->setCurrentIndex(e.type);
        s->TranDate->setText(e.date);
        s->Mileage->setText(e.mileage);
        s->Parts->setText(e.parts);
        s->Labour->setText(e.labour);
        s->Credit->setChecked(e.credit);
        s->MotNo->setText(e.certificate);
        s->Rfl12->setChecked(e.twelveMonths);
        // With no details given this empties the box, yet a road licence is stored with its text,
        // so that text is put in after this point.
        s->Details->setPlainText(e.details);
    }
    // Reads the last SERVICE record; the cases start from an empty table, so that is the entry
    // just added.
    QString serviceField(const QString& field)
    {
        db::Table t;
        open(t, "SERVICE");
        t.last();
        return t.field(field).asString();
    }
};

} // namespace

TEST_F(ServiceScreen, EntriesMoveTheVehicleOn)
{
    struct Case {
        const char* what;
        Entry entry;
        // Takes the fixture as an argument, because the lambdas in the table capture nothing.
        std::function<void(ServiceScreen&)> check;
    };
    const Case cases[] = {
        {"a service", {1, "10/03/2024", "30000", "60.00", "90.00"},
         [](ServiceScreen& f) {
             EXPECT_EQ(f.vehicle(1, "D_LSERVICE"), "10/03/2024");
             // 26 weeks are 182 days, and 10 March plus 182 days is 8 September.
             EXPECT_EQ(f.vehicle(1, "D_NSERVICE"), "08/09/2024");
             // Counted from the mileage of the entry, not of the vehicle: 30000 + 9000.
             EXPECT_EQ(f.vehicle(1, "DUEMILES"), "39000");
             // The vehicle's mileage does not go back: the 30000 of the entry is below the 31000
             // on record.
             EXPECT_EQ(f.vehicle(1, "MILEAGE"), "31000");
             EXPECT_EQ(f.vehicleMoney(1, "MAINTCOST"), Currency::fromInt(650));
             EXPECT_EQ(f.stat("PARTS"), Currency::fromInt(60));
             EXPECT_EQ(f.stat("LABOUR"), Currency::fromInt(90));
             EXPECT_EQ(f.income("1", "4"), Currency::fromInt(150));
         }},
        {"an MOT", {2, "15/06/2024", "30500", "0.00", "54.85", false, "MOT123456"},
         [](ServiceScreen& f) {
             EXPECT_EQ(f.vehicle(1, "D_MOT"), "15/06/2025");
             EXPECT_EQ(f.vehicle(1, "MOTNO"), "MOT123456");
             // Raw values have four decimals, so 54.85 is 548500.
             EXPECT_EQ(f.stat("LABOUR"), Currency::fromRaw(548500));
         }},
        {"a road licence for 6 months", {7, "15/06/2024", "0", "95.00", "0.00"},
         [](ServiceScreen& f) {
             // Six months from 15 June lead to 15 December, and the licence runs to the end of
             // that month. Twelve months give 30 June 2025 in the next case by the same rule.
             EXPECT_EQ(f.vehicle(1, "D_RFL"), "31/12/2024");
             EXPECT_EQ(f.serviceField("DETAILS"), "RFL for 6 months");
             EXPECT_EQ(f.vehicleMoney(1, "MAINTCOST"), Currency::fromInt(595));
             // The 95.00 goes into the vehicle's total, 500 + 95, and onto an income line of its
             // own, but not into the parts statistics.
             EXPECT_EQ(f.stat("PARTS"), Currency());
             EXPECT_EQ(f.income("1", "6"), Currency::fromInt(95));
         }},
        {"a road licence for 12 months", {7, "15/06/2024", "0", "165.00", "0.00", false, "", true},
         [](ServiceScreen& f) {
             EXPECT_EQ(f.vehicle(1, "D_RFL"), "30/06/2025");
             EXPECT_EQ(f.serviceField("DETAILS"), "RFL for 12 months");
         }},
        {"a bodywork invoice", {4, "01/07/2024", "31000", "100.00", "50.00"},
         [](ServiceScreen& f) {
             // Bodywork stays out of the vehicle's total and of the statistics; its 100 + 50 is
             // booked on a different income line from a service.
             EXPECT_EQ(f.vehicleMoney(1, "MAINTCOST"), Currency::fromInt(500));
             EXPECT_FALSE(f.incomeLineExists("1", "4"));
             EXPECT_EQ(f.stat("PARTS"), Currency());
             EXPECT_EQ(f.stat("LABOUR"), Currency());
             EXPECT_EQ(f.income("1", "2"), Currency::fromInt(150));
         }},
        {"a service credit note", {1, "02/07/2024", "31000", "20.00", "0.00", true},
         [](ServiceScreen& f) {
             EXPECT_EQ(f.vehicleMoney(1, "MAINTCOST"), Currency::fromInt(480));
             EXPECT_EQ(f.income("1", "4"), Currency::fromInt(-20));
             // The credit takes its parts off the period's costs again.
             EXPECT_EQ(f.stat("PARTS"), Currency::fromInt(-20));
             // The entry keeps its amount positive with CREDIT set; the sign is turned in what it
             // moves, as in 500 - 20 = 480 above.
             EXPECT_EQ(f.serviceField("PARTS"), "20");
             EXPECT_EQ(f.serviceField("CREDIT"), "True");
         }},
        {"a prefleet entry", {0, "01/07/2024", "10", "40.00", "25.00"},
         [](ServiceScreen& f) {
             // Prefleet costs have statistics of their own and leave PARTS at zero, while the
             // service dates and miles move on as they do for a service.
             EXPECT_EQ(f.stat("PREPARTS"), Currency::fromInt(40));
             EXPECT_EQ(f.stat("PRELABOUR"), Currency::fromInt(25));
             EXPECT_EQ(f.stat("PARTS"), Currency());
             EXPECT_EQ(f.vehicle(1, "D_LSERVICE"), "01/07/2024");
             EXPECT_EQ(f.vehicle(1, "D_NSERVICE"), "30/12/2024");
             // 10 + 9000: the mileage of the entry is the base here too, although the vehicle
             // stands at 31000.
             EXPECT_EQ(f.vehicle(1, "DUEMILES"), "9010");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same vehicle and empty figures.
        clear("SERVICE");
        clear("STATS");
        clear("S_DATA");
        clear("VEHICLE");
        addVehicle(1, "AB12CDE", {{"MILEAGE", 31000}, {"MAINTCOST", 500.0}});
        TInventoryMaint* s = openScreen();
        fill(s, c.entry);
        EXPECT_TRUE(s->EntryShown());
        // The answer has to be ready before the click, as the question comes up inside
        // btnAcceptClick.
        script({Answer::Yes});
        s->btnAcceptClick();
        EXPECT_EQ(boxes().lastText(), "Do you really want to add this service history transaction");
        EXPECT_FALSE(s->EntryShown());
        EXPECT_EQ(s->Mode(), MaintMode::Read);
        EXPECT_EQ(count("SERVICE"), 1);
        EXPECT_EQ(serviceField("UNIT"), "1");
        c.check(*this);
        // The screen goes before the next round clears the tables it works on.
        s->close();
        settle();
    }
}

TEST_F(ServiceScreen, TheEntryPanelAndItsQuestions)
{
    TInventoryMaint* s = openScreen();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(s->windowTitle(), "Service history");
    s->btnInsertClick();
    // The vehicle is locked; the pages and the list give way to the entry panel.
    EXPECT_TRUE(s->MainLink().isEditing());
    EXPECT_TRUE(s->EntryPanel->isVisibleTo(s));
    EXPECT_FALSE(s->Pages->isVisibleTo(s));
    EXPECT_FALSE(s->Grid->isVisibleTo(s));
    EXPECT_FALSE(s->btnClose->isEnabled());
    EXPECT_TRUE(s->btnAccept->isEnabled());
    EXPECT_EQ(s->TranDate->text(), "10/07/2024");
    EXPECT_EQ(s->Parts->text(), "0.00");
    EXPECT_EQ(s->Mileage->text(), "0");
    // -1 means that no type is chosen yet, so the Accept below stops at that check and does not
    // ask about saving.
    EXPECT_EQ(s->TranType->currentIndex(), -1);
    EXPECT_EQ(s->MileageCaption->text(), "Recorded mileage");
    s->btnAcceptClick();
    EXPECT_EQ(texts(), QStringList({"Please select the inventory type"}));
    // The certificate number shows for an MOT only, the 12-month box for a road licence only.
    s->TranType->setCurrentIndex(ServiceMot);
    EXPECT_FALSE(s->MotNo->isHidden());
    EXPECT_TRUE(s->Rfl12->isHidden());
    s->TranType->setCurrentIndex(ServiceRoadLicence);
    EXPECT_TRUE(s->MotNo->isHidden());
    EXPECT_FALSE(s->Rfl12->isHidden());
    s->Rfl12->setChecked(true);
    focus(s->Details);
    EXPECT_EQ(s->Details->toPlainText(), "RFL for 12 months");
    // Number and date checks.
    struct Check {
        QLineEdit* edit;
        const char* text;
        const char* message;
    };
    // The type is still the road licence from above, so the type check passes and each bad value
    // meets its own check. An empty date and an impossible one get different messages.
    const Check checks[] = {{s->Parts, "10000", "The maximum value is 9999.99"},
                            {s->Labour, "-1", "The minimum value is 0"},
                            {s->Mileage, "x", "This is an invalid number"},
                            {s->TranDate, "", "Please enter the date"},
                            {s->TranDate, "32/01/2024", "This is an invalid date for the date"}};
    for (const Check& c : checks) {
        boxes().seen.clear();
        c.edit->setText(c.text);
        // Calling OkToAdd directly runs the checks without the save question, so no answer has to
        // be scripted.
        EXPECT_FALSE(s->OkToAdd());
        EXPECT_EQ(texts(), QStringList({c.message}));
        // Puts a valid value back, so that the next round has one wrong field alone; the date
        // needs a real date in place of 0.
        c.edit->setText(c.edit == s->TranDate ? "10/07/2024" : "0");
    }
    // Cancel stays; No drops the entry; Reject asks first.
    script({Answer::Cancel});
    s->btnAcceptClick();
    EXPECT_TRUE(s->EntryShown());
    script({Answer::No});
    s->btnAcceptClick();
    EXPECT_FALSE(s->EntryShown());
    // Dropping the entry also ends the edit begun by Insert, which had kept the vehicle locked.
    EXPECT_FALSE(s->MainLink().isEditing());
    EXPECT_EQ(count("SERVICE"), 0);
    s->btnInsertClick();
    boxes().seen.clear();
    script({Answer::No});
    s->btnRejectClick();
    EXPECT_EQ(texts(), QStringList({"Do you really want to reject this service history transaction"}));
    EXPECT_TRUE(s->EntryShown());
    script({Answer::Yes});
    s->btnRejectClick();
    EXPECT_FALSE(s->EntryShown());
    EXPECT_TRUE(s->Grid->isVisibleTo(s));
    EXPECT_EQ(count("SERVICE"), 0);
}

TEST_F(ServiceScreen, EstimatesAreCorrectedOnTheirPage)
{
    TInventoryMaint* s = openScreen();
    fill(s, {ServiceEstimate, "05/07/2024", "31000", "200.00", "100.00"});
    script({Answer::Yes});
    s->btnAcceptClick();
    fill(s, {ServiceTyres, "06/07/2024", "31000", "80.00", "20.00"});
    script({Answer::Yes});
    s->btnAcceptClick();
    // An estimate counts in the total at once: 500 + 300 for the estimate + 100 for the tyres.
    EXPECT_EQ(vehicleMoney(1, "MAINTCOST"), Currency::fromInt(900));

    s->Pages->setCurrentWidget(s->PageHistory);
    EXPECT_TRUE(s->btnAcceptEstimate->isVisibleTo(s));
    EXPECT_FALSE(s->btnAccept->isVisibleTo(s));
    EXPECT_FALSE(s->btnInsert->isVisibleTo(s));
    EXPECT_FALSE(s->btnAcceptEstimate->isEnabled());
    dataui::DataLink& history = s->HistoryLink();
    // The checks below go by position, the estimate first and the tyres last, so they need exactly
    // these two entries.
    ASSERT_EQ(history.table().recordCount(), 2);
    history.last(); // the tyres
    EXPECT_EQ(history.text("TransactionType"), "Tyres invoice");
    EXPECT_FALSE(s->HistoryParts->isEnabled());
    history.first(); // the estimate
    EXPECT_EQ(history.text("TransactionType"), "Estimate invoice");
    ASSERT_TRUE(s->HistoryParts->isEnabled());
    focus(s->HistoryParts);
    s->HistoryParts->selectAll();
    type(s->HistoryParts, "250");
    // Typing an amount makes the correction pending. Until it is accepted or rejected, Close, the
    // list of entries and the general page are shut, so the user cannot move off the record
    // halfway.
    EXPECT_TRUE(s->EstimatePending());
    EXPECT_TRUE(s->btnAcceptEstimate->isEnabled());
    EXPECT_FALSE(s->btnClose->isEnabled());
    EXPECT_FALSE(s->HistoryGrid->isEnabled());
    EXPECT_FALSE(s->Pages->isTabEnabled(s->Pages->indexOf(s->PageGeneral)));
    // Cancel keeps the correction pending, so the next Accept saves the same 250 without typing it
    // again.
    script({Answer::Cancel});
    s->btnAcceptEstimateClick();
    EXPECT_EQ(boxes().lastText(), "Do you want to update this estimate");
    EXPECT_TRUE(s->EstimatePending());
    script({Answer::Yes});
    s->btnAcceptEstimateClick();
    EXPECT_FALSE(s->EstimatePending());
    EXPECT_TRUE(s->btnClose->isEnabled());
    EXPECT_TRUE(s->Pages->isTabEnabled(s->Pages->indexOf(s->PageGeneral)));
    db::Table t;
    open(t, "SERVICE");
    EXPECT_EQ(t.field("PARTS").asCurrency(), Currency::fromInt(250));
    // Only the entry changes.
    EXPECT_EQ(vehicleMoney(1, "MAINTCOST"), Currency::fromInt(900));
    // 200 + 100 + 80 + 20 from the entries as first added. Had the change from 200 to 250 been
    // carried over, this would be 450 and the total above 950.
    EXPECT_EQ(income("1", "4"), Currency::fromInt(400));

    // A rejected correction; a pending one is kept on closing without a question.
    focus(s->HistoryLabour);
    s->HistoryLabour->selectAll();
    type(s->HistoryLabour, "1");
    script({Answer::Yes});
    s->btnRejectEstimateClick();
    EXPECT_EQ(boxes().lastText(), "Do you want to reject changes to this estimate");
    EXPECT_FALSE(s->EstimatePending());
    focus(s->HistoryLabour);
    s->HistoryLabour->selectAll();
    type(s->HistoryLabour, "120");
    // Empties the list of boxes, so that the check after close() proves that no question came up.
    boxes().seen.clear();
    EXPECT_TRUE(s->close());
    EXPECT_TRUE(texts().isEmpty());
    db::Table u;
    open(u, "SERVICE");
    // Closing has saved the pending 120 in place of the original 100.
    EXPECT_EQ(u.field("LABOUR").asCurrency(), Currency::fromInt(120));
}
