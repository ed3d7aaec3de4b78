// TPricing: the boxes and labels of the pricing area that the screen's frame leaves out (the
// VAT and totals of the rates, day names, the credit-note boxes, the extras edit box and
// totals, the vehicle list), and the handling of leaving and entering the pricing boxes.
#include "booking/pricing/Pricing.h"

#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/CommandStates.h"
#include "main/shell/AskBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <vector>

using Op = TBookingOperation;

namespace {

QLabel* AddLabel(QWidget* parent, QGridLayout* grid, const QString& name, const QString& text, int row, int column)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    grid->addWidget(l, row, column);
    return l;
}

QLineEdit* AddEdit(QWidget* parent, QGridLayout* grid, const QString& name, const QString& caption, int row,
                   int maxLength)
{
    AddLabel(parent, grid, name + "Caption", caption, row, 0);
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    grid->addWidget(e, row, 1);
    return e;
}

QGridLayout* GridOf(QWidget* w)
{
    if (!w)
        return nullptr;
    if (auto* g = qobject_cast<QGridLayout*>(w->layout()))
        return g;
    return nullptr;
}

// The boxes whose leaving this area handles.
const std::vector<booking::Box>& ExitBoxes()
{
    using B = booking::Box;
    static const std::vector<booking::Box> boxes = {
        B::RentalFromDate, B::RentalToDate,    B::RentalFromTime,      B::RentalToTime,   B::CreateDaysText,
        B::DaysCharged,    B::RDHireCharge,    B::RDDailyRate,         B::MileageIn,      B::FreeMiles,
        B::ExcessPence,    B::DamageLiability, B::TheftLiability,      B::CDWPerDay,      B::CreditRental,
        B::CreditDays,     B::CreditMiles,     B::CreditXS,            B::CreditCDW,      B::ChargeCode,
        B::ChargeUnitCost, B::OverHeightLiability, B::MileageOut,      B::CreditStart};
    return boxes;
}

// Their object names, as the boxes watched are known by.
const QStringList& ExitBoxNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (booking::Box box : ExitBoxes())
            list << booking::BoxName(box);
        return list;
    }();
    return names;
}

} // namespace

