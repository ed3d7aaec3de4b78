// The command bar of a booking on screen, the claim and green-card commands with their grids,
// and the reprint and PDF buttons' choices.
#include "DocsFixture.h"

#include "db/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace docstest;
using booking::BookPage;

namespace {

struct Commands : DocsFixture {
    QPushButton* button(const char* name) { return child<QPushButton>(s, name); }
    // RA ties the claim to an agreement, and 0 leaves it belonging to none. Unit, date and time
    // are fixed, so the grid checks below can expect one known date and time.
    void addClaim(int ra, int claim, int type)
    {
        add("ACCIDENT", {{"UNIT", 12}, {"ICLAIM", claim}, {"RA", ra}, {"ACC1", QDate(2026, 11, 3)}, {"ACC2", "14:30"},
                         {"ACCTYPE", type}});
    }
};

} // namespace

TEST_F(Commands, ClosedNotInvoicedShowsInvoiceAndNoCash)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 2}, {"LINVOICED", false}, {"RESTYPE", 1}});
    // Only figure 32 is filled. An amount there must not be enough to enable cash while the
    // agreement is still to be invoiced.
    totals({{32, "75.00"}});
    docs->SetupButtons(*s);
    EXPECT_EQ(button("btnBookIn")->text(), "&Invoice");
    EXPECT_EQ(button("btnBookIn")->toolTip(), "Invoice this closed agreement");
    EXPECT_TRUE(button("btnBookIn")->isEnabled());
    EXPECT_FALSE(button("btnCash")->isEnabled());
    EXPECT_TRUE(s->State().ClosedNotInvoiced);
    // isHidden reads the widget's own flag, whereas isVisible would also be false whenever a
    // parent is not shown.
    EXPECT_TRUE(button("btnCredit")->isHidden());
    EXPECT_FALSE(button("btnPrint")->isHidden());
    EXPECT_FALSE(button("btnAcrobat")->isHidden());
}

TEST_F(Commands, ReservationShowsDeleteAndAgreementBookIn)
{
    openDocs();
    // No RA_NO is given: with STATUS 0 this is still a reservation, so the shared btnBookIn button
    // turns into the delete command.
    putBooking({{"RESNO", 10}, {"STATUS", 0}, {"RESTYPE", 1}});
    docs->SetupButtons(*s);
    EXPECT_EQ(button("btnBookIn")->text(), "&Delete");
    EXPECT_EQ(button("btnBookIn")->toolTip(), "Delete this reservation");
    EXPECT_TRUE(button("btnBookOut")->isEnabled());
    EXPECT_FALSE(button("btnAccident")->isEnabled());
    // The second booking reuses the same screen, so SetupButtons has to undo what the reservation
    // left: the caption and the enabled states of btnBookOut and btnAccident all flip.
    putBooking({{"RESNO", 11}, {"RA_NO", 21}, {"STATUS", 1}, {"RESTYPE", 0}, {"INVDAYS", 5}, {"PAYDAYS", 7}});
    docs->SetupButtons(*s);
    EXPECT_EQ(button("btnBookIn")->text(), "Book &in");
    EXPECT_FALSE(button("btnBookOut")->isEnabled());
    EXPECT_FALSE(button("btnInterim")->isHidden());
    EXPECT_TRUE(button("btnAccident")->isEnabled());
}

TEST_F(Commands, InvoicedAgreementOffersCreditAndCashWhenOwed)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 2}, {"LINVOICED", true}, {"RESTYPE", 1}});
    // Still owing: the final amount above 0 (FLD30), its size in FLD32.
    totals({{30, "75.00"}, {32, "75.00"}});
    docs->SetupButtons(*s);
    EXPECT_FALSE(button("btnCredit")->isHidden());
    EXPECT_TRUE(button("btnCash")->isEnabled());
    // A refund due: the size is above 0 as well, but no cash is taken.
    totals({{30, "-40.00"}, {32, "40.00"}});
    // The booking is unchanged, only the totals differ, so the call has to read them afresh. Cash
    // follows the sign of figure 30: 75.00 enables it, -40.00 does not, although figure 32 is
    // positive both times.
    docs->SetupButtons(*s);
    EXPECT_FALSE(button("btnCash")->isEnabled());
}

