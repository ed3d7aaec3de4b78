// The agreement screen's boxes take no more than the fields they are stored in hold: each box
// of the page definitions names the text field it goes to and takes that field's width, the
// screen's edits are made so, and a name longer than the record holds is stopped as it is typed.
#include "BookingFixture.h"

#include "booking/BookingPages.h"
#include "support/UserInput.h"

#include <QLineEdit>
#include <QSet>

using namespace bookingtest;
using booking::BoxDef;
using booking::BoxKind;

namespace {

struct BookMaintFieldLength : BookingFixture {};

// The text boxes whose value is not kept as typed in a text field: times and figures are
// stored as numbers, the card number only enciphered, the validation digits not at all.
const QSet<QString> kNotStoredAsText = {
    "RentalFromTime",  "RentalToTime",   "RDHireCharge",        "RDDailyRate", "FreeMiles",
    "ExcessPence",     "CDWPerDay",      "DamageLiability",     "TheftLiability", "OverHeightLiability",
    "CreditCDW",       "CreditCardNumber", "CardValidation",    "AuthLimit"};

TEST(BoxFields, EveryTextBoxNamesTheTextFieldItIsStoredInAndTakesItsWidth)
{
    for (const BoxDef& b : booking::Boxes()) {
        SCOPED_TRACE(b.box.toStdString());
        if (b.field.isEmpty()) {
            // A text box typed by the clerk is stored somewhere: only the listed ones are not text.
            EXPECT_TRUE(b.kind != BoxKind::Text || kNotStoredAsText.contains(b.box));
            continue;
        }
        const int width = booking::TextFieldWidth(b.field);
        EXPECT_GT(width, 0) << b.field.toStdString();
        EXPECT_EQ(b.maxLength, width) << b.field.toStdString();
    }
    // The widths of the records, as they are declared.
    EXPECT_EQ(booking::FindBox("RenterSurname")->maxLength, 20);
    EXPECT_EQ(booking::FindBox("RenterTitle")->maxLength, 5);
    EXPECT_EQ(booking::FindBox("Driver2Licence")->maxLength, 16);
    EXPECT_EQ(booking::FindBox("Company1")->maxLength, 35);
    EXPECT_EQ(booking::FindBox("GDSResNo")->maxLength, 20);
    EXPECT_EQ(booking::TextFieldWidth("RENTER.NOSUCHFIELD"), 0);
    EXPECT_EQ(booking::TextFieldWidth("RENTER.D_BIRTH"), 0);
}

TEST_F(BookMaintFieldLength, EveryEditOfTheScreenTakesNoMoreThanItsFieldHolds)
{
    makeFolder();
    TBookMaint* s = openScreen();
    ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
    int bound = 0;
    for (const BoxDef& b : booking::Boxes()) {
        if (b.field.isEmpty() || b.kind == BoxKind::Date || b.kind == BoxKind::MonthYear)
            continue;
        auto* e = s->FindIfAny<QLineEdit>(b.box);
        ASSERT_NE(e, nullptr) << b.box.toStdString();
        EXPECT_EQ(e->maxLength(), booking::TextFieldWidth(b.field)) << b.box.toStdString();
        ++bound;
    }
    EXPECT_GT(bound, 100);
    // The copies of each driver's name on the licence page are stored as the name.
    for (int d = 1; d <= 3; ++d)
        for (const auto& [suffix, width] : {std::pair{"TitleReview", 5}, std::pair{"ForenameReview", 20},
                                            std::pair{"SurnameReview", 20}})
            EXPECT_EQ(s->Find<QLineEdit>(QStringLiteral("Driver%1%2").arg(d).arg(suffix))->maxLength(), width)
                << d << suffix;

    // A surname of 21 letters stops at the 20 the record holds, as it is typed.
    s->StartOperation(TBookingOperation::boNewAgreement, 1, false);
    auto* surname = s->Find<QLineEdit>("RenterSurname");
    testsupport::focus(surname);
    testsupport::type(surname, "Fitzgerald-Montgomery");
    EXPECT_EQ(surname->text(), "Fitzgerald-Montgomer");
    s->CancelTheLot(false);
}

TEST_F(BookMaintFieldLength, ALicenceNumberOfSixteenCharactersShowsWhole)
{
    makeFolder();
    TBookMaint* s = openScreen();
    ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
    s->StartOperation(TBookingOperation::boNewAgreement, 1, false);
    for (int d = 1; d <= 3; ++d) {
        auto* e = s->Find<QLineEdit>(QStringLiteral("Driver%1Licence").arg(d));
        for (const char* number : {"MCKAY603057I9AB1", "WMWMW612310MW9WM"}) {
            e->setText(number);
            EXPECT_EQ(e->text(), number) << d;
            // The box's text area holds the whole number.
            EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), e->width() - 12) << d << number;
        }
    }
    s->CancelTheLot(false);
}

} // namespace
