/*
 * Turns the booking open on the agreement screen into its printed confirmation, rental agreement
 * or invoice, and runs the claim and green card lists beside it. A command or a finished operation
 * picks the document; its print method then reads the stored booking and the totals in TempFile,
 * fills a named-field layout and hands it to OutputDocument, which makes a PDF, a preview or a
 * print. The three layouts are built once with the site's fixed texts and reused, so a value or
 * visibility not set again carries over from the previous document. Attach must have run before
 * the screen's lists and ticks react. PrintInvoice takes final or interim from the screen's
 * ClosingAgreement flag, so that has to be right before the call.
 */
#include "booking/documents/Documents.h"

#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/BookingCodes.h"
#include "booking/CommandStates.h"
#include "booking/claims/AccMce.h"
#include "booking/documents/DocumentLayouts.h"
#include "booking/documents/InterimInvoice.h"
#include "booking/documents/StoredBooking.h"
#include "booking/lifecycle/CardDetails.h"
#include "booking/greencard/GCMce.h"
#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/InstallSettings.h"
#include "main/shell/MainWindow.h"
#include "platform/Desktop.h"
#include "report/PdfExport.h"
#include "report/PreviewDialog.h"
#include "report/Report.h"
#include "report/ReportPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

using namespace documents;

namespace {

// Where a driver's answer label stands: its left edge, font size and width; it is 95 high and
// level with the driver's first question, wherever the page's layout puts that question.
struct DriverAnswerPlace {
    // Measured inside the page that holds the question, because the label is a child of that same
    // page. The aggregates in this code are written in the order left, font size, width: {520, 16,
    // 240} is a left edge of 520, 16 points and a width of 240.
    int left;
    int fontSize;
    int width;
};

// Keeps an answer label at the height of its question by watching the question's move and resize
// events. The object is a child of the label, so it goes when the label goes, and Qt drops the
// event filter of a destroyed object by itself.
class LevelWithQuestion : public QObject {
public:
    // Passing the label as QObject parent does two jobs: it gives the filter an owner, and it lets
    // PlaceDriverAnswer find the filter again among the label's children without keeping a pointer
    // to it.
    LevelWithQuestion(QWidget* question, QLabel* answer) : QObject(answer), question_(question), answer_(answer)
    {
        question->installEventFilter(this);
    }
    // Applies the new place at once; storing it alone would leave the label where it was until the
    // question next moved or changed size.
    void place(const DriverAnswerPlace& p)
    {
        place_ = p;
        follow();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends these events after the widget's geometry has changed, so follow() already reads
        // the new y() of the question.
        if (watched == question_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            follow();
        // False lets the event go on to the question itself; true would swallow its moves and
        // resizes.
        return false;
    }

private:
    void follow()
    {
        // Only the vertical position comes from the question. Left edge and width are the stored
        // place and the height is fixed at 95, so a question that moves sideways does not take the
        // label with it.
        answer_->setGeometry(place_.left, question_->y(), place_.width, 95);
        // Brings the label in front of its siblings on the page, which may overlap it.
        answer_->raise();
    }
    // Neither pointer owns its widget: the label owns this object, and the question belongs to its
    // page.
    QWidget* question_;
    QLabel* answer_;
    // The place of the short questions. It counts only until PlaceDriverAnswer calls place(),
    // which it does in the same run that creates the object.
    DriverAnswerPlace place_{220, 24, 410};
};

// Can be repeated for the same question: the label is looked up by name and made only on the first
// call, while font and place are applied on every call. SetDriverQuestions relies on this, as it
// runs again for each booking read.
void PlaceDriverAnswer(QCheckBox* firstQuestion, const QString& name, const DriverAnswerPlace& p)
{
    QWidget* page = firstQuestion->parentWidget();
    // The search stays with the page's direct children, so a label of the same name deeper in the
    // page is not mistaken for this one.
    auto* label = page->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(page);
        label->setObjectName(name);
        // Not a leak: the label is the parent and deletes the object. Creating it only together
        // with the label keeps it at one filter per question.
        new LevelWithQuestion(firstQuestion, label);
        // A child added to a page that is already on screen stays hidden in Qt until it is shown
        // explicitly.
        label->show();
    }
    QFont font = label->font();
    font.setPointSize(p.fontSize);
    label->setFont(font);
    // The filter class has no Q_OBJECT macro, so qobject_cast cannot be used on it and
    // dynamic_cast picks it out of the label's children.
    for (QObject* child : label->children())
        if (auto* level = dynamic_cast<LevelWithQuestion*>(child))
            level->place(p);
}

const QColor kGreen(0, 128, 0);

db::Table& BookingRow(TBookMaint& s) { return s.Table(QStringLiteral("Booking")); }
// True only with the table open and its cursor on a row. Callers ask this before reading fields
// straight from the booking row; eof() is not asked of a closed table because the test stops at
// the first false part.
bool HasBooking(TBookMaint& s)
{
    db::Table& b = BookingRow(s);
    return b.isOpen() && !b.eof();
}
// Reads one numbered total of the working record in TempFile. A closed table gives an empty
// amount, so a caller cannot tell "nothing calculated" from a true zero. The number is either a
// TotalField constant or a plain field number such as 24, 25 or 26 for the deposits.
Currency Fld(TBookMaint& s, int n)
{
    db::Table& t = s.Table(QStringLiteral("TempFile"));
    return t.isOpen() ? t.field(TotalField::Name(n)).asCurrency() : Currency();
}
// Turns a text from the stored booking into an amount for calculating or comparing. The success
// result of parse is not passed on, so the caller gets no sign that a text was blank or
// unreadable.
Currency Amount(const QString& text)
{
    Currency c;
    Currency::parse(text.trimmed(), &c);
    return c;
}
// The text of a list's item at the place the booking holds (none: empty); the items are those
// the screen filled the list with from its table.
QString ItemText(TBookMaint& s, booking::Box list, int position)
{
    // The position counts from 0, and one outside the list gives an empty text instead of reaching
    // past its end. Callers whose stored value counts from 1 subtract 1 first, so a stored 0
    // becomes -1 and prints as nothing.
    auto* box = s.Binding().View<QComboBox>(list);
    return box && position >= 0 && position < box->count() ? box->itemText(position) : QString();
}
// The kilometre captions follow the vehicle's unit (a tachograph vehicle runs in kilometres).
bool Kilometres(TBookMaint& s) { return s.Model().DistanceInKm; }
QString DistanceWord(TBookMaint& s) { return Kilometres(s) ? QStringLiteral("Kms") : QStringLiteral("Miles"); }

// The code of the selected charged group; with none chosen, the group the booking was charged.
QString ChargedGroupCode(TBookMaint& s)
{
    // An empty code list counts as nothing chosen too, since there is no code to look up by
    // position. Without a booking row either, the result is empty, and the agreement's search for
    // a rate record has no group to go by.
    if (s.Model().ChargedGroup < 0 || s.ChargedGroupCodes().isEmpty())
        return HasBooking(s) ? BookingRow(s).field(QStringLiteral("GROUPCHRG")).asString().trimmed() : QString();
    return booking::ChargedGroupCode(s);
}

// The description of the payment type of the booking (PAYTYPE DESCR).
QString PaymentDescription(TBookMaint& s)
{
    db::Table& pay = s.Table(QStringLiteral("PayType"));
    // METHOD is taken from the working record first and from the booking row only when that is
    // blank, so a method changed on screen but not yet saved is the one printed.
    QString method = s.Table(QStringLiteral("TempFile")).isOpen()
                         ? s.Table(QStringLiteral("TempFile")).field(QStringLiteral("METHOD")).asString()
                         : QString();
    if (method.trimmed().isEmpty() && HasBooking(s))
        method = BookingRow(s).field(QStringLiteral("METHOD")).asString();
    // Otherwise the description of the method chosen for the booking.
    if (!pay.isOpen() || method.trimmed().isEmpty())
        return booking::PaymentMethodDescription(s);
    // A partial search, because the method is trimmed and may be shorter than the key it has to
    // match. If it finds nothing, the description of the method chosen on screen is used, as it is
    // when no method is stored at all.
    if (pay.seek(method.trimmed(), db::SeekMode::Partial))
        return pay.field(QStringLiteral("DESCR")).asString().trimmed();
    return booking::PaymentMethodDescription(s);
}

QString PaymentMethodText(TBookMaint& s)
{
    // For an account payer the method of payment is passed over altogether and the document just
    // says "Account".
    return s.Model().AccountPayer() ? QStringLiteral("Account") : PaymentDescription(s);
}

// The address lines as the agreement's boxes take them: first and second line joined, third,
// fourth, county, postcode.
QStringList AddressOf(const TStoredBooking& b, const QString& p, const QString& county, const QString& postcode)
{
    // The result has five entries even when some are blank. joinLast in PrintAgreement indexes
    // entries 3 and 4 directly, so blanks must stay in the list here and are squeezed out later by
    // ScrunchAddress. A prefix of "RenterLAdd" reads the boxes RenterLAdd1 to RenterLAdd4.
    return {JoinWithSpace(b.Person(p + "1"), b.Person(p + "2")), b.Person(p + "3"), b.Person(p + "4"), b.Person(county),
            b.Person(postcode)};
}

// The scheme firm's trading name: the installation's setting of the scheme firm's name (the
// running main window's, else read from the installation settings of the program folder and,
// for what they leave out, of the data folder).
QString SchemeFirmTradingName()
{
    if (TMain* main = TMain::Instance())
        return main->Core().Settings().schemeFirmName;
    return TInstallSettings::Read(MainState().GetLocation(TMainState::LocProgramFolder),
                                  MainState().GetLocation(TMainState::LocDataFolder))
        .schemeFirmName;
}

// Whether the booking has had a vehicle (a cancelled reservation refunded without one has not).
bool HadVehicle(const TStoredBooking& b) { return !b.VehicleGroup().isEmpty() || !b.Registration().isEmpty(); }

} // namespace

// ---- outputs ----------------------------------------------------------------------------------

TDocumentOutput::TDocumentOutput() = default;
TDocumentOutput::~TDocumentOutput() = default;

// The printer object is made on first use and then kept, so later prints and previews through this
// output work with the same one. False means the dialog was cancelled. The document file has to be
// set beforehand, since setup receives it here.
bool TDocumentOutput::ChoosePrinter(QWidget* parent)
{
    if (!printer_)
        printer_ = std::make_unique<report::ReportPrinter>();
    return printer_->setup(parent, 0, documentFile_);
}

// Makes a printer if none exists yet, so printing also works when no printer dialog has been
// through ChoosePrinter.
bool TDocumentOutput::Print(const report::PreparedReport& report, QString* error)
{
    if (!printer_)
        printer_ = std::make_unique<report::ReportPrinter>();
    return printer_->print(report, error);
}

// The printer handed over is null as long as nothing has been printed or chosen through this
// output; the preview gets what there is and none is created for it.
void TDocumentOutput::Preview(const report::PreparedReport& report, QWidget* parent)
{
    report::previewReport(report, parent, printer_.get());
}

void TDocumentOutput::OpenDocument(const QString& path)
{
    // A PDF is opened by the desktop's viewer, never run, whatever its permissions.
    platform::openDocument(path);
}

// Runs the claim window for a new or an existing claim and returns once it is closed. False means
// that it could not be opened, either because there is no such window or because it is already in
// use; true says nothing about whether a claim was saved.
bool TBookingWindowsLink::ShowClaim(bool isNew, bool showDriverChoice, int claimType, qint64 unit, qint64 agreement,
                                    qint64 claim)
{
    TMain* main = TMain::Instance();
    auto* window = main ? qobject_cast<TAccMce*>(main->RunDialog(QStringLiteral("TAccMce"))) : nullptr;
    // A visible window may hold a claim somebody is working on. Giving it new data would replace
    // that, so it is left alone and the caller tells the user.
    if (!window || window->isVisible())
        return false;
    // The data goes in before exec(), because exec() blocks until the window is closed.
    window->SetNewClaim(isNew, showDriverChoice, claimType, unit, agreement, claim);
    window->exec();
    return true;
}

// Works as ShowClaim does, for the green card window. btnGreenCardClick passes request 0 for a new
// card; a double click in the list passes the sequence number of the row.
bool TBookingWindowsLink::ShowGreenCard(qint64 request, qint64 unit, qint64 reservation)
{
    TMain* main = TMain::Instance();
    auto* window = main ? qobject_cast<TGCMce*>(main->RunDialog(QStringLiteral("TGCMce"))) : nullptr;
    if (!window || window->isVisible())
        return false;
    window->SetGCData(request, unit, reservation);
    window->exec();
    return true;
}

// ---- the area ---------------------------------------------------------------------------------

