// The people pages of the agreement screen: wiring, entry handling, filling pages from the
// renter and company records, clearing them, drivers added, a booking's people shown.
#include "booking/people/People.h"

#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/BookingPages.h"
#include "booking/BookingServices.h"
#include "booking/SalesLedgerPosting.h"
#include "booking/inscheck/InsCheck.h"
#include "booking/people/PeoplePages.h"
#include "booking/people/PreCheckRules.h"
#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/DriverQualifications.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "master/renters/RenterRules.h"
#include "platform/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace booking;
using namespace people;

// ---- helpers -------------------------------------------------------------------------------

QString people::DriverPrefix(int driver) { return QStringLiteral("Driver%1").arg(driver); }

QString people::UnknownConvictionText() { return QStringLiteral("Unknown conviction code"); }

// Any number other than 1 or 2 gets the third driver's name, so callers have to pass 1 to 3.
QString people::ClearanceCaptionName(int driver)
{
    return driver == 1 ? QStringLiteral("Tab43_10") : driver == 2 ? QStringLiteral("Tab52_10") : QStringLiteral("Tab62_10");
}

// Blank lines are dropped, but the lines that remain keep their own leading and trailing spaces,
// because the trimming serves only the test. A null list gives an empty result.
QStringList people::ListLines(const QPlainTextEdit* list)
{
    QStringList lines;
    if (!list)
        return lines;
    for (const QString& l : list->toPlainText().split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l;
    return lines;
}

void people::SetListLines(QPlainTextEdit* list, const QStringList& lines)
{
    if (list)
        list->setPlainText(lines.join(QLatin1Char('\n')));
}

// Both 0 (nobody) and -1 (a person without a record yet) read as a new renter. The mark wins over
// the number, so a page tagged as new shows "New renter" even when a number is set.
QString people::RenterNumberText(int number, bool markedNew)
{
    if (number <= 0 || markedNew)
        return QStringLiteral("New renter");
    return QStringLiteral("Renter no.") + FormatNumber6(std::int64_t(number));
}

// Looks the label up by name first, so a repeated call returns the label already made and does not
// put a second one in the grid. A new label belongs to the box's parent, or to the screen when no
// box is given.
QLabel* people::LabelBeside(TBookMaint& screen, QWidget* box, const QString& name, int column)
{
    if (auto* existing = screen.FindIfAny<QLabel>(name))
        return existing;
    auto* label = new QLabel(box ? box->parentWidget() : &screen);
    label->setObjectName(name);
    if (box)
        if (auto* grid = qobject_cast<QGridLayout*>(box->parentWidget()->layout())) {
            // The row comes from the box and the column from the caller. A box that is not itself
            // in its parent's grid gives index -1, and the label then exists without a place in
            // the layout.
            const int index = grid->indexOf(box);
            int row = 0, col = 0, rs = 0, cs = 0;
            if (index >= 0) {
                grid->getItemPosition(index, &row, &col, &rs, &cs);
                grid->addWidget(label, row, column);
            }
        }
    return label;
}

namespace {

// Person codes run one ahead of driver numbers: 1 is the renter, 2 the main driver, 3 and 4 the
// additional drivers, so driver d is asked for as d + 1. Code 0, the company, would fall through
// to the third driver's page, which is why PageTag and SetPageTag deal with it before calling.
BookPage AddressPage(int personCode)
{
    switch (personCode) {
    case 1:
        return BookPage::RenterLicenceAddress;
    case 2:
        return BookPage::Driver1LicenceAddress;
    case 3:
        return BookPage::Driver2LicenceAddress;
    default:
        return BookPage::Driver3LicenceAddress;
    }
}

// An empty box or one not in the day/month/four-digit-year form gives an invalid date, which
// callers have to expect.
QDate DateOfBox(const TBookMaint& screen, const QString& box)
{
    return QDate::fromString(screen.Text(box).trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// A choice stored as a three-digit code: the list position is the code minus 1; none for an
// empty or unreadable code.
int ComboPosition(const QString& code)
{
    int n = 0;
    // Code 3 selects position 2, while 0 or a negative number gives -1, which leaves the list
    // without a choice.
    return ReadWholeNumber(code, &n) && n >= 1 ? n - 1 : -1;
}

QString DateText(const QDate& d) { return d.isValid() ? FormatDateDMY(d) : QString(); }

void SetCheck(TBookMaint& screen, const QString& box, bool on)
{
    if (auto* c = screen.Find<QCheckBox>(box))
        c->setChecked(on);
}

void SetList(TBookMaint& screen, const QString& box, int index)
{
    // A position past the end of the list clears the selection, so a stored code the list does not
    // have never shows as some other choice.
    if (auto* c = screen.Find<QComboBox>(box))
        c->setCurrentIndex(index < c->count() ? index : -1);
}

// The payer's red marks put away: a bad renter ("BadRent1") and an account on stop.
void HidePayerMarks(TBookMaint& screen)
{
    for (const char* mark : {"BadRent1", "OnStop"})
        if (auto* w = screen.FindIfAny<QWidget>(QString::fromLatin1(mark)))
            w->hide();
}

// "On Stop" beside the account box, over the account's name.
void ShowOnStop(TBookMaint& screen, bool shown)
{
    if (auto* stop = screen.FindIfAny<QWidget>(QStringLiteral("OnStop"))) {
        stop->setVisible(shown);
        stop->raise();
    }
}

// Key presses of the search texts go to the people area first.
class SearchKeys : public QObject {
public:
    // The screen is the parent and deletes the filter with itself. The people area is held only by
    // reference, so it has to outlive the key presses of the screen.
    SearchKeys(TPeople& people, TBookMaint& screen, bool companies)
        : QObject(&screen), people_(people), screen_(screen), companies_(companies) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* edit = screen_.Find<QLineEdit>(companies_ ? "CompanySearchText" : "RenterSearchText");
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true keeps the key from the edit box, so Enter does nothing there beyond
            // choosing the match.
            companies_ ? people_.ChooseCompany(screen_) : people_.ChooseRenter(screen_);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            people_.CancelSearch(screen_, companies_);
            return true;
        }
        // Backspace is tested on its own because its text is not printable and would be turned
        // away with the other control keys. Those, such as the arrows and Tab, return false and
        // reach the box as usual.
        const bool backspace = key->key() == Qt::Key_Backspace;
        if (!backspace && (key->text().isEmpty() || !key->text().at(0).isPrint()))
            return false;
        // The edit box never handles the typed character itself. It shows whatever SearchKey
        // returns, so the text on screen and the state of the search stay in step.
        edit->setText(people_.SearchKey(screen_, companies_, key->text(), backspace));
        return true;
    }

private:
    TPeople& people_;
    TBookMaint& screen_;
    bool companies_;
};

// Key presses in the search lists: letters and digits search, Enter chooses the row.
class ListKeys : public QObject {
public:
    // The grid is the parent here, so the stored grid pointer cannot outlast the grid it points
    // to.
    ListKeys(TPeople& people, TBookMaint& screen, QTableView* grid, bool companies)
        : QObject(grid), people_(people), screen_(screen), grid_(grid), companies_(companies) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // With no current row the index is -1, which the maximum turns into 0, so Enter then
            // chooses the first row.
            people_.ChooseListRow(screen_, companies_, std::max(0, grid_->currentIndex().row()));
            return true;
        }
        // Only a single letter or digit starts a search. Arrows, paging keys and the rest return
        // false, which leaves the table's own movement through the rows working.
        if (key->text().size() == 1 && key->text().at(0).isLetterOrNumber()) {
            people_.SearchListKey(screen_, companies_, key->text());
            return true;
        }
        return false;
    }

private:
    TPeople& people_;
    TBookMaint& screen_;
    QTableView* grid_;
    bool companies_;
};

} // namespace

