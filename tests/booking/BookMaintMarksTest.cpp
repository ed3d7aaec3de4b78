// The red marks of the agreement screen against what its checks then ask for: in each state
// the save command is pressed again and again on a booking that starts empty; every time a
// check stops it, the box it puts the focus on (the one it asks for) must have carried the
// red mark before the press. The box is then filled and the save pressed again, until the
// screen asks to confirm the changes.
#include "BookingFixture.h"

#include "booking/BookingPages.h"
#include "db/Clock.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace bookingtest;
using Op = TBookingOperation;
using booking::BookPage;

namespace {

struct BookMaintMarks : BookingFixture {};

// A value a clerk would give each box the checks ask for; boxes not named take one by kind.
QVariant sampleValue(const booking::BoxDef& def, const QMap<QString, QVariant>& overrides)
{
    if (overrides.contains(def.box))
        return overrides.value(def.box);
    static const QMap<QString, QVariant> values = {
        {"RentalFromTime", "09.00"}, {"RentalToTime", "09.00"}, {"CreateDaysText", "3"}, {"DaysCharged", "3"},
        {"RDHireCharge", "90.00"}, {"RDDailyRate", "30.00"}, {"UnitNumber", "12"}, {"MileageOut", "1000"},
        {"MileageIn", "1100"}, {"cbID1", 0}, {"cbID2", 3}, {"cbID3", 5}, {"RenterLPhone", "01234 567890"},
    };
    if (values.contains(def.box))
        return values.value(def.box);
    const QString d = def.driver > 0 ? QStringLiteral("Driver%1").arg(def.driver) : QString();
    if (!d.isEmpty()) {
        const QMap<QString, QVariant> driver = {{d + "Licence", "MCKAY603057I9AB1"}, {d + "Issue", "1"},
                                                {d + "DOB", "05/03/1967"}, {d + "TestPassed", "01/06/1985"},
                                                {d + "ExpiryDate", "01/01/2040"}, {d + "IssuedBy", "DVLA"}};
        if (driver.contains(def.box))
            return driver.value(def.box);
    }
    if (def.box.endsWith("Surname"))
        return "Mackay";
    if (def.box.endsWith("Forename"))
        return "Ian";
    if (def.box.endsWith("Title"))
        return "Mr";
    switch (def.kind) {
    case booking::BoxKind::Number:
        return "1";
    case booking::BoxKind::Date:
        return db::today().addDays(60).toString("dd/MM/yyyy");
    case booking::BoxKind::MonthYear:
        return "12/39";
    case booking::BoxKind::List:
    case booking::BoxKind::Lookup:
        return 0;
    case booking::BoxKind::Check:
        return true;
    default:
        return "A";
    }
}

// Every caption label that is shown red now.
QSet<QString> redCaptions(TBookMaint* s)
{
    QSet<QString> red;
    for (const booking::BoxDef& def : booking::Boxes()) {
        const QString label = booking::CaptionLabelOf(def);
        if (!label.isEmpty() && s->IsRedCaption(label))
            red << label;
    }
    return red;
}

struct Case {
    const char* name;
    Op op;
    int rentalType;
    int status;                        // the booking's status as loaded (-1: as the operation sets it)
    QMap<QString, QVariant> overrides; // values given instead of the usual ones
};

TEST_F(BookMaintMarks, EveryBoxASaveAsksForIsMarkedBeforehand)
{
    makeFolder();
    // A vehicle of the charged group's type in quotation group 1, and the site's insurance
    // limits that a driver of 59 with 41 years' driving passes.
    add("VEHICLE", {{"UNIT", 12}, {"REG_NO", "AB12CDE"}, {"VEMKOGRP", "1"}});
    const int limits[][2] = {{3, 23}, {5, 25}, {6, 70}, {8, 3}, {10, 25}, {11, 75}, {12, 2}, {13, 1}};
    for (const auto& l : limits)
        MainState().SetPeriodNumbers(l[0], l[1]);
    QString vehicleType;
    {
        db::Table groups;
        open(groups, "GROUPS", "GROUP");
        vehicleType = groups.field("VCLTYPE").asString();
    }
    const Case cases[] = {
        {"new reservation", Op::boNewReservation, 4, -1, {}},
        {"new agreement", Op::boNewAgreement, 4, -1, {}},
        {"new agreement, a proof at position 14", Op::boNewAgreement, 4, -1, {{"cbID2", 14}}},
        {"new company agreement", Op::boNewAgreement, 3, -1, {}},
        {"book-out", Op::boBookOut, 4, 1, {{"cbID1", 14}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBookMaint* s = openScreen();
        ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
        s->StartOperation(c.op, c.rentalType, false);
        settle();
        if (c.status >= 0) {
            s->State().CurrentStatus = c.status;
            s->SetMandatory();
        }
        s->State().UnitVehicleType = vehicleType;
        QStringList asked; // the boxes asked for, in order
        bool confirmed = false;
        for (int round = 0; round < 80 && !confirmed; ++round) {
            const QSet<QString> red = redCaptions(s);
            responder->seen.clear();
            responder->fallback = platform::Answer::Cancel;
            s->btnAcceptClick();
            confirmed = texts().contains("Confirm record changes");
            if (confirmed)
                break;
            ASSERT_FALSE(texts().isEmpty()) << "the save stopped without a word after " << asked.join(", ").toStdString();
            QWidget* box = s->focusWidget();
            ASSERT_TRUE(box) << texts().last().toStdString();
            if (box->objectName() == "DBGVcl") {
                // The unit number box opens the vehicle list as it takes the focus; the list is
                // left and the unit typed, which finds vehicles by unit again.
                s->findChild<QWidget*>("VclPanel")->hide();
                s->Table("Vehicle").setIndexName("UNIT");
                box = s->findChild<QWidget*>("UnitNumber");
            }
            const booking::BoxDef* def = booking::FindBox(box->objectName());
            ASSERT_TRUE(def) << box->objectName().toStdString() << ": " << texts().last().toStdString();
            const QString label = booking::CaptionLabelOf(*def);
            EXPECT_TRUE(red.contains(label))
                << def->box.toStdString() << " asked for without its mark: " << texts().last().toStdString();
            ASSERT_TRUE(asked.isEmpty() || asked.last() != def->box)
                << "asked twice running for " << def->box.toStdString() << ": " << texts().last().toStdString();
            asked << def->box;
            const QVariant value = sampleValue(*def, c.overrides);
            if (auto* check = qobject_cast<QCheckBox*>(box))
                check->setChecked(value.toBool());
            else
                setBox(s, def->box, value);
        }
        EXPECT_TRUE(confirmed) << asked.join(", ").toStdString();
        // The proofs of identity: a second one at agreement stage, a third beside one at 14.
        const bool agreement = c.op != Op::boNewReservation;
        const bool companyRental = c.rentalType == 3;
        EXPECT_EQ(asked.contains("cbID2"), agreement && !companyRental) << asked.join(", ").toStdString();
        EXPECT_EQ(asked.contains("cbID3"), c.overrides.contains("cbID1") || c.overrides.contains("cbID2"))
            << asked.join(", ").toStdString();
    }
}

TEST_F(BookMaintMarks, AnIrishSiteAsksForOneProofOfIdentity)
{
    makeFolder();
    TBookMaint* s = startOperation(Op::boNewAgreement, 4);
    ASSERT_TRUE(s->Ready());
    s->State().IrishSite = true;
    s->SetMandatory();
    EXPECT_TRUE(s->IsRedCaption("cbID1Caption"));
    EXPECT_FALSE(s->IsRedCaption("cbID2Caption"));
    s->State().IrishSite = false;
    s->SetMandatory();
    EXPECT_TRUE(s->IsRedCaption("cbID2Caption"));
    EXPECT_FALSE(s->IsRedCaption("cbID3Caption"));
    // Choosing the proof at position 14 asks for a third at once; another choice takes it back.
    s->findChild<QComboBox*>("cbID1")->setCurrentIndex(14);
    EXPECT_TRUE(s->IsRedCaption("cbID3Caption"));
    s->findChild<QComboBox*>("cbID1")->setCurrentIndex(2);
    EXPECT_FALSE(s->IsRedCaption("cbID3Caption"));
}

} // namespace
