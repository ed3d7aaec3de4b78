// The agreement screen as a clerk's form: where the boxes stand on their pages (related boxes
// side by side, rates and charges in rows of goods, VAT and total, each box as wide as what it
// holds), and the overlay panels placed over the part of the screen they serve. The pages are
// built box by box from the box table (BookMaintPages.cpp) and the areas add their own boxes
// to them; once all are made, ArrangeForm puts them where a clerk looks for them.
#include "booking/BookMaint.h"

#include "platform/PageControl.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace booking;

namespace {

// The rows of a panel or page, left to right. A cell is a box with its caption before it;
// "A+B" puts B, with its own caption, beside A in A's cell; "~A" shows A without its caption.
using Rows = QList<QStringList>;

struct PanelPlan {
    const char* container; // a panel (group box) or a page without panels
    Rows rows;
};

// An address page of a renter or driver (`p` is the name before the field: "Renter",
// "Driver1", ...).
Rows addressRows(const QString& p, const QString& residence)
{
    return {{p + "Surname", p + "Title"},
            {p + "Forename"},
            {p + "LAdd1", p + "LAdd2"},
            {p + "LAdd3", p + "LAdd4"},
            {p + "LCounty", p + "LCountry"},
            {p + "LP", p + "LPhone"},
            {p + "LMobile", p + "LEmail"},
            {residence, p + "TimeAtResidence"}};
}

const QList<PanelPlan>& panelPlans()
{
    static const QList<PanelPlan> plans = {
        {"RentalDetails",
         {{"ChargedGroup", "SpecialRate", "~WeekendRate"},
          {"RentalFromDate+RentalFromTime+~FromDay", "CreateDaysText", "DaysOnRent"},
          {"RentalToDate+RentalToTime+~ToDay", "DaysCharged", "InvDays"},
          {"RDHireCharge", "RDHireVat", "RDHireTotal"},
          {"RDDailyRate", "RDDailyVat", "RDDailyTotal"},
          {"cbExpected", "FreeMiles", "ExcessPence"},
          {"CDWPerDay", "DaysToInv", "IVDate"},
          {"DamageLiability", "TheftLiability", "OverHeightLiability"}}},
        {"VehicleDetails",
         {{"UnitNumber", "Registration"},
          {"VehicleMake", "VehicleGroup"},
          {"VehicleFuel"},
          {"MileageOut+MileageIn+TotalMiles"},
          {"DamageOut1"},
          {"~DamageOut2"},
          {"DamageIn1"},
          {"~DamageIn2"},
          {"cbReturn"}}},
        {"Pay001",
         {{"CardType"},
          {"CreditCardNumber", "Issue"},
          {"CardValidation"},
          {"ValidFrom+ValidTo"},
          {"CardholderName"},
          {"AuthNumber", "AuthLimit"},
          {"~SignatureChecked"}}},
        {"Dates",
         {{"EnteredBy", "EnteredOn"},
          {"BookedOutOn+BookedOutAt+BookedOutBy"},
          {"BookedInOn+BookedInBy", "BookedInCashOut"},
          {"CashReceivedOn"}}},
        {"RenterLicenceAddress", addressRows("Renter", "cbResTypeL")},
        {"Driver1LicenceAddress", addressRows("Driver1", "cbResType1")},
        {"Driver2LicenceAddress", addressRows("Driver2", "cbResType2")},
        {"Driver3LicenceAddress", addressRows("Driver3", "cbResType3")},
    };
    return plans;
}

// The caption of a box: its caption label from the box table, else the label the areas name
// after it.
QLabel* captionOf(QWidget* container, const QString& box)
{
    QString name;
    if (const BoxDef* def = FindBox(box))
        name = def->label;
    else
        name = box + "Caption";
    return name.isEmpty() ? nullptr : container->findChild<QLabel*>(name);
}

// What a grid holds, with where each item stood.
struct Held {
    QLayoutItem* item;
    int row, column, rowSpan, columnSpan;
};

QList<Held> takeAll(QGridLayout* g)
{
    QList<Held> held;
    for (int i = g->count() - 1; i >= 0; --i) {
        Held h{nullptr, 0, 0, 0, 0};
        g->getItemPosition(i, &h.row, &h.column, &h.rowSpan, &h.columnSpan);
        h.item = g->takeAt(i);
        held.prepend(h);
    }
    for (int r = 0; r < g->rowCount(); ++r)
        g->setRowStretch(r, 0);
    for (int c = 0; c < g->columnCount(); ++c)
        g->setColumnStretch(c, 0);
    return held;
}

// Puts back what the plan did not place, below it, in the order and columns it had.
int putBackRest(QGridLayout* g, const QList<Held>& held, const QSet<QWidget*>& placed, int row)
{
    int lastOld = -1;
    int at = row - 1;
    for (const Held& h : held) {
        QWidget* w = h.item->widget();
        if (w && placed.contains(w)) {
            delete h.item;
            continue;
        }
        if (h.row != lastOld) {
            ++at;
            lastOld = h.row;
        }
        g->addItem(h.item, at, h.column, h.rowSpan, h.columnSpan);
    }
    return at + 1;
}

void placeRows(QWidget* container, const Rows& rows)
{
    auto* g = qobject_cast<QGridLayout*>(container->layout());
    if (!g)
        return;
    const QList<Held> held = takeAll(g);
    QSet<QWidget*> placed;
    QList<QWidget*> reading; // the boxes in the order a clerk reads them
    int widest = 0;
    for (int r = 0; r < rows.size(); ++r) {
        int column = 0;
        for (const QString& cell : rows[r]) {
            const QStringList parts = cell.split(QLatin1Char('+'));
            auto* cellRow = parts.size() > 1 ? new QHBoxLayout : nullptr;
            bool any = false;
            for (int i = 0; i < parts.size(); ++i) {
                const bool bare = parts[i].startsWith(QLatin1Char('~'));
                const QString name = bare ? parts[i].mid(1) : parts[i];
                QWidget* box = container->findChild<QWidget*>(name);
                if (!box)
                    continue;
                QLabel* caption = captionOf(container, name);
                if (caption && bare) {
                    // Its caption is said by the boxes beside it.
                    caption->hide();
                    placed << caption;
                    caption = nullptr;
                }
                if (caption) {
                    placed << caption;
                    if (i == 0)
                        g->addWidget(caption, r, column);
                    else
                        cellRow->addWidget(caption);
                }
                placed << box;
                if (box->focusPolicy() != Qt::NoFocus) // Tab cannot pass through a label
                    reading << box;
                any = true;
                if (cellRow)
                    cellRow->addWidget(box);
                else
                    g->addWidget(box, r, column + 1, Qt::AlignLeft | Qt::AlignVCenter);
            }
            if (cellRow) {
                cellRow->addStretch();
                g->addLayout(cellRow, r, column + 1);
            }
            if (any)
                column += 2;
        }
        widest = std::max(widest, column);
    }
    const int end = putBackRest(g, held, placed, int(rows.size()));
    // Tab follows the rows, whatever order the boxes were made in.
    for (int i = 1; i < reading.size(); ++i)
        QWidget::setTabOrder(reading[i - 1], reading[i]);
    g->setColumnStretch(std::max(widest, g->columnCount()), 1);
    if (!qobject_cast<QGroupBox*>(container))
        g->setRowStretch(end, 1);
}

// The Booking details page: the rental details across the top, the vehicle beneath them with
// the order number, equipment, notes and credit boxes beside it.
void placeBookingPanels(QWidget* content)
{
    auto* g = qobject_cast<QGridLayout*>(content->layout());
    if (!g)
        return;
    const QList<Held> held = takeAll(g);
    QSet<QWidget*> placed;
    const auto panel = [&](const char* name) {
        auto* w = content->findChild<QWidget*>(name);
        if (w)
            placed << w;
        return w;
    };
    if (QWidget* rental = panel("RentalDetails"))
        g->addWidget(rental, 0, 0, 1, 2, Qt::AlignLeft);
    if (QWidget* vehicle = panel("VehicleDetails"))
        g->addWidget(vehicle, 1, 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    for (const char* name : {"OrderPanel", "CreditPanel", "Equipment", "Notes"})
        if (QWidget* w = panel(name))
            side->addWidget(w);
    side->addStretch();
    g->addLayout(side, 1, 1);
    const int end = putBackRest(g, held, placed, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(end, 1);
}

// A text box as wide as the longest value it takes (a date or time as its mask, a long
// address line no wider than forty characters, an e-mail address of sixty).
void fitWidth(QLineEdit* e)
{
    const QFontMetrics fm = e->fontMetrics();
    int need = 0;
    if (!e->inputMask().isEmpty()) {
        QString shape = e->inputMask().section(QLatin1Char(';'), 0, 0);
        shape.replace(QRegularExpression(QStringLiteral("[90AaNnXx#HhBbDd]")), QStringLiteral("0"));
        shape.remove(QRegularExpression(QStringLiteral("[<>!\\\\]")));
        need = fm.horizontalAdvance(shape);
    } else {
        const int chars = e->maxLength() > 0 && e->maxLength() < 1000 ? std::min(e->maxLength(), 60) : 20;
        need = fm.averageCharWidth() * std::max(chars, 4) + fm.horizontalAdvance(QLatin1Char('W'));
        // A long address runs wider than the average letter: a tenth more room.
        if (chars > 40)
            need += need / 10;
        // A code typed in capitals (a licence number) is shown whole at its full length,
        // however wide its letters.
        if (e->property("upperCase").toBool())
            need = std::max(need, fm.horizontalAdvance(QString(chars, QLatin1Char('W'))));
    }
    e->setFixedWidth(need + 16);
}

// The charges grid's lines of the amount paid or refunded at invoice and of the amount still
// owing take the captions that say which it is ("Refund at invoice", "Refund amount").
void placeSettlement(QWidget* screen)
{
    auto* g = screen->findChild<QGridLayout*>("ChargeGrid");
    if (!g)
        return;
    const auto rowOf = [g](QWidget* w) {
        int row = -1, column = 0, rs = 0, cs = 0;
        if (const int i = w ? g->indexOf(w) : -1; i >= 0)
            g->getItemPosition(i, &row, &column, &rs, &cs);
        return row;
    };
    const struct {
        const char* fixed;   // the caption of the grid
        const char* value;   // the figure of the grid
        const char* caption; // the caption that follows the sign
        const char* shown;   // the figure shown with it, or null
    } lines[] = {{"Charge31Caption", nullptr, "PaidAtInvoiceCaption", nullptr},
                 {"Charge32Caption", "ChargeFLD32", "AmountStillOwingCaption", "AmountStillOwing"}};
    for (const auto& l : lines) {
        auto* fixed = screen->findChild<QLabel*>(l.fixed);
        auto* caption = screen->findChild<QLabel*>(l.caption);
        const int row = rowOf(fixed);
        if (row < 0 || !caption)
            continue;
        g->removeWidget(fixed);
        fixed->hide();
        g->addWidget(caption, row, 0);
        if (l.shown) {
            auto* value = screen->findChild<QLabel*>(l.value);
            auto* shown = screen->findChild<QLabel*>(l.shown);
            if (value && shown) {
                g->removeWidget(value);
                value->hide();
                g->addWidget(shown, row, 1);
            }
        }
    }
}

} // namespace

void TBookMaint::ArrangeForm()
{
    placeSettlement(this);
    // The charges and the extras' totals: figures right-aligned under their headings, in
    // columns apart from one another, each wide enough for a five-figure amount.
    auto* extrasTotals = findChild<QLabel*>("ExtHire");
    for (const auto& [g, first] : {std::pair{findChild<QGridLayout*>("ChargeGrid"), 1},
                                   std::pair{extrasTotals ? qobject_cast<QGridLayout*>(extrasTotals->parentWidget()->layout())
                                                          : nullptr, 0}}) {
        if (!g)
            continue;
        g->setHorizontalSpacing(24);
        for (int i = 0; i < g->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            g->getItemPosition(i, &row, &column, &rows, &columns);
            auto* figure = qobject_cast<QLabel*>(g->itemAt(i)->widget());
            if (!figure || column < first)
                continue;
            figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            figure->setMinimumWidth(figure->fontMetrics().horizontalAdvance(QStringLiteral("99999.99")));
        }
    }
    // The header: the rental type beside the number box and the drivers' caption heading the
    // driver's column, so that the renter's and the driver's names share the width between
    // the captions and the rental figures.
    if (auto* header = qobject_cast<QGridLayout*>(MainPanel->layout())) {
        const auto line = [this, header](std::initializer_list<const char*> names, int column) {
            auto* row = new QHBoxLayout;
            row->setSpacing(12);
            for (const char* name : names)
                if (auto* w = findChild<QWidget*>(name)) {
                    header->removeWidget(w);
                    row->addWidget(w);
                }
            row->addStretch();
            header->addLayout(row, 0, column);
        };
        line({"ResNo", "RentalTypeCaption"}, 1);
        line({"DriverCaption", "COILabel"}, 3);
    }
    // The extras page has no boxes of its own above its list: the list takes the height.
    if (auto* content = findChild<QWidget*>(QString(Info(BookPage::Extras).name) + "Boxes"))
        content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    for (const PanelPlan& p : panelPlans())
        if (auto* container = findChild<QWidget*>(p.container))
            placeRows(container, p.rows);
    if (auto* content = findChild<QWidget*>(QString(Info(BookPage::BookDet).name) + "Boxes"))
        placeBookingPanels(content);
    // Titles say what each group of boxes is about.
    const struct {
        const char* panel;
        const char* title;
    } titles[] = {{"RentalDetails", "Rental details"}, {"VehicleDetails", "Vehicle details"},
                  {"CreditPanel", "Credit note"},
                  {"Pay001", "Card details"},          {"Pay002", "Account"},
                  {"Dates", "History"},                {"CashReceiptPanel", "Cash receipt"},
                  {"Entitlement", "Entitlement"}};
    for (const auto& t : titles)
        for (QGroupBox* g : findChildren<QGroupBox*>(t.panel))
            g->setTitle(t.title);
    // A page or panel that keeps its one column of boxes has the boxes next to their captions,
    // the room to spare on the right.
    for (QWidget* w : MaintTab->findChildren<QWidget*>()) {
        auto* g = qobject_cast<QGridLayout*>(w->layout());
        if (!g || g->objectName() == QLatin1String("ChargeGrid"))
            continue;
        bool stretched = false;
        for (int c = 0; c < g->columnCount(); ++c)
            stretched = stretched || g->columnStretch(c) > 0;
        if (stretched)
            continue;
        // Lists, notes and panels take the whole width; the last column takes the room to
        // spare, so that the captions' column is no wider than its captions.
        bool hasPanel = false;
        for (int i = 0; i < g->count(); ++i) {
            QWidget* item = g->itemAt(i)->widget();
            hasPanel = hasPanel || qobject_cast<QGroupBox*>(item)
                       || (qobject_cast<QFrame*>(item) && !qobject_cast<QLabel*>(item));
        }
        const int spare = hasPanel ? std::max(0, g->columnCount() - 1) : g->columnCount();
        g->setColumnStretch(spare, 1);
        // What lies across the captions and boxes (a panel, a long note) reaches to the column
        // that takes the room to spare, which takes what it needs beyond them.
        QList<QWidget*> across;
        for (int i = 0; i < g->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            g->getItemPosition(i, &row, &column, &rows, &columns);
            if (QWidget* item = g->itemAt(i)->widget(); item && column == 0 && columns >= 2 && columns <= spare)
                across << item;
        }
        for (QWidget* item : across) {
            int row = 0, column = 0, rows = 0, columns = 0;
            g->getItemPosition(g->indexOf(item), &row, &column, &rows, &columns);
            g->removeWidget(item);
            g->addWidget(item, row, 0, rows, spare + 1);
        }
    }
    // Below the boxes of each page, or within its list, the room to spare: what the areas
    // added after the page was built comes under its boxes, not after an empty band.
    for (int i = 0; i < PageCount; ++i) {
        const BookPage page = static_cast<BookPage>(i);
        QWidget* content = findChild<QWidget*>(QString(Info(page).name) + "Boxes");
        if (!content)
            content = findChild<QWidget*>(Info(page).name);
        auto* g = content ? qobject_cast<QGridLayout*>(content->layout()) : nullptr;
        if (!g || page == BookPage::BookDet)
            continue;
        int listRow = -1;
        for (int n = 0; n < g->count(); ++n) {
            int row = 0, column = 0, rows = 0, columns = 0;
            g->getItemPosition(n, &row, &column, &rows, &columns);
            if (qobject_cast<QAbstractItemView*>(g->itemAt(n)->widget()))
                listRow = row;
        }
        for (int r = 0; r < g->rowCount(); ++r)
            g->setRowStretch(r, 0);
        g->setRowStretch(listRow >= 0 ? listRow : g->rowCount(), 1);
    }
    // Each box as wide as what it holds; lists as wide as their longest entry.
    for (QWidget* area : QList<QWidget*>{MaintTab, findChild<QWidget*>("InsertPanel"), ExpiryPanel,
                                         findChild<QWidget*>("ReinstatePanel")}) {
        if (!area)
            continue;
        for (QLineEdit* e : area->findChildren<QLineEdit*>())
            fitWidth(e);
        for (QComboBox* c : area->findChildren<QComboBox*>()) {
            c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            c->setMinimumContentsLength(8);
        }
        // Boxes stand at the left of their cells, next to their captions.
        for (QWidget* w : area->findChildren<QWidget*>())
            if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) && w->parentWidget()
                && w->parentWidget()->layout())
                w->parentWidget()->layout()->setAlignment(w, Qt::AlignLeft | Qt::AlignVCenter);
        for (QPlainTextEdit* m : area->findChildren<QPlainTextEdit*>())
            m->setMinimumWidth(m->fontMetrics().averageCharWidth() * 40);
    }
    // The overlay panels float over the part of the screen they serve.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    for (int i = outer->count() - 1; i >= 0; --i) {
        QWidget* w = outer->itemAt(i)->widget();
        if (!w || w == ButtonPanel || w == MainPanel || w == MaintTab)
            continue;
        delete outer->takeAt(i);
        // Drawn over what lies beneath it.
        w->setAutoFillBackground(true);
        w->installEventFilter(this);
        overlays_ << w;
    }
    outer->addStretch();
}