TEST_F(Commands, ClaimTabFollowsTheAgreementsClaims)
{
    openDocs();
    addClaim(0, 1, 0); // a fleet claim without agreement
    putBooking({{"RESNO", 10}, {"STATUS", 0}});
    docs->SetupButtons(*s);
    // A reservation lists no claims (its empty number would match every fleet claim).
    EXPECT_FALSE(s->PageShown(BookPage::AccidentTab));
    // This agreement is on unit 12, the same unit as the fleet claim. The tab must stay hidden
    // because claims are matched by agreement number (21 against 0), not by unit.
    putBooking({{"RESNO", 11}, {"RA_NO", 21}, {"STATUS", 1}, {"UNIT", 12}});
    docs->SetupButtons(*s);
    EXPECT_FALSE(s->PageShown(BookPage::AccidentTab));
    addClaim(21, 5, 1);
    // Rescoping alone has to bring the tab up; SetupButtons is not run again after the claim is
    // added.
    docs->SetAccidentScope(*s);
    EXPECT_TRUE(s->PageShown(BookPage::AccidentTab));
    auto* model = child<QTableView>(s, "DBGAccident")->model();
    // One row also proves that claim 1 was left out. The assert stops the test here because the
    // cell checks below mean nothing on an empty grid.
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Incident date");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Incident time");
    // The stored 3 November is shown day first.
    EXPECT_EQ(model->index(0, 0).data().toString(), "03/11/2026");
    EXPECT_EQ(model->index(0, 1).data().toString(), "14:30");
}

TEST_F(Commands, NewClaimAsksTheKindAndOpensTheClaimWindow)
{
    openDocs();
    putBooking({{"RESNO", 11}, {"RA_NO", 21}, {"STATUS", 1}, {"UNIT", 12}});
    docs->SetupButtons(*s);
    // The claim is entered while the window is open.
    windows->whileShown = [this] { addClaim(21, 7, 1); };
    // The start of the question is enough to pick it out. Button2 is the second of the two
    // captions, "Accident" and "Theft", and so gives claim type 1.
    answer("What sort of insurance claim", platform::Answer::Button2); // "Theft"
    button("btnAccident")->click();
    ASSERT_EQ(windows->calls.size(), 1);
    EXPECT_TRUE(windows->calls[0].isNew);
    EXPECT_EQ(windows->calls[0].type, 1);
    EXPECT_EQ(windows->calls[0].unit, 12);
    EXPECT_EQ(windows->calls[0].number, 21);
    // Item 0 goes with a new claim; opening a logged one passes its ICLAIM instead, as the double
    // click below shows.
    EXPECT_EQ(windows->calls[0].item, 0);
    EXPECT_EQ(texts()[0], "Do you want to enter a new insurance claim");
    // The default is No, so confirming without reading does not start a claim.
    EXPECT_TRUE(boxes().seen[0].defaultNo);
    EXPECT_EQ(texts()[1], "What sort of insurance claim do you want to enter");
    EXPECT_EQ(boxes().seen[1].buttons, (QStringList{"Accident", "Theft"}));
    // The list is scoped again: the claim shows.
    EXPECT_TRUE(s->PageShown(BookPage::AccidentTab));

    // With claims logged the question warns first; "Accident" is claim type 0.
    responder->seen.clear();
    // Without this the next click would add claim 7 a second time.
    windows->whileShown = nullptr;
    button("btnAccident")->click();
    EXPECT_EQ(texts()[0], "There are insurance claims logged against this agreement\n"
                          "Are you sure you want to enter a new insurance claim");
    EXPECT_EQ(windows->calls.last().type, 0);

    // A double click opens the logged claim.
    docs->DBGAccidentDblClick(*s, 0);
    EXPECT_FALSE(windows->calls.last().isNew);
    // Item and type come from the grid's row, not from the last question: the row holds claim 7 of
    // type 1, while the call just before was for type 0.
    EXPECT_EQ(windows->calls.last().item, 7);
    EXPECT_EQ(windows->calls.last().type, 1);

    // No opens nothing; a window already open is reported.
    const int calls = windows->calls.size();
    answer("There are insurance claims", platform::Answer::No);
    button("btnAccident")->click();
    EXPECT_EQ(windows->calls.size(), calls);
    // The question still comes first and is passed this time; only then does the window fail to
    // open, which is why the last text is checked.
    windows->available = false;
    responder->seen.clear();
    button("btnAccident")->click();
    EXPECT_EQ(texts().last(), "The insurance claim processor is already running. Please exit Quintarell and try again");
}