// ---- the area -------------------------------------------------------------------------------

TPeople::TPeople() = default;

TPeople::~TPeople()
{
    // A stand-alone check opened after the screen has closed starts with no group or employment.
    if (TMain* main = TMain::Instance())
        if (auto* check = qobject_cast<TInsCheck*>(main->RunDialog(QStringLiteral("TInsCheck"))))
            check->SetInCombos(-1, -1);
}

void TPeople::AttachScreen(TBookMaint& screen) { Wire(screen); }

void TPeople::ClearPeople(TBookMaint& screen)
{
    // Comes first because Wire makes the clearance, age and search labels that are emptied further
    // down.
    Wire(screen);
    // Code 0 is the company, 1 the renter and 2 to 4 the drivers. A tag of 0 means that nobody has
    // been started on the page, which is what lets the Enter methods ask again whether the person
    // is on file.
    for (int code = 0; code <= 4; ++code)
        SetPageTag(screen, code, 0);
    for (int d = 1; d <= 3; ++d) {
        QWidget* page = screen.PageWidget(AddressPage(d + 1));
        // These properties hold details of the person that the page carries unseen, such as
        // conviction lines kept out of the list. Setting an invalid QVariant removes a dynamic
        // property, so the next person does not inherit them.
        for (const char* kept : {"medical", "keptConvictions", "keptAccidents", "refused"})
            page->setProperty(kept, QVariant());
        screen.SetText(DriverPrefix(d) + "Clearance", QString());
        ShowClearanceLabels(screen, d);
        // The boxes the pages' table does not hold.
        for (QCheckBox* medical : MedicalBoxes(screen, d))
            medical->setChecked(false);
        SetCheck(screen, DriverPrefix(d) + "Refused", false);
        for (const char* own : {"TitleReview", "SurnameReview", "ForenameReview", "Type", "Status"})
            screen.SetText(DriverPrefix(d) + own, QString());
        if (auto* bad = screen.FindIfAny<QWidget>(QStringLiteral("BadRent%1").arg(d + 1)))
            bad->hide();
        // The entry panels of the lists, once they have been made.
        for (const bool accident : {true, false})
            if (QWidget* panel = screen.FindIfAny<QWidget>(DriverPrefix(d) + (accident ? "AccidentPanel" : "ConvictionPanel"))) {
                panel->setProperty("Tag", 0);
                panel->hide();
            }
    }
    for (const char* search : {"RenterSearch", "CompanySearch"})
        if (QWidget* panel = screen.FindIfAny<QWidget>(QString::fromLatin1(search)))
            panel->hide();
    for (const char* own : {"RenterStatus", "CompanyStatus", "InvToName", "InvToAdd1", "InvToAdd2", "InvToAdd3",
                            "InvToAdd4", "InvToAdd5", "InvToPostcode", "InvToPhone", "InvToFax", "InvToemail",
                            "InvToAccountNumber", "InvToAccountName", "AccountName"})
        screen.SetText(QString::fromLatin1(own), QString());
    HidePayerMarks(screen);
    renterSearchTag_ = 0;
    companySearchTag_ = 0;
    searchCancelled_ = false;
    // This sum is in the booking state and not in a box, so clearing the boxes would leave the
    // last booking's excess behind.
    screen.State().ClearanceExcess = Currency();
    storedCard_ = StoredCard();
}

// Builds the labels, connections and key filters once for a screen. A repeated call for the same
// screen returns at once, so other methods can call it first without connecting a signal twice or
// adding a second set of buttons. Another screen is wired afresh and drops both search objects.
void TPeople::Wire(TBookMaint& screen)
{
    if (wired_ == &screen)
        return;
    // Noted before the building starts, so that a call which finds its way back here during the
    // work returns instead of wiring again.
    wired_ = &screen;
    renterSearch_.reset();
    companySearch_.reset();
    for (int d = 1; d <= 3; ++d) {
        const QString D = DriverPrefix(d);
        QWidget* clearance = screen.Find<QWidget>(D + "Clearance");
        QLabel* caption = LabelBeside(screen, clearance, ClearanceCaptionName(d), 0);
        caption->setText(QStringLiteral("Clearance code"));
        caption->hide();
        // Made without a box, so they hang on the screen itself with no place in a grid. They only
        // carry the excess and expiry of the clearance as text for SetRenter and start hidden.
        for (const QString& hidden : {D + "ClearExcess", D + "ClearExpiry"})
            LabelBeside(screen, nullptr, hidden, 0)->hide();
        auto* dob = screen.Find<QLineEdit>(D + "DOB");
        auto* test = screen.Find<QLineEdit>(D + "TestPassed");
        // The two labels share the row of the date box: column 2 holds the age today and column 3
        // the age on the first day of the rental. The test date below is laid out in the same way.
        LabelBeside(screen, dob, D + "Age", 2);
        LabelBeside(screen, dob, D + "Age1", 3);
        LabelBeside(screen, test, D + "HeldFor", 2);
        LabelBeside(screen, test, D + "HeldFor1", 3);
        // editingFinished also fires when the box merely loses focus, so the handler stands back
        // while the screen is rejecting. The screen is the context object, which ends the
        // connection when it is destroyed.
        QObject::connect(dob, &QLineEdit::editingFinished, &screen, [this, &screen, d] {
            if (!screen.State().Rejecting)
                DriverDOBExit(screen, d);
        });
        QObject::connect(test, &QLineEdit::editingFinished, &screen, [this, &screen, d] {
            if (!screen.State().Rejecting)
                DriverTestPassedExit(screen, d);
        });
        // Entering the licence details offers the last stand-alone pre-check's convictions.
        const MainPage main = d == 1 ? MainPage::Driver1 : d == 2 ? MainPage::Driver2 : MainPage::Driver3;
        const BookPage details = d == 1 ? BookPage::Driver1LicenceDetails
                                        : d == 2 ? BookPage::Driver2LicenceDetails : BookPage::Driver3LicenceDetails;
        if (platform::PageControl* tabs = screen.InnerTabs(main))
            QObject::connect(tabs, &platform::PageControl::currentChanged, &screen,
                             [this, &screen, tabs, details, d](int) {
                // This runs at every change of the inner tab, so the current page is compared with
                // the licence details first. The enabled test keeps convictions from being offered
                // on a page that cannot be edited.
                if (tabs->currentWidget() == screen.PageWidget(details) && screen.PageWidget(details)->isEnabled())
                    AddConvictionClipboard(screen, d);
            });
    }
    // The search lists: their columns, captions, buttons and keys.
    const struct {
        const char* panel;
        const char* caption;
        bool companies;
        QStringList titles;
        const char* label;
        const char* add;
        const char* addCaption;
        const char* cancel;
    } lists[] = {
        {"RenterSearch", "Select renter", false, {"Surname", "Forenames", "Number", "Street", "Postcode", "Home phone", "Renter"},
         "RenterSearchLabel", "btnNewRenter", "Add new renter", "btnCancelRenter"},
        {"CompanySearch", "Select company", true, {"Company name", "Account number", "Address line 1", "Street", "Telephone"},
         "CompanySearchLabel", "btnNewCompany", "Add new company", "btnCancelCompany"},
    };
    for (const auto& l : lists) {
        QWidget* panel = screen.Find<QWidget>(l.panel);
        // A screen without this panel misses only its own list; the loop still wires the other
        // one.
        if (!panel)
            continue;
        auto* grid = screen.Find<QTableView>(QString(l.panel) + "Grid");
        if (auto* model = qobject_cast<QStandardItemModel*>(grid->model())) {
            model->setColumnCount(int(l.titles.size()));
            model->setHorizontalHeaderLabels(l.titles);
        }
        auto* box = qobject_cast<QVBoxLayout*>(panel->layout());
        auto* label = new QLabel(panel);
        label->setObjectName(l.label);
        box->insertWidget(0, label);
        auto* caption = new QLabel(QString::fromLatin1(l.caption), panel);
        caption->setObjectName(QString(l.panel) + "Caption");
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        // Inserted at position 0 after the label was, so it pushes the label down. The panel reads
        // caption, label, its former contents, then the two buttons.
        box->insertWidget(0, caption);
        auto* add = new QPushButton(QString::fromLatin1(l.addCaption), panel);
        add->setObjectName(l.add);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), panel);
        cancel->setObjectName(l.cancel);
        box->addWidget(add);
        box->addWidget(cancel);
        // Copied by value for the lambdas, which run long after the local array and the loop
        // reference are gone. The titles are copied into the header's lambda for the same reason.
        const bool companies = l.companies;
        QObject::connect(add, &QPushButton::clicked, &screen,
                         [this, &screen, companies] { companies ? NewCompany(screen) : NewRenter(screen); });
        QObject::connect(cancel, &QPushButton::clicked, &screen,
                         [this, &screen, companies] { CancelSearch(screen, companies); });
        QObject::connect(grid, &QTableView::doubleClicked, &screen, [this, &screen, companies](const QModelIndex& i) {
            ChooseListRow(screen, companies, i.row());
        });
        grid->installEventFilter(new ListKeys(*this, screen, grid, companies));
        if (!companies)
            QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, &screen,
                             [this, &screen, titles = l.titles](int column) {
                                 // The order is found from the title of the clicked column, not
                                 // from its position, so rewording a renter title in the table
                                 // above also affects sorting. A title that OrderOfColumn does not
                                 // accept leaves the order alone.
                                 TPersonSearch::Order order;
                                 if (TPersonSearch::OrderOfColumn(titles.value(column), &order))
                                     SetSearchOrder(screen, order);
                             });
        screen.Find<QLineEdit>(QString(l.panel) + "Text")->installEventFilter(new SearchKeys(*this, screen, companies));
    }
    BuildEntryPanels(screen);
    BuildLayoutWidgets(screen);
    // Left to the end because the clearance captions and the other widgets have to exist before
    // their labels are shown or hidden.
    for (int d = 1; d <= 3; ++d)
        ShowClearanceLabels(screen, d);
}

