// The shown, usable and read-only states of the agreement screen's boxes, pages and commands
// are one computation of the operation, the booking's status, the site's settings and the
// booking: its rules read without a screen, and the screen shows exactly what it works out.
#include "BookingFixture.h"

#include "booking/BoxStates.h"
#include "booking/CommandStates.h"
#include "booking/lifecycle/LifeCycleScreen.h"
#include "main/genfunc/FormatFunctions.h"
#include "platform/PageControl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace bookingtest;
using booking::BookPage;
using booking::TBoxStateInput;
using booking::TBoxStates;
using Op = TBookingOperation;

namespace {

TBoxStateInput Input(Op op, int stored, bool invoiced, bool empty = false)
{
    TBoxStateInput in;
    in.operation = op;
    in.emptyBooking = empty;
    in.loaded = !empty;
    in.storedStatus = stored;
    in.invoiced = invoiced;
    in.workingStatus = op == Op::boBookIn ? 2 : (op == Op::boBookOut ? 1 : stored);
    in.unitChosen = stored > 0;
    return in;
}

bool PageEnabled(const TBoxStates& s, BookPage page)
{
    for (const auto& [p, enabled] : s.pagesEnabled)
        if (p == page)
            return enabled;
    ADD_FAILURE() << "page not decided";
    return false;
}

} // namespace

TEST(BoxStates, BookingInAnOpenAgreement)
{
    const TBoxStates s = booking::BoxStatesFor(Input(Op::boBookIn, 1, false));
    EXPECT_EQ(s.Of("MileageIn").shown, true);
    EXPECT_EQ(s.Of("MileageIn").enabled, true);
    EXPECT_EQ(s.Of("RentalFromDate").enabled, false);
    EXPECT_EQ(s.Of("RentalToDate").enabled, true); // its end until it is closed
    EXPECT_EQ(s.Of("VehicleDetails").shown, true);
    EXPECT_EQ(s.Of("VehicleDetails").enabled, true);
    EXPECT_EQ(s.Of("RentalDetails").enabled, true);
    EXPECT_EQ(s.Of("AmountStillOwing").shown, true);
    EXPECT_EQ(s.Of("CreditPanel").shown, false);
    EXPECT_EQ(s.Of("btnGoForIt").text, QString("Accept and produce invoice"));
    EXPECT_EQ(s.Of("btnGoForIt").shown, true);
    EXPECT_FALSE(PageEnabled(s, BookPage::PaymentDetails));
    EXPECT_FALSE(s.Of("btnPrint").shown.has_value()); // a booking on screen keeps its commands
}

TEST(BoxStates, CreditingAnInvoicedAgreement)
{
    const TBoxStates s = booking::BoxStatesFor(Input(Op::boCreditNote, 2, true));
    EXPECT_EQ(s.Of("CreditPanel").shown, true);
    EXPECT_EQ(s.Of("ChargedGroup").enabled, false);
    EXPECT_EQ(s.Of("SpecialRate").enabled, false);
    EXPECT_EQ(s.Of("btnSellExtra").enabled, true);
    EXPECT_EQ(s.Of("RentalDetails").enabled, false);
    EXPECT_EQ(s.Of("MileageIn").enabled, false);
    EXPECT_EQ(s.Of("btnGoForIt").text, QString("Accept and produce credit note"));
    EXPECT_FALSE(PageEnabled(s, BookPage::RenterLicenceAddress));
}

TEST(BoxStates, AmendingAnInvoicedAgreementSellsNoExtras)
{
    const TBoxStates s = booking::BoxStatesFor(Input(Op::boAmend, 2, true));
    EXPECT_EQ(s.Of("btnSellExtra").enabled, false);
    EXPECT_EQ(s.Of("btnDeleteExtra").enabled, false);
    EXPECT_EQ(s.Of("RentalDetails").enabled, false);
    EXPECT_EQ(s.Of("btnGoForIt").text, QString("Accept changes"));
    EXPECT_EQ(s.Of("ChargeFLD30").shown, true);
}

TEST(BoxStates, ANewReservationIsOpenToEveryEntry)
{
    const TBoxStates s = booking::BoxStatesFor(Input(Op::boNewReservation, 0, false, true));
    EXPECT_EQ(s.Of("btnPrint").shown, false);
    EXPECT_EQ(s.Of("btnBookOut").enabled, false);
    EXPECT_EQ(s.Of("CreateDaysText").shown, true);
    EXPECT_EQ(s.Of("RentalFromDate").enabled, true);
    EXPECT_EQ(s.Of("VehicleDetails").shown, false);
    EXPECT_EQ(s.Of("BookedOutOn").shown, false);
    EXPECT_TRUE(PageEnabled(s, BookPage::PaymentDetails));
    EXPECT_EQ(s.Of("btnGoForIt").text, QString("Accept and produce confirmation"));
}

TEST(BoxStates, TheTypedRateFollowsTheSettingAndACourtesyCarTypesNone)
{
    struct Case {
        bool courtesy, keyed, hireReadOnly, rateReadOnly;
    };
    for (const Case& c : {Case{false, false, false, true}, Case{false, true, true, false}, Case{true, false, true, true},
                          Case{true, true, true, true}}) {
        const TBoxStates s = booking::RateBoxStatesFor(c.courtesy, c.keyed);
        EXPECT_EQ(s.Of("RDHireCharge").readOnly, c.hireReadOnly) << c.courtesy << c.keyed;
        EXPECT_EQ(s.Of("RDDailyRate").readOnly, c.rateReadOnly) << c.courtesy << c.keyed;
    }
}

