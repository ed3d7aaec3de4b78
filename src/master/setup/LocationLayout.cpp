// The sub-pages of the "Location" page: which site fields each shows and how.
#include "dataui/DataGrid.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "dataui/FieldMemo.h"
#include "main/shell/ProgramAccess.h"
#include "master/setup/FormHelpers.h"
#include "master/setup/LocationPage.h"
#include "master/setup/SetupData.h"
#include "platform/PageControl.h"
#include "platform/PasswordEntry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace setupform;

namespace {

// Creates a titled box with a form layout inside and hands the layout back through form. The
// callers reuse one variable for box after box, so rows go into the box made last; a row added
// after the next call would land in the wrong box. The box has no parent until the caller adds it
// to a page.
QGroupBox* groupBox(const QString& title, QFormLayout** form)
{
    auto* box = new QGroupBox(title);
    *form = new QFormLayout(box);
    return box;
}

// A page whose content scrolls when the window is small.
QVBoxLayout* addScrollPage(QTabWidget* tabs, const QString& title)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    // Lets the content widen with the window; otherwise it would keep its own preferred size
    // inside the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    tabs->addTab(scroll, title);
    // The caller gets the layout, not the page, and fills it from the top; the callers end with
    // addStretch so that spare height collects at the bottom instead of spreading the boxes apart.
    return layout;
}

} // namespace

// Adds a row with an editable VAT code and, beside it, a label for the rate that belongs to the
// code. The edit is bound to the site record and comes back through edit; the rate label is the
// return value. The label is bound to nothing and starts empty: it is only recorded in
// rateDisplays_ together with the field name.
QLabel* TLocationPage::addVATCode(QFormLayout* form, const QString& caption, const QString& field,
                                  dataui::FieldEdit** edit)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    *edit = new dataui::FieldEdit(data_.SystemLink.get(), field);
    (*edit)->setObjectName(field);
    (*edit)->setMaximumWidth(40);
    auto* rate = new QLabel;
    rate->setObjectName(field + "Rate");
    rate->setMinimumWidth(40);
    h->addWidget(*edit);
    h->addWidget(rate);
    h->addWidget(new QLabel("%"));
    h->addStretch();
    addRow(form, caption, row);
    // A field can be listed more than once: RENTVAT and XSVAT each appear in both VAT code boxes,
    // giving two labels for one code. Their object names are then equal too, so a search by name
    // cannot tell them apart, while the member pointers can.
    rateDisplays_ << RateDisplay{field, rate};
    return rate;
}

// The read-only counterpart of addVATCode: the code is a FieldLabel instead of an edit, and the
// rate label is recorded in rateDisplays_ in the same way.
QLabel* TLocationPage::addShownVATCode(QFormLayout* form, const QString& caption, const QString& field)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new dataui::FieldLabel(data_.SystemLink.get(), field));
    auto* rate = new QLabel;
    rate->setObjectName(field + "Rate");
    h->addWidget(rate);
    h->addWidget(new QLabel("%"));
    h->addStretch();
    addRow(form, caption, row);
    rateDisplays_ << RateDisplay{field, rate};
    return rate;
}

void TLocationPage::buildNameAndAddress()
{
    dataui::DataLink* site = data_.SystemLink.get();
    QFormLayout* f = addFormPage(LocationTabs, "Name and address");
    addEdit(f, "Ferrowick location name", site, "NAME", &NameCaption);
    // The five address lines are the fields ADD1 to ADD5. Only the first has a caption; the other
    // four pass an empty one, so that they read as one block.
    for (int i = 1; i <= 5; ++i)
        addEdit(f, i == 1 ? QString("Address") : QString(), site, QString("ADD%1").arg(i));
    addEdit(f, "Telephone", site, "PHONE");
    addEdit(f, "Fax", site, "FAX");
    addEdit(f, "VAT registration number", site, "VAT_NO");
    addEdit(f, "E-mail address", site, "EMAIL");
    addEdit(f, "Web domain name", site, "WEB");
    addEdit(f, "Licensee name", site, "LICENSEE");
}