// True means that the button was dealt with here, even when the clerk then answered no. Any other
// name returns false and changes nothing but the wiring.
bool TPeople::Command(TBookMaint& screen, const QString& button)
{
    Wire(screen);
    if (button == QLatin1String("btnAddAdditional")) {
        btnAddAdditionalClick(screen);
        return true;
    }
    return false;
}

// ---- tags and numbers ----------------------------------------------------------------------

int TPeople::PageTag(TBookMaint& screen, int personCode) const
{
    // The tag is a dynamic property on a widget: the search panel for the company, the address
    // page for everyone else. A property never set, or a widget that is missing, reads as 0, the
    // same as nobody started.
    QWidget* w = personCode == 0 ? screen.Find<QWidget>(QStringLiteral("CompanySearch"))
                                 : screen.PageWidget(AddressPage(personCode));
    return w ? w->property("Tag").toInt() : 0;
}

void TPeople::SetPageTag(TBookMaint& screen, int personCode, int tag)
{
    QWidget* w = personCode == 0 ? screen.Find<QWidget>(QStringLiteral("CompanySearch"))
                                 : screen.PageWidget(AddressPage(personCode));
    if (w)
        w->setProperty("Tag", tag);
}

void TPeople::SetRenterStatus(TBookMaint& screen)
{
    const TBookingState& st = screen.State();
    // The number and the tag count differently: PersonNumbers[d] belongs to driver d, but that
    // driver's tag has code d + 1, since code 1 is taken by the renter.
    screen.SetText(QStringLiteral("RenterStatus"), RenterNumberText(st.PersonNumbers[0], PageTag(screen, 1) == 1));
    for (int d = 1; d <= 3; ++d)
        screen.SetText(DriverPrefix(d) + "Status", RenterNumberText(st.PersonNumbers[d], PageTag(screen, d + 1) == 1));
}

// ---- entry handling -------------------------------------------------------------------------

namespace {

// The "on file" questions are for people being entered: not on a disabled page, nor for the
// people of a booking being credited.
bool AsksOnFile(TBookMaint& screen, BookPage page)
{
    return screen.State().OperationType != TBookingOperation::boCreditNote && screen.PageWidget(page)->isEnabled();
}

} // namespace

void TPeople::EnterRenterAddress(TBookMaint& screen)
{
    Wire(screen);
    // The question comes only on an untouched page: the surname is empty and the tag is 0. Once a
    // new renter has been started the tag is 1, so going back to the page before typing a name
    // does not ask again.
    if (!AsksOnFile(screen, BookPage::RenterLicenceAddress) || !screen.Text(QStringLiteral("RenterSurname")).trimmed().isEmpty() || PageTag(screen, 1) != 0)
        return;
    if (AskYesNo(QStringLiteral("Has the renter rented before or are they already on your renter database"), true)) {
        RenterBrowse(screen, 1);
        return;
    }
    TBookingState& st = screen.State();
    // A number of -1 marks a person who is being entered and has no record yet, as against 0,
    // which ClearRenter sets for nobody.
    st.PersonNumbers[prPayer] = -1;
    st.NewPersonKind = 1;
    SetCheck(screen, GroupBoxName(1, 1), true);
    SetPageTag(screen, 1, 1);
    // A renter who drives is the main driver too. Tagging that page as well keeps
    // EnterDriver1Address from asking whether the same person is on file.
    if (st.RenterDriving)
        SetPageTag(screen, 2, 1);
    // Has to follow the tag changes, since the status texts are made from the tags.
    SetRenterStatus(screen);
    // A delivered vehicle or a hire on the renter's own insurance gets fixed licence details for
    // driver 1, but only for operations numbered 0 or 1 or lower; later ones leave the boxes as
    // they are.
    if ((screen.Find<QCheckBox>(QStringLiteral("IsDelivered")) &&
         screen.Find<QCheckBox>(QStringLiteral("IsDelivered"))->isChecked()) ||
        st.OwnInsuranceRental)
        if (st.Operation() < 2)
            SetDeliveredDetails(screen, 1);
    screen.Focus(screen.Find<QWidget>(QStringLiteral("RenterSurname")));
}

void TPeople::EnterCompany(TBookMaint& screen)
{
    Wire(screen);
    if (!AsksOnFile(screen, BookPage::CompanyTab) || !screen.Text(QStringLiteral("CompanyName")).trimmed().isEmpty() || PageTag(screen, 0) != 0)
        return;
    if (AskYesNo(QStringLiteral("Has this company rented before or are they already on your company data base"), true)) {
        CompanyBrowse(screen, 1);
        return;
    }
    // A company takes the same payer slot that a private renter would, so PersonNumbers[prPayer]
    // can be read correctly only together with CompanyRental.
    screen.State().PersonNumbers[prPayer] = -1;
    SetPageTag(screen, 0, 1);
    screen.SetText(QStringLiteral("CompanyStatus"), QStringLiteral("New company"));
    screen.Focus(screen.Find<QWidget>(QStringLiteral("CompanyName")));
}