TEST(BoxStates, AnOperationClosesTheBrowsingCommandsAndOpensRejectAndBack)
{
    const TBoxStates editing = booking::EditStatesFor(true, true, true, false);
    for (const char* closed : {"btnBrowse", "btnInsert", "btnEdit", "ResNo", "IsAgreement", "btnClose", "btnAccept",
                               "btnGoForIt", "btnBookOut", "btnBookIn", "btnCash"})
        EXPECT_EQ(editing.Of(closed).enabled, false) << closed;
    EXPECT_EQ(editing.Of("btnReject").enabled, true);
    EXPECT_EQ(editing.Of("btnBack").shown, true);
    EXPECT_EQ(editing.Of("btnRemoveRenter").shown, true);
    EXPECT_EQ(editing.Of("MaintTab").shown, true);
    EXPECT_EQ(editing.Of("RenterSearch").shown, false);
    // Ended, without the pages: the browsing commands back, the page control left as it is.
    const TBoxStates ended = booking::EditStatesFor(false, false, false, false);
    EXPECT_EQ(ended.Of("btnEdit").enabled, true);
    EXPECT_EQ(ended.Of("btnReject").enabled, false);
    EXPECT_EQ(ended.Of("btnBack").shown, false);
    EXPECT_EQ(ended.Of("btnCredit").shown, false);
    EXPECT_FALSE(ended.Of("MaintTab").shown.has_value());
}

TEST(BoxStates, TheCommandBarOfAnOpenAgreement)
{
    documents::TCommandBarInput in;
    in.status = 1;
    in.rentalType = 1;
    in.payDays = 3;
    const documents::TCommandBar bar = documents::CommandBarFor(in);
    const TBoxStates s = booking::CommandBarStatesFor(bar, true, 1);
    EXPECT_EQ(s.Of("btnBookIn").text, bar.bookInCaption);
    EXPECT_EQ(s.Of("btnBookIn").enabled, bar.bookInEnabled);
    EXPECT_EQ(s.Of("btnBookOut").enabled, bar.bookOutEnabled);
    EXPECT_EQ(s.Of("btnAcrobat").shown, true);
    EXPECT_EQ(s.Of("btnGreenCard").enabled, true);
    EXPECT_EQ(s.Of("btnAccident").enabled, bar.claimEnabled);
    // A site that records no claims, and a closed agreement's travel documents.
    EXPECT_EQ(booking::CommandBarStatesFor(bar, false, 1).Of("btnAccident").enabled, false);
    EXPECT_EQ(booking::CommandBarStatesFor(bar, true, 2).Of("btnGreenCard").enabled, false);
}

// The commands of a booking read for display, by its status as stored, its invoicing, whether
// it is a credit note and whether anything is due on it.
TEST(BoxStates, TheCommandsOfABookingOnDisplay)
{
    struct Case {
        int status;
        bool invoiced, creditNote, due;
        bool bookOut, bookIn;
        const char* bookInCaption;
        bool cash, credit;
    };
    const Case cases[] = {
        {0, false, false, false, true, true, "&Delete", false, false},
        {0, false, false, true, true, true, "&Delete", true, false},
        {1, false, false, true, false, true, "Book &in", true, false},
        {1, false, false, false, false, true, "Book &in", false, false},
        {2, false, false, true, false, true, "&Invoice", false, false},
        {2, true, false, true, false, false, "&Invoice", true, true},
        {2, true, false, false, false, false, "&Invoice", false, true},
        {2, true, true, true, false, false, "&Invoice", true, false},
    };
    for (const Case& c : cases) {
        const TBoxStates s = booking::LoadedCommandStatesFor(c.status, c.invoiced, c.creditNote, c.due);
        const std::string what = "status " + std::to_string(c.status) + (c.invoiced ? " invoiced" : "")
            + (c.creditNote ? " credit note" : "") + (c.due ? " due" : "");
        EXPECT_EQ(s.Of("btnEdit").enabled, true) << what;
        EXPECT_EQ(s.Of("btnBookOut").enabled, c.bookOut) << what;
        EXPECT_EQ(s.Of("btnBookIn").enabled, c.bookIn) << what;
        EXPECT_EQ(s.Of("btnBookIn").text, QString(c.bookInCaption)) << what;
        EXPECT_EQ(s.Of("btnCash").enabled, c.cash) << what;
        EXPECT_EQ(s.Of("btnCredit").shown, c.credit) << what;
    }
}