void TLocationPage::buildDefaults()
{
    dataui::DataLink* site = data_.SystemLink.get();
    QVBoxLayout* page = addScrollPage(LocationTabs, "Defaults");
    QFormLayout* f = nullptr;
    page->addWidget(groupBox("General", &f));
    addEdit(f, "Normal licence issue location", site, "ISSUEDBY");
    addEdit(f, "Top margin on agreements (mm)", site, "TOPMARGIN");
    addEdit(f, "Sundry customer account", site, "SUNDACC");
    addEdit(f, "Marquenta accounts directory", site, "ACCLOC");
    addCheck(f, "Ask for daily rate instead of price list", site, "CONFIRM");
    addCheck(f, "Post invoices into accounts system", site, "AGREE");
    Irish = addCheck(f, "Irish system", site, "IRISH");
    // Connected to clicked, which a change by setChecked does not emit, so IrishExit follows the
    // user's own click and not a state set from code.
    connect(Irish, &QCheckBox::clicked, this, &TLocationPage::IrishExit);

    // The standard excesses and mileage allowance that a new vehicle group starts from.
    auto* excesses = new QWidget;
    auto* grid = new QGridLayout(excesses);
    grid->addWidget(new QLabel("Cars"), 0, 1);
    grid->addWidget(new QLabel("Vans and minibuses"), 0, 2);
    // Each entry is one grid row: the car field goes to column 1 and its van counterpart to column
    // 2. Both are edits on the same site record, and the field name is also the object name.
    const struct {
        const char* caption;
        const char* car;
        const char* van;
    } rows[] = {{"Standard theft excess", "TPW", "VANTPW"},
                {"Standard damage excess", "DAMAGE", "VANDAMAGE"},
                {"Standard overheight excess", "HEIGHT", "VANHEIGHT"},
                {"Standard mileage allowance (free miles per day)", "THOLD", "VANTHOLD"},
                {"Standard excess charge per mile", "TRATE", "VANTRATE"}};
    // Starts at 1 because row 0 holds the column headings.
    int r = 1;
    for (const auto& row : rows) {
        grid->addWidget(new QLabel(row.caption), r, 0);
        auto* car = new dataui::FieldEdit(site, row.car);
        car->setObjectName(row.car);
        auto* van = new dataui::FieldEdit(site, row.van);
        van->setObjectName(row.van);
        grid->addWidget(car, r, 1);
        grid->addWidget(van, r, 2);
        ++r;
    }
    auto* box = new QGroupBox("Excesses");
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(excesses);
    page->addWidget(box);
    page->addStretch();
}

