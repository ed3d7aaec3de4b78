// The people pages laid out by rental type, the remove and search buttons, the copies of a
// driver's name on the licence page, the "Invoice to" panel, and the summaries and copies kept
// current as the boxes of the people pages are left.
#include "booking/people/People.h"

#include "booking/BookMaint.h"
#include "booking/BookingPages.h"
#include "booking/BookingRules.h"
#include "booking/inscheck/InsCheck.h"
#include "booking/people/PeoplePages.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/DriverQualifications.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/LicenceFunctions.h"
#include "main/shell/AskBoxes.h"
#include "db/PgConnection.h"
#include "platform/PageControl.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <tuple>

using namespace booking;
using namespace people;

namespace {

// Runs its handler when a watched box is left (not when a message box or a list takes the
// focus for a moment), on a double-click, or on Backspace.
class BoxEvents : public QObject {
public:
    // Exit passes the event on, because the box still has to do its own focus-out work.
    // DoubleClick and Backspace swallow theirs, so the box does not also act on the key or the
    // click.
    enum Kind { Exit, DoubleClick, Backspace };
    // The parent given by Watch is the watched box itself, so Qt deletes the filter together with
    // the box and nobody else has to keep or free it.
    BoxEvents(QObject* parent, Kind kind, std::function<void()> handler)
        : QObject(parent), kind_(kind), handler_(std::move(handler)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (kind_) {
        case Exit:
            if (event->type() == QEvent::FocusOut) {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                // Tab, a click elsewhere and a focus set by code all count as leaving. Switching
                // to another window of the desktop does not, since Qt reports that as
                // ActiveWindowFocusReason too; without this test the exit work would run again
                // each time the user came back.
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    handler_();
            }
            return false;
        case DoubleClick:
            if (event->type() == QEvent::MouseButtonDblClick) {
                handler_();
                // Returning true ends the event here; a line edit would otherwise go on to select
                // the word under the mouse while the search opens.
                return true;
            }
            return false;
        case Backspace:
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
                handler_();
                return true;
            }
            return false;
        }
        return false;
    }

private:
    Kind kind_;
    std::function<void()> handler_;
};

// Adds one more filter on each call and does not look for an earlier one, so watching the same box
// twice for the same kind runs both handlers. Different kinds live side by side, as on
// RenterSurname, which has a double-click and an exit handler. A box the screen does not find is
// passed over.
void Watch(TBookMaint& screen, const QString& box, BoxEvents::Kind kind, std::function<void()> handler)
{
    if (QWidget* w = screen.Find<QWidget>(box))
        w->installEventFilter(new BoxEvents(w, kind, std::move(handler)));
}

// A widget put at the foot of a page (grid pages take it across both columns).
void AddToPage(QWidget* page, QWidget* w)
{
    // Without a page or a layout the widget is left where its parent put it. The same happens with
    // a layout that is neither a grid nor a box.
    if (!page || !page->layout())
        return;
    // rowCount() is one past the last row index, so each widget added gets a new row of its own:
    // in a grid with rows 0 to 7 it is 8. The grid is asked for first because only it needs a row
    // and a span.
    if (auto* grid = qobject_cast<QGridLayout*>(page->layout()))
        grid->addWidget(w, grid->rowCount(), 0, 1, 2);
    else if (auto* box = qobject_cast<QBoxLayout*>(page->layout()))
        box->addWidget(w);
}

// Returns the button already there under this name, with its old caption and page, or else makes
// it. The object name is what later lookups use, so a renamed button is also lost to the code that
// shows, hides or connects it by name.
QPushButton* AddPageButton(TBookMaint& screen, BookPage page, const QString& name, const QString& caption)
{
    if (auto* existing = screen.FindIfAny<QPushButton>(name))
        return existing;
    auto* b = new QPushButton(caption, screen.PageWidget(page));
    b->setObjectName(name);
    AddToPage(screen.PageWidget(page), b);
    return b;
}

// Works as AddPageButton does, but takes the page widget itself. A label already there keeps its
// text, so a second call does not wipe what has been shown in it since.
QLabel* AddPageLabel(TBookMaint& screen, QWidget* page, const QString& name, const QString& text)
{
    if (auto* existing = screen.FindIfAny<QLabel>(name))
        return existing;
    auto* l = new QLabel(text, page);
    l->setObjectName(name);
    AddToPage(page, l);
    return l;
}

BookPage AddressPageOfDriver(int d)
{
    // Any number other than 1 or 2 gives the third driver's page, so callers must keep d within 1
    // to 3.
    return d == 1 ? BookPage::Driver1LicenceAddress : d == 2 ? BookPage::Driver2LicenceAddress : BookPage::Driver3LicenceAddress;
}

BookPage DetailsPageOfDriver(int d)
{
    return d == 1 ? BookPage::Driver1LicenceDetails : d == 2 ? BookPage::Driver2LicenceDetails : BookPage::Driver3LicenceDetails;
}

// The focus goes to `first` on entering a page, unless it already is on one of its boxes.
void FocusFirstOf(TBookMaint& screen, BookPage page, const QString& first)
{
    // A button with the focus does not count as a box of the page. That matters after a remove
    // button is pressed: the button still has the focus, and the cursor should nevertheless go to
    // the name. A disabled page is left alone, since its boxes cannot take the focus.
    QWidget* p = screen.PageWidget(page);
    QWidget* now = screen.focusWidget();
    if (!p || !p->isEnabled() || (now && p->isAncestorOf(now) && !qobject_cast<QPushButton*>(now)))
        return;
    screen.Focus(screen.Find<QWidget>(first));
}

