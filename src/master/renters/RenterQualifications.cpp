// The driver-qualification side of the renter database screen: licence type and groups,
// the licence-number check, the conviction and accident lists, the medical conditions and
// the freeze of a renter's qualifications once the renter has rented.
#include "master/renters/RenterMaint.h"

#include "dataui/FieldCheckBox.h"
#include "dataui/FieldComboBox.h"
#include "dataui/FieldEdit.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/LicenceFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/shell/AskBoxes.h"
#include "master/frame/FieldLookupCombo.h"
#include "master/renters/RenterRules.h"
#include "platform/PageControl.h"
#include "quote/ContactName.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using namespace renters;

namespace {

// One text for both places PrevalidateRenter uses it, the warning line and the message box.
const QString kDateWarning = QStringLiteral(" Please check this renter's month/year conviction dates");

} // namespace

// ---- code lists ----------------------------------------------------------------------------

void TRenterMaint::ReadConvictionData()
{
    // Emptied first, so that reading the code list again does not list each conviction twice.
    cbConviction->clear();
    for (r7_.first(); !r7_.eof(); r7_.next())
        cbConviction->addItem(ConvictionChoiceText(r7_.field(QStringLiteral("TYPE")).asString(),
                                                   r7_.field(QStringLiteral("DESCR")).asString()));
    // Qt selects the first item added to an empty combo box. Going back to -1 leaves nothing
    // chosen, which Conviction1PanelExit needs to recognise an entry without a conviction.
    cbConviction->setCurrentIndex(-1);
}

// The new boxes start unticked, so PrevalidateRenter has to run afterwards to show the conditions
// of the current renter.
void TRenterMaint::ReadMedicalData()
{
    // Deleting a box also takes it out of MedicalGroup and its layout. The list still holds the
    // old pointers until it is cleared, so nothing may use it in between.
    for (QCheckBox* b : MedicalCheck)
        delete b;
    MedicalCheck.clear();
    // Rows beyond MaxMedicalConditions get no box and cannot be ticked on the screen.
    for (r4_.first(); !r4_.eof() && MedicalCheck.size() < MaxMedicalConditions; r4_.next()) {
        auto* box = new QCheckBox(r4_.field(QStringLiteral("DESCR")).asString(), MedicalGroup);
        MedicalGroup->layout()->addWidget(box);
        MedicalCheck << box;
    }
}

// ---- loading a renter ----------------------------------------------------------------------

void TRenterMaint::RenterCalcFields()
{
    // Without a record BADRENT is not read and the display text is set empty, so the remark of the
    // previous renter does not linger.
    const bool bad = MainLink().hasRecord() && MainTable().field(QStringLiteral("BADRENT")).asBoolean();
    MainLink().setCalculated(QStringLiteral("BadRentDisplay"), bad ? QStringLiteral("Insurance risk potential") : QString());
}

// Replaces both working lists and the medical ticks with what the record holds, so changes not yet
// put into the record by RenterBeforePost are lost. Without a record every memo reads as empty and
// the lists and boxes are emptied.
void TRenterMaint::PrevalidateRenter()
{
    if (!Ready())
        return;
    db::Table& t = MainTable();
    const bool has = MainLink().hasRecord();
    auto memo = [&](const char* field) { return has ? t.field(QString::fromLatin1(field)).asString() : QString(); };
    SetCheckGroupFlags(MedicalCheck, memo("MEDICAL"));

    bool repaired = false;
    // The loader gets the description of each code through the callback, which moves the position
    // of r7_. A blank code, or one that is not in the table, is answered with false and leaves the
    // description alone.
    convictions_ = LoadConvictionLines(
        memo("CONVICT"),
        [this](const QString& code, QString* description) {
            if (code.trimmed().isEmpty() || !r7_.seek(code, db::SeekMode::Exact))
                return false;
            *description = r7_.field(QStringLiteral("DESCR")).asString();
            return true;
        },
        &repaired);
    showConvictions();
    // Told when editing begins (the record is locked and the browse panel hidden), not
    // again when the change is posted or dropped.
    if (repaired && Mode() == master::MaintMode::Edit && MainLink().isEditing()) {
        WarningLine->setText(kDateWarning);
        AskOk(kDateWarning);
    } else {
        // Cleared in all other cases, so that a warning about one renter does not stay beside the
        // next.
        WarningLine->clear();
    }
    accidents_ = LoadAccidentLines(memo("ACCIDENT"));
    showAccidents();
    // The panels are hidden directly and not through their exit methods. A half-typed entry is
    // thereby dropped instead of being added to the lists just loaded.
    Conviction1Panel->hide();
    Accident1Panel->hide();
    convictionMode_ = accidentMode_ = 0;
}

