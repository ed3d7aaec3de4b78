/*
 * Maintains special rates, one record per vehicle group and code, on top of the browse and edit
 * frame of TMaintFrame. Moving to a record computes its group description and whether the group is
 * for vans, and that answer selects the day bands shown in the eleven rate rows. With the old
 * price list the rows are set once, when the tables open, and stay the same. Adding a rate swaps
 * the normal panels for a group and code entry, and no record is inserted until both have been
 * checked.
 */
#include "master/tariffs/TariffMaint.h"

#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/shell/AskBoxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using dataui::FieldEdit;
using namespace master;

namespace {

// This list drives both the 0 to 9999 range and the zeroing of a new record, so a rate field left
// out would get neither. It holds the fields of both price lists, whichever is in use.
const char* const rateFields[] = {"DAILY",     "ADDITIONAL", "WEEKLY", "MONTHLY", "OVERNIGHT", "WEEKEND",
                                  "THREEHOUR", "ADDHOUR",    "DBAND1", "DBAND2",  "DBAND3",    "DBAND4",
                                  "DBAND5",    "DBAND6",     "DBAND7", "DBAND8",  "DBAND9",    "DBAND10"};

} // namespace

TTariffMaint::TTariffMaint(QWidget* parent)
    : TMaintFrame(QStringLiteral("TARIFF"),
                  {QStringLiteral("special rate"), QStringLiteral("Do you really want to delete this special rate"),
                   QStringLiteral("Special rate information has been changed. Save these changes"),
                   QStringLiteral("Special rates")},
                  parent),
      vehicle_(OwnTable(QStringLiteral("VEHICLE"))), groups_(OwnTable(QStringLiteral("GROUPS")))
{
    setObjectName(QStringLiteral("TTariffMaint"));
    setWindowTitle(QStringLiteral("Maintain customer special rates"));
    dataui::DataLink& link = MainLink();
    link.addCalculatedField(QStringLiteral("Vans"));
    link.addCalculatedField(QStringLiteral("GroupDescription"));
    link.calcFields = [this] { TariffCalcFields(); };
    for (const char* f : rateFields)
        link.setRange(QString::fromLatin1(f), 0, 9999);
    link.setRange(QStringLiteral("THRESHOLD"), 0, 9999);
    link.setRange(QStringLiteral("THRESHRATE"), 0, 9999);

    Grid->addColumn(QStringLiteral("TARIFF"), QStringLiteral("Code"));
    Grid->addColumn(QStringLiteral("GroupDescription"), QStringLiteral("Group description"));

    auto* outer = new QHBoxLayout(Detail);
    outer->setContentsMargins(0, 0, 0, 0);

    // The record panel: code, group, free miles and excess charge, the insert controls.
    auto* recordPanel = new QWidget(Detail);
    auto* record = new QVBoxLayout(recordPanel);
    auto* head = new QFormLayout();
    head->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    record->addLayout(head);
    auto* codeRow = new QWidget(recordPanel);
    auto* codeLayout = new QHBoxLayout(codeRow);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    TariffCode = new FieldEdit(&link, QStringLiteral("TARIFF"), codeRow);
    // The code is part of the key that btnAddCodeClick() checks for duplicates, so it is shown but
    // not editable. A code is entered through NewCode.
    TariffCode->setEnabled(false);
    NewCode = new QLineEdit(codeRow);
    NewCode->setMaxLength(4);
    codeLayout->addWidget(TariffCode);
    codeLayout->addWidget(NewCode);
    head->addRow(QStringLiteral("Tariff code"), codeRow);
    auto* groupRow = new QWidget(recordPanel);
    auto* groupLayout = new QHBoxLayout(groupRow);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    GroupDescription = new dataui::FieldLabel(&link, QStringLiteral("GroupDescription"), groupRow);
    GroupCombo = new QComboBox(groupRow);
    GroupCombo->setEditable(true);
    // The box is editable so that a group can be typed, and NoInsert keeps typed text from
    // becoming a list entry.
    GroupCombo->setInsertPolicy(QComboBox::NoInsert);
    groupLayout->addWidget(GroupDescription);
    groupLayout->addWidget(GroupCombo, 1);
    head->addRow(QStringLiteral("Vehicle group"), groupRow);

    ExcessPanel = new QWidget(recordPanel);
    auto* excess = new QFormLayout(ExcessPanel);
    excess->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    excess->setContentsMargins(0, 0, 0, 0);
    Threshold = new FieldEdit(&link, QStringLiteral("THRESHOLD"), ExcessPanel);
    excess->addRow(QStringLiteral("Free miles per day"), Threshold);
    ThresholdRate = new FieldEdit(&link, QStringLiteral("THRESHRATE"), ExcessPanel);
    ThresholdRate->setDecimals(2);
    excess->addRow(QStringLiteral("Excess charge p/mile"), ThresholdRate);
    PerDay = new dataui::FieldCheckBox(QStringLiteral("Charge excess mileage on rental"), &link,
                                       QStringLiteral("PERDAY"), ExcessPanel);
    PerDay->setToolTip(QStringLiteral("Check this box if you want to charge excess mileage on the entire rental"));
    excess->addRow(PerDay);
    record->addWidget(ExcessPanel);

    auto* buttons = new QHBoxLayout();
    btnAddCode = new QPushButton(QStringLiteral("Add code"), recordPanel);
    btnRejectCode = new QPushButton(QStringLiteral("Reject"), recordPanel);
    buttons->addWidget(btnAddCode);
    buttons->addWidget(btnRejectCode);
    buttons->addStretch();
    record->addLayout(buttons);
    record->addStretch();
    outer->addWidget(recordPanel, 1);

    // The rate panel: eleven rows of caption and rate.
    RatePanel = new QWidget(Detail);
    auto* rates = new QGridLayout(RatePanel);
    for (int i = 0; i < 11; ++i) {
        RateCaptions[i] = new QLabel(RatePanel);
        // Made without a field. SetRates() binds each edit when its row is first shown, which is
        // why the rows start hidden.
        RateEdits[i] = new FieldEdit(RatePanel);
        RateEdits[i]->setAlignment(Qt::AlignRight);
        rates->addWidget(RateCaptions[i], i, 0);
        rates->addWidget(RateEdits[i], i, 1);
        RateCaptions[i]->hide();
        RateEdits[i]->hide();
    }
    auto* note = new QLabel(QStringLiteral("Changing a special rate while there are agreements open using that special "
                                           "rate may cause prices to alter if the time and date of return varies"),
                            RatePanel);
    note->setWordWrap(true);
    // Grid rows 0 to 10 hold the rates, so the note takes row 11 across both columns.
    rates->addWidget(note, 11, 0, 1, 2);
    outer->addWidget(RatePanel, 1);

    for (FieldEdit* e : {Threshold, ThresholdRate}) {
        e->setAlignment(Qt::AlignRight);
        SizeToText(e, 8);
    }
    for (FieldEdit* e : RateEdits)
        SizeToText(e, 8);
    SizeToText(TariffCode, 5);
    SizeToText(NewCode, 5);
    // textEdited is not emitted by setText(), so the handler does not call itself. setText() moves
    // the cursor to the end, so its position is kept and restored; otherwise typing in the middle
    // of a code would jump.
    connect(NewCode, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int pos = NewCode->cursorPosition();
        NewCode->setText(text.toUpper());
        NewCode->setCursorPosition(pos);
    });
    connect(btnAddCode, &QPushButton::clicked, this, [this] { btnAddCodeClick(); });
    connect(btnRejectCode, &QPushButton::clicked, this, [this] { btnRejectCodeClick(); });
    showInsertControls(false);

    // Comes last, when the controls that TablesOpened() and MainDataChange() work on exist.
    FormCreate({{&vehicle_, QString(), QStringLiteral("Vehicles")},
                {&groups_, QStringLiteral("GROUP"), QStringLiteral("Groups")},
                {&MainTable(), QStringLiteral("GROUP"), QStringLiteral("Special rates")}});
}