TDocuments::TDocuments()
    : output_(std::make_unique<TDocumentOutput>()), windows_(std::make_unique<TBookingWindowsLink>())
{
}

TDocuments::~TDocuments() = default;

// Takes over ownership and destroys the previous output together with the printer it held, so a
// printer chosen earlier has to be chosen again.
void TDocuments::SetOutput(std::unique_ptr<TDocumentOutput> output) { output_ = std::move(output); }
void TDocuments::SetWindows(std::unique_ptr<TBookingWindowsLink> windows) { windows_ = std::move(windows); }

// Made on first use and given a reference to this object, which owns it and therefore outlives it.
TInterimInvoices& TDocuments::Interims()
{
    if (!interims_)
        interims_ = std::make_unique<TInterimInvoices>(*this);
    return *interims_;
}

// Asking for one layout builds all three when this one is missing, since SetQRStatics makes them
// together. The same holds for Agreement() and Invoice().
TQRConfirmation& TDocuments::Confirmation()
{
    if (!confirmation_)
        SetQRStatics();
    return *confirmation_;
}
TQRAgreement& TDocuments::Agreement()
{
    if (!agreement_)
        SetQRStatics();
    return *agreement_;
}
TQRInvoice& TDocuments::Invoice()
{
    if (!invoice_)
        SetQRStatics();
    return *invoice_;
}

// Builds fresh layouts and fills what depends on the site and not on a booking: logo, program and
// computer name, licensee, location and proposal questions. A further call replaces all three
// layouts, so a reference obtained earlier from Confirmation(), Agreement() or Invoice() must not
// be used after it. Site settings changed later show on these fields only after another call.
void TDocuments::SetQRStatics()
{
    confirmation_ = std::make_unique<TQRConfirmation>();
    agreement_ = std::make_unique<TQRAgreement>();
    invoice_ = std::make_unique<TQRInvoice>();
    TMainState& st = MainState();
    TMain* main = TMain::Instance();
    // The document logo of the main window (the scheme firm's, blank on a scheme site, or the
    // data folder's own logo.bmp).
    QImage logo;
    // Without a main window or a logo the image stays null, and the picture is set to that null
    // image.
    if (main && !main->DocumentLogo().isNull())
        logo = main->DocumentLogo().toImage();
    const QString version =
        (main ? main->SiteNumber() : QString()) + QLatin1Char(' ') + (main ? main->VersionText() : QString());
    for (TDocumentLayout* l : std::initializer_list<TDocumentLayout*>{confirmation_.get(), agreement_.get(), invoice_.get()}) {
        // A layout without this picture is simply passed over; the two names below are set on all
        // three.
        if (auto* p = l->Report().find<report::Picture>(QStringLiteral("PracMan")))
            p->setImage(logo);
        l->Set(QStringLiteral("ProgramName"), st.GetLocation(21));
        l->Set(QStringLiteral("ComputerName"), st.GetLocation(25));
    }
    // The licensee line.
    const bool scheme = st.GetFlags(TMainState::FlagScheme);
    const bool irish = st.GetFlags(TMainState::FlagIrish);
    QString licensee;
    // Three outcomes: a scheme site that is not Irish prints no licensee line, an Irish scheme
    // site prints the fixed wording, and a site outside the scheme prints the scheme firm's
    // trading name from the settings.
    if (!(scheme && !irish))
        licensee = scheme ? QStringLiteral("OWNER") + QStringLiteral(" AND VEMKO LICENSEE")
                          : QStringLiteral("OWNER AND ") + SchemeFirmTradingName() + QStringLiteral(" LICENSEE");
    for (TDocumentLayout* l : std::initializer_list<TDocumentLayout*>{agreement_.get(), invoice_.get()}) {
        l->Set(QStringLiteral("VersionNo"), version);
        l->Set(QStringLiteral("Licensee"), licensee);
        l->Set(QStringLiteral("LocationName"), st.GetLocation(1));
        for (int i = 1; i <= 5; ++i)
            l->Set(QStringLiteral("LocAdd%1").arg(i), st.GetLocation(1 + i));
        l->Set(QStringLiteral("VATNumber"), st.GetLocation(11));
        l->Set(QStringLiteral("LocTel"), st.GetLocation(7));
        l->Set(QStringLiteral("LocFax"), st.GetLocation(8));
        l->Set(QStringLiteral("EMail"), st.GetLocation(9));
        l->Set(QStringLiteral("WebDomain"), st.GetLocation(10));
    }
    // The proposal questions of the agreement: the scheme's longer wording, else the form's own.
    const bool independent = scheme && !irish;
    const QStringList questions =
        independent
            ? SchemeProposalQuestions()
            : QStringList{"23. Any physical defects", "24. Any accidents", "25. Ever refused insurance",
                          "26. Any convictions"};
    // The loop reads exactly four questions into Condition1 to Condition4, so either list must
    // hold at least four entries in the printed order.
    for (int i = 0; i < 4; ++i)
        agreement_->Set(QStringLiteral("Condition%1").arg(i + 1), questions[i]);
}

// The drivers' declaration boxes ask what the printed agreement asks: the scheme's longer
// questions (in a small font), else the short ones. The boxes are made by the screen's start-up
// in turn, so this runs again as each booking is read.
void TDocuments::SetDriverQuestions(TBookMaint& screen)
{
    using booking::Box;
    const bool independent = screen.State().IsIndependentSite;
    screen.ApplyBoxStates(booking::DriverQuestionStatesFor(independent));
    // Each driver's four questions, the first one first.
    const Box questions[3][4] = {
        {Box::Driver1AnyMedical, Box::Driver1AnyAccidents, Box::Driver1Refused, Box::Driver1AnyConvictions},
        {Box::Driver2AnyMedical, Box::Driver2AnyAccidents, Box::Driver2Refused, Box::Driver2AnyConvictions},
        {Box::Driver3AnyMedical, Box::Driver3AnyAccidents, Box::Driver3Refused, Box::Driver3AnyConvictions}};
    // The long questions are set small and wide; the answer label beside them follows suit.
    const int width = independent ? 510 : 200;
    // The answer starts just right of the question: questions 510 wide put it at 520, questions
    // 200 wide at 220. Changing one of these widths means changing the matching left edge, or
    // label and question will overlap.
    const DriverAnswerPlace answer = independent ? DriverAnswerPlace{520, 16, 240} : DriverAnswerPlace{220, 24, 410};
    TBookingBinding& boxes = screen.Binding();
    for (int d = 1; d <= 3; ++d) {
        // ViewIfAny is used because a box may not have been made yet when this runs; such a box is
        // skipped and gets its font and width on a later run.
        for (const Box question : questions[d - 1])
            if (auto* box = boxes.ViewIfAny<QCheckBox>(question)) {
                QFont font = box->font();
                font.setPointSize(independent ? 6 : 10);
                box->setFont(font);
                box->setFixedWidth(width);
            }
        if (auto* first = boxes.View<QCheckBox>(questions[d - 1][0]))
            PlaceDriverAnswer(first, QStringLiteral("Ask%1").arg(d), answer);
    }
}

// Start-up for a screen: new layouts first, then the questions, then the signal handlers. Only the
// last step guards itself against being repeated; the first two do their work again on each call.
void TDocuments::SetQRStatics(TBookMaint& screen)
{
    SetQRStatics();
    SetDriverQuestions(screen);
    Attach(screen);
}

void TDocuments::cbRentalTypeChange(TBookMaint& screen)
{
    // The model holds the position in the list, not the rental type itself. With the choices {1,
    // 4, 7} position 2 means type 7; a position outside the choices is taken as the type as it
    // stands.
    TBookingModel& m = screen.Model();
    const QList<int>& types = screen.State().RentalTypeChoices;
    const int type = m.RentalType >= 0 && m.RentalType < types.size() ? types[m.RentalType] : m.RentalType;
    // Authorised drivers of a company and delivered-car schemes are not delivered.
    if (!booking::DeliveryAsked(type)) {
        // The model is changed first and the box then shown anew from it. In the reverse order the
        // box would display the old tick again.
        m.IsDelivered = false;
        screen.Binding().ShowAnew(booking::Box::IsDelivered);
    }
    screen.ApplyBoxStates(booking::DeliveredTickStatesFor(type));
}

// Shows or hides the delivery terms to suit the tick, then withdraws the acceptance. An acceptance
// given before the tick was changed therefore does not count for the new state.
void TDocuments::IsDeliveredClick(TBookMaint& screen)
{
    TBookingModel& m = screen.Model();
    screen.ApplyBoxStates(booking::DeliveryTermsStatesFor(m.IsDelivered));
    // The terms are accepted afresh whenever the tick changes.
    m.AgreeDelivered = false;
    screen.Binding().ShowAnew(booking::Box::cbAgreeDelivered);
}

void TDocuments::Attach(TBookMaint& screen)
{
    // Guards against connecting twice. This is called from several places, among them each command
    // and each refresh of the buttons; without the test every double click in a list would open
    // its window once per earlier call.
    if (attached_ == &screen)
        return;
    attached_ = &screen;
    // The handlers run after the binding has taken the list's choice and the tick into the model.
    TBookingBinding& boxes = screen.Binding();
    // context_ is the receiver of the connections, so they last no longer than it does, and the
    // lambdas cannot run on this object after its context has been destroyed.
    if (auto* types = boxes.View<QComboBox>(booking::Box::cbRentalType))
        QObject::connect(types, &QComboBox::currentIndexChanged, context_.get(),
                         [this, &screen] { cbRentalTypeChange(screen); });
    // clicked is raised by the user's click and not by setChecked, so a tick set by code does not
    // withdraw the acceptance of the delivery terms.
    if (auto* delivered = boxes.View<QCheckBox>(booking::Box::IsDelivered))
        QObject::connect(delivered, &QCheckBox::clicked, context_.get(), [this, &screen] { IsDeliveredClick(screen); });
    if (auto* grid = boxes.View<QTableView>(booking::Box::DBGAccident)) {
        auto* model = qobject_cast<QStandardItemModel*>(grid->model());
        if (model) {
            // Two columns to match the rows that SetAccidentScope appends, a date and a time. A
            // column added in one place has to be added in the other.
            model->setColumnCount(2);
            model->setHorizontalHeaderLabels({QStringLiteral("Incident date"), QStringLiteral("Incident time")});
        }
        QObject::connect(grid, &QTableView::doubleClicked, context_.get(),
                         [this, &screen](const QModelIndex& i) { DBGAccidentDblClick(screen, i.row()); });
    }
    if (auto* grid = boxes.View<QTableView>(booking::Box::DBGGreenCard)) {
        auto* model = qobject_cast<QStandardItemModel*>(grid->model());
        if (model) {
            // Six columns in the order in which SetGCScope appends its items; headings and items
            // are matched by position alone.
            model->setColumnCount(6);
            model->setHorizontalHeaderLabels({QStringLiteral("Date requested"), QStringLiteral("Date from"),
                                              QStringLiteral("Date to"), QStringLiteral("Unit number"),
                                              QStringLiteral("Requested by"), QStringLiteral("Contact phone")});
        }
        QObject::connect(grid, &QTableView::doubleClicked, context_.get(),
                         [this, &screen](const QModelIndex& i) { DBGGreenCardDblClick(screen, i.row()); });
    }
    Interims().Attach(screen);
}

// Routes a button by its name. False means that the name is not one of these five and nothing was
// done, so the caller can still deal with it.
bool TDocuments::Command(TBookMaint& screen, const QString& button)
{
    Attach(screen);
    if (button == QLatin1String("btnPrint"))
        btnPrintClick(screen);
    else if (button == QLatin1String("btnAcrobat"))
        btnAcrobatClick(screen);
    else if (button == QLatin1String("btnInterim"))
        Interims().btnInterimClick(screen);
    else if (button == QLatin1String("btnGreenCard"))
        btnGreenCardClick(screen);
    else if (button == QLatin1String("btnAccident"))
        btnAccidentClick(screen);
    else
        return false;
    return true;
}

// ---- the command bar --------------------------------------------------------------------------