void TPricing::Build(TBookMaint& screen)
{
    if (built_)
        return;
    built_ = true;
    screen_ = &screen;

    // Rental details: VAT and totals of the rates, the weekend box, day names, invoiced days.
    if (auto* rental = screen.findChild<QGroupBox*>("RentalDetails")) {
        QGridLayout* g = GridOf(rental);
        int r = g->rowCount();
        auto* weekend = new QCheckBox("Weekend rate", rental);
        weekend->setObjectName("WeekendRate");
        g->addWidget(weekend, r++, 1);
        connect(weekend, &QCheckBox::clicked, this, [this, &screen] { WeekendRateClick(screen); });
        for (const auto& [name, caption] : {std::pair{"RDDailyVat", "Daily rate VAT"}, std::pair{"RDDailyTotal", "Daily rate total"},
                                            std::pair{"RDHireVat", "Hire charge VAT"}, std::pair{"RDHireTotal", "Hire charge total"},
                                            std::pair{"FromDay", "From"}, std::pair{"ToDay", "To"},
                                            std::pair{"InvDays", "Days invoiced"}, std::pair{"DaysToInv", "Days to invoice"},
                                            std::pair{"IVDate", "Invoiced to"}}) {
            AddLabel(rental, g, QString(name) + "Caption", caption, r, 0);
            AddLabel(rental, g, name, QString(name).startsWith("RD") ? "0.00" : QString(), r++, 1);
        }
    }
    if (auto* vehicle = screen.findChild<QGroupBox*>("VehicleDetails")) {
        QGridLayout* g = GridOf(vehicle);
        const int r = g->rowCount();
        AddLabel(vehicle, g, "TotalMilesCaption", "driven", r, 0);
        AddLabel(vehicle, g, "TotalMiles", "0", r, 1);
    }
    // Credit-note boxes beside the credit CDW.
    if (auto* credit = screen.findChild<QGroupBox*>("CreditPanel")) {
        QGridLayout* g = GridOf(credit);
        int r = g->rowCount();
        AddEdit(credit, g, "CreditStart", "Credit rental start date", r++, 10)->setInputMask("99/99/9999");
        AddEdit(credit, g, "CreditDays", "Number of days rental to credit", r++, 3);
        AddEdit(credit, g, "CreditRental", "Credit rental amount", r++, 8);
        AddEdit(credit, g, "CreditMiles", "Number of excess miles to credit", r++, 6);
        AddEdit(credit, g, "CreditXS", "Credit excess miles pence per mile", r++, 6);
    }
    // Extras page: the totals and the edit box of one extra.
    if (auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGExtras)) {
        QWidget* page = grid->parentWidget();
        auto* layout = static_cast<QVBoxLayout*>(page->layout());
        auto* totals = new QWidget(page);
        auto* tg = new QGridLayout(totals);
        int c = 0;
        for (const auto& [name, caption] : {std::pair{"ExtHire", "Hire"}, std::pair{"ExtCDW", "CDW"},
                                            std::pair{"ExtExtras", "Extras"}, std::pair{"ExtVat", "VAT"},
                                            std::pair{"ExtIPT", "IPT"}}) {
            AddLabel(totals, tg, QString(name) + "Caption", caption, 0, c);
            AddLabel(totals, tg, name, "0.00", 1, c++);
        }
        layout->insertWidget(1, totals);
        auto* box = new QFrame(page);
        box->setObjectName("EditCharge");
        box->setFrameShape(QFrame::Box);
        auto* bg = new QGridLayout(box);
        auto* code = AddEdit(box, bg, "ChargeCode", "Extras code", 0, 3);
        code->setInputMethodHints(Qt::ImhUppercaseOnly);
        AddLabel(box, bg, "ChargeDescription", QString(), 1, 1);
        AddEdit(box, bg, "ChargeUnitCost", "Unit cost", 2, 8);
        int r = 3;
        for (const auto& [name, caption] : {std::pair{"ChargeItemCost", "Item cost"}, std::pair{"ChargeVAT", "VAT"},
                                            std::pair{"ChargeIPT", "IPT"}, std::pair{"ChargeGoods", "Total"}}) {
            AddLabel(box, bg, QString(name) + "Caption", caption, r, 0);
            AddLabel(box, bg, name, "0.00", r++, 1);
        }
        auto* accept = new QPushButton("Accept", box);
        accept->setObjectName("btnAcceptCharge");
        auto* reject = new QPushButton("Reject", box);
        reject->setObjectName("btnRejectExtra");
        bg->addWidget(accept, r, 0);
        bg->addWidget(reject, r, 1);
        connect(accept, &QPushButton::clicked, this, [this, &screen] { AcceptCharge(screen); });
        connect(reject, &QPushButton::clicked, this, [this, &screen] { RejectCharge(screen); });
        accept->installEventFilter(this);
        code->installEventFilter(this);
        layout->addWidget(box);
        box->hide();
        // The extras to pick from.
        auto* pick = new QFrame(page);
        pick->setObjectName("DBGExtDefPanel");
        pick->setFrameShape(QFrame::Box);
        auto* pl = new QVBoxLayout(pick);
        auto* list = new QTableView(pick);
        list->setObjectName("DBGExtDef");
        extDefModel_ = new QStandardItemModel(0, 5, list);
        extDefModel_->setHorizontalHeaderLabels({"Code", "Description", "Type", "Unit cost", "Charge by"});
        list->setModel(extDefModel_);
        // Each column as wide as its heading and its longest value.
        list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        connect(list, &QTableView::doubleClicked, this,
                [this, &screen](const QModelIndex& index) { PickExtDef(screen, index.row()); });
        pl->addWidget(list);
        layout->addWidget(pick);
        pick->hide();
    }
    // Charges page: what is still owing or to be refunded.
    if (auto* go = screen.Binding().View<QPushButton>(booking::Box::btnGoForIt)) {
        QWidget* charges = go->parentWidget();
        if (auto* outer = GridOf(charges)) {
            auto* g = new QGridLayout;
            outer->addLayout(g, outer->rowCount(), 0);
            AddLabel(charges, g, "PaidAtInvoiceCaption", "Paid at invoice", 0, 0);
            AddLabel(charges, g, "AmountStillOwingCaption", "Amount still owing", 1, 0);
            AddLabel(charges, g, "AmountStillOwing", "0.00", 1, 1);
        }
    }
    // The vehicle list.
    if (auto* outer = qobject_cast<QVBoxLayout*>(screen.layout())) {
        auto* panel = new QFrame(&screen);
        panel->setObjectName("VclPanel");
        panel->setFrameShape(QFrame::Box);
        auto* pv = new QVBoxLayout(panel);
        auto* row = new QHBoxLayout;
        auto* search = new QLineEdit(panel);
        search->setObjectName("VclSearch");
        search->installEventFilter(this);
        row->addWidget(search);
        auto* reinstate = new QPushButton("Reinstate temporary vehicle", panel);
        reinstate->setObjectName("btnReinstateTemp");
        connect(reinstate, &QPushButton::clicked, this, [this, &screen] { ReinstateClick(screen); });
        row->addWidget(reinstate);
        pv->addLayout(row);
        auto* grid = new QTableView(panel);
        grid->setObjectName("DBGVcl");
        grid->setToolTip("Press the Esc key to exit this search");
        vehicleModel_ = new QStandardItemModel(0, 6, grid);
        vehicleModel_->setHorizontalHeaderLabels({"Unit", "Reg. no", "Make", "Model", "Mileage", "Status"});
        grid->setModel(vehicleModel_);
        // Each column as wide as its heading and its longest value (the status among them).
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->installEventFilter(this);
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, &screen](int column) { VclTitleClick(screen, column); });
        connect(grid, &QTableView::doubleClicked, this, [this, &screen](const QModelIndex& index) {
            if (auto* view = screen.Binding().View<QTableView>(booking::Box::DBGVcl))
                view->setCurrentIndex(index);
            PositionOnListRow(screen);
            TakeListVehicle(screen);
        });
        pv->addWidget(grid);
        outer->addWidget(panel);
        panel->hide();
    }
    // Reinstating: the details of the removed vehicle and the way back.
    if (auto* reinstate = screen.findChild<QFrame*>("ReinstatePanel")) {
        auto* g = GridOf(reinstate);
        auto* details = new QFrame(reinstate);
        details->setObjectName("ReinstateDetails");
        auto* dl = new QHBoxLayout(details);
        auto* info = new QLabel(details);
        info->setObjectName("ReinstateInfo");
        dl->addWidget(info);
        g->addWidget(details, 2, 0, 1, 2);
        details->hide();
        auto* reject = new QPushButton("Reject", reinstate);
        reject->setObjectName("btnRejectReinstate");
        reject->setToolTip("Return to the agreement processing screen");
        g->addWidget(reject, 3, 1);
        connect(reject, &QPushButton::clicked, this, [this, &screen] { RejectReinstate(screen); });
        if (auto* check = reinstate->findChild<QPushButton*>("btnReinstate"))
            connect(check, &QPushButton::clicked, this, [this, &screen] { CheckReinstateTemp(screen); });
        if (auto* reg = screen.Binding().View<QLineEdit>(booking::Box::TempReg))
            reg->installEventFilter(this);
    }
    // Leaving and entering the pricing boxes.
    for (booking::Box box : ExitBoxes())
        if (auto* w = screen.Binding().View<QWidget>(box))
            w->installEventFilter(this);
    for (booking::Box box : {booking::Box::UnitNumber, booking::Box::SpecialRate})
        if (auto* w = screen.Binding().View<QWidget>(box))
            w->installEventFilter(this);
    if (auto* group = screen.Binding().View<QComboBox>(booking::Box::ChargedGroup)) {
        connect(group, &QComboBox::activated, this, [this, &screen] { ChargedGroupChange(screen); });
        // A group set by loading or clearing the screen: the van boxes and the group colour follow.
        connect(group, &QComboBox::currentIndexChanged, this, [this, &screen] {
            if (!inHandler_ && screen.Table("Group").isOpen()) {
                ShowVanBoxes(screen);
                SetGroupColour(screen);
            }
        });
        if (screen.Table("Group").isOpen())
            ShowVanBoxes(screen);
    }
    if (auto* special = screen.Binding().View<QComboBox>(booking::Box::SpecialRate))
        connect(special, &QComboBox::activated, this, [this, &screen] { SpecialRateChange(screen); });
    // The figures added here show the booking's model too (nothing invoiced yet: no days).
    screen.Binding().Rescan();
    for (booking::Box days : {booking::Box::InvDays, booking::Box::DaysToInv})
        screen.Binding().ShowAnew(days);
}

