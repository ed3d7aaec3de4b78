// The "Price tariff" page: new groups, the checks and question of Accept, minibus floors,
// deletes refused for groups in use, and the rate columns of each price list.
#include "SetupFixture.h"

#include "dataui/DataGrid.h"
#include "dataui/DataNavigator.h"
#include "dataui/FieldComboBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "dataui/GridModel.h"
#include "master/setup/TariffPage.h"
#include "support/QtPrinters.h"
#include "platform/PageControl.h"

#include <QLabel>
#include <QPushButton>

using namespace setuptest;
using platform::Answer;

namespace {

// The helpers read the live screen on each call, so a test must call open() first. Because page()
// fetches the pointer afresh, the helpers also work after the screen is reset and opened again.
struct Tariff : SetupFixture {
    TTariffPage* page() { return screen->Tariff; }
    dataui::FieldEdit* edit(const char* field) { return page()->findChild<dataui::FieldEdit*>(field); }
    // The assertion catches a page change that did not take place. A failed ASSERT in a helper
    // ends only the helper, so the calling test still runs on.
    void toTariffPage()
    {
        screen->MaintTab->setCurrentIndex(TLocMaint::PriceTariffPage);
        ASSERT_EQ(screen->MaintTab->currentIndex(), TLocMaint::PriceTariffPage);
    }
    // Codes are sought at their full width of two characters: "A" is padded to "A " while "V1"
    // stays as it is. The seek is exact, so a missing group fails here instead of landing on a
    // neighbour.
    void goToGroup(const QString& code)
    {
        ASSERT_TRUE(screen->Data().GroupLink->seek(code.leftJustified(2), db::SeekMode::Exact)) << code.toStdString();
    }
    // Gives the titles of the shown columns in model order. Hidden columns are skipped, so a
    // position in this list is not the model's column number.
    QStringList gridTitles()
    {
        QStringList l;
        dataui::DataGrid* g = page()->GroupGrid;
        for (int c = 0; c < g->gridModel()->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                l << g->gridModel()->headerData(c, Qt::Horizontal).toString();
        return l;
    }
    // Pairs each label with the edit at the same index, as "text=FIELD", so a label shown over the
    // wrong field fails the test. This relies on RateLabels and RateEdits running in step.
    // isHidden() tells whether the label itself was hidden, whatever the state of the tab it sits
    // on.
    QStringList rateLabels()
    {
        QStringList l;
        for (int i = 0; i < page()->RateLabels.size(); ++i)
            if (!page()->RateLabels[i]->isHidden())
                l << page()->RateLabels[i]->text() + "=" + page()->RateEdits[i]->fieldName();
        return l;
    }
    // Chooses a vehicle type in the group's list as a user does.
    void chooseType(int index)
    {
        dataui::FieldComboBox* box = page()->VehicleType;
        box->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand to run what a real choice would run.
        emit box->activated(index);
    }
};

} // namespace

TEST_F(Tariff, NewGroupStartsFromTheSiteDefaults)
{
    open();
    toTariffPage();
    TTariffPage* p = page();
    EXPECT_TRUE(p->btnInsert1->isEnabled());
    EXPECT_FALSE(p->btnAccept1->isEnabled());
    EXPECT_FALSE(p->VehicleType->isEnabled());

    // No to the question, an empty code, or a code on file: nothing is added.
    script({Answer::No});
    p->btnInsert1Click();
    script({Answer::Yes});
    // The empty text answers the code prompt that follows the Yes. The first attempt needed none,
    // as No ends it before the prompt.
    boxes().typed = {""};
    p->btnInsert1Click();
    script({Answer::Yes});
    boxes().typed = {"A"};
    p->btnInsert1Click();
    // The boxes of the three attempts add up: one for No, two for the empty code, which ends
    // without a message, and three for "A", which is told it is on file.
    EXPECT_EQ(boxes().texts(),
              (QStringList{"Do you wish to add a new vehicle group", "Do you wish to add a new vehicle group",
                           "Please enter the new vehicle group code", "Do you wish to add a new vehicle group",
                           "Please enter the new vehicle group code", "This vehicle group is already on file"}));
    EXPECT_FALSE(screen->Data().GroupLink->isEditing());
    // Counted after the refused attempts, so that the later groups + 1 measures the one accepted
    // insert alone.
    const qint64 groups = count("GROUPS");

    boxes().seen.clear();
    script({Answer::Yes});
    boxes().typed = {"VXL"}; // cut to two characters
    p->btnInsert1Click();
    ASSERT_TRUE(screen->Data().GroupLink->isEditing());
    EXPECT_EQ(p->GroupCode->text(), "VX");
    // While the new group is in edit the grid is hidden, and the navigator, a further insert and
    // the screen's Close are disabled. Accept or Reject is the way out, and the checks after the
    // save expect the grid and Close back.
    EXPECT_TRUE(p->GroupGrid->isHidden());
    EXPECT_TRUE(p->btnAccept1->isEnabled());
    EXPECT_TRUE(p->btnReject1->isEnabled());
    EXPECT_FALSE(p->btnInsert1->isEnabled());
    EXPECT_FALSE(p->Navigator->isEnabled());
    EXPECT_TRUE(p->VehicleType->isEnabled());
    EXPECT_EQ(p->GroupTabs->currentIndex(), 0);
    EXPECT_FALSE(screen->btnClose->isEnabled());

    // Accept checks the type, then the description.
    boxes().seen.clear();
    // No answer is scripted for this Accept or the next: each stops at a failed check, before the
    // confirm question is reached.
    p->btnAccept1Click();
    chooseType(1); // "Van": a commercial type takes the van defaults
    EXPECT_EQ(edit("DAMAGE")->text(), "750");
    EXPECT_EQ(edit("OVERHEIGHT")->text(), "750");
    EXPECT_FALSE(edit("OVERHEIGHT")->isHidden());
    p->btnAccept1Click();
    EXPECT_EQ(boxes().texts(), (QStringList{"Please select the type of vehicle", "Please enter the price tariff description"}));
    clearAndType(p->GroupDesc, "Crew van");
    boxes().seen.clear();
    // With type and description both filled in, Accept gets as far as its question, so an answer
    // is needed now.
    script({Answer::Yes});
    p->btnAccept1Click();
    EXPECT_EQ(boxes().texts(), QStringList{"Confirm record changes"});
    EXPECT_FALSE(screen->Data().GroupLink->isEditing());
    EXPECT_FALSE(p->VehicleType->isEnabled());
    EXPECT_FALSE(p->GroupGrid->isHidden());
    EXPECT_TRUE(screen->btnClose->isEnabled());

    EXPECT_EQ(count("GROUPS"), groups + 1);
    // The second entry of the type list, index 1, is stored as the code "002".
    EXPECT_EQ(lookup("GROUPS", "GROUP", "VX", "VCLTYPE").toString(), "002");
    EXPECT_EQ(lookup("GROUPS", "GROUP", "VX", "DESC").toString(), "Crew van");
    EXPECT_EQ(lookup("GROUPS", "GROUP", "VX", "DAMAGE").toDouble(), 750.0);
    EXPECT_EQ(lookup("GROUPS", "GROUP", "VX", "CDWTHEFT").toDouble(), 750.0);
    EXPECT_EQ(lookup("GROUPS", "GROUP", "VX", "THRESHOLD").toInt(), 100);
    EXPECT_DOUBLE_EQ(lookup("GROUPS", "GROUP", "VX", "THRESHRATE").toDouble(), 20.0);
    // The excesses and the threshold start from defaults, but the hire rate starts at zero.
    EXPECT_EQ(lookup("GROUPS", "GROUP", "VX", "DAILY").toDouble(), 0.0);
}

TEST_F(Tariff, RejectAndNoDropANewGroup)
{
    open();
    toTariffPage();
    const qint64 groups = count("GROUPS");
    // Both ways out are tried: Reject answered Yes, and Accept answered No. Saying No to Accept
    // drops the new group too; it does not go back to editing. The second pass can use code "Z"
    // again only because the first stored nothing.
    for (bool reject : {true, false}) {
        boxes().typed = {"Z"};
        script({Answer::Yes});
        page()->btnInsert1Click();
        // Type and description are filled in so that the Accept of the second pass gets through
        // its checks to the question.
        chooseType(0);
        clearAndType(page()->GroupDesc, "Dropped");
        if (reject) {
            script({Answer::Yes});
            page()->btnReject1Click();
        } else {
            script({Answer::No});
            page()->btnAccept1Click();
        }
        EXPECT_FALSE(screen->Data().GroupLink->isEditing());
        EXPECT_EQ(count("GROUPS"), groups);
        EXPECT_TRUE(page()->btnInsert1->isEnabled());
    }
}

// Values typed below the floor are stored as the floor: 500 becomes 1500 for THEFT, and 100
// becomes 250 for CDWDAMAGE.
TEST_F(Tariff, MinibusExcessesAreRaisedToTheirFloors)
{
    open();
    toTariffPage();
    goToGroup("M");
    clearAndType(edit("THEFT"), "500");
    clearAndType(edit("CDWDAMAGE"), "100");
    script({Answer::Yes});
    page()->btnAccept1Click();
    EXPECT_EQ(lookup("GROUPS", "GROUP", "M", "THEFT").toDouble(), 1500.0);
    EXPECT_EQ(lookup("GROUPS", "GROUP", "M", "CDWDAMAGE").toDouble(), 250.0); // MDEPOSIT2 of the site

    // A car group keeps what is typed.
    goToGroup("A");
    // The same 500 that was raised for the minibus group is stored unchanged here, so the floor
    // depends on the kind of group.
    clearAndType(edit("THEFT"), "500");
    script({Answer::Yes});
    page()->btnAccept1Click();
    EXPECT_EQ(lookup("GROUPS", "GROUP", "A", "THEFT").toDouble(), 500.0);
}

TEST_F(Tariff, GroupsInUseCannotBeDeleted)
{
    // Each of the groups A, B and C is used in one table only, a vehicle, a tariff and a booking
    // in turn, so each of the three checks is proved by itself. V1 is used in none of them.
    append("VEHICLE", [](db::Table& t) {
        t.field("UNIT").setAsInteger(1);
        t.field("GROUP").setAsString("A");
        t.field("REG_NO").setAsString("AB12CDE");
    });
    append("TARIFF", [](db::Table& t) {
        t.field("TARIFF").setAsString("CORP");
        t.field("GROUP").setAsString("B");
    });
    append("BOOKING", [](db::Table& t) {
        t.field("RESNO").setAsInteger(7);
        t.field("GROUP").setAsString("C");
    });
    open();
    toTariffPage();
    struct Case {
        const char* group;
        bool deletable;
    };
    for (const Case& c : {Case{"A", false}, Case{"B", false}, Case{"C", false}, Case{"V1", true}}) {
        goToGroup(c.group);
        // The button's state and CanDelete1() must agree for each group.
        EXPECT_EQ(page()->btnDelete1->isEnabled(), c.deletable) << c.group;
        EXPECT_EQ(page()->CanDelete1(), c.deletable) << c.group;
    }
    // A group in use is kept even when the command is run.
    goToGroup("A");
    // Calling the handler directly passes by the disabled button. That no box is seen shows the
    // handler itself stops before its question.
    page()->btnDelete1Click();
    EXPECT_TRUE(boxes().seen.isEmpty());

    goToGroup("V1");
    script({Answer::No});
    page()->btnDelete1Click();
    // A valid value means the record is still there after No; once it is deleted, the same lookup
    // gives an invalid one.
    EXPECT_TRUE(lookup("GROUPS", "GROUP", "V1", "DESC").isValid());
    script({Answer::Yes});
    page()->btnDelete1Click();
    EXPECT_EQ(boxes().texts(), (QStringList{"Do you really want to delete this vehicle group",
                                            "Do you really want to delete this vehicle group"}));
    EXPECT_FALSE(lookup("GROUPS", "GROUP", "V1", "DESC").isValid());
}

TEST_F(Tariff, RateColumnsFollowThePriceListAndTheKindOfVehicle)
{
    // Each number is the last day of a band and zeros are unused. Three limits give four bands,
    // the last open-ended: 3, 7, 14 make 1-3, 4-7, 8-14 and 15+. The van limits 2, 5, 9, 20 make
    // five, ending in 21+.
    const int cars[9] = {3, 7, 14, 0, 0, 0, 0, 0, 0};
    const int vans[9] = {2, 5, 9, 20, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i) {
        MainState().SetCars(i, cars[i]);
        MainState().SetVans(i, vans[i]);
    }
    open();
    toTariffPage();
    goToGroup("A");
    EXPECT_EQ(gridTitles(), (QStringList{"Code", "Description", "Band 1", "Band 2", "Band 3", "Band 4", "Weekend"}));
    EXPECT_EQ(rateLabels(), (QStringList{"1-3 days hire rate per day=DBAND1", "4-7 days hire rate per day=DBAND2",
                                         "8-14 days hire rate per day=DBAND3", "15+ days hire rate per day=DBAND4",
                                         "Weekend hire rate per day=WEEKEND"}));
    EXPECT_TRUE(edit("OVERHEIGHT")->isHidden()); // a car group has no overheight excess
    EXPECT_EQ(page()->RateEdits[3]->text(), "32");

    goToGroup("V1");
    EXPECT_EQ(gridTitles(),
              (QStringList{"Code", "Description", "Band 1", "Band 2", "Band 3", "Band 4", "Band 5", "Weekend"}));
    EXPECT_EQ(rateLabels().first(), "1-2 days hire rate per day=DBAND1");
    // The fifth band starts the day after the last van limit, 20 + 1.
    EXPECT_EQ(rateLabels()[4], "21+ days hire rate per day=DBAND5");
    EXPECT_FALSE(edit("OVERHEIGHT")->isHidden());

    // Choosing rows in the grid moves between car and van groups and their columns.
    dataui::DataGrid* grid = page()->GroupGrid;
    QStringList visited;
    for (int row = 0; row < grid->gridModel()->rowCount(); ++row) {
        grid->setCurrentIndex(grid->gridModel()->index(row, 1));
        // Lets pending events run, so that the columns are read after the page has followed the
        // new row.
        QApplication::processEvents();
        // Position 6 tells the two layouts apart: with four bands it is "Weekend", with five it is
        // "Band 5". value() gives an empty string if there are fewer columns, so the comparison
        // fails without a crash.
        visited << page()->GroupCode->text() + ":" + gridTitles().value(6);
    }
    // The minibus group M follows the van limits, not the car ones.
    EXPECT_EQ(visited, (QStringList{"A:Weekend", "B:Weekend", "C:Weekend", "M:Band 5", "V1:Band 5", "V2:Band 5"}));
    ASSERT_TRUE(close());
    // The first screen is closed and destroyed before the setting changes, so the next open()
    // builds a new one under it. The grid pointer taken above must not be used after this.
    screen.reset();

    // The old price list shows the fixed rates for every group.
    change("SYSTEM", [](db::Table& t) { t.field("HIRETYPE").setAsBoolean(true); });
    open();
    toTariffPage();
    goToGroup("V1");
    // The day limits set earlier play no part here: no band column is left, even for a van group.
    EXPECT_EQ(gridTitles(), (QStringList{"Code", "Description", "Daily", "Add days", "Weekly", "Monthly", "Overnight",
                                         "Weekend", "3 hour", "Add hour"}));
    EXPECT_EQ(rateLabels().first(), "Daily hire rate=DAILY");
    EXPECT_EQ(rateLabels().last(), "Additional hourly rate=ADDHOUR");
}

TEST_F(Tariff, EnteringTheTariffShowsGeneral)
{
    open();
    toTariffPage();
    // Moves off the first tab, since otherwise the final check would hold without any reset.
    page()->GroupTabs->setCurrentIndex(1);
    // The page has to be left first: setting a tab index that is already current changes nothing,
    // so coming back would not count as entering.
    screen->MaintTab->setCurrentIndex(TLocMaint::ExtrasPage);
    toTariffPage();
    EXPECT_EQ(page()->GroupTabs->currentIndex(), 0);
}
