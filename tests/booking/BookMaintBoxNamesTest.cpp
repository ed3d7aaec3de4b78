// The agreement screen's boxes by name: a box is found as the screen holds it now, after it
// was made again, renamed or taken off the screen, and a name shared with another kind of
// object (a layout) still gives the box of the kind asked for.
#include "BookingFixture.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace bookingtest;

namespace {

struct BookMaintBoxNames : BookingFixture {};

TEST_F(BookMaintBoxNames, ABoxIsFoundAsTheScreenHoldsItNow)
{
    makeFolder();
    TBookMaint* s = openScreen();
    ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
    QWidget* page = s->PageWidget(booking::BookPage::RenterDetails);
    ASSERT_NE(page, nullptr);

    auto* first = new QLineEdit(page);
    first->setObjectName("ProbeBox");
    EXPECT_EQ(s->Find<QLineEdit>("ProbeBox"), first);
    // Made again under the same name: the new box, not the freed one.
    delete first;
    EXPECT_FALSE(s->HasBox("ProbeBox"));
    auto* again = new QLabel(page);
    again->setObjectName("ProbeBox");
    EXPECT_EQ(s->FindIfAny<QLabel>("ProbeBox"), again);
    EXPECT_EQ(s->FindIfAny<QLineEdit>("ProbeBox"), nullptr);
    // Renamed: found under its new name only.
    again->setObjectName("ProbeBoxRenamed");
    EXPECT_FALSE(s->HasBox("ProbeBox"));
    EXPECT_EQ(s->FindIfAny<QLabel>("ProbeBoxRenamed"), again);
    // Taken off the screen: no longer the screen's box.
    QPointer<QLabel> off = again;
    again->setParent(nullptr);
    EXPECT_FALSE(s->HasBox("ProbeBoxRenamed"));
    delete off.data();

    // A layout and a box of the same name: each kind finds its own.
    auto* layout = s->FindIfAny<QGridLayout>("ChargeGrid");
    ASSERT_NE(layout, nullptr);
    auto* label = new QLabel(page);
    label->setObjectName("ChargeGrid");
    EXPECT_EQ(s->FindIfAny<QGridLayout>("ChargeGrid"), layout);
    EXPECT_EQ(s->FindIfAny<QLabel>("ChargeGrid"), label);
    delete label;
}

} // namespace
