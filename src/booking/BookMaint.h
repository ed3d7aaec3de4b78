#pragma once
// TBookMaint: the agreement-processing screen, on which every reservation and rental
// agreement is entered, amended, booked out, booked in, invoiced, credited and paid. This
// class is the screen's frame: its command bar, header, nine pages with their inner pages
// and boxes, the overlay panels, the tables it opens, its start-up and close-down, the
// mandatory marks of its boxes, the page checks and the page navigation. The working data
// of the booking on screen is one TBookingState; the commands, pricing, people, saving and
// documents come through TBookingServices.
//
// The class is split by topic over BookMaint.cpp (start-up, close-down, the empty booking),
// BookMaintPages.cpp (building the pages), BookMaintMandatory.cpp (red captions),
// BookMaintChecks.cpp (page checks and the expiry panel) and BookMaintNavigation.cpp
// (next, back, tab changes, keys, the 28-day panel).
#include "booking/BookingModel.h"
#include "booking/Boxes.h"
#include "booking/BoxStates.h"
#include "booking/BookingPages.h"
#include "booking/BookingServices.h"
#include "booking/BookingState.h"
#include "booking/WorkingTables.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace db {
class Table;
}
namespace dataui {
class DataGrid;
class DataLink;
} // namespace dataui

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QStandardItemModel;
class QTableView;
namespace platform {
class PageControl;
}

class TBookingBinding;

class TBookMaint : public QWidget {
    Q_OBJECT
public:
    explicit TBookMaint(QWidget* parent = nullptr);
    ~TBookMaint() override;

    // The working data of the booking on screen.
    TBookingState& State() { return state_; }
    const TBookingState& State() const { return state_; }
    // The figures of the booking on screen, and the boxes that show them.
    TBookingModel& Model() { return model_; }
    const TBookingModel& Model() const { return model_; }
    TBookingBinding& Binding() { return *binding_; }
    // The code of each entry of the charged-group list, in its order.
    const QStringList& ChargedGroupCodes() const { return chargedGroupCodes_; }
    // True once the start-up has succeeded (the screen closes itself otherwise).
    bool Ready() const { return ready_; }

    void SetServices(std::unique_ptr<TBookingServices> services);
    TBookingServices& Services() { return *services_; }
    TWorkingTables& WorkingTables() { return working_; }

    // A table component of the screen by its component name ("Booking", "Vehicle", ...;
    // "TempFile", "TempExtra" and "AdsVemko" are the working tables).
    db::Table& Table(const QString& component);
    // A box, label, button or page of the screen by its component name. A name the screen has
    // no box of is a fault of the program: it is reported (MissingBox); a box of another kind
    // than asked for gives null without a report.
    template <class T> T* Find(const QString& name) const
    {
        QObject* named = Named(name);
        if (!named)
            MissingBox(name);
        return OfKind<T>(named, name);
    }
    // Whether the screen has a box of that name (for boxes an area adds only when installed).
    bool HasBox(const QString& name) const { return Named(name) != nullptr; }
    // A box that may not be there yet (an area adds it when it is first used), without a report.
    template <class T> T* FindIfAny(const QString& name) const { return OfKind<T>(Named(name), name); }
    // Reports a look-up by a name the screen has no box of: logged (category
    // "quintarell.booking.boxes"), where the tests make such a log fail the test.
    static void MissingBox(const QString& name);

    // ---- start-up and close-down (BookMaint.cpp) ----
    bool FormCreate();
    void FormClose();
    bool OpenMarquentaFiles();
    void CloseMarquentaFiles();
    bool OpenGDSFiles();
    void CloseGDSFiles();
    // The GDS sources' descriptions in the GDS details page's source list; choosing one makes
    // that source the current record of the GDS sources (whose CODE a GDS order carries).
    void FillGDSSources();
    void GDSSrcComboChange();
    bool ReadIntoCombos();
    bool ReadStandardData(const QString& list, const QString& caption, bool withType, bool closeAfter,
                          const QList<QComboBox*>& boxes);
    bool ReadMedicalData(const QString& list, const QString& caption);
    void ClearVars();
    void InitBook(bool asAgreement, bool readGroup);
    void GetUserName();
    void CheckForMonthEnd();
    void SetUpTags();
    void EditOn(bool editing, bool setPages, bool showRemove, bool acceptOn);
    void SetVisibles(bool emptyBooking);
    // The box states of the operation, the booking's status and the site's settings as they
    // stand (booking::BoxStatesFor), and puts a table of box states on the screen.
    booking::TBoxStates BoxStates(bool emptyBooking);
    void ApplyBoxStates(const booking::TBoxStates& states);
    // The rental-type classes of the booking's rental type, and its code in the header.
    void DecodeRentalType();
    // Which of the hire charge and the daily rate is typed, by the site setting and the
    // rental type.
    void SetRateBoxStates();
    // Scopes the table's active index on the number as a six-character key, on its first record.
    void SetScopes(db::Table& table, std::int64_t number);
    // Starts an operation on an empty booking of the rental type: the frame's part of the
    // commands (the command itself decides when and with what).
    void StartOperation(TBookingOperation operation, int rentalType, bool gdsBooking);
    void CancelTheLot(bool print);
    // Leaves the new-booking panel without starting a booking.
    void CancelClick();
    void btnAcceptClick();
    // The checks of an accept and, when they pass, the save; false when a check failed.
    bool AcceptChecks(int op);
    void btnRejectClick();
    void btnCloseClick();