TEST(BoxStates, TheCdwPerDayIsTypedUntilTheVehicleIsGivenOut)
{
    EXPECT_EQ(booking::CdwStatesFor(0, Op::boIdle).Of("CDWPerDay").readOnly, false);
    EXPECT_EQ(booking::CdwStatesFor(0, Op::boAmend).Of("CDWPerDay").readOnly, false);
    EXPECT_EQ(booking::CdwStatesFor(0, Op::boBookOut).Of("CDWPerDay").readOnly, false);
    EXPECT_EQ(booking::CdwStatesFor(1, Op::boBookOut).Of("CDWPerDay").readOnly, false);
    EXPECT_EQ(booking::CdwStatesFor(1, Op::boAmend).Of("CDWPerDay").readOnly, true);
    EXPECT_EQ(booking::CdwStatesFor(1, Op::boBookIn).Of("CDWPerDay").readOnly, true);
    EXPECT_EQ(booking::CdwStatesFor(2, Op::boCreditNote).Of("CDWPerDay").readOnly, true);
}

// ---- pricing ----
// The boxes shown as the hire is priced: the overheight excess for a van group, the interim
// figures of an agreement invoiced by interim invoices, a credit note's excess miles when the
// agreement charged excess mileage, the quotation's panel; the credit accepted once its boxes
// are left.
TEST(BoxStates, TheFiguresShownAsTheHireIsPriced)
{
    const struct {
        TBoxStates (*states)(bool);
        QStringList boxes;
    } tables[] = {
        {booking::OverheightStatesFor, {"OverHeightLiability", "OverHeightLiabilityCaption"}},
        {booking::InterimFigureStatesFor,
         {"InvDays", "InvDaysCaption", "DaysToInv", "DaysToInvCaption", "IVDate", "IVDateCaption", "ChargeFLD17",
          "ChargeFLD18", "ChargeFLD19", "ChargeFLD20", "ChargeFLD21", "ChargeFLD22", "ChargeFLD23", "ChargeFLD28",
          "Charge17Caption", "Charge21Caption", "Charge28Caption"}},
        {booking::CreditExcessStatesFor, {"CreditMiles", "CreditMilesCaption", "CreditXS", "CreditXSCaption"}},
        {booking::QuotePanelStatesFor, {"VemkoQuotePanel"}},
    };
    for (const auto& t : tables)
        for (bool shown : {false, true}) {
            const TBoxStates s = t.states(shown);
            ASSERT_EQ(s.boxes.size(), t.boxes.size()) << t.boxes.first().toStdString();
            for (const QString& box : t.boxes) {
                EXPECT_EQ(s.Of(box).shown, shown) << box.toStdString();
                EXPECT_FALSE(s.Of(box).enabled.has_value()) << box.toStdString();
            }
        }
    const TBoxStates credit = booking::CreditEnteredStates();
    ASSERT_EQ(credit.boxes.size(), 1);
    EXPECT_EQ(credit.Of("btnGoForIt").enabled, true);
}

// The load: the header's note that the vehicle is delivered follows the booking's stored tick.
TEST(BoxStates, TheDeliveredNoteShowsForADeliveredVehicle)
{
    for (bool delivered : {false, true})
        EXPECT_EQ(booking::DeliveredStatesFor(delivered).Of("VehicleDelivered").shown, delivered);
}

// The interim invoice panel: an interim invoice is typed and keeps the accept and printing
// commands away; a final one shows the excess mileage as the book-in has it.
TEST(BoxStates, TheInterimPanelFollowsTheInvoiceItProduces)
{
    const struct {
        bool final;
        int interims;
        bool extras;
    } cases[] = {{false, 0, false}, {false, 2, true}, {true, 0, true}, {true, 3, false}};
    for (const auto& c : cases) {
        const TBoxStates s = booking::InterimPanelStatesFor(c.final, c.interims, c.extras);
        const std::string what = std::string(c.final ? "final" : "interim") + " after " + std::to_string(c.interims);
        EXPECT_EQ(s.Of("InterimDays").readOnly, c.final) << what;
        EXPECT_EQ(s.Of("IMileage").readOnly, c.final) << what;
        EXPECT_EQ(s.Of("btnAddInterim").text, QString(c.final ? "Produce final invoice" : "Produce interim invoice")) << what;
        EXPECT_EQ(s.Of("btnRejectInterim").text, QString(c.final ? "Reject final invoice" : "Reject interim invoice")) << what;
        for (const char* name : {"IExcessCaption", "IExcessGoods", "IExcessVAT", "IExcessTotal"})
            EXPECT_EQ(s.Of(name).shown, c.final) << what << " " << name;
        EXPECT_EQ(s.Of("InterimDetails").shown, c.interims > 0) << what;
        EXPECT_EQ(s.Of("InterimExtras").shown, c.extras) << what;
        EXPECT_EQ(s.Of("InterimExtras").text, QString(c.final ? "Extras to be invoiced on this final invoice"
                                                              : "Extras to be invoiced on this interim invoice"))
            << what;
        // The panel is up over the pages, which are out of use meanwhile.
        EXPECT_EQ(s.Of("InterimPanel").shown, true) << what;
        EXPECT_EQ(s.Of("MaintTab").enabled, false) << what;
        // A final invoice is produced within the book-in, whose commands stay as they are.
        const std::optional<bool> off = c.final ? std::nullopt : std::optional<bool>(false);
        EXPECT_EQ(s.Of("MileageOut").enabled, off) << what;
        EXPECT_EQ(s.Of("btnAccept").enabled, off) << what;
        EXPECT_EQ(s.Of("btnGoForIt").enabled, off) << what;
        EXPECT_EQ(s.Of("btnPrint").shown, off) << what;
        EXPECT_EQ(s.Of("btnAcrobat").shown, off) << what;
    }
}