void TDocuments::SetupButtons(TBookMaint& screen)
{
    // While the screen is being set up or its calculation is switched off the totals cannot be
    // relied on, and owing below decides what the command bar offers. The refresh is therefore
    // left out completely, lists included.
    if (!screen.Ready() || !screen.State().CalcFieldsOn)
        return;
    Attach(screen);
    SetDriverQuestions(screen);
    TBookingState& st = screen.State();
    TCommandBarInput in;
    in.status = st.CurrentStatus;
    // Two statuses are kept apart: the one the screen works with and the one in the file. While a
    // car is being booked in they can be 2 and 1. Without a booking row both are the working
    // status.
    int storedStatus = st.CurrentStatus;
    if (HasBooking(screen)) {
        db::Table& b = BookingRow(screen);
        storedStatus = int(b.field(QStringLiteral("STATUS")).asInteger());
        in.rentalType = int(b.field(QStringLiteral("RESTYPE")).asInteger());
        in.creditNote = b.field(QStringLiteral("CREDNOTE")).asBoolean();
        in.invoiced = b.field(QStringLiteral("LINVOICED")).asBoolean();
        in.interims = int(b.field(QStringLiteral("INTERIM")).asInteger());
        in.invoicedDays = int(b.field(QStringLiteral("INVDAYS")).asInteger());
        in.payDays = int(b.field(QStringLiteral("PAYDAYS")).asInteger());
    } else {
        in.rentalType = st.CurrentRentalType;
    }
    // What the renter still owes, with its sign: a refund due (below 0) takes no cash.
    in.owing = Fld(screen, TotalField::FinalDue);
    // The exchange question is put to the quotes service only for a booked-out agreement; for
    // other statuses the test ends at the first part.
    in.canExchange = in.status == 1 && screen.Services().Quotes().ExchangeAllowed(screen);
    const TCommandBar bar = CommandBarFor(in);
    // Claims belong to agreements, where the site records them; travel documents are asked for
    // before the hire ends.
    const TMain* main = TMain::Instance();
    // Without a main window there is no setting to ask, and claims are then treated as being
    // recorded at this site.
    screen.ApplyBoxStates(booking::CommandBarStatesFor(bar, !main || main->Accident(), storedStatus));
    // Closed and not invoiced as the booking stands in the file: a booking being booked in is
    // worked on as closed, yet until its book-in is saved it is open.
    st.ClosedNotInvoiced = storedStatus == 2 && !in.invoiced;
    // Both lists are read again at each refresh, which also decides whether their tabs are shown
    // and sets the flags that the two "new" buttons use for their questions.
    SetAccidentScope(screen);
    SetGCScope(screen);
    Interims().ShowIssued(screen);
}

// ---- printing after an operation ---------------------------------------------------------------

void TDocuments::RePrintForm(TBookMaint& screen, bool print, bool reprint, bool askQuote)
{
    // Works in two stages: questions that can stop the print, then a switch on the operation that
    // picks the document. For an amended agreement still on hire no question is asked here,
    // because PrintAgreement puts its own when it is called with the amendment flag, which is the
    // reprint parameter.
    TBookingState& st = screen.State();
    const TBookingOperation op = st.OperationType;
    const bool newReservation = op == TBookingOperation::boNewReservation;
    const bool newAgreement = op == TBookingOperation::boNewAgreement;
    bool answer = true;
    // With askQuote a new reservation gets two questions in turn, and a no to the first skips the
    // second. Without askQuote only the confirmation question is put. A new agreement is asked the
    // quote question alone.
    if ((newReservation || newAgreement) && askQuote)
        answer = AskYesNo(QStringLiteral("Would you like to print these details as a booking quote enquiry"), false);
    if (answer && newReservation)
        answer = AskYesNo(QStringLiteral("Do you want to print the reservation confirmation"), true);
    // The quote question belongs to new bookings, so a call with askQuote after any other
    // operation prints nothing.
    if (askQuote && !newReservation && !newAgreement)
        return;
    if (answer && op == TBookingOperation::boAmend) {
        if (st.CurrentStatus == 0)
            answer = AskYesNo(QStringLiteral("Do you want to reprint the reservation reservation confirmation"), true);
        else if (st.CurrentStatus == 2)
            answer = AskYesNo(QStringLiteral("Do you want to reprint the invoice"), false);
    }
    if (!answer)
        return;
    switch (op) {
    case TBookingOperation::boNewReservation:
        PrintConfirmation(screen, false, askQuote, false);
        break;
    case TBookingOperation::boNewAgreement:
        // A new agreement that is not to be printed as an agreement gets a confirmation instead,
        // worded as a quote enquiry when askQuote is set.
        if (print)
            PrintAgreement(screen, false, false, false, true, QString());
        else
            PrintConfirmation(screen, false, askQuote, false);
        break;
    case TBookingOperation::boAmend: {
        // A closed booking counts as an invoice only once it is marked as invoiced. Status 2 with
        // LINVOICED off takes the last branch and reprints the agreement.
        const bool invoiced = HasBooking(screen) && BookingRow(screen).field(QStringLiteral("LINVOICED")).asBoolean();
        if (st.CurrentStatus == 0)
            PrintConfirmation(screen, false, false, true);
        else if (st.CurrentStatus == 2 && invoiced)
            PrintFinalInvoice(screen, false, true);
        else
            PrintAgreement(screen, false, true, reprint, true, QString());
        break;
    }
    case TBookingOperation::boBookOut:
        PrintAgreement(screen, false, false, false, true, QString());
        break;
    case TBookingOperation::boBookIn:
    // A credit note shares the path of the final invoice; PrintInvoice tells it apart by the
    // operation type or the credit note flag and changes titles, captions and file name.
    case TBookingOperation::boCreditNote:
        PrintFinalInvoice(screen, false, false);
        break;
    default:
        break;
    }
}

// The returned registration is what turns an agreement into an exchange: if it is empty,
// PrintAgreement leaves out both the declaration and the EXCHANGE suffix in the title.
void TDocuments::PrintExchangeAgreement(TBookMaint& screen, const QString& returnedRegistration,
                                        const QString& takenRegistration)
{
    // The agreement as it goes out again: no copy, with its totals, and the exchange declaration.
    PrintAgreement(screen, false, false, false, true, returnedRegistration, takenRegistration);
}

// ---- output -----------------------------------------------------------------------------------

void TDocuments::PreviewLayout(TBookMaint& screen, TDocumentLayout& layout)
{
    // The report is prepared before the screen is put away. The screen stays disabled for the
    // length of the preview call, so the booking cannot be edited meanwhile, and comes back
    // maximised whatever size it had before.
    const report::PreparedReport prepared = layout.Prepare();
    screen.showMinimized();
    screen.setEnabled(false);
    output_->Preview(prepared, &screen);
    screen.setEnabled(true);
    screen.showMaximized();
}

// Three ways out, tried in this order: PDF, preview, printer. The first that applies ends the
// method, so asPdf wins over preview. watchDialog makes a cancelled printer dialog ask for
// confirmation.
void TDocuments::OutputDocument(TBookMaint& screen, TDocumentLayout& layout, const QString& pdfPath,
                                const QString& documentName, bool asPdf, bool preview, bool watchDialog)
{
    if (asPdf) {
        // Creates the folder with any missing parents, as the export needs it to exist; a folder
        // already there is no error.
        QDir().mkpath(QFileInfo(pdfPath).absolutePath());
        QString error;
        // When the export fails the user sees its error and nothing is opened. lastPdf_ keeps the
        // path of the last document that did succeed.
        if (!report::exportPdf(layout.Prepare(), pdfPath, &error)) {
            AskOk(error);
            return;
        }
        lastPdf_ = pdfPath;
        AskOk(QStringLiteral("The Acrobat document has now been created.\nThis is called ") + pdfPath);
        output_->OpenDocument(pdfPath);
        return;
    }
    // With debugging on, everything that would have gone to the printer is previewed instead; PDFs
    // have been dealt with above and are not affected.
    if (preview || screen.State().DebuggingOn) {
        PreviewLayout(screen, layout);
        return;
    }
    // Both panels are hidden for the whole printing dialogue and shown again after the loop. The
    // loop is therefore left by break only; a return from inside it would leave the screen without
    // its panels.
    QWidget* mainPanel = screen.Binding().View(booking::Box::MainPanel);
    QWidget* buttonPanel = screen.Binding().View(booking::Box::ButtonPanel);
    if (mainPanel)
        mainPanel->hide();
    if (buttonPanel)
        buttonPanel->hide();
    // Must come before ChoosePrinter, which passes this path to the printer's setup.
    output_->SetDocumentFile(pdfPath);
    // Goes round until the user says that the document printed correctly or gives up at the
    // printer dialog. A no to the last question leads back to the dialog, so another printer can
    // be picked for the next try.
    for (;;) {
        if (!output_->ChoosePrinter(&screen)) {
            // A cancelled printer dialog prints nothing; the confirmation asks first, and a
            // clerk who does not want to cancel gets the print on the printer as it stands.
            if (!watchDialog || AskYesNo(QStringLiteral("Do you really want to cancel this print"), true))
                break;
        }
        QString error;
        // The layout is prepared afresh on each try. A failure with no error text shows no message
        // of its own; the question below comes either way, so the user can still try again.
        if (!output_->Print(layout.Prepare(), &error) && !error.isEmpty())
            AskOk(error);
        if (AskYesNo(QStringLiteral("Has the ") + documentName + QStringLiteral(" printed correctly"), true))
            break;
    }
    if (mainPanel)
        mainPanel->show();
    if (buttonPanel)
        buttonPanel->show();
}

// ---- the confirmation -------------------------------------------------------------------------

void TDocuments::PrintConfirmation(TBookMaint& screen, bool asPdf, bool quoteEnquiry, bool amended)
{
    TQRConfirmation& c = Confirmation();
    TBookingState& st = screen.State();
    TMainState& ms = MainState();
    TMain* main = TMain::Instance();
    // One reading of the booking serves the whole document. The money totals do not come from it
    // but from TempFile through Fld.
    const TStoredBooking stored(screen);
    c.Set(QStringLiteral("UserName"), ms.GetUser());
    c.Set(QStringLiteral("VersionNo"),
          (main ? main->SiteNumber() : QString()) + QLatin1Char(' ') + (main ? main->VersionText() : QString()));
    c.Set(QStringLiteral("BookingNotes"), stored.Notes());
    c.Set(QStringLiteral("VATStatement"),
          QStringLiteral("All prices include VAT and ") + st.LevyName + QStringLiteral(" unless stated otherwise"));
    const QString prefix = amended ? QStringLiteral("Amended ") : QString();
    const QString enteredBy = stored.EnteredBy();
    // Both branches set the same four fields. That has to stay so, because the layout is reused
    // and a field missing in one branch would still show the text of the previous confirmation.
    if (quoteEnquiry) {
        c.Set(QStringLiteral("ConfirmText"), QuoteEnquiryText(ms.GetDocumentText(TMainState::EnQText)));
        c.Set(QStringLiteral("EnquiryType"), prefix + QStringLiteral("Booking quote enquiry"));
        c.Set(QStringLiteral("Enquiry"), QStringLiteral("Thank you for your recent enquiry. Below are details of the "
                                                        "quotation, which is valid for 14 days."));
        c.Set(QStringLiteral("EnquiryBy"), QStringLiteral("Enquiry processed by ") + enteredBy);
    } else {
        c.Set(QStringLiteral("ConfirmText"),
              ReservationConditionsText(PaymentDescription(screen), ms.GetDocumentText(TMainState::BookText)));
        c.Set(QStringLiteral("EnquiryType"), prefix + QStringLiteral("Reservation confirmation"));
        c.Set(QStringLiteral("Enquiry"),
              QStringLiteral("Reservation number ") + QString::number(stored.Int("RESNO")));
        c.Set(QStringLiteral("EnquiryBy"), QStringLiteral("Reservation processed by ") + enteredBy);
    }
    c.Set(QStringLiteral("LocationName"), ms.GetLocation(1));
    for (int i = 1; i <= 5; ++i)
        c.Set(QStringLiteral("LocAdd%1").arg(i), ms.GetLocation(1 + i));
    c.Set(QStringLiteral("LocPhone"), QStringLiteral("Tel : ") + ms.GetLocation(7));
    c.Set(QStringLiteral("LocFax"), QStringLiteral("Fax : ") + ms.GetLocation(8));
    c.Set(QStringLiteral("PrintedAt"), db::today().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                                           db::now().time().toString(QStringLiteral("hh:mm")));
    // The first line is the name and the other four are the address. Blank lines have been closed
    // up, so an unused address line leaves no gap in the middle.
    const auto renter = ScrunchAddress(stored.RenterHeader());
    c.Set(QStringLiteral("RenterName"), renter[0]);
    for (int i = 1; i <= 4; ++i)
        c.Set(QStringLiteral("RenterAdd%1").arg(i), renter[i]);
    c.Set(QStringLiteral("RentalFrom"), stored.RentFrom());
    c.Set(QStringLiteral("RentalTo"), stored.RentTo());
    c.Set(QStringLiteral("VehicleDescription"), booking::ChargedGroupText(screen));
    // The formatted amount is trimmed so that the currency sign stands directly against the
    // figure.
    c.Set(QStringLiteral("RentalCost"), st.CurrencySign + FormatAmount5(Fld(screen, TotalField::InvoiceTotal)).trimmed());
    const Currency deposit = Fld(screen, TotalField::ReservationDeposit);
    c.Set(QStringLiteral("Deposit"), st.CurrencySign + FormatAmount5(deposit).trimmed());
    // A deposit of zero hides the amount and its caption together. Both are switched on again for
    // a later booking that has one, as the condition is applied on every print.
    c.Show(QStringLiteral("Deposit"), deposit > Currency());
    c.Show(QStringLiteral("DepositCaption"), deposit > Currency());
    c.Set(QStringLiteral("ExcessMileage"),
          MileageAllowanceText(Amount(stored.FreeMiles()), stored.ExcessPence(), Kilometres(screen)));
    c.Set(QStringLiteral("HomeTel"), stored.Person(QStringLiteral("RenterLPhone")));
    c.Set(QStringLiteral("WorkTel"), stored.Person(QStringLiteral("RenterWPhone")));
    // The extras lines.
    QList<QPair<QString, QString>> rows;
    db::Table& extras = screen.Table(QStringLiteral("TempExtra"));
    if (extras.isOpen()) {
        for (extras.first(); !extras.eof(); extras.next()) {
            // Rows without an item code are blank lines of the extras grid and not extras.
            if (extras.field(QStringLiteral("ITEM")).asString().trimmed().isEmpty())
                continue;
            // The customer sees one gross price per extra: goods of 10.00, levy of 0.50 and VAT of
            // 2.00 print as 12.50.
            const Currency value = extras.field(QStringLiteral("TOTALCOST")).asCurrency() +
                                   extras.field(QStringLiteral("IPT")).asCurrency() +
                                   extras.field(QStringLiteral("VAT")).asCurrency();
            rows.append({extras.field(QStringLiteral("DESCR")).asString().trimmed(), FormatAmount5(value).trimmed()});
        }
        // The table also serves the screen, so its cursor is put back on the first row after the
        // loop.
        extras.first();
    }
    c.SetExtraRows(rows);
    c.SetExtras(QStringLiteral("Collision Damage Waiver (exc VAT)"), stored.CDWPerDay(),
                !rows.isEmpty());
    const QString path = DocumentPdfPath(ms.GetLocation(TMainState::LocDataFolder), TDocumentKind::Confirmation,
                                         stored.ReservationNumber(), 0);
    // The last argument is true here and false for agreement and invoice: only a confirmation asks
    // whether a cancelled printer dialog was really meant.
    OutputDocument(screen, c, path,
                   quoteEnquiry ? QStringLiteral("booking quote enquiry") : QStringLiteral("reservation confirmation"),
                   asPdf, false, true);
}