TEST_F(Commands, GreenCardRequestAndHistory)
{
    openDocs();
    putBooking({{"RESNO", 11}, {"RA_NO", 21}, {"STATUS", 1}, {"UNIT", 12}});
    docs->SetupButtons(*s);
    EXPECT_FALSE(s->PageShown(BookPage::GCTab));
    // The row appears only while the window is open, so the tab can show afterwards only if the
    // handler scopes the grid again once the window returns.
    windows->whileShown = [this] {
        add("GCARD", {{"SEQNO", 3}, {"RESNO", 11}, {"UNIT", 12}, {"REQUESTED", QDate(2026, 12, 1)},
                      {"DFROM", QDate(2026, 12, 2)}, {"DTO", QDate(2026, 12, 9)}, {"USER", "ANNE"}, {"PHONE", "0123"}});
    };
    button("btnGreenCard")->click();
    EXPECT_EQ(texts()[0], "Do you want to request a new Green Card");
    EXPECT_TRUE(boxes().seen[0].defaultNo);
    ASSERT_EQ(windows->calls.size(), 1);
    EXPECT_EQ(windows->calls[0].window, "greencard");
    EXPECT_EQ(windows->calls[0].item, 0);
    EXPECT_EQ(windows->calls[0].unit, 12);
    // A green card is requested under the reservation number, 11; a claim is passed the agreement
    // number, 21.
    EXPECT_EQ(windows->calls[0].number, 11);
    EXPECT_TRUE(s->PageShown(BookPage::GCTab));
    auto* model = child<QTableView>(s, "DBGGreenCard")->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 4).data().toString(), "ANNE");
    docs->DBGGreenCardDblClick(*s, 0);
    // The double click passes the row's SEQNO.
    EXPECT_EQ(windows->calls.last().item, 3);
    responder->seen.clear();
    windows->whileShown = nullptr;
    windows->available = false;
    button("btnGreenCard")->click();
    EXPECT_EQ(texts()[0], "There are Green Cards issued against this agreement\n"
                          "Are you sure you want to request a new Green Card");
    EXPECT_EQ(texts().last(), "The Green Card processor is already running. Please exit Quintarell and try again");
}

TEST_F(Commands, RentalTypesTwoAndSevenTakeNoDeliveryBox)
{
    openDocs();
    auto* types = child<QComboBox>(s, "cbRentalType");
    types->clear();
    // Each entry is the rental type of the combo item at the same index, so the two lists must
    // keep the same order and length. Index 1 is type 2, index 2 is type 7 and the last item is
    // type 0.
    s->State().RentalTypeChoices = {1, 2, 7, 0};
    types->addItems({"Renter driving", "Authorised drivers", "Delivered", "Own insurance"});
    auto* delivered = child<QCheckBox>(s, "IsDelivered");
    types->setCurrentIndex(0);
    delivered->setChecked(true);
    EXPECT_FALSE(delivered->isHidden());
    for (int index : {1, 2}) {
        // Going back to a type that allows delivery and ticking the box again makes each pass
        // prove the hiding and clearing itself; otherwise the second pass could succeed on what
        // the first one left.
        types->setCurrentIndex(3);
        delivered->setChecked(true);
        types->setCurrentIndex(index);
        EXPECT_TRUE(delivered->isHidden()) << index;
        EXPECT_FALSE(delivered->isChecked()) << index;
    }
    types->setCurrentIndex(3);
    EXPECT_FALSE(delivered->isHidden());
}

