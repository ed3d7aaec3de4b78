// The agreement screen as a clerk meets it in a 1024x768 main window: in every state (no
// booking, the new-booking panel, a new reservation, a new agreement, a book-in, a credit
// note) every page of every tab shows its captions, box titles, column headings and values
// whole and at their full height, every shown button can be reached, and the command bar
// and "Next screen" stay in view. At 1280x1024 the Booking details page needs no scrolling.
#include "BookingFixture.h"

#include "booking/BookingScreens.h"
#include "booking/lifecycle/PaymentSteps.h"
#include "db/Clock.h"
#include "main/shell/MainWindow.h"
#include "support/Amounts.h"
#include "support/LoggedOnMain.h"
#include "support/ScreenFit.h"
#include "support/UserInput.h"
#include "platform/PageControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

using namespace bookingtest;
using Op = TBookingOperation;

namespace {

struct BookMaintFit : BookingFixture {
    std::unique_ptr<TMain> main;

    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        BookingFixture::TearDown();
    }

    TBookMaint* openAt(int width, int height)
    {
        RegisterBookingScreens();
        makeFolder();
        main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", [] { settle(); });
        if (!main)
            return nullptr;
        main->showNormal();
        main->resize(width, height);
        settle();
        main->RunMenuCommand("Marquenta2Click");
        settle();
        const QList<QMdiSubWindow*> children = main->MdiArea()->subWindowList();
        return children.size() == 1 ? qobject_cast<TBookMaint*>(children[0]->widget()) : nullptr;
    }

    QRect area() const
    {
        QWidget* view = main->MdiArea()->viewport();
        return {view->mapToGlobal(QPoint(0, 0)), view->size()};
    }
};

// Values as long as a counter meets them in the boxes that show them.
void fillLongValues(TBookMaint* s)
{
    const std::pair<const char*, const char*> values[] = {
        {"RenterSurname", "Featherstonehaugh-Smythe"}, {"RenterForename", "Christopher James"},
        {"RenterLAdd1", "Flat 12, The Old Grain Warehouse"}, {"RenterLAdd2", "Riverside Industrial Estate"},
        {"RenterLAdd4", "Newcastle upon Tyne"}, {"RenterLP", "NE12 3AB"},
        {"RenterLEmail", "christopher.featherstonehaugh@example.com"},
        {"RDHireCharge", "12345.67"}, {"RDDailyRate", "1234.56"}, {"DamageLiability", "1500.00"},
        {"TheftLiability", "25000.00"}, {"UnitNumber", "123456"}, {"MileageOut", "1234567"},
        {"MileageIn", "1234567"}, {"DamageOut1", "Scratch on rear bumper near side, chip"},
        {"CreditCardNumber", "4111111111111111"}, {"CardholderName", "MR C J FEATHERSTONEHAUGH"},
        // Licence numbers of the widest letters at their full sixteen characters.
        {"Driver1Licence", "WMWMW612310MW9WM"}, {"Driver2Licence", "WMWMW612310MW9WM"},
        {"Driver3Licence", "WMWMW612310MW9WM"},
    };
    // Every other box full to its length: words for text, digits for figures.
    const QString words = QStringLiteral("Christopher Featherstonehaugh, The Old Grain Warehouse, Riverside Estate, "
                                         "Newcastle upon Tyne");
    const QString address = QStringLiteral("christopher.featherstonehaugh@riverside-warehouse.example.co.uk");
    for (QLineEdit* e : s->findChildren<QLineEdit*>()) {
        if (!e->inputMask().isEmpty() || e->maxLength() <= 0 || e->maxLength() > 200)
            continue;
        if (e->objectName().endsWith(QLatin1String("Time"))) {
            e->setText(QStringLiteral("23.59"));
            continue;
        }
        const bool figure = e->text().contains(QRegularExpression(QStringLiteral("^[0-9.]+$")))
                            || e->alignment() & Qt::AlignRight || e->objectName() == QLatin1String("ResNo");
        const bool email = e->objectName().contains(QLatin1String("mail"), Qt::CaseInsensitive);
        e->setText(figure  ? QString(e->maxLength(), QLatin1Char('8'))
                   : email ? address.left(e->maxLength())
                           : words.left(e->maxLength()));
    }
    for (const auto& [box, text] : values)
        if (auto* e = s->findChild<QLineEdit*>(box))
            e->setText(text);
    // The header as a booking loaded shows it.
    const std::pair<const char*, const char*> header[] = {
        {"DRenterName", "Mr Christopher Featherstonehaugh-Smythe"}, {"DRenterAdd1", "Flat 12, The Old Grain Warehouse"},
        {"DRenterAdd2", "Riverside Industrial Estate"}, {"DRenterAdd4", "Newcastle upon Tyne NE12 3AB"},
        {"DRenterPhone", "0191 496 0123"}, {"DDriverName", "Mrs Alexandra Featherstonehaugh-Smythe"},
        {"DDriverAdd1", "Flat 12, The Old Grain Warehouse"}, {"RentFromDate", "Wed 15/12/2026 at 09:00"},
        {"RentToDate", "Sat 18/12/2026 at 17:30"}, {"ReserveNo", "123456"}, {"AgreeNo", "654321"},
        {"Status", "Credit RA 123456"}, {"TopInvoice", "12345.67"}, {"TopOwing", "-12345.67"},
    };
    for (const auto& [name, text] : header)
        if (auto* l = s->findChild<QLabel*>(name))
            l->setText(text);
    // Each list at its longest entry.
    for (QComboBox* c : s->findChildren<QComboBox*>()) {
        int longest = -1;
        for (int i = 0; i < c->count(); ++i)
            if (longest < 0 || c->itemText(i).size() > c->itemText(longest).size())
                longest = i;
        if (longest >= 0) {
            const QSignalBlocker quiet(c);
            c->setCurrentIndex(longest);
        }
    }
}