    // ---- mandatory marks (BookMaintMandatory.cpp) ----
    void SetMandatory();
    void MarkPage(booking::BookPage page);
    void SetTab23();
    void SetTab43() { SetDriverLicenceMarks(1); }
    void SetTab52() { SetDriverLicenceMarks(2); }
    void SetTab62() { SetDriverLicenceMarks(3); }
    void SetTab91(bool cardNumber, bool cardExpiry, bool cardName, bool cardFrom, bool cardIssue,
                  bool cardValidation);
    void cbReturnChange();
    // Empties the payment method and the card details recalled from the renter's last
    // booking, and ends their offer.
    void ClearStoredCardDetails();
    void SetLicenceGroupBoxes(int driver);
    void ShowLicenceTypeText(int driver);
    // Whether a caption label is red.
    bool IsRedCaption(const QString& label) const;

    // ---- page checks (BookMaintChecks.cpp) ----
    bool ValidateTab(int number, bool closing = false);
    bool ValidateTab1();
    bool ValidateTab91(bool closing);
    bool ValidateRenter();
    bool ValidateDriver(int driver, bool preCheck);
    bool ValidateLicenceDetails(int driver, bool dateOfBirthMandatory, bool force, int quoteGroup);
    bool CheckForExpiryDates();
    void btnAcceptExpiryClick();
    void btnRejectExpiryClick();
    // The quotation group of the vehicle on the booking (VEHICLE VEMKOGRP), 0 when none.
    int VehicleQuoteGroup();

    // ---- navigation (BookMaintNavigation.cpp) ----
    void btnNextClick(booking::MainPage page);
    void btnBackClick();
    void MoveFromRenterDetails();
    void MoveFromDriverDetails(int driver);
    void MoveToExtrasTab();
    void SetNextButtonFocus();
    bool MaintTabChanging(booking::MainPage from);
    // An extra is being sold or edited in the Extras page's edit box: the page is not left
    // and nothing is accepted until it is accepted or rejected there.
    bool ExtraBeingEdited() const;
    void MaintTabChange();
    bool RenterTabChanging(booking::BookPage from);
    void DriverEnter(int driver);
    // The tab rules of the driver's page when `page` is one (`DriverEnter`); nothing otherwise.
    void EnterDriverPage(booking::MainPage page);
    void Check28Days();
    void btnClose28DaysClick();
    bool PageShown(booking::BookPage page) const;
    void ShowPage(booking::BookPage page);
    booking::BookPage CurrentPage() const;
    booking::MainPage CurrentMainPage() const;

    // ---- pages and boxes, for the areas (BookMaintPages.cpp) ----
    platform::PageControl* InnerTabs(booking::MainPage page) const;
    QWidget* PageWidget(booking::BookPage page) const;
    int MainIndex(booking::MainPage page) const { return static_cast<int>(page); }
    void SetMainPage(booking::MainPage page);
    void SetPageShown(booking::BookPage page, bool shown);
    void SetMainShown(booking::MainPage page, bool shown);
    bool OnPage(QWidget* w) const;
    // The text of a line edit, label, list or check box by its name; setting it likewise.
    QString Text(const QString& box) const;
    void SetText(const QString& box, const QString& text);
    int ListIndex(const QString& box) const;
    void Focus(QWidget* w);
    void Focus(booking::Box box);

    // ---- the form (BookMaintForm.cpp) ----
    // Places the boxes of the pages as the form has them, once every area has made its own.
    void ArrangeForm();
    // Puts a shown overlay panel over the part of the screen it serves.
    void PlaceOverlay(QWidget* panel);
    void PlaceOverlays();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The screen's first object of that name (as findChild gives it), null when there is none.
    // The screen has some two thousand objects and is asked for its boxes by name all the
    // time: an object found is remembered, and used again while it is still the screen's and
    // still has that name.
    QObject* Named(const QString& name) const;
    // Remembers every object of the screen by its name in one pass (a name two objects share is
    // left to findChild), once the pages are built and once the areas have added their boxes.
    void IndexNames();
    // The object `named` as a T, else the first T of that name (another kind of object of the
    // same name, such as a layout, stands before it).
    template <class T> T* OfKind(QObject* named, const QString& name) const
    {
        if (!named)
            return nullptr;
        if (T* found = qobject_cast<T*>(named))
            return found;
        return findChild<T*>(name);
    }