// Builds the rates, the codes that refer to them and the nominal codes. The UK and Irish code
// boxes are both created here, whichever system the site uses, and are kept as members; they are
// two sets of captions over partly the same fields, so an edit in one box changes the value behind
// the other.
void TLocationPage::buildVATNominal()
{
    dataui::DataLink* site = data_.SystemLink.get();
    QVBoxLayout* page = addScrollPage(LocationTabs, "VAT/Nominal");
    QFormLayout* f = nullptr;
    page->addWidget(groupBox("VAT rates", &f));
    // Binds VAT1 to VAT5; the loop for the nominal codes further down binds the matching VAT1NOM
    // to VAT5NOM.
    for (int i = 1; i <= 5; ++i)
        addEdit(f, QString("VAT rate %1 (%)").arg(i), site, QString("VAT%1").arg(i));

    UKVATBox = groupBox("VAT codes", &f);
    RentalVATRate = addVATCode(f, "Rental VAT code", "RENTVAT", &RentalVATCode);
    ExcessVATRate = addVATCode(f, "Excess mileage VAT code", "XSVAT", &ExcessVATCode);
    page->addWidget(UKVATBox);

    IrishVATBox = groupBox("VAT codes", &f);
    // RENTVAT is the general rental code in the UK box, but here it covers only car rentals under
    // 35 days; longer ones use CAROVER. Vans have a code of their own in VANVAT.
    Ender35VATRate = addVATCode(f, "Car rentals under 35 days VAT code", "RENTVAT", &Ender35VATCode);
    Over34VATRate = addVATCode(f, "Car rentals over 34 days VAT code", "CAROVER", &Over34VATCode);
    VanVATRate = addVATCode(f, "Van rentals VAT code", "VANVAT", &VanVATCode);
    ExcessMileageRate = addVATCode(f, "Car excess mileage VAT code", "XSVAT", &ExcessMileageCode);
    // The van excess mileage code is stored in WARN_AGE, although the name suggests something
    // else. The rate label is accordingly named WARN_AGERate.
    IrishExcess2Rate = addVATCode(f, "Van excess mileage VAT code", "WARN_AGE", &IrishExcess2);
    // Of the codes built here, this is the one whose events pass through the page's own
    // eventFilter before the edit gets them.
    IrishExcess2->installEventFilter(this);
    page->addWidget(IrishVATBox);

    page->addWidget(groupBox("System fee", &f));
    // Stands outside the UK and Irish boxes, so that hiding either of those leaves it in view.
    SysFeeVATRate = addVATCode(f, "System fee VAT code", "SFVAT", &SysFeeVATCode);

    page->addWidget(groupBox("Nominal codes", &f));
    addEdit(f, "Rental", site, "RENTNOM");
    addEdit(f, "Excess mileage", site, "XSNOM");
    addEdit(f, "Bank", site, "BANKNOM");
    addEdit(f, "Debtors control", site, "CONTNOM");
    for (int i = 1; i <= 5; ++i)
        addEdit(f, QString("VAT rate %1").arg(i), site, QString("VAT%1NOM").arg(i));
    // The code credited with the insurance tax that invoices charge on extras and the waiver.
    addEdit(f, "Insurance tax", site, "IPTNOM");
    page->addStretch();
}