// The command bar and the shown page's "Next screen" lie within the window, outside any
// scroll area.
void expectCommandsInView(TBookMaint* s, const QRect& area, const std::string& what)
{
    for (QPushButton* b : s->findChildren<QPushButton*>()) {
        if (!b->isVisible())
            continue;
        const bool bar = b->parentWidget()->objectName() == QLatin1String("ButtonPanel");
        const bool next = b->text() == QLatin1String("&Next screen");
        if (!bar && !next)
            continue;
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(area.contains(r)) << what << " " << b->objectName().toStdString();
        for (QWidget* p = b->parentWidget(); p && p != s; p = p->parentWidget())
            EXPECT_EQ(qobject_cast<QScrollArea*>(p), nullptr) << what << " " << b->objectName().toStdString();
    }
}

// The command bar's shown buttons stand in one row.
void expectOneRowCommandBar(TBookMaint* s, const std::string& what)
{
    QStringList rows;
    int top = -1;
    for (QPushButton* b : s->findChild<QWidget*>("ButtonPanel")->findChildren<QPushButton*>()) {
        if (!b->isVisible())
            continue;
        rows << QStringLiteral("%1 at %2").arg(b->objectName()).arg(b->y());
        if (top < 0)
            top = b->y();
        EXPECT_EQ(b->y(), top) << what << ": the command bar takes more than one row: "
                               << rows.join(", ").toStdString();
    }
    EXPECT_GE(top, 0) << what;
}

// Saves a picture of the screen when QN_SCREENSHOTS names a folder (for looking at the form).
void picture(TBookMaint* s, const QString& name)
{
    const QString folder = qEnvironmentVariable("QN_SCREENSHOTS");
    if (!folder.isEmpty())
        s->window()->grab().save(QDir(folder).filePath(name + ".png"));
}