void TPeople::EnterDriver1Address(TBookMaint& screen)
{
    Wire(screen);
    // When the renter drives, EnterRenterAddress has already tagged this page for a new renter,
    // and the method returns here without a question.
    if (!AsksOnFile(screen, BookPage::Driver1LicenceAddress) || !screen.Text(QStringLiteral("Driver1Surname")).trimmed().isEmpty() || PageTag(screen, 2) != 0)
        return;
    if (AskYesNo(QStringLiteral("Has this driver rented before or are they already on your renter data base"), true)) {
        RenterBrowse(screen, 2);
        return;
    }
    TBookingState& st = screen.State();
    st.PersonNumbers[prMainDriver] = -1;
    st.NewPersonKind = 2;
    SetPageTag(screen, 2, 1);
    SetRenterStatus(screen);
    auto* delivered = screen.Find<QCheckBox>(QStringLiteral("IsDelivered"));
    if (((delivered && delivered->isChecked()) || st.OwnInsuranceRental) && st.Operation() < 2)
        SetDeliveredDetails(screen, 1);
    screen.Focus(screen.Find<QWidget>(QStringLiteral("Driver1Surname")));
}

// Adds at most one driver for each click, on the first additional page that is still hidden. With
// driver 2 on show it offers driver 3, with both on show it does nothing, and a no ends it without
// looking further.
void TPeople::btnAddAdditionalClick(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    for (int d = 2; d <= 3; ++d) {
        const MainPage main = d == 2 ? MainPage::Driver2 : MainPage::Driver3;
        auto* tabs = screen.Find<platform::PageControl>(QStringLiteral("MaintTab"));
        if (tabs->isTabVisible(screen.MainIndex(main)))
            continue;
        const QString question = d == 2 ? QStringLiteral("Do you want to add an additional driver")
                                        : QStringLiteral("Do you want to add another additional driver");
        if (!AskYesNo(question, false))
            return;
        screen.SetMainShown(main, true);
        screen.ShowPage(AddressPage(d + 1));
        // A surname already in the box means that the page holds somebody, whose number and tag
        // must not be replaced by those of a new person. For driver 3 the empty surname is enough,
        // whatever the tag.
        if (screen.Text(DriverPrefix(d) + "Surname").trimmed().isEmpty() && (d == 3 || PageTag(screen, d + 1) == 0)) {
            st.PersonNumbers[d] = -1;
            st.NewPersonKind = d + 1;
            SetPageTag(screen, d + 1, 1);
        }
        d == 2 ? screen.SetTab52() : screen.SetTab62();
        // Follows the new number and tag, from which the driver's status text is made.
        SetRenterStatus(screen);
        screen.Focus(screen.Find<QWidget>(DriverPrefix(d) + "Surname"));
        PreCheckWindow()->SetInCombos(screen.ListIndex(QStringLiteral("ChargedGroup")), -1);
        auto* delivered = screen.Find<QCheckBox>(QStringLiteral("IsDelivered"));
        if (((delivered && delivered->isChecked()) || st.OwnInsuranceRental) && st.Operation() < 2)
            SetDeliveredDetails(screen, d);
        return;
    }
}

void TPeople::SetDeliveredDetails(TBookMaint& screen, int d)
{
    const QString D = DriverPrefix(d);
    // Own insurance takes precedence: when the vehicle is also delivered, the COI texts are
    // written and not the delivery ones.
    const bool coi = screen.State().OwnInsuranceRental;
    SetList(screen, QStringLiteral("cbLicence%1").arg(d), 2);
    screen.SetText(D + "Licence", coi ? QStringLiteral("COI DRIVER") : QStringLiteral("DELIVERED"));
    screen.SetText(D + "IssuedBy", QString());
    screen.SetText(D + "Issue", coi ? QStringLiteral("COI") : QStringLiteral("DEL"));
    screen.SetText(D + "DOB", QStringLiteral("01/01/1970"));
    screen.SetText(D + "TestPassed", QStringLiteral("01/01/1990"));
    screen.SetText(D + "ExpiryDate", QStringLiteral("31/12/2045"));
    screen.SetLicenceGroupBoxes(d);
}

// ---- dates of a driver ------------------------------------------------------------------------

void TPeople::DriverDOBExit(TBookMaint& screen, int d)
{
    const QString D = DriverPrefix(d);
    const QDate dob = DateOfBox(screen, D + "DOB");
    // Only digits count, so a box that holds nothing but date separators is treated as empty and
    // gets the default expiry. An expiry the clerk has typed is never replaced.
    if (dob.isValid() && DigitsOnly(screen.Text(D + "ExpiryDate")).isEmpty())
        screen.SetText(D + "ExpiryDate", FormatDateDMY(precheck::DefaultLicenceExpiry(dob)));
    screen.SetText(D + "Age", precheck::YearsAndMonthsText(dob, db::today()));
    // Measured at the start of the rental, since that can differ from today: someone born on
    // 10/05/2000 and entered in April 2025 for a hire from 10/05/2025 is 24 in the first text and
    // 25 in this one.
    screen.SetText(D + "Age1", precheck::YearsAndMonthsText(dob, DateOfBox(screen, QStringLiteral("RentalFromDate"))));
}

void TPeople::DriverTestPassedExit(TBookMaint& screen, int d)
{
    const QString D = DriverPrefix(d);
    const QDate test = DateOfBox(screen, D + "TestPassed");
    screen.SetText(D + "HeldFor", precheck::YearsAndMonthsText(test, db::today()));
    screen.SetText(D + "HeldFor1",
                   precheck::YearsAndMonthsText(test, DateOfBox(screen, QStringLiteral("RentalFromDate"))));
}

// ---- clearing --------------------------------------------------------------------------------

void TPeople::ClearCOI(TBookMaint& screen)
{
    TBookingModel& m = screen.Model();
    for (QString* text : {&m.COICompany, &m.COIPolicy, &m.COIContact, &m.COITelephone})
        text->clear();
    // Cleared cover leaves no expiry (not today's date, which every booking would then carry).
    m.COIExpiry = QDate();
    // The four texts and the expiry were changed in the model and not in the boxes, so the binding
    // has to show them or the old cover would stay on screen.
    screen.Binding().Show();
    SetCheck(screen, QStringLiteral("cbOnFile"), false);
}

