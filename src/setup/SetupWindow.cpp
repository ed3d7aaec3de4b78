/*
 * Builds the setup window and drives one run of the chosen option. Choosing an option shows the
 * panels it needs; proceeding copies the controls into core_, has them checked, swaps the choice
 * controls for the progress panel and runs the option within the same call. While it runs, core_
 * reports back through the callbacks set in the constructor, which fill the log and move the bar.
 * Those callbacks use the controls, so the controls must be built before anything is run.
 */
#include "setup/SetupWindow.h"

#include "dataui/EnterMovesOn.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/shell/ProgramPaths.h"
#include "platform/ProgramIcon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace setup {
namespace {

// A caption above a row of controls.
QWidget* locationRow(const QString& caption, QLineEdit*& edit, QPushButton*& change, const QString& note = QString())
{
    // The edit and the button go back to the caller through the reference parameters, the panel as
    // the result. The edit is read-only, so the user can alter a folder only through its Change
    // button, whose handler normalises the answer.
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption));
    auto* row = new QHBoxLayout;
    edit = new QLineEdit;
    edit->setReadOnly(true);
    change = new QPushButton(QStringLiteral("Change"));
    row->addWidget(edit, 1);
    row->addWidget(change);
    layout->addLayout(row);
    if (!note.isEmpty()) {
        auto* label = new QLabel(note);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    return panel;
}

} // namespace

TMain::TMain(const QString& startFolder, QWidget* parent)
    : QWidget(parent), core_(startFolder)
{
    setWindowTitle(core_.Title());
    setWindowIcon(platform::ProgramIcon());
    // Must come after core_ is constructed and before the callbacks and the list selection below,
    // which use the pointers it sets.
    buildControls();

    AskFolder = [this](const QString& prompt, const QString& folder) {
        bool ok = false;
        const QString answer = QInputDialog::getText(this, core_.Title(), prompt, QLineEdit::Normal, folder, &ok);
        // Cancel gives an empty string, the same result as confirming an empty field.
        return ok ? answer : QString();
    };

    core_.OnLog = [this](const QString& line) { BUMemo->appendPlainText(line); };
    core_.OnUnzipShown = [this](bool shown) {
        UnzipCaption->setVisible(shown);
        ProgressBar->setVisible(shown);
        // The bar is reset on showing and on hiding, so a second archive does not start at the
        // first one's final percentage.
        ProgressBar->setValue(0);
    };
    core_.OnProgress = [this](int percent) {
        ProgressBar->setValue(percent);
        // The option runs in the window's own thread, so without this the bar would not be
        // repainted during the work. It also lets clicks and close requests in, which is why
        // closeEvent asks Busy().
        QApplication::processEvents();
    };

    // This computer is a recognised system: it is chosen and the list is locked.
    cbWindows->setCurrentIndex(HostEntry);
    cbWindows->setEnabled(false);
    WindowsVersion->clear();

    new dataui::EnterMovesOn(this);
}

TMain::~TMain() = default;

