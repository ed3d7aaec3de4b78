// The renter and company search lists of the people pages, what a choice loads, and the
// renter's last agreement.
#include "booking/people/People.h"

#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/BookingRules.h"
#include "booking/lifecycle/CardDetails.h"
#include "booking/people/PeoplePages.h"
#include "db/Table.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/DriverQualifications.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/shell/AskBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace people;

namespace {

// An upper limit on the rows taken from the table at a time. A later match is reached by typing,
// which moves the table's current record.
constexpr int SearchRowsShown = 20;

QWidget* Panel(TBookMaint& screen, bool companies)
{
    return screen.Find<QWidget>(companies ? QStringLiteral("CompanySearch") : QStringLiteral("RenterSearch"));
}

void ShowCommandBar(TBookMaint& screen, bool shown)
{
    if (auto* bar = screen.Find<QWidget>(QStringLiteral("ButtonPanel")))
        bar->setVisible(shown);
}

} // namespace

// Refills the grid from the search's current position and selects the first row. Callers move the
// search first and then call this. Nothing happens before the search has been opened once or if
// the grid has no standard item model.
void TPeople::ShowSearchRows(TBookMaint& screen, bool companies)
{
    TPersonSearch* search = companies ? companySearch_.get() : renterSearch_.get();
    auto* grid = screen.Find<QTableView>(companies ? QStringLiteral("CompanySearchGrid") : QStringLiteral("RenterSearchGrid"));
    auto* model = grid ? qobject_cast<QStandardItemModel*>(grid->model()) : nullptr;
    if (!search || !model)
        return;
    const QList<QStringList> rows = search->Rows(SearchRowsShown);
    // Setting the row count first removes rows left from a longer list. The model takes ownership
    // of the new items and deletes those they replace.
    model->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < model->columnCount(); ++c)
            model->setItem(r, c, new QStandardItem(rows[r][c]));
    if (!rows.isEmpty())
        grid->selectRow(0);
}

// Opens the renter list for one purpose, remembered in searchSubject_: 1 is the renter, 2 to 4 are
// drivers 1 to 3, and 5 copies a renter's name and address into the work address. The choice is
// handled later by ChooseRenter, NewRenter or CancelSearch, which rely on that value.
void TPeople::RenterBrowse(TBookMaint& screen, int subject)
{
    Wire(screen);
    searchSubject_ = subject;
    searchCancelled_ = false;
    db::Table& table = screen.Table(QStringLiteral("Renter"));
    // Built on first use and kept, so later openings reuse the same search object.
    if (!renterSearch_)
        renterSearch_ = std::make_unique<TPersonSearch>(table, false);
    screen.SetText(QStringLiteral("RenterSearchText"), QString());
    // Subjects 1 to 4 map to slots 0 to 3. Subject 5 has no slot, so it is treated as having
    // nobody to return to.
    const std::int32_t number = subject != 5 ? screen.State().PersonNumbers[subject - 1] : 0;
    auto* cancel = screen.Find<QPushButton>(QStringLiteral("btnCancelRenter"));
    renterSearch_->SetOrder(TPersonSearch::ByName);
    if (number > 0) {
        // Position the list on the person already there.
        table.setIndexName(QStringLiteral("RENTER"));
        const bool found = table.seek(FormatNumber6(std::int64_t(number)), db::SeekMode::Exact);
        // The record number is kept because the seek needs the index by number while the list runs
        // by name. Setting the name order may move the current record, so the table is sent back
        // to the person afterwards.
        const qint64 record = table.recNo();
        renterSearch_->SetOrder(TPersonSearch::ByName);
        if (found)
            table.gotoRecord(record);
        // Cancel is offered when the page already has a person to go back to. A new person's -1
        // does not count as one.
        cancel->show();
        SetRenterStatus(screen);
    } else {
        cancel->hide();
    }
    screen.SetText(QStringLiteral("RenterSearchLabel"), renterSearch_->Label());
    QWidget* panel = Panel(screen, false);
    ShowCommandBar(screen, false);
    panel->show();
    panel->raise();
    ShowSearchRows(screen, false);
    screen.Focus(screen.Find<QWidget>(QStringLiteral("RenterSearchText")));
}