// Put away, the interim panel gives the pages back.
TEST(BoxStates, TheInterimPanelPutAwayGivesThePagesBack)
{
    for (bool shown : {false, true}) {
        const TBoxStates s = booking::InterimPanelShownStates(shown);
        EXPECT_EQ(s.Of("InterimPanel").shown, shown);
        EXPECT_EQ(s.Of("MaintTab").enabled, !shown);
    }
}

TEST(BoxStates, StartingAndEndingAnOperation)
{
    const TBoxStates amend = booking::AmendStartStates();
    EXPECT_EQ(amend.Of("btnBookIn").enabled, false);
    EXPECT_EQ(amend.Of("btnInterim").shown, false);
    EXPECT_EQ(amend.Of("btnExchange").shown, false);
    EXPECT_EQ(amend.Of("btnAddAdditional").enabled, true);

    for (Op op : {Op::boBookOut, Op::boBookIn, Op::boCreditNote}) {
        const TBoxStates s = booking::OperationStartStatesFor(op);
        const std::string what = "op " + std::to_string(int(op));
        EXPECT_EQ(s.Of("btnPrint").shown, false) << what;
        EXPECT_EQ(s.Of("btnAcrobat").shown, false) << what;
        EXPECT_EQ(s.Of("btnPanic").enabled, op == Op::boBookOut ? std::optional<bool>(true) : std::nullopt) << what;
        EXPECT_EQ(s.Of("MileageOut").enabled, op == Op::boBookIn ? std::optional<bool>(false) : std::nullopt)
            << what;
        EXPECT_EQ(s.Of("CreditPanel").shown, op == Op::boCreditNote ? std::optional<bool>(true) : std::nullopt)
            << what;
    }

    const TBoxStates questions = booking::NewBookingQuestionStatesFor(false, false);
    EXPECT_EQ(questions.Of("InsertPanel").shown, true);
    EXPECT_EQ(questions.Of("ButtonPanel").shown, false);
    EXPECT_EQ(questions.Of("AddCOIPanel").shown, false);
    EXPECT_EQ(questions.Of("IsGDS").shown, false);
    EXPECT_EQ(questions.Of("DeliveryPanel").shown, false);
    const TBoxStates ownInsurance = booking::NewBookingQuestionStatesFor(true, true);
    EXPECT_EQ(ownInsurance.Of("AddCOIPanel").shown, true);
    EXPECT_EQ(ownInsurance.Of("IsGDS").shown, true);

    const TBoxStates answered = booking::InsertPanelStatesFor(false);
    EXPECT_EQ(answered.Of("InsertPanel").shown, false);
    EXPECT_EQ(answered.Of("ButtonPanel").shown, true);

    // Abandoned with the expiry panel up: it goes and what it closed off comes back.
    const TBoxStates expired = booking::AbandonStatesFor(true);
    EXPECT_EQ(expired.Of("VclPanel").shown, false);
    EXPECT_EQ(expired.Of("ExpiryPanel").shown, false);
    EXPECT_EQ(expired.Of("MaintTab").enabled, true);
    EXPECT_EQ(expired.Of("ButtonPanel").enabled, true);
    const TBoxStates plain = booking::AbandonStatesFor(false);
    EXPECT_EQ(plain.Of("VclPanel").shown, false);
    EXPECT_FALSE(plain.Of("MaintTab").enabled.has_value());
    EXPECT_FALSE(plain.Of("ButtonPanel").enabled.has_value());

    const TBoxStates reinstating = booking::ReinstatePanelStatesFor(true);
    EXPECT_EQ(reinstating.Of("ReinstatePanel").shown, true);
    EXPECT_EQ(reinstating.Of("ReinstateDetails").shown, false);
    EXPECT_EQ(reinstating.Of("ButtonPanel").shown, false);
    EXPECT_EQ(reinstating.Of("MaintTab").enabled, false);
    const TBoxStates reinstated = booking::ReinstatePanelStatesFor(false);
    EXPECT_EQ(reinstated.Of("ReinstatePanel").shown, false);
    EXPECT_FALSE(reinstated.Of("ReinstateDetails").shown.has_value());
    EXPECT_EQ(reinstated.Of("ButtonPanel").shown, true);
    EXPECT_EQ(reinstated.Of("MaintTab").enabled, true);

    const TBoxStates idle = booking::IdleCommandStates();
    EXPECT_EQ(idle.Of("InsertPanel").shown, false);
    EXPECT_EQ(idle.Of("ButtonPanel").shown, true);
    EXPECT_EQ(idle.Of("btnPanic").enabled, false);
}

// ---- the life cycle's commands and panels ----