void checkState(BookMaintFit& t, TBookMaint* s, const std::string& state)
{
    fillLongValues(s);
    settle();
    testsupport::checkEveryPage(s, t.area(), state, true);
    expectCommandsInView(s, t.area(), state);
    if (t.main->width() <= 1024)
        expectOneRowCommandBar(s, state);
    // Each page as the tabs show it (without the page checks that leaving a page runs).
    auto* tabs = s->findChild<platform::PageControl*>("MaintTab");
    if (!tabs->isVisible())
        return;
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i))
            continue;
        {
            const QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(i);
            testsupport::reveal(tabs->widget(i));
        }
        const QList<platform::PageControl*> inner = tabs->widget(i)->findChildren<platform::PageControl*>();
        const int pages = inner.isEmpty() ? 1 : inner.first()->count();
        for (int p = 0; p < pages; ++p) {
            if (!inner.isEmpty()) {
                if (!inner.first()->isTabVisible(p))
                    continue;
                const QSignalBlocker quiet(inner.first());
                inner.first()->setCurrentIndex(p);
                testsupport::reveal(inner.first()->widget(p));
            }
            settle();
            expectCommandsInView(s, t.area(), state + " " + tabs->tabText(i).toStdString());
            // Named by state, page and inner page, as the tabs say them.
            const QString sub = inner.isEmpty() ? QString() : QStringLiteral("-") + inner.first()->tabText(p);
            picture(s, QStringLiteral("%1-%2-%3%4")
                           .arg(QString::fromStdString(state))
                           .arg(i)
                           .arg(tabs->tabText(i), sub)
                           .remove(QLatin1Char('/')));
        }
    }
}

TEST_F(BookMaintFit, EveryPageOfEveryStateFitsA1024x768MainWindow)
{
    TBookMaint* s = openAt(1024, 768);
    ASSERT_NE(s, nullptr) << texts().join("|").toStdString();
    ASSERT_TRUE(s->Ready());
    QWidget* child = s->parentWidget();
    EXPECT_LE(child->width(), main->MdiArea()->viewport()->width());
    EXPECT_LE(child->height(), main->MdiArea()->viewport()->height());
    checkState(*this, s, "idle");
    picture(s, "idle");

    // The new-booking panel.
    responder->fallback = platform::Answer::Yes;
    s->findChild<QPushButton*>("btnInsert")->click();
    settle();
    ASSERT_TRUE(s->findChild<QFrame*>("InsertPanel")->isVisible());
    testsupport::checkEveryPage(s, area(), "new-booking panel", true);
    picture(s, "insert");
    // A delivered vehicle: the panel grows to show the delivery terms and "I agree" whole.
    s->findChild<QCheckBox*>("IsDelivered")->click();
    settle();
    auto* insert = s->findChild<QFrame*>("InsertPanel");
    for (const char* name : {"DeliveryPanel", "DeliveryTitle", "DeliveryText", "cbAgreeDelivered"}) {
        auto* w = s->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->isVisible()) << name;
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
        EXPECT_TRUE(insert->rect().contains(QRect(w->mapTo(insert, QPoint(0, 0)), w->size()))) << name;
    }
    EXPECT_EQ(s->findChild<QLabel*>("DeliveryTitle")->text(), "Deliveries");
    EXPECT_EQ(s->findChild<QCheckBox*>("cbAgreeDelivered")->text(), "I agree");
    EXPECT_TRUE(s->rect().contains(insert->geometry()));
    testsupport::checkEveryPage(s, area(), "new-booking panel, delivered", true);
    picture(s, "insert-delivered");
    s->findChild<QPushButton*>("btnCancelInsert")->click();
    settle();

    for (const auto& [op, name] : {std::pair{Op::boNewReservation, "new reservation"},
                                   std::pair{Op::boNewAgreement, "new agreement"}, std::pair{Op::boBookIn, "book-in"},
                                   std::pair{Op::boCreditNote, "credit note"}}) {
        s->StartOperation(op, 1, false);
        if (op == Op::boCreditNote)
            s->findChild<QWidget*>("CreditPanel")->show();
        settle();
        checkState(*this, s, name);
        s->CancelTheLot(false);
        settle();
    }
    // A company's agreement with every page and inner page shown: the company, the main
    // driver's address, the GDS order, the additional drivers and the sundry lists too.
    s->StartOperation(Op::boNewAgreement, 3, false);
    for (platform::PageControl* tabs : s->findChildren<platform::PageControl*>())
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabVisible(i, true);
    // The card and account boxes of the payment, the cash receipt, the credit note.
    for (const char* panel : {"Pay001", "Pay002", "CashReceiptPanel", "CreditPanel", "OrderPanel"})
        if (auto* w = s->findChild<QWidget*>(panel))
            w->show();
    // Paid by a card, with the card boxes it asks for.
    s->findChild<QComboBox*>("cbPayType")->setCurrentIndex(0);
    auto* card = s->findChild<QComboBox*>("CardType");
    card->setCurrentIndex(card->findData("VISA", Qt::UserRole, Qt::MatchStartsWith));
    settle();
    checkState(*this, s, "every page");
    s->CancelTheLot(false);
    settle();
}