// The site's insurance terms are only displayed here: no widget on this page is an edit. Some
// labels are bound to fields of the site record, while others are plain labels that are kept as
// members or in lists because their text has to be set from code.
void TLocationPage::buildInsurance()
{
    dataui::DataLink* site = data_.SystemLink.get();
    QVBoxLayout* page = addScrollPage(LocationTabs, "Insurance");
    QFormLayout* f = nullptr;

    page->addWidget(groupBox("Drivers", &f));
    addShown(f, "Minimum age allowed for rental", site, "MIN_AGE");
    addShown(f, "Maximum age allowed for rental", site, "MAX_AGE");
    addShown(f, "Minimum age for minibus rental", site, "MMINAGE");
    addShown(f, "Maximum age for minibus rental", site, "MMAXAGE");
    addShown(f, "Minimum driving experience (minibuses)", site, "MEXP");
    addShown(f, "Minimum customer excess for minibus rental", site, "MDEPOSIT");
    addShown(f, "Minimum customer excess for CDW minibus rental", site, "MDEPOSIT2");
    // From here f is the form of this new box, so the four rows below go into it even though the
    // box joins the page only after them. The box is a member, which allows the whole set of rules
    // to be shown or hidden together.
    ExtraAgeBox = groupBox("Further age and experience rules", &f);
    addShown(f, "Minimum age", site, "MINAGE2");
    addShown(f, "Maximum age", site, "MAXAGE2");
    addShown(f, "Experience limit 1", site, "MEXP1");
    addShown(f, "Experience limit 2", site, "MEXP2");
    page->addWidget(ExtraAgeBox);

    page->addWidget(groupBox("Insurance premium", &f));
    addShown(f, "IPT rate %age", site, "INSTAXRATE", 2, &FirstTaxCaption);
    addShown(f, "Premium %age", site, "INSRATE", 2);
    addShown(f, "Minimum monthly premium", site, "MIN_INS", 2);
    addShown(f, "Customer own insurance premium %age", site, "COIRATE", 2);
    SilentRisk = addShown(f, "Silent risk rate", site, "SILENTRISK", 2, &SilentRiskCaption);
    addShown(f, "Insurance premium tax number", site, "IPTNO");
    // PremiumBasis and COIValue are not bound to a field and start empty. For the second one the
    // caption label returned by addRow is kept as well, so that caption and value can be handled
    // as a pair.
    PremiumBasis = new QLabel;
    addRow(f, "Insurance premium basis", PremiumBasis);
    COIValue = new QLabel;
    COICaption = addRow(f, "Apply minimum premium to COI rentals", COIValue);

    // The insurance products with their VAT codes and insurance taxes.
    auto* products = new QGroupBox("Insurance products");
    auto* grid = new QGridLayout(products);
    grid->addWidget(new QLabel("VAT code"), 0, 1);
    grid->addWidget(new QLabel("Rate per day"), 0, 4);
    // One entry per product, laid out as caption, VAT code, the rate of that code, insurance tax
    // and rate per day in columns 0 to 4. The "Insurance" row shows INSTAXRATE, the same field as
    // "IPT rate %age" in the premium box above.
    const struct {
        const char* caption;
        const char* vat;
        const char* tax;
        const char* rate;
    } rows[] = {{"Insurance", "INSVAT", "INSTAXRATE", ""},
                {"Customer own insurance", "COIVAT", "COITAXRATE", ""},
                {"Personal accident insurance", "PAIVAT", "PAITAXRATE", "PAIRATE"},
                {"Goods in transit", "GITVAT", "GITTAXRATE", "GITRATE"},
                {"Personal accident over 8 seats", "PA8VAT", "PA8TAXRATE", "PA8RATE"},
                {"Personal effects insurance", "PEVAT", "PETAXRATE", "PERATE"}};
    int r = 1;
    for (const auto& row : rows) {
        grid->addWidget(new QLabel(row.caption), r, 0);
        auto* code = new dataui::FieldLabel(site, row.vat);
        code->setObjectName(row.vat);
        grid->addWidget(code, r, 1);
        auto* rate = new QLabel;
        rate->setObjectName(QString(row.vat) + "Rate");
        grid->addWidget(rate, r, 2);
        // Works like the rows of addVATCode: the label is empty until the rate is filled in by way
        // of this list.
        rateDisplays_ << RateDisplay{row.vat, rate};
        auto* taxCaption = new QLabel("Insurance tax %age");
        // Collects the tax caption of each row, six in all and in row order, so that they can be
        // changed together.
        InsuranceTaxCaptions << taxCaption;
        // Caption and tax value share one small widget, so that they occupy a single grid cell and
        // stay next to each other.
        auto* taxRow = new QWidget;
        auto* h = new QHBoxLayout(taxRow);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(taxCaption);
        auto* tax = new dataui::FieldLabel(site, row.tax);
        tax->setDecimals(2);
        h->addWidget(tax);
        grid->addWidget(taxRow, r, 3);
        // A product without a rate field name leaves column 4 blank, instead of getting a label
        // bound to no field.
        if (*row.rate) {
            auto* perDay = new dataui::FieldLabel(site, row.rate);
            perDay->setDecimals(2);
            grid->addWidget(perDay, r, 4);
        }
        ++r;
    }
    page->addWidget(products);

    SystemFeesBox = groupBox("System fees", &f);
    // In these site fields the plain name is the lower rate and the suffix 1 the normal one:
    // R_RATE and R_RATE1. The monthly summaries number them differently, with 1 for lower and 2
    // for normal. The letters differ too: L stands for cross-hire here, but for the lease fee
    // there.
    addShown(f, "System fee %age (lower)", site, "R_RATE", 2);
    addShown(f, "System fee %age (normal)", site, "R_RATE1", 2);
    addShown(f, "Cross-hire fee %age (lower)", site, "L_RATE", 2);
    addShown(f, "Cross-hire fee %age (normal)", site, "L_RATE1", 2);
    addShown(f, "Marketing fee %age (lower)", site, "M_RATE", 2);
    addShown(f, "Marketing fee %age (normal)", site, "M_RATE1", 2);
    addShown(f, "Revenue threshold of the system fees", site, "SYSTHRESH");
    page->addWidget(SystemFeesBox);
    page->addStretch();
}