// ---- the rental agreement -----------------------------------------------------------------------

void TDocuments::PrintAgreement(TBookMaint& screen, bool asPdf, bool copy, bool amendment, bool totals,
                                const QString& exchangedRegistration, const QString& takenRegistration)
{
    // Fills the agreement in numbered steps and outputs it at the end. copy chooses the title
    // prefix and the alternative conditions text, amendment asks for leave to print, totals shows
    // or hides the deposit figures, and a registration given up in an exchange adds the
    // declaration. The layout is reused, so optional fields are blanked or hidden explicitly.
    TQRAgreement& a = Agreement();
    TBookingState& st = screen.State();
    TMainState& ms = MainState();
    db::Table& vehicle = screen.Table(QStringLiteral("Vehicle"));
    const bool haveVehicle = vehicle.isOpen() && !vehicle.eof();
    const TStoredBooking stored(screen);
    // The number comes from the stored booking when there is one and otherwise from the screen's
    // state; it is the key for the extensions below.
    const std::int64_t ra = stored.Present() ? stored.Int("RA_NO") : st.CurrentRANumber;
    // 1. Breakdown cover and the agreement's extensions.
    QString breakdown;
    db::Table& cover = screen.Table(QStringLiteral("BreakDown"));
    // The cover is looked up by the code on the vehicle's record. If the vehicle, the table or the
    // code is missing, the line is printed blank.
    if (haveVehicle && cover.isOpen() &&
        cover.seek(vehicle.field(QStringLiteral("BREAKDOWN")).asString().trimmed(), db::SeekMode::Exact))
        breakdown = cover.field(QStringLiteral("DESC")).asString().trimmed() + QLatin1Char(' ') +
                    cover.field(QStringLiteral("EMERGENCY")).asString().trimmed();
    a.Set(QStringLiteral("BreakDownLine"), breakdown);
    // Limits the extensions to this agreement now; step 9 walks the table later and depends on the
    // scope set here.
    db::Table& extend = screen.Table(QStringLiteral("Extend"));
    if (extend.isOpen())
        screen.SetScopes(extend, ra);
    // 2. Copy prefix and exchange.
    const QString prefix = copy ? (amendment ? QStringLiteral("AMENDMENT ") : QStringLiteral("COPY ")) : QString();
    // An exchange is recognised by the returned registration alone, here for the title and just
    // below for the declaration.
    const QString suffix = exchangedRegistration.isEmpty() ? QString() : QStringLiteral(" EXCHANGE");
    a.Set(QStringLiteral("Exchange"),
          exchangedRegistration.isEmpty()
              ? QString()
              : QStringLiteral("I confirm vehicle registration ") + exchangedRegistration.trimmed() +
                    QStringLiteral(" has been exchanged for vehicle registration ") +
                    takenRegistration.trimmed() + QStringLiteral(" at ") +
                    db::now().time().toString(QStringLiteral("hh:mm")) + QStringLiteral(". Signed __________"));
    // 3-4.
    a.Set(QStringLiteral("UserName"), ms.GetUser());
    a.Show(QStringLiteral("Delivered"), stored.Int("DELIVERED") != 0);
    for (const char* n : {"TotalDepositCaption", "TotalDeposited", "ExcessMiles"})
        a.Show(QLatin1String(n), totals);
    a.Set(QStringLiteral("OrderNumberCaption"),
          st.CurrentRentalType == 7 ? QStringLiteral("PB number") : QStringLiteral("Order no."));
    // 5. Additional drivers.
    for (int d = 2; d <= 3; ++d) {
        const QString D = QStringLiteral("Driver%1").arg(d);
        // The surname decides whether an additional driver exists. The values of an absent driver
        // are not cleared but hidden along with their captions, and that hiding is what keeps an
        // earlier agreement's driver off this one.
        const bool shown = !stored.Person(D + "Surname").isEmpty();
        for (const QString& n : {D + "Heading", D + "Name", D + "Licence", D + "LicenceCaption", D + "Expiry",
                                 D + "ExpiryCaption", D + "DOB", D + "DOBCaption", D + "IssuedBy",
                                 D + "IssuedByCaption", D + "SignatureLine", D + "Column", D + "CodeHead",
                                 D + "YearHead"})
            a.Show(n, shown);
        for (int e = 1; e <= 4; ++e) {
            a.Show(QStringLiteral("Driver%1C%2").arg(d).arg(e), shown);
            a.Show(QStringLiteral("Driver%1Y%2").arg(d).arg(e), shown);
        }
        if (!shown)
            continue;
        a.Set(D + "Name", FullName(stored.Person(D + "Title"), stored.Person(D + "Surname"), false, stored.Person(D + "Forename")));
        a.Set(D + "Licence", stored.Person(D + "Licence") + QLatin1Char(' ') + stored.Person(D + "Issue"));
        a.Set(D + "Expiry", stored.Person(D + "ExpiryDate"));
        a.Set(D + "DOB", stored.Person(D + "DOB") + QLatin1Char(' ') + stored.Person(D + "Clearance"));
        a.Set(D + "IssuedBy", stored.Person(D + "IssuedBy"));
        const QStringList convictions = stored.PersonLines(D + "Convictions");
        // All four lines are written even when the driver has fewer convictions: entries past the
        // end of the list come back empty and wipe what an earlier print left there.
        for (int e = 1; e <= 4; ++e) {
            const TConvictionLine line = ConvictionLine(convictions, e);
            a.Set(QStringLiteral("Driver%1C%2").arg(d).arg(e), line.code);
            a.Set(QStringLiteral("Driver%1Y%2").arg(d).arg(e), line.year);
        }
    }
    // 6-7. Daily rate and additional hours.
    // The daily rate as priced on screen: the hire charge when the weekend rate is ticked.
    const bool weekend = stored.Int("WEEKEND") != 0;
    a.Set(QStringLiteral("VclHire"),
          FormatCurr(QStringLiteral("%5.2f"), Fld(screen, weekend ? TotalField::HireGoods : TotalField::DailyGoods)));
    // Cleared before the price list is looked at, because the two fields are filled again only if
    // the old price list is in use and a rate record is found.
    a.Set(QStringLiteral("AddHours"), QString());
    a.Set(QStringLiteral("AddHoursCaption"), QString());
    a.Set(QStringLiteral("ExcessMiles"), QString());
    if (ms.GetFlags(TMainState::FlagOldPriceList)) {
        // The rate record in force: the customer's special rate for the group when one is
        // chosen (as the hire was priced from it), else the group's own.
        const QString code = ChargedGroupCode(screen);
        db::Table* source = nullptr;
        const QString special = stored.Text("TARIFF");
        db::Table& tariff = screen.Table(QStringLiteral("Tariff"));
        if (!special.isEmpty() && !code.isEmpty() && tariff.isOpen()) {
            // A scope left on the table by earlier work could hide the record, so it is lifted
            // before the search.
            tariff.cancelScope();
            // The key is the group in two characters followed by the tariff in four, padded with
            // blanks or cut. Group "A" with tariff "WK" is searched as "A WK  "; without the
            // padding an exact search would miss it.
            if (tariff.seek(code.leftJustified(2, QLatin1Char(' '), true) + special.leftJustified(4, QLatin1Char(' '), true),
                            db::SeekMode::Exact))
                source = &tariff;
        }
        db::Table& groups = screen.Table(QStringLiteral("Group"));
        // Used when no special rate is chosen or its record does not exist. If the group is not
        // found either, caption and value stay blank.
        if (!source && groups.isOpen() && groups.seek(code, db::SeekMode::Exact))
            source = &groups;
        if (source) {
            a.Set(QStringLiteral("AddHoursCaption"), QStringLiteral("Additional hours"));
            a.Set(QStringLiteral("AddHours"), FormatAmount5(source->field(QStringLiteral("ADDHOUR")).asCurrency()));
        }
    }
    // 8. Extras list.
    QStringList desc, rate, multi;
    // Description, rate and unit are three parallel lists joined by line breaks into three
    // columns. Each entry has to add to all three, with an empty text if need be, or the rows
    // below it would shift against each other.
    const Currency cdw = Amount(stored.CDWPerDay());
    if (cdw != Currency()) {
        desc << QStringLiteral("Collision Damage Waiver (exc VAT)").left(17);
        rate << stored.CDWPerDay().trimmed();
        multi << QStringLiteral("per day");
    } else if (!st.OwnInsuranceRental) {
        // Says outright that no cover was sold. A hire on the customer's own insurance gets
        // neither this line nor a waiver line.
        desc << QStringLiteral("No extra CDW/TPW sold");
        rate << QString();
        multi << QString();
    }
    db::Table& temp = screen.Table(QStringLiteral("TempExtra"));
    temp.isOpen() ? temp.first() : void();
    // The grid on screen only decides whether there are extras to list; the rows themselves are
    // then read from the stored Extra table. The cursor has been moved to the first row just
    // before, since this test looks at the current one.
    const bool extrasOnScreen = temp.isOpen() && !temp.eof() && !temp.field(QStringLiteral("ITEM")).asString().trimmed().isEmpty();
    db::Table& extra = screen.Table(QStringLiteral("Extra"));
    db::Table& defs = screen.Table(QStringLiteral("ExtDef"));
    if (extrasOnScreen && extra.isOpen() && HasBooking(screen)) {
        screen.SetScopes(extra, stored.Int("RESNO"));
        for (extra.first(); !extra.eof(); extra.next()) {
            const QString item = extra.field(QStringLiteral("ITEM")).asString();
            bool perDay = false;
            QString name;
            // The first three characters of the item are the key of its definition. An extra
            // without a definition still prints its rate, with an empty name and no "per day".
            if (defs.isOpen() && defs.seek(item.left(3), db::SeekMode::Exact)) {
                name = defs.field(QStringLiteral("DESC")).asString();
                perDay = defs.field(QStringLiteral("MULTI")).asBoolean();
            }
            desc << name.trimmed().left(17);
            rate << FormatAmount5(extra.field(QStringLiteral("COST")).asCurrency());
            multi << (perDay ? QStringLiteral("per day") : QString());
        }
    }
    a.Set(QStringLiteral("ExtraDesc"), desc.join('\n'));
    a.Set(QStringLiteral("ExtraRate"), rate.join('\n'));
    a.Set(QStringLiteral("ExtraMulti"), multi.join('\n'));
    // 9. Deposits list.
    QStringList exDate, exTime, exAmount;
    if (HasBooking(screen)) {
        // Deposit and advances are shown as a single sum: 50.00 and 30.00 print as an initial
        // deposit of 80.00. A sum of zero gives no line.
        const Currency initial = BookingRow(screen).field(QStringLiteral("DEPOSIT")).asCurrency() +
                                 BookingRow(screen).field(QStringLiteral("ADVANCES")).asCurrency();
        if (initial > Currency()) {
            exDate << QStringLiteral("Initial deposit");
            exTime << QString();
            exAmount << FormatAmount5(initial);
        }
    }
    // The headings are added only when an extension exists, under the initial deposit if there is
    // one. The three lists again grow in step, and the cursor returns to the first row at the end.
    if (extend.isOpen() && !extend.eof()) {
        exDate << QStringLiteral("Extended on");
        exTime << QStringLiteral("At time");
        exAmount << QStringLiteral("Extra deposit");
        for (extend.first(); !extend.eof(); extend.next()) {
            exDate << extend.field(QStringLiteral("EXTDATE")).asDate().toString(QStringLiteral("dd/MM/yyyy"));
            exTime << extend.field(QStringLiteral("EXTTIME")).asString();
            exAmount << FormatAmount5(extend.field(QStringLiteral("DEPOSIT")).asCurrency());
        }
        extend.first();
    }
    a.Set(QStringLiteral("ExtendDate"), exDate.join('\n'));
    a.Set(QStringLiteral("ExtendTime"), exTime.join('\n'));
    a.Set(QStringLiteral("ExtendAmount"), exAmount.join('\n'));
    // 10. Totals.
    const QString extensions = stored.Extensions();
    // Adds the three deposits of the working record and the extension deposits: 50.00, 0.00,
    // 100.00 and 25.00 give 175.00. The value is set in any case; whether it is visible was
    // settled by totals in step 4.
    a.Set(QStringLiteral("TotalDeposited"),
          FormatAmount5(Fld(screen, 24) + Fld(screen, 25) + Fld(screen, 26) + Amount(extensions)));
    a.Set(QStringLiteral("CashSummary"), totals ? CashSummary(Fld(screen, 24), Fld(screen, 25), Fld(screen, 26), extensions)
                                                : QStringLiteral("This agreement has been invoiced"));
    // 11.
    a.Set(QStringLiteral("ExcessMiles"),
          ExcessDistanceLine(Amount(stored.FreeMiles()), stored.ExcessPence(), Kilometres(screen)));
    // 12.
    a.Set(QStringLiteral("RAText"),
          ms.GetDocumentText(copy ? TMainState::RAAmendText : TMainState::AgreeText));
    // 13. Header boxes.
    a.Set(QStringLiteral("RenterName"), stored.RenterHeader().value(0));
    a.Set(QStringLiteral("RenterAccount"), stored.Person(QStringLiteral("RenterAccount")));
    a.Set(QStringLiteral("AgreementNo"), stored.AgreementNumber());
    a.Set(QStringLiteral("RentalType"), stored.RentalTypeCaption());
    a.Set(QStringLiteral("DriverName"), stored.DriverHeader().value(0));
    a.Set(QStringLiteral("RegNo"), stored.Registration());
    a.Set(QStringLiteral("UnitNo"), stored.UnitNumber());
    a.Set(QStringLiteral("GroupNo"), stored.VehicleGroup());
    // 14. Boxes 8, 15 and 19 by rental type.
    auto box = [&](const QString& prefix, const QString& pcode, const QString& phone, const QString& heading,
                   const QString& headingName, const QStringList& lines, const QString& tel, bool telCaption) {
        // Packing moves later lines up, so the postcode box takes whatever is fifth. The lines A,
        // blank, B, C, postcode fill the four address lines with A, B, C and the postcode, and
        // leave the postcode box empty.
        const auto packed = ScrunchAddress(lines);
        for (int i = 0; i < 4; ++i)
            a.Set(prefix + QString::number(i + 1), packed[i]);
        a.Set(pcode, packed[4]);
        a.Set(phone, tel);
        a.Set(headingName, heading);
        a.Show(phone + "Caption", telCaption);
    };
    const int type = st.CurrentRentalType;
    const QStringList renterLicence = AddressOf(stored, "RenterLAdd", "RenterLCounty", "RenterLP");
    const QStringList driverLicence = AddressOf(stored, "Driver1LAdd", "Driver1LCounty", "Driver1LP");
    const QStringList renterWork = AddressOf(stored, "RenterWAdd", "RenterWCounty", "RenterWP");
    const auto P = [&stored](const char* box) { return stored.Person(QLatin1String(box)); };
    // Makes room for a name above an address: county and postcode share the fourth entry, and
    // callers take the first four with mid(0, 4). With the name in front that is five lines again,
    // as many as the packing keeps. The list passed in must have five entries.
    auto joinLast = [](QStringList l) {
        l[3] = JoinWithSpace(l[3].trimmed(), l[4].trimmed());
        l[4].clear();
        return l;
    };
    QStringList company = {P("CompanyName"), JoinWithSpace(P("Company1"), P("Company2")), P("Company3"), P("Company4"),
                           JoinWithSpace(P("CompanyCounty"), P("CompanyPostcode"))};
    const QStringList authorised = {"Only authorised employees and personnel of", "Renter (see box 1) are entitled to drive the",
                                    "vehicle described on this Rental Agreement", "provided they are covered by the Insurance",
                                    "policy noted in Box 29"};
    const QString contact = P("CompanyContact");
    const QStringList companyContact = contact.isEmpty() ? QStringList() : QStringList{"Contact name", contact};
    const QString L = "LicAdd", C = "ConAdd", O = "CoAdd";
    if (type == 1 || type == 5 || type == 8 || type == 9) {
        // Rental types 1, 5, 8 and 9 take the three boxes entirely from the renter: licence
        // address, contact and employer. The other branches replace some or all of them with the
        // driver, the company or a fixed statement.
        box(L, "LicPCode", "LicPhone", "8. Address on Licence", "Heading8", renterLicence, P("RenterLPhone"), true);
        QStringList contactLines = QStringList{stored.RenterContactName()} +
                                   joinLast({JoinWithSpace(P("RenterCAdd1"), P("RenterCAdd2")), P("RenterCAdd3"),
                                             P("RenterCAdd4"), P("RenterCCounty"), P("RenterCP")})
                                       .mid(0, 4);
        box(C, "ConPCode", "ConPhone", "15. Contact Name and Address", "Heading15", contactLines, P("RenterCPhone"), true);
        box(O, "CoPCode", "CoPhone", "19. Employer Name & Address", "Heading19",
            QStringList{P("RenterWName")} + joinLast(renterWork).mid(0, 4), P("RenterWPhone"), true);
    } else if (type == 2 || type == 11) {
        // Types 2 and 11 name no single driver, so box 8 carries the statement on authorised staff
        // in place of an address. Its heading, telephone and telephone caption are left out.
        box(L, "LicPCode", "LicPhone", QString(), "Heading8", authorised, QString(), false);
        box(C, "ConPCode", "ConPhone", QString(), "Heading15", companyContact, QString(), false);
        box(O, "CoPCode", "CoPhone", "19. Invoice Address", "Heading19", company, P("CompanyPhone"), true);
    } else if (type == 7) {
        // For type 7 the licence address boxes of driver 1 are printed as the delivery address,
        // which is why the heading changes while the source is the same as in the branches below.
        box(L, "LicPCode", "LicPhone", "8. Delivery Address", "Heading8", driverLicence, P("Driver1LPhone"), true);
        box(C, "ConPCode", "ConPhone", "15. DUZUVE contact", "Heading15",
            {P("Driver1CName"), JoinWithSpace(P("Driver1CAdd1"), P("Driver1CAdd2")), P("Driver1CAdd3"), P("Driver1CAdd4"),
             JoinWithSpace(P("Driver1CCounty"), P("Driver1CP"))},
            P("Driver1CPhone"), true);
        box(O, "CoPCode", "CoPhone", "19. Invoice Address", "Heading19", company, P("CompanyPhone"), true);
    } else if (type == 4 || type == 6) {
        // For types 4 and 6 box 8 shows the driver's address, so the renter's own name and address
        // move to box 15.
        box(L, "LicPCode", "LicPhone", "8. Address on Licence", "Heading8", driverLicence, P("Driver1LPhone"), true);
        box(C, "ConPCode", "ConPhone", "15. Renter Name and Address", "Heading15",
            QStringList{stored.RenterHeader().value(0)} + joinLast(renterLicence).mid(0, 4), P("RenterLPhone"), true);
        box(O, "CoPCode", "CoPhone", "19. Employer Name & Address", "Heading19", renterWork, P("RenterWPhone"), true);
    } else {
        // Every rental type not named above ends here: the driver's licence address, the company
        // contact without a heading, and the company as invoice address.
        box(L, "LicPCode", "LicPhone", "8. Address on Licence", "Heading8", driverLicence, P("Driver1LPhone"), true);
        box(C, "ConPCode", "ConPhone", QString(), "Heading15", companyContact, QString(), false);
        box(O, "CoPCode", "CoPhone", "19. Invoice Address", "Heading19", company, P("CompanyPhone"), true);
    }
    // 15. Main driver's licence boxes.
    const QString licence = P("Driver1Licence").toUpper();
    const bool placeholder = type == 7 || ((licence == QLatin1String("DELIVERED") || licence == QLatin1String("COI DRIVER")) &&
                                           screen.Model().LicenceType[1] == 2);
    auto delivery = [&](const QString& text) { return placeholder ? QString() : text; };
    a.Set(QStringLiteral("Driver1DOB"), delivery(P("Driver1DOB") + QLatin1Char(' ') + P("Driver1Clearance")));
    a.Set(QStringLiteral("Driver1Licence"), delivery(P("Driver1Licence") + QLatin1Char(' ') + P("Driver1Issue")));
    a.Set(QStringLiteral("Driver1Expiry"), delivery(P("Driver1ExpiryDate")));
    a.Set(QStringLiteral("Driver1TestDate"), delivery(P("Driver1TestPassed")));
    a.Set(QStringLiteral("Driver1IssuedBy"), delivery(P("Driver1IssuedBy")));
    // 16.
    a.Set(QStringLiteral("Occupation"), P("RenterOccupation"));
    a.Set(QStringLiteral("MakeModel"), stored.VehicleMake());
    a.Set(QStringLiteral("Charged"), ChargedGroupCode(screen));
    a.Set(QStringLiteral("IsSpare"), haveVehicle ? YesNoText(vehicle.field(QStringLiteral("SPARE")).asBoolean()) : QString());
    a.Set(QStringLiteral("IsImmobiliser"),
          haveVehicle ? YesNoText(vehicle.field(QStringLiteral("IMMOBILISE")).asBoolean()) : QString());
    a.Set(QStringLiteral("FuelType"), stored.VehicleFuel());
    a.Set(QStringLiteral("DamageOut1"), stored.Text("DAMAGEOUT1"));
    a.Set(QStringLiteral("DamageOut2"), stored.Text("DAMAGEOUT2"));
    a.Set(QStringLiteral("BookRef"), stored.Text("BOOKREF"));
    const booking::Box idLists[] = {booking::Box::cbID1, booking::Box::cbID2, booking::Box::cbID3};
    // The stored proof counts from 1 and the list from 0. A stored 2 reads the item at position 1,
    // and a stored 0 gives -1, for which ItemText returns nothing.
    for (int i = 1; i <= 3; ++i)
        a.Set(QStringLiteral("RenterID%1").arg(i),
              ItemText(screen, idLists[i - 1], screen.Model().ProofOfId[size_t(i - 1)].toInt() - 1));
    // 17. Payment.
    a.Set(QStringLiteral("PaymentMethod"), PaymentMethodText(screen));
    // The agreement prints the card dates without a slash, 05/26 as 0526; the invoice uses
    // CardDateSlashed for the same dates.
    a.Set(QStringLiteral("ValidFrom"), documents::CardDateDigits(stored.CardFrom()));
    a.Set(QStringLiteral("ValidTo"), documents::CardDateDigits(stored.CardTo()));
    const QString issue = stored.Text("CARDISS");
    // An issue number of 0 stands for none and is printed as blank.
    a.Set(QStringLiteral("Issue"), issue == QLatin1String("0") ? QString() : issue);
    a.Set(QStringLiteral("AuthNumber"), stored.Text("CARDAPP"));
    // 18-19.
    a.Set(QStringLiteral("DateDueBack"), stored.RentTo());
    // The box for the actual return date is shown on the original agreement only, not on a copy.
    a.Show(QStringLiteral("ActualDateBack"), !copy);
    const int lastRa = int(stored.Int("LASTRA"));
    // A booking that follows an earlier agreement names that agreement here; only without one is
    // the renter's source printed.
    a.Set(QStringLiteral("Source"), lastRa > 0 ? QStringLiteral("Previous RA ") + QString::number(lastRa)
                                               : ItemText(screen, booking::Box::RenterSource, screen.Model().RenterSource));
    a.Set(QStringLiteral("MilesOut"), stored.MilesOut());
    a.Set(QStringLiteral("MilesOutCaption"), QStringLiteral("44. ") + DistanceWord(screen) + QStringLiteral(" Out"));
    a.Set(QStringLiteral("TimeOut"), stored.StartTime());
    a.Set(QStringLiteral("DateOut"), stored.StartDate());
    a.Set(QStringLiteral("Remarks"), stored.Notes());
    // 20. Proposal answers (the main driver's question boxes).
    a.Set(QStringLiteral("Defects"), YesNoText(stored.PersonFlag(QStringLiteral("Driver1AnyMedical"))));
    a.Set(QStringLiteral("Accidents"), YesNoText(stored.PersonFlag(QStringLiteral("Driver1AnyAccidents"))));
    a.Set(QStringLiteral("Refused"), YesNoText(stored.PersonFlag(QStringLiteral("Driver1Refused"))));
    a.Set(QStringLiteral("Convictions"), YesNoText(stored.PersonFlag(QStringLiteral("Driver1AnyConvictions"))));
    a.Set(QStringLiteral("AccidentDetails"), stored.PersonLines(QStringLiteral("Driver1Accidents")).join(QLatin1Char(' ')));
    // 21. Excesses.
    a.Set(QStringLiteral("Excess1"), st.CurrencySign + RemoveSpaces(stored.DamageExcess()));
    a.Set(QStringLiteral("Excess2"), st.CurrencySign + RemoveSpaces(FormatAmount5(Fld(screen, TotalField::TheftExcess))));
    a.Set(QStringLiteral("OverHeight"), st.CurrencySign + stored.OverheightExcess());
    // The overheight excess is a van group's (its box is shown for one).
    const bool overHeight = screen.Model().VanRates;
    // The excess has been set above for any vehicle and is merely hidden for other groups, caption
    // included.
    a.Show(QStringLiteral("OverHeight"), overHeight);
    a.Show(QStringLiteral("OverHeightCaption"), overHeight);
    // 22. The renter's convictions.
    const QStringList convictions = stored.PersonLines(QStringLiteral("Driver1Convictions"));
    for (int e = 1; e <= 4; ++e) {
        const TConvictionLine line = ConvictionLine(convictions, e);
        a.Set(QStringLiteral("Driver1C%1").arg(e), line.code);
        a.Set(QStringLiteral("Driver1Y%1").arg(e), line.year);
    }
    // 23. Box 29.
    const bool coi = screen.PageShown(booking::BookPage::COIPanel);
    const bool independent = st.IsIndependentSite;
    // Box 29 appears in either case, but its text goes by the independent site first: such a site
    // prints "WITH INSURANCE" even when the own-insurance page is shown.
    a.Show(QStringLiteral("Box29"), coi || independent);
    a.Show(QStringLiteral("COI2"), coi || independent);
    a.Set(QStringLiteral("COI2"), independent ? QStringLiteral("WITH INSURANCE")
                                              : QStringLiteral("RENTER'S OWN INSURANCE, COPY ATTACHED"));
    for (const char* n : {"COICompanyCaption", "COIPolicyCaption", "COIExpiryCaption", "COIContactCaption",
                          "COIPhoneCaption", "COI8", "COISignature"})
        a.Show(QLatin1String(n), coi);
    const QDate coiExpiry = stored.Date("COIEXPIRY");
    const std::pair<const char*, QString> coiValues[] = {
        {"InsuranceCompany", stored.Text("COICOMPANY")},
        {"PolicyNumber", stored.Text("COIPOLICY")},
        {"PolicyExpire", coiExpiry.isValid() ? coiExpiry.toString(QStringLiteral("dd/MM/yyyy")) : QString()},
        {"ContactName", stored.Text("COICONTACT")},
        {"COIPhone", stored.Text("COITEL")}};
    // Values are blanked when the hire is not on the customer's own insurance, as the captions are
    // hidden, so policy details still stored with the booking are not printed.
    for (const auto& [name, value] : coiValues)
        a.Set(QLatin1String(name), coi ? value : QString());
    // 24.
    a.Set(QStringLiteral("CoverFrom"), stored.StartDate());
    a.Set(QStringLiteral("CoverTo"), stored.EndDate());
    a.Set(QStringLiteral("PrintDate"), QStringLiteral("P") + st.TodayText);
    a.Set(QStringLiteral("BookDate"), QStringLiteral("B") + stored.EnteredOn());
    a.Set(QStringLiteral("AgreeDate"), QStringLiteral("R") + stored.BookedOutOn());
    // 25.
    a.SetTitle(prefix + QStringLiteral("RENTAL AGREEMENT") + suffix);
    a.Set(QStringLiteral("DocumentType"), QStringLiteral("Rental Agreement"));
    // 26.
    if (amendment && !AskYesNo(QStringLiteral("Do you want to print the amendment Rental Agreement"), true))
        return;
    // 27. The card number, masked but for its last four digits.
    a.Set(QStringLiteral("CreditCardNumber"), CreditSpace(CreditCardMask(stored.CardNumber())));
    // 28.
    const QString path = DocumentPdfPath(ms.GetLocation(TMainState::LocDataFolder), TDocumentKind::Agreement,
                                         stored.AgreementNumber(), 0);
    OutputDocument(screen, a, path, QStringLiteral("Rental Agreement"), asPdf, false, false);
}