// Empties one person, chosen by kind: 0 the company, 1 the renter, 2 the main driver, 3 and 4 the
// additional drivers. With resetTag false the page keeps its tag, so a person marked as new stays
// marked while the boxes are emptied.
void TPeople::ClearRenter(TBookMaint& screen, int kind, bool resetTag)
{
    Wire(screen);
    TBookingState& st = screen.State();
    if (resetTag)
        SetPageTag(screen, kind, 0);
    // Takes a driver number from 1 to 3, not a kind, so the cases below pass kind - 1.
    auto clearDriver = [&](int d) {
        const QString D = DriverPrefix(d);
        for (const char* suffix : {"Title", "Surname", "Forename", "LAdd1", "LAdd2", "LAdd3", "LAdd4", "LCounty",
                                   "LCountry", "LP", "LPhone", "LMobile", "LEmail", "Licence", "Issue", "DOB",
                                   "TestPassed", "ExpiryDate", "Age", "Age1", "HeldFor", "HeldFor1", "Status",
                                   "Clearance", "ClearExcess", "ClearExpiry", "Type"})
            screen.SetText(D + suffix, QString());
        // Unlike the boxes before it, the place of issue is not left empty but goes back to the
        // default held in the main state.
        screen.SetText(D + "IssuedBy", MainState().GetLocation(12));
        for (const char* box : {"AnyConvictions", "AnyAccidents", "AnyMedical", "Refused"})
            SetCheck(screen, D + box, false);
        for (const char* list : {"Convictions", "Accidents", "MedicalGroup"})
            if (auto* l = screen.Find<QPlainTextEdit>(D + list))
                l->clear();
        SetList(screen, QStringLiteral("cbLicence%1").arg(d), -1);
        SetList(screen, QStringLiteral("cbResType%1").arg(d), 2);
        // The first licence group alone is the starting state of a driver. It has to be ticked
        // again here because the record shown before may have unticked it.
        SetCheck(screen, GroupBoxName(d, 1), true);
        SetCheck(screen, GroupBoxName(d, 2), false);
        SetCheck(screen, GroupBoxName(d, 3), false);
        screen.PageWidget(AddressPage(d + 1))->setProperty("medical", QVariant());
        screen.PageWidget(AddressPage(d + 1))->setProperty("keptConvictions", QVariant());
        screen.PageWidget(AddressPage(d + 1))->setProperty("keptAccidents", QVariant());
        for (QCheckBox* medical : MedicalBoxes(screen, d))
            medical->setChecked(false);
        for (const char* review : {"TitleReview", "SurnameReview", "ForenameReview"})
            screen.SetText(D + review, QString());
        if (auto* bad = screen.Find<QWidget>(QStringLiteral("BadRent%1").arg(d + 1)))
            bad->hide();
        if (d >= 1 && d <= 3) {
            // The array counts from 0, so driver 1 is its first element. The value is set in the
            // model, which is why the binding shows it straight afterwards.
            screen.Model().DriverTimeAtResidence[size_t(d - 1)] = QStringLiteral("0100");
            screen.Binding().Show();
        }
        ShowClearanceLabels(screen, d);
    };
    switch (kind) {
    case 0:
        st.PersonNumbers[prPayer] = 0;
        for (const char* box : {"CompanyName", "Company1", "Company2", "Company3", "Company4", "CompanyCounty",
                                "CompanyCountry", "CompanyPostcode", "CompanyPhone", "CompanyFax", "CompanyEmail",
                                "CompanyContact", "RenterAccount", "AccountName", "CompanyStatus",
                                "CompanySearchText"})
            screen.SetText(QString::fromLatin1(box), QString());
        HidePayerMarks(screen);
        // The insurance cover belongs to the payer. It goes with the company only in a company
        // rental, and with the renter only in a private one, so clearing the kind of payer not in
        // use leaves the cover alone.
        if (st.CompanyRental)
            ClearCOI(screen);
        break;
    case 1: {
        st.PersonNumbers[prPayer] = 0;
        for (const char* box : {"RenterStatus", "RenterTitle", "RenterSurname", "RenterForename", "RenterLAdd1",
                                "RenterLAdd2", "RenterLAdd3", "RenterLAdd4", "RenterLCounty", "RenterLCountry",
                                "RenterLP", "RenterLPhone", "RenterLMobile", "RenterLEmail", "RenterWName",
                                "RenterWAdd1", "RenterWAdd2", "RenterWAdd3", "RenterWAdd4", "RenterWCounty",
                                "RenterWCountry", "RenterWP", "RenterWPhone", "RenterCName", "RenterCAdd1",
                                "RenterCAdd2", "RenterCAdd3", "RenterCAdd4", "RenterCCounty", "RenterCCountry",
                                "RenterCP", "RenterCPhone", "RenterOccupation"})
            screen.SetText(QString::fromLatin1(box), QString());
        SetList(screen, QStringLiteral("cbResTypeL"), 2);
        for (const char* list : {"cbEmploymentType", "RenterSource"})
            SetList(screen, QString::fromLatin1(list), -1);
        screen.SetText(QStringLiteral("LastRa"), QStringLiteral("0"));
        // No proof of identity seen yet; the renter's time at residence back to its start.
        screen.Model().ProofOfId = {};
        screen.Model().RenterTimeAtResidence = QStringLiteral("0100");
        screen.Binding().Show();
        if (auto* bad = screen.Find<QWidget>(QStringLiteral("BadRent1")))
            bad->hide();
        if (auto* old = screen.Find<QWidget>(QStringLiteral("OldRenterPanel")))
            old->hide();
        // Puts back the panel for a new renter in place of the one for a renter on file, since
        // nobody on file is chosen any more.
        if (auto* fresh = screen.Find<QWidget>(QStringLiteral("NewRenterPanel")))
            fresh->show();
        if (!st.CompanyRental)
            ClearCOI(screen);
        // A renter who drives fills driver 1's pages too, so those would otherwise go on showing
        // the person just removed.
        if (st.RenterDriving)
            clearDriver(1);
        break;
    }
    case 2:
        st.PersonNumbers[prMainDriver] = 0;
        clearDriver(1);
        // The main driver alone has contact boxes; SetRenter fills them for one rental type, and
        // they are emptied here whatever the type.
        for (const char* box : {"Driver1CName", "Driver1CAdd1", "Driver1CAdd2", "Driver1CAdd3", "Driver1CAdd4",
                                "Driver1CCounty", "Driver1CCountry", "Driver1CP", "Driver1CPhone"})
            screen.SetText(QString::fromLatin1(box), QString());
        break;
    default:
        // Kind 3 is driver 2 and kind 4 is driver 3, so the slot is kind - 1. No other kind may
        // come this way, because the value is used as an index without a check.
        st.PersonNumbers[kind - 1] = 0;
        clearDriver(kind - 1);
        screen.SetPageShown(kind == 3 ? BookPage::Driver2LicenceDetails : BookPage::Driver3LicenceDetails, false);
        break;
    }
}

// ---- filling pages from records ----------------------------------------------------------------

void TPeople::SetMainRenter(TBookMaint& screen, bool full)
{
    // Reads whatever record the Renter table stands on, so the caller has to find the renter
    // first, as ShowPeople does. With full false no box is filled from the record and only the
    // status and captions are refreshed.
    db::Table& r = screen.Table(QStringLiteral("Renter"));
    auto f = [&r](const char* name) { return r.field(QString::fromLatin1(name)).asString().trimmed(); };
    if (full) {
        const struct {
            const char* box;
            const char* field;
        } map[] = {{"RenterTitle", "TITLE"},     {"RenterSurname", "SURNAME"}, {"RenterForename", "FORENAME"},
                   {"RenterLAdd1", "HOME1"},     {"RenterLAdd2", "HOME2"},     {"RenterLAdd3", "HOME3"},
                   {"RenterLAdd4", "HOME4"},     {"RenterLCounty", "HOME5"},   {"RenterLCountry", "HOME6"},
                   {"RenterLMobile", "MOBILE"},  {"RenterLEmail", "EMAIL"},    {"RenterLP", "HOMEP"},
                   {"RenterLPhone", "HOMETEL"},  {"RenterWAdd1", "WORK1"},     {"RenterWAdd2", "WORK2"},
                   {"RenterWAdd3", "WORK3"},     {"RenterWAdd4", "WORK4"},     {"RenterWCounty", "WORK5"},
                   {"RenterWCountry", "WORK6"},  {"RenterWName", "ERNAME"},    {"RenterWP", "WORKP"},
                   {"RenterWPhone", "WORKTEL"},  {"RenterCAdd1", "CONT1"},     {"RenterCAdd2", "CONT2"},
                   {"RenterCAdd3", "CONT3"},     {"RenterCAdd4", "CONT4"},     {"RenterCCounty", "CONT5"},
                   {"RenterCCountry", "CONT6"},  {"RenterCName", "CONTNAME"},  {"RenterCP", "CONTP"},
                   {"RenterCPhone", "CONTTEL"},  {"RenterOccupation", "OCCUPATION"}};
        for (const auto& m : map)
            screen.SetText(QString::fromLatin1(m.box), f(m.field));
        if (auto* bad = screen.Find<QWidget>(QStringLiteral("BadRent1")))
            bad->setVisible(r.field(QStringLiteral("BADRENT")).asBoolean());
        SetList(screen, QStringLiteral("cbResTypeL"), 2);
        SetList(screen, QStringLiteral("cbEmploymentType"), ComboPosition(f("EMPLOYTYPE")));
        SetCheck(screen, QStringLiteral("cbOnFile"), r.field(QStringLiteral("COIONFILE")).asBoolean());
        // The account box is not filled from the renter record; an account already on screen is
        // looked up. One that is not on file brings a message and moves the focus to the box.
        if (!screen.Text(QStringLiteral("RenterAccount")).trimmed().isEmpty())
            RenterAccountExit(screen);
        screen.SetTab23();
    }
    SetRenterStatus(screen);
    // Copies from the boxes, so it has to come after they are filled.
    SetMainRenterCaption(screen);
}