void TTariffMaint::TablesOpened()
{
    // The price list flag is read once here. Fixed rows can be shown straight away, but day bands
    // depend on the record's group and wait for DBEdit1Change().
    fixedRates_ = MainState().GetFlags(TMainState::FlagOldPriceList);
    if (fixedRates_)
        applyRows(FixedRateRows());
}

void TTariffMaint::TariffCalcFields()
{
    dataui::DataLink& link = MainLink();
    if (!Ready() || !link.hasRecord())
        return;
    const QString group = MainTable().field(QStringLiteral("GROUP")).asString();
    QString description;
    bool vans = false;
    // Only the first two characters of GROUP are used as the key. A group that is not found leaves
    // the description empty and counts as cars.
    if (groups_.isOpen() && groups_.seek(LeftStr(group, 2), db::SeekMode::Exact)) {
        description = groups_.field(QStringLiteral("DESC")).asString();
        vans = IsCommercialType(groups_.field(QStringLiteral("VCLTYPE")).asString());
    }
    link.setCalculated(QStringLiteral("Vans"), vans);
    // The kind is added to the text, so a commercial group described as "Transit" reads "Transit
    // Vans".
    link.setCalculated(QStringLiteral("GroupDescription"),
                       description + QLatin1Char(' ') + (vans ? QStringLiteral("Vans") : QStringLiteral("Cars")));
}