// Each text has a tab of its own in a nested tab control. The memos are added directly, without
// the scrolling page that the form pages use.
void TLocationPage::buildTextBoxes()
{
    dataui::DataLink* site = data_.SystemLink.get();
    auto* tabs = new platform::PageControl;
    // The order of the entries is the order of the tabs. Invoice and reprint texts are separate
    // fields (INVTEXT and INVRTEXT, INTTEXT and INTRTEXT), so changing one leaves the other as it
    // was.
    const struct {
        const char* title;
        const char* field;
    } texts[] = {{"Reservation confirmation", "BOOKTEXT"},
                 {"Booking enquiry", "ENQTEXT"},
                 {"Rental agreement", "AGREETEXT"},
                 {"Agreement amendments", "AMENDTEXT"},
                 {"Invoice", "INVTEXT"},
                 {"Invoice reprint", "INVRTEXT"},
                 {"Credit note", "CREDTEXT"},
                 {"Interim invoice", "INTTEXT"},
                 {"Interim invoice reprint", "INTRTEXT"}};
    for (const auto& t : texts) {
        auto* memo = new dataui::FieldMemo(site, t.field);
        memo->setObjectName(t.field);
        tabs->addTab(memo, t.title);
    }
    LocationTabs->addTab(tabs, "Text boxes");
}

// Holds the settings of both kinds of price list. The check box on HIRETYPE stands above the two
// panels in a widget of its own, so it stays reachable whichever panel is shown; the panels are
// members for that reason.
void TLocationPage::buildPriceBands()
{
    dataui::DataLink* site = data_.SystemLink.get();
    QVBoxLayout* page = addScrollPage(LocationTabs, "Price list bands");
    QFormLayout* f = nullptr;
    auto* top = new QWidget;
    f = new QFormLayout(top);
    OldPriceList = addCheck(f, "Use old price list", site, "HIRETYPE");
    connect(OldPriceList, &QCheckBox::clicked, this, &TLocationPage::OldPriceListExit);
    page->addWidget(top);

    OldPriceListPanel = groupBox("Old price list", &f);
    // LOW_WEEK holds a number of days, the point at which the monthly hire rate begins, and not a
    // weekly figure.
    addEdit(f, "Days to monthly hire rate", site, "LOW_WEEK");
    page->addWidget(OldPriceListPanel);

    // Built directly and not with groupBox, which would give it a form layout; the bands need a
    // grid with two value columns.
    PriceBandPanel = new QGroupBox("Price list bands (upper day limit of each band)");
    auto* grid = new QGridLayout(PriceBandPanel);
    grid->addWidget(new QLabel("Cars"), 0, 1);
    grid->addWidget(new QLabel("Vans and minibuses"), 0, 2);
    // The band number serves as the grid row as well, row 0 being the headings. Band 3 binds DCAR3
    // in row 3, column 1, and DVAN3 in row 3, column 2.
    for (int n = 1; n <= 9; ++n) {
        grid->addWidget(new QLabel(QString("Band %1").arg(n)), n, 0);
        auto* car = new dataui::FieldEdit(site, QString("DCAR%1").arg(n));
        car->setObjectName(QString("DCAR%1").arg(n));
        auto* van = new dataui::FieldEdit(site, QString("DVAN%1").arg(n));
        van->setObjectName(QString("DVAN%1").arg(n));
        grid->addWidget(car, n, 1);
        grid->addWidget(van, n, 2);
    }
    page->addWidget(PriceBandPanel);
    page->addStretch();
}