// A loaded booking of each kind shows its commands in one row at 1024 wide: a reservation, an
// agreement out, an agreement closed and not invoiced, and one invoiced.
TEST_F(BookMaintFit, TheCommandBarOfALoadedBookingIsOneRowAt1024Wide)
{
    TBookMaint* s = openAt(1024, 768);
    ASSERT_NE(s, nullptr) << texts().join("|").toStdString();
    responder->fallback = platform::Answer::Yes;
    addBooking(1, 0, 0, QDate(2026, 12, 20), 0);
    addBooking(2, 102, 1, QDate(2026, 12, 1), 0);
    addBooking(3, 103, 2, QDate(2026, 11, 1), 0);
    addBooking(4, 104, 2, QDate(2026, 10, 1), 0, true);
    // The widest bar: an own-insurance agreement booked out ten minutes ago for longer than it
    // is invoiced, so both an interim invoice and an exchange of the vehicle are offered.
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 10)));
    add("BOOKING", {{"RESNO", 5}, {"RA_NO", 105}, {"STATUS", 1}, {"RESTYPE", 0}, {"STARTDATE", QDate(2026, 12, 14)},
                    {"TIMEOUT", 9.0}, {"HIREDAYS", 28}, {"PAYDAYS", 28}, {"INVDAYS", 0}});
    const std::pair<bool, qint64> bookings[] = {{false, 1}, {true, 102}, {true, 103}, {true, 104}, {true, 105}};
    for (const auto& [agreement, number] : bookings) {
        chooseBooking(s, agreement, number);
        settle();
        expectOneRowCommandBar(s, (agreement ? "agreement " : "reservation ") + std::to_string(number));
    }
    EXPECT_TRUE(s->findChild<QPushButton*>("btnInterim")->isVisible());
    EXPECT_TRUE(s->findChild<QPushButton*>("btnExchange")->isVisible());
    db::setFixedNow(QDateTime());
}

// The interim invoice of an agreement out with a long-named extra, at 1024x768: the panel in
// view, and each column of its extras grid as wide as its heading and its longest value.
TEST_F(BookMaintFit, TheInterimInvoiceShowsEveryColumnWholeAt1024x768)
{
    TBookMaint* s = openAt(1024, 768);
    ASSERT_NE(s, nullptr) << texts().join("|").toStdString();
    responder->fallback = platform::Answer::Yes;
    db::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 10)));
    add("EXTDEF", {{"ITEM", "LNG"}, {"DESC", "Wheelchair ramp and harness"}, {"COST", 12345.67}, {"MULTI", true},
                   {"ALLOW", true}});
    add("BOOKING", {{"RESNO", 5}, {"RA_NO", 105}, {"STATUS", 1}, {"RESTYPE", 0}, {"STARTDATE", QDate(2026, 12, 4)},
                    {"TIMEOUT", 9.0}, {"HIREDAYS", 28}, {"PAYDAYS", 28}, {"INVDAYS", 0}});
    add("EXTRA", {{"RESERVE", 5}, {"ITEM", "LNG"}, {"COST", 12345.67}, {"INTERIM", 0}});
    chooseBooking(s, true, 105);
    settle();
    boxes().typed = QStringList{"ann"}; // the user name the command asks for
    auto* interim = s->findChild<QPushButton*>("btnInterim");
    ASSERT_TRUE(interim->isVisible());
    interim->click();
    settle();
    auto* panel = s->findChild<QWidget*>("InterimPanel");
    ASSERT_TRUE(panel->isVisible()) << texts().join("|").toStdString();
    auto* grid = panel->findChild<QTableView*>("InterimGrid");
    ASSERT_GE(grid->model()->rowCount(), 1);
    EXPECT_EQ(testsupport::cutTexts(panel->findChild<QWidget*>("InterimExtras")), QStringList());
    EXPECT_TRUE(area().contains(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size())));
    s->CancelTheLot(false);
    settle();
    db::setFixedNow(QDateTime());
}