// The box that takes the focus when a people page is entered.
QString FirstBoxOf(BookPage page)
{
    // The pages named here and the list of pages in the focus handler of BuildLayoutWidgets belong
    // together. A page added only there would get an empty box name and no focus.
    switch (page) {
    case BookPage::RenterLicenceAddress:
        return QStringLiteral("RenterSurname");
    case BookPage::CompanyTab:
        return QStringLiteral("CompanyName");
    case BookPage::RenterWorkAddress:
        return QStringLiteral("RenterWName");
    case BookPage::RenterContactAddress:
        return QStringLiteral("RenterCName");
    case BookPage::RenterDetails:
        return QStringLiteral("RenterOccupation");
    case BookPage::COIPanel:
        return QStringLiteral("COICompany");
    case BookPage::Driver1LicenceAddress:
        return QStringLiteral("Driver1Surname");
    case BookPage::Driver2LicenceAddress:
        return QStringLiteral("Driver2Surname");
    case BookPage::Driver3LicenceAddress:
        return QStringLiteral("Driver3Surname");
    default:
        return QString();
    }
}

} // namespace

// ---- building ---------------------------------------------------------------------------------

void TPeople::BuildLayoutWidgets(TBookMaint& screen)
{
    // "Insurance risk potential" panels of the payer (above the renter pages) and the drivers.
    if (!screen.FindIfAny<QLabel>(QStringLiteral("BadRent1"))) {
        // BadRent1 stands for all four labels: they are made together, so finding the first one
        // skips the whole block. It goes at position 0 of the layout around the renter tabs and so
        // stays in view whichever renter page is open.
        QWidget* renterMain = screen.InnerTabs(MainPage::MainRenter)->parentWidget();
        auto* bad = new QLabel(QStringLiteral("Insurance risk potential"), renterMain);
        bad->setObjectName(QStringLiteral("BadRent1"));
        bad->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        if (auto* box = qobject_cast<QBoxLayout*>(renterMain->layout()))
            box->insertWidget(0, bad);
        bad->hide();
        for (int d = 1; d <= 3; ++d) {
            // The numbers run one ahead of the drivers because 1 is the payer: driver 1 has
            // BadRent2 and driver 3 has BadRent4.
            QLabel* l = AddPageLabel(screen, screen.PageWidget(AddressPageOfDriver(d)),
                                     QStringLiteral("BadRent%1").arg(d + 1), QStringLiteral("Insurance risk potential"));
            l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
            l->hide();
        }
    }

    // The number labels of the payer, the company and the drivers.
    AddPageLabel(screen, screen.PageWidget(BookPage::RenterLicenceAddress), QStringLiteral("RenterStatus"), QString());
    AddPageLabel(screen, screen.PageWidget(BookPage::CompanyTab), QStringLiteral("CompanyStatus"), QString());
    for (int d = 1; d <= 3; ++d)
        AddPageLabel(screen, screen.PageWidget(AddressPageOfDriver(d)), DriverPrefix(d) + "Status", QString());

    // The sex read from each driver's licence number, beside the number; leaving the number
    // reads it.
    for (int d = 1; d <= 3; ++d) {
        const QString D = DriverPrefix(d);
        // The Type label also marks the exit handler below as installed: once it exists the driver
        // is skipped, so leaving the licence number does not read it twice.
        auto* licence = screen.Find<QLineEdit>(D + "Licence");
        if (!licence || screen.FindIfAny<QLabel>(D + "Type"))
            continue;
        auto* type = new QLabel(licence->parentWidget());
        type->setObjectName(D + "Type");
        if (auto* grid = qobject_cast<QGridLayout*>(licence->parentWidget()->layout())) {
            int row = 0, column = 0, rows = 0, columns = 0;
            // Finds the licence box's row so that the new label can share it in column 2, to the
            // right of the two columns that AddToPage spans.
            grid->getItemPosition(grid->indexOf(licence), &row, &column, &rows, &columns);
            grid->addWidget(type, row, 2);
        }
        // d is captured by value because the handler runs long after the loop has ended. While
        // State().Rejecting is set the exit does nothing; the other exit handlers installed in
        // this method have the same gate, and a new one needs it too.
        Watch(screen, D + "Licence", BoxEvents::Exit, [this, &screen, d] {
            if (!screen.State().Rejecting)
                GetDOB(screen, d);
        });
    }

    // The account's name and its "On Stop" mark beside the account box; leaving the box checks
    // the account against the sales ledger.
    if (auto* account = screen.Find<QLineEdit>(QStringLiteral("RenterAccount"));
        account && !screen.FindIfAny<QLabel>(QStringLiteral("AccountName"))) {
        // The AccountName label also serves as the mark that the exit handler of the account box
        // is in place. Both labels must therefore keep being made before the Watch call and under
        // the same condition.
        LabelBeside(screen, account, QStringLiteral("AccountName"), 2);
        QLabel* stop = LabelBeside(screen, account, QStringLiteral("OnStop"), 3);
        stop->setText(QStringLiteral("On Stop"));
        stop->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        stop->hide();
        Watch(screen, QStringLiteral("RenterAccount"), BoxEvents::Exit, [this, &screen] {
            if (!screen.State().Rejecting)
                RenterAccountExit(screen);
        });
    }

    // The licence number and its issuer are typed in upper case.
    for (int d = 1; d <= 3; ++d)
        for (const char* suffix : {"Licence", "IssuedBy"}) {
            auto* edit = screen.Find<QLineEdit>(DriverPrefix(d) + QString::fromLatin1(suffix));
            if (!edit || edit->property("upperCase").toBool())
                continue;
            // The property marks the box as already connected, so a second pass does not add
            // another handler.
            edit->setProperty("upperCase", true);
            // textEdited is sent for typing but not for setText, so putting the upper-case text
            // back does not call this handler again. setText moves the cursor to the end, hence
            // the position saved before and restored after; without it, a letter typed in the
            // middle would throw the cursor to the end of the number.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
                const int pos = edit->cursorPosition();
                edit->setText(t.toUpper());
                edit->setCursorPosition(pos);
            });
        }

    // "Ever refused insurance", with the other declarations of each driver.
    for (int d = 1; d <= 3; ++d) {
        const QString name = DriverPrefix(d) + "Refused";
        if (screen.FindIfAny<QCheckBox>(name))
            continue;
        QWidget* details = screen.PageWidget(DetailsPageOfDriver(d));
        auto* refused = new QCheckBox(QStringLiteral("Ever refused insurance"), details);
        refused->setObjectName(name);
        AddToPage(details, refused);
    }

    // The medical conditions: one box per condition listed for the screen.
    for (int d = 1; d <= 3; ++d) {
        const QString D = DriverPrefix(d);
        auto* memo = screen.Find<QPlainTextEdit>(D + "MedicalGroup");
        if (!memo || screen.FindIfAny<QWidget>(QStringLiteral("MedicalCheck%1").arg(d)))
            continue;
        auto* group = new QGroupBox(memo->parentWidget());
        group->setObjectName(QStringLiteral("MedicalCheck%1").arg(d));
        auto* column = new QVBoxLayout(group);
        int i = 0;
        // The list of conditions comes from the memo's placeholder text, one to a line. Empty
        // lines are dropped before counting, so they use up no number, and conditions beyond
        // MaxMedicalConditions get no box.
        for (const QString& condition : memo->placeholderText().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (i >= MaxMedicalConditions)
                break;
            auto* box = new QCheckBox(condition, group);
            // The number is raised before it is used, so boxes count from 1: the first condition
            // of driver 2 is MedicalCheck2_1. people::MedicalBoxes finds the boxes by this very
            // pattern, so both must change together.
            box->setObjectName(QStringLiteral("MedicalCheck%1_%2").arg(d).arg(++i));
            column->addWidget(box);
        }
        AddToPage(memo->parentWidget(), group);
        // The memo is hidden but not deleted, because its placeholder text is the source of the
        // list and other lookups by its name still find it.
        memo->hide();
        if (QWidget* caption = screen.Find<QWidget>(D + "MedicalGroupCaption"))
            caption->hide();
    }

    // Search and remove buttons.
    const struct {
        BookPage page;
        const char* name;
        const char* caption;
    } buttons[] = {
        {BookPage::RenterLicenceAddress, "btnFindRenter", "Search"},
        {BookPage::RenterLicenceAddress, "btnRemoveRenter", "Remove renter"},
        {BookPage::CompanyTab, "btnRemoveCompany", "Remove company"},
        {BookPage::Driver1LicenceAddress, "btnFindDriver1", "Search"},
        {BookPage::Driver1LicenceAddress, "btnRemoveMainDriver", "Remove driver"},
        {BookPage::Driver2LicenceAddress, "btnFindDriver2", "Search"},
        {BookPage::Driver2LicenceAddress, "btnRemoveAdd1", "Remove driver"},
        {BookPage::Driver3LicenceAddress, "btnFindDriver3", "Search"},
        {BookPage::Driver3LicenceAddress, "btnRemoveAdd2", "Remove driver"},
    };
    // The table decides the order on the page: buttons are added at the foot one after another, so
    // Search stands above Remove. The names are also used by the click connections below and by
    // the remove handlers.
    for (const auto& b : buttons)
        AddPageButton(screen, b.page, QString::fromLatin1(b.name), QString::fromLatin1(b.caption));
    // These three start hidden, whereas the buttons of the additional drivers do not: their whole
    // page is hidden when such a driver is removed, and btnRemoveAdd1 is switched by
    // ShowRemoveAdd1.
    for (const char* remove : {"btnRemoveRenter", "btnRemoveCompany", "btnRemoveMainDriver"})
        screen.Find<QPushButton>(QString::fromLatin1(remove))->hide();
    // The screen is the context object, so the connections end with it. The handlers also hold
    // this, so the TPeople has to live as long as the buttons can be clicked. Nothing here looks
    // for an earlier connection: running the method twice for one screen would open two searches
    // or ask two questions per click.
    auto click = [&screen](const char* name, std::function<void()> handler) {
        QObject::connect(screen.Find<QPushButton>(QString::fromLatin1(name)), &QPushButton::clicked, &screen,
                         std::move(handler));
    };
    click("btnFindRenter", [this, &screen] { RenterBrowse(screen, 1); });
    // Subject 1 is the renter, so driver d is searched as subject d + 1; the double-click on a
    // driver's surname below uses the same sum.
    click("btnFindDriver1", [this, &screen] { RenterBrowse(screen, 2); });
    click("btnFindDriver2", [this, &screen] { RenterBrowse(screen, 3); });
    click("btnFindDriver3", [this, &screen] { RenterBrowse(screen, 4); });
    click("btnRemoveRenter", [this, &screen] { btnRemoveRenterClick(screen); });
    click("btnRemoveCompany", [this, &screen] { btnRemoveCompanyClick(screen); });
    click("btnRemoveMainDriver", [this, &screen] { btnRemoveMainDriverClick(screen); });
    click("btnRemoveAdd1", [this, &screen] { btnRemoveAddClick(screen, 2); });
    click("btnRemoveAdd2", [this, &screen] { btnRemoveAddClick(screen, 3); });
    // Double-clicking a name opens its search.
    Watch(screen, QStringLiteral("RenterSurname"), BoxEvents::DoubleClick, [this, &screen] { RenterBrowse(screen, 1); });
    for (int d = 1; d <= 3; ++d)
        Watch(screen, DriverPrefix(d) + "Surname", BoxEvents::DoubleClick,
              [this, &screen, d] { RenterBrowse(screen, d + 1); });
    Watch(screen, QStringLiteral("CompanyName"), BoxEvents::DoubleClick, [this, &screen] { CompanyBrowse(screen, 1); });
    Watch(screen, QStringLiteral("RenterWName"), BoxEvents::DoubleClick, [this, &screen] { RenterWNameDblClick(screen); });

    // The copies of each driver's name on the licence page.
    for (int d = 1; d <= 3; ++d) {
        const QString D = DriverPrefix(d);
        QWidget* details = screen.PageWidget(DetailsPageOfDriver(d));
        // Made without looking for an existing panel, unlike the labels and buttons above, so this
        // part relies on the method running once per screen.
        auto* panel = new QGroupBox(details);
        panel->setObjectName(D + "NamePanel");
        auto* g = new QGridLayout(panel);
        int column = 0;
        for (const auto& [suffix, caption, field] :
             {std::tuple{"TitleReview", "Title", "TITLE"}, std::tuple{"ForenameReview", "Forenames", "FORENAME"},
              std::tuple{"SurnameReview", "Surname", "SURNAME"}}) {
            g->addWidget(new QLabel(QString::fromLatin1(caption), panel), 0, column);
            auto* e = new QLineEdit(panel);
            e->setObjectName(D + suffix);
            // As long as the driver's record holds the name.
            e->setMaxLength(booking::TextFieldWidth(QStringLiteral("RENTER.") + QString::fromLatin1(field)));
            // The caption sits in row 0 and its box in row 1 of the same column; column moves on
            // only after the box is placed, giving title, forenames and surname side by side.
            g->addWidget(e, 1, column++);
            // Leaving one of the three copies hands over the whole name, as ReviewExit writes all
            // three parts back.
            Watch(screen, D + suffix, BoxEvents::Exit, [this, &screen, d] {
                if (!screen.State().Rejecting)
                    ReviewExit(screen, d);
            });
        }
        AddToPage(details, panel);
    }
    AddPageLabel(screen, screen.PageWidget(BookPage::Driver1LicenceDetails), QStringLiteral("ForenameWarning"),
                 QStringLiteral("The renter is the main driver: a change to the name here changes the renter's name"))
        ->hide();

    // Who pays, on the booking details and payment pages.
    AddPageLabel(screen, screen.PageWidget(BookPage::BookDet), QStringLiteral("WhosPaying"), QString());
    AddPageLabel(screen, screen.PageWidget(BookPage::PaymentDetails), QStringLiteral("WhosPaying2"), QString());

    // The "Invoice to" panel of the Charges page.
    if (!screen.FindIfAny<QWidget>(QStringLiteral("InvoiceToPanel"))) {
        // The values stand in column 1, leaving column 0 for captions. The nine plain values take
        // rows 0 to 8, fax and account number rows 9 and 10 with a caption each, and the account
        // name row 11. The labels are made empty and are filled later through their object names,
        // including the two captions.
        QWidget* charges = screen.PageWidget(BookPage::ChargeDetails);
        auto* panel = new QGroupBox(QStringLiteral("Invoice to"), charges);
        panel->setObjectName(QStringLiteral("InvoiceToPanel"));
        auto* g = new QGridLayout(panel);
        int row = 0;
        for (const char* name : {"InvToName", "InvToAdd1", "InvToAdd2", "InvToAdd3", "InvToAdd4", "InvToAdd5",
                                 "InvToPostcode", "InvToPhone", "InvToemail"}) {
            auto* l = new QLabel(panel);
            l->setObjectName(QString::fromLatin1(name));
            g->addWidget(l, row++, 1);
        }
        for (const auto& [caption, value] :
             {std::pair{"FaxCaption", "InvToFax"}, std::pair{"AccountNumberCaption", "InvToAccountNumber"}}) {
            auto* c = new QLabel(panel);
            c->setObjectName(QString::fromLatin1(caption));
            auto* v = new QLabel(panel);
            v->setObjectName(QString::fromLatin1(value));
            g->addWidget(c, row, 0);
            g->addWidget(v, row++, 1);
        }
        auto* name = new QLabel(panel);
        name->setObjectName(QStringLiteral("InvToAccountName"));
        g->addWidget(name, row, 1);
        AddToPage(charges, panel);
    }

    // Choosing the renter's or main driver's address tab asks, for an empty page, whether the
    // person is on file (once the screen has settled on the tab: its page checks come first).
    const auto askOnTab = [&screen](MainPage main, BookPage page, std::function<void()> ask) {
        platform::PageControl* tabs = screen.InnerTabs(main);
        // Listens to clicks on the tab, not to page changes, so a page brought up by code does not
        // raise the question. Clicking the tab of the page already shown asks nothing either.
        QObject::connect(tabs, &QTabWidget::tabBarClicked, &screen, [&screen, tabs, page, ask](int index) {
            if (tabs->indexOfTab(index) != tabs->indexOf(screen.PageWidget(page))
                || tabs->currentWidget() == screen.PageWidget(page))
                return;
            // The page is tested again when the delayed call runs, because the page checks may
            // have kept the user on the old page; the question would then concern a page that is
            // not open.
            db::PgConnection::whenNotWaiting(&screen, [&screen, tabs, page, ask] {
                if (tabs->currentWidget() == screen.PageWidget(page))
                    ask();
            });
        });
    };
    askOnTab(MainPage::MainRenter, BookPage::RenterLicenceAddress, [this, &screen] { EnterRenterAddress(screen); });

    // Entering a people page (once the screen has settled on it) puts the focus on its first
    // box, unless it already is on one of the page's boxes.
    for (MainPage main : {MainPage::MainRenter, MainPage::Driver1, MainPage::Driver2, MainPage::Driver3}) {
        platform::PageControl* tabs = screen.InnerTabs(main);
        // Shared by two signals: a change of the inner tab and a change of the main tab. The
        // second is needed because moving to another main page leaves that page's inner tab as it
        // was, so the inner control reports no change.
        const auto enter = [&screen, tabs] {
            db::PgConnection::whenNotWaiting(&screen, [&screen, tabs] {
                // Not while a search list (opened by the page's question) has the focus.
                const auto* renters = screen.Find<QWidget>(QStringLiteral("RenterSearch"));
                const auto* companies = screen.Find<QWidget>(QStringLiteral("CompanySearch"));
                // The inner tabs are invisible while another main page is open, for instance when
                // a layout change hides or switches one of their pages in the background. Taking
                // the focus then would pull it away from the page in use.
                if (!tabs->isVisible() || (renters && renters->isVisible()) || (companies && companies->isVisible()))
                    return;
                for (BookPage p : {BookPage::RenterLicenceAddress, BookPage::CompanyTab, BookPage::RenterWorkAddress,
                                   BookPage::RenterContactAddress, BookPage::RenterDetails, BookPage::COIPanel,
                                   BookPage::Driver1LicenceAddress, BookPage::Driver2LicenceAddress,
                                   BookPage::Driver3LicenceAddress})
                    if (tabs->currentWidget() == screen.PageWidget(p))
                        FocusFirstOf(screen, p, FirstBoxOf(p));
            });
        };
        QObject::connect(tabs, &platform::PageControl::currentChanged, &screen, enter);
        if (auto* mainTabs = screen.Find<platform::PageControl>(QStringLiteral("MaintTab")))
            QObject::connect(mainTabs, &platform::PageControl::currentChanged, &screen,
                             [&screen, main, enter](int index) {
                // The index is asked for at the time of the change and not when connecting, so it
                // is right even if the tabs have moved since.
                if (index == screen.MainIndex(main))
                    enter();
            });
    }
    askOnTab(MainPage::Driver1, BookPage::Driver1LicenceAddress, [this, &screen] { EnterDriver1Address(screen); });

    // Leaving boxes keeps the summaries and copies current.
    for (const char* box : {"RenterTitle", "RenterSurname", "RenterForename", "RenterLAdd1", "RenterLAdd2",
                            "RenterLAdd3", "RenterLAdd4", "RenterLP", "RenterLPhone"}) {
        // The name is copied into the handler because the handler has to know which box was left:
        // RenterFieldExit derives the driver's box from it.
        const QString name = QString::fromLatin1(box);
        Watch(screen, name, BoxEvents::Exit, [this, &screen, name] {
            if (!screen.State().Rejecting)
                RenterFieldExit(screen, name);
        });
    }
    // The boxes of the company page have no copies elsewhere to keep in step, so leaving one just
    // refreshes the header.
    for (const BoxDef* def : BoxesOf(BookPage::CompanyTab))
        Watch(screen, def->box, BoxEvents::Exit, [this, &screen] {
            if (!screen.State().Rejecting)
                SetMainRenterCaption(screen);
        });
    for (int d = 1; d <= 3; ++d)
        for (const char* suffix : {"Title", "Surname", "Forename", "LAdd1", "LAdd2", "LAdd3", "LAdd4", "LP", "LPhone"}) {
            const QString s = QString::fromLatin1(suffix);
            Watch(screen, DriverPrefix(d) + s, BoxEvents::Exit, [this, &screen, d, s] {
                if (!screen.State().Rejecting)
                    DriverFieldExit(screen, d, s);
            });
        }
    Watch(screen, QStringLiteral("cbEmploymentType"), BoxEvents::Exit, [this, &screen] {
        if (!screen.State().Rejecting)
            cbEmploymentTypeExit(screen);
    });
    Watch(screen, QStringLiteral("COIExpiry"), BoxEvents::Exit, [&screen] {
        if (!screen.State().Rejecting)
            ValidateDateEdit(screen.Find<QLineEdit>(QStringLiteral("COIExpiry")), true, QStringLiteral("COI expiry date"));
    });
    for (const char* id : {"cbID1", "cbID2", "cbID3"}) {
        const QString name = QString::fromLatin1(id);
        Watch(screen, name, BoxEvents::Backspace, [&screen, name] {
            // Index -1 is Qt's "nothing chosen", which gives the user a way to take back a choice
            // without picking another row.
            if (auto* c = screen.Find<QComboBox>(name))
                c->setCurrentIndex(-1);
        });
    }
}

