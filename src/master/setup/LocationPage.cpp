/*
 * Carries the site record from display through editing to storage, using hooks on the data link.
 * The first change runs SystemBeforeEdit, which takes the lock, reloads the passwords and enables
 * Accept and Reject. Accept puts the password list into REMARKS and then saves the record with the
 * period statistics; Reject cancels and reads the passwords back. MRead0 is the common return to
 * rest after either. FormCreate reads site fields directly, so the tables must be open before it
 * is called.
 */
#include "master/setup/LocationPage.h"

#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/ProgramAccess.h"
#include "master/setup/SetupData.h"
#include "master/setup/SiteSettings.h"
#include "platform/PageControl.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TLocationPage::TLocationPage(TSetupData& data, QWidget* parent) : QWidget(parent), data_(data)
{
    dataui::DataLink& site = *data_.SystemLink;
    site.beforeEdit = [this] { return SystemBeforeEdit(); };
    site.afterEdit = [this] { SystemAfterEdit(); };
    site.afterPost = [this] { SystemAfterPost(); };
    site.afterCancel = [this] { MRead0(); };
    AddSystemCalcFields(site);
    site.calcFields = [this] { SystemCalcFields(); };
    // The rate labels are plain labels, not bound fields, so they have to be refilled both when
    // the record changes and when a field in it does.
    connect(&site, &dataui::DataLink::recordChanged, this, &TLocationPage::UpdateVATRates);
    connect(&site, &dataui::DataLink::fieldsChanged, this, &TLocationPage::UpdateVATRates);

    AddStatsCalcFields(*data_.StatsLink);
    data_.StatsLink->calcFields = [this] { StatsCalcFields(*data_.StatsLink); };
    AddBackupCalcFields(*data_.BackupLink);
    data_.BackupLink->calcFields = [this] { BackupCalcFields(*data_.BackupLink); };
    AddMailCalcFields(*data_.MailLink);
    data_.MailLink->calcFields = [this] { MailCalcFields(*data_.MailLink, MainState().GetAppName()); };

    LocationTabs = new platform::PageControl(this);
    buildNameAndAddress();
    buildDefaults();
    buildVATNominal();
    buildInsurance();
    buildTextBoxes();
    buildPriceBands();
    buildSystem();
    buildPasswords();
    buildSummaries();
    buildLogs();

    btnAccept0 = new QPushButton("Accept", this);
    btnAccept0->setToolTip("Accept amendments made to the location");
    btnReject0 = new QPushButton("Reject", this);
    btnReject0->setToolTip("Reject amendments made to the location");
    connect(btnAccept0, &QPushButton::clicked, this, &TLocationPage::btnAccept0Click);
    connect(btnReject0, &QPushButton::clicked, this, &TLocationPage::btnReject0Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAccept0);
    buttons->addWidget(btnReject0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LocationTabs);
    layout->addLayout(buttons);
    setEditButtons(false);
}