void TBookMaint::PlaceOverlay(QWidget* panel)
{
    const QString name = panel->objectName();
    // The working area: below the header, above the bottom edge.
    const int top = MainPanel->isVisible() ? MainPanel->geometry().bottom() + 2 : ButtonPanel->geometry().bottom() + 2;
    QRect area(4, top, width() - 8, height() - top - 4);
    if (name == QLatin1String("InsertPanel")) {
        // In place of the command bar that it hides.
        area = QRect(4, 4, width() - 8, height() - 8);
    } else if (name == QLatin1String("VclPanel") || name == QLatin1String("ReinstatePanel")
               || name == QLatin1String("ExchangePanel")) {
        // Level with the vehicle details and to the right of them as far as the window lets
        // it, so that the unit number stays in sight; raised when that would leave the list
        // fewer than some ten rows.
        if (auto* vehicle = FindIfAny<QWidget>(QStringLiteral("VehicleDetails")); vehicle && vehicle->isVisible()) {
            const QRect at(vehicle->mapTo(this, QPoint(0, 0)), vehicle->size());
            const int wide = std::max(panel->sizeHint().width(), 600);
            area.setLeft(std::clamp(at.right() + 6, 4, std::max(4, width() - 4 - wide)));
            const int least = 360;
            area.setTop(std::clamp(at.top(), area.top(), std::max(area.top(), height() - 4 - least)));
        }
    } else if (name == QLatin1String("RenterSearch") || name == QLatin1String("CompanySearch")) {
        // Below the name being searched for.
        const char* box = name == QLatin1String("RenterSearch") ? "RenterSurname" : "CompanyName";
        if (auto* w = FindIfAny<QWidget>(QString::fromLatin1(box)); w && w->isVisible()) {
            const QPoint at = w->mapTo(this, QPoint(0, w->height() + 2));
            area.setTop(std::min(at.y(), height() - 200));
            area.setLeft(std::max(4, std::min(at.x() - 100, width() - 640)));
        }
    }
    const QSize hint = panel->sizeHint().expandedTo(panel->minimumSizeHint());
    // Lists take the height there is; the others what they need.
    const bool list = !panel->findChildren<QTableView*>().isEmpty();
    const int w = std::min(area.width(), list ? std::max(hint.width(), 600) : hint.width());
    const int h = std::min(area.height(), list ? std::max(hint.height(), area.height()) : hint.height());
    panel->setGeometry(area.left(), area.top(), w, h);
    panel->raise();
}

void TBookMaint::PlaceOverlays()
{
    for (QWidget* w : overlays_)
        if (w->isVisible())
            PlaceOverlay(w);
}

void TBookMaint::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceOverlays();
}