// ---- layout by rental type ----------------------------------------------------------------------

void TPeople::SetCompanyTabs(TBookMaint& screen)
{
    Wire(screen);
    const TBookingState& st = screen.State();
    const int type = st.CurrentRentalType;
    const bool company = st.CompanyRental;
    const bool coi = st.OwnInsuranceRental;
    // Shows, hides and renames pages from the rental state alone and writes no typed data, so it
    // can be run again after each change of rental type. It sets each page both ways, shown or
    // hidden, because the pages still stand as the previous type left them.
    screen.SetPageShown(BookPage::COIPanel, coi);
    if (auto* label = screen.Find<QLabel>(QStringLiteral("COILabel")))
        label->setVisible(coi);
    // Own insurance takes no collision damage waiver (nor does a minibus at a scheme site).
    const bool cdw = !coi && !(st.MinibusVehicle && MainState().GetFlags(TMainState::FlagScheme));
    for (const char* box : {"CDWPerDay", "CDWCaption"})
        if (auto* w = screen.Find<QWidget>(QString::fromLatin1(box)))
            w->setVisible(cdw);
    // The payer is either a person or a company: the four renter pages and the company page are
    // opposites and are not shown together.
    for (BookPage p : {BookPage::RenterDetails, BookPage::RenterWorkAddress, BookPage::RenterContactAddress,
                       BookPage::RenterLicenceAddress})
        screen.SetPageShown(p, !company);
    screen.SetPageShown(BookPage::CompanyTab, company);

    if (auto* add = screen.Find<QPushButton>(QStringLiteral("btnAddAdditional"))) {
        auto* tabs = screen.Find<platform::PageControl>(QStringLiteral("MaintTab"));
        const bool secondShown = tabs && tabs->isTabVisible(screen.MainIndex(MainPage::Driver3));
        const TBookingOperation op = st.OperationType;
        // Once the booking has a status above 0, drivers can be added only while making a new
        // agreement or booking out. With status 1 and boBookOut the button stays; with status 1
        // and another operation it goes.
        const bool closedToDrivers = st.CurrentStatus > 0 && op != TBookingOperation::boNewAgreement &&
                                     op != TBookingOperation::boBookOut;
        // The button also goes when the third driver's page is shown, as there is no page for a
        // further one. It is left disabled here even when visible, so enabling it is a separate
        // step.
        add->setVisible(!st.AuthorisedOnlyRental && !secondShown && !closedToDrivers);
        add->setEnabled(false);
    }

    const bool unnamed = type == 2 || type == 11;
    screen.SetMainShown(MainPage::Driver1, !unnamed);
    // The licence address page is hidden when the renter drives, because the address is then
    // entered on the renter page and copied by RenterFieldExit. ForenameWarning follows the same
    // flag, since the name on the details page is then the only one shown for the driver.
    const bool addressShown = !(st.AuthorisedOnlyRental || st.RenterDriving || unnamed);
    screen.SetPageShown(BookPage::Driver1LicenceAddress, addressShown);
    if (auto* warning = screen.Find<QLabel>(QStringLiteral("ForenameWarning")))
        warning->setVisible(!addressShown);
    platform::PageControl* driverTabs = screen.InnerTabs(MainPage::Driver1);
    driverTabs->setTabText(driverTabs->indexOf(screen.PageWidget(BookPage::Driver1LicenceAddress)),
                           type == 7 ? QStringLiteral("Delivery address") : QStringLiteral("Licence address"));
    // Type 7 swaps the licence details page for the contact details page, and its address tab is
    // headed as a delivery address above.
    screen.SetPageShown(BookPage::Driver1LicenceDetails, !(unnamed || type == 7));
    screen.SetPageShown(BookPage::Driver1ContactDetails, type == 7);
    // With the address page gone, the details page is brought to the front. The PageShown test
    // covers types 2, 7 and 11, where the details page is hidden as well and must not be selected.
    if (!addressShown && screen.PageShown(BookPage::Driver1LicenceDetails))
        driverTabs->setCurrentWidget(screen.PageWidget(BookPage::Driver1LicenceDetails));

    auto* mainTabs = screen.Find<platform::PageControl>(QStringLiteral("MaintTab"));
    platform::PageControl* renterTabs = screen.InnerTabs(MainPage::MainRenter);
    const QString details = company ? QStringLiteral("Company details") : QStringLiteral("Renter details");
    mainTabs->setTabText(screen.MainIndex(MainPage::MainRenter), details);
    renterTabs->setTabText(renterTabs->indexOf(screen.PageWidget(BookPage::RenterDetails)), details);
    // When the renter drives, this page holds the licence address of the driver too, hence the
    // other heading.
    renterTabs->setTabText(renterTabs->indexOf(screen.PageWidget(BookPage::RenterLicenceAddress)),
                           st.RenterDriving ? QStringLiteral("Licence address") : QStringLiteral("Renter address"));
    QString payee, driver, payer;
    if (company) {
        payee = QStringLiteral("Company is paying");
        driver = st.AuthorisedOnlyRental ? QStringLiteral("Unnamed but authorised drivers only") : QStringLiteral("Named drivers only");
        payer = QStringLiteral("Payee is a company");
    } else {
        payee = st.RenterDriving ? QStringLiteral("Driver is paying") : QStringLiteral("Individual is paying");
        driver = st.AuthorisedOnlyRental ? QStringLiteral("Driver only, no additional drivers") : QStringLiteral("Named drivers only");
        payer = QStringLiteral("Payee is an individual");
    }
    screen.SetText(QStringLiteral("PayeeCaption"), payee);
    screen.SetText(QStringLiteral("DriverCaption"), driver);
    // The same text goes to both labels, one on the booking details page and one on the payment
    // page, so that they cannot disagree.
    screen.SetText(QStringLiteral("WhosPaying"), payer);
    screen.SetText(QStringLiteral("WhosPaying2"), payer);
    screen.SetText(QStringLiteral("RentalTypeCaption"), RentalTypeText(type, false));
    screen.SetText(QStringLiteral("OrderNumberCaption"), type == 7 ? QStringLiteral("PB number") : QStringLiteral("Order number"));
}