void TLocationPage::FormCreate()
{
    // Everything set here depends on the record as opened. MRead0 comes last, so the page starts
    // unchanged with both buttons disabled.
    db::Table& site = data_.System;
    const bool scheme = MainState().GetFlags(TMainState::FlagScheme);
    const bool irish = site.field("IRISH").asBoolean();

    // The kind of site: a scheme licensee keeps a company name and has no system fees,
    // revenue summary or honeymoon period; the COI line shows at scheme and Irish sites.
    NameCaption->setText(scheme ? "Company name" : "Ferrowick location name");
    SystemFeesBox->setVisible(!scheme);
    SummaryTabs->setTabVisible(summaryRevenuePage_, !scheme);
    HoneymoonCaption->setVisible(!scheme);
    Honeymoon->setVisible(!scheme);
    // Shows the opposite of INVOICE: the text is the one for yes when INVOICE is false.
    COIValue->setText(YesNoText(!site.field("INVOICE").asBoolean()));
    COICaption->setVisible(scheme || irish);
    COIValue->setVisible(scheme || irish);

    OldPriceListExit();
    IrishExit();
    UpdateVATRates();
    ReadPasswords();
    DataFilesLocation->setText(MainState().GetLocation(TMainState::LocDataFolder));

    const bool perCar = site.field("PERCAR").asBoolean();
    // The insurance summary is for sites that do not have PERCAR set, the reverse of the flag.
    SummaryTabs->setTabVisible(summaryInsurancePage_, !perCar);
    PremiumBasis->setText(PremiumBasisText(perCar, site.field("PERCARREV").asBoolean()));
    const bool silentRisk = site.field("SILENTRISK").asFloat() > 0;
    SilentRiskCaption->setVisible(silentRisk);
    SilentRisk->setVisible(silentRisk);
    SilentRiskPanel->setVisible(silentRisk);
    BelowMinimumPanel->setVisible(scheme);
    // Needs all three conditions: an Irish scheme site hides the box even with MINAGE2 at 25, and
    // so does a MINAGE2 of 0.
    ExtraAgeBox->setVisible(scheme && !irish && site.field("MINAGE2").asInteger() > 0);
    FirstTaxCaption->setText(irish ? "Govt Levy %age" : "IPT rate %age");

    // Each log's tab is found through its grid's parent, so the grid must remain a direct child of
    // the tab page. An empty log hides its tab; this is decided here only, not when rows arrive
    // later.
    LocationTabs->setTabVisible(LocationTabs->indexOf(BackupGrid->parentWidget()), !data_.Backups.isEmpty());
    LocationTabs->setTabVisible(LocationTabs->indexOf(MailGrid->parentWidget()), !data_.Mail.isEmpty());
    LocationTabs->setCurrentIndex(0);
    SummaryTabs->setCurrentIndex(0);
    MRead0();
}

// ---- site record states ---------------------------------------------------------------------

bool TLocationPage::SystemBeforeEdit()
{
    // The lock is held until Accept or Reject; another workstation's short stamp of the
    // record waits meanwhile, and this one waits for theirs.
    if (data_.System.state() == db::TableState::Browse)
        LockRecord(data_.System, QStringLiteral("location information"), true);
    // The passwords are those of the record as now locked.
    reloadPasswordList();
    // From here until MRead0, CloseAllowed() answers false, because it needs every flag to be
    // unchanged.
    data_.SetUnchanged(TSetupData::SiteRecord, false);
    setEditButtons(true);
    emit editStateChanged();
    return true;
}

// Every edit starts by setting VATINC to false, whatever it held before. The assignment is part of
// the edit, so cancelling takes it back with the rest.
void TLocationPage::SystemAfterEdit() { data_.System.field("VATINC").setAsBoolean(false); }

// This is how a successful save reaches the rest state; SaveSiteRecord calls MRead0 itself only
// when it fails.
void TLocationPage::SystemAfterPost() { MRead0(); }

// May run twice for one cancel, once as the afterCancel hook and once from the caller. That is
// harmless: the flag and buttons get the same values again, though editStateChanged is emitted
// each time.
void TLocationPage::MRead0()
{
    data_.SetUnchanged(TSetupData::SiteRecord, true);
    setEditButtons(false);
    emit editStateChanged();
}

void TLocationPage::setEditButtons(bool editing)
{
    btnAccept0->setEnabled(editing);
    btnReject0->setEnabled(editing);
}

void TLocationPage::btnAccept0Click()
{
    dataui::DataLink& site = *data_.SystemLink;
    if (!site.isEditing())
        return;
    // Yes saves, No discards just as Reject does, and any other answer leaves the record in edit
    // with its lock still held.
    switch (AskYesNoCancel("Confirm record changes")) {
    case platform::Answer::Yes:
        // Must come before the save: WritePasswords does nothing once the record has left edit
        // state, and REMARKS would then be posted without the new entries.
        WritePasswords();
        SaveSiteRecord();
        break;
    case platform::Answer::No:
        site.cancel();
        ReadPasswords();
        MRead0();
        break;
    default: break;
    }
}