TEST_F(Commands, DeliveryPanelFollowsTheDeliveredBox)
{
    openDocs();
    auto* delivered = child<QCheckBox>(s, "IsDelivered");
    auto* agree = child<QCheckBox>(s, "cbAgreeDelivered");
    // The box starts clear so that the first click ticks it and the second clears it. click is
    // used because setChecked does not emit the clicked signal.
    delivered->setChecked(false);
    agree->setChecked(true);
    delivered->click();
    EXPECT_FALSE(child<QWidget>(s, "DeliveryPanel")->isHidden());
    EXPECT_FALSE(agree->isChecked());
    // Ticked again so that the last check proves the agreement box is cleared when the panel
    // closes, not just when it opens.
    agree->setChecked(true);
    delivered->click();
    EXPECT_TRUE(child<QWidget>(s, "DeliveryPanel")->isHidden());
    EXPECT_FALSE(agree->isChecked());
}

TEST_F(Commands, DriversDeclarationsAskThePrintedQuestions)
{
    openDocs();
    putBooking({{"RESNO", 10}, {"RA_NO", 20}, {"STATUS", 1}, {"RESTYPE", 1}});
    docs->SetupButtons(*s);
    EXPECT_EQ(child<QCheckBox>(s, "Driver1AnyMedical")->text(), "Any physical defects");
    EXPECT_EQ(child<QCheckBox>(s, "Driver3Refused")->text(), "Ever refused insurance");
    // The short questions are 200 wide; each driver's answer label stands at 220, 410 wide, in
    // a large font, level with the driver's first question.
    const auto answerPlaced = [this](int left, int width, int fontSize) {
        for (int d = 1; d <= 3; ++d) {
            const QString D = QString("Driver%1").arg(d);
            auto* first = child<QCheckBox>(s, (D + "AnyMedical").toLatin1());
            // The label is searched for under the question's own parent because geometry is
            // relative to the parent: only then can its top be compared with first->y().
            auto* ask = first->parentWidget()->findChild<QLabel*>(QString("Ask%1").arg(d));
            // A failed assert leaves only this lambda, so the test carries on with the checks
            // after the call.
            ASSERT_TRUE(ask) << d;
            EXPECT_EQ(ask->geometry(), QRect(left, first->y(), width, 95)) << d;
            EXPECT_EQ(ask->font().pointSize(), fontSize) << d;
        }
    };
    EXPECT_EQ(child<QCheckBox>(s, "Driver2AnyAccidents")->width(), 200);
    answerPlaced(220, 410, 24);
    // With the scheme's wording every driver's four boxes ask its longer questions.
    s->State().IsIndependentSite = true;
    // The flag is set directly on the state; this call has to replace the short questions already
    // on the screen for the same booking.
    docs->SetupButtons(*s);
    for (int d = 1; d <= 3; ++d) {
        const QString D = QString("Driver%1").arg(d);
        EXPECT_EQ(child<QCheckBox>(s, (D + "AnyMedical").toLatin1())->text(),
                  "Any disease or physical infirmity which impairs the ability to drive");
        EXPECT_EQ(child<QCheckBox>(s, (D + "AnyAccidents").toLatin1())->text(),
                  "Any accident or loss, regardless of blame, during the last 3 years");
        EXPECT_EQ(child<QCheckBox>(s, (D + "Refused").toLatin1())->text(),
                  "Increased premiums, special terms/conditions applied, proposed declinature, policy cancelled or "
                  "refused to renew by an insurer");
        EXPECT_EQ(child<QCheckBox>(s, (D + "AnyConvictions").toLatin1())->text(),
                  "Any convictions or prosecutions pending for any criminal offence (include codes for any RTA "
                  "offences)");
        EXPECT_EQ(child<QCheckBox>(s, (D + "Refused").toLatin1())->font().pointSize(), 6);
        EXPECT_EQ(child<QCheckBox>(s, (D + "AnyConvictions").toLatin1())->width(), 510);
    }
    // The longer questions are 510 wide instead of 200, so the answer label moves from 220 to 520
    // to clear them, and is narrower with a smaller font.
    answerPlaced(520, 240, 16);
}