void TPeople::SetMainDriverCaption(TBookMaint& screen)
{
    const TBookingState& st = screen.State();
    auto t = [&screen](const QString& box) { return screen.Text(box).trimmed(); };
    QStringList lines(6);
    // For a company rental the main driver counts as the renter when both person numbers are equal
    // and above 0. The test for above 0 matters: with no one chosen both are 0, which would
    // otherwise match and show "As renter" instead of the name typed.
    if (st.RenterDriving || (st.CompanyRental && st.PersonNumbers[prMainDriver] > 0 &&
                             st.PersonNumbers[prMainDriver] == st.PersonNumbers[prPayer] && !st.AuthorisedOnlyRental)) {
        lines[0] = QStringLiteral("As renter");
    } else if (st.AuthorisedOnlyRental) {
        lines[0] = QStringLiteral("Unnamed but authorised drivers only");
    } else {
        lines[0] = FullName(t("Driver1Title"), t("Driver1Surname"), false, t("Driver1Forename"));
        lines[1] = JoinWithSpace(t("Driver1LAdd1"), t("Driver1LAdd2"));
        lines[2] = t("Driver1LAdd3");
        lines[3] = t("Driver1LAdd4");
        lines[4] = JoinWithSpace(t("Driver1LCounty"), t("Driver1LP"));
        lines[5] = t("Driver1LPhone");
    }
    screen.SetText(QStringLiteral("DDriverName"), lines[0]);
    for (int i = 1; i <= 4; ++i)
        screen.SetText(QStringLiteral("DDriverAdd%1").arg(i), lines[i]);
    screen.SetText(QStringLiteral("DDriverPhone"), lines[5]);

    // The work-address page and its name caption follow what the renter's employment is.
    QString page = QStringLiteral("Employer address");
    QString label = QStringLiteral("Employer name");
    bool change = true;
    if (st.RenterDriving) {
        // The cases are positions in the employment list counted from 0, so inserting an entry
        // into that list shifts their meaning. Employment decides the heading only when the renter
        // drives.
        switch (screen.ListIndex(QStringLiteral("cbEmploymentType"))) {
        case 1:
            page = QStringLiteral("Previous employer address");
            label = QStringLiteral("Previous employer");
            break;
        case 7:
        case 8:
            page = label = QStringLiteral("Course name");
            break;
        case 13:
            page = QStringLiteral("Reference/spouse");
            label = QStringLiteral("Ref./spouse name");
            break;
        case 2:
        case 15:
            // For these two entries the tab and caption keep whatever heading the last choice gave
            // them.
            change = false;
            break;
        default:
            break;
        }
    } else {
        // Only the tab is renamed here; the caption of the name box stays "Employer name".
        page = QStringLiteral("Invoice address");
    }
    // Comes last because it overrules everything above. With type 4 and list position 1, page
    // first becomes "Previous employer address" and is then set back to "Employer address"; change
    // is set again so that positions 2 and 15 are written too.
    if (st.CurrentRentalType == 4) {
        page = QStringLiteral("Employer address");
        label = QStringLiteral("Employer name");
        change = true;
    }
    if (change) {
        platform::PageControl* tabs = screen.InnerTabs(MainPage::MainRenter);
        tabs->setTabText(tabs->indexOf(screen.PageWidget(BookPage::RenterWorkAddress)), page);
        screen.SetText(QStringLiteral("RenterWNameCaption"), label);
    }
}