void TPeople::SetMainRenterCaption(TBookMaint& screen)
{
    // The summary and the "Invoice to" panel are built from the boxes and not from the records, so
    // what the clerk has typed is carried over as well. The shared lines after the branches copy
    // the summary, which is why each branch has to fill it first.
    const TBookingState& st = screen.State();
    auto t = [&screen](const char* box) { return screen.Text(QString::fromLatin1(box)).trimmed(); };
    auto set = [&screen](const char* box, const QString& text) { screen.SetText(QString::fromLatin1(box), text); };
    if (st.CompanyRental) {
        set("DRenterName", t("CompanyName"));
        set("DRenterAdd1", JoinWithSpace(t("Company1"), t("Company2")));
        set("DRenterAdd2", t("Company3"));
        set("DRenterAdd3", t("Company4"));
        set("DRenterAdd4", JoinWithSpace(t("CompanyCounty"), t("CompanyPostcode")));
        set("DRenterPhone", t("CompanyPhone"));
        // The "Invoice to" panel of the Charges page.
        set("InvToAdd4", t("CompanyCounty"));
        set("InvToAdd5", t("CompanyCountry"));
        set("InvToPostcode", t("CompanyPostcode"));
        set("InvToFax", t("CompanyFax"));
        set("FaxCaption", QStringLiteral("Fax"));
        set("InvToemail", t("CompanyEmail"));
        // An invoice to a company is addressed to its contact, while the other branch uses the
        // renter's own name.
        screen.Model().InvoiceFAO = t("CompanyContact");
        screen.Binding().Show();
        set("AccountNumberCaption", QStringLiteral("Account number"));
    } else {
        set("DRenterName", FullName(t("RenterTitle"), t("RenterSurname"), false, t("RenterForename")));
        set("DRenterAdd1", JoinWithSpace(t("RenterLAdd1"), t("RenterLAdd2")));
        set("DRenterAdd2", t("RenterLAdd3"));
        set("DRenterAdd3", t("RenterLAdd4"));
        set("DRenterAdd4", JoinWithSpace(t("RenterLCounty"), t("RenterLP")));
        set("DRenterPhone", t("RenterLPhone"));
        set("InvToAdd4", t("RenterLCounty"));
        set("InvToAdd5", t("RenterLCountry"));
        set("InvToPostcode", t("RenterLP"));
        set("InvToFax", QString());
        set("FaxCaption", QString());
        set("InvToemail", t("RenterLEmail"));
        // Reads back the name put together at the top of this branch, so it must not be moved
        // above that.
        screen.Model().InvoiceFAO = t("DRenterName");
        screen.Binding().Show();
        set("AccountNumberCaption", QString());
        // An empty first line of the contact address is taken to mean that there is no separate
        // contact, and the renter's own name is put in.
        if (t("RenterCAdd1").isEmpty())
            set("RenterCName", t("DRenterName"));
    }
    set("InvToName", t("DRenterName"));
    set("InvToAdd1", t("DRenterAdd1"));
    set("InvToAdd2", t("DRenterAdd2"));
    set("InvToAdd3", t("DRenterAdd3"));
    set("InvToPhone", t("DRenterPhone"));
    set("InvToAccountNumber", t("RenterAccount"));
    set("InvToAccountName", t("AccountName"));
    SetMainDriverCaption(screen);
}

void TPeople::SetCompany(TBookMaint& screen, bool clearCover)
{
    // ShowPeople passes false when it loads a saved booking, so that the cover of that booking
    // stays. With true the earlier payer's cover is emptied before the company's details come in.
    if (clearCover)
        ClearCOI(screen);
    db::Table& c = screen.Table(QStringLiteral("Company"));
    const struct {
        const char* box;
        const char* field;
    } map[] = {{"CompanyName", "CONAME"},       {"Company1", "COADDRESS"},        {"Company2", "COSTREET"},
               {"Company3", "COLOCALITY"},      {"Company4", "COTOWN"},           {"CompanyCounty", "COCOUNTY"},
               {"CompanyCountry", "COCOUNTRY"}, {"CompanyPostcode", "COPOSTCODE"}, {"CompanyPhone", "PHONE"},
               {"CompanyFax", "FAX"},           {"CompanyEmail", "EMAIL"},        {"CompanyContact", "CONTACT"},
               {"RenterAccount", "ACCOUNT"}};
    for (const auto& m : map)
        screen.SetText(QString::fromLatin1(m.box), c.field(QString::fromLatin1(m.field)).asString().trimmed());
    if (auto* bad = screen.Find<QWidget>(QStringLiteral("BadRent1")))
        bad->setVisible(c.field(QStringLiteral("BADRENT")).asBoolean());
    SetCheck(screen, QStringLiteral("cbOnFile"), c.field(QStringLiteral("COIONFILE")).asBoolean());
    screen.SetText(QStringLiteral("CompanyStatus"), QStringLiteral("Existing company"));
    // The company's account is looked up and named as the renter's is, and one not on file is
    // told (the focus stays where the choice puts it); a company without one shows no name of
    // another's.
    screen.SetText(QStringLiteral("AccountName"), QString());
    // Taken down before the lookup because NameAccount is skipped for an empty account and leaves
    // the mark alone without a ledger. The previous payer's mark would then remain.
    ShowOnStop(screen, false);
    // The empty test has to come first, since NameAccount would put the sundry account into an
    // empty box.
    if (!screen.Text(QStringLiteral("RenterAccount")).trimmed().isEmpty() && !NameAccount(screen))
        AskOk(QStringLiteral("This account is not on file"));
    SetMainRenterCaption(screen);
}

// False tells the caller that the account was not found and that the focus has been sent back to
// its box. SetCompany calls NameAccount directly to avoid that move.
bool TPeople::RenterAccountExit(TBookMaint& screen)
{
    if (NameAccount(screen))
        return true;
    AskOk(QStringLiteral("This account is not on file"));
    screen.Focus(screen.Find<QWidget>(QStringLiteral("RenterAccount")));
    return false;
}