// The vehicle list of a new agreement at 1024x768: in view, and each column (the status too)
// as wide as its heading and its longest value.
TEST_F(BookMaintFit, TheVehicleListShowsEveryColumnWholeAt1024x768)
{
    TBookMaint* s = openAt(1024, 768);
    ASSERT_NE(s, nullptr) << texts().join("|").toStdString();
    add("VTYPE", {{"VTYPE", 8}, {"MAKE", "Mercedes-Benz V"}, {"MODEL", "Sprinter 316 CDI LWB"}});
    const std::pair<int, int> statuses[] = {{1, 654321}, {2, 0}, {3, 0}, {6, 0}, {0, 0}};
    int unit = 999990;
    for (const auto& [status, ra] : statuses)
        add("VEHICLE", {{"UNIT", unit++}, {"REG_NO", QStringLiteral("WM06W%1").arg(unit % 100)}, {"GROUP", "A"},
                        {"VTYPE", 8}, {"MILEAGE", 1234567}, {"STATUS", status}, {"RA_NO", ra}});
    s->StartOperation(Op::boNewAgreement, 1, false);
    settle();
    testsupport::focus(s->findChild<QLineEdit*>("UnitNumber"));
    settle();
    auto* panel = s->findChild<QFrame*>("VclPanel");
    ASSERT_TRUE(panel->isVisible());
    auto* grid = panel->findChild<QTableView*>("DBGVcl");
    QStringList status;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        status << grid->model()->index(r, 5).data().toString();
    EXPECT_TRUE(status.contains("Booked out on RA654321")) << status.join("|").toStdString();
    EXPECT_TRUE(status.contains("In for repairs")) << status.join("|").toStdString();
    EXPECT_EQ(testsupport::cutTexts(panel), QStringList());
    EXPECT_TRUE(area().contains(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size())));
    picture(s, "vehicle-list");
    s->CancelTheLot(false);
    settle();
}

// The list of extras to pick from (a double click on the charge code) at 1024x768: in view, and
// each column as wide as its heading and its longest value.
TEST_F(BookMaintFit, TheExtrasListShowsEveryColumnWholeAt1024x768)
{
    TBookMaint* s = openAt(1024, 768);
    ASSERT_NE(s, nullptr) << texts().join("|").toStdString();
    add("EXTDEF", {{"ITEM", "LNG"}, {"DESC", "Wheelchair ramp"}, {"COST", 12345.67},
                   {"MULTI", true}, {"ALLOW", true}});
    s->StartOperation(Op::boNewAgreement, 1, false);
    settle();
    auto* code = s->findChild<QLineEdit*>("ChargeCode");
    ASSERT_NE(code, nullptr);
    testsupport::reveal(code);
    settle();
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), code->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(code, &click);
    settle();
    auto* panel = s->findChild<QFrame*>("DBGExtDefPanel");
    ASSERT_TRUE(panel->isVisible());
    auto* grid = panel->findChild<QTableView*>("DBGExtDef");
    QStringList descriptions;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        descriptions << grid->model()->index(r, 1).data().toString().trimmed();
    EXPECT_TRUE(descriptions.contains("Wheelchair ramp")) << descriptions.join("|").toStdString();
    EXPECT_EQ(testsupport::cutTexts(panel), QStringList());
    EXPECT_TRUE(area().contains(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size())));
    s->CancelTheLot(false);
    settle();
}