// ---- entry checks ---------------------------------------------------------------------------

bool TPeople::CheckFields(TBookMaint& screen, const QString& box, BookPage page, const QString& message,
                          bool zeroMeansEmpty)
{
    const QString text = screen.Text(box).trimmed();
    if (zeroMeansEmpty ? text != QLatin1String("0") : !text.isEmpty())
        return true;
    // The page is opened before the focus is set, since a box on a hidden page cannot take it. The
    // message comes first, so that its closing does not take the focus away from the box again.
    AskOk(message);
    screen.ShowPage(page);
    screen.Focus(screen.Find<QWidget>(box));
    return false;
}

// Checks in a fixed order and stops at the first box that fails, so the user sees one message at a
// time and lands on that page. A company rental needs the company alone; for a private one the
// main driver's surname is asked for after the renter's. For a renter who drives, RenterFieldExit
// has already copied that surname.
bool TPeople::CheckForRenter(TBookMaint& screen, bool withVehicle)
{
    Wire(screen);
    if (withVehicle && !CheckFields(screen, QStringLiteral("UnitNumber"), BookPage::BookDet,
                                    QStringLiteral("You have not entered the vehicle"), true))
        return false;
    if (screen.State().CompanyRental)
        return CheckFields(screen, QStringLiteral("CompanyName"), BookPage::CompanyTab,
                           QStringLiteral("You have not entered the company"), false);
    return CheckFields(screen, QStringLiteral("RenterSurname"), BookPage::RenterLicenceAddress,
                       QStringLiteral("You have not entered the renter"), false) &&
           CheckFields(screen, QStringLiteral("Driver1Surname"), BookPage::Driver1LicenceAddress,
                       QStringLiteral("You have not entered the main driver"), false);
}