// The number box's caption and the commands' tips name the kind of booking browsed.
TEST(BoxStates, TheNumberBoxAndTheCommandsNameTheKindOfBookingBrowsed)
{
    struct Case {
        bool agreement;
        const char *caption, *captionTip, *edit, *insert, *browse, *accept, *reject;
    };
    const Case cases[] = {
        {true, "Agreement number", "Click here to view reservations", "Edit the currently selected agreement",
         "Insert a new agreement", "Select agreement from a browse list", "Accept amendments made to this agreement",
         "Reject amendments made to this agreement"},
        {false, "Reservation number", "Click here to view agreements", "Edit the currently selected reservation",
         "Insert a new reservation", "Select reservation from a browse list",
         "Accept amendments made to this reservation", "Reject amendments made to this reservation"},
    };
    for (const Case& c : cases) {
        const TBoxStates s = booking::BookingKindStatesFor(c.agreement);
        EXPECT_EQ(s.Of("IsAgreement").text, QString(c.caption));
        EXPECT_EQ(s.Of("IsAgreement").toolTip, QString(c.captionTip));
        EXPECT_EQ(s.Of("btnEdit").toolTip, QString(c.edit));
        EXPECT_EQ(s.Of("btnInsert").toolTip, QString(c.insert));
        EXPECT_EQ(s.Of("btnBrowse").toolTip, QString(c.browse));
        EXPECT_EQ(s.Of("btnAccept").toolTip, QString(c.accept));
        EXPECT_EQ(s.Of("btnReject").toolTip, QString(c.reject));
    }
}

// The accept command of the Charges page is captioned as the operation names it; an agreement
// closed now and invoiced later is closed by it. An operation without the command leaves it be.
TEST(BoxStates, TheAcceptCommandIsCaptionedByTheOperation)
{
    struct Case {
        Op op;
        bool invoiceLater;
        const char* caption; // none: not decided
    };
    const Case cases[] = {
        {Op::boNewReservation, false, "Accept and produce confirmation"},
        {Op::boNewAgreement, false, "Accept and produce agreement"},
        {Op::boBookOut, false, "Accept and produce agreement"},
        {Op::boAmend, false, "Accept changes"},
        {Op::boBookIn, false, "Accept and produce invoice"},
        {Op::boBookIn, true, "Accept and close agreement"},
        {Op::boCreditNote, false, "Accept and produce credit note"},
        {Op::boIdle, false, nullptr},
        {Op::boReceiveCash, false, nullptr},
    };
    for (const Case& c : cases) {
        const TBoxStates s = booking::AcceptCaptionStatesFor(c.op, c.invoiceLater);
        const std::string what = "op " + std::to_string(int(c.op)) + (c.invoiceLater ? " invoice later" : "");
        EXPECT_EQ(s.Of("btnGoForIt").text, c.caption ? std::optional<QString>(QString(c.caption)) : std::nullopt)
            << what;
        // The caption is the one the operation's own box states give.
        if (!c.invoiceLater) {
            EXPECT_EQ(s.Of("btnGoForIt").text, booking::BoxStatesFor(Input(c.op, 0, false)).Of("btnGoForIt").text)
                << what;
        }
        EXPECT_FALSE(s.Of("btnGoForIt").enabled.has_value()) << what;
    }
}

TEST(BoxStates, TheLifeCyclesCommandsAndPanels)
{
    for (bool usable : {true, false}) {
        EXPECT_EQ(booking::PanicStatesFor(usable).Of("btnPanic").enabled, usable);
        EXPECT_EQ(booking::DeliveredStatesFor(usable).Of("VehicleDelivered").shown, usable);
        EXPECT_EQ(booking::PayerKindStatesFor(usable).Of("cbPayType").enabled, usable);
    }
    // The accept commands opened: the command bar's, with the Charges page's when asked.
    const TBoxStates barOnly = booking::AcceptOpenStatesFor(false);
    EXPECT_EQ(barOnly.Of("btnAccept").enabled, true);
    EXPECT_FALSE(barOnly.Of("btnGoForIt").enabled.has_value());
    const TBoxStates both = booking::AcceptOpenStatesFor(true);
    EXPECT_EQ(both.Of("btnAccept").enabled, true);
    EXPECT_EQ(both.Of("btnGoForIt").enabled, true);
    // Cash received: the receipt panel up, the accept command usable.
    const TBoxStates cash = booking::CashReceiptStates();
    EXPECT_EQ(cash.Of("CashReceiptPanel").shown, true);
    EXPECT_EQ(cash.Of("btnAccept").enabled, true);
    // The payment page: its next command always; the payer kind chosen only during an operation.
    const TBoxStates idle = booking::PaymentPageStatesFor(false);
    EXPECT_EQ(idle.Of("btnNext8").shown, true);
    EXPECT_FALSE(idle.Of("cbPayType").enabled.has_value());
    const TBoxStates operating = booking::PaymentPageStatesFor(true);
    EXPECT_EQ(operating.Of("btnNext8").shown, true);
    EXPECT_EQ(operating.Of("cbPayType").enabled, true);
}

namespace {

struct BoxStatesOnScreen : BookingFixture {
    TBookMaint* s = nullptr;