// What a payment box shows wrongly: captions cut, a wrapped warning taller than its place, the
// box larger than the screen.
QStringList payBoxFaults(QDialog* box)
{
    QStringList faults = testsupport::cutTexts(box);
    for (QLabel* l : box->findChildren<QLabel*>())
        if (l->isVisible() && l->wordWrap() && l->heightForWidth(l->width()) > l->height())
            faults << QStringLiteral("%1 wraps to %2 > %3").arg(l->objectName()).arg(l->heightForWidth(l->width())).arg(l->height());
    if (box->frameGeometry().width() > 1024 || box->frameGeometry().height() > 768 - 100)
        faults << QStringLiteral("box %1x%2").arg(box->frameGeometry().width()).arg(box->frameGeometry().height());
    return faults;
}

TEST_F(BookMaintFit, EveryPaymentBoxShowsItsCaptionsWholeAt1024x768)
{
    TBookMaint* s = openAt(1024, 768);
    ASSERT_NE(s, nullptr) << texts().join("|").toStdString();
    responder->fallback = platform::Answer::Yes; // each amount confirmed
    // Each box as the payment steps show it through the main window: looked at, then accepted.
    QStringList faults;
    QStringList captions;
    const TPayer payer = [&](TPaymentRequest& r) {
        testsupport::onModal([&](QWidget* w) {
            auto* box = qobject_cast<QDialog*>(w);
            if (!box) {
                ADD_FAILURE() << "no payment box";
                return;
            }
            settle();
            faults << payBoxFaults(box);
            for (QLabel* l : box->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty())
                    captions << l->text();
            box->done(1);
        });
        return main->GetPayment(r);
    };
    using testsupport::money;
    const auto figures = [&] {
        TPaymentFigures f;
        f.method = "VISA";
        f.methodDescription = "Visa / Mastercard credit card";
        f.invoiceTotal = money(1234.56);
        f.totalPaid = money(100);
        f.damageExcess = money(1250);
        f.theftExcess = money(1500);
        return f;
    };
    {
        TPaymentFigures f = figures();
        ProcessReservationFee(f, payer);
    }
    {
        TPaymentFigures f = figures();
        ProcessBookOutDeposit(f, money(250), money(500), payer);
    }
    {
        TPaymentFigures f = figures();
        f.hireExtended = true;
        ProcessAmendmentFee(f, payer);
    }
    for (const bool now : {true, false})
        for (const double owing : {150.0, -150.0, 0.0}) {
            TPaymentFigures f = figures();
            f.invoiceNow = now;
            ProcessFinalAmount(f, money(owing), payer);
        }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
    for (const char* caption :
         {"How much are you banking now", "The damage excess has been increased from",
          "The theft excess has been increased from", "Please enter the amount you are banking now",
          "REFUND - You must now refund the renter", "DEBT - The renter still owes you",
          "There are no further monies outstanding",
          "If this is not taken at the time of invoice then this amount will be posted to the Aged Debt list",
          "All refunds are assumed to be by the primary method of payment"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(caption))) << caption;
}

TEST_F(BookMaintFit, TheBookingPageIsWhollyInViewAt1280x1024)
{
    TBookMaint* s = openAt(1280, 1024);
    ASSERT_NE(s, nullptr) << texts().join("|").toStdString();
    for (const Op op : {Op::boNewAgreement, Op::boBookIn}) {
        s->StartOperation(op, 1, false);
        fillLongValues(s);
        settle();
        auto* scroll = s->findChild<QScrollArea*>("BookDetScroll");
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << int(op);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << int(op);
        picture(s, op == Op::boBookIn ? QStringLiteral("booking-1280-book-in") : QStringLiteral("booking-1280-new agreement"));
        s->CancelTheLot(false);
        settle();
    }
}