// ---- the pre-check's presets ----------------------------------------------------------------

void TPeople::ChargedGroupExit(TBookMaint& screen)
{
    // Both lists are passed on together whichever of them was left, so the pre-check window does
    // not keep an old value of the other one.
    PreCheckWindow()->SetInCombos(screen.ListIndex(QStringLiteral("ChargedGroup")),
                                  screen.ListIndex(QStringLiteral("cbEmploymentType")));
}

void TPeople::cbEmploymentTypeExit(TBookMaint& screen)
{
    ChargedGroupExit(screen);
    SetMainDriverCaption(screen);
}

// ---- removing people ------------------------------------------------------------------------

void TPeople::btnRemoveRenterClick(TBookMaint& screen)
{
    if (!AskYesNo(QStringLiteral("Do you really want to remove the renter from this agreement"), false))
        return;
    // The kinds used by the remove buttons are 0 for the company, 1 for the renter, 2 for the main
    // driver and d + 1 for additional driver d. A "No" returns before this, with nothing changed.
    ClearRenter(screen, 1, true);
    // A renter who drives is also the main driver, so that page's tag is reset with the renter's.
    if (screen.State().RenterDriving)
        SetPageTag(screen, 2, 0);
    SetRenterStatus(screen);
    SetMainRenterCaption(screen);
    // The remove button just pressed does not count as a box of the page, so the focus does move
    // to the empty surname, ready for the next person.
    FocusFirstOf(screen, BookPage::RenterLicenceAddress, QStringLiteral("RenterSurname"));
}