// The company counterpart of RenterBrowse. Mode 1 chooses the paying company; any other mode
// copies a company's name and address into the renter's work address, without changing the payer.
void TPeople::CompanyBrowse(TBookMaint& screen, int mode)
{
    Wire(screen);
    companySearchMode_ = mode;
    searchCancelled_ = false;
    db::Table& table = screen.Table(QStringLiteral("Company"));
    if (!companySearch_)
        companySearch_ = std::make_unique<TPersonSearch>(table, true);
    screen.SetText(QStringLiteral("CompanySearchText"), QString());
    const std::int32_t number = screen.State().PersonNumbers[prPayer];
    auto* cancel = screen.Find<QPushButton>(QStringLiteral("btnCancelCompany"));
    companySearch_->SetOrder(TPersonSearch::ByName);
    // As in RenterBrowse, the seek by number is followed by a return to name order, and the record
    // found is restored after that.
    if (mode == 1 && number > 0) {
        table.setIndexName(QStringLiteral("ID"));
        const bool found = table.seek(FormatNumber6(std::int64_t(number)), db::SeekMode::Exact);
        const qint64 record = table.recNo();
        companySearch_->SetOrder(TPersonSearch::ByName);
        if (found)
            table.gotoRecord(record);
        cancel->show();
    } else {
        cancel->hide();
    }
    screen.SetText(QStringLiteral("CompanySearchLabel"), companySearch_->Label());
    // A new company makes sense only as the payer. In the other modes a record is just a source
    // for the work address.
    screen.Find<QPushButton>(QStringLiteral("btnNewCompany"))->setVisible(mode == 1);
    QWidget* panel = Panel(screen, true);
    ShowCommandBar(screen, false);
    panel->show();
    panel->raise();
    ShowSearchRows(screen, true);
    screen.Focus(screen.Find<QWidget>(QStringLiteral("CompanySearchText")));
}

// Choosing the order already in force does nothing, so the typed text and the position in the list
// survive. A real change clears the text, since it was typed for the other order.
void TPeople::SetSearchOrder(TBookMaint& screen, TPersonSearch::Order order)
{
    if (!renterSearch_ || renterSearch_->CurrentOrder() == order)
        return;
    renterSearch_->SetOrder(order);
    screen.SetText(QStringLiteral("RenterSearchLabel"), renterSearch_->Label());
    screen.SetText(QStringLiteral("RenterSearchText"), QString());
    ShowSearchRows(screen, false);
}

// Applies one key press to the search and returns the text the box should now hold. With no search
// open the text comes back unchanged.
QString TPeople::SearchKey(TBookMaint& screen, bool companies, const QString& key, bool backspace)
{
    TPersonSearch* search = companies ? companySearch_.get() : renterSearch_.get();
    const QString text = screen.Text(companies ? QStringLiteral("CompanySearchText") : QStringLiteral("RenterSearchText"));
    if (!search)
        return text;
    const QString now = search->Type(text, key, backspace);
    ShowSearchRows(screen, companies);
    return now;
}

// Typing in the list itself jumps by a single letter or digit. Other keys, and those that produce
// more than one character, are ignored.
void TPeople::SearchListKey(TBookMaint& screen, bool companies, const QString& key)
{
    TPersonSearch* search = companies ? companySearch_.get() : renterSearch_.get();
    if (!search || key.size() != 1 || !key.at(0).isLetterOrNumber())
        return;
    db::Table& t = screen.Table(companies ? QStringLiteral("Company") : QStringLiteral("Renter"));
    const qint64 here = t.recNo();
    // A failed search may have moved the table, so it goes back to the remembered record and the
    // list stays where it was.
    if (!search->Find(key.toUpper()) && here > 0)
        t.gotoRecord(here);
    ShowSearchRows(screen, companies);
}

// Row 3 of the grid takes three steps forward, and row 0 none. This holds only while the table
// still stands on the record of the first row shown, so nothing may move it between filling the
// grid and choosing.
void TPeople::ChooseListRow(TBookMaint& screen, bool companies, int row)
{
    // The list shows rows from the current record on: move to the row chosen.
    db::Table& t = screen.Table(companies ? QStringLiteral("Company") : QStringLiteral("Renter"));
    for (int r = 0; r < row && !t.eof(); ++r)
        t.next();
    companies ? ChooseCompany(screen) : ChooseRenter(screen);
}