    // A booking row of the status given on the screen's booking table, current.
    void putBooking(int resNo, int status, bool invoiced)
    {
        db::Table& b = s->Table("Booking");
        b.append();
        b.field("RESNO").setValue(resNo);
        b.field("RA_NO").setValue(status > 0 ? resNo + 100 : 0);
        b.field("STATUS").setValue(status);
        b.field("LINVOICED").setValue(invoiced);
        b.field("RESTYPE").setValue(1);
        b.post();
        ASSERT_TRUE(b.seek(FormatNumber6(std::int64_t(resNo)), db::SeekMode::Exact));
    }
    // Every box, page and command the computation decides shows on the screen as decided.
    void expectApplied(const TBoxStates& states, const std::string& what)
    {
        for (const auto& [name, state] : states.boxes) {
            QWidget* w = s->FindIfAny<QWidget>(name);
            if (!w)
                continue;
            if (state.shown)
                EXPECT_EQ(!w->isHidden(), *state.shown) << what << " shown " << name.toStdString();
            if (state.enabled)
                EXPECT_EQ(!w->testAttribute(Qt::WA_ForceDisabled), *state.enabled)
                    << what << " enabled " << name.toStdString();
            if (state.readOnly)
                if (auto* e = qobject_cast<QLineEdit*>(w))
                    EXPECT_EQ(e->isReadOnly(), *state.readOnly) << what << " read-only " << name.toStdString();
            if (state.text)
                if (auto* b = qobject_cast<QAbstractButton*>(w))
                    EXPECT_EQ(b->text(), *state.text) << what << " text " << name.toStdString();
            if (state.toolTip)
                EXPECT_EQ(w->toolTip(), *state.toolTip) << what << " tip " << name.toStdString();
        }
        for (const auto& [page, enabled] : states.pagesEnabled)
            EXPECT_EQ(!s->PageWidget(page)->testAttribute(Qt::WA_ForceDisabled), enabled)
                << what << " page enabled " << int(page);
        // A page's own tab (its main page is shown or not by the booking's people).
        for (const auto& [page, shown] : states.pagesShown) {
            platform::PageControl* inner = s->InnerTabs(booking::Info(page).main);
            ASSERT_NE(inner, nullptr);
            EXPECT_EQ(inner->isTabVisible(inner->indexOf(s->PageWidget(page))), shown)
                << what << " page shown " << int(page);
        }
    }
};

} // namespace

// For each operation, status as stored, invoicing, special rates and rate setting, the screen
// shows the states the computation gives, every box, page and command of them.
TEST_F(BoxStatesOnScreen, TheScreenShowsWhatTheComputationGives)
{
    makeFolder();
    s = openScreen();
    ASSERT_TRUE(s->Ready());
    const Op operations[] = {Op::boIdle,  Op::boNewReservation, Op::boNewAgreement, Op::boAmend,
                             Op::boBookOut, Op::boBookIn,        Op::boCreditNote};
    struct Stored {
        int status;
        bool invoiced;
    };
    const Stored stored[] = {{0, false}, {1, false}, {2, false}, {2, true}};
    int resNo = 1;
    for (bool specialRates : {false, true}) {
        if (specialRates)
            add("TARIFF", {{"GROUP", "A"}, {"TARIFF", "CORP"}});
        for (const Stored& st : stored) {
            putBooking(resNo++, st.status, st.invoiced);
            if (HasFailure())
                return;
            for (Op op : operations) {
                for (bool keyed : {false, true}) {
                    const bool empty = IsNewBooking(op);
                    TBookingState& state = s->State();
                    state.OperationType = op;
                    state.CurrentStatus = op == Op::boBookIn ? 2 : (op == Op::boBookOut ? 1 : st.status);
                    state.KeyedDailyRate = keyed;
                    const std::string what = "op " + std::to_string(int(op)) + " status " + std::to_string(st.status)
                        + (st.invoiced ? " invoiced" : "") + (specialRates ? " special rates" : "")
                        + (keyed ? " keyed rate" : "");
                    s->SetVisibles(empty);
                    s->SetRateBoxStates();
                    const TBoxStates states = s->BoxStates(empty);
                    EXPECT_EQ(states.Of("SpecialRate").shown, specialRates) << what;
                    expectApplied(states, what);
                    expectApplied(booking::RateBoxStatesFor(state.CourtesyRental, keyed), what);
                    // The commands an operation opens and closes.
                    for (int flags = 0; flags < 16; ++flags) {
                        const bool editing = flags & 1, setPages = flags & 2, remove = flags & 4, accept = flags & 8;
                        s->EditOn(editing, setPages, remove, accept);
                        expectApplied(booking::EditStatesFor(editing, setPages, remove, accept),
                                      what + " editing flags " + std::to_string(flags));
                    }
                }
            }
        }
    }
}

// A booking chosen by its number, as a clerk does, shows the commands and the CDW state the
// computation gives for its stored status, invoicing and the amount due on it.
TEST_F(BoxStatesOnScreen, ABookingChosenForDisplayShowsItsComputedCommands)
{
    makeFolder();
    struct Stored {
        int resNo, raNo, status;
        bool invoiced;
    };
    const Stored stored[] = {{11, 0, 0, false}, {12, 112, 1, false}, {13, 113, 2, false}, {14, 114, 2, true}};
    for (const Stored& b : stored)
        addBooking(b.resNo, b.raNo, b.status, QDate(2026, 12, 1), 7, b.invoiced);
    s = openScreen();
    ASSERT_TRUE(s->Ready());
    for (const Stored& b : stored) {
        chooseBooking(s, false, b.resNo);
        settle();
        const std::string what = "booking " + std::to_string(b.resNo);
        ASSERT_EQ(s->State().CurrentStatus, b.status) << what;
        const bool due = lifecycle::TotalFigure(*s, TotalField::FinalDue) > Currency();
        expectApplied(booking::LoadedCommandStatesFor(b.status, b.invoiced, false, due), what);
        expectApplied(booking::CdwStatesFor(b.status, Op::boIdle), what);
        EXPECT_EQ(child<QPushButton>(s, "btnBookIn")->text(),
                  QString(b.status == 0 ? "&Delete" : (b.status == 2 ? "&Invoice" : "Book &in")))
            << what;
        EXPECT_EQ(child<QLineEdit>(s, "CDWPerDay")->isReadOnly(), b.status >= 1) << what;
    }
}