// Mostly a display of the site's state: RSITEID and RCONNECT near the end are the only fields that
// can be edited here.
void TLocationPage::buildSystem()
{
    dataui::DataLink* site = data_.SystemLink.get();
    QVBoxLayout* page = addScrollPage(LocationTabs, "System");
    QFormLayout* f = nullptr;
    page->addWidget(groupBox("Accounting", &f));
    addShown(f, "Current financial year", site, "ACC_YEAR");
    addShown(f, "Current financial period", site, "ACC_PERIOD");
    addShown(f, "Current month", site, "CurrentMonth");
    addShown(f, "Financial year-end month", site, "YearEndMonth");
    // The current number comes from the sequence table through SeqnoLink, whereas the number at
    // the start of the month below is COSTART of the site record. It is built by hand because its
    // object name differs from its field name.
    auto* cashOut = new dataui::FieldLabel(data_.SeqnoLink.get(), "SEQNO");
    cashOut->setObjectName("CashOutNumber");
    addRow(f, "Current cashout number", cashOut);
    addShown(f, "Cashout number at start of month", site, "COSTART");

    page->addWidget(groupBox("Dates", &f));
    addShown(f, "Date system started", site, "D_START");
    // The fifth argument is passed only to reach the sixth, which hands back the caption label.
    // Value and caption are both kept, so the row can be hidden completely.
    Honeymoon = addShown(f, "Date honeymoon period ends", site, "D_HM", -1, &HoneymoonCaption);
    addShown(f, "Date last month end run", site, "D_LASTRUN");
    addShown(f, "Date of last cashout update", site, "D_LASTCASH");
    addShown(f, "Date of last cashout (month end)", site, "D_PREVCO");
    addShown(f, "Date of last program update", site, "D_LASTUP");
    addShown(f, "Date of last nominal update", site, "D_NOM");
    addShown(f, "MID report last submitted on", site, "DMID");

    page->addWidget(groupBox("System", &f));
    addShown(f, "Current system version number", site, "VERSION");
    addShown(f, "Maximum days between rentals to flag a regular source", site, "MAXDAYS");
    DataFilesLocation = new QLabel;
    // Lets the user select the path with the mouse and copy it, although it cannot be edited.
    DataFilesLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addRow(f, "Location of data files", DataFilesLocation);
    // This label and the two similar ones below start with the fixed text "Yes" and are not bound
    // to a field; the text changes only when code sets it.
    SendMonthEnd = new QLabel("Yes");
    addRow(f, "Send month end reports", SendMonthEnd);
    RemoteEnabled = new QLabel("Yes");
    addRow(f, "Remote server enabled", RemoteEnabled);
    SubmitMID = new QLabel("Yes");
    addRow(f, "Submit MID data", SubmitMID);
    addEdit(f, "Remote server site ID", site, "RSITEID");
    addEdit(f, "Remote server IP address", site, "RCONNECT");
    page->addStretch();
}

// Nothing on this page is bound to a table. The combo box picks a program and the entry holds its
// password, so the slots connected at the end have to carry the text between the entry and the
// stored passwords.
void TLocationPage::buildPasswords()
{
    QFormLayout* f = addFormPage(LocationTabs, "Passwords");
    PasswordCombo = new QComboBox;
    PasswordCombo->addItems(ProgramDescriptions());
    addRow(f, "Program", PasswordCombo);
    UserPassword = new QLineEdit;
    platform::MakePasswordEntry(UserPassword);
    // Limits a password to 10 characters. Qt applies the limit to text set from code as well and
    // cuts off the rest.
    UserPassword->setMaxLength(10);
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(UserPassword);
    PasswordNote = new QLabel;
    h->addWidget(PasswordNote);
    h->addStretch();
    addRow(f, "Password", row);
    btnClearPasswords = new QPushButton("Clear all passwords");
    f->addRow(QString(), btnClearPasswords);
    // Connected last on purpose of order: filling an empty combo box moves its index from -1 to 0
    // and emits this signal, and at that point UserPassword and PasswordNote do not exist yet.
    connect(PasswordCombo, &QComboBox::currentIndexChanged, this, &TLocationPage::PasswordComboChange);
    // editingFinished comes on Enter or when the entry loses the focus, so the slot sees a
    // finished password and not each keystroke.
    connect(UserPassword, &QLineEdit::editingFinished, this, &TLocationPage::UserPasswordExit);
    connect(btnClearPasswords, &QPushButton::clicked, this, &TLocationPage::btnClearPasswordsClick);
}