// Accepts the current record as an existing person. The tag of 0 and the cleared cancel flag are
// what RenterSearchExit tests, so both must be set before it is called.
void TPeople::ChooseRenter(TBookMaint& screen)
{
    if (!renterSearch_ || !renterSearch_->HasName())
        return;
    renterSearchTag_ = 0;
    searchCancelled_ = false;
    // Removes the new-person mark from the page. Driver 1's page is left out while the renter
    // drives, because its mark then goes with the renter.
    if (searchSubject_ >= 1 && searchSubject_ <= 4 && !(searchSubject_ == 2 && screen.State().RenterDriving))
        SetPageTag(screen, searchSubject_, 0);
    Panel(screen, false)->hide();
    RenterSearchExit(screen);
}

// Accepts the current company. The page mark and status text change in mode 1 only, since the
// other modes do not alter the payer.
void TPeople::ChooseCompany(TBookMaint& screen)
{
    if (!companySearch_ || !companySearch_->HasName())
        return;
    companySearchTag_ = 0;
    searchCancelled_ = false;
    if (companySearchMode_ == 1) {
        SetPageTag(screen, 0, 0);
        screen.SetText(QStringLiteral("CompanyStatus"), QStringLiteral("Existing company"));
    }
    Panel(screen, true)->hide();
    CompanySearchExit(screen);
}

// Starts an empty page for someone not on file. No record is added now: the page mark and the
// number -1 make SavePeople do that, so leaving the booking unsaved creates nobody.
// RenterSearchExit is not used, which is why the command bar is restored here.
void TPeople::NewRenter(TBookMaint& screen)
{
    renterSearchTag_ = 1;
    searchCancelled_ = false;
    Panel(screen, false)->hide();
    TBookingState& st = screen.State();
    if (searchSubject_ >= 1 && searchSubject_ <= 4) {
        ClearRenter(screen, searchSubject_, false);
        SetPageTag(screen, searchSubject_, 1);
        // A renter who drives is a new person on both pages, so the main driver page is marked as
        // well.
        if (searchSubject_ == 1 && st.RenterDriving)
            SetPageTag(screen, 2, 1);
        st.PersonNumbers[searchSubject_ - 1] = -1;
        st.NewPersonKind = searchSubject_;
        auto* delivered = screen.Find<QCheckBox>(QStringLiteral("IsDelivered"));
        const bool newBooking = st.OperationType == TBookingOperation::boNewReservation ||
                                st.OperationType == TBookingOperation::boNewAgreement;
        // Applies to bookings being created, and only for the renter or the main driver.
        // Additional drivers and existing bookings are not affected.
        if (newBooking && ((delivered && delivered->isChecked()) || st.OwnInsuranceRental) && searchSubject_ <= 2)
            SetDeliveredDetails(screen, 1);
        SetRenterStatus(screen);
        // Subject 3 belongs to driver 2, hence the subtraction before the prefix is built.
        const QString surname = searchSubject_ == 1 ? QStringLiteral("RenterSurname")
                                                    : DriverPrefix(searchSubject_ - 1) + "Surname";
        screen.Focus(screen.Find<QWidget>(surname));
    }
    ShowCommandBar(screen, true);
}

// Works like NewRenter for the paying company: the page is cleared first and marked afterwards,
// and the company gets its number when the booking is saved.
void TPeople::NewCompany(TBookMaint& screen)
{
    companySearchTag_ = 1;
    searchCancelled_ = false;
    Panel(screen, true)->hide();
    ClearRenter(screen, 0, false);
    SetPageTag(screen, 0, 1);
    screen.State().PersonNumbers[prPayer] = -1;
    screen.SetText(QStringLiteral("CompanyStatus"), QStringLiteral("New company"));
    ShowCommandBar(screen, true);
    screen.Focus(screen.Find<QWidget>(QStringLiteral("CompanyName")));
}