// Has to follow every change of convictions_: the row chosen in the list is passed straight to
// remove and replace, so the list must show the lines as they now stand.
void TRenterMaint::showConvictions()
{
    ConvictionList->clear();
    ConvictionList->addItems(convictions_.shownTexts());
}

void TRenterMaint::showAccidents()
{
    AccidentList->clear();
    AccidentList->addItems(accidents_.shownTexts());
}

// Addresses the tabs by their Page values, so the pages must stay in the order of that enum.
// Without a record the three declaration pages are hidden.
void TRenterMaint::updateDeclarationPages()
{
    const bool has = MainLink().hasRecord();
    auto flag = [&](const char* field) { return has && MainTable().field(QString::fromLatin1(field)).asBoolean(); };
    RenterOptions->setTabVisible(ConvictionsPage, flag("L_CONVICT"));
    RenterOptions->setTabVisible(AccidentsPage, flag("L_ACCIDENT"));
    RenterOptions->setTabVisible(MedicalPage, flag("L_PHYSICAL"));
}

// Captions and hint come from the current choice of cbLicenceType, not from the record, so the box
// must already show this renter's type.
void TRenterMaint::loadLicenceTypeAndGroups()
{
    const QString groups =
        MainLink().hasRecord() ? MainTable().field(QStringLiteral("LICGROUPS")).asString() : QString();
    const LicenceGroups g = LicenceGroupsFrom(groups);
    for (int i = 0; i < 3; ++i)
        LicenceGroup[i]->setChecked(g[i]);
    SetLicenceGroupCaptions();
    SetLicenceTypeHint();
}

void TRenterMaint::SetLicenceGroupCaptions()
{
    const LicenceGroupCaptions c = LicenceGroupCaptionsFor(cbLicenceType->currentIndex());
    for (int i = 0; i < 3; ++i)
        LicenceGroup[i]->setText(c.captions[i]);
    LicenceGroup[2]->setVisible(c.thirdShown);
}

void TRenterMaint::SetLicenceTypeHint() { TypeHint->setText(LicenceTypeHint(cbLicenceType->currentIndex())); }

// ---- editing -------------------------------------------------------------------------------

bool TRenterMaint::PrepareForEdit()
{
    dataui::DataLink& link = MainLink();
    if (!link.hasRecord())
        return false;
    // A record already being edited is left as it is. EditCurrent may fail to get the lock, so the
    // result is read from the link afterwards and not assumed.
    if (!link.isEditing())
        EditCurrent(); // under the record lock ("Renter")
    return link.isEditing();
}

// Only locks controls and unlocks none, so the fields have to be opened for editing before this
// runs. Any use of the renter found in the bookings is enough for the freeze; scheme sites are
// exempt.
void TRenterMaint::applyQualificationFreeze()
{
    // Reset before the early returns, otherwise the freeze of one renter would carry over to the
    // next.
    frozen_ = false;
    if (MainState().GetFlags(TMainState::FlagScheme) || !MainLink().hasRecord())
        return;
    if (!FindBookingUse(booking_, MainTable().field(QStringLiteral("RENTER")).asInteger()).any())
        return;
    frozen_ = true;
    Occupation->setReadOnly(true);
    EmploymentType->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cbPhysical, cbAccident, cbRefused, cbConvict, Conviction1Add,
                                                      Conviction1Edit, Conviction1Delete, Accident1Add, Accident1Edit,
                                                      Accident1Delete})
        w->setEnabled(false);
    for (QCheckBox* b : MedicalCheck)
        b->setEnabled(false);
    // Only dates already filled in are locked. With a date of birth present and the test date
    // empty, the first becomes read-only and the second can still be completed.
    for (dataui::FieldEdit* date : {DateOfBirth, DatePassed, DateExpires})
        if (!date->text().trimmed().isEmpty())
            date->setReadOnly(true);
    AskOk(QStringLiteral("This drivers qualification details may not be edited as the renter has rented a vehicle"));
}

// ---- convictions ---------------------------------------------------------------------------

void TRenterMaint::startConvictionEdit(int mode, const QString& month, const QString& year, int choice)
{
    convictionMode_ = mode;
    ConvictionMonth->setText(month);
    ConvictionYear->setText(year);
    cbConviction->setCurrentIndex(choice);
    Conviction1Panel->show();
    // Leaving the panel is what takes the entry, so the focus has to start inside it.
    ConvictionMonth->setFocus();
}

void TRenterMaint::Conviction1AddClick()
{
    if (!PrepareForEdit() || frozen_)
        return;
    // An added line has no row to replace.
    convictionRow_ = -1;
    startConvictionEdit(1, QString(), QString(), -1);
}