// ---- the invoice ----------------------------------------------------------------------------------

void TDocuments::PrintInvoice(TBookMaint& screen, const TInvoiceArgs& args)
{
    // Prints final and interim invoices, credit notes and refunds of an advance deposit from one
    // layout. Three flags worked out at the start, final, refund and credit, steer the rest; the
    // sums of hire, goods and VAT come from the caller in args, since an interim invoice charges
    // only part of the hire.
    TQRInvoice& v = Invoice();
    TBookingState& st = screen.State();
    TMainState& ms = MainState();
    const TStoredBooking stored(screen);
    // 1. The kind of document.
    const bool final = st.ClosingAgreement;
    // No vehicle on the booking means that a cancelled reservation is being paid back. The
    // document then goes by the reservation number and shows no hire details.
    const bool refund = !HadVehicle(stored);
    const bool credit = st.OperationType == TBookingOperation::boCreditNote || st.CreditNoteBooking;
    QString prefix = final ? QString() : QStringLiteral("INTERIM ");
    // The prefixes add up: a copy of an interim invoice is titled "INTERIM COPY INVOICE".
    if (args.copy)
        prefix += args.amendment ? QStringLiteral("AMENDMENT ") : QStringLiteral("COPY ");
    // 2.
    v.Set(QStringLiteral("UserName"), ms.GetUser());
    v.Show(QStringLiteral("Delivered"), stored.Int("DELIVERED") != 0);
    v.Set(QStringLiteral("IntEst"), args.mileageEstimate);
    v.Set(QStringLiteral("OrderNumberCaption"),
          st.CurrentRentalType == 7 ? QStringLiteral("PB number") : QStringLiteral("Order no."));
    const QString word = DistanceWord(screen);
    v.Set(QStringLiteral("QRMileCap1"), word + QStringLiteral(" In"));
    v.Set(QStringLiteral("QRMileCap2"), word + QStringLiteral(" Out"));
    v.Set(QStringLiteral("MilesDrivenCaption"), word + QStringLiteral(" Driven"));
    // 3. Return details.
    if (final) {
        // A reading in below the reading out prints as 0 miles and not as a negative distance. Out
        // 10200 and in 10500 give 300.
        const std::int64_t driven = stored.Int("MILESIN") - stored.Int("MILESOUT");
        v.Set(QStringLiteral("MilesDriven"), QString::number(std::max<std::int64_t>(driven, 0)));
        v.Set(QStringLiteral("DamageIn1"), stored.Text("DAMAGEIN1"));
        v.Set(QStringLiteral("DamageIn2"), stored.Text("DAMAGEIN2"));
        v.Set(QStringLiteral("MilesIn"), stored.MilesIn());
        v.Set(QStringLiteral("TimeIn"), stored.EndTime());
        v.Set(QStringLiteral("DateIn"), stored.EndDate());
    }
    // 4. Lines.
    QStringList item, amount, vat, total;
    QString hire;
    // A credit note gives no days and no period, so its first line reads just "Vehicle Hire". Its
    // period fields keep older values, which is harmless only because they are hidden further
    // down.
    if (!credit) {
        hire = HireLineText(args.days, st.CurrencySign, stored.DailyRate());
        v.Set(QStringLiteral("InvoiceFrom"), args.periodStart.toString(QStringLiteral("dd/MM/yyyy")));
        v.Set(QStringLiteral("InvoiceTo"), args.periodEnd.toString(QStringLiteral("dd/MM/yyyy")));
    }
    // Item, amount, VAT and total are four parallel columns joined by line breaks; each charge
    // below has to add to all four.
    item << QStringLiteral("Vehicle Hire") + hire;
    amount << FormatAmount5(args.rentGoods);
    vat << FormatAmount5(args.rentVAT);
    total << FormatAmount5(args.rentGoods + args.rentVAT);
    // 5. The extras of this invoice.
    db::Table& extra = screen.Table(QStringLiteral("Extra"));
    db::Table& defs = screen.Table(QStringLiteral("ExtDef"));
    // The levy of an invoice raised through the invoice panel: its extras carry it beside their
    // goods and VAT, and the customer is charged it with them.
    Currency panelLevy;
    if (extra.isOpen() && HasBooking(screen)) {
        screen.SetScopes(extra, stored.Int("RESNO"));
        for (extra.first(); !extra.eof(); extra.next()) {
            // Each extra records the number of the interim invoice it was charged on. With 0 only
            // the extras not yet billed on one are listed, so an extra paid for earlier does not
            // appear a second time.
            if (extra.field(QStringLiteral("INTERIM")).asInteger() != args.interim)
                continue;
            // Collected for an invoice of the panel only. For interim 0 the goods passed in are
            // the total less VAT and so hold the levy already; adding it again would charge it
            // twice.
            if (args.interim > 0)
                panelLevy += extra.field(QStringLiteral("IPT")).asCurrency();
            const QString code = extra.field(QStringLiteral("ITEM")).asString().left(3);
            QString name;
            if (defs.isOpen() && defs.seek(code, db::SeekMode::Exact))
                name = defs.field(QStringLiteral("DESC")).asString().trimmed();
            const Currency goods = extra.field(QStringLiteral("TOTALCOST")).asCurrency();
            const Currency tax = extra.field(QStringLiteral("VAT")).asCurrency();
            // Levy is not part of these columns: the row shows goods and VAT, and the levy enters
            // through the totals below.
            item << name;
            amount << FormatAmount5(goods);
            vat << FormatAmount5(tax);
            total << FormatAmount5(goods + tax);
        }
        extra.first();
    }
    // 6. Excess distance.
    if (final && Fld(screen, TotalField::MileageGoods) > Currency()) {
        item << QStringLiteral("Excess mileage");
        amount << FormatAmount5(Fld(screen, TotalField::MileageGoods));
        vat << FormatAmount5(Fld(screen, TotalField::MileageVAT));
        total << FormatAmount5(Fld(screen, TotalField::MileageTotal));
    }
    // 7. CDW: only on an invoice whose totals charge it (an invoice of the invoice panel and a
    // hire on the customer's own insurance charge none), its VAT worked as the pricing charged it.
    const Currency cdw = Amount(stored.CDWPerDay());
    if (cdw > Currency() && args.interim == 0 && !st.OwnInsuranceRental) {
        const int charged = stored.PayDays();
        // Worked on the days to be paid: 5.00 a day for 3 days is 15.00, rounded as money before
        // the VAT is taken from it.
        const Currency goods = RoundMoney(cdw * static_cast<std::int64_t>(charged));
        // VAT code 1 applies when the waiver has no definition of its own in the table.
        int vatCode = 1;
        if (defs.isOpen() && defs.seek(QStringLiteral("CDW"), db::SeekMode::Exact))
            vatCode = int(defs.field(QStringLiteral("VAT")).asInteger());
        const Currency tax = VATOnAmount(goods, vatCode, true, stored.HireDays(),
                                         false, false);
        item << QStringLiteral("Collision Damage Waiver (exc VAT)");
        amount << FormatAmount5(goods);
        vat << FormatAmount5(tax);
        total << FormatAmount5(goods + tax);
    }
    v.Set(QStringLiteral("QItem"), item.join('\n'));
    v.Set(QStringLiteral("QAmount"), amount.join('\n'));
    v.Set(QStringLiteral("QVAT"), vat.join('\n'));
    v.Set(QStringLiteral("QTotal"), total.join('\n'));
    // 8. Totals.
    v.Set(QStringLiteral("TotalCaption"),
          refund ? QString() : QStringLiteral("TOTAL ") + (credit ? QStringLiteral("CREDIT NOTE") : QStringLiteral("INVOICE")));
    // Amounts are shown with the levy included (as the final invoice's goods hold it), so an
    // invoice of the panel totals what the customer's account is charged: goods, levy and VAT.
    v.Set(QStringLiteral("TotalAmount"), FormatAmount5(args.goods + panelLevy));
    // VAT is shown without the levy. Goods of 100.00, a levy of 2.00 and VAT of 20.00 print as
    // 102.00, 20.00 and 122.00.
    v.Set(QStringLiteral("TotalVAT"), FormatAmount5(args.vat));
    v.Set(QStringLiteral("TotalInvoice"), FormatAmount7(args.goods + panelLevy + args.vat));
    // 9. Settlement.
    for (const char* n : {"AlreadyPaidCaption", "AlreadyPaid", "PaidAtCloseCaption", "PaidAtClose", "StillOwingCaption",
                          "StillOwing"})
        v.Set(QLatin1String(n), QString());
    // The flag is narrowed here: it stays true only for a final invoice raised outside the panel,
    // which alone prints the settlement lines. The local final keeps the earlier meaning for the
    // steps below, so the two must not be swapped.
    st.ClosingAgreement = final && args.interim == 0;
    const Currency finalAmount = st.FinalAmount;
    if (st.ClosingAgreement) {
        const Currency paid = st.CashToDate;
        if (paid > Currency()) {
            v.Set(QStringLiteral("AlreadyPaidCaption"), QStringLiteral("Already paid"));
            // Cash to date includes what was paid at closing, so that is taken off again: 120.00
            // received with 20.00 of it on closing shows 100.00 as already paid.
            v.Set(QStringLiteral("AlreadyPaid"), FormatAmount5(paid - finalAmount));
        }
        // Balance is money received less money charged. Paid 120.00, of it 20.00 at closing,
        // against 100.00 and 20.00 VAT gives 0. For a refund the final amount is negative and is
        // added back: paid 90.00, final amount -30.00 and charges of 90.00 give 30.00.
        const Currency balance = finalAmount > Currency() ? paid - args.goods - args.vat
                                                          : paid - finalAmount - args.goods - args.vat;
        if (finalAmount >= Currency()) {
            v.Set(QStringLiteral("PaidAtCloseCaption"), QStringLiteral("Paid on ") + stored.InvoicedOn());
            v.Set(QStringLiteral("PaidAtClose"), FormatAmount5(finalAmount));
        }
        v.Set(QStringLiteral("StillOwingCaption"), QStringLiteral("BALANCE"));
        // The sign is turned for print, so what the customer owes appears as a positive balance
        // and what is due to the customer as a negative one.
        v.Set(QStringLiteral("StillOwing"), FormatAmount5(-balance));
    }
    // 10.
    v.Set(QStringLiteral("SpecialRemarks"), stored.Notes());
    // Four texts for the two questions asked here: whether the invoice has an interim number, and
    // whether it is a copy. A final invoice raised through the panel has a number and so takes an
    // interim text.
    v.Set(QStringLiteral("InvoiceText"),
          ms.GetDocumentText(args.interim == 0 ? (args.copy ? TMainState::InvAmendText : TMainState::InvText)
                                               : (args.copy ? TMainState::InterimRText : TMainState::InterimText)));
    // 11. Customer.
    const auto renter = ScrunchAddress(stored.RenterHeader());
    v.Set(QStringLiteral("RenterName"), renter[0]);
    for (int i = 1; i <= 4; ++i)
        v.Set(QStringLiteral("LicAdd%1").arg(i), renter[i]);
    // The postcode is already among the packed address lines, so its separate box is blanked.
    v.Set(QStringLiteral("LicPCode"), QString());
    v.Set(QStringLiteral("RenterAccount"), stored.Person(QStringLiteral("RenterAccount")));
    const std::int64_t ra = stored.Present() ? stored.Int("RA_NO") : st.CurrentRANumber;
    const QString reservation = stored.ReservationNumber().trimmed();
    // A refund has no agreement behind it and is identified by its reservation number instead; the
    // file name and the document type below follow the same rule.
    v.Set(QStringLiteral("AgreementNo"), refund ? reservation : QString::number(ra));
    v.Set(QStringLiteral("RegNo"), stored.Registration());
    v.Set(QStringLiteral("UnitNo"), stored.UnitNumber());
    v.Set(QStringLiteral("GroupNo"), stored.VehicleGroup());
    db::Table& vehicle = screen.Table(QStringLiteral("Vehicle"));
    v.Set(QStringLiteral("EngineSize"), vehicle.isOpen() && !vehicle.eof()
                                            ? QString::number(vehicle.field(QStringLiteral("SIZE")).asInteger()) + QStringLiteral("cc")
                                            : QString());
    // 12. Driver.
    v.Show(QStringLiteral("DriverCaption"), !st.RenterDriving);
    // When the renter drives, the second address would only repeat the first. The fields are
    // emptied, since the previous invoice may have filled them, and the caption has been hidden
    // above.
    if (st.RenterDriving) {
        for (const char* n : {"DriverName", "CoAdd1", "CoAdd2", "CoAdd3", "CoAdd4", "CoPCode"})
            v.Set(QLatin1String(n), QString());
    } else {
        const auto driver = ScrunchAddress(stored.DriverHeader());
        v.Set(QStringLiteral("DriverName"), driver[0]);
        for (int i = 1; i <= 4; ++i)
            v.Set(QStringLiteral("CoAdd%1").arg(i), driver[i]);
        v.Set(QStringLiteral("CoPCode"), QString());
        v.Set(QStringLiteral("DriverCaption"), st.CurrentRentalType == 7 ? QStringLiteral("Delivery address")
                                                                         : QStringLiteral("Driver's name and address (if different)"));
    }
    // 13. Vehicle and payment.
    v.Set(QStringLiteral("MakeModel"), stored.VehicleMake());
    v.Set(QStringLiteral("Charged"), ChargedGroupCode(screen));
    v.Set(QStringLiteral("DamageOut1"), stored.Text("DAMAGEOUT1"));
    v.Set(QStringLiteral("DamageOut2"), stored.Text("DAMAGEOUT2"));
    v.Set(QStringLiteral("BookRef"), stored.Text("BOOKREF"));
    v.Set(QStringLiteral("PaymentMethod"), PaymentMethodText(screen));
    v.Set(QStringLiteral("ValidFrom"), CardDateSlashed(stored.CardFrom()));
    v.Set(QStringLiteral("ValidTo"), CardDateSlashed(stored.CardTo()));
    v.Set(QStringLiteral("CreditCardNumber"),
          CreditSpace(CreditCardMask(stored.CardNumber())));
    const QString issue = stored.Text("CARDISS");
    v.Set(QStringLiteral("Issue"), issue == QLatin1String("0") ? QString() : issue);
    v.Set(QStringLiteral("AuthNumber"), stored.Text("CARDAPP"));
    // 14.
    v.Set(QStringLiteral("MilesOut"), stored.MilesOut());
    v.Set(QStringLiteral("TimeOut"), stored.StartTime());
    v.Set(QStringLiteral("DateOut"), stored.StartDate());
    v.Set(QStringLiteral("RentalType"), stored.RentalTypeCaption());
    const QString invoiceDate = args.invoiceDate.toString(QStringLiteral("dd/MM/yyyy"));
    v.Set(QStringLiteral("PrintDate"), QStringLiteral("P") + st.TodayText);
    v.Set(QStringLiteral("BookDate"), QStringLiteral("B") + stored.EnteredOn());
    v.Set(QStringLiteral("AgreeDate"), QStringLiteral("R") + stored.BookedOutOn());
    v.Set(QStringLiteral("InvDate"), QStringLiteral("I") + invoiceDate);
    v.Set(QStringLiteral("InvoiceDate"), invoiceDate);
    // 15. Refund declaration: on the invoice that closes the agreement, the final invoice of
    // the invoice panel too, since that settles the money as any book-in does.
    const bool declaration = final && ((credit && finalAmount > Currency()) || (!credit && finalAmount < Currency()));
    // The money flows the other way round on a credit note, so a payment to the customer is a
    // positive final amount there and a negative one on an invoice. The text is set regardless and
    // shows only with the declaration.
    v.Show(QStringLiteral("SLHeader"), declaration);
    v.Show(QStringLiteral("RefundText"), declaration);
    v.Set(QStringLiteral("RefundText"), RefundDeclaration(st.CurrencySign, finalAmount, refund));
    // 16. What prints.
    const QStringList returnBoxes = {"DateInCaption", "DateIn", "TimeInCaption", "TimeIn", "QRMileCap1", "MilesIn",
                                     "MilesDrivenCaption", "MilesDriven", "DamageInCaption", "DamageIn1", "DamageIn2"};
    const QStringList vehicleBoxes = {"MMCaption", "MakeModel", "ChargeCaption", "Charged", "GroupNo", "RegCaption", "RegNo",
                                      "UnitCaption", "UnitNo", "EngineCaption", "EngineSize", "DateOutCaption", "DateOut",
                                      "TimeOutCaption", "TimeOut", "QRMileCap2", "MilesOut"};
    const QStringList periodBoxes = {"InvoiceFromCaption", "InvoiceFrom", "InvoiceToCaption", "InvoiceTo"};
    // Every group is shown or hidden explicitly on each print, since the layout remembers the last
    // document. Refunds lose all of them; return details need a final invoice, the mileage
    // estimate an interim one, and the period an invoice that is no credit note.
    for (const QString& n : vehicleBoxes)
        v.Show(n, !refund);
    for (const QString& n : returnBoxes)
        v.Show(n, !refund && final);
    v.Show(QStringLiteral("ReturnStatement"), !refund && final);
    v.Show(QStringLiteral("IntEstHead"), !refund && !final);
    v.Show(QStringLiteral("IntEst"), !refund && !final);
    for (const QString& n : periodBoxes)
        v.Show(n, !refund && !credit);
    v.Show(QStringLiteral("QItem"), !refund);
    v.Show(QStringLiteral("InvoiceText"), !refund);
    // 17. Captions of the kind.
    QString documentName;
    TDocumentKind kind;
    QString number;
    // Credit is tested before refund, so a credit note keeps its own title, captions and file name
    // even if the booking shows no vehicle.
    if (credit) {
        v.Set(QStringLiteral("InvoiceDateCaption"), QStringLiteral("Credit date"));
        v.Set(QStringLiteral("DocType"), QStringLiteral("Credit note number"));
        v.SetTitle(prefix + QStringLiteral("CREDIT NOTE"));
        // Names the agreement whose invoice is being credited; the other branch blanks the field
        // so that it does not linger on the next invoice.
        v.Set(QStringLiteral("CreditRA"), QStringLiteral("Credit invoice") + FormatNumber6(std::int64_t(st.CreditedRANumber)));
        documentName = QStringLiteral("credit note");
        v.Set(QStringLiteral("AgNoCaption"), QStringLiteral("Credit Note No."));
        kind = TDocumentKind::CreditNote;
        number = QString::number(ra);
    } else {
        v.Set(QStringLiteral("InvoiceDateCaption"), (refund ? QStringLiteral("Refund") : QStringLiteral("Invoice")) + QStringLiteral(" date"));
        v.Set(QStringLiteral("DocType"), (refund ? QStringLiteral("Reservation") : QStringLiteral("Invoice")) + QStringLiteral(" number"));
        v.SetTitle(prefix + (refund ? QStringLiteral("ADVANCE DEPOSIT REFUND") : QStringLiteral("INVOICE")));
        v.Set(QStringLiteral("CreditRA"), QString());
        documentName = refund ? QStringLiteral("advance deposit refund") : QStringLiteral("invoice");
        v.Set(QStringLiteral("AgNoCaption"),
              (refund ? QStringLiteral("Reservation") : QStringLiteral("Rental Agreement")) + QStringLiteral(" No."));
        // Refund is tested before final, because a refund can be made on a closing booking as well
        // and must not be filed as an ordinary invoice.
        kind = refund ? TDocumentKind::DepositRefund : final ? TDocumentKind::Invoice : TDocumentKind::InterimInvoice;
        number = refund ? reservation : QString::number(ra);
    }
    // 18-20.
    v.Set(QStringLiteral("DocumentType"), refund ? reservation : FormatRANumber(ra, args.interim));
    const QString fao = stored.Text("INVOICEFAO");
    // The attention line needs both a company rental and a name; a name left over on a private
    // hire is not printed.
    v.Set(QStringLiteral("FTAO"), st.CompanyRental && !fao.isEmpty() ? QStringLiteral("FTAO: ") + fao : QString());
    const QString extensions = stored.Extensions();
    v.Set(QStringLiteral("CashSummary"), CashSummary(Fld(screen, 24), Fld(screen, 25), Fld(screen, 26), extensions));
    // 21. Output; the PDF's name carries the kind and the invoice's sequence.
    const QString path = DocumentPdfPath(ms.GetLocation(TMainState::LocDataFolder), kind, number, args.interim);
    // The interim number is the sequence in the file name, so several invoices of one agreement do
    // not overwrite each other's PDF. A cancelled printer dialog ends the print without a further
    // question.
    OutputDocument(screen, v, path, documentName, args.asPdf, args.preview, false);
}