// Closes the list and leaves page contents, marks and person numbers as they were. Only the focus
// moves, to the name box of the page the search was opened for.
void TPeople::CancelSearch(TBookMaint& screen, bool companies)
{
    searchCancelled_ = true;
    Panel(screen, companies)->hide();
    ShowCommandBar(screen, true);
    QString focus;
    if (companies)
        focus = companySearchMode_ == 1 ? QStringLiteral("CompanyName") : QStringLiteral("RenterWName");
    else if (searchSubject_ == 1)
        focus = QStringLiteral("RenterSurname");
    else if (searchSubject_ == 5)
        focus = QStringLiteral("RenterWName");
    else
        focus = DriverPrefix(searchSubject_ - 1) + "Surname";
    screen.Focus(screen.Find<QWidget>(focus));
}

// Loads the chosen person into the pages the search was opened for, then refreshes the status,
// captions and buttons that depend on it. The loading is skipped when the search was cancelled or
// a new person was asked for.
void TPeople::RenterSearchExit(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    if (renterSearchTag_ == 0 && !searchCancelled_) {
        db::Table& r = screen.Table(QStringLiteral("Renter"));
        // Read first, while the table still stands on the chosen row and before the page methods
        // below have a chance to move it.
        const auto number = std::int32_t(renterSearch_->CurrentNumber());
        if (searchSubject_ >= 1 && searchSubject_ <= 4)
            st.PersonNumbers[searchSubject_ - 1] = number;
        switch (searchSubject_) {
        case 1:
            SetMainRenter(screen, true);
            // One person fills two pages here, so driver 1 must be loaded from the same record.
            if (st.RenterDriving)
                SetRenter(screen, 1);
            screen.Focus(screen.Find<QWidget>(QStringLiteral("RenterForename")));
            break;
        case 2:
            SetRenter(screen, 1);
            screen.Focus(screen.Find<QWidget>(QStringLiteral("Driver1Forename")));
            break;
        case 3:
        case 4: {
            // Subjects 3 and 4 become drivers 2 and 3. Their licence details page is made visible
            // before its surname exit and tab handling run.
            const int d = searchSubject_ - 1;
            SetRenter(screen, d);
            screen.SetPageShown(d == 2 ? booking::BookPage::Driver2LicenceDetails
                                       : booking::BookPage::Driver3LicenceDetails,
                                true);
            DriverFieldExit(screen, d, QStringLiteral("Surname"));
            d == 2 ? screen.SetTab52() : screen.SetTab62();
            screen.Focus(screen.Find<QWidget>(DriverPrefix(d) + "Forename"));
            break;
        }
        // Copies the home address of the chosen record into the work address boxes. No person
        // number is stored, so the booking has no lasting link to that record.
        case 5: {
            auto f = [&r](const char* name) { return r.field(QString::fromLatin1(name)).asString().trimmed(); };
            screen.SetText(QStringLiteral("RenterWName"), FullName(f("TITLE"), f("SURNAME"), false, f("FORENAME")));
            for (int i = 1; i <= 4; ++i)
                screen.SetText(QStringLiteral("RenterWAdd%1").arg(i), r.field(QStringLiteral("HOME%1").arg(i)).asString().trimmed());
            screen.SetText(QStringLiteral("RenterWCounty"), f("HOME5"));
            screen.SetText(QStringLiteral("RenterWCountry"), f("HOME6"));
            screen.SetText(QStringLiteral("RenterWP"), f("HOMEP"));
            screen.SetText(QStringLiteral("RenterWPhone"), f("HOMETEL"));
            screen.Focus(screen.Find<QWidget>(QStringLiteral("RenterWName")));
            break;
        }
        default:
            break;
        }
        // Only the payer has earlier bookings to look up. PersonNumbers was set above, and
        // GetPreviousRenter reads it from there.
        if (searchSubject_ == 1)
            GetPreviousRenter(screen);
    }
    SetRenterStatus(screen);
    SetMainRenterCaption(screen);
    ShowRemoveAdd1(screen);
    ShowCommandBar(screen, true);
}

