// Customer special rates: the rate rows without widgets (fixed rates, day bands from the day
// limits), and the screen offscreen: adding a code for a group, duplicates, rejecting an
// insert, rebuilding the day bands for a van group, deleting.
#include "MasterFixture.h"

#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "master/tariffs/RateRows.h"
#include "master/tariffs/TariffMaint.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace mastertest;
using namespace master;
using platform::Answer;

namespace {

// Writes each rate row as "caption = field" and a hidden row as a dash, so hidden rows keep their
// place and a comparison covers number and order as well as wording. TariffScreen::shownRates
// writes the widgets of the screen in the same form, which lets a test hold the screen directly
// against the row rules.
QStringList shownRows(const RateRows& rows)
{
    QStringList l;
    for (const RateRow& r : rows)
        l << (r.visible ? r.caption + " = " + r.field : QString("-"));
    return l;
}

} // namespace

// Eight fixed rates fill the front of the list and three hidden rows make it up to eleven, the
// same length as the day-band list, so one set of widgets serves both price lists.
TEST(RateRows, FixedRatesOfTheOldPriceList)
{
    EXPECT_EQ(shownRows(FixedRateRows()),
              QStringList({"Daily hire rate = DAILY", "Additional daily hire rate = ADDITIONAL",
                           "Weekly hire rate = WEEKLY", "Monthly hire rate = MONTHLY",
                           "Overnight hire rate = OVERNIGHT", "Weekend hire rate = WEEKEND",
                           "Three hour hire rate = THREEHOUR", "Additional hourly rate = ADDHOUR", "-", "-", "-"}));
}