void TLocationPage::btnReject0Click()
{
    dataui::DataLink& site = *data_.SystemLink;
    if (!site.isEditing())
        return;
    if (!AskYesNo("Do you really want to reject the amendments", false))
        return;
    // Cancel first, then read: ReadPasswords takes its list from REMARKS, which must already be
    // back to its earlier value.
    site.cancel();
    ReadPasswords();
    MRead0();
}

bool TLocationPage::SaveOnClose()
{
    // The passwords go in while the record is still in edit. The result of the post is handed to
    // the caller, which learns from false that the record was not saved.
    WritePasswords();
    return data_.SystemLink->post();
}

void TLocationPage::DiscardOnClose()
{
    // The same steps as Reject, without its question, since the closing question has already been
    // answered.
    data_.SystemLink->cancel();
    ReadPasswords();
    MRead0();
}

// The leading :: reaches the free function; the plain name would find this member, which takes no
// argument.
void TLocationPage::SystemCalcFields() { ::SystemCalcFields(*data_.SystemLink); }

bool TLocationPage::SaveSiteRecord()
{
    dataui::DataLink& site = *data_.SystemLink;
    // What the controls hold goes into the record before the transaction: a control that
    // refuses keeps the edit, and nothing waits on the clerk while the writes are under way.
    if (!site.updateRecord())
        return false;
    // The site record and this period's statistics are written in one transaction, sent
    // together with its commit; the record's lock goes back with the commit, so another
    // workstation's save of the site record follows this one whole, statistics and all.
    try {
        // The transaction lives only inside the try block. A refused post or an exception leaves
        // the block without reaching commit, and in the catch below the transaction object is
        // already gone.
        db::Transaction tx(*data_.System.database());
        if (!site.post())
            return false;
        ::SyncStats(data_.System, data_.Stats);
        tx.commit();
        return true;
    } catch (const db::DbError& e) {
        // Nothing of the save was stored: the record shows as it is stored.
        site.cancel();
        // The failure may come from SyncStats or the commit, after post() has already ended the
        // edit. Cancelling has nothing to undo then, so the stored record is read again, and
        // ReadPasswords must follow to use its REMARKS.
        site.refresh();
        ReadPasswords();
        MRead0();
        AskOk(e.message());
        return false;
    }
}

// ---- VAT codes ------------------------------------------------------------------------------

void TLocationPage::SetVATRate(const QString& codeField, QLabel* display)
{
    // Without a record there is no code to look up, so the label is emptied rather than left
    // showing an earlier rate.
    if (!data_.System.isOpen() || !data_.SystemLink->hasRecord()) {
        display->clear();
        return;
    }
    display->setText(VATRateText(data_.System, static_cast<int>(data_.System.field(codeField).asInteger())));
}

void TLocationPage::UpdateVATRates()
{
    // Refreshes every pair of code field and label, not just the field that was left, which lets
    // all the exit handlers share this one method.
    for (const RateDisplay& d : rateDisplays_)
        SetVATRate(d.field, d.label);
}

void TLocationPage::IrishExcess2Enter()
{
    db::Table& site = data_.System;
    const qint64 code = site.field("WARN_AGE").asInteger();
    // Codes 1 to 5 are kept; anything else becomes 1, so 0 and 7 both turn into 1 while 5 stays.
    if (code < 1 || code > 5) {
        dataui::DataLink& link = *data_.SystemLink;
        // If an edit is already under way, the correction joins it and waits for Accept or Reject.
        // Otherwise a short edit is opened for it and posted at once, so entering the field does
        // not leave the record locked.
        const bool wasEditing = link.isEditing();
        if (!wasEditing && !link.startEditing())
            return;
        site.field("WARN_AGE").setAsInteger(1);
        if (!wasEditing)
            link.post();
    }
    UpdateVATRates();
}