// Without the accounts link or the customer table nothing can be looked up. The answer is then
// true, so no account is refused, and the name on screen is left as it was.
bool TPeople::NameAccount(TBookMaint& screen)
{
    bool onFile = true;
    db::Table* customer = screen.State().AccountsLink ? screen.Services().LedgerTable(QStringLiteral("CUSTOMER.ADT"))
                                                      : nullptr;
    if (customer) {
        // An empty account is the sundry account's, on the screen too.
        if (screen.Text(QStringLiteral("RenterAccount")).trimmed().isEmpty())
            screen.SetText(QStringLiteral("RenterAccount"), MainState().GetLocation(SundryAccountLocation));
        const QString account = screen.Text(QStringLiteral("RenterAccount"));
        // The index has to be chosen before the seek, because the key is built for it. The seek
        // also moves the table, and the name and stop mark are read from the row it lands on.
        customer->setIndexName(QStringLiteral("CUSTBR"));
        onFile = customer->seek(renters::CustomerKey(account), db::SeekMode::Exact);
        // Only the account on file is named; one not on file shows no name.
        screen.SetText(QStringLiteral("AccountName"),
                       onFile ? customer->field(QStringLiteral("NAME")).asString().trimmed() : QString());
        // The first half guards the second: after a failed seek the current row is not this
        // account's, and its stop mark must not be shown.
        ShowOnStop(screen, onFile && customer->field(QStringLiteral("L_STOP")).asBoolean());
    }
    // Done with or without a ledger, so the invoice panel follows the account box either way.
    screen.SetText(QStringLiteral("InvToAccountNumber"), screen.Text(QStringLiteral("RenterAccount")).trimmed());
    screen.SetText(QStringLiteral("InvToAccountName"), screen.Text(QStringLiteral("AccountName")));
    return onFile;
}

// Fills driver d's pages from the record the Renter table stands on, so the caller has to find it
// first. It can also write: a clearance that has run out is removed from that record near the end.
void TPeople::SetRenter(TBookMaint& screen, int d)
{
    TBookingState& st = screen.State();
    const QString D = DriverPrefix(d);
    // In a company rental a main driver with the payer's number is the company itself. The name
    // goes into the surname box and the rest comes from the Company record; a renter who happens
    // to have the same number is not looked up.
    if (st.CompanyRental && d == 1 && st.PersonNumbers[prMainDriver] == st.PersonNumbers[prPayer]) {
        db::Table& c = screen.Table(QStringLiteral("Company"));
        screen.SetText(D + "Title", QString());
        screen.SetText(D + "Forename", QString());
        screen.SetText(D + "Surname", c.field(QStringLiteral("CONAME")).asString().trimmed());
        const char* lines[] = {"COADDRESS", "COSTREET", "COLOCALITY", "COTOWN"};
        for (int i = 0; i < 4; ++i)
            screen.SetText(D + QStringLiteral("LAdd%1").arg(i + 1), c.field(QString::fromLatin1(lines[i])).asString().trimmed());
        screen.SetText(D + "LP", c.field(QStringLiteral("COPOSTCODE")).asString().trimmed());
        screen.SetText(D + "LPhone", c.field(QStringLiteral("PHONE")).asString().trimmed());
        if (auto* bad = screen.Find<QWidget>(QStringLiteral("BadRent2")))
            bad->hide();
        // Leaves before the licence, dates and convictions, for which nothing is read from the
        // company's record.
        return;
    }
    db::Table& r = screen.Table(QStringLiteral("Renter"));
    auto f = [&r](const char* name) { return r.field(QString::fromLatin1(name)).asString().trimmed(); };
    const struct {
        const char* suffix;
        const char* field;
    } map[] = {{"Title", "TITLE"}, {"Surname", "SURNAME"}, {"Forename", "FORENAME"}, {"LAdd1", "HOME1"},
               {"LAdd2", "HOME2"}, {"LAdd3", "HOME3"},     {"LAdd4", "HOME4"},       {"LP", "HOMEP"},
               {"LPhone", "HOMETEL"}, {"Licence", "LICENCE"}, {"Issue", "ISSUENO"},  {"IssuedBy", "ISSUEFROM"},
               {"LCounty", "HOME5"}, {"LCountry", "HOME6"}, {"LMobile", "MOBILE"},   {"LEmail", "EMAIL"}};
    for (const auto& m : map)
        screen.SetText(D + m.suffix, f(m.field));
    screen.SetText(D + "TitleReview", f("TITLE"));
    screen.SetText(D + "SurnameReview", f("SURNAME"));
    screen.SetText(D + "ForenameReview", f("FORENAME"));
    if (auto* bad = screen.Find<QWidget>(QStringLiteral("BadRent%1").arg(d + 1))) {
        bad->setVisible(r.field(QStringLiteral("BADRENT")).asBoolean());
        bad->raise();
    }
    const LicenceGroups groups = LicenceGroupsFrom(f("LICGROUPS"));
    // The groups count from 0 and the boxes from 1, so groups[0] goes to the first box.
    for (int i = 0; i < 3; ++i)
        SetCheck(screen, GroupBoxName(d, i + 1), groups[i]);
    screen.SetText(D + "DOB", DateText(r.field(QStringLiteral("D_BIRTH")).asDate()));
    screen.SetText(D + "TestPassed", DateText(r.field(QStringLiteral("D_PASSTEST")).asDate()));
    screen.SetText(D + "ExpiryDate", DateText(r.field(QStringLiteral("D_EXPIRE")).asDate()));

    // Convictions: dated lines are listed, a code no longer in the code list marked as unknown
    // (so the clerk sees why the pre-check cannot pass it, and may correct it); the others are
    // kept as stored.
    const QStringList codes = [&] {
        // The known codes are taken from the driver's own choice box, so a code counts as unknown
        // when the clerk could not pick it there either.
        QStringList items;
        if (auto* choice = screen.Find<QComboBox>(QStringLiteral("cbConvict%1").arg(d)))
            for (int i = 0; i < choice->count(); ++i)
                items << choice->itemText(i);
        return items;
    }();
    bool repaired = false;
    const TQualificationLines convictions = LoadConvictionLines(
        r.field(QStringLiteral("CONVICT")).asString(),
        [&codes](const QString& code, QString* description) {
            // An item starts with a four-character code, then three characters are passed over and
            // the description begins at position 7: "AB10 - Text" gives "AB10" and "Text". Case is
            // ignored in the comparison.
            for (const QString& item : codes)
                if (item.left(4).compare(code.trimmed(), Qt::CaseInsensitive) == 0) {
                    *description = item.mid(7);
                    return true;
                }
            *description = UnknownConvictionText();
            // An unknown code also answers true, with the marker as its description, so the line
            // is not turned away for want of a match.
            return true;
        },
        &repaired);
    QStringList listed;
    // The one character at position ConvictionLineWidth is left out and " - " is put in its place,
    // so code and date stand before the dash and the description after it. Changing that width
    // moves the cut in each line.
    for (const QString& line : convictions.shownTexts())
        listed << line.left(ConvictionLineWidth) + " - " + line.mid(ConvictionLineWidth + 1);
    SetListLines(screen.Find<QPlainTextEdit>(D + "Convictions"), listed);
    QStringList kept;
    // Lines not listed are put on the page as a property. Otherwise they would be neither on the
    // screen nor anywhere else in the entry.
    for (const auto& line : convictions.lines())
        if (!line.shown)
            kept << line.text;
    QWidget* page = screen.PageWidget(AddressPage(d + 1));
    page->setProperty("keptConvictions", kept);
    if (repaired)
        AskOk(QStringLiteral("Please check driver ") + f("SURNAME") + QStringLiteral("'s month/year conviction dates"));

    SetCheck(screen, D + "AnyMedical", r.field(QStringLiteral("L_PHYSICAL")).asBoolean());
    SetCheck(screen, D + "AnyAccidents", r.field(QStringLiteral("L_ACCIDENT")).asBoolean());
    // Lines in the list outweigh a stored flag of no, so the box cannot be unticked beside a list
    // that has convictions in it.
    SetCheck(screen, D + "AnyConvictions", r.field(QStringLiteral("L_CONVICT")).asBoolean() || !listed.isEmpty());
    SetCheck(screen, D + "Refused", r.field(QStringLiteral("L_REFUSE")).asBoolean());
    SetList(screen, QStringLiteral("cbLicence%1").arg(d), LicenceTypePosition(f("LICTYPE")));
    SetList(screen, QStringLiteral("cbResType%1").arg(d), ComboPosition(f("RESTYPE")));
    // The stored text is kept whole on the page as well as being spread over the check boxes.
    page->setProperty("medical", f("MEDICAL"));
    SetCheckGroupFlags(MedicalBoxes(screen, d), f("MEDICAL"));
    screen.ShowLicenceTypeText(d);

    const TQualificationLines accidents = LoadAccidentLines(r.field(QStringLiteral("ACCIDENT")).asString());
    SetListLines(screen.Find<QPlainTextEdit>(D + "Accidents"), accidents.shownTexts());
    QStringList keptAccidents;
    // Accidents are split as the convictions are: some lines are listed and the rest stay on the
    // page.
    for (const auto& line : accidents.lines())
        if (!line.shown)
            keptAccidents << line.text;
    page->setProperty("keptAccidents", keptAccidents);

    // The main driver of a DUZUVE rental brings the contact of his record.
    if (d == 1 && st.CurrentRentalType == 7) {
        const struct {
            const char* box;
            const char* field;
        } contact[] = {{"Driver1CName", "CONTNAME"}, {"Driver1CAdd1", "CONT1"},   {"Driver1CAdd2", "CONT2"},
                       {"Driver1CAdd3", "CONT3"},    {"Driver1CAdd4", "CONT4"},   {"Driver1CCounty", "CONT5"},
                       {"Driver1CCountry", "CONT6"}, {"Driver1CP", "CONTP"},      {"Driver1CPhone", "CONTTEL"}};
        for (const auto& c : contact)
            screen.SetText(QString::fromLatin1(c.box), f(c.field));
    }
    GetDOB(screen, d);
    // The age texts of the stored date of birth; an expiry left empty on file stays empty
    // (a default expiry is offered only for a date of birth typed or read from the licence).
    const QDate dob = DateOfBox(screen, D + "DOB");
    // Written out here because DriverDOBExit would also fill in an empty expiry.
    screen.SetText(D + "Age", precheck::YearsAndMonthsText(dob, db::today()));
    screen.SetText(D + "Age1", precheck::YearsAndMonthsText(dob, DateOfBox(screen, QStringLiteral("RentalFromDate"))));
    // This handler only writes the two texts and changes no date, so it can serve a loaded record
    // as well as a typed date.
    DriverTestPassedExit(screen, d);

    // The clearance on file while it has not run out; a code run out is taken off the record.
    const QString clearance = f("CLEARANCE");
    const QDate clearExpiry = r.field(QStringLiteral("CLEAREXP")).asDate();
    // The last day still counts: a clearance that expires today is shown. A code with no valid
    // expiry is treated as run out.
    if (!clearance.isEmpty() && clearExpiry.isValid() && clearExpiry >= db::today()) {
        screen.SetText(D + "Clearance", clearance);
        screen.SetText(D + "ClearExcess", QString::number(r.field(QStringLiteral("CLEARXS")).asInteger()));
        screen.SetText(D + "ClearExpiry", FormatDateDMY(clearExpiry));
    } else {
        if (!clearance.isEmpty()) {
            // The record is locked and posted only when there is a code to take off, so showing a
            // driver without one writes nothing to the file.
            LockRecord(r, QStringLiteral("Renter"), true);
            r.field(QStringLiteral("CLEARANCE")).setAsString(QString());
            r.field(QStringLiteral("CLEARXS")).setAsInteger(0);
            r.field(QStringLiteral("CLEAREXP")).clear();
            PostRecord(r);
        }
        screen.SetText(D + "Clearance", QString());
    }
    ShowClearanceLabels(screen, d);
    SetRenterStatus(screen);
    if (d == 1)
        screen.SetTab43();
}