// A limit is the last day of its band and the next band starts the day after. The first zero ends
// the limits; then come an open band, the weekend rate and hidden rows up to eleven. Limits 3 and
// 7 give 1-3, 4-7, 8+ and the weekend row, then seven dashes.
TEST(RateRows, DayBandsFromTheDayLimits)
{
    struct Case {
        std::array<int, 9> limits;
        QStringList rows;
    };
    // The second and last cases belong together. Eight limits ending in 14 give an open ninth band
    // from 15, and nine limits also give an open ninth band, from 111 + 1 = 112, so the ninth
    // limit of 139 changes nothing on show. With no limit set at all, a single band from day 1
    // covers the hire.
    const Case cases[] = {
        {{3, 7, 0, 0, 0, 0, 0, 0, 0},
         {"1-3 days hire rate per day = DBAND1", "4-7 days hire rate per day = DBAND2",
          "8+ days hire rate per day = DBAND3", "Weekend hire rate = WEEKEND", "-", "-", "-", "-", "-", "-", "-"}},
        // All nine set: the ninth row is the open band from the day after the eighth limit,
        // as pricing charges it (the set-up screen labels it the same); DBAND10 is not shown.
        {{1, 3, 6, 13, 27, 55, 83, 111, 139},
         {"1-1 days hire rate per day = DBAND1", "2-3 days hire rate per day = DBAND2",
          "4-6 days hire rate per day = DBAND3", "7-13 days hire rate per day = DBAND4",
          "14-27 days hire rate per day = DBAND5", "28-55 days hire rate per day = DBAND6",
          "56-83 days hire rate per day = DBAND7", "84-111 days hire rate per day = DBAND8",
          "112+ days hire rate per day = DBAND9", "Weekend hire rate = WEEKEND", "-"}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0},
         {"1+ days hire rate per day = DBAND1", "Weekend hire rate = WEEKEND", "-", "-", "-", "-", "-", "-", "-", "-",
          "-"}},
        // Bands after the first zero are ignored, as on the set-up screen.
        {{3, 0, 7, 0, 0, 0, 0, 0, 0},
         {"1-3 days hire rate per day = DBAND1", "4+ days hire rate per day = DBAND2", "Weekend hire rate = WEEKEND",
          "-", "-", "-", "-", "-", "-", "-", "-"}},
        {{1, 2, 3, 4, 5, 6, 7, 14, 0},
         {"1-1 days hire rate per day = DBAND1", "2-2 days hire rate per day = DBAND2",
          "3-3 days hire rate per day = DBAND3", "4-4 days hire rate per day = DBAND4",
          "5-5 days hire rate per day = DBAND5", "6-6 days hire rate per day = DBAND6",
          "7-7 days hire rate per day = DBAND7", "8-14 days hire rate per day = DBAND8",
          "15+ days hire rate per day = DBAND9", "Weekend hire rate = WEEKEND", "-"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownRows(DayBandRows(c.limits)), c.rows);
}

namespace {

// Puts the tables and the program-wide settings in place before a screen is opened, as the screen
// builds its rows from them. Tests add their own TARIFF records and open the screen afterwards.
struct TariffScreen : MasterFixture {
    void SetUp() override
    {
        MasterFixture::SetUp();
        makeTables({"VEHICLE", "GROUPS", "TARIFF", "R12"});
        // Cars and vans get different limits on purpose: the cars end in an open band from day 8,
        // the vans in one from day 11, so the rows on show tell which set was used.
        const int cars[9] = {3, 7, 0, 0, 0, 0, 0, 0, 0};
        const int vans[9] = {2, 5, 10, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 9; ++i) {
            MainState().SetCars(i, cars[i]);
            MainState().SetVans(i, vans[i]);
        }
        // The window title comes from this setting; OpensOnAnEmptyTable expects the same text
        // back.
        MainState().SetLocation(TMainState::LocScreenCaption, "Customer special rates");
    }
    TTariffMaint* openScreen() { return keep(new TTariffMaint()); }
    // Reads the eleven caption and edit pairs. isHidden looks at the widget's own state, so the
    // answer does not depend on whether the window itself is on show, as isVisible would.
    QStringList shownRates(TTariffMaint* s) const
    {
        QStringList l;
        for (int i = 0; i < 11; ++i)
            l << (s->RateCaptions[i]->isHidden() ? QString("-")
                                                  : s->RateCaptions[i]->text() + " = " + s->RateEdits[i]->fieldName());
        return l;
    }
    // Insert, group line starting with `group`, code, "Add code".
    void addCode(TTariffMaint* s, const QString& group, const QString& code)
    {
        // The answer has to be waiting before the click, since Insert asks within it. When the
        // code is taken, the screen is left in edit mode and the caller must still accept or
        // reject.
        script({Answer::Yes});
        s->btnInsert->click();
        s->GroupCombo->setEditText(group);
        // Typing adds to what is in the box, so a code left from an earlier insert is cleared
        // first.
        s->NewCode->clear();
        type(s->NewCode, code);
        s->btnAddCode->click();
    }
    // Builds the key of the GROUP index: the group padded to two characters, then the code padded
    // to four. Group A with CORP gives "A CORP", and V1 with CORP gives "V1CORP". Without the
    // padding a one-letter group would not be found.
    QString rate(const QString& group, const QString& code, const QString& field)
    {
        return stored("TARIFF", "GROUP", QString(group).leftJustified(2) + code.leftJustified(4), field);
    }
};

} // namespace

// With no record to show, the screen must still open without a message and with its headings in
// place.
TEST_F(TariffScreen, OpensOnAnEmptyTable)
{
    TTariffMaint* s = openScreen();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(s->windowTitle(), "Customer special rates");
    EXPECT_EQ(s->Grid->model()->headerData(0, Qt::Horizontal).toString(), "Code");
    EXPECT_EQ(s->Grid->model()->headerData(1, Qt::Horizontal).toString(), "Group description");
    EXPECT_FALSE(s->InsertingCode());
    EXPECT_TRUE(s->btnDelete->isEnabled()); // whenever the screen is ready
    EXPECT_EQ(s->PerDay->toolTip(), "Check this box if you want to charge excess mileage on the entire rental");
}

// Follows one insert from start to end. Insert only opens the entry of group and code; "Add code"
// writes the record with zero rates and brings the rate panels back; Accept then saves the rates
// typed in.
TEST_F(TariffScreen, AddingACodeForAGroup)
{
    TTariffMaint* s = openScreen();
    script({Answer::Yes});
    s->btnInsert->click();
    EXPECT_TRUE(s->InsertingCode());
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    // Accept stays off while the code is being chosen, as there is no record yet that it could
    // save. It comes on again once "Add code" has made one.
    EXPECT_FALSE(s->btnAccept->isEnabled());
    EXPECT_TRUE(s->RatePanel->isHidden());
    EXPECT_TRUE(s->ExcessPanel->isHidden());
    EXPECT_TRUE(s->TariffCode->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), s->GroupCombo);
    ASSERT_EQ(s->GroupCombo->count(), 6);
    EXPECT_EQ(s->GroupCombo->itemText(0), "A Small car (Car)");
    EXPECT_EQ(s->GroupCombo->itemText(4), "V1 Small van (Van)");
    EXPECT_EQ(s->GroupCombo->currentText(), "");

    // Nothing chosen or no code: the focus goes where something is missing.
    s->btnAddCode->click();
    EXPECT_EQ(QApplication::focusWidget(), s->GroupCombo);
    s->GroupCombo->setCurrentIndex(0);
    s->btnAddCode->click();
    EXPECT_EQ(QApplication::focusWidget(), s->NewCode);
    EXPECT_EQ(count("TARIFF"), 0);

    type(s->NewCode, "corp");
    EXPECT_EQ(s->NewCode->text(), "CORP");
    s->btnAddCode->click();
    // Just the question from Insert, though "Add code" was pressed three times: the two incomplete
    // tries moved the focus without raising a box.
    EXPECT_EQ(texts(), QStringList{"Do you wish to add a new special rate"});
    ASSERT_EQ(count("TARIFF"), 1);
    // Every rate 0: the group's own rates are not copied.
    for (const char* f : {"THRESHOLD", "THRESHRATE", "DAILY", "ADDITIONAL", "WEEKLY", "MONTHLY", "OVERNIGHT",
                          "WEEKEND", "THREEHOUR", "ADDHOUR", "DBAND1", "DBAND5", "DBAND10"})
        EXPECT_EQ(rate("A", "CORP", f), "0") << f;
    EXPECT_EQ(rate("A", "CORP", "PERDAY"), "False");
    EXPECT_FALSE(s->InsertingCode());
    EXPECT_FALSE(s->RatePanel->isHidden());
    EXPECT_EQ(s->TariffCode->text(), "CORP");
    EXPECT_EQ(s->GroupDescription->text(), "Small car Cars");
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_TRUE(s->btnAccept->isEnabled());

    // Filled in as any change.
    s->RateEdits[0]->selectAll();
    // The zero on show is selected first, so the typing replaces it. The first row is DBAND1 here
    // because the day bands are in use, and the stored number reads back as 21.5 without its
    // trailing zero.
    type(s->RateEdits[0], "21.50");
    script({Answer::Yes});
    s->btnAccept->click();
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_EQ(rate("A", "CORP", "DBAND1"), "21.5");
}