// Pricing, the vehicle and the extras: the vehicle list and the reinstated vehicle's details
// shown or put away, the miles out entered once a vehicle is taken, the CDW box where CDW is
// sold, and the extras' edit box closing the commands while it is up.
TEST(BoxStates, TheVehicleListReinstatingAndTheExtrasEditBox)
{
    for (bool shown : {false, true}) {
        const std::string what = shown ? "shown" : "put away";
        EXPECT_EQ(booking::VehicleListStatesFor(shown).Of("VclPanel").shown, shown) << what;
        EXPECT_EQ(booking::ReinstateDetailsStatesFor(shown).Of("ReinstateDetails").shown, shown) << what;
        EXPECT_EQ(booking::ExtraListStatesFor(shown).Of("DBGExtDefPanel").shown, shown) << what;
        for (const char* box : {"CDWCaption", "CDWPerDay"})
            EXPECT_EQ(booking::VehicleCdwStatesFor(shown).Of(box).shown, shown) << what << " " << box;
    }
    const TBoxStates taken = booking::VehicleTakenStates();
    EXPECT_EQ(taken.Of("MileageOut").enabled, true);
    ASSERT_EQ(taken.boxes.size(), 1);

    const struct {
        bool shown, codeTyped;
        std::optional<bool> codeEnabled;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, std::nullopt}, {false, false, std::nullopt}};
    for (const auto& c : cases) {
        const TBoxStates s = booking::ExtraEditStatesFor(c.shown, c.codeTyped);
        const std::string what = std::string(c.shown ? "up" : "down") + (c.codeTyped ? " code typed" : " code kept");
        EXPECT_EQ(s.Of("EditCharge").shown, c.shown) << what;
        for (const char* command : {"btnSellExtra", "btnEditExtra", "btnDeleteExtra", "ButtonPanel"})
            EXPECT_EQ(s.Of(command).enabled, !c.shown) << what << " " << command;
        EXPECT_EQ(s.Of("ChargeCode").enabled, c.codeEnabled) << what;
    }
}

// The number box's mode switched by clicking its caption, as a clerk does: the caption and the
// commands' tips on the screen are those the table gives.
TEST_F(BoxStatesOnScreen, TheKindOfBookingBrowsedNamesTheCommandsOnTheScreen)
{
    makeFolder();
    s = openScreen();
    ASSERT_TRUE(s->Ready());
    for (bool agreement : {!s->State().AgreementMode, s->State().AgreementMode}) {
        numberMode(s, agreement);
        const std::string what = agreement ? "agreements" : "reservations";
        expectApplied(booking::BookingKindStatesFor(agreement), what);
        EXPECT_EQ(child<QLabel>(s, "IsAgreement")->text(), agreement ? "Agreement number" : "Reservation number") << what;
        EXPECT_EQ(child<QPushButton>(s, "btnInsert")->toolTip(),
                  agreement ? "Insert a new agreement" : "Insert a new reservation")
            << what;
    }
}

// The load: a booking chosen for display shows the delivered note as its own stored tick
// decides it, whatever the booking shown before had.
TEST_F(BoxStatesOnScreen, ABookingChosenForDisplayShowsItsOwnDeliveredNote)
{
    makeFolder();
    addBooking(21, 121, 1, QDate(2026, 12, 1), 0, false);
    addBooking(22, 122, 1, QDate(2026, 12, 1), 0, false);
    {
        db::Table t;
        open(t, "BOOKING", "RESNO");
        ASSERT_TRUE(t.seek(FormatNumber6(21), db::SeekMode::Exact));
        t.edit();
        t.field("DELIVERED").setAsBoolean(true);
        t.post();
    }
    s = openScreen();
    ASSERT_TRUE(s->Ready());
    EXPECT_TRUE(child<QLabel>(s, "VehicleDelivered")->isHidden());
    const std::pair<int, bool> chosen[] = {{21, true}, {22, false}, {21, true}};
    for (const auto& [resNo, delivered] : chosen) {
        chooseBooking(s, false, resNo);
        settle();
        const std::string what = "booking " + std::to_string(resNo);
        expectApplied(booking::DeliveredStatesFor(delivered), what);
        EXPECT_EQ(!child<QLabel>(s, "VehicleDelivered")->isHidden(), delivered) << what;
    }
}

// ---- the documents: the delivery questions, the drivers' declarations, the hint of "Book in" ----

