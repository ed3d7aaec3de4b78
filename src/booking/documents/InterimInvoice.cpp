#include "booking/documents/InterimInvoice.h"

#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/CommandStates.h"
#include "booking/InvoicePostings.h"
#include "booking/documents/Documents.h"
#include "booking/documents/StoredBooking.h"
#include "booking/lifecycle/AccountsQueue.h"
#include "booking/lifecycle/BookingSaver.h"
#include "booking/lifecycle/LifeCycle.h"
#include "booking/lifecycle/LifeCycleScreen.h"
#include "booking/pricing/PricingCore.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/TableAccess.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/shell/AskBoxes.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <stdexcept>

using namespace documents;

namespace {

const QString kDate = QStringLiteral("dd/MM/yyyy");

db::Table& Booking(TBookMaint& s) { return s.Table(QStringLiteral("Booking")); }
qint64 Int(db::Table& t, const char* f) { return t.field(QLatin1String(f)).asInteger(); }
Currency Money(db::Table& t, const char* f) { return t.field(QLatin1String(f)).asCurrency(); }
Currency Fld(TBookMaint& s, int n) { return s.Table(QStringLiteral("TempFile")).field(TotalField::Name(n)).asCurrency(); }
// The panel's figures in the booking's model (the binding shows them in the panel's labels).
TBookingModel::TInterimPanel& Panel(TBookMaint& s) { return s.Model().Interim; }
// The screen's widgets the panel works with as a view: building it, its grids, the focus.
template <class T> T* View(TBookMaint& s, booking::Box box) { return s.Binding().View<T>(box); }

// Locks the booking and its vehicle; false after the message when that failed.
bool Lock(TBookMaint& s)
{
    try {
        db::Table& booking = Booking(s);
        if (booking.state() != db::TableState::Edit)
            LockRecord(booking, QStringLiteral("booking"), true);
        db::Table& vehicle = s.Table(QStringLiteral("Vehicle"));
        if (vehicle.isOpen() && !vehicle.eof() && vehicle.state() != db::TableState::Edit &&
            Int(vehicle, "UNIT") == Int(booking, "UNIT"))
            LockRecord(vehicle, QStringLiteral("vehicle"), true);
    } catch (const std::exception& e) {
        AskOk(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Lets the booking and its vehicle go (UnlockBooking).
void Unlock(TBookMaint& s)
{
    if (auto* lifeCycle = dynamic_cast<TLifeCycle*>(&s.Services().LifeCycle())) {
        lifeCycle->UnlockBooking(s);
        return;
    }
    for (const char* name : {"Booking", "Vehicle"}) {
        db::Table& t = s.Table(QLatin1String(name));
        if (t.isOpen() && t.state() == db::TableState::Edit)
            t.cancel();
    }
}

// What the agreement's invoices so far charged the customer: goods, VAT and the levy.
Currency InvoicedToDate(db::Table& booking)
{
    return Money(booking, "INVOICETD") + Money(booking, "VATTD") + Money(booking, "IPTTD");
}

// The goods and VAT of all the agreement's invoices as INTERIM holds them (GetInterimGoodsAndVAT);
// the table is left on its first row.
struct TInvoicedGoodsAndVAT {
    Currency goods, vat;
};
TInvoicedGoodsAndVAT GetInterimGoodsAndVAT(db::Table& interim, std::int64_t resNo)
{
    TInvoicedGoodsAndVAT sums;
    for (interim.first(); !interim.eof(); interim.next())
        if (Int(interim, "RESNO") == resNo) {
            sums.goods += Money(interim, "GOODS");
            sums.vat += Money(interim, "VAT");
        }
    interim.first();
    return sums;
}

} // namespace

TInterimInvoices::TInterimInvoices(TDocuments& documents) : documents_(documents) {}

void TInterimInvoices::Attach(TBookMaint& screen)
{
    if (attached_ == &screen)
        return;
    attached_ = &screen;
    auto* panel = View<QFrame>(screen, booking::Box::InterimPanel);
    if (!panel)
        return;
    auto* body = new QWidget(panel);
    auto* g = new QGridLayout(body);
    int row = 0;
    auto label = [&](const QString& name, const QString& caption, int r, int c) {
        auto* l = new QLabel(caption, body);
        l->setObjectName(name);
        g->addWidget(l, r, c);
        return l;
    };
    auto pair = [&](const char* caption, const char* name) {
        label(QString(), QLatin1String(caption), row, 0);
        label(QLatin1String(name), QString(), row, 1);
        ++row;
    };
    pair("Invoice date", "IInvoiceDate");
    pair("Invoice on cashout number", "ICashout");
    pair("Invoice produced by", "IUser");
    label(QString(), "Rental from", row, 0);
    label("IRentFrom", QString(), row, 1);
    label(QString(), "to", row, 2);
    label("IRentTo", QString(), row++, 3);
    label("IFinalCaption", "Days to invoice on this interim invoice", row, 0);
    auto* days = new QLineEdit(body);
    days->setObjectName("InterimDays");
    days->setMaxLength(3);
    g->addWidget(days, row++, 1);
    pair("Rate per day", "IRate");
    label(QString(), "Net", row, 1);
    label(QString(), "VAT", row, 2);
    label(QString(), "Total", row++, 3);
    const char* lines[][4] = {{"Total rental", "IRentGoods", "IRentVAT", "IRentTotal"},
                              {"Total extras", "IExtraGoods", "IExtraVAT", "IExtraTotal"},
                              {"Excess mileage", "IExcessGoods", "IExcessVAT", "IExcessTotal"},
                              {"Total invoice", "ITotalGoods", "ITotalVAT", "ITotalTotal"}};
    for (const auto& l : lines) {
        label(QString(l[0]) == QLatin1String("Excess mileage") ? QStringLiteral("IExcessCaption") : QString(), l[0], row, 0);
        for (int c = 1; c <= 3; ++c)
            label(QLatin1String(l[c]), QStringLiteral("0.00"), row, c);
        ++row;
    }
    label(QString(), "Estimated mileage", row, 0);
    auto* mileage = new QLineEdit(body);
    mileage->setObjectName("IMileage");
    mileage->setMaxLength(7);
    g->addWidget(mileage, row++, 1);
    label("ILastMileageCaption", "Last mileage estimate", row, 0);
    label("ILastMileage", QString(), row++, 1);
    auto* extras = new QGroupBox(QStringLiteral("Extras to be invoiced on this interim invoice"), body);
    extras->setObjectName("InterimExtras");
    auto* grid = new QTableView(extras);
    grid->setObjectName("InterimGrid");
    auto* model = new QStandardItemModel(0, 7, grid);
    model->setHorizontalHeaderLabels({"Code", "Description", "Unit cost", "Item cost", "VAT", screen.State().LevyName, "Days"});
    grid->setModel(model);
    // Each column as wide as its heading and its longest value.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(extras))->addWidget(grid);
    g->addWidget(extras, row++, 0, 1, 4);
    auto* details = new QGroupBox(QStringLiteral("Interim invoices already invoiced for this agreement"), body);
    details->setObjectName("InterimDetails");
    auto* dg = new QGridLayout(details);
    auto* detailPanel = new QWidget(details);
    detailPanel->setObjectName("InterimInvoiceDetails");
    auto* dp = new QGridLayout(detailPanel);
    const char* done[][2] = {{"Net amount invoiced to date", "INetTD"},        {"Total VAT charged to date", "IVATTD"},
                             {"Total amount invoiced to date", "IInvoiceTD"}, {"Total cash received to date", "ICashTD"},
                             {"Total days invoiced to date", "IDaysTD"},      {"Agreement invoiced up to", "IInvoicedTo"}};
    for (int i = 0; i < 6; ++i) {
        dp->addWidget(new QLabel(QLatin1String(done[i][0]), detailPanel), i, 0);
        auto* v = new QLabel(detailPanel);
        v->setObjectName(QLatin1String(done[i][1]));
        dp->addWidget(v, i, 1);
    }
    dg->addWidget(detailPanel, 0, 0);
    g->addWidget(details, row++, 0, 1, 4);
    auto* reject = new QPushButton(QStringLiteral("Reject interim invoice"), body);
    reject->setObjectName("btnRejectInterim");
    reject->setAutoDefault(false);
    // Pressing it takes no focus: the boxes' exit checks do not run (and hold the focus) on
    // the way to the rejection.
    reject->setFocusPolicy(Qt::NoFocus);
    g->addWidget(reject, row, 1);
    static_cast<QBoxLayout*>(panel->layout())->insertWidget(0, body);
    // The panel's labels show the booking's model from now on.
    screen.Binding().Rescan();

    TBookMaint* s = &screen;
    QObject::connect(View<QPushButton>(screen, booking::Box::btnAddInterim), &QPushButton::clicked, context_.get(),
                     [this, s] { btnAddInterimClick(*s); });
    QObject::connect(reject, &QPushButton::clicked, context_.get(), [this, s] { btnRejectInterimClick(*s); });
    QObject::connect(days, &QLineEdit::editingFinished, context_.get(), [this, s] { InterimDaysExit(*s); });
    QObject::connect(mileage, &QLineEdit::editingFinished, context_.get(), [this, s] { IMileageExit(*s); });
    QObject::connect(grid, &QTableView::clicked, context_.get(),
                     [this, s](const QModelIndex& i) { InterimGridClickCell(*s, i.row(), i.column()); });
    // The issued invoices: viewed or reprinted from the Sundry page; a double click views one.
    if (auto* issued = View<QTableView>(screen, booking::Box::DBGInterim)) {
        QWidget* page = issued->parentWidget();
        auto* view = new QPushButton(QStringLiteral("View interim invoice"), page);
        view->setObjectName("btnPreviewInterim");
        view->setAutoDefault(false);
        auto* reprint = new QPushButton(QStringLiteral("Reprint interim invoice"), page);
        reprint->setObjectName("btnReprintInterim");
        reprint->setAutoDefault(false);
        if (auto* grid = qobject_cast<QGridLayout*>(page->layout())) {
            const int r = grid->rowCount();
            grid->addWidget(view, r, 0);
            grid->addWidget(reprint, r, 1);
        }
        const auto currentRow = [issued] { return issued->currentIndex().isValid() ? issued->currentIndex().row() : 0; };
        QObject::connect(view, &QPushButton::clicked, context_.get(),
                         [this, s, currentRow] { ReprintInterim(*s, currentRow(), true); });
        QObject::connect(reprint, &QPushButton::clicked, context_.get(), [this, s, currentRow] {
            if (AskYesNo(QStringLiteral("Do you want to reprint the agreement"), false))
                documents_.PrintAgreement(*s, false, true, false, false, QString());
            else
                ReprintInterim(*s, currentRow(), false);
        });
        auto* m = qobject_cast<QStandardItemModel*>(issued->model());
        if (m) {
            m->setColumnCount(10);
            m->setHorizontalHeaderLabels({"Invoice number", "Invoice date", "Start date", "Days invoiced", "Goods amount",
                                          "VAT charged", "Total invoice", "Mileage", "Invoiced by", "On cashout"});
        }
        QObject::connect(issued, &QTableView::doubleClicked, context_.get(),
                         [this, s](const QModelIndex& i) { ReprintInterim(*s, i.row(), true); });
    }
}

void TInterimInvoices::btnInterimClick(TBookMaint& screen)
{
    screen.GetUserName();
    Open(screen, false);
}

void TInterimInvoices::Open(TBookMaint& screen, bool final)
{
    Attach(screen);
    db::Table& booking = Booking(screen);
    if (!booking.isOpen() || booking.eof())
        return;
    booking.refresh();
    // An interim invoice holds the booking and its vehicle until it is raised or rejected
    // (a closing agreement holds them already for its book-in).
    if (!final && !Lock(screen))
        return;
    TBookingState& st = screen.State();
    final_ = final;
    st.OperationType = TBookingOperation::boInterimInvoice;
    TMainState& ms = MainState();
    TBookingModel::TInterimPanel& p = Panel(screen);
    p = TBookingModel::TInterimPanel();
    p.Open = true;
    p.Final = final;
    p.InvoiceDate = st.Today;
    p.User = ms.GetUser();
    p.CashOut = ms.GetCashOut();
    invoicedDays_ = int(Int(booking, "INVDAYS"));
    payDays_ = int(Int(booking, "PAYDAYS"));
    daysCharged_ = screen.Model().DaysCharged;
    if (daysCharged_ == 0)
        daysCharged_ = payDays_;
    const int interims = int(Int(booking, "INTERIM"));
    const std::int64_t ra = Int(booking, "RA_NO");
    const QDate start = booking.field(QStringLiteral("STARTDATE")).asDate();
    if (!final) {
        // The screen goes into editing (the pages shown, the commands of the selection state
        // and the number box out of use, reject in use) with nothing to accept; a closing
        // agreement is in editing already.
        screen.EditOn(true, true, false, false);
        screen.setWindowTitle(QStringLiteral("Produce interim invoice ") + FormatRANumber(ra, interims + 1));
        p.Days = ProposedInterimDays(st.Today, start, invoicedDays_);
        p.Mileage = 0;
    } else {
        screen.setWindowTitle(QStringLiteral("Produce final invoice ") + FormatRANumber(ra, interims + 1));
        p.Days = std::max(daysCharged_ - invoicedDays_, 0);
        // The mileage in as the book-in has it.
        p.Mileage = screen.Model().MileageIn;
    }
    p.DailyRate = screen.Model().DailyRate;
    // The issued invoices so far.
    db::Table& interim = screen.Table(QStringLiteral("Interim"));
    QDate invoicedTo;
    std::int64_t lastMileage = 0;
    Currency netTD, vatTD;
    if (interim.isOpen()) {
        screen.SetScopes(interim, Int(booking, "RESNO"));
        for (interim.first(); !interim.eof(); interim.next()) {
            invoicedTo = interim.field(QStringLiteral("STARTDATE")).asDate().addDays(Int(interim, "INVDAYS"));
            lastMileage = Int(interim, "MILEAGE");
            netTD += Money(interim, "GOODS");
            vatTD += Money(interim, "VAT");
        }
        interim.first();
    }
    p.Interims = interims;
    p.LastMileage = interims == 0 ? Int(booking, "MILESOUT") : lastMileage;
    p.InvoicedTo = invoicedTo;
    p.NetToDate = netTD;
    p.VATToDate = vatTD;
    // What the customer was invoiced to date includes the levy of the invoiced extras.
    p.InvoicedToDate = netTD + vatTD + Money(booking, "IPTTD");
    p.CashToDate = Money(booking, "TOTALPAID");
    p.DaysToDate = invoicedDays_;
    rentFrom_ = interims != 0 && invoicedTo.isValid() ? invoicedTo : start;
    // The extras not yet invoiced.
    extras_.clear();
    db::Table& extra = screen.Table(QStringLiteral("Extra"));
    db::Table& defs = screen.Table(QStringLiteral("ExtDef"));
    screen.SetScopes(extra, Int(booking, "RESNO"));
    for (extra.first(); !extra.eof(); extra.next()) {
        if (Int(extra, "INTERIM") != 0)
            continue;
        TInterimExtra e;
        e.code = extra.field(QStringLiteral("ITEM")).asString().trimmed();
        e.unitCost = Money(extra, "COST");
        if (defs.seek(e.code.leftJustified(3, QLatin1Char(' ')), db::SeekMode::Exact)) {
            e.description = defs.field(QStringLiteral("DESC")).asString().trimmed();
            e.perDay = defs.field(QStringLiteral("MULTI")).asBoolean();
            e.vatCode = int(Int(defs, "VAT"));
            e.levyRate = Money(defs, "IPTRATE");
            e.insurance = pricing::ExtraCountsAsInsurance(defs);
            e.credit = !defs.field(QStringLiteral("ALLOW")).asBoolean();
        }
        extras_.push_back(e);
    }
    extra.first();
    // The rent's inputs.
    input_ = TInterimInput();
    input_.dailyRate = screen.Model().DailyRate;
    input_.daysOnRent = screen.Model().DaysOnRent;
    input_.rentalVATCode = st.RentalVATCode > 0 ? st.RentalVATCode : 1;
    db::Table& groups = screen.Table(QStringLiteral("Group"));
    const QString group = booking.field(QStringLiteral("GROUPCHRG")).asString().trimmed();
    const bool suppress = ms.GetFlags(TMainState::FlagInvoice) && st.OwnInsuranceRental;
    input_.van = false;
    if (groups.isOpen() && groups.seek(group, db::SeekMode::Exact)) {
        const QString type = groups.field(QStringLiteral("VCLTYPE")).asString();
        // A van by the charged group's vehicle type, as the booking's own pricing decides it.
        input_.van = IsCommercialType(type);
        input_.insuranceRatePerDay = InsuranceRate(type, suppress, input_.daysOnRent);
    }
    if (final) {
        input_.excessGoods = Fld(screen, TotalField::MileageGoods);
        input_.excessVAT = Fld(screen, TotalField::MileageVAT);
    }
    BuildInterimGrid(screen);
    screen.ApplyBoxStates(booking::InterimPanelStatesFor(final, interims, !extras_.empty()));
    View<QFrame>(screen, booking::Box::InterimPanel)->raise();
    open_ = true;
    if (!final)
        View<QLineEdit>(screen, booking::Box::InterimDays)->setFocus();
    else
        View<QPushButton>(screen, booking::Box::btnAddInterim)->setFocus();
}

void TInterimInvoices::BuildInterimGrid(TBookMaint& screen)
{
    TBookingModel::TInterimPanel& p = Panel(screen);
    for (TInterimExtra& e : extras_)
        InterimExtraFigures(e, p.Days);
    input_.days = p.Days;
    p.Figures = InterimTotals(input_, extras_);
    p.RentFrom = rentFrom_;
    ShowTotals(screen);
}

void TInterimInvoices::ShowTotals(TBookMaint& screen)
{
    auto* grid = View<QTableView>(screen, booking::Box::InterimGrid);
    auto* model = grid ? qobject_cast<QStandardItemModel*>(grid->model()) : nullptr;
    if (model) {
        model->removeRows(0, model->rowCount());
        for (const TInterimExtra& e : extras_) {
            QList<QStandardItem*> row;
            for (const QString& t : {e.code, e.description, FormatCurr("%5.2f", e.unitCost), FormatCurr("%5.2f", e.goods),
                                     FormatCurr("%5.2f", e.vat), FormatCurr("%5.2f", e.levy), QuantityText(e)})
                row << new QStandardItem(t.trimmed());
            model->appendRow(row);
        }
    }
    screen.Binding().Show();
}

bool TInterimInvoices::InterimDaysExit(TBookMaint& screen)
{
    if (!open_ || final_ || screen.State().Rejecting)
        return true;
    // The days typed are the model's (the box gives them as they are typed); a refused figure
    // is told over the box, which keeps the focus.
    const int maximum = MaximumInterimDays(payDays_, invoicedDays_);
    if (!ValidateCurrencyEdit(View<QLineEdit>(screen, booking::Box::InterimDays), QStringLiteral("%3.0f"),
                              Currency::fromInt(maximum), Currency::fromInt(1)))
        return false;
    BuildInterimGrid(screen);
    return true;
}

bool TInterimInvoices::IMileageExit(TBookMaint& screen)
{
    if (!open_ || screen.State().Rejecting)
        return true;
    return ValidateCurrencyEdit(View<QLineEdit>(screen, booking::Box::IMileage), QStringLiteral("%7.0f"),
                                Currency::fromInt(9999999), Currency::fromInt(1));
}

void TInterimInvoices::InterimGridClickCell(TBookMaint& screen, int row, int column)
{
    if (!open_ || !final_ || column != 6 || row < 0 || row >= int(extras_.size()) || !extras_[row].perDay)
        return;
    TInterimExtra& e = extras_[row];
    TBookingModel::TInterimPanel& p = Panel(screen);
    const int quantity = e.quantity == p.Days ? daysCharged_ : p.Days;
    InterimExtraFigures(e, quantity);
    // The totals again from the rows; the levy stays out of the VAT figures.
    TInterimFigures& f = p.Figures;
    f.extrasGoods = f.extrasVAT = f.extrasLevy = Currency();
    for (const TInterimExtra& x : extras_) {
        f.extrasGoods += x.goods;
        f.extrasVAT += x.vat;
        f.extrasLevy += x.levy;
    }
    ShowTotals(screen);
}

bool TInterimInvoices::btnAddInterimClick(TBookMaint& screen)
{
    if (!open_)
        return false;
    if (!final_ && (!InterimDaysExit(screen) || !IMileageExit(screen)))
        return false;
    db::Table& vehicle = screen.Table(QStringLiteral("Vehicle"));
    // The invoice as the panel worked it out: its days, estimated mileage and figures.
    const TBookingModel::TInterimPanel& p = Panel(screen);
    const std::int64_t estimate = p.Mileage;
    if (!final_ && vehicle.isOpen() && !vehicle.eof() && estimate < Int(vehicle, "MILEAGE") &&
        !AskYesNo(QStringLiteral("The estimated mileage is lower than the current recorded mileage\n"
                                 "Do you want to accept this lower mileage"),
                  false))
        return false;
    if (p.Figures.excessGoods >= Currency::fromInt(1000) &&
        !AskYesNo(QStringLiteral("There is a high excess mileage charge. Are you sure this is correct"), false))
        return false;
    // The final invoice closes the agreement as its book-in does: a date the book-in refuses
    // stops it.
    if (final_ && !FinalDatesValid(screen))
        return false;
    if (final_)
        screen.State().InvoiceNow = true;
    if (!AskYesNo(QStringLiteral("Do you really want to raise this ") + (final_ ? QStringLiteral("final") : QStringLiteral("interim")) +
                      QStringLiteral(" invoice"),
                  false))
        return false;
    db::Table& booking = Booking(screen);
    booking.refresh();
    const int sequence = int(Int(booking, "INTERIM")) + 1;
    // The money of the closing agreement: what is still owing on all its invoices is asked
    // for, or the cash held beyond them refunded, as at any book-in that invoices.
    auto* lifeCycle = dynamic_cast<TLifeCycle*>(&screen.Services().LifeCycle());
    const lifecycle::TAcceptFigures before = lifecycle::TakeAcceptFigures(screen);
    if (final_ && lifeCycle)
        lifeCycle->SettleFinalInvoice(screen, InvoicedToDate(booking) + p.Figures.TotalInvoice());
    try {
        WriteInvoice(screen, sequence);
    } catch (const std::exception& e) {
        // The money confirmed is not counted as taken: the next attempt asks for it again.
        if (final_) {
            lifecycle::PutBackAcceptFigures(screen, before);
            screen.Services().SetAllTotals(screen, true);
        }
        // The transaction is rolled back: no cursor keeps an edit of a row that is not there.
        for (const char* name : {"Interim", "Extra", "Booking", "Vehicle", "Nominal", "VAT", "Stats", "SData", "Audit",
                                 "AcctQueue"}) {
            db::Table& t = screen.Table(QLatin1String(name));
            if (t.isOpen() && (t.state() == db::TableState::Edit || t.state() == db::TableState::Insert))
                t.cancel();
        }
        try {
            booking.refresh();
        } catch (...) {
        }
        AskOk(QString::fromUtf8(e.what()));
        // The panel stays open, holding the booking and its vehicle again.
        Lock(screen);
        return false;
    }
    // The invoice's accounts posting, queued with it, is made now (or waits for the next save).
    lifecycle::ApplyPostingsNow(screen, true);
    // Print the invoice just raised.
    TBookingState& st = screen.State();
    st.ClosingAgreement = final_;
    TInvoiceArgs args;
    args.interim = sequence;
    args.invoiceDate = st.Today;
    args.days = p.Days;
    args.goods = p.Figures.TotalGoods();
    args.vat = p.Figures.TotalVAT();
    args.rentGoods = p.Figures.rentGoods;
    args.rentVAT = p.Figures.rentVAT;
    args.periodStart = rentFrom_;
    args.periodEnd = rentFrom_.addDays(p.Days);
    args.mileageEstimate = final_ ? QString() : FormatCurr(QStringLiteral("%7.0f"), Currency::fromInt(estimate)).trimmed();
    documents_.PrintInvoice(screen, args);
    Close(screen);
    return true;
}

void TInterimInvoices::WriteInvoice(TBookMaint& screen, int sequence)
{
    db::Table& booking = Booking(screen);
    TBookingState& st = screen.State();
    TMainState& ms = MainState();
    const std::int64_t resNo = Int(booking, "RESNO");
    const std::int64_t raNo = Int(booking, "RA_NO");
    // The invoice as the panel worked it out: its days, estimated mileage and figures.
    const TBookingModel::TInterimPanel& panel = Panel(screen);
    const int days = panel.Days;
    const std::int64_t estimate = panel.Mileage;
    const TInterimFigures figures = panel.Figures;
    // What the book-in of the closing agreement writes with its final invoice: the screen's
    // fields of the row, the book-in user, date and cash out, and the figures of the audit row.
    TBookingSave save;
    auto* lifeCycle = dynamic_cast<TLifeCycle*>(&screen.Services().LifeCycle());
    if (final_ && lifeCycle) {
        save = lifeCycle->GatherSave(screen);
    } else {
        save.bookInUser = ms.GetUser();
        save.bookInDate = st.Today;
        save.bookInCashOut = ms.GetCashOut().trimmed().toInt();
        save.rentalRevenue = st.RentalRevenue;
        save.insuranceRevenue = st.InsuranceRevenue;
        save.bookingRef = booking.field(QStringLiteral("BOOKREF")).asString().trimmed();
        save.lastRa = std::int32_t(Int(booking, "LASTRA"));
        save.unit = std::int32_t(Int(booking, "UNIT"));
        save.mileageIn = std::int32_t(Int(booking, "MILESIN"));
    }
    save.resNo = std::int32_t(resNo);
    save.user = ms.GetUser();
    if (save.unit <= 0)
        save.unit = std::int32_t(Int(booking, "UNIT"));
    db::Transaction tx(*booking.database());
    // The save's tables: the posting queue with them.
    lifecycle::SaveTables saveTables(screen);
    TBookingSaver saver(saveTables.tables());
    // The invoice.
    db::Table& interim = screen.Table(QStringLiteral("Interim"));
    interim.append();
    interim.field(QStringLiteral("RESNO")).setAsInteger(resNo);
    interim.field(QStringLiteral("INTERIM")).setAsInteger(sequence);
    interim.field(QStringLiteral("INVDATE")).setAsDate(st.Today);
    interim.field(QStringLiteral("INVDAYS")).setAsInteger(days);
    interim.field(QStringLiteral("GOODS")).setAsCurrency(figures.TotalGoods());
    interim.field(QStringLiteral("VAT")).setAsCurrency(figures.TotalVAT());
    interim.field(QStringLiteral("CASHOUT")).setAsInteger(ms.GetCashOut().trimmed().toLongLong());
    interim.field(QStringLiteral("USER")).setAsString(ms.GetUser());
    interim.field(QStringLiteral("STARTDATE")).setAsDate(rentFrom_);
    interim.field(QStringLiteral("RENTGOODS")).setAsCurrency(figures.rentGoods);
    interim.field(QStringLiteral("RENTVAT")).setAsCurrency(figures.rentVAT);
    interim.field(QStringLiteral("UNIT")).setAsInteger(Int(booking, "UNIT"));
    interim.field(QStringLiteral("MILEAGE")).setAsInteger(estimate);
    interim.field(QStringLiteral("INSUREREV")).setAsCurrency(figures.insurableRevenue);
    interim.post();
    // The extras it charges, in the grid's order.
    db::Table& extra = screen.Table(QStringLiteral("Extra"));
    screen.SetScopes(extra, resNo);
    std::size_t i = 0;
    Currency levies;
    for (extra.first(); !extra.eof() && i < extras_.size(); extra.next()) {
        if (Int(extra, "INTERIM") != 0)
            continue;
        const TInterimExtra& e = extras_[i++];
        extra.edit();
        extra.field(QStringLiteral("COST")).setAsCurrency(e.unitCost);
        extra.field(QStringLiteral("VAT")).setAsCurrency(e.vat);
        extra.field(QStringLiteral("TOTALCOST")).setAsCurrency(e.goods);
        extra.field(QStringLiteral("IPT")).setAsCurrency(e.levy);
        extra.field(QStringLiteral("RENTDAYS")).setAsInteger(e.perDay ? e.quantity : 1);
        extra.field(QStringLiteral("INTERIM")).setAsInteger(sequence);
        extra.post();
        levies += e.levy;
    }
    // A per-day extra goes on after an interim invoice in an open line of its own, at its unit
    // cost and starting again from nothing: no goods, VAT or levy until it is priced for the
    // days still to invoice.
    if (!final_)
        for (const TInterimExtra& e : extras_) {
            if (!e.perDay)
                continue;
            extra.append();
            extra.field(QStringLiteral("RESERVE")).setAsInteger(resNo);
            extra.field(QStringLiteral("ITEM")).setAsString(e.code);
            extra.field(QStringLiteral("COST")).setAsCurrency(e.unitCost);
            extra.field(QStringLiteral("VAT")).setAsCurrency(Currency());
            extra.field(QStringLiteral("TOTALCOST")).setAsCurrency(Currency());
            extra.field(QStringLiteral("RENTDAYS")).setAsInteger(1);
            extra.field(QStringLiteral("IPT")).setAsCurrency(Currency());
            extra.field(QStringLiteral("INTERIM")).setAsInteger(0);
            extra.post();
        }
    // The booking's invoiced-to-date figures; a final invoice closes the agreement as its
    // book-in does.
    booking.edit();
    booking.field(QStringLiteral("INTERIM")).setAsInteger(sequence);
    booking.field(QStringLiteral("INVDAYS")).setAsInteger(invoicedDays_ + days);
    booking.field(QStringLiteral("INVOICETD")).setAsCurrency(Money(booking, "INVOICETD") + figures.TotalGoods());
    booking.field(QStringLiteral("VATTD")).setAsCurrency(Money(booking, "VATTD") + figures.TotalVAT());
    booking.field(QStringLiteral("IPTTD")).setAsCurrency(Money(booking, "IPTTD") + levies);
    if (final_) {
        booking.field(QStringLiteral("STATUS")).setAsInteger(2);
        booking.field(QStringLiteral("LINVOICED")).setAsBoolean(true);
        booking.field(QStringLiteral("INVOICED")).setAsString(save.bookInUser);
        booking.field(QStringLiteral("INVDATE")).setAsDate(save.bookInDate);
        booking.field(QStringLiteral("CASHOUT")).setAsInteger(save.bookInCashOut);
        for (const auto& [name, value] : save.fields)
            SetFieldValue(booking.field(name), value);
        // The closed agreement's invoice is what its invoices charged, this one included: not
        // the whole hire priced again at the book-in, whose day band (and so its daily rate)
        // may differ from the one the interim invoices charged. The aged debtors list reads
        // these, and the levy with them, as what the customer was invoiced.
        const TInvoicedGoodsAndVAT invoiced = GetInterimGoodsAndVAT(interim, resNo);
        booking.field(QStringLiteral("GRANDTOTAL")).setAsCurrency(invoiced.goods);
        booking.field(QStringLiteral("VAT")).setAsCurrency(invoiced.vat);
        booking.field(QStringLiteral("IPTCHARGED")).setAsCurrency(Money(booking, "IPTTD"));
        // The money at closing: paid now (negative: refunded) and the cash received in all,
        // with its cash rows, so that the cash paid is the invoices plus the refunds.
        const Currency finalAmount = save.refundDue ? -save.finalTaken : save.finalTaken;
        booking.field(QStringLiteral("FINAL")).setAsCurrency(finalAmount);
        booking.field(QStringLiteral("TOTALPAID")).setAsCurrency(save.totalPaid);
        st.FinalAmount = finalAmount;
        saver.WriteCashAtInvoice(save, finalAmount);
    }
    // The accounts posting, an invoice with the invoice's sequence, waits in the queue of this
    // transaction and is made on the accounts folder (or the accounts-link file) once it commits.
    TInvoiceFigures fig;
    fig.close = true;
    fig.interim = sequence;
    fig.hireGoods = figures.rentGoods;
    fig.hireVAT = figures.rentVAT;
    fig.mileageGoods = final_ ? figures.excessGoods : Currency();
    fig.mileageVAT = final_ ? figures.excessVAT : Currency();
    fig.invoiceGoods = figures.TotalGoods();
    // The customer owes the levy too: the control account takes it with the goods and VAT.
    fig.invoiceTotal = figures.TotalInvoice();
    fig.extrasGoods = figures.extrasGoods;
    fig.daysToInvoice = days;
    fig.daysOnRent = days;
    fig.cdwPerDay = screen.Model().CDWPerDay;
    fig.ownInsurance = st.OwnInsuranceRental;
    fig.levyNominal = lifecycle::LevyNominalCode(screen);
    // The base revenue is the hire and the excess mileage (only a final invoice charges it), as
    // the booking's own revenues count them; the insurance extras are added as they post.
    TBaseRevenue base;
    base.rental = RoundMoney(figures.rentGoods + fig.mileageGoods);
    base.insurance = RoundMoney(figures.insurableRevenue + fig.mileageGoods);
    for (const TInterimExtra& e : extras_)
        if (e.insurance)
            base.insurance -= e.goods;
    TQueuedPosting posting;
    posting.kind = st.AccountsLink ? QStringLiteral("INVOICE") : QStringLiteral("CSV");
    // The final invoice settles the agreement's account with the cash received in all, as a
    // book-in that invoices does, less the receipts the ledger took as they were received
    // (allocated to the invoices before it); an interim invoice takes no cash.
    if (final_)
        posting.cashReceived = save.totalPaid - saver.LedgerReceipts(save.resNo);
    posting.resNo = std::int32_t(resNo);
    posting.raNo = std::int32_t(raNo);
    posting.figures = fig;
    posting.base = base;
    posting.invoiceGoods = figures.TotalGoods();
    posting.invoiceVAT = figures.TotalVAT();
    posting.levy = levies;
    posting.account = lifecycle::InvoiceAccount(screen);
    // The vehicle and the customer as their records hold them.
    const documents::TStoredBooking records(screen);
    posting.registration = records.Registration();
    posting.renterName = records.RenterHeader().value(0);
    posting.acceptDate = st.Today;
    db::Table& extDefs = screen.Table(QStringLiteral("ExtDef"));
    const TCdwCharge cdw = CdwOfInvoice(extDefs, fig);
    posting.cdwGoods = cdw.goods;
    posting.cdwVAT = cdw.vat;
    QueuePosting(*saveTables.tables().queue, posting);
    // The data folder's postings of the invoice.
    TInvoicePostingTables tables{screen.Table(QStringLiteral("Nominal")), screen.Table(QStringLiteral("VAT")), extra,
                                 extDefs, screen.Table(QStringLiteral("Stats")), screen.Table(QStringLiteral("SData"))};
    const TInvoicePostings postings = WriteVATNominal(tables, fig, base);
    TStatsFigures stats;
    stats.days = days;
    stats.closed = 1;
    stats.belowMinimum = postings.BelowMinimumValue ? 1 : 0;
    stats.miles = final_ ? std::max(0, save.mileageIn - int(Int(booking, "MILESOUT"))) : 0;
    stats.invoiceGoods = figures.TotalGoods();
    stats.courtesy = st.CourtesyRental;
    stats.ownInsurance = st.OwnInsuranceRental;
    // A final invoice counts the distance in miles, as the vehicle's record says it was recorded.
    stats.tachograph = saver.VehicleRecordsKilometres(save.unit);
    // Each invoice adds its rental revenue to the vehicle's, as the statistics count it.
    const Currency vehicleRevenue = SortStats(tables, postings, stats);
    // The revenue of the agreement: on its final invoice worked out from the goods of all its
    // invoices, less the extras that are no rental revenue or no insurance.
    Currency rentalRevenue = save.rentalRevenue;
    Currency insuranceRevenue = save.insuranceRevenue;
    if (final_) {
        const Currency allGoods = booking.field(QStringLiteral("GRANDTOTAL")).asCurrency();
        screen.Services().Pricing().GetBaseRevenue(screen, allGoods, daysCharged_, fig.cdwPerDay, rentalRevenue,
                                                   insuranceRevenue);
        for (extra.first(); !extra.eof(); extra.next()) {
            const QString code = extra.field(QStringLiteral("ITEM")).asString().trimmed().leftJustified(3, QLatin1Char(' '));
            if (!extDefs.seek(code, db::SeekMode::Exact))
                continue;
            const Currency goods = Money(extra, "TOTALCOST");
            if (!pricing::ExtraCountsAsRevenue(extDefs))
                rentalRevenue = RoundMoney(rentalRevenue - goods);
            if (!pricing::ExtraCountsAsInsurance(extDefs))
                insuranceRevenue = RoundMoney(insuranceRevenue - goods);
        }
        st.RentalRevenue = rentalRevenue;
        st.InsuranceRevenue = insuranceRevenue;
    }
    booking.field(QStringLiteral("RENTREV")).setAsCurrency(rentalRevenue);
    booking.field(QStringLiteral("INSUREREV")).setAsCurrency(insuranceRevenue);
    booking.field(QStringLiteral("BOOKREF")).setAsString(save.bookingRef);
    booking.field(QStringLiteral("LASTRA")).setAsInteger(save.lastRa);
    booking.post();
    db::Table& vehicle = screen.Table(QStringLiteral("Vehicle"));
    if (!final_) {
        // The vehicle's recorded mileage follows the estimate.
        if (vehicle.isOpen() && !vehicle.eof() && estimate > 0) {
            vehicle.edit();
            vehicle.field(QStringLiteral("MILEAGE")).setAsInteger(estimate);
            vehicle.post();
        }
        if (save.unit > 0)
            saver.UpdateVehicle(save, 0, 0, 0, vehicleRevenue, false);
    } else {
        // The closing agreement's audit row; its vehicle comes back to the fleet with the
        // mileage in and the final invoice's rental revenue (the interims added theirs), as
        // at any book-in; a temporary vehicle then leaves the fleet.
        saver.WriteAuditTrail(save);
        if (save.unit > 0)
            saver.UpdateVehicle(save, save.mileageIn, 0, 0, vehicleRevenue, true);
        screen.Services().Pricing().RemoveTemporaryVehicle(screen);
    }
    tx.commit();
}

bool TInterimInvoices::FinalDatesValid(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    // Checked as the book-in's, with its pages in use so that a refused date can be shown.
    st.OperationType = TBookingOperation::boBookIn;
    screen.ApplyBoxStates(booking::InterimPanelShownStates(false));
    if (screen.Services().SaveDateChecks(screen)) {
        st.OperationType = TBookingOperation::boInterimInvoice;
        screen.ApplyBoxStates(booking::InterimPanelShownStates(true));
        View<QFrame>(screen, booking::Box::InterimPanel)->raise();
        return true;
    }
    // The book-in stays open on the booking page; nothing was written.
    open_ = false;
    return false;
}

void TInterimInvoices::Close(TBookMaint& screen)
{
    open_ = false;
    Unlock(screen);
    screen.ApplyBoxStates(booking::InterimPanelShownStates(false));
    // Editing off: back to the selection state, whether the invoice was raised or rejected.
    screen.EditOn(false, true, false, false);
    screen.State().OperationType = TBookingOperation::boIdle;
    screen.InitBook(screen.State().AgreementMode, false);
    screen.setWindowTitle(QStringLiteral("Agreement processing"));
}

void TInterimInvoices::btnRejectInterimClick(TBookMaint& screen)
{
    if (!open_)
        return;
    // While the rejection is in hand the panel's boxes check nothing as they are left.
    TBookingState& st = screen.State();
    const bool rejecting = st.Rejecting;
    st.Rejecting = true;
    if (AskYesNo(QStringLiteral("Do you really want to reject this ") +
                     (final_ ? QStringLiteral("final") : QStringLiteral("interim")) + QStringLiteral(" invoice"),
                 false))
        Close(screen);
    st.Rejecting = rejecting;
}

void TInterimInvoices::ShowIssued(TBookMaint& screen)
{
    Attach(screen);
    auto* grid = View<QTableView>(screen, booking::Box::DBGInterim);
    auto* model = grid ? qobject_cast<QStandardItemModel*>(grid->model()) : nullptr;
    db::Table& booking = Booking(screen);
    db::Table& interim = screen.Table(QStringLiteral("Interim"));
    if (!model || !booking.isOpen() || booking.eof() || !interim.isOpen())
        return;
    model->removeRows(0, model->rowCount());
    // Each invoice's total holds the levy of the extras it charged, as printed and posted.
    QHash<int, Currency> levies;
    db::Table& extra = screen.Table(QStringLiteral("Extra"));
    if (extra.isOpen()) {
        screen.SetScopes(extra, Int(booking, "RESNO"));
        for (extra.first(); !extra.eof(); extra.next())
            if (const int n = int(Int(extra, "INTERIM")); n > 0)
                levies[n] += Money(extra, "IPT");
        extra.first();
    }
    screen.SetScopes(interim, Int(booking, "RESNO"));
    for (interim.first(); !interim.eof(); interim.next()) {
        const Currency levy = levies.value(int(Int(interim, "INTERIM")));
        const QStringList values = {FormatRANumber(Int(booking, "RA_NO"), int(Int(interim, "INTERIM"))),
                                    interim.field("INVDATE").asDate().toString(kDate),
                                    interim.field("STARTDATE").asDate().toString(kDate),
                                    QString::number(Int(interim, "INVDAYS")),
                                    FormatAmount5(Money(interim, "GOODS")).trimmed(),
                                    FormatAmount5(Money(interim, "VAT")).trimmed(),
                                    FormatAmount5(Money(interim, "GOODS") + Money(interim, "VAT") + levy).trimmed(),
                                    QString::number(Int(interim, "MILEAGE")),
                                    interim.field("USER").asString().trimmed(),
                                    QString::number(Int(interim, "CASHOUT"))};
        QList<QStandardItem*> row;
        for (const QString& v : values)
            row << new QStandardItem(v);
        model->appendRow(row);
    }
    interim.first();
    screen.SetPageShown(booking::BookPage::InterimTab, model->rowCount() > 0);
}

void TInterimInvoices::ReprintInterim(TBookMaint& screen, int row, bool preview)
{
    db::Table& booking = Booking(screen);
    db::Table& interim = screen.Table(QStringLiteral("Interim"));
    if (!booking.isOpen() || booking.eof() || !interim.isOpen() || row < 0)
        return;
    screen.SetScopes(interim, Int(booking, "RESNO"));
    interim.first();
    for (int i = 0; i < row && !interim.eof(); ++i)
        interim.next();
    if (interim.eof())
        return;
    const int sequence = int(Int(interim, "INTERIM"));
    TBookingState& st = screen.State();
    // The agreement's last invoice of a closed agreement is its final invoice.
    st.ClosingAgreement = sequence == int(Int(booking, "INTERIM")) && Int(booking, "STATUS") == 2;
    TInvoiceArgs args;
    args.copy = true;
    args.interim = sequence;
    args.invoiceDate = interim.field(QStringLiteral("INVDATE")).asDate();
    args.days = int(Int(interim, "INVDAYS"));
    args.goods = Money(interim, "GOODS");
    args.vat = Money(interim, "VAT");
    args.rentGoods = Money(interim, "RENTGOODS");
    args.rentVAT = Money(interim, "RENTVAT");
    args.periodStart = interim.field(QStringLiteral("STARTDATE")).asDate();
    args.periodEnd = args.periodStart.addDays(args.days);
    args.mileageEstimate = FormatCurr(QStringLiteral("%7.0f"), Currency::fromInt(Int(interim, "MILEAGE"))).trimmed();
    args.preview = preview;
    documents_.PrintInvoice(screen, args);
}