// Shows the monthly statistics as a list of runs on the left and the figures of one run on the
// right. The grid and the labels use the same StatsLink, so the labels follow the record on which
// the link stands, and no code is needed here to connect the two.
void TLocationPage::buildSummaries()
{
    dataui::DataLink* stats = data_.StatsLink.get();
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    StatsGrid = new dataui::DataGrid;
    StatsGrid->setLink(stats);
    StatsGrid->addColumn("RunPeriod", "Period");
    StatsGrid->addColumn("D_RUN", "Date run");
    layout->addWidget(StatsGrid, 1);

    SummaryTabs = new platform::PageControl;
    QFormLayout* f = addFormPage(SummaryTabs, "General");
    const std::pair<const char*, const char*> general[] = {
        {"FLEETBF", "Fleet brought forward"},       {"FLEETADD", "Vehicles added"},
        {"FLEETSOLD", "Vehicles off the fleet"},    {"FLEETWO", "Vehicles written off"},
        {"REVDAYS", "Revenue days"},                {"CLOSED", "Total invoices"},
        {"TOTMILES", "Total mileage"},              {"RENTREV", "Rental revenue"},
        {"LEASEREV", "Cross-hire revenue"},         {"EXTRAREV", "Revenue from extras"},
        {"SUNDINC", "Sundry income"},               {"PARTS", "Service parts"},
        {"LABOUR", "Service labour"},               {"PREPARTS", "Preparation parts"},
        {"PRELABOUR", "Preparation labour"},        {"VAV", "Average vehicles on fleet"},
        {"AVRENT", "Average rental period"},        {"VCLPERDAY", "Average vehicles on hire per day"},
        {"USABILITY", "Usability"},                 {"RPUPD", "RPUPD"},
        {"RPVPM", "RPVPM"}};
    for (const auto& [field, caption] : general)
        addShown(f, caption, stats, field, 2);

    QWidget* revenuePage = nullptr;
    f = addFormPage(SummaryTabs, "Revenue", &revenuePage);
    // The index is looked up once and stored. Inserting or removing a tab in front of this one
    // afterwards would make the stored number point at another page; the same holds for
    // summaryInsurancePage_.
    summaryRevenuePage_ = SummaryTabs->indexOf(revenuePage);
    const struct {
        const char* kind;
        const char* caption;
    } fees[] = {{"R", "System fee"}, {"C", "Cross-hire fee"}, {"M", "Marketing fee"}, {"L", "Lease fee"}};
    // The field names are put together from the fee's letter and the rate number. For the
    // cross-hire fee at the normal rate that gives CNET2, CVAT2 and CTotal2; four fees at two
    // rates with three figures each make 24 rows.
    for (const auto& fee : fees) {
        for (int rate = 1; rate <= 2; ++rate) {
            const QString which = rate == 1 ? " (lower)" : " (normal)";
            addShown(f, QString(fee.caption) + which + " net", stats, QString("%1NET%2").arg(fee.kind).arg(rate), 2);
            addShown(f, QString(fee.caption) + which + " VAT", stats, QString("%1VAT%2").arg(fee.kind).arg(rate), 2);
            addShown(f, QString(fee.caption) + which + " total", stats, QString("%1Total%2").arg(fee.kind).arg(rate));
        }
    }
    addShown(f, "Total net", stats, "TotalNet");
    addShown(f, "Total VAT", stats, "TotalVAT");
    addShown(f, "Total", stats, "TotalTotal");

    QWidget* insurancePage = nullptr;
    f = addFormPage(SummaryTabs, "Insurance", &insurancePage);
    summaryInsurancePage_ = SummaryTabs->indexOf(insurancePage);
    // INSRATE and INSTAXRATE also exist in the site record, but these are bound to the statistics,
    // so they show what is stored with the month and not the site's present rates.
    const std::pair<const char*, const char*> insurance[] = {
        {"INSREV", "Insurable revenue"},   {"INSRATE", "Premium %age"},     {"INSTAXRATE", "Insurance tax %age"},
        {"N_INSTOT", "Insurance total"},   {"COIVAL", "COI rentals"},       {"CRTREV", "Courtesy car revenue"},
        {"CRTCOIREV", "Courtesy car revenue (COI)"}};
    for (const auto& [field, caption] : insurance)
        addShown(f, caption, stats, field, 2);
    // The two silent-risk rows sit in a panel with its own form, added as one row across the full
    // width, so that they can be hidden in one step. The zero margins keep them level with the
    // rows above.
    SilentRiskPanel = new QWidget;
    auto* silent = new QFormLayout(SilentRiskPanel);
    silent->setContentsMargins(0, 0, 0, 0);
    addShown(silent, "Silent-risk rate", stats, "SRRATE", 2);
    addShown(silent, "Silent-risk premium", stats, "SRPREM", 2);
    f->addRow(SilentRiskPanel);
    // Built in the same way as the silent-risk panel, but separate from it, so either can be
    // hidden without the other.
    BelowMinimumPanel = new QWidget;
    auto* below = new QFormLayout(BelowMinimumPanel);
    below->setContentsMargins(0, 0, 0, 0);
    addShown(below, "Total below minimum premium", stats, "MINDAYS");
    f->addRow(BelowMinimumPanel);

    f = addFormPage(SummaryTabs, "Work in progress");
    // Four kinds of work in progress, each with its amount brought forward (BF) and carried
    // forward (CF).
    const std::pair<const char*, const char*> wip[] = {
        {"WIPBF", "Rental brought forward"},          {"WIPCF", "Rental carried forward"},
        {"IWIPBF", "Insurance brought forward"},      {"IWIPCF", "Insurance carried forward"},
        {"CWIPBF", "Customer own insurance brought forward"}, {"CWIPCF", "Customer own insurance carried forward"},
        {"XWIPBF", "Cross-hire brought forward"},     {"XWIPCF", "Cross-hire carried forward"}};
    for (const auto& [field, caption] : wip)
        addShown(f, caption, stats, field, 2);
    // The stretch factors 1 for the grid and 2 here share the width at about one third to two
    // thirds.
    layout->addWidget(SummaryTabs, 2);
    LocationTabs->addTab(page, "Monthly summaries");
}