// A new booking is asked whether its vehicle is delivered unless the rental type is authorised
// drivers of a company (2) or a delivered-car scheme (7); the terms show while it is ticked.
TEST(BoxStates, TheDeliveryQuestionsFollowTheRentalTypeAndTheTick)
{
    for (int type = 0; type <= 11; ++type) {
        const bool asked = type != 2 && type != 7;
        EXPECT_EQ(booking::DeliveryAsked(type), asked) << type;
        EXPECT_EQ(booking::DeliveredTickStatesFor(type).Of("IsDelivered").shown, asked) << type;
    }
    EXPECT_EQ(booking::DeliveryTermsStatesFor(true).Of("DeliveryPanel").shown, true);
    EXPECT_EQ(booking::DeliveryTermsStatesFor(false).Of("DeliveryPanel").shown, false);
}

// Every driver's four declaration boxes ask the printed questions: the short ones, or the
// scheme's wording on an independent site.
TEST(BoxStates, TheDriversDeclarationsAskThePrintedQuestions)
{
    const QStringList shortOnes = {"Any physical defects", "Any accidents", "Ever refused insurance", "Any convictions"};
    const char* const boxes[] = {"AnyMedical", "AnyAccidents", "Refused", "AnyConvictions"};
    for (bool independent : {false, true}) {
        const QStringList asked = independent ? documents::SchemeProposalQuestions() : shortOnes;
        ASSERT_EQ(asked.size(), 4);
        const TBoxStates s = booking::DriverQuestionStatesFor(independent);
        EXPECT_EQ(s.boxes.size(), 12);
        for (int d = 1; d <= 3; ++d)
            for (int q = 0; q < 4; ++q)
                EXPECT_EQ(s.Of(QString("Driver%1%2").arg(d).arg(boxes[q])).text, asked[q]) << d << boxes[q];
    }
}

// The hint of "Book in" goes with its caption, for a reservation, an open and a closed agreement.
TEST(BoxStates, TheBookInHintGoesWithItsCaption)
{
    struct Case {
        int status;
        bool invoiced;
        const char* caption;
        const char* hint;
    };
    const Case cases[] = {{0, false, "&Delete", "Delete this reservation"},
                          {2, false, "&Invoice", "Invoice this closed agreement"}};
    for (const Case& c : cases) {
        documents::TCommandBarInput in;
        in.status = c.status;
        in.invoiced = c.invoiced;
        in.rentalType = 1;
        const documents::TCommandBar bar = documents::CommandBarFor(in);
        const TBoxStates s = booking::CommandBarStatesFor(bar, true, c.status);
        EXPECT_EQ(s.Of("btnBookIn").text, QString(c.caption)) << c.status;
        EXPECT_EQ(s.Of("btnBookIn").toolTip, QString(c.hint)) << c.status;
    }
}

// On the screen: the rental type chosen and the delivered tick show the states worked out from
// the booking's model, and the tick cleared by a type that is not delivered is the model's.
TEST_F(BoxStatesOnScreen, TheDeliveryQuestionsOnTheScreenAreTheModels)
{
    makeFolder();
    s = openScreen();
    ASSERT_TRUE(s->Ready());
    numberMode(s, false);
    s->Services().Command(*s, "btnInsert", "");
    auto* types = child<QComboBox>(s, "cbRentalType");
    auto* delivered = child<QCheckBox>(s, "IsDelivered");
    ASSERT_GE(types->count(), 1);
    const QList<int>& choices = s->State().RentalTypeChoices;
    for (int index = 0; index < types->count(); ++index) {
        types->setCurrentIndex(index);
        if (!delivered->isHidden())
            delivered->click();
        const int type = index < choices.size() ? choices[index] : index;
        const std::string what = "rental type " + std::to_string(type);
        EXPECT_EQ(s->Model().RentalType, index) << what;
        expectApplied(booking::DeliveredTickStatesFor(type), what);
        expectApplied(booking::DeliveryTermsStatesFor(s->Model().IsDelivered), what);
        EXPECT_EQ(s->Model().IsDelivered, delivered->isChecked()) << what;
        EXPECT_EQ(s->Model().IsDelivered, booking::DeliveryAsked(type)) << what;
        EXPECT_FALSE(s->Model().AgreeDelivered) << what;
        // Unticked again for the next type.
        if (delivered->isChecked())
            delivered->click();
        EXPECT_FALSE(s->Model().IsDelivered) << what;
    }
}

// ---- the life cycle: the new booking's panel ----

// The panel of a new booking's questions names the kind of booking added and whose insurance
// it is on; nothing else of the panel is decided by it.
TEST(BoxStates, TheNewBookingsPanelIsCaptionedByItsKindAndInsurance)
{
    const struct {
        bool agreement, ownInsurance;
        const char* caption;
    } cases[] = {
        {false, false, "Adding a new reservation using your insurance"},
        {false, true, "Adding a new reservation with customer own insurance"},
        {true, false, "Adding a new agreement using your insurance"},
        {true, true, "Adding a new agreement with customer own insurance"},
    };
    for (const auto& c : cases) {
        const TBoxStates s = booking::NewBookingCaptionStatesFor(c.agreement, c.ownInsurance);
        EXPECT_EQ(s.Of("InsertCaption").text, QString(c.caption)) << c.caption;
        EXPECT_EQ(s.boxes.size(), 1) << c.caption;
    }
}