// The key is group and code together, so CORP may stand once under A and once under B.
TEST_F(TariffScreen, ACodeIsUniquePerGroupOnly)
{
    TTariffMaint* s = openScreen();
    addCode(s, "A Small car (Car)", "CORP");
    // The first insert is finished before the next, which has to start from read mode.
    script({Answer::Yes});
    s->btnAccept->click();
    responder->seen.clear();
    addCode(s, "A Small car (Car)", "CORP");
    EXPECT_EQ(texts(), QStringList({"Do you wish to add a new special rate",
                                    "This special rate code for this vehicle group is already on file"}));
    EXPECT_EQ(QApplication::focusWidget(), s->GroupCombo);
    EXPECT_EQ(count("TARIFF"), 1);
    // The refusal leaves the insert open with CORP still in the box, so changing the group and
    // pressing "Add code" again is enough.
    s->GroupCombo->setEditText("B Medium car (Car)");
    s->btnAddCode->click();
    EXPECT_EQ(count("TARIFF"), 2);
    EXPECT_EQ(rate("B", "CORP", "TARIFF"), "CORP");

    // A group that is not on file gets no rate.
    script({Answer::Yes});
    s->btnAccept->click();
    responder->seen.clear();
    addCode(s, "ZZ", "CORP");
    // The first text is the question from Insert. The group is looked up only at "Add code", so a
    // mistyped group is refused there.
    EXPECT_EQ(texts(), QStringList({"Do you wish to add a new special rate", "This vehicle group is not on file"}));
    EXPECT_EQ(count("TARIFF"), 2);
}

// Covers both ways out: No to the question, which never opens the entry, and Reject after a group
// and code have been filled in.
TEST_F(TariffScreen, RejectingAnInsertWritesNothing)
{
    TTariffMaint* s = openScreen();
    script({Answer::No});
    s->btnInsert->click();
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_FALSE(s->InsertingCode());
    script({Answer::Yes});
    s->btnInsert->click();
    s->GroupCombo->setCurrentIndex(1);
    type(s->NewCode, "GOV");
    // Up to this point the input exists on the screen alone, since "Add code" is what writes the
    // record, so there is nothing to delete from the table.
    s->btnRejectCode->click();
    EXPECT_EQ(count("TARIFF"), 0);
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_FALSE(s->InsertingCode());
    EXPECT_FALSE(s->RatePanel->isHidden());
    EXPECT_FALSE(s->ExcessPanel->isHidden());
    EXPECT_FALSE(s->TariffCode->isHidden());
}