void TPricing::HandleExit(TBookMaint& screen, const QString& name)
{
    if (name == "RentalFromDate") RentalFromDateExit(screen);
    else if (name == "RentalToDate") RentalToDateExit(screen);
    else if (name == "RentalFromTime") RentalFromTimeExit(screen);
    else if (name == "RentalToTime") RentalToTimeExit(screen);
    else if (name == "CreateDaysText") CreateDaysTextExit(screen);
    else if (name == "DaysCharged") DaysChargedExit(screen);
    else if (name == "RDHireCharge") RDHireChargeExit(screen);
    else if (name == "RDDailyRate") RDDailyRateExit(screen);
    else if (name == "MileageIn") MileageInExit(screen);
    else if (name == "MileageOut") MileageOutExit(screen);
    else if (name == "CreditStart") CreditStartExit(screen);
    else if (name == "FreeMiles") FreeMilesExit(screen);
    else if (name == "ExcessPence") ExcessPenceExit(screen);
    else if (name == "DamageLiability") DamageLiabilityExit(screen);
    else if (name == "TheftLiability") TheftExit(screen);
    else if (name == "OverHeightLiability") OverHeightLiabilityExit(screen);
    else if (name == "CDWPerDay") CDWPerDayExit(screen);
    else if (name == "CreditRental") CreditRentalExit(screen);
    else if (name == "CreditDays") CreditDaysExit(screen);
    else if (name == "CreditMiles") CreditMilesExit(screen);
    else if (name == "CreditXS") CreditXSExit(screen);
    else if (name == "CreditCDW") CreditCDWExit(screen);
    else if (name == "ChargeCode") ChargeCodeExit(screen);
    else if (name == "ChargeUnitCost") ChargeUnitCostExit(screen);
}