// Gathers the figures of the closing invoice from the booking and the on-screen totals and passes
// them to PrintInvoice with interim 0. Credit notes come this way too.
void TDocuments::PrintFinalInvoice(TBookMaint& screen, bool asPdf, bool copy)
{
    TBookingState& st = screen.State();
    const TStoredBooking stored(screen);
    int days = screen.Model().DaysToInvoice;
    // The days are taken from the first source that is not 0: the days to invoice on screen, then
    // the invoiced days stored with the booking, then the days to be paid.
    if (days == 0)
        days = int(stored.Int("INVDAYS"));
    if (days == 0)
        days = stored.PayDays();
    TInvoiceArgs args;
    args.asPdf = asPdf;
    args.copy = copy;
    args.interim = 0;
    args.invoiceDate = stored.Date("INVDATE");
    // A booking not yet given an invoice date is dated today.
    if (!args.invoiceDate.isValid())
        args.invoiceDate = st.Today;
    args.days = days;
    const Currency total = Fld(screen, TotalField::InvoiceTotal);
    args.vat = Fld(screen, TotalField::InvoiceVAT);
    // Goods are what remains of the total after VAT, so levy, extras and excess distance are all
    // inside: 122.00 with 20.00 VAT leaves 102.00. The total printed later therefore agrees with
    // the one on screen.
    args.goods = total - args.vat;
    args.rentGoods = Fld(screen, TotalField::HireGoods);
    args.rentVAT = Fld(screen, TotalField::HireVAT);
    // The stored dates are texts and are read back in the format they are written in. A text that
    // does not fit gives an invalid date, which prints as blank.
    args.periodStart = QDate::fromString(stored.StartDate(), QStringLiteral("dd/MM/yyyy"));
    args.periodEnd = QDate::fromString(stored.EndDate(), QStringLiteral("dd/MM/yyyy"));
    // Needed before the call, because PrintInvoice reads this flag to choose between a final and
    // an interim invoice.
    st.ClosingAgreement = true;
    PrintInvoice(screen, args);
}