void TMain::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    SetupOption = new QGroupBox(QStringLiteral("Quintarell setup options"));
    SetupOptionButtons = new QButtonGroup(this);
    auto* options = new QVBoxLayout(SetupOption);
    for (int i = 0; i < OptionCount; ++i) {
        auto* button = new QRadioButton(OptionCaption(i));
        // The button's id is the option number, so idClicked can pass it straight to
        // SetupOptionChange.
        SetupOptionButtons->addButton(button, i);
        options->addWidget(button);
    }
    connect(SetupOptionButtons, &QButtonGroup::idClicked, this, &TMain::SetupOptionChange);
    layout->addWidget(SetupOption);

    OptionDescription = new QLabel;
    OptionDescription->setWordWrap(true);
    layout->addWidget(OptionDescription);

    // Holds everything below the description, so that showProgressPanel can hide it with one call.
    ChoicePanel = new QWidget;
    auto* choice = new QVBoxLayout(ChoicePanel);
    choice->setContentsMargins(0, 0, 0, 0);

    DataPanel = locationRow(QStringLiteral("Location of the Quintarell data files"), DataLoc, btnDataChange,
                            QStringLiteral("Note that this is the location of the Quintarell data files when accessed "
                                           "from this workstation"));
    DataLoc->setText(DefaultDataFolder());
    connect(btnDataChange, &QPushButton::clicked, this, &TMain::btnDataChangeClick);
    choice->addWidget(DataPanel);

    ExtraData = new QWidget;
    auto* extra = new QFormLayout(ExtraData);
    extra->setContentsMargins(0, 0, 0, 0);
    cbYearEnd = new QComboBox;
    // Months go in from 1 to 12, which puts each at index month - 1; btnOptionClick relies on this
    // when it adds 1.
    for (int m = 1; m <= 12; ++m)
        cbYearEnd->addItem(MonthName(m));
    cbYearEnd->setCurrentIndex(-1);
    extra->addRow(QStringLiteral("Select the month when your financial year end is"), cbYearEnd);
    SiteNumber = new QLineEdit;
    SiteNumber->setMaxLength(10);
    // Digits only, up to ten; the pattern also accepts an empty field.
    SiteNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), this));
    extra->addRow(QStringLiteral("Please enter your site number"), SiteNumber);
    VemkoSiteID = new QLineEdit;
    VemkoSiteID->setMaxLength(40);
    // textEdited is sent for the user's typing but not for setText, so the handler does not call
    // itself. setText moves the cursor to the end, hence the saved position: without it, typing in
    // the middle of the text would jump.
    connect(VemkoSiteID, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = VemkoSiteID->cursorPosition();
        VemkoSiteID->setText(text.toUpper());
        VemkoSiteID->setCursorPosition(at);
    });
    extra->addRow(QStringLiteral("Please enter your Vemko site ID"), VemkoSiteID);
    // At most 5 characters typed; a value written back ("100.00") may be longer.
    auto* fiveCharacters = new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,5}")), this);
    InsRate = new QLineEdit(QStringLiteral("17.50"));
    InsRate->setValidator(fiveCharacters);
    // editingFinished can come from Enter or from leaving the field, so a rate may be checked well
    // before the user proceeds; btnOptionClick checks it again.
    connect(InsRate, &QLineEdit::editingFinished, this, &TMain::InsRateExit);
    extra->addRow(QStringLiteral("Please enter your insurance premium rate %age"), InsRate);
    COIRate = new QLineEdit(QStringLiteral("7.00"));
    COIRate->setValidator(fiveCharacters);
    connect(COIRate, &QLineEdit::editingFinished, this, &TMain::COIRateExit);
    extra->addRow(QStringLiteral("Please enter your COI premium rate %age"), COIRate);
    choice->addWidget(ExtraData);

    ProgPanel = locationRow(QStringLiteral("Location of the Quintarell program"), ProgLoc, btnProgChange);
    ProgLoc->setText(DefaultProgramFolder());
    connect(btnProgChange, &QPushButton::clicked, this, &TMain::btnProgChangeClick);
    choice->addWidget(ProgPanel);

    WindowsPanel = new QWidget;
    auto* windows = new QFormLayout(WindowsPanel);
    windows->setContentsMargins(0, 0, 0, 0);
    cbWindows = new QComboBox;
    cbWindows->addItems(SystemEntries());
    cbWindows->setCurrentIndex(-1);
    WindowsVersion = new QLabel;
    windows->addRow(QStringLiteral("Windows version"), cbWindows);
    windows->addRow(QString(), WindowsVersion);
    choice->addWidget(WindowsPanel);

    btnOption = new QPushButton(QStringLiteral("Proceed with setup option"));
    connect(btnOption, &QPushButton::clicked, this, &TMain::btnOptionClick);
    choice->addWidget(btnOption);
    layout->addWidget(ChoicePanel);

    ProgressPanel = new QWidget;
    auto* progress = new QVBoxLayout(ProgressPanel);
    progress->setContentsMargins(0, 0, 0, 0);
    ProgressOption = new QLabel;
    progress->addWidget(ProgressOption);
    // Kept in a member because showProgressPanel hides whole rows, caption included, through the
    // form layout.
    auto* folders = progressFolders_ = new QFormLayout;
    ProgressDataLoc = new QLabel;
    ProgressProgLoc = new QLabel;
    folders->addRow(QStringLiteral("Location of the Quintarell data files"), ProgressDataLoc);
    folders->addRow(QStringLiteral("Location of the Quintarell program"), ProgressProgLoc);
    progress->addLayout(folders);
    UnzipCaption = new QLabel(QStringLiteral("Unzip progress"));
    ProgressBar = new QProgressBar;
    ProgressBar->setRange(0, 100);
    ProgressBar->setFormat(QStringLiteral("%p%"));
    progress->addWidget(UnzipCaption);
    progress->addWidget(ProgressBar);
    BUMemo = new QPlainTextEdit;
    BUMemo->setReadOnly(true);
    BUMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    progress->addWidget(BUMemo, 1);
    btnClosePanel = new QPushButton(QStringLiteral("Close report"));
    connect(btnClosePanel, &QPushButton::clicked, this, &TMain::btnClosePanelClick);
    progress->addWidget(btnClosePanel);
    layout->addWidget(ProgressPanel);

    // Nothing but the option list is offered until SetupOptionChange shows the panels. The cast
    // gives all the elements of the braced list one type, which the loop needs.
    for (QWidget* w : {DataPanel, ExtraData, ProgPanel, WindowsPanel, static_cast<QWidget*>(btnOption), ProgressPanel})
        w->hide();
    resize(640, 560);
}