// Rows count from 1 while the arrays count from 0, and a row outside 1 to 11 is ignored.
void TTariffMaint::SetRates(int row, bool visible, const QString& caption, const QString& field)
{
    if (row < 1 || row > 11)
        return;
    QLabel* label = RateCaptions[row - 1];
    FieldEdit* edit = RateEdits[row - 1];
    label->setText(caption);
    label->setVisible(visible);
    edit->setVisible(visible);
    // Binding is skipped when the edit already shows this field. A hidden row keeps its earlier
    // binding until it is shown with another field, as when row 3 goes from DBAND3 to WEEKEND.
    if (visible && edit->fieldName() != field) {
        edit->bind(&MainLink(), field);
        edit->setDecimals(2);
    }
}

void TTariffMaint::applyRows(const RateRows& rows)
{
    for (int i = 0; i < 11; ++i)
        SetRates(i + 1, rows[i].visible, rows[i].caption, rows[i].field);
}

// Rebuilds the day-band rows when the record's kind differs from the one they were built for.
// Limits of 3, 7 and 0 give "1-3" on DBAND1, "4-7" on DBAND2, "8+" on DBAND3 and the weekend rate
// on row 4, with rows 5 to 11 hidden.
void TTariffMaint::DBEdit1Change()
{
    if (fixedRates_ || !Ready())
        return;
    const bool vans = MainLink().calculated(QStringLiteral("Vans")).toBool();
    // Moving between records of the same kind leaves captions and bindings alone.
    if (bandsBuiltFor_ == int(vans))
        return;
    bandsBuiltFor_ = int(vans);
    std::array<int, 9> limits{};
    for (int i = 0; i < 9; ++i)
        limits[i] = vans ? MainState().Vans(i) : MainState().Cars(i);
    applyRows(DayBandRows(limits));
}

void TTariffMaint::MainDataChange()
{
    TMaintFrame::MainDataChange();
    // Checked on every record change, because the next record may belong to a group of the other
    // kind.
    DBEdit1Change();
}

// The insert state has no flag of its own; it is read from the button that showInsertControls()
// shows or hides. isHidden() gives the right answer even while the window itself is not on screen.
bool TTariffMaint::InsertingCode() const { return !btnAddCode->isHidden(); }

// The two sets of controls exclude each other: either the record with its rates or the entry of a
// new group and code.
void TTariffMaint::showInsertControls(bool on)
{
    RatePanel->setVisible(!on);
    ExcessPanel->setVisible(!on);
    TariffCode->setVisible(!on);
    GroupDescription->setVisible(!on);
    NewCode->setVisible(on);
    GroupCombo->setVisible(on);
    btnAddCode->setVisible(on);
    btnRejectCode->setVisible(on);
}