// In mode 1 the chosen company becomes the payer and its earlier bookings are searched. Otherwise
// its name, address and phone are copied into the work address boxes.
void TPeople::CompanySearchExit(TBookMaint& screen)
{
    if (companySearchTag_ == 0 && !searchCancelled_) {
        db::Table& c = screen.Table(QStringLiteral("Company"));
        if (companySearchMode_ == 1) {
            SetCompany(screen, true);
            // Has to be stored before GetPreviousRenter runs, which looks up the payer by this
            // number.
            screen.State().PersonNumbers[prPayer] = std::int32_t(companySearch_->CurrentNumber());
            screen.Focus(screen.Find<QWidget>(QStringLiteral("CompanyName")));
        } else {
            auto f = [&c](const char* name) { return c.field(QString::fromLatin1(name)).asString().trimmed(); };
            screen.SetText(QStringLiteral("RenterWName"), f("CONAME"));
            screen.SetText(QStringLiteral("RenterWAdd1"), f("COADDRESS"));
            screen.SetText(QStringLiteral("RenterWAdd2"), f("COSTREET"));
            screen.SetText(QStringLiteral("RenterWAdd3"), f("COLOCALITY"));
            screen.SetText(QStringLiteral("RenterWAdd4"), f("COTOWN"));
            screen.SetText(QStringLiteral("RenterWCounty"), f("COCOUNTY"));
            screen.SetText(QStringLiteral("RenterWCountry"), f("COCOUNTRY"));
            screen.SetText(QStringLiteral("RenterWP"), f("COPOSTCODE"));
            screen.SetText(QStringLiteral("RenterWPhone"), f("PHONE"));
            screen.Focus(screen.Find<QWidget>(QStringLiteral("RenterWName")));
        }
        if (companySearchMode_ == 1)
            GetPreviousRenter(screen);
    }
    ShowCommandBar(screen, true);
}