// Works for a click and for a direct call alike. Each choice of an option that installs data
// clears the year end, so the month must be picked again even when going from option 0 to option
// 1; the other entries stay.
void TMain::SetupOptionChange(int option)
{
    option_ = option;
    if (InstallsData(option))
        cbYearEnd->setCurrentIndex(-1);
    // The namespace is needed: inside the class the plain name means the label, which hides the
    // function.
    OptionDescription->setText(setup::OptionDescription(option));
    const TOptionPanels panels = OptionPanels(option);
    DataPanel->setVisible(panels.dataFolder);
    ExtraData->setVisible(panels.siteSettings);
    ProgPanel->setVisible(panels.programFolder);
    WindowsPanel->setVisible(panels.systemVersion);
    btnOption->show();
    // A direct call has not checked the radio button yet. setChecked does not send idClicked, so
    // this does not come back here.
    if (QAbstractButton* b = SetupOptionButtons->button(option); b && !b->isChecked())
        b->setChecked(true);
}

void TMain::btnDataChangeClick()
{
    const QString answer = NormaliseFolder(AskFolder(QStringLiteral("Save the Quintarell datafiles in"), DataLoc->text()));
    if (!answer.isEmpty())
        DataLoc->setText(answer);
}

void TMain::btnProgChangeClick()
{
    const QString answer = NormaliseFolder(AskFolder(QStringLiteral("Save the Quintarell program in"), ProgLoc->text()));
    if (!answer.isEmpty())
        ProgLoc->setText(answer);
}

// Checks one rate and reports whether it is valid. A focus change during the check can send
// editingFinished again; validating_ makes that nested call return false at once instead of
// starting a second check.
bool TMain::validateRate(QLineEdit* edit)
{
    if (validating_)
        return false;
    validating_ = true;
    const bool ok = ValidateCurrencyEdit(edit, QStringLiteral("%2.2f"), Currency::fromRaw(999900), Currency());
    validating_ = false;
    return ok;
}

bool TMain::InsRateExit() { return validateRate(InsRate); }

bool TMain::COIRateExit() { return validateRate(COIRate); }

void TMain::btnOptionClick()
{
    // option_ is -1 until an option has been chosen.
    if (option_ < 0)
        return;
    if (option_ == OptionExit) {
        close();
        return;
    }
    core_.DataFolder = DataLoc->text();
    core_.ProgramFolder = ProgLoc->text();
    core_.SystemEntry = cbWindows->currentIndex();
    // No selection is index -1 and gives 0, which is no month; January (index 0) gives 1 and
    // December (index 11) gives 12.
    core_.Site.yearEnd = cbYearEnd->currentIndex() + 1;
    core_.Site.siteNumber = SiteNumber->text().trimmed();
    core_.Site.siteId = VemkoSiteID->text().trimmed();
    // Comes before the progress panel, so a refusal leaves the entries in view to be corrected.
    if (!core_.CheckOption(option_))
        return;
    if (InstallsData(option_)) {
        // The second rate is not checked when the first fails, so the user deals with one at a
        // time. The texts are read only after both checks, because a check may write a value back.
        if (!InsRateExit() || !COIRateExit())
            return;
        core_.Site.insRate = SafeStrToCurr(InsRate->text());
        core_.Site.coiRate = SafeStrToCurr(COIRate->text());
    }
    // Must follow the copying above, since it takes the folders from core_ and not from the edits.
    showProgressPanel(option_);
    // Events handled during the run could otherwise deliver a click on this button before the
    // option has ended.
    btnClosePanel->setEnabled(false);
    core_.RunOption(option_);
    btnClosePanel->setEnabled(true);
    btnClosePanel->setFocus();
}

void TMain::showProgressPanel(int option)
{
    BUMemo->clear();
    ProgressOption->setText(OptionCaption(option));
    // Options 0 to 3 show the data folder, including option 2, which installs only the program;
    // the program folder appears for 0, 2 and 4.
    const bool data = option != OptionRemoveProgram;
    const bool program = InstallsProgram(option) || option == OptionRemoveProgram;
    ProgressDataLoc->setText(data ? core_.DataFolder : QString());
    ProgressProgLoc->setText(program ? core_.ProgramFolder : QString());
    progressFolders_->setRowVisible(ProgressDataLoc, data);
    progressFolders_->setRowVisible(ProgressProgLoc, program);
    // The bar stays hidden until core_ calls OnUnzipShown with true.
    UnzipCaption->hide();
    ProgressBar->hide();
    SetupOption->hide();
    OptionDescription->hide();
    // No code here shows the choice controls again, so after a run the way on is to close the
    // window.
    ChoicePanel->hide();
    ProgressPanel->show();
}

void TMain::btnClosePanelClick() { close(); }

void TMain::closeEvent(QCloseEvent* event)
{
    // Both the Exit option and the report button end in close() and so pass through here. Ignoring
    // the event keeps the window, and the core_ it owns, alive until the work in hand returns.
    if (core_.Busy()) {
        core_.AskOk(QStringLiteral("Please wait for the current ZIP operation to complete"));
        event->ignore();
        return;
    }
    event->accept();
}

void TMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing places the window at the top left; later ones keep the position the
    // user gave it.
    if (!shownOnce_) {
        shownOnce_ = true;
        move(0, 0);
    }
}

} // namespace setup
