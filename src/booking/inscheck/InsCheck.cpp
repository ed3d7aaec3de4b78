/*
 * Checks a driver's dates, employment, licence and convictions against the insurance rules and
 * lights the rules that apply in red on a rule sheet. Mode 1 is a free-standing check with open
 * entries; other modes belong to an agreement, where the entries are locked and a refused driver
 * can still pass with a clearance code. The mode and an agreement driver's result must be set
 * before the window is shown, because FormActivate reads them then. result_ holds the outcome,
 * while closeResult_ is what result_ becomes when the window is simply closed.
 */
#include "booking/inscheck/InsCheck.h"

#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/LicenceFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace precheck;

namespace {

const char* const kEmptyDate = "  /  /    ";

// An empty masked entry still yields its separators, so a blank date comes back as an invalid
// QDate, which callers have to test for.
QDate dateOf(const QLineEdit* e) { return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy")); }

// The text doubles as the object name, so a label can be found by its wording. Rule lines made
// with no text get their name from the caller instead.
QLabel* ruleLabel(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(text);
    l->setWordWrap(true);
    return l;
}

} // namespace

TInsCheck::TInsCheck(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TInsCheck"));
    setWindowTitle(QStringLiteral("Insurance validation pre-check"));
    // Only the name is set here; FormActivate opens the log for an agreement showing and done()
    // closes it again.
    clearLog_.setTableName(QStringLiteral("CLEARLOG.ADT"));
    BuildWindow();
}

TInsCheck::~TInsCheck() { clearLog_.close(); }

// Labels that a check can light are stored in rules_ under the rule's key, which is how SetCheck
// finds them later. The combo boxes stay empty until ReadStandardData fills them.
void TInsCheck::BuildWindow()
{
    auto* outer = new QVBoxLayout(this);

    // Tool bar and verdict.
    auto* bar = new QHBoxLayout;
    btnClear = new QPushButton(QStringLiteral("Clear"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setToolTip(QStringLiteral("Clear out the insurance details on screen"));
    btnCheck = new QPushButton(QStringLiteral("Check"), this);
    btnCheck->setObjectName(QStringLiteral("btnCheck"));
    btnCheck->setToolTip(QStringLiteral("Check the insurance details entered"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setToolTip(QStringLiteral("Close the insurance validation pre-check"));
    for (QPushButton* b : {btnClear, btnCheck, btnClose}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one. Here Enter is kept for moving between the entries.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btnCheck, &QPushButton::clicked, this, [this] { btnCheckClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    VerdictLabel = new QLabel(this);
    VerdictLabel->setObjectName(QStringLiteral("Verdict"));
    VerdictLabel->setWordWrap(true);
    QFont big = VerdictLabel->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    VerdictLabel->setFont(big);
    VerdictLabel->setStyleSheet(QStringLiteral("color: red"));
    bar->addWidget(VerdictLabel, 1);
    outer->addLayout(bar);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    // Entries.
    auto* entries = new QGridLayout;
    body->addLayout(entries);
    int row = 0;
    // The grid row is captured by reference, so each call takes the next line and the entries that
    // follow carry on below it.
    auto addDate = [&](const QString& caption, const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setInputMask(QStringLiteral("99/99/9999"));
        entries->addWidget(new QLabel(caption, this), row, 0);
        entries->addWidget(e, row++, 1, 1, 3);
        e->installEventFilter(this);
        return e;
    };
    DateOfBirth = addDate(QStringLiteral("Date of birth"), QStringLiteral("DateOfBirth"));
    DatePassed = addDate(QStringLiteral("Date passed test"), QStringLiteral("DatePassed"));
    cbGroup = new QComboBox(this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->installEventFilter(this);
    entries->addWidget(new QLabel(QStringLiteral("Vehicle group"), this), row, 0);
    entries->addWidget(cbGroup, row++, 1, 1, 3);
    cbEmployment = new QComboBox(this);
    cbEmployment->setObjectName(QStringLiteral("cbEmployment"));
    cbEmployment->installEventFilter(this);
    entries->addWidget(new QLabel(QStringLiteral("Employment type"), this), row, 0);
    entries->addWidget(cbEmployment, row++, 1, 1, 3);
    cbNonUK = new QCheckBox(QStringLiteral("Non-UK licence"), this);
    cbNonUK->setObjectName(QStringLiteral("cbNonUK"));
    cbNonUK->installEventFilter(this);
    entries->addWidget(cbNonUK, row++, 1, 1, 3);
    entries->addWidget(new QLabel(QStringLiteral("Month"), this), row, 1);
    entries->addWidget(new QLabel(QStringLiteral("Year"), this), row, 2);
    entries->addWidget(new QLabel(QStringLiteral("Conviction code"), this), row++, 3);
    for (int i = 0; i < 4; ++i) {
        Month[i] = new QLineEdit(this);
        Month[i]->setObjectName(QStringLiteral("Month%1").arg(i + 1));
        Month[i]->setMaxLength(2);
        Year[i] = new QLineEdit(this);
        Year[i]->setObjectName(QStringLiteral("Year%1").arg(i + 1));
        Year[i]->setMaxLength(4);
        cbConvict[i] = new QComboBox(this);
        cbConvict[i]->setObjectName(QStringLiteral("cbConvict%1").arg(i + 1));
        ConvictionAge[i] = new QLabel(this);
        ConvictionAge[i]->setObjectName(QStringLiteral("ConvictionAge%1").arg(i + 1));
        for (QWidget* w : {static_cast<QWidget*>(Month[i]), static_cast<QWidget*>(Year[i]),
                           static_cast<QWidget*>(cbConvict[i])})
            w->installEventFilter(this);
        entries->addWidget(Month[i], row, 1);
        entries->addWidget(Year[i], row, 2);
        entries->addWidget(cbConvict[i], row, 3);
        entries->addWidget(ConvictionAge[i], row++, 4);
    }
    AgeText = new QLabel(this);
    AgeText->setObjectName(QStringLiteral("AgeText"));
    DrivingText = new QLabel(this);
    DrivingText->setObjectName(QStringLiteral("DrivingText"));
    TypeText = new QLabel(this);
    TypeText->setObjectName(QStringLiteral("TypeText"));
    entries->addWidget(new QLabel(QStringLiteral("Age"), this), row, 0);
    entries->addWidget(AgeText, row++, 1, 1, 3);
    entries->addWidget(new QLabel(QStringLiteral("Driving for"), this), row, 0);
    entries->addWidget(DrivingText, row++, 1, 1, 3);
    entries->addWidget(new QLabel(QStringLiteral("Type"), this), row, 0);
    entries->addWidget(TypeText, row++, 1, 1, 3);

    // Clearance panel.
    ClearancePanel = new QFrame(this);
    ClearancePanel->setObjectName(QStringLiteral("ClearancePanel"));
    auto* cg = new QGridLayout(ClearancePanel);
    ClearanceCodeEdit = new QLineEdit(ClearancePanel);
    ClearanceCodeEdit->setObjectName(QStringLiteral("ClearanceCode"));
    ClearanceCodeEdit->setMaxLength(6);
    ClearanceExcessEdit = new QLineEdit(ClearancePanel);
    ClearanceExcessEdit->setObjectName(QStringLiteral("ClearanceExcess"));
    ClearanceExcessEdit->setMaxLength(5);
    ClearanceExpiryEdit = new QLineEdit(ClearancePanel);
    ClearanceExpiryEdit->setObjectName(QStringLiteral("ClearanceExpiry"));
    ClearanceExpiryEdit->setInputMask(QStringLiteral("99/99/9999"));
    // Hidden in its own right, so showing ClearancePanel later does not bring it into view.
    ClearanceExpiryEdit->hide();
    RANumber = new QLabel(ClearancePanel);
    RANumber->setObjectName(QStringLiteral("RANumber"));
    for (QLineEdit* e : {ClearanceCodeEdit, ClearanceExcessEdit, ClearanceExpiryEdit})
        e->installEventFilter(this);
    // setText does not emit textEdited, so this does not call itself. It does move the cursor to
    // the end, so the position is put back; otherwise typing in the middle of a code would jump.
    connect(ClearanceCodeEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = ClearanceCodeEdit->cursorPosition();
        ClearanceCodeEdit->setText(t.toUpper());
        ClearanceCodeEdit->setCursorPosition(pos);
    });
    cg->addWidget(new QLabel(QStringLiteral("Clearance code"), ClearancePanel), 0, 0);
    cg->addWidget(ClearanceCodeEdit, 0, 1);
    cg->addWidget(RANumber, 0, 2);
    cg->addWidget(new QLabel(QStringLiteral("Excess"), ClearancePanel), 1, 0);
    cg->addWidget(ClearanceExcessEdit, 1, 1);
    cg->addWidget(ClearanceExpiryEdit, 2, 1);
    ClearancePanel->hide();
    entries->addWidget(ClearancePanel, row++, 0, 1, 5);
    // A hidden carrier: SetDriverDetails writes the renter number here and CheckClearanceCode
    // compares it with the log.
    RenterNumber = new QLabel(QStringLiteral("0"), this);
    RenterNumber->setObjectName(QStringLiteral("RenterNumber"));
    RenterNumber->hide();
    entries->setRowStretch(row, 1);

    // The rule sheet.
    auto* sheet = new QVBoxLayout;
    body->addLayout(sheet, 1);
    // The key can differ from the text. The minibus, car and non-UK lines start empty and get
    // their wording from the limits in FormActivate, while their keys stay fixed for SetCheck.
    auto addRule = [&](QLayout* l, QWidget* parent, const QString& key, const QString& text) {
        QLabel* label = ruleLabel(parent, text);
        rules_.insert(key, label);
        l->addWidget(label);
        return label;
    };
    auto* excluded = new QGroupBox(QStringLiteral("Excluded drivers"), this);
    auto* el = new QVBoxLayout(excluded);
    // This line and the next are not put in rules_, so a check cannot light them; the clerk has to
    // judge them by eye.
    el->addWidget(ruleLabel(excluded, QStringLiteral("Learner drivers")));
    el->addWidget(ruleLabel(excluded, QStringLiteral("Drivers using the vehicle for carriage of passengers for hire or reward")));
    addRule(el, excluded, OccupationHeading, OccupationHeading);
    for (const QString& o : OccupationLabels())
        addRule(el, excluded, o, o);
    sheet->addWidget(excluded);

    auto* qualifying = new QGroupBox(QStringLiteral("Qualifying drivers"), this);
    auto* ql = new QVBoxLayout(qualifying);
    addRule(ql, qualifying, MinibusHeading, MinibusHeading);
    addRule(ql, qualifying, MinibusRule, QString())->setObjectName(QStringLiteral("MinibusLine"));
    addRule(ql, qualifying, CarHeading, CarHeading);
    addRule(ql, qualifying, CarRule, QString())->setObjectName(QStringLiteral("CarLine"));
    addRule(ql, qualifying, NonUKRule, QString())->setObjectName(QStringLiteral("NonUKLine"));
    sheet->addWidget(qualifying);

    auto* endorse = new QGroupBox(
        QStringLiteral("Endorsement rules - Check for codes, fines, disqualifications on licence"), this);
    auto* enl = new QGridLayout(endorse);
    QLabel* eh = ruleLabel(endorse, EndorsementHeading);
    rules_.insert(EndorsementHeading, eh);
    enl->addWidget(eh, 0, 0, 1, 4);
    int i = 0;
    for (const QString& code : EndorsementLabels()) {
        QLabel* l = ruleLabel(endorse, code);
        rules_.insert(code, l);
        // Four codes to a row below the heading: the fifth code, i = 4, lands in row 2, column 0.
        enl->addWidget(l, 1 + i / 4, i % 4);
        ++i;
    }
    sheet->addWidget(endorse);

    auto* minor = new QGroupBox(QStringLiteral("Minor convictions"), this);
    auto* ml = new QGridLayout(minor);
    MinorRuleLink = ruleLabel(minor, MinorLink);
    MinorRuleLink->setCursor(Qt::PointingHandCursor);
    MinorRuleLink->setTextInteractionFlags(Qt::NoTextInteraction);
    // A label has no click signal, so eventFilter turns a mouse release into a click and
    // underlines the text while the pointer is over it.
    MinorRuleLink->installEventFilter(this);
    MinorRuleLink->setAttribute(Qt::WA_Hover);
    rules_.insert(MinorLink, MinorRuleLink);
    ml->addWidget(MinorRuleLink, 0, 0, 1, 3);
    i = 0;
    for (const QString& code : MinorLabels()) {
        QLabel* l = ruleLabel(minor, code);
        rules_.insert(code, l);
        ml->addWidget(l, 1 + i / 3, i % 3);
        ++i;
    }
    sheet->addWidget(minor);

    auto* watch = new QGroupBox(this);
    auto* wl = new QVBoxLayout(watch);
    for (const char* t : {"Watch out for endorsement codes ending with 2, 4 or 6 - they should be treated the same as "
                          "codes ending with 0",
                          "Aiding, Abetting, Counselling or Procuring ", "The 0 will be changed to 2 e.g. IN10 becomes IN12",
                          "Causing or Permitting", "The 0 will be changed to 4 e.g. PL10 becomes PL14", "Inciting",
                          "The 0 will be changed to 6 e.g. DD30 becomes DD36"})
        wl->addWidget(ruleLabel(watch, QString::fromUtf8(t)));
    sheet->addWidget(watch);
    sheet->addStretch(1);
}

// ---- operations -----------------------------------------------------------------------------

void TInsCheck::SetFormType(int mode, const QString& heading)
{
    // FormActivate reads both values, so they must be set before the window is shown. The heading
    // is used in the title of an agreement showing only.
    mode_ = mode;
    heading_ = heading;
}

// Hands in the outcome of an earlier check. In an agreement showing a value above 2 counts as
// refused and brings up the clearance panel.
void TInsCheck::SetResult(int result) { result_ = result; }

// Kept for the next ClearData, which selects these positions once and then returns both to -1,
// meaning no choice.
void TInsCheck::SetInCombos(int group, int employment)
{
    presetGroup_ = group;
    presetEmployment_ = employment;
}

// Stops with false at the first table that does not open, leaving the lists after it empty.
// Filling an empty combo box selects its first entry, so the selection has to be set afterwards,
// as ClearData and SetDriverDetails do.
bool TInsCheck::ReadStandardData()
{
    codeItems_.clear();
    groupTypes_.clear();
    groupTypeTexts_.clear();
    for (QComboBox* c : cbConvict)
        c->clear();
    cbGroup->clear();
    cbEmployment->clear();

    db::Table r7;
    r7.setTableName(QStringLiteral("R7.ADT"));
    if (!OpenTable(r7, QStringLiteral("TYPE"), DataFolder, QStringLiteral("Conviction codes")))
        return false;
    // The first four characters of an item are read back as the code by CodePosition and
    // ValidateConviction, so the text must go on starting with it.
    for (r7.first(); !r7.eof(); r7.next())
        codeItems_ << r7.field(QStringLiteral("TYPE")).asString().trimmed() + " - " +
                          r7.field(QStringLiteral("DESCR")).asString().trimmed();
    r7.close();
    for (QComboBox* c : cbConvict)
        c->addItems(codeItems_);

    db::Table groups;
    groups.setTableName(QStringLiteral("GROUPS.ADT"));
    if (!OpenTable(groups, QStringLiteral("GROUP"), DataFolder, QStringLiteral("Vehicle groups")))
        return false;
    // The descriptions come from a shared table, which is not closed here and may be left on
    // another record.
    db::Table* r12 = MainState().R12();
    for (groups.first(); !groups.eof(); groups.next()) {
        cbGroup->addItem(groups.field(QStringLiteral("DESC")).asString().trimmed());
        // Kept untrimmed because it is also the search key; CheckTheRenter trims it when it needs
        // the number.
        const QString type = groups.field(QStringLiteral("VCLTYPE")).asString();
        groupTypes_ << type;
        QString text;
        if (r12 && r12->isOpen() && r12->seek(type, db::SeekMode::Exact))
            text = r12->field(QStringLiteral("DESCR")).asString().trimmed();
        // Added even when no description was found, so that both lists stay in step with the
        // positions in cbGroup.
        groupTypeTexts_ << text;
    }
    groups.close();

    db::Table r6;
    r6.setTableName(QStringLiteral("R6.ADT"));
    if (!OpenTable(r6, QStringLiteral("TYPE"), DataFolder, QStringLiteral("Employment types")))
        return false;
    for (r6.first(); !r6.eof(); r6.next())
        cbEmployment->addItem(r6.field(QStringLiteral("DESCR")).asString().trimmed());
    r6.close();
    return true;
}

// Finds a code by the first four characters of the list items, ignoring case. An unknown code
// gives the list's size, one past the last position: with 40 items, 40. SetDriverDetails turns
// such a value into no selection.
int TInsCheck::CodePosition(const QString& code) const
{
    const QString c = code.trimmed().toUpper();
    for (int i = 0; i < codeItems_.size(); ++i)
        if (codeItems_.at(i).left(4).toUpper() == c)
            return i;
    return static_cast<int>(codeItems_.size());
}

// Empties the entries and both results, so closing the window afterwards reports 0. Lit rules are
// left to ClearChecks, which callers run as well.
void TInsCheck::ClearData()
{
    DateOfBirth->clear();
    DatePassed->clear();
    for (int i = 0; i < 4; ++i) {
        Month[i]->clear();
        Year[i]->clear();
        cbConvict[i]->setCurrentIndex(-1);
        ConvictionAge[i]->hide();
    }
    cbGroup->setCurrentIndex(presetGroup_);
    cbEmployment->setCurrentIndex(presetEmployment_);
    cbNonUK->setChecked(false);
    AgeText->hide();
    DrivingText->hide();
    TypeText->hide();
    VerdictLabel->clear();
    result_ = 0;
    closeResult_ = 0;
    // The presets serve one clearing only: the first selects them, a later press of Clear leaves
    // both boxes without a choice.
    presetGroup_ = -1;
    presetEmployment_ = -1;
    RenterNumber->setText(QStringLiteral("0"));
    clip_ = Clipboard();
}

// Keeps lit_ and the red colour in step. A label with no widget on the sheet is still recorded in
// lit_.
void TInsCheck::SetCheck(const QString& label, bool on)
{
    if (on)
        lit_.insert(label);
    else
        lit_.remove(label);
    if (QLabel* l = rules_.value(label))
        l->setStyleSheet(on ? QStringLiteral("color: red") : QString());
}

// Takes the marks and the verdict away but leaves the entries and result_ alone. CheckTheRenter
// starts with it, so marks from the previous driver do not mix with the new ones.
void TInsCheck::ClearChecks()
{
    for (auto it = rules_.constBegin(); it != rules_.constEnd(); ++it)
        it.value()->setStyleSheet(QString());
    lit_.clear();
    VerdictLabel->clear();
    cbNonUK->setStyleSheet(QString());
}

QString TInsCheck::Verdict() const { return VerdictLabel->text(); }

void TInsCheck::ShowVerdict() { VerdictLabel->setText(VerdictText(result_)); }

// Reads one conviction line and appends it to lines once its month, year and code have passed.
// False means the line cannot be used, and CheckTheRenter then reports the driver as not checked.
bool TInsCheck::ValidateConviction(int i, QList<ConvictionEntry>* lines)
{
    // The month decides whether a line is in use. Without one, a leftover year or code is wiped
    // and the line counts as no conviction, not as an error.
    if (Month[i]->text().trimmed().isEmpty()) {
        Year[i]->clear();
        cbConvict[i]->setCurrentIndex(-1);
        return true;
    }
    // The upper bound comes before the lower one: months 1 to 12 here, years 1900 to 2100 below.
    if (!ValidateCurrencyEdit(Month[i], QStringLiteral("%2.0f"), Currency::fromInt(12), Currency::fromInt(1)))
        return false;
    if (!ValidateCurrencyEdit(Year[i], QStringLiteral("%4.0f"), Currency::fromInt(2100), Currency::fromInt(1900)))
        return false;
    const int code = cbConvict[i]->currentIndex();
    // A conviction without a listed code must fail the line; skipping it would let the driver be
    // judged as if it did not exist.
    if (code < 0 || code >= codeItems_.size())
        return false;
    ConvictionEntry e;
    e.month = Month[i]->text().trimmed().toInt();
    e.year = Year[i]->text().trimmed().toInt();
    e.code = codeItems_.at(code).left(4);
    ConvictionAge[i]->setText(QString::number(AgeConvict(e.month, e.year, db::today())) + " years old");
    ConvictionAge[i]->show();
    lines->append(e);
    return true;
}

// Validates the entries, hands them to ApplyRules and shows what comes back: age, years driving,
// vehicle type, lit rules and verdict. Both results are reset first, so nothing from an earlier
// driver survives if the check stops early.
void TInsCheck::CheckTheRenter()
{
    ClearChecks();
    result_ = 0;
    closeResult_ = 0;
    bool ok = true;
    if (mode_ == 1) {
        // The && stops at the first date that fails, so the clerk deals with one entry at a time;
        // the group and employment questions wait until both dates are good.
        ok = ValidateDateEdit(DateOfBirth, false, QStringLiteral("date of birth")) &&
             ValidateDateEdit(DatePassed, false, QStringLiteral("date the driving test was passed"));
        if (ok && cbGroup->currentIndex() < 0) {
            AskOk(QStringLiteral("Please enter the vehicle group you will be renting to this driver"));
            ok = false;
        }
        if (ok && cbEmployment->currentIndex() < 0) {
            AskOk(QStringLiteral("Please enter the type of employment for this driver"));
            ok = false;
        }
    } else {
        // Within an agreement the driver's pages have checked the dates; anything unreadable
        // still cannot pass as checked.
        ok = dateOf(DateOfBirth).isValid() && dateOf(DatePassed).isValid();
    }
    QList<ConvictionEntry> convictions;
    // Stops at the first bad line, and does not run if the dates or choices have already failed.
    for (int i = 0; ok && i < 4; ++i)
        ok = ValidateConviction(i, &convictions);

    if (ok) {
        CheckInput in;
        in.dateOfBirth = dateOf(DateOfBirth);
        in.testPassed = dateOf(DatePassed);
        const int g = cbGroup->currentIndex();
        // The position in cbGroup is also the position in groupTypes_: with the third group
        // chosen, g = 2 reads the third type. With no group chosen the type is 0.
        in.vehicleType = g >= 0 && g < groupTypes_.size() ? groupTypes_.at(g).trimmed().toInt() : 0;
        in.employmentPosition = cbEmployment->currentIndex();
        in.nonUKLicence = cbNonUK->isChecked();
        in.convictions = convictions;
        // Read anew for each check, as FormActivate does for the rule sheet, so both work from the
        // period numbers in force at the time.
        in.limits = Limits::FromPeriodNumbers([](int n) { return MainState().PeriodNumbers(n); });
        in.today = db::today();
        const CheckOutcome out = ApplyRules(in);
        AgeText->setText(QString::number(out.age));
        DrivingText->setText(QString::number(out.yearsDriving) + " years");
        TypeText->setText(g >= 0 && g < groupTypeTexts_.size() ? groupTypeTexts_.at(g) : QString());
        AgeText->show();
        DrivingText->show();
        TypeText->show();
        for (const QString& label : out.lit)
            SetCheck(label, true);
        result_ = out.result;
        // The minor convictions rule needs the clerk: in mode 0 the answer can still turn this
        // result into Declined.
        if (result_ == MinorRule)
            result_ = ConfirmMinorRule();
        // Reached only when the check ran to its end, so entries that failed validation do not
        // replace the copied ones.
        if (mode_ == 1)
            CopyToClipboard();
    } else {
        // An input error or a conviction code missing from the list: the driver was not
        // checked, which never counts as accepted.
        result_ = NotChecked;
    }
    // From here on, closing the window reports this outcome, including NotChecked.
    closeResult_ = result_;
    ShowVerdict();
}

// Mode 0 puts the rule as a question, where No gives Declined. Other modes show it for information
// and keep MinorRule.
int TInsCheck::ConfirmMinorRule() { return ShowMinorRule(mode_ == 0); }

// Also called from the link on the rule sheet, which drops the return value, so reading the rule
// there leaves result_ as it was.
int TInsCheck::ShowMinorRule(bool ask)
{
    const QString text = MinorRuleText(minorExcess_, ask);
    if (ask)
        return AskYesNo(text, true) ? MinorRule : Declined;
    AskOk(text);
    return MinorRule;
}

// Combo boxes are saved as list positions, not texts, so the values mean something only against
// the same lists; -1 stands for no choice.
void TInsCheck::CopyToClipboard()
{
    clip_.dateOfBirth = DateOfBirth->text();
    clip_.testPassed = DatePassed->text();
    clip_.group = cbGroup->currentIndex();
    clip_.employment = cbEmployment->currentIndex();
    for (int i = 0; i < 4; ++i) {
        clip_.month[i] = Month[i]->text();
        clip_.year[i] = Year[i]->text();
        clip_.code[i] = cbConvict[i]->currentIndex();
    }
}

// Positions refer to the lists filled by ReadStandardData, so those must be loaded first. Nothing
// is checked here; that is left to CheckTheRenter.
void TInsCheck::SetDriverDetails(const DriverDetails& d)
{
    // Padded to six places, so 57 becomes four blanks and 57; CheckClearanceCode trims it before
    // turning it back into a number.
    RenterNumber->setText(QString::number(d.renterNumber).rightJustified(6, QLatin1Char(' ')));
    DateOfBirth->setText(d.dateOfBirth);
    DatePassed->setText(d.testPassed);
    cbGroup->setCurrentIndex(d.group);
    cbEmployment->setCurrentIndex(d.employment);
    cbNonUK->setChecked(d.nonUKLicence);
    for (int i = 0; i < 4; ++i) {
        // Each line is emptied first, so a driver with fewer convictions does not inherit the last
        // one's. Convictions beyond the fourth are not taken over.
        Month[i]->clear();
        Year[i]->clear();
        cbConvict[i]->setCurrentIndex(-1);
        if (i < d.convictions.size()) {
            Month[i]->setText(d.convictions[i].month);
            Year[i]->setText(d.convictions[i].year);
            // A position past the end, as CodePosition gives for an unknown code, becomes no
            // selection. With a month filled in, ValidateConviction then fails the line and the
            // driver ends as not checked.
            cbConvict[i]->setCurrentIndex(d.convictions[i].code < cbConvict[i]->count() ? d.convictions[i].code : -1);
        }
    }
}

// The reservation number goes into RANumber, from where CheckClearanceCode reads it back to
// compare with the log.
void TInsCheck::SetClearance(const QString& code, const QString& excess, int reservation)
{
    ClearanceCodeEdit->setText(code.trimmed());
    ClearanceExcessEdit->setText(excess.trimmed());
    ClearanceExpiryEdit->clear();
    RANumber->setText(QString::number(reservation));
}

QString TInsCheck::ClearanceCode() const { return ClearanceCodeEdit->text().trimmed(); }
QString TInsCheck::ClearanceExcess() const { return ClearanceExcessEdit->text().trimmed(); }
// Not trimmed like the other two: the text keeps the mask's separators even when no date was
// entered.
QString TInsCheck::ClearanceExpiry() const { return ClearanceExpiryEdit->text(); }

// Tests the code's form, then the excess, then the code against the clearance log. A failure
// leaves the window open and result_ unchanged; success records Cleared and closes the window.
bool TInsCheck::CheckClearanceCode()
{
    const QString code = ClearanceCodeEdit->text().trimmed().toUpper();
    if (!IsValidClearanceCode(code)) {
        AskOk(ClearanceFaultText(ClearanceFault::Incorrect));
        ClearanceCodeEdit->setFocus();
        return false;
    }
    // The excess must lie between 0 and 99999, which matches the field's five characters.
    if (!ValidateCurrencyEdit(ClearanceExcessEdit, QStringLiteral("%5.0f"), Currency::fromInt(99999), Currency()))
        return false;
    // Stays empty when the log is closed or lacks the code, and CheckClearance is given that empty
    // value to judge.
    std::optional<ClearanceLogRow> logged;
    if (clearLog_.isOpen() && clearLog_.seek(code, db::SeekMode::Exact)) {
        logged = ClearanceLogRow{static_cast<int>(clearLog_.field(QStringLiteral("RENTER")).asInteger()),
                                 clearLog_.field(QStringLiteral("EXPIRY")).asDate(),
                                 static_cast<int>(clearLog_.field(QStringLiteral("RESNO")).asInteger())};
    }
    // The log's renter, expiry and reservation are compared with the driver on screen and today's
    // date, so the code alone is not enough.
    const ClearanceFault fault = CheckClearance(code, logged, RenterNumber->text().trimmed().toInt(),
                                                RANumber->text().trimmed().toInt(), db::today());
    if (fault != ClearanceFault::None) {
        AskOk(ClearanceFaultText(fault));
        ClearanceCodeEdit->setFocus();
        return false;
    }
    // Stored trimmed and in capitals, the form that was checked, so ClearanceCode() hands the
    // caller exactly that.
    ClearanceCodeEdit->setText(code);
    result_ = Cleared;
    // Set together with result_, replacing the Declined that FormActivate put there for a refused
    // driver.
    closeResult_ = Cleared;
    done(QDialog::Accepted);
    return true;
}

// Close stays enabled, so a locked window can still be left, and the clearance fields are not
// touched because FormActivate shows or hides their panel.
void TInsCheck::EnableEntries(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(DateOfBirth), static_cast<QWidget*>(DatePassed),
                       static_cast<QWidget*>(cbGroup), static_cast<QWidget*>(cbEmployment),
                       static_cast<QWidget*>(cbNonUK), static_cast<QWidget*>(btnClear),
                       static_cast<QWidget*>(btnCheck)})
        w->setEnabled(on);
    for (int i = 0; i < 4; ++i) {
        Month[i]->setEnabled(on);
        Year[i]->setEnabled(on);
        cbConvict[i]->setEnabled(on);
    }
}

// ---- showing and closing ---------------------------------------------------------------------

void TInsCheck::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once per showing: a message box over the window does not start it afresh.
    if (!event->spontaneous())
        FormActivate();
}

void TInsCheck::FormActivate()
{
    // Taken from the scheme flags at each showing and used when ShowMinorRule words the rule.
    minorExcess_ = MinorRuleExcess(MainState().GetFlags(TMainState::FlagScheme));
    // In an agreement the details come from the driver's pages and are shown here for reading
    // only.
    EnableEntries(mode_ == 1);
    closeResult_ = 0;
    ClearancePanel->hide();
    const Limits limits = Limits::FromPeriodNumbers([](int n) { return MainState().PeriodNumbers(n); });
    rules_.value(MinibusRule)->setText(MinibusLine(limits));
    rules_.value(CarRule)->setText(CarLine(limits));
    rules_.value(NonUKRule)->setText(NonUKLine(limits));
    // The lists are read once and kept for later showings. This must come before ClearData, whose
    // preset positions need filled combo boxes.
    if (codeItems_.isEmpty())
        ReadStandardData();
    if (mode_ == 1) {
        ClearData();
        ClearChecks();
        DateOfBirth->setFocus();
        setWindowTitle(QStringLiteral("Insurance validation pre-check"));
        return;
    }
    // Every showing names the driver checked, and a driver who failed stays failed however the
    // window is closed, until a clearance code is accepted.
    setWindowTitle(QStringLiteral("Insurance validation for ") + heading_);
    // Example: a driver handed in with result 3 gets closeResult_ Declined, so closing without a
    // valid code reports Declined. With 2 or less closeResult_ stays 0.
    if (result_ > 2)
        closeResult_ = Declined;
    if (!clearLog_.isOpen()
        && !OpenTable(clearLog_, QStringLiteral("CODE"), DataFolder, QStringLiteral("Clearance log"))) {
        // Without the clearance log no code can be checked: the driver stays refused.
        result_ = Declined;
        closeResult_ = Declined;
        return;
    }
    // Offered to refused drivers only, and after the log has opened, since the code is looked up
    // there.
    if (result_ > 2) {
        ClearancePanel->show();
        ClearanceCodeEdit->setFocus();
    }
}

void TInsCheck::btnClearClick()
{
    ClearData();
    ClearChecks();
    DateOfBirth->setFocus();
}

void TInsCheck::btnCloseClick()
{
    // Replaces the outcome with the one prepared for closing: the last check's result, 0 if there
    // was none, or Declined for a refused driver in an agreement.
    result_ = closeResult_;
    done(QDialog::Accepted);
}

// QDialog calls this for Escape and the title bar's close button, so those ways out set the result
// just as the Close button does.
void TInsCheck::reject() { btnCloseClick(); }

// Closing, declining and accepting a code all end here, so the log is released on each of these
// paths and FormActivate opens it again next time.
void TInsCheck::done(int r)
{
    clearLog_.close();
    QDialog::done(r);
}

// Serves two purposes: it makes the minor convictions label act as a link, and it gives Enter and
// Escape their meaning in the entry fields.
bool TInsCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MinorRuleLink) {
        if (event->type() == QEvent::MouseButtonRelease) {
            ShowMinorRule(false);
            return true;
        }
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont f = MinorRuleLink->font();
            f.setUnderline(event->type() == QEvent::Enter);
            MinorRuleLink->setFont(f);
        }
        // Hover events are passed on, so the label still gets its own handling of them; only the
        // click above is used up.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool clearance =
        watched == ClearanceCodeEdit || watched == ClearanceExcessEdit || watched == ClearanceExpiryEdit;
    // Escape in a clearance field declines the driver outright and closes with Rejected; in other
    // fields it does the same as the Close button.
    if (key->key() == Qt::Key_Escape) {
        if (clearance) {
            result_ = Declined;
            closeResult_ = Declined;
            done(QDialog::Rejected);
        } else {
            btnCloseClick();
        }
        return true;
    }
    if (enter) {
        // Enter in the code field only moves on to the excess, since both are needed; from the
        // excess it starts the clearance check.
        if (watched == ClearanceExcessEdit || watched == ClearanceExpiryEdit)
            CheckClearanceCode();
        else
            focusNextChild();
        // The key is used up here, so the dialog does not act on Enter a second time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