// Walks the payer's bookings backwards and collects three things separately: the latest agreement
// with its proofs of identity, the latest card, and insurance cover to reuse. They may come from
// different bookings. Credit notes are passed over.
void TPeople::GetPreviousRenter(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    const std::int32_t number = st.PersonNumbers[prPayer];
    if (number <= 0)
        return;
    db::Table& last = screen.Table(QStringLiteral("BookLast"));
    last.setIndexName(QStringLiteral("RENTRES"));
    const QString key = FormatNumber6(std::int64_t(number));
    // Using the same key as both ends of the scope limits the table to this payer. The walk then
    // starts at the last row of that range and goes back with prior().
    last.setScope(key, key);
    last.last();
    TBookingModel& m = screen.Model();
    // Cover is looked for only when the renter brings their own insurance and no insurer has been
    // entered, so details already on the booking are not overwritten.
    bool coverWanted = st.OwnInsuranceRental && m.COICompany.trimmed().isEmpty();
    std::int64_t agreement = 0;
    bool agreementFound = false;
    bool cardFound = false;
    QString method, cardNumber, cardFrom, cardTo, cardName;
    int cardKind = -1;
    const QDate rentalTo = QDate::fromString(screen.Text(QStringLiteral("RentalToDate")).trimmed(), QStringLiteral("dd/MM/yyyy"));
    for (; !last.bof() && !last.eof(); last.prior()) {
        auto f = [&last](const char* name) { return last.field(QString::fromLatin1(name)).asString().trimmed(); };
        if (last.field(QStringLiteral("CREDNOTE")).asBoolean())
            continue;
        if (!agreementFound) {
            agreement = last.field(QStringLiteral("RA_NO")).asInteger();
            // A booking without an agreement number, such as a reservation, does not end this
            // part. If the newest has 0 and the one before it 4120, then 4120 is shown.
            agreementFound = agreement > 0;
            // The proofs of identity seen then, each where its list still offers it.
            const char* const idFields[] = {"ID1", "ID2", "ID3"};
            const booking::Box idLists[] = {booking::Box::cbID1, booking::Box::cbID2, booking::Box::cbID3};
            for (size_t i = 0; i < 3; ++i) {
                const QString id = f(idFields[i]);
                auto* list = screen.Binding().View<QComboBox>(idLists[i]);
                int n = 0;
                // The stored text is a position counted from 1. With five entries in the list, "2"
                // becomes "002", while "7" or text that is not a number leaves the model's value
                // alone.
                if (list && !id.isEmpty() && ReadWholeNumber(id, &n) && n >= 1 && n <= list->count())
                    m.ProofOfId[i] = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
            }
            screen.Binding().Show();
        }
        // The payer kind of the card's method: its PAYTYPE code less one.
        if (!cardFound && IsACreditCard(f("METHOD"), st.CardPayTypes, &cardKind)) {
            cardFound = true;
            method = f("METHOD");
            cardNumber = CardNumberOf(f("CARDNUMBER"));
            cardFrom = f("CARDFROM");
            cardTo = f("CARDEXPIRE");
            cardName = f("CARDNAME");
        }
        if (coverWanted && !f("COICOMPANY").isEmpty()) {
            const QDate expiry = last.field(QStringLiteral("COIEXPIRY")).asDate();
            // The cover must run past the last day of the rental: a rental ending on 10 June needs
            // an expiry of 11 June or later. The question comes up only when that holds.
            if (expiry.isValid() && rentalTo < expiry &&
                AskYesNo("This was the last COI detail from the last rental this renter had.\n"
                         "Have you checked the certificate and that cover is in force for the duration of the rental\n"
                         "Insurance company : " + f("COICOMPANY") + "\nPolicy number : " + f("COIPOLICY") +
                             "\nContact name : " + f("COICONTACT") + "\nExpiry date : " + FormatDateDMY(expiry) +
                             "\nTelephone : " + f("COITEL"),
                         true)) {
                m.COICompany = f("COICOMPANY");
                m.COIPolicy = f("COIPOLICY");
                m.COIContact = f("COICONTACT");
                m.COIExpiry = expiry;
                m.COITelephone = f("COITEL");
                screen.Binding().Show();
            }
            // Cleared after the first booking that names an insurer, whatever the answer and even
            // if its cover had expired. The user is therefore asked at most once and older
            // policies are not offered.
            coverWanted = false;
        }
        // The walk stops at the first booking that leaves nothing more to find.
        if (agreementFound && cardFound && !coverWanted)
            break;
    }
    // Reached both by the break and by running out of rows, so the table is not left limited to
    // one payer.
    last.cancelScope();
    // The number stays 0 when no booking was found, and the panels below then show the payer as
    // new.
    screen.SetText(QStringLiteral("LastRa"), FormatNumber6(agreement));
    if (auto* old = screen.Find<QWidget>(QStringLiteral("OldRenterPanel")))
        old->setVisible(agreementFound);
    if (auto* fresh = screen.Find<QWidget>(QStringLiteral("NewRenterPanel")))
        fresh->setVisible(!agreementFound);
    if (agreementFound) {
        // A renter who has hired before comes from the private-renter source.
        db::Table& sources = screen.Table(QStringLiteral("Source"));
        auto* source = screen.Find<QComboBox>(QStringLiteral("RenterSource"));
        if (source && sources.isOpen()) {
            int i = 0;
            // The combo box is set by row position, so it must list the sources in the order of
            // the table. If PRV is the third row, index 2 is chosen; a position beyond the end of
            // the combo box clears the selection instead.
            for (sources.first(); !sources.eof(); sources.next(), ++i)
                if (sources.field(QStringLiteral("SOURCE")).asString().trimmed() == QLatin1String("PRV")) {
                    source->setCurrentIndex(i < source->count() ? i : -1);
                    break;
                }
        }
    }
    if (cardFound) {
        // The method and payer kind are remembered in the object beside the card details, which go
        // to the model, so they remain available after this search.
        storedCard_ = StoredCard{true, method, cardKind};
        db::Table& totals = screen.Table(QStringLiteral("TempFile"));
        // The payment method goes straight into the totals row and is skipped when that table is
        // closed. The card fields are set in the model either way.
        if (totals.isOpen())
            totals.field(QStringLiteral("METHOD")).setAsString(method);
        m.CardNumber = cardNumber;
        m.CardValidFrom = cardFrom;
        m.CardValidTo = cardTo;
        m.CardholderName = cardName;
        // The screen takes its values from the model, so it is refreshed once all four card fields
        // are in place.
        screen.Binding().Show();
    }
}