// Adds the two logs as grids, each on its own link. Both have a column named "Operation", but it
// is a field of a different table in each, so a change to one does not affect the other.
void TLocationPage::buildLogs()
{
    BackupGrid = new dataui::DataGrid;
    BackupGrid->setLink(data_.BackupLink.get());
    BackupGrid->addColumn("BUDATE", "Date");
    BackupGrid->addColumn("BUTIME", "Time");
    BackupGrid->addColumn("Operation", "Operation");
    BackupGrid->addColumn("BUUSER", "User name");
    BackupGrid->addColumn("RUTO", "Folder used");
    BackupGrid->addColumn("Status", "Status");
    // The layout is created with this widget as its parent and belongs to it, so no pointer to it
    // needs to be kept. The mail grid below is wrapped in the same way.
    auto* backups = new QWidget;
    (new QVBoxLayout(backups))->addWidget(BackupGrid);
    LocationTabs->addTab(backups, "Backups");

    MailGrid = new dataui::DataGrid;
    MailGrid->setLink(data_.MailLink.get());
    MailGrid->addColumn("Operation", "Operation");
    MailGrid->addColumn("MAILDATE", "Date");
    MailGrid->addColumn("MAILTIME", "Time");
    MailGrid->addColumn("USER", "User name");
    auto* mail = new QWidget;
    (new QVBoxLayout(mail))->addWidget(MailGrid);
    LocationTabs->addTab(mail, "Mail");
}