void TRenterMaint::Conviction1EditClick()
{
    if (!PrepareForEdit() || frozen_)
        return;
    const int row = ConvictionList->currentRow();
    if (row < 0)
        return;
    const QString line = ConvictionList->item(row)->text();
    const QString code = ConvictionCodeOf(line);
    // The first four characters of each choice are compared with the code of the line. If none
    // matches, the choice stays -1, and unless the user picks one, Conviction1PanelExit drops the
    // entry and the old line remains.
    int choice = -1;
    for (int i = 0; i < cbConviction->count() && choice < 0; ++i)
        if (cbConviction->itemText(i).left(4) == code)
            choice = i;
    convictionRow_ = row;
    // The month is the first two characters and the year the four after the separator: a line
    // starting "04/2012" gives "04" and "2012".
    startConvictionEdit(2, line.left(2), line.mid(3, 4), choice);
}

void TRenterMaint::Conviction1DeleteClick()
{
    if (!PrepareForEdit() || frozen_)
        return;
    const int row = ConvictionList->currentRow();
    if (row < 0)
        return;
    // Changes the working list only; the record follows when RenterBeforePost stores the list.
    convictions_.remove(row);
    showConvictions();
}

void TRenterMaint::Conviction1PanelExit()
{
    // isHidden is true only for a panel hidden explicitly. A panel that is out of sight because
    // another page is current still counts as open, so its entry is taken. Once closed, a second
    // call does nothing.
    if (inPanelExit_ || Conviction1Panel->isHidden())
        return;
    // Both numbers must be whole and in range and a conviction chosen. With month 13, for
    // instance, an addition is discarded and an amended line keeps its old text.
    int month = 0, year = 0;
    // An incomplete entry is dropped without a message.
    if (convictionMode_ != 0 && ReadWholeNumber(ConvictionMonth->text(), &month) && month >= 1 && month <= 12
        && ReadWholeNumber(ConvictionYear->text(), &year) && year >= FirstConvictionYear && year <= LastConvictionYear
        && cbConviction->currentIndex() >= 0) {
        const QString line = ConvictionEntryLine(month, year, cbConviction->currentText());
        if (convictionMode_ == 1)
            convictions_.add(line);
        else
            convictions_.replace(convictionRow_, line);
        showConvictions();
    }
    convictionMode_ = 0;
    Conviction1Panel->hide();
}

// ---- accidents -----------------------------------------------------------------------------

void TRenterMaint::startAccidentEdit(int mode, const QString& month, const QString& year, const QString& details)
{
    accidentMode_ = mode;
    AccidentMonth->setText(month);
    AccidentYear->setText(year);
    AccidentDetails->setText(details);
    Accident1Panel->show();
    AccidentMonth->setFocus();
}

void TRenterMaint::Accident1AddClick()
{
    if (!PrepareForEdit() || frozen_)
        return;
    accidentRow_ = -1;
    startAccidentEdit(1, QString(), QString(), QString());
}

void TRenterMaint::Accident1EditClick()
{
    if (!PrepareForEdit() || frozen_)
        return;
    const int row = AccidentList->currentRow();
    if (row < 0)
        return;
    const QString line = AccidentList->item(row)->text();
    accidentRow_ = row;
    // Splits the line by position: "07/2019 Rear shunt" gives month "07", year "2019" and, from
    // the ninth character on, the details "Rear shunt".
    startAccidentEdit(2, line.left(2), line.mid(3, 4), line.mid(8));
}

void TRenterMaint::Accident1DeleteClick()
{
    if (!PrepareForEdit() || frozen_)
        return;
    const int row = AccidentList->currentRow();
    if (row < 0)
        return;
    accidents_.remove(row);
    showAccidents();
}

// Unlike the conviction panel, a wrong year or month is reported and keeps the panel open. The
// false result then stops the post through flushPanels.
bool TRenterMaint::Accident1PanelExit()
{
    // While a message box of the checks is open, a nested call returns true at once and leaves the
    // entry to the outer call.
    if (inPanelExit_ || Accident1Panel->isHidden())
        return true;
    auto close = [this] {
        accidentMode_ = 0;
        Accident1Panel->hide();
        return true;
    };
    // When the changes are being rejected the entry is dropped unchecked, so a bad date cannot
    // hold the user back.
    if (rejecting_ || accidentMode_ == 0)
        return close();
    // The year alone decides: a month or details typed without a year are dropped too. When
    // amending, an emptied year goes on to the checks instead.
    if (accidentMode_ == 1 && AccidentYear->text().trimmed().isEmpty())
        return close(); // nothing was typed
    bool ok;
    {
        // The message boxes of the checks take the focus; that is no leaving of the panel.
        inPanelExit_ = true;
        // The upper limit is passed before the lower: years 1900 to 2100, months 1 to 12. The
        // month is checked only once the year is right, so the user corrects one field at a time.
        ok = ValidateCurrencyEdit(AccidentYear, QStringLiteral("%4.0f"), Currency::fromInt(2100), Currency::fromInt(1900))
             && ValidateCurrencyEdit(AccidentMonth, QStringLiteral("%2.0f"), Currency::fromInt(12), Currency::fromInt(1));
        inPanelExit_ = false;
    }
    if (!ok)
        return false; // the panel stays open for correction
    int month = 0, year = 0;
    ReadWholeNumber(AccidentMonth->text(), &month);
    ReadWholeNumber(AccidentYear->text(), &year);
    const QString line = AccidentEntryLine(month, year, AccidentDetails->text());
    if (accidentMode_ == 1)
        accidents_.add(line);
    else
        accidents_.replace(accidentRow_, line);
    showAccidents();
    return close();
}

