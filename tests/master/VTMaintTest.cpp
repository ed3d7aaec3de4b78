// Makes and models: the entry rules without widgets (field access, mandatory fields,
// insurance types), and the screen offscreen: locked fields, Edit, Insert with its counter,
// Reject of a new entry, Accept with its checks, entries used by a vehicle, the weight or
// seats field and the close question.
#include "MasterFixture.h"

#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "master/frame/FieldLookupCombo.h"
#include "master/makes/VTMaint.h"
#include "master/makes/VTypeRules.h"

#include <QToolButton>

using namespace mastertest;
using namespace master;
using platform::Answer;

// The stored text is read as a number, "001" as 1. A blank or unreadable type counts as 3, which
// has no extra field. Types without one still name SEATS as their field, so the name alone does
// not say whether it is shown; ExtraFieldShown does.
TEST(VTypeRules, InsuranceTypeNumbersAndTheExtraField)
{
    struct Case {
        QString insType;
        int number;
        bool shown;
        QString field;
        QString caption;
    };
    const Case cases[] = {{"001", 1, true, "WEIGHT", "Weight (tonnes)"},
                          {"002", 2, true, "SEATS", "Passenger seats"},
                          {"003", 3, false, "SEATS", ""},
                          {"006", 6, false, "SEATS", ""},
                          {"", 3, false, "SEATS", ""},
                          {"X1", 3, false, "SEATS", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(InsuranceTypeNumber(c.insType), c.number) << c.insType.toStdString();
        EXPECT_EQ(ExtraFieldShown(c.number), c.shown);
        EXPECT_EQ(ExtraFieldName(c.number), c.field);
        EXPECT_EQ(InsuranceOptionText(c.number), c.caption);
    }
}

// Outside editing everything is locked. A new entry, or one no vehicle uses, is open throughout,
// and being new outweighs being used. An entry in use opens its service intervals and those of its
// identity fields that are still empty: with model and derivative empty these two open as well,
// while diesel and the extra field stay locked.
TEST(VTypeRules, FieldAccess)
{
    struct Case {
        VTypeAccessInput in;
        VTypeAccess out;
    };
    //   editing new used makeE modelE insE derivE   make model ins deriv diesel extra intervals
    const Case cases[] = {
        {{false, false, false, true, true, true, true}, {false, false, false, false, false, false, false}},
        {{true, true, false, false, false, false, false}, {true, true, true, true, true, true, true}},
        {{true, false, false, false, false, false, false}, {true, true, true, true, true, true, true}},
        {{true, false, true, false, false, false, false}, {false, false, false, false, false, false, true}},
        {{true, false, true, false, true, false, true}, {false, true, false, true, false, false, true}},
        {{true, true, true, false, false, false, false}, {true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(FieldAccess(c.in) == c.out) << c.in.editing << c.in.isNew << c.in.usedByVehicle;
}

// Starts from values that pass and spoils them case by case, so each result can be put down to
// that change. The first fault in the order of checking is the one reported, so with make and
// derivative both empty it names the make.
TEST(VTypeRules, TheFirstMissingValue)
{
    const VTypeValues good{"Ford", 9000, 9000, 26, "1.6 Zetec", 3, false, 0, 0};
    EXPECT_FALSE(FirstMissingValue(good).has_value());
    struct Case {
        std::function<void(VTypeValues&)> change;
        QString wording; // empty: passes
    };
    // The cases sit on the edges of the ranges. A make of spaces counts as missing, weeks pass at
    // 999 and fail at 1000, a weight passes at 0.1 but not at 0.05 or 99.5, and 99 seats pass.
    // Weight and seats matter only for the type that uses them: type 3 passes with both at zero.
    const Case cases[] = {
        {[](VTypeValues& v) { v.make = " "; }, "make"},
        {[](VTypeValues& v) { v.firstService = 0; }, "miles to the first service"},
        {[](VTypeValues& v) { v.firstService = 100000; }, "miles to the first service"},
        {[](VTypeValues& v) { v.serviceMiles = 0; }, "mileage between services"},
        {[](VTypeValues& v) { v.serviceWeeks = 0; }, "weeks between services"},
        {[](VTypeValues& v) { v.serviceWeeks = 1000; }, "weeks between services"},
        {[](VTypeValues& v) { v.serviceWeeks = 999; }, ""},
        {[](VTypeValues& v) { v.derivative.clear(); }, "derivative"},
        {[](VTypeValues& v) { v.make.clear(); v.derivative.clear(); }, "make"},
        {[](VTypeValues& v) { v.insuranceType = 1; v.extraShown = true; v.weight = 0.05; }, "vehicle weight"},
        {[](VTypeValues& v) { v.insuranceType = 1; v.extraShown = true; v.weight = 0.1; }, ""},
        {[](VTypeValues& v) { v.insuranceType = 1; v.extraShown = true; v.weight = 99.5; }, "vehicle weight"},
        {[](VTypeValues& v) { v.insuranceType = 2; v.extraShown = true; v.seats = 0; }, "number of seats"},
        {[](VTypeValues& v) { v.insuranceType = 2; v.extraShown = true; v.seats = 99; }, ""},
        {[](VTypeValues& v) { v.insuranceType = 3; v.seats = 0; v.weight = 0; }, ""},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that changes do not add up.
        VTypeValues v = good;
        c.change(v);
        const auto missing = FirstMissingValue(v);
        // No missing value becomes an empty string, which matches the empty wording of the cases
        // that pass.
        EXPECT_EQ(missing ? missing->wording : QString(), c.wording);
    }
}

namespace {

// Starts each test with two entries, a Ford car numbered 103 and a Vauxhall van numbered 105. They
// are listed by make, so a screen opens on the Ford and Next moves to the van; several tests rely
// on that order.
struct VTScreen : MasterFixture {
    void SetUp() override
    {
        MasterFixture::SetUp();
        makeTables({"VEHICLE", "R10", "VTYPE", "SEQNO"});
        addModel(103, "Ford", "Focus 1.6 Zetec", "Zetec", "003");
        addModel(105, "Vauxhall", "Movano", "LWB", "001", 3.5);
        MainState().SetLocation(TMainState::LocScreenCaption, "Makes and models");
    }
    // MODELTYPE holds the whole model text and MODEL its first 20 characters, the same split the
    // screen makes when it saves. The service figures of 12000 and 52 differ from the defaults of
    // a new entry, 9000 and 26, so the two cannot be confused.
    void addModel(int number, const QString& make, const QString& model, const QString& derivative,
                  const QString& insType, double weight = 0, int seats = 0)
    {
        add("VTYPE", {{"VTYPE", number},        {"MAKE", make},           {"MODEL", model.left(20)},
                      {"MODELTYPE", model},     {"DERIVATIVE", derivative}, {"DIESEL", false},
                      {"INSTYPE", insType},     {"SEATS", seats},         {"WEIGHT", weight},
                      {"MFIRSTSERV", 12000},    {"MSERV", 12000},         {"WSERV", 52}});
    }
    TVTMaint* openScreen() { return keep(new TVTMaint()); }
    // The key of the TYPE index is the number right-aligned in six characters: 103 becomes three
    // spaces and "103". A bare "103" would not match.
    static QString key(int number) { return QString("%1").arg(number, 6); }
    // Reads the counter that numbers new entries, held in record 7 of SEQNO. The table is opened
    // anew on each call, so the value comes from the file and not from a record read earlier.
    int counter7()
    {
        db::Table t;
        open(t, "SEQNO");
        t.gotoRecord(7);
        return int(t.field("SEQNO").asInteger());
    }
    // The fields that editing locks and unlocks together. Extra is among them although it may be
    // hidden, because whether a widget is enabled does not depend on its being shown.
    QList<QWidget*> detailFields(TVTMaint* s) const
    {
        return {s->Make, s->ModelType, s->Diesel, s->FirstService, s->ServiceMiles, s->ServiceWeeks,
                s->InsuranceType, s->Derivative, s->Extra};
    }
};

} // namespace

// An opened screen is for reading: the fields are locked, while Edit and Delete are offered for
// the current entry.
TEST_F(VTScreen, OpensWithTheFieldsLockedAndTheEntriesListed)
{
    TVTMaint* s = openScreen();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(s->windowTitle(), "Makes and models");
    for (QWidget* w : detailFields(s))
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(s->btnEdit->isEnabled());
    EXPECT_EQ(s->btnEdit->toolTip(), "Edit the currently selected make and model");
    EXPECT_EQ(s->btnInsert->toolTip(), "Insert a new make and model");
    EXPECT_TRUE(s->btnDelete->isEnabled());
    const QStringList titles{"Vehicle make",       "Vehicle model",          "Type of engine",
                             "Insurance type",     "Derivative",             "Diesel engine?",
                             "Miles to 1st service", "Miles between services", "Weeks between services",
                             "Seats (minibuses only)", "Weight (vans only)"};
    QAbstractItemModel* model = s->Grid->model();
    // An ASSERT, because the loop below would ask for headings that are not there if the number of
    // columns were different.
    ASSERT_EQ(model->columnCount(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString(), titles[i]);
    // Listed by make: Ford, then Vauxhall (a van of 3.5 tonnes).
    EXPECT_EQ(model->index(0, 0).data().toString(), "Ford");
    // Columns 2 and 5 both come from the one DIESEL field, once as the type of engine and once as
    // Yes or No.
    EXPECT_EQ(model->index(0, 2).data().toString(), "Petrol");
    EXPECT_EQ(model->index(0, 5).data().toString(), "No"); // the logical as Yes or No, not "False"
    EXPECT_EQ(model->index(0, 3).data().toString(), "Car");
    EXPECT_EQ(model->index(1, 3).data().toString(), "Commercial vehicle");
    EXPECT_EQ(model->index(1, 10).data().toString(), "3.5");
    // The Ford's weight is stored as 0, and the grid leaves it blank.
    EXPECT_EQ(model->index(0, 10).data().toString(), "");
    // The insurance-type list offers the types with a short name.
    ASSERT_EQ(s->InsuranceType->count(), 3);
    // Positions 0, 1 and 2 of this list are used as commercial vehicle, minibus and car by the
    // tests further down.
    EXPECT_EQ(s->InsuranceType->itemText(0), "Commercial vehicle");
    EXPECT_EQ(s->InsuranceType->currentText(), "Car");
}

// The make sorts ahead of Ford, so the entry is the current one on opening and stands in row 0 of
// the grid.
TEST_F(VTScreen, AnInsuranceTypeNotOnFileShowsNotFound)
{
    addModel(107, "Aardvark", "Special", "X", "009");
    TVTMaint* s = openScreen();
    EXPECT_EQ(s->MainLink().calculated("InsuranceType").toString(), "** Not found **");
    EXPECT_EQ(s->Grid->model()->index(0, 3).data().toString(), "** Not found **");
}

// Insert writes its record at once, so rejecting it means deleting from the table. The number
// drawn from the counter is not given back.
TEST_F(VTScreen, InsertThenRejectAtOnceRemovesTheEntryButNotItsNumber)
{
    TVTMaint* s = openScreen();
    // Two answers, used in order: the first for the question from Insert, the second for the one
    // from Reject.
    script({Answer::Yes, Answer::Yes});
    s->btnInsert->click();
    EXPECT_EQ(counter7(), 1);
    EXPECT_EQ(count("VTYPE"), 3);
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_TRUE(s->btnAccept->isEnabled());
    EXPECT_FALSE(s->btnEdit->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), s->Make);
    // A new entry is open for editing throughout, whatever was locked for the entry shown before.
    for (QWidget* w : detailFields(s))
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    // Written at once with its defaults.
    EXPECT_EQ(stored("VTYPE", "TYPE", key(1), "MFIRSTSERV"), "9000");
    EXPECT_EQ(stored("VTYPE", "TYPE", key(1), "MSERV"), "9000");
    EXPECT_EQ(stored("VTYPE", "TYPE", key(1), "WSERV"), "26");
    EXPECT_EQ(stored("VTYPE", "TYPE", key(1), "INSTYPE"), "003");
    s->btnReject->click();
    EXPECT_EQ(texts(), QStringList({"Do you wish to add a new vehicle type", "Do you really want to reject the amendments"}));
    EXPECT_EQ(count("VTYPE"), 2);
    EXPECT_FALSE(exists("VTYPE", "TYPE", key(1)));
    // The counter stays at 1 although entry 1 is gone. The next insert draws 2, so a number is not
    // given out twice.
    EXPECT_EQ(counter7(), 1);
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    for (QWidget* w : detailFields(s))
        EXPECT_FALSE(w->isEnabled());

    // The next entry gets the next number.
    script({Answer::Yes});
    s->btnInsert->click();
    EXPECT_EQ(counter7(), 2);
    EXPECT_TRUE(exists("VTYPE", "TYPE", key(2)));
}

TEST_F(VTScreen, InsertTypeAMakeThenRejectRemovesTheEntry)
{
    // The typed make is part of the dropped change, so the entry's make is empty again and
    // the entry goes.
    TVTMaint* s = openScreen();
    script({Answer::Yes, Answer::Yes});
    s->btnInsert->click();
    type(s->Make, "Skoda");
    s->btnReject->click();
    EXPECT_FALSE(exists("VTYPE", "TYPE", key(1)));
    EXPECT_EQ(count("VTYPE"), 2);
}

// The plain way through: the service figures and the insurance type are left at their defaults,
// which are good enough to pass the checks.
TEST_F(VTScreen, InsertFillInAndAccept)
{
    TVTMaint* s = openScreen();
    script({Answer::Yes});
    s->btnInsert->click();
    type(s->Make, "Skoda");
    // Longer than MODEL can take: of these 25 characters the first 20 go there, ending in "2.0 T",
    // and MODELTYPE keeps the whole.
    type(s->ModelType, "Octavia Estate 2.0 TDI SE");
    // One click turns the default of no into yes; the stored value and the calculated engine type
    // below both follow from it.
    s->Diesel->click();
    type(s->Derivative, "Elegance");
    script({Answer::Yes});
    s->btnAccept->click();
    // With nothing missing, Accept goes straight to its confirm question.
    EXPECT_EQ(texts(), QStringList({"Do you wish to add a new vehicle type", "Confirm record changes"}));
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_EQ(stored("VTYPE", "TYPE", key(1), "MAKE"), "Skoda");
    EXPECT_EQ(stored("VTYPE", "TYPE", key(1), "MODELTYPE"), "Octavia Estate 2.0 TDI SE");
    EXPECT_EQ(stored("VTYPE", "TYPE", key(1), "MODEL"), "Octavia Estate 2.0 T");
    EXPECT_EQ(stored("VTYPE", "TYPE", key(1), "DIESEL"), "True");
    EXPECT_EQ(stored("VTYPE", "TYPE", key(1), "MFIRSTSERV"), "9000");
    EXPECT_EQ(s->MainLink().calculated("DieselEngine").toString(), "Diesel");
}

// Each case inserts an entry, fills in part of it and presses Accept. The checks come before the
// confirm question, so a missing value shows its own message instead, and the focus goes to the
// field at fault.
TEST_F(VTScreen, AcceptChecksTheMandatoryFieldsFirst)
{
    // The new entry already holds defaults, so the old text is selected first; typing 1000 after
    // the default 26 would make another number.
    auto retype = [](dataui::FieldEdit* e, const QString& text) {
        e->selectAll();
        type(e, text);
    };
    struct Case {
        int insType; // list position chosen, -1 keeps "003"
        std::function<void(TVTMaint*)> fill;
        QString message; // empty: passes to the confirm question
        std::function<QWidget*(TVTMaint*)> focused;
    };
    // The cases with a bad service mileage leave the derivative empty too, yet the mileage is
    // reported, as the derivative is checked after the service figures. Choosing a van or minibus
    // brings its weight or seats into the checks; a car needs neither.
    const Case cases[] = {
        {-1, [](TVTMaint*) {}, "You must enter the make", [](TVTMaint* s) { return s->Make; }},
        {-1, [&](TVTMaint* s) { type(s->Make, "Kia"); type(s->Derivative, "GT"); retype(s->ServiceWeeks, "1000"); },
         "You must enter the weeks between services", [](TVTMaint* s) { return s->ServiceWeeks; }},
        {-1, [&](TVTMaint* s) { type(s->Make, "Kia"); type(s->Derivative, "GT"); retype(s->ServiceWeeks, "0"); },
         "You must enter the weeks between services", [](TVTMaint* s) { return s->ServiceWeeks; }},
        {-1, [&](TVTMaint* s) { type(s->Make, "Kia"); retype(s->FirstService, "0"); },
         "You must enter the miles to the first service", [](TVTMaint* s) { return s->FirstService; }},
        {-1, [&](TVTMaint* s) { type(s->Make, "Kia"); retype(s->ServiceMiles, "100000"); },
         "You must enter the mileage between services", [](TVTMaint* s) { return s->ServiceMiles; }},
        {-1, [](TVTMaint* s) { type(s->Make, "Kia"); }, "You must enter the derivative",
         [](TVTMaint* s) { return s->Derivative; }},
        {0, [](TVTMaint* s) { type(s->Make, "Ford"); type(s->Derivative, "LWB"); }, "You must enter the vehicle weight",
         [](TVTMaint* s) { return s->Extra; }},
        {0, [&](TVTMaint* s) { type(s->Make, "Ford"); type(s->Derivative, "LWB"); retype(s->Extra, "3.5"); }, "",
         nullptr},
        {1, [](TVTMaint* s) { type(s->Make, "Ford"); type(s->Derivative, "17 seat"); },
         "You must enter the number of seats", [](TVTMaint* s) { return s->Extra; }},
        {2, [](TVTMaint* s) { type(s->Make, "Ford"); type(s->Derivative, "Zetec"); }, "", nullptr},
    };
    for (const Case& c : cases) {
        TVTMaint* s = openScreen();
        script({Answer::Yes});
        s->btnInsert->click();
        if (c.insType >= 0) {
            // Setting the index from code does not send activated, which Qt sends only when a user
            // chooses. It is sent by hand so that the screen reacts as it would to the clerk.
            s->InsuranceType->setCurrentIndex(c.insType);
            emit s->InsuranceType->activated(c.insType);
        }
        c.fill(s);
        // Drops the question from Insert, so the one text expected is the one raised by Accept.
        responder->seen.clear();
        // Where the checks pass, Cancel turns down the confirm question, so the screen is still in
        // edit mode in either kind of case.
        script({Answer::Cancel});
        s->btnAccept->click();
        const QString expected = c.message.isEmpty() ? QString("Confirm record changes") : c.message;
        EXPECT_EQ(texts(), QStringList{expected});
        EXPECT_EQ(s->Mode(), MaintMode::Edit);
        if (c.focused)
            EXPECT_EQ(QApplication::focusWidget(), c.focused(s)) << c.message.toStdString();
        // The screen is deleted before its table is emptied. The next round then starts without
        // this entry, and from the second round on without the two from SetUp.
        delete s;
        clear("VTYPE");
    }
}

// Once a vehicle refers to an entry, changing its make or model would change what that vehicle is.
// Such an entry cannot be deleted and opens just its service intervals and the identity fields
// never filled in.
TEST_F(VTScreen, AnEntryUsedByAVehicleKeepsItsIdentity)
{
    // The vehicle's VTYPE of 103 is what makes the Ford an entry in use; 105 stays unused for the
    // second half of the test.
    add("VEHICLE", {{"UNIT", 1}, {"REG_NO", "AB12CDE"}, {"VTYPE", 103}, {"STATUS", 0}});
    // Its derivative was never given.
    db::Table t;
    open(t, "VTYPE", "TYPE");
    ASSERT_TRUE(t.seek(key(103), db::SeekMode::Exact));
    t.edit();
    t.field("DERIVATIVE").setAsString("");
    t.post();
    // The change is written and the table closed before the screen opens, so the screen meets the
    // empty derivative from the start.
    t.close();

    TVTMaint* s = openScreen();
    ASSERT_EQ(s->Make->text(), "Ford");
    EXPECT_FALSE(s->btnDelete->isEnabled());
    s->btnEdit->click();
    EXPECT_EQ(s->Mode(), MaintMode::Edit);
    EXPECT_FALSE(s->Make->isEnabled());
    EXPECT_FALSE(s->ModelType->isEnabled());
    EXPECT_FALSE(s->InsuranceType->isEnabled());
    EXPECT_FALSE(s->Diesel->isEnabled());
    EXPECT_TRUE(s->Derivative->isEnabled()); // still empty
    EXPECT_TRUE(s->FirstService->isEnabled());
    EXPECT_TRUE(s->ServiceMiles->isEnabled());
    EXPECT_TRUE(s->ServiceWeeks->isEnabled());
    // Make is locked, so the focus goes to the first service field. For the unused entry further
    // down it goes to Make.
    EXPECT_EQ(QApplication::focusWidget(), s->FirstService);
    script({Answer::Yes});
    // Rejecting a change to an entry that was already on file keeps the entry, unlike rejecting a
    // new one.
    s->btnReject->click();
    EXPECT_TRUE(exists("VTYPE", "TYPE", key(103)));

    // The unused entry may be changed whole and deleted.
    s->Navigator->click(dataui::DataNavigator::Next);
    ASSERT_EQ(s->Make->text(), "Vauxhall");
    EXPECT_TRUE(s->btnDelete->isEnabled());
    s->btnEdit->click();
    EXPECT_TRUE(s->Make->isEnabled());
    EXPECT_TRUE(s->Diesel->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), s->Make);
    script({Answer::Yes});
    s->btnReject->click();
    // One answer for each of the two Delete clicks: the first is turned down and the entry stays,
    // the second removes it.
    script({Answer::No, Answer::Yes});
    s->btnDelete->click();
    EXPECT_TRUE(exists("VTYPE", "TYPE", key(105)));
    s->btnDelete->click();
    EXPECT_FALSE(exists("VTYPE", "TYPE", key(105)));
    // Skips the two reject questions asked earlier in the test; the boxes have not been cleared
    // since it began.
    EXPECT_EQ(texts().mid(2), QStringList({"Do you really want to delete this vehicle type",
                                           "Do you really want to delete this vehicle type"}));
}

// One edit box serves both weight and seats. Choosing a type ties it to the matching field,
// changes its caption, or hides both.
TEST_F(VTScreen, TheInsuranceTypeDecidesTheExtraField)
{
    TVTMaint* s = openScreen();
    ASSERT_EQ(s->Make->text(), "Ford");
    EXPECT_TRUE(s->Extra->isHidden());
    EXPECT_TRUE(s->ExtraCaption->isHidden());
    s->btnEdit->click();
    struct Case {
        int position;
        QString caption;
        QString field;
        QString text;
    };
    // The Ford has neither weight nor seats, so the text shows the format of each field: "0.0" for
    // a weight with one decimal, "0" for a count of seats.
    const Case cases[] = {{0, "Weight (tonnes)", "WEIGHT", "0.0"}, {1, "Passenger seats", "SEATS", "0"}, {2, "", "", ""}};
    for (const Case& c : cases) {
        s->InsuranceType->setCurrentIndex(c.position);
        // Sent by hand, since setCurrentIndex alone does not count as a choice by the user.
        emit s->InsuranceType->activated(c.position);
        EXPECT_EQ(s->ExtraCaption->isHidden(), c.field.isEmpty());
        EXPECT_EQ(s->Extra->isHidden(), c.field.isEmpty());
        EXPECT_EQ(s->ExtraCaption->text(), c.caption);
        if (!c.field.isEmpty()) {
            EXPECT_EQ(s->ExtraField(), c.field);
            EXPECT_EQ(s->Extra->text(), c.text);
        }
    }
    // A van's weight is shown with one decimal.
    script({Answer::Yes});
    // Ends the edit and drops the types tried out on the Ford before moving to the van.
    s->btnReject->click();
    s->Navigator->click(dataui::DataNavigator::Next);
    EXPECT_EQ(s->ExtraCaption->text(), "Weight (tonnes)");
    EXPECT_EQ(s->Extra->text(), "3.5");
}

// Closing in the middle of an insert asks once. Cancel keeps the screen and the entry, Yes saves
// and closes, and No closes and removes the entry.
TEST_F(VTScreen, TheCloseQuestion)
{
    struct Case {
        Answer answer;
        bool closes;
        bool kept; // the new entry is still on file
    };
    // Yes writes without the mandatory checks; No drops the new entry.
    const Case cases[] = {{Answer::Cancel, false, true}, {Answer::Yes, true, true}, {Answer::No, true, false}};
    // Counts along with the number counter, which runs on from round to round even when an entry
    // is dropped, so the three rounds use the entries 1, 2 and 3.
    int number = 0;
    for (const Case& c : cases) {
        // Closing may free the screen, and the QPointer then turns null instead of pointing at a
        // deleted object.
        QPointer<TVTMaint> s = openScreen();
        script({Answer::Yes});
        s->btnInsert->click();
        ++number;
        // The make is left empty, which Accept would refuse, so the Yes case shows that closing
        // skips that check.
        type(s->ModelType, "Nameless");
        responder->seen.clear();
        script({c.answer});
        s->close();
        // Lets the closing run to its end before the pointer and the table are looked at.
        settle();
        EXPECT_EQ(texts(), QStringList{"Vehicle type information has been changed. Save these changes"});
        EXPECT_EQ(s.isNull(), c.closes);
        EXPECT_EQ(exists("VTYPE", "TYPE", key(number)), c.kept);
        if (c.answer == Answer::Yes)
            EXPECT_EQ(stored("VTYPE", "TYPE", key(number), "MODEL"), "Nameless");
        // After Cancel the screen is still up with its insert open. Rejecting removes the entry,
        // and the screen is then deleted so that the next round has its own.
        if (!c.closes) {
            script({Answer::Yes});
            s->btnReject->click();
            delete s.data();
        }
    }
}

// A number box holding text that is no number does not hold the clerk on the screen: the
// question whether to reject opens without a word about the number, and Reject drops it.
// Moving on to another box of the screen still refuses it.
TEST_F(VTScreen, RejectDropsABadNumberWithoutAsking)
{
    TVTMaint* s = openScreen();
    script({Answer::Yes});
    s->btnInsert->click();
    type(s->Make, "Skoda");
    focus(s->ServiceWeeks);
    s->ServiceWeeks->selectAll();
    type(s->ServiceWeeks, "abc");
    // Leaving it for another box of the screen is refused, and the box keeps the focus.
    boxes().seen.clear();
    // The event is sent by hand, and its reason tells the box how the focus was lost: Tab stands
    // for a move to another box of the same screen, which is when the number is checked.
    QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(s->ServiceWeeks, &tabbedAway);
    EXPECT_EQ(texts(), QStringList({"'abc' is not a valid whole number"}));
    // The reject question opens over the window: no word about the number.
    boxes().seen.clear();
    script({Answer::Yes});
    // Called as the question opens, so the box gets its focus-out at the moment it would when
    // another window takes over. The reason is the active window this time, and the bad number
    // must pass without a message.
    boxes().onBox = [&](const platform::BoxRequest&) {
        QFocusEvent toTheBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(s->ServiceWeeks, &toTheBox);
    };
    s->btnReject->click();
    // The callback refers to locals of this test, so it is taken out before they go and before
    // another box can call it.
    boxes().onBox = nullptr;
    EXPECT_EQ(texts(), QStringList({"Do you really want to reject the amendments"}));
    EXPECT_EQ(s->Mode(), MaintMode::Read);
    EXPECT_FALSE(exists("VTYPE", "TYPE", key(1)));
    EXPECT_NE(s->ServiceWeeks->text(), "abc");
    // Nothing comes back once the clerk moves on.
    boxes().seen.clear();
    // The same event that was refused above. It would bring the message back if the bad text were
    // still held in the box.
    QFocusEvent tabbedAgain(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(s->ServiceWeeks, &tabbedAgain);
    EXPECT_TRUE(texts().isEmpty()) << texts().join("|").toStdString();
}