bool TPricing::eventFilter(QObject* watched, QEvent* event)
{
    if (!screen_ || inHandler_)
        return false;
    TBookMaint& screen = *screen_;
    const QString name = watched->objectName();
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    };
    if (event->type() == QEvent::FocusOut) {
        if (name == "RentalFromTime" || name == "RentalToTime")
            watched->setProperty("selectOnClick", false);
        // A message box or list coming up does not leave the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isEnabled() && ExitBoxNames().contains(name)) {
            Guard g(inHandler_);
            exitReason_ = reason;
            HandleExit(screen, name);
            exitReason_ = Qt::OtherFocusReason;
            // The focus going on outside the credit-note boxes leaves the credit panel (a box
            // whose check failed has taken the focus back).
            auto* credit = screen.Binding().View<QWidget>(booking::Box::CreditPanel);
            QWidget* now = QApplication::focusWidget();
            if (credit && credit->isAncestorOf(w) && now && now != credit && !credit->isAncestorOf(now))
                CreditPanelExit(screen);
        }
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        Guard g(inHandler_);
        if (auto* credit = screen.Binding().View<QWidget>(booking::Box::CreditPanel); credit && credit->isAncestorOf(qobject_cast<QWidget*>(watched)))
            FillCreditBoxes(screen);
        if (name == "RentalFromDate" || name == "RentalToDate") {
            // What the box holds as it is entered: a date refused on leaving it goes back to it.
            if (auto* e = qobject_cast<QLineEdit*>(watched))
                watched->setProperty("before", e->inputMask().isEmpty() ? e->text() : e->displayText());
        }
        if (name == "RentalFromTime" || name == "RentalToTime") {
            TimeEnter(screen, name);
            // Entered by a click: the click itself would put the cursor where it fell and
            // drop the selection, so the time typed next would be added to the one shown.
            watched->setProperty("selectOnClick",
                                 static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason);
        } else if (name == "DaysCharged") {
            watched->setProperty("tag", screen.Model().DaysCharged);
        } else if (name == "CreateDaysText") {
            const int days = screen.Model().DaysText;
            watched->setProperty("tag", days);
            if (days == 0) {
                screen.Model().DaysText = 1;
                screen.Binding().Show();
            }
        } else if (name == "SpecialRate") {
            // Filled with the group's rates as it is entered. The focus it gets back as its
            // popup closes is no entry: the list was filled when it was entered, and filling it
            // again then would drop the choice being made in the popup.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                SortSpecialRate(screen, screen.Model().SpecialRate);
        } else if (name == "RDHireCharge" || name == "RDDailyRate") {
            // The hire of an agreement with interim invoices is fixed.
            if (screen.PageShown(booking::BookPage::InterimTab)) {
                AskOk("Interim invoices have been produced. This cannot be changed");
                screen.Focus(booking::Box::FreeMiles);
            }
        } else if (name == "ChargeUnitCost") {
            if (auto* e = qobject_cast<QLineEdit*>(watched))
                e->selectAll();
        } else if (name == "UnitNumber") {
            const Op op = screen.State().OperationType;
            if (op == Op::boNewAgreement || op == Op::boBookOut)
                UnitNumberEnter(screen);
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && (name == "RentalFromTime" || name == "RentalToTime")
        && watched->property("selectOnClick").toBool()) {
        // The click that entered a time box leaves its time selected.
        watched->setProperty("selectOnClick", false);
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && name == "ChargeCode") {
        Guard g(inHandler_);
        ShowExtDefList(screen);
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (name == "DBGVcl") {
        const int page = vehicleModel_ ? std::max(1, vehicleModel_->rowCount()) : 1;
        const int step = key->key() == Qt::Key_Down ? 1 : key->key() == Qt::Key_Up ? -1
                       : key->key() == Qt::Key_PageDown ? page : key->key() == Qt::Key_PageUp ? -page : 0;
        if (step != 0) {
            Guard g(inHandler_);
            VclListMove(screen, step);
            return true;
        }
    }
    if (name == "VclSearch" || name == "DBGVcl") {
        Guard g(inHandler_);
        if (enter) {
            // From the list: the vehicle of the row chosen there.
            if (name == "DBGVcl")
                PositionOnListRow(screen);
            TakeListVehicle(screen);
        } else if (key->key() == Qt::Key_Escape && name == "VclSearch") {
            // Escape in the search text rejects the operation in hand (after its question).
            screen.btnRejectClick();
            if (screen.State().OperationType == Op::boIdle)
                screen.ApplyBoxStates(booking::VehicleListStatesFor(false));
            else
                screen.Focus(booking::Box::VclSearch);
        } else if (key->key() == Qt::Key_Escape) {
            // Escape in the list: back to the charged group without a vehicle.
            screen.ApplyBoxStates(booking::VehicleListStatesFor(false));
            screen.Focus(booking::Box::ChargedGroup);
        } else if (key->key() == Qt::Key_Backspace) {
            VclSearchKey(screen, QString(), true);
        } else if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            VclSearchKey(screen, key->text(), false);
        } else {
            return false;
        }
        return true;
    }
    if (name == "TempReg") {
        Guard g(inHandler_);
        if (enter || key->key() == Qt::Key_Tab) {
            CheckReinstateTemp(screen);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            RejectReinstate(screen);
            return true;
        }
        return false;
    }
    // From the end time, Tab and Enter go on to the days charged like every other box at
    // book-in too: the days are checked before the hire charge.
    if ((name == "ChargeCode" || name == "ChargeUnitCost") && enter) {
        // Enter in the extra's edit box moves on as Tab does (the box is left and priced).
        QWidget* next = static_cast<QWidget*>(watched)->nextInFocusChain();
        while (next && next != watched
               && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        if (next && next != watched)
            next->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (name == "btnAcceptCharge" && enter) {
        Guard g(inHandler_);
        AcceptCharge(screen);
        return true;
    }
    return false;
}