// ---- a booking loaded --------------------------------------------------------------------------

bool TPeople::ShowPeople(TBookMaint& screen)
{
    // Loads the people whose numbers are in the booking state. At the first number without a
    // record it tells the clerk and returns false, and the pages filled up to then stay as they
    // are.
    Wire(screen);
    TBookingState& st = screen.State();
    for (int code = 0; code <= 4; ++code)
        SetPageTag(screen, code, 0);
    db::Table& renter = screen.Table(QStringLiteral("Renter"));
    db::Table& company = screen.Table(QStringLiteral("Company"));
    // The seeks below use the six-figure form of the person's number as their key, so both tables
    // have to be on these indexes before the first one.
    renter.setIndexName(QStringLiteral("RENTER"));
    company.setIndexName(QStringLiteral("ID"));
    const std::int32_t payer = st.PersonNumbers[prPayer];
    if (st.CompanyRental) {
        // A payer of 0 or less is not looked up and is no failure; the company boxes are simply
        // not filled.
        if (payer > 0 && !company.seek(FormatNumber6(std::int64_t(payer)), db::SeekMode::Exact)) {
            AskOk(QStringLiteral("The company cannot be found for this agreement"));
            return false;
        }
        if (payer > 0)
            SetCompany(screen, false);
    } else if (payer > 0) {
        if (!renter.seek(FormatNumber6(std::int64_t(payer)), db::SeekMode::Exact)) {
            AskOk(QStringLiteral("Renter number") + QString::number(payer) + QStringLiteral(" is not on file"));
            return false;
        }
        SetMainRenter(screen, true);
        // The table is still on the renter's record, so driver 1 is filled from it without another
        // seek.
        if (st.RenterDriving)
            SetRenter(screen, 1);
    }
    for (int d = 1; d <= 3; ++d) {
        const std::int32_t number = st.PersonNumbers[d];
        // A renter who drives has no separate lookup, whatever number stands in the main driver's
        // slot.
        if (d == 1 && st.RenterDriving)
            continue;
        // Comes before the test for an empty number, so that an additional driver's page left open
        // by the booking shown before is hidden when this one has no such driver.
        if (d > 1)
            screen.SetMainShown(d == 2 ? MainPage::Driver2 : MainPage::Driver3, number > 0);
        if (number <= 0)
            continue;
        // Has to come before the seek: the number is the company's, and in the Renter table it
        // would find nobody or the wrong person.
        if (d == 1 && st.CompanyRental && number == payer) {
            SetRenter(screen, 1);
            continue;
        }
        if (!renter.seek(FormatNumber6(std::int64_t(number)), db::SeekMode::Exact)) {
            // The empty first entry lets the driver number serve as the index.
            static const char* const which[] = {"", "Main driver number", "First additional driver number",
                                                "Second additional driver number"};
            AskOk(QString::fromLatin1(which[d]) + QString::number(number) + QStringLiteral(" is not on file"));
            return false;
        }
        SetRenter(screen, d);
    }
    // Set to zero before the drivers are gone through, so nothing of the booking shown before
    // stays in it.
    st.ClearanceExcess = Currency();
    for (int d = 1; d <= 3; ++d)
        ShowClearance(screen, d, PersonOfDriver(st, d));
    // Repeated here although the methods above call it, since a booking without any record to load
    // reaches none of them.
    SetRenterStatus(screen);
    // The earlier call ran while the payer was being filled, before the drivers' own pages were.
    // This one ends in SetMainDriverCaption with everyone in place.
    SetMainRenterCaption(screen);
    ShowRemoveAdd1(screen);
    SetCompanyTabs(screen);
    return true;
}