void TPeople::btnRemoveMainDriverClick(TBookMaint& screen)
{
    if (!AskYesNo(QStringLiteral("Do you really want to remove the driver from this agreement"), false))
        return;
    ClearRenter(screen, 2, true);
    SetRenterStatus(screen);
    SetMainRenterCaption(screen);
    FocusFirstOf(screen, BookPage::Driver1LicenceAddress, QStringLiteral("Driver1Surname"));
}

void TPeople::btnRemoveCompanyClick(TBookMaint& screen)
{
    if (!AskYesNo(QStringLiteral("Do you really want to remove this company from this agreement"), false))
        return;
    ClearRenter(screen, 0, true);
    SetMainRenterCaption(screen);
    FocusFirstOf(screen, BookPage::CompanyTab, QStringLiteral("CompanyName"));
}

void TPeople::btnRemoveAddClick(TBookMaint& screen, int d)
{
    const QString question = d == 2 ? QStringLiteral("Do you really want to remove the first additional driver")
                                    : QStringLiteral("Do you really want to remove the second additional driver");
    if (!AskYesNo(question, false))
        return;
    // Driver 2 is cleared as kind 3 and driver 3 as kind 4. The page is cleared before it is
    // hidden, because hiding alone would leave the person's data in its boxes.
    ClearRenter(screen, d + 1, true);
    screen.SetMainShown(d == 2 ? MainPage::Driver2 : MainPage::Driver3, false);
    SetRenterStatus(screen);
    // With the second additional driver gone, the first may be removed again, so its button
    // returns and its page opens. After removing the first, the main driver's page is the nearest
    // one left.
    if (d == 3) {
        if (auto* first = screen.Find<QPushButton>(QStringLiteral("btnRemoveAdd1")))
            first->show();
        screen.ShowPage(BookPage::Driver2LicenceAddress);
    } else {
        screen.SetMainPage(MainPage::Driver1);
    }
    // The button bar offers the driver again.
    if (auto* add = screen.Find<QPushButton>(QStringLiteral("btnAddAdditional")))
        add->setVisible(!screen.State().AuthorisedOnlyRental);
}