void TTariffMaint::SetGroupCombo()
{
    GroupCombo->clear();
    // Each entry must begin with the group code, because btnAddCodeClick() takes the first two
    // characters as the group. The space after it pads a one-character code to two.
    for (groups_.first(); !groups_.eof(); groups_.next())
        GroupCombo->addItem(groups_.field(QStringLiteral("GROUP")).asString() + QLatin1Char(' ')
                            + groups_.field(QStringLiteral("DESC")).asString() + QStringLiteral(" (")
                            + VehicleTypeDescription(groups_.field(QStringLiteral("VCLTYPE")).asString(), true)
                            + QLatin1Char(')'));
    // Qt selects the first item added to an empty combo box. Clearing index and text makes the
    // user choose, and an empty text is refused when adding.
    GroupCombo->setCurrentIndex(-1);
    GroupCombo->setEditText(QString());
}

void TTariffMaint::btnInsertClick()
{
    if (!AskYesNo(QStringLiteral("Do you wish to add a new special rate"), true)) {
        MRead();
        return;
    }
    BrowseOff(false);
    NewCode->clear();
    SetGroupCombo();
    showInsertControls(true);
    GroupCombo->setFocus();
}

// Checks the group, the code, that the group exists and that the pair is new, in that order. Each
// failure returns with the insert controls still shown, so the entry can be corrected.
void TTariffMaint::btnAddCodeClick()
{
    const QString groupText = GroupCombo->currentText();
    if (groupText.trimmed().isEmpty()) {
        GroupCombo->setFocus();
        return;
    }
    const QString code = NewCode->text().trimmed().toUpper();
    if (code.isEmpty()) {
        NewCode->setFocus();
        return;
    }
    const QString group = LeftStr(groupText, 2);
    // A rate for a group that does not exist would never be used.
    if (!groups_.seek(group, db::SeekMode::Exact)) {
        AskOk(QStringLiteral("This vehicle group is not on file"));
        GroupCombo->setFocus();
        return;
    }
    dataui::DataLink& link = MainLink();
    // The key is the group followed by the code: "AB" and "VIP1" are sought as "ABVIP1". The group
    // is not trimmed yet, so the code of a one-character group still begins at the third position.
    if (link.seekOrStay(group + LeftStr(code, 4), db::SeekMode::Exact)) {
        AskOk(QStringLiteral("This special rate code for this vehicle group is already on file"));
        GroupCombo->setFocus();
        return;
    }
    try {
        link.insert();
        db::Table& t = MainTable();
        t.field(QStringLiteral("TARIFF")).setAsString(code);
        t.field(QStringLiteral("GROUP")).setAsString(group.trimmed());
        t.field(QStringLiteral("THRESHOLD")).setAsInteger(0);
        t.field(QStringLiteral("THRESHRATE")).setAsFloat(0);
        t.field(QStringLiteral("PERDAY")).setAsBoolean(false);
        // Every rate starts at zero, including those with no row on the panel.
        for (const char* f : rateFields)
            t.field(QString::fromLatin1(f)).setAsFloat(0);
        link.post();
    } catch (const db::DbError& e) {
        // An error from the insert, a field or the post drops the new record. The typed code and
        // group stay for another try.
        link.cancel();
        AskOk(e.message());
        return;
    }
    // Into editing and written again: edit mode with Accept and Reject on the new rate.
    if (EditCurrent())
        link.post();
    NewCode->clear();
    // Must precede the focus call, since Threshold lies in a panel that is hidden during entry.
    showInsertControls(false);
    Threshold->setFocus();
}

void TTariffMaint::btnRejectCodeClick()
{
    // No record has been inserted at this point, so there is nothing to cancel; hiding the entry
    // and reading again is enough.
    showInsertControls(false);
    MRead();
}

// Threshold takes the focus because the code field before it is disabled.
void TTariffMaint::DeleteDeclined() { Threshold->setFocus(); }
