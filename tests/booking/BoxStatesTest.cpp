// The shown, usable and read-only states of the agreement screen's boxes, pages and commands
// are one computation of the operation, the booking's status, the site's settings and the
// booking: its rules read without a screen, and the screen shows exactly what it works out.
#include "BookingFixture.h"

#include "booking/BoxStates.h"
#include "booking/CommandStates.h"
#include "main/genfunc/FormatFunctions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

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
        }
        for (const auto& [page, enabled] : states.pagesEnabled)
            EXPECT_EQ(!s->PageWidget(page)->testAttribute(Qt::WA_ForceDisabled), enabled)
                << what << " page enabled " << int(page);
        // A page's own tab (its main page is shown or not by the booking's people).
        for (const auto& [page, shown] : states.pagesShown) {
            QTabWidget* inner = s->InnerTabs(booking::Info(page).main);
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