// The rows follow the group of the current record and are rebuilt when the record changes, with
// the screen left open.
TEST_F(TariffScreen, AVanGroupTakesTheVanDayBands)
{
    // Both records are in place before the screen opens. They sort by group, so the screen starts
    // on A and Next moves to V1.
    add("TARIFF", {{"TARIFF", "CORP"}, {"GROUP", "A"}});
    add("TARIFF", {{"TARIFF", "CORP"}, {"GROUP", "V1"}});
    TTariffMaint* s = openScreen();
    ASSERT_EQ(s->GroupDescription->text(), "Small car Cars");
    EXPECT_EQ(shownRates(s), QStringList({"1-3 days hire rate per day = DBAND1", "4-7 days hire rate per day = DBAND2",
                                          "8+ days hire rate per day = DBAND3", "Weekend hire rate = WEEKEND", "-", "-",
                                          "-", "-", "-", "-", "-"}));
    s->Navigator->click(dataui::DataNavigator::Next);
    ASSERT_EQ(s->GroupDescription->text(), "Small van Vans");
    // Van limits 2, 5 and 10 give three closed bands and an open one from 11, one row more than
    // the car group, so a row that was hidden for A has to come back.
    EXPECT_EQ(shownRates(s),
              QStringList({"1-2 days hire rate per day = DBAND1", "3-5 days hire rate per day = DBAND2",
                           "6-10 days hire rate per day = DBAND3", "11+ days hire rate per day = DBAND4",
                           "Weekend hire rate = WEEKEND", "-", "-", "-", "-", "-", "-"}));
    EXPECT_EQ(s->Grid->model()->index(1, 1).data().toString(), "Small van Vans");
}

// The flag is set before the screen opens. It outranks the day limits: the record is for a van
// group with limits set, yet the fixed rates are shown.
TEST_F(TariffScreen, TheOldPriceListShowsTheFixedRates)
{
    MainState().SetFlags(TMainState::FlagOldPriceList, true);
    add("TARIFF", {{"TARIFF", "CORP"}, {"GROUP", "V1"}, {"WEEKLY", 140.0}});
    TTariffMaint* s = openScreen();
    EXPECT_EQ(shownRates(s), shownRows(FixedRateRows()));
    // Index 2 is the third fixed row, WEEKLY, and rates are shown with two decimals.
    EXPECT_EQ(s->RateEdits[2]->text(), "140.00");
    EXPECT_FALSE(s->ExcessPanel->isHidden());
}

TEST_F(TariffScreen, RatesAboveTheirLimitAreRefused)
{
    add("TARIFF", {{"TARIFF", "CORP"}, {"GROUP", "A"}});
    TTariffMaint* s = openScreen();
    type(s->Threshold, "10000");
    script({Answer::Yes});
    s->btnAccept->click();
    // Two boxes: the one answered by the scripted Yes, then the refusal. The range is therefore
    // checked after the clerk has confirmed, and the refused record stays in edit mode to be put
    // right.
    ASSERT_EQ(texts().size(), 2);
    EXPECT_TRUE(texts()[1].contains("The allowed range is 0 to 9999")) << texts()[1].toStdString();
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    // The wrong value is selected so that the new one replaces it. 9999 is the limit itself and
    // must still pass.
    s->Threshold->selectAll();
    type(s->Threshold, "9999");
    script({Answer::Yes});
    s->btnAccept->click();
    EXPECT_EQ(rate("A", "CORP", "THRESHOLD"), "9999");
}

// No keeps the record and puts the focus on the first rate field; Yes deletes it. The texts are
// not cleared in between, so the same question is expected twice.
TEST_F(TariffScreen, DeleteAsksFirst)
{
    add("TARIFF", {{"TARIFF", "CORP"}, {"GROUP", "A"}});
    TTariffMaint* s = openScreen();
    script({Answer::No});
    s->btnDelete->click();
    EXPECT_EQ(count("TARIFF"), 1);
    EXPECT_EQ(QApplication::focusWidget(), s->Threshold);
    script({Answer::Yes});
    s->btnDelete->click();
    EXPECT_EQ(count("TARIFF"), 0);
    EXPECT_EQ(texts(), QStringList({"Do you really want to delete this special rate",
                                    "Do you really want to delete this special rate"}));
}