// The conviction panel cannot refuse, so its entry is settled first and the result depends on the
// accident panel alone.
bool TRenterMaint::flushPanels()
{
    Conviction1PanelExit();
    return Accident1PanelExit();
}

// ---- licence -------------------------------------------------------------------------------

void TRenterMaint::LicenceNumberExit(bool setBirthDate)
{
    dataui::DataLink& link = MainLink();
    if (!link.hasRecord()) {
        DriverType->clear();
        return;
    }
    db::Table& t = MainTable();
    QString text;
    // Works from the fields of the record, not from the text in the controls. The driver-type text
    // is filled in by the same call and shown even when no valid date comes back.
    const QDate birth =
        LicenceBirthDate(t.field(QStringLiteral("LICENCE")).asString(), t.field(QStringLiteral("LICTYPE")).asString(), text);
    DriverType->setText(text);
    // A date of birth frozen with the qualifications stays as it is.
    if (setBirthDate && link.isEditing() && birth.isValid() && !(frozen_ && DateOfBirth->isReadOnly()))
        t.field(QStringLiteral("D_BIRTH")).setAsDate(birth);
}

// Answers true without checking while changes are being rejected or when there is no record, so
// neither case is blocked by a licence message.
bool TRenterMaint::CheckLicenceDetails()
{
    if (rejecting_ || !MainLink().hasRecord())
        return true;
    db::Table& t = MainTable();
    auto text = [&t](const char* field) { return t.field(QString::fromLatin1(field)).asString(); };
    QString reason;
    bool ok = false;
    try {
        const QString forenames = text("FORENAME");
        ok = ValidateLicenceNumber(text("LICENCE"), text("SURNAME"), LicenceTypePosition(text("LICTYPE")),
                                   t.field(QStringLiteral("D_BIRTH")).asDate(), text("TITLE"), forenames,
                                   quote::InitialsOf(forenames), reason);
    } catch (...) {
        ok = false; // an error during the check counts as a failure
    }
    if (!ok)
        AskOk(QStringLiteral("The licence details are incorrect - ") + reason);
    return ok;
}

void TRenterMaint::SetLicenceDates()
{
    if (!MainLink().isEditing())
        return;
    for (const char* field : {"D_BIRTH", "D_PASSTEST", "D_EXPIRE"}) {
        db::Field f = MainTable().field(QString::fromLatin1(field));
        const QDate d = f.asDate();
        // QDate accepts years before year 1 as valid, hence the second comparison. A field that is
        // already null is left untouched.
        if (!f.isNull() && (!d.isValid() || d < QDate(1, 1, 1)))
            f.clear();
    }
}

// ---- saving --------------------------------------------------------------------------------

bool TRenterMaint::RenterBeforePost()
{
    if (!Ready())
        return true; // a new record is written with its starting values
    // Open panels come first, so that their entries are in the working lists before these are
    // stored. A refused accident entry ends the post before any field is set here.
    if (!flushPanels())
        return false;
    LicenceNumberExit(true);
    db::Table& t = MainTable();
    t.field(QStringLiteral("MEDICAL")).setAsString(GetCheckGroupFlags(MedicalCheck));
    const QString convict = StoreConvictionLines(convictions_);
    t.field(QStringLiteral("CONVICT")).setAsString(convict);
    // The declaration follows the stored text: one remaining conviction line sets it, and deleting
    // the last one clears it, whatever was ticked before.
    t.field(QStringLiteral("L_CONVICT")).setAsBoolean(!convict.isEmpty());
    t.field(QStringLiteral("ACCIDENT")).setAsString(StoreAccidentLines(accidents_));
    // Type and groups are taken from the controls here; loadLicenceTypeAndGroups does the reverse
    // for the groups when a renter is shown.
    t.field(QStringLiteral("LICTYPE")).setAsString(LicenceTypeCode(cbLicenceType->currentIndex()));
    t.field(QStringLiteral("LICGROUPS"))
        .setAsString(LicenceGroupsText({LicenceGroup[0]->isChecked(), LicenceGroup[1]->isChecked(),
                                        LicenceGroup[2]->isChecked()}));
    return true;
}