    // Building (BookMaintPages.cpp).
    void BuildScreen();
    QWidget* BuildButtonPanel();
    QWidget* BuildMainPanel();
    QWidget* BuildPage(booking::BookPage page);
    QWidget* BuildMainPage(booking::MainPage page);
    void BuildBox(const booking::BoxDef& def, QWidget* page, QGridLayout* grid, int& row);
    void BuildOverlayPanels();
    void BuildSundryGrids();
    void BuildExtrasPage(QWidget* page);
    void BuildChargesPage(QWidget* page);
    QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint);
    QTableView* AddGrid(QWidget* parent, const QString& name, const QStringList& titles);
    void WireEvents();
    void cbPayTypeChange();
    void CardTypeClick();
    // The payment method of the booking (the working totals' METHOD) and its entry in the
    // payment-type list.
    void SetPaymentMethod(const QString& method);

    // Checks (BookMaintChecks.cpp).
    bool FailPage(booking::BookPage page);
    bool CheckBox(const QString& box);
    bool CheckBoxesOf(booking::BookPage page);
    bool IsMandatory(QWidget* box) const;
    bool ValidateTab25();
    bool ValidateTab26();
    bool ValidateDriverLicence(int driver);
    bool ValidateDriverDates(int driver);
    bool ValidateTab73();
    bool ValidateCardFrom(bool required);
    bool ValidateCardTo(bool quiet);
    bool CheckClosingMileage();
    void HideExpiryPanel();

    // Marks.
    void SetDriverLicenceMarks(int driver);
    booking::MarkInput CurrentMarkInput() const;

    // The boxes of the pages as the screen stood once built: their texts, ticks, list
    // positions and whether each is usable, shown and read-only. Every empty booking starts
    // again from them (InitBook), so a box added to a page is emptied with the rest.
    struct FreshBox {
        QPointer<QWidget> box;
        QString text;
        int index = -1;
        bool checked = false, enabled = true, hidden = false, readOnly = false;
    };
    void RememberFreshBoxes();
    void RestoreFreshBoxes();
    // The grids of the pages (their rows), the scrolled pages (where they stand) and the tabs
    // (their captions) as built.
    struct FreshGrid {
        QPointer<QStandardItemModel> model;
        int rows = 0;
    };
    struct FreshScroll {
        QPointer<QScrollBar> bar;
        int value = 0;
    };
    struct FreshTabs {
        QPointer<platform::PageControl> tabs;
        QStringList captions;
    };

    void PressEscape();
    // Accept's hint tells why it waits while an operation's pages are still to be checked.
    void ShowAcceptHint();

    TBookingState state_;
    TBookingModel model_;
    TBookingBinding* binding_ = nullptr;
    std::unique_ptr<TBookingServices> services_;
    std::vector<std::unique_ptr<db::Table>> tables_;
    QHash<QString, db::Table*> tableByName_;
    db::Table* lookupTable_ = nullptr;
    std::unique_ptr<dataui::DataLink> link28_;
    TWorkingTables working_;
    bool ready_ = false;
    bool accountsOpen_ = false;
    bool closed_ = false;
    bool changingTabs_ = false;
    int lastMainIndex_ = 0;
    QHash<platform::PageControl*, int> lastInner_;
    QPointer<QWidget> focusTarget_;
    QStringList chargedGroupCodes_, sourceCodes_, medicalCodes_;
    std::vector<FreshBox> freshBoxes_;
    std::vector<FreshGrid> freshGrids_;
    std::vector<FreshScroll> freshScrolls_;
    std::vector<FreshTabs> freshTabs_;
    int previousRenterSource_ = -1;
    // The card requirements of the payment type chosen (SetTab91): number, expiry, name,
    // valid from, issue, validation digits.
    std::array<bool, 6> cardRequired_{};

    QWidget* ButtonPanel = nullptr;
    QFrame* MainPanel = nullptr;
    platform::PageControl* MaintTab = nullptr;
    QFrame* Panel28Days = nullptr;
    QFrame* ExpiryPanel = nullptr;
    dataui::DataGrid* DBG28Days = nullptr;
    QHash<QString, QWidget*> pages_;
    mutable QHash<QString, QPointer<QObject>> named_;
    // The panels that float over the pages for one task.
    QList<QWidget*> overlays_;
};