// ---- the reprint and PDF buttons -----------------------------------------------------------------

void TDocuments::btnPrintClick(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    // Without a vehicle there is no agreement to offer, so the question is skipped and a closed
    // booking goes straight to its refund document.
    const bool hadVehicle = HadVehicle(TStoredBooking(screen));
    int status = st.CurrentStatus;
    if (hadVehicle && status >= 1) {
        AskBox(QStringLiteral("Which document would you like to reprint"), QString(), 0, 12, kGreen, true, true,
               QStringLiteral("Invoice"), QStringLiteral("Agreement"));
        // The result is the number of the button, and the invoice is the first one here.
        // btnAcrobatClick lists the agreement first, so the same result means the other document
        // there.
        if (AskBoxResult() != 1)
            status = 1;
    }
    if (status == 1)
        PrintAgreement(screen, false, true, false, false, QString());
    else if (status == 2)
        PrintFinalInvoice(screen, false, true);
}

void TDocuments::btnAcrobatClick(TBookMaint& screen)
{
    TBookingState& st = screen.State();
    int status = st.CurrentStatus;
    // Deposit totals belong on an agreement that is still out. For a closed one they are switched
    // off below, and the agreement then says that it has been invoiced.
    bool totals = status == 1;
    if (status == 2) {
        AskBox(QStringLiteral("Which Acrobat document would you like to produce"), QString(), 0, 12, kGreen, true, true,
               QStringLiteral("Agreement"), QStringLiteral("Invoice"));
        if (AskBoxResult() == 1) {
            status = 1;
            totals = false;
        }
    }
    if (status == 0)
        PrintConfirmation(screen, true, false, true);
    else if (status == 1)
        PrintAgreement(screen, true, true, false, totals, QString());
    else
        PrintFinalInvoice(screen, true, true);
}