void TPeople::ShowRemoveAdd1(TBookMaint& screen)
{
    // Additional drivers are removed last one first: while driver 3 has a surname, the button for
    // driver 2 is hidden, so a gap between them cannot arise from this button. A surname of blanks
    // counts as empty.
    if (auto* first = screen.Find<QPushButton>(QStringLiteral("btnRemoveAdd1")))
        first->setVisible(screen.Text(QStringLiteral("Driver3Surname")).trimmed().isEmpty());
}

// ---- names and summaries kept in step -------------------------------------------------------

void TPeople::RenterFieldExit(TBookMaint& screen, const QString& box)
{
    if (screen.State().RenterDriving) {
        // The renter who drives is the main driver: the same name and address.
        const QString suffix = box.mid(QStringLiteral("Renter").size());
        // Cuts "Renter" off the name and puts "Driver1" in front: RenterLAdd1 gives LAdd1 and so
        // Driver1LAdd1. This works only while the renter and driver boxes share their endings, and
        // box must begin with "Renter". The three name parts go on to the licence page copies as
        // well.
        screen.SetText(QStringLiteral("Driver1") + suffix, screen.Text(box));
        if (suffix == QLatin1String("Title") || suffix == QLatin1String("Surname") || suffix == QLatin1String("Forename"))
            screen.SetText(QStringLiteral("Driver1") + suffix + QStringLiteral("Review"), screen.Text(box));
    }
    SetMainRenterCaption(screen);
}

// Carries a driver's name to the copies on the licence page; ReviewExit is the way back. For the
// main driver it also refreshes the header, which shows no other driver. For drivers 2 and 3 the
// address boxes need no work and fall through.
void TPeople::DriverFieldExit(TBookMaint& screen, int d, const QString& suffix)
{
    const QString D = DriverPrefix(d);
    auto copy = [&](const char* part) {
        screen.SetText(D + part + QStringLiteral("Review"), screen.Text(D + part));
    };
    if (d == 1) {
        if (suffix == QLatin1String("Surname") || suffix == QLatin1String("Forename")) {
            copy("Surname");
            copy("Forename");
        } else {
            // Address and phone boxes arrive here too; copying the title again changes nothing,
            // and the header below is what they need.
            copy("Title");
        }
        SetMainDriverCaption(screen);
        return;
    }
    if (suffix == QLatin1String("Surname")) {
        // The licence details of an additional driver can be reached only once there is a surname;
        // emptying the surname hides the page again.
        screen.SetPageShown(DetailsPageOfDriver(d), !screen.Text(D + "Surname").trimmed().isEmpty());
        copy("Title");
        copy("Surname");
        copy("Forename");
        // Matters when driver 3's surname was left, since that decides whether driver 2 may be
        // removed. For driver 2 it just sets the button to the state it should already have.
        ShowRemoveAdd1(screen);
    } else if (suffix == QLatin1String("Title") || suffix == QLatin1String("Forename")) {
        copy("Title");
        copy("Forename");
    }
}

// Takes the name copies back to the driver's own boxes and, when the renter drives, on to the
// renter page. All three parts are written whichever was left, so an emptied copy empties the
// original too. Setting text moves no focus, so this does not set off the exit handlers that copy
// the other way.
void TPeople::ReviewExit(TBookMaint& screen, int d)
{
    const QString D = DriverPrefix(d);
    for (const char* part : {"Title", "Surname", "Forename"}) {
        const QString value = screen.Text(D + part + QStringLiteral("Review"));
        screen.SetText(D + part, value);
        if (d == 1 && screen.State().RenterDriving)
            screen.SetText(QStringLiteral("Renter") + part, value);
    }
    if (d == 1)
        SetMainRenterCaption(screen);
}

void TPeople::RenterWNameDblClick(TBookMaint& screen)
{
    // The list position is judged by CheckForEmployer: an employer is looked up among the
    // companies, while a spouse or a referee, for instance, is a person and is looked up among the
    // renters.
    if (CheckForEmployer(screen.ListIndex(QStringLiteral("cbEmploymentType"))))
        CompanyBrowse(screen, 2);
    else
        RenterBrowse(screen, 5);
}

void TPeople::GetDOB(TBookMaint& screen, int d)
{
    const QString D = DriverPrefix(d);
    QString text;
    // The licence list counts from 0 while the function takes the number as text from 1, so the
    // first entry is passed as "1". The text for the sex label comes back through the last
    // argument.
    const QDate birth = LicenceBirthDate(screen.Text(D + "Licence").trimmed(),
                                         QString::number(screen.ListIndex(LicenceListName(d)) + 1), text);
    // A number that gives no date leaves a date of birth typed by hand untouched. DriverDOBExit
    // has to follow SetText, because it works from the date now in the box.
    if (birth.isValid()) {
        screen.SetText(D + "DOB", FormatDateDMY(birth));
        DriverDOBExit(screen, d);
    }
    // Written even when no date was found, so the label does not keep the text of an earlier
    // number.
    screen.SetText(D + "Type", text);
}

// Collects the boxes made in BuildLayoutWidgets in the order of the condition list, so position 0
// is condition 1. Numbers without a box are skipped, and the list is empty when the group has not
// been built. The boxes still belong to their group; callers must not delete them.
QList<QCheckBox*> people::MedicalBoxes(const TBookMaint& screen, int driver)
{
    QList<QCheckBox*> boxes;
    if (auto* group = screen.Find<QWidget>(QStringLiteral("MedicalCheck%1").arg(driver)))
        for (int i = 1; i <= MaxMedicalConditions; ++i)
            if (auto* box = group->findChild<QCheckBox*>(QStringLiteral("MedicalCheck%1_%2").arg(driver).arg(i)))
                boxes << box;
    return boxes;
}