// The shown boxes of a panel that Tab stops at, in reading order: row by row as the panel
// lays them out, left to right within a row.
QStringList readingOrder(QWidget* panel)
{
    QList<QWidget*> boxes;
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            boxes << w;
    std::sort(boxes.begin(), boxes.end(), [panel](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(panel, QPoint(0, a->height() / 2));
        const QPoint pb = b->mapTo(panel, QPoint(0, b->height() / 2));
        // Boxes of one row share their middle line within a few pixels.
        if (std::abs(pa.y() - pb.y()) > 6)
            return pa.y() < pb.y();
        return pa.x() < pb.x();
    });
    QStringList names;
    for (QWidget* w : boxes)
        names << w->objectName();
    return names;
}

TEST_F(BookMaintFit, TabWalksTheRentalDetailsInReadingOrder)
{
    TBookMaint* s = openAt(1280, 1024);
    ASSERT_NE(s, nullptr) << texts().join("|").toStdString();
    add("TARIFF", {{"GROUP", "A"}, {"TARIFF", "CORP"}}); // a site with special rates offers them
    for (const Op op : {Op::boNewReservation, Op::boNewAgreement, Op::boBookIn}) {
        s->StartOperation(op, 1, false);
        if (op == Op::boBookIn) {
            // The book-in of an open agreement: its boxes are set while it is still open.
            s->State().CurrentStatus = 1;
            s->SetVisibles(false);
            s->State().CurrentStatus = 2;
        }
        settle();
        auto* rental = s->findChild<QWidget*>("RentalDetails");
        const QStringList expected = readingOrder(rental);
        ASSERT_GE(expected.size(), 8) << expected.join(", ").toStdString();
        // A book-in keeps the start as booked out: from the group to the end.
        const QStringList start = op == Op::boBookIn
                                      ? QStringList({"ChargedGroup", "SpecialRate", "WeekendRate", "RentalToDate",
                                                     "RentalToTime", "DaysCharged", "RDHireCharge"})
                                      : QStringList({"ChargedGroup", "SpecialRate", "WeekendRate", "RentalFromDate",
                                                     "RentalFromTime", "CreateDaysText", "RentalToDate",
                                                     "RentalToTime", "DaysCharged", "RDHireCharge"});
        EXPECT_EQ(expected.mid(0, start.size()), start) << expected.join(", ").toStdString();
        if (op == Op::boBookIn) // the days charged of the booking booked out
            s->findChild<QLineEdit*>("DaysCharged")->setText("3");
        QStringList walked;
        QWidget* at = s->findChild<QWidget*>(expected.first());
        testsupport::focus(at);
        walked << at->objectName();
        for (int i = 1; i < expected.size(); ++i) {
            testsupport::press(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
            QWidget* now = QApplication::focusWidget();
            walked << (now ? now->objectName() : QString("(none)"));
        }
        EXPECT_EQ(walked, expected) << int(op);
        s->CancelTheLot(false);
        settle();
    }
}

TEST_F(BookMaintFit, TheVehicleListShowsRowsEnoughToChooseFrom)
{
    TBookMaint* s = openAt(1280, 1024);
    ASSERT_NE(s, nullptr) << texts().join("|").toStdString();
    for (const QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        main->resize(size);
        settle();
        s->StartOperation(Op::boNewAgreement, 1, false);
        settle();
        // The unit number box opens the list as it takes the focus.
        testsupport::focus(s->findChild<QWidget*>("UnitNumber"));
        settle();
        auto* list = s->findChild<QTableView*>("DBGVcl");
        ASSERT_TRUE(list->isVisible());
        picture(s, QStringLiteral("vehicle-list-%1").arg(size.width()));
        const int rows = list->viewport()->height() / list->verticalHeader()->defaultSectionSize();
        EXPECT_GE(rows, 8) << list->viewport()->height();
        // Wholly within the window, the unit number box it fills still in sight.
        const QRect panel(list->parentWidget()->mapTo(s, QPoint(0, 0)), list->parentWidget()->size());
        EXPECT_TRUE(s->rect().contains(panel)) << panel.top() << " " << panel.bottom() << " " << s->height();
        auto* unit = s->findChild<QWidget*>("UnitNumber");
        EXPECT_FALSE(panel.intersects(QRect(unit->mapTo(s, QPoint(0, 0)), unit->size())));
        s->CancelTheLot(false);
        settle();
    }
}

} // namespace