// ---- claims ---------------------------------------------------------------------------------------

void TDocuments::SetAccidentScope(TBookMaint& screen)
{
    // Empties and refills the claims list for the agreement shown. The rows are removed first,
    // even when the table is closed or the booking is only a reservation, so claims of the
    // previous booking cannot remain in view.
    auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGAccident);
    auto* model = grid ? qobject_cast<QStandardItemModel*>(grid->model()) : nullptr;
    if (model)
        model->removeRows(0, model->rowCount());
    db::Table& accident = screen.Table(QStringLiteral("Accident"));
    const std::int64_t ra = TStoredBooking(screen).Int("RA_NO");
    bool any = false;
    // A reservation has no agreement number: its scope would hold every fleet claim.
    if (accident.isOpen() && ra > 0) {
        screen.SetScopes(accident, ra);
        // Looked at before the loop, while the cursor is still on the first row in scope;
        // afterwards the cursor stands at the end. A claim number of 0 does not count as a claim.
        any = !accident.eof() && accident.field(QStringLiteral("ICLAIM")).asInteger() > 0;
        for (; model && !accident.eof(); accident.next()) {
            auto* date = new QStandardItem(accident.field(QStringLiteral("ACC1")).asDate().toString(QStringLiteral("dd/MM/yyyy")));
            // The claim number and type travel unseen in the date cell under two user roles.
            // DBGAccidentDblClick reads them from there, so both places must use the same column
            // and roles.
            date->setData(accident.field(QStringLiteral("ICLAIM")).asInteger(), Qt::UserRole);
            date->setData(accident.field(QStringLiteral("ACCTYPE")).asInteger(), Qt::UserRole + 1);
            model->appendRow({date, new QStandardItem(accident.field(QStringLiteral("ACC2")).asString().trimmed())});
        }
        accident.first();
    }
    // Remembered for btnAccidentClick, which words its question by it without reading the table
    // again.
    hasClaims_ = any;
    screen.SetPageShown(booking::BookPage::AccidentTab, any);
}

void TDocuments::btnAccidentClick(TBookMaint& screen)
{
    // The wording warns when claims exist, as the flag was left by the last SetAccidentScope.
    const bool claims = hasClaims_;
    const QString question = claims ? QStringLiteral("There are insurance claims logged against this agreement\n"
                                                     "Are you sure you want to enter a new insurance claim")
                                    : QStringLiteral("Do you want to enter a new insurance claim");
    if (!AskYesNo(question, false))
        return;
    AskBox(QStringLiteral("What sort of insurance claim do you want to enter"), QString(), 0, 12, kGreen, true, true,
           QStringLiteral("Accident"), QStringLiteral("Theft"));
    // The first button, Accident, gives type 0; any other result is taken as Theft, type 1.
    const int type = AskBoxResult() == 1 ? 0 : 1;
    if (!windows_->ShowClaim(true, true, type, TStoredBooking(screen).Int("UNIT"), TStoredBooking(screen).Int("RA_NO"), 0))
        AskOk(QStringLiteral("The insurance claim processor is already running. Please exit Quintarell and try again"));
    // Runs after the claim window has closed, so a claim just entered appears in the list and
    // brings up its tab.
    SetAccidentScope(screen);
}

void TDocuments::DBGAccidentDblClick(TBookMaint& screen, int row)
{
    auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGAccident);
    auto* model = grid ? qobject_cast<QStandardItemModel*>(grid->model()) : nullptr;
    // The row is checked against the model as it is now; a row that is no longer there is ignored.
    if (!model || row < 0 || row >= model->rowCount())
        return;
    const QStandardItem* item = model->item(row, 0);
    if (!windows_->ShowClaim(false, true, item->data(Qt::UserRole + 1).toInt(), TStoredBooking(screen).Int("UNIT"),
                             TStoredBooking(screen).Int("RA_NO"), item->data(Qt::UserRole).toLongLong()))
        AskOk(QStringLiteral("The insurance claim processor is already running. Please exit Quintarell and try again"));
}

// ---- green cards ----------------------------------------------------------------------------------

void TDocuments::SetGCScope(TBookMaint& screen)
{
    // Fills the green card list as SetAccidentScope fills the claims, but keyed by the reservation
    // number, so cards can also be listed for a booking that has no agreement number yet.
    auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGGreenCard);
    auto* model = grid ? qobject_cast<QStandardItemModel*>(grid->model()) : nullptr;
    if (model)
        model->removeRows(0, model->rowCount());
    db::Table& gc = screen.Table(QStringLiteral("GreenCard"));
    const std::int64_t resNo = TStoredBooking(screen).Int("RESNO");
    bool any = false;
    if (gc.isOpen() && resNo > 0) {
        screen.SetScopes(gc, resNo);
        any = !gc.eof() && gc.field(QStringLiteral("SEQNO")).asInteger() > 0;
        // Reads from the row the cursor is on at the moment of the call, so it is valid only
        // inside the loop, before the table moves on.
        const auto day = [&](const char* f) {
            return gc.field(QLatin1String(f)).asDate().toString(QStringLiteral("dd/MM/yyyy"));
        };
        for (; model && !gc.eof(); gc.next()) {
            auto* first = new QStandardItem(day("REQUESTED"));
            // The first cell carries the card's sequence number and unit under two user roles for
            // DBGGreenCardDblClick.
            first->setData(gc.field(QStringLiteral("SEQNO")).asInteger(), Qt::UserRole);
            first->setData(gc.field(QStringLiteral("UNIT")).asInteger(), Qt::UserRole + 1);
            model->appendRow({first, new QStandardItem(day("DFROM")), new QStandardItem(day("DTO")),
                              new QStandardItem(QString::number(gc.field(QStringLiteral("UNIT")).asInteger())),
                              new QStandardItem(gc.field(QStringLiteral("USER")).asString().trimmed()),
                              new QStandardItem(gc.field(QStringLiteral("PHONE")).asString().trimmed())});
        }
        gc.first();
    }
    hasGreenCards_ = any;
    screen.SetPageShown(booking::BookPage::GCTab, any);
}

void TDocuments::btnGreenCardClick(TBookMaint& screen)
{
    const bool cards = hasGreenCards_;
    const QString question = cards ? QStringLiteral("There are Green Cards issued against this agreement\n"
                                                    "Are you sure you want to request a new Green Card")
                                   : QStringLiteral("Do you want to request a new Green Card");
    if (!AskYesNo(question, false))
        return;
    // Request 0 asks for a new card for the booking's present vehicle. The list is read again
    // afterwards, so that the card shows at once.
    if (!windows_->ShowGreenCard(0, TStoredBooking(screen).Int("UNIT"), TStoredBooking(screen).Int("RESNO")))
        AskOk(QStringLiteral("The Green Card processor is already running. Please exit Quintarell and try again"));
    SetGCScope(screen);
}

void TDocuments::DBGGreenCardDblClick(TBookMaint& screen, int row)
{
    auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGGreenCard);
    auto* model = grid ? qobject_cast<QStandardItemModel*>(grid->model()) : nullptr;
    if (!model || row < 0 || row >= model->rowCount())
        return;
    const QStandardItem* item = model->item(row, 0);
    // The unit comes from the row and not from the booking: a card keeps the vehicle it was
    // requested for, even if the booking has a different one now.
    if (!windows_->ShowGreenCard(item->data(Qt::UserRole).toLongLong(), item->data(Qt::UserRole + 1).toLongLong(),
                                 TStoredBooking(screen).Int("RESNO")))
        AskOk(QStringLiteral("The Green Card processor is already running. Please exit Quintarell and try again"));
}

// ---- the invoice panel ---------------------------------------------------------------------------

void TDocuments::ShowInterimPanel(TBookMaint& screen)
{
    // Attaches first, so the panel's own handlers are connected before it opens; Attach passes the
    // screen on to the interim invoices as its last step.
    Attach(screen);
    Interims().Open(screen, true);
}