void TLocationPage::IrishExit()
{
    // A closed table counts as not Irish, which shows the UK box. Exactly one of the two VAT boxes
    // is chosen each time.
    const bool irish = data_.System.isOpen() && data_.System.field("IRISH").asBoolean();
    for (QLabel* caption : InsuranceTaxCaptions)
        caption->setText(irish ? "Govt Levy %age" : "Insurance tax %age");
    UKVATBox->setVisible(!irish);
    IrishVATBox->setVisible(irish);
}

void TLocationPage::OldPriceListExit()
{
    // The two panels exclude each other: HIRETYPE true shows the old price list, false or a closed
    // table shows the bands.
    const bool old = data_.System.isOpen() && data_.System.field("HIRETYPE").asBoolean();
    OldPriceListPanel->setVisible(old);
    PriceBandPanel->setVisible(!old);
}

bool TLocationPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == IrishExcess2) {
        if (event->type() == QEvent::FocusIn)
            IrishExcess2Enter();
        else if (event->type() == QEvent::FocusOut)
            IrishExcess2Exit();
    }
    // The focus events are only observed here and still go on to the base class, so the field
    // handles them as usual.
    return QWidget::eventFilter(watched, event);
}

// ---- passwords ------------------------------------------------------------------------------

void TLocationPage::reloadPasswordList()
{
    // A closed table gives an empty text, which still produces one entry per program code because
    // Load fills up missing ones.
    passwords_.LoadFromRemarks(data_.System.isOpen() ? data_.System.field("REMARKS").asString() : QString());
}

void TLocationPage::ReadPasswords()
{
    reloadPasswordList();
    // A combo box signals only a change of index. Already at 0 it would stay silent and keep the
    // typed text, so the handler is called directly.
    if (PasswordCombo->currentIndex() != 0)
        PasswordCombo->setCurrentIndex(0); // empties the entry and shows the note
    else
        PasswordComboChange(0);
}

void TLocationPage::WritePasswords()
{
    if (!data_.SystemLink->isEditing())
        return;
    // The entries stand in the order of ProgramCodes(), so the names and passwords handed to the
    // shared state match by position.
    data_.System.field("REMARKS").setAsString(passwords_.RemarksText());
    MainState().SetProgramNames(ProgramCodes());
    MainState().SetPasswords(passwords_.Entries());
}

void TLocationPage::showPasswordNote()
{
    PasswordNote->setText(passwords_.HasPassword(PasswordCombo->currentIndex()) ? "This program has a password"
                                                                                 : "This program has no password");
}

void TLocationPage::PasswordComboChange(int)
{
    UserPassword->clear();
    // Emptying the entry here must not count as typing; otherwise leaving it would make
    // UserPasswordExit remove the program's password.
    UserPassword->setModified(false);
    showPasswordNote();
}

// Call this before changing the password list. Starting an edit runs SystemBeforeEdit, which
// reloads the list from REMARKS and would wipe a change made earlier. When an edit is already open
// there is no reload, so passwords typed before in the same edit are kept.
bool TLocationPage::lockForPasswords()
{
    dataui::DataLink& site = *data_.SystemLink;
    if (site.isEditing())
        return true;
    return site.startEditing();
}

void TLocationPage::UserPasswordExit()
{
    // The modified flag tells an untouched entry from one the user emptied: the first changes
    // nothing, the second removes the password.
    if (!UserPassword->isModified())
        return;
    UserPassword->setModified(false);
    const QString typed = UserPassword->text();
    if (!lockForPasswords())
        return;
    passwords_.SetPassword(PasswordCombo->currentIndex(), typed);
    showPasswordNote();
}

void TLocationPage::btnClearPasswordsClick()
{
    if (!AskYesNo("Are you really sure you want to clear all passwords", false))
        return;
    if (!lockForPasswords())
        return;
    // Changes only the list in memory. Accept writes it to REMARKS, while Reject reloads the
    // entries as they were.
    passwords_.ClearAll();
    UserPassword->clear();
    UserPassword->setModified(false);
    showPasswordNote();
    AskOk("All passwords have now been cleared");
}
