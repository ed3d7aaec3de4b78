/*
 * Builds the toolbox window and passes each button press to the core, which in turn calls back
 * into the window to show its progress. The constructor makes all the pages once; Start then runs
 * the core's start-up and fills the folder and month lists, so it has to come before the window is
 * used. While an operation runs, ShowProgress puts the progress view in place of the pages, AddLog
 * and SetProgress feed it, and ShowTabs brings the pages back. Every change of page passes through
 * pageChanged, which can hold the user on the parameters and resets the transfer pages.
 */
#include "toolbox/ToolboxWindow.h"

#include "db/PgConnection.h"
#include "main/shell/AskBoxes.h"
#include "platform/BatchedLog.h"
#include "platform/PageControl.h"
#include "platform/ProgramIcon.h"
#include "platform/StatusSink.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <utility>

namespace toolbox {

namespace {

// The values are the tab indexes of pages_, so they must stay in the order in which the
// constructor adds the tabs: 0 for the backup up to 4 for the exit page.
enum Page { BackupPage, TransferPage, ParametersPage, RestorePage, ExitPage };

// The label is made without a parent; the layout it is added to gives it one, and with that an
// owner.
QLabel* wrapped(const QString& text)
{
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

// The question box with the archive list.
class ArchiveBox : public QDialog {
public:
    // Keeps its own copy of the labels, because the Proceed handler passes them on for the check
    // each time it is pressed.
    ArchiveBox(const QString& title, const QString& text, const QStringList& labels, QWidget* parent)
        : QDialog(parent), labels_(labels)
    {
        setWindowTitle(title);
        auto* v = new QVBoxLayout(this);
        auto* caption = wrapped(text);
        QFont f = caption->font();
        f.setBold(true);
        f.setPointSize(14);
        caption->setFont(f);
        caption->setStyleSheet("color: red");
        v->addWidget(caption);
        list_ = new QComboBox;
        list_->setObjectName("cbFile");
        list_->addItems(labels);
        // Adding items makes the first one current. Going back to -1 means that no archive is
        // offered as if it had been chosen.
        list_->setCurrentIndex(-1);
        v->addWidget(list_);
        auto* buttons = new QHBoxLayout;
        auto* acceptButton = new QPushButton("Proceed");
        acceptButton->setObjectName("btnAccept");
        auto* reject = new QPushButton("Cancel");
        reject->setObjectName("btnReject");
        buttons->addWidget(acceptButton);
        buttons->addWidget(reject);
        v->addLayout(buttons);
        // The box closes as accepted only when ArchiveChoiceAccepted agrees to the row; otherwise
        // it stays open for another choice. The row may be -1 here, when nothing was picked.
        connect(acceptButton, &QPushButton::clicked, this, [this] {
            if (ArchiveChoiceAccepted(list_->currentIndex(), labels_))
                QDialog::accept();
        });
        connect(reject, &QPushButton::clicked, this, &QDialog::reject);
    }
    // The row equals the position in the labels given to the constructor, as the list is filled in
    // that order and not sorted.
    int chosen() const { return list_->currentIndex(); }

private:
    QStringList labels_;
    QComboBox* list_ = nullptr;
};

} // namespace

// Builds the tabs first, then the progress and transfer views, which start hidden, and connects
// the page signal and the two global callbacks last, when the widgets they touch exist.
TToolboxWindow::TToolboxWindow(QWidget* parent) : QWidget(parent)
{
    // The core comes before any page, since the start panels take their descriptions from it and
    // the handlers call it.
    core_ = std::make_unique<TToolboxCore>(this, this);
    setWindowTitle("Marquenta toolbox version");
    setWindowIcon(platform::ProgramIcon());
    auto* root = new QVBoxLayout(this);

    pages_ = new platform::PageControl;
    pages_->setObjectName("ToolboxOptions");
    // Each makeStartPanel call points this at its own new button, so the button has to be
    // connected before the next call replaces the pointer. The handlers themselves do not use the
    // variable.
    QPushButton* proceed = nullptr;

    // Backup your data
    QWidget* backup = makeStartPanel(core_->Descriptions(0),
                                     {"If this already exists then the previous backup will be lost",
                                      "Only press Proceed if you really want to do this"},
                                     &proceed);
    backupQuotes_ = new QCheckBox("Include Remote server quotes - ONLY UNTICK THIS BOX IF INSTRUCTED BY SUPPORT");
    backupQuotes_->setObjectName("cbBackupVemko");
    backupQuotes_->setChecked(true);
    backup->layout()->addWidget(backupQuotes_);
    connect(proceed, &QPushButton::clicked, this, [this] {
        // The dialog opens in the Backup folder below the data folder. It returns an empty string
        // when cancelled, and that too is handed to the core.
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), QDir(core_->DataFolder()).filePath("Backup"));
        core_->Backup(folder, backupQuotes_->isChecked());
    });
    pages_->addTab(backup, "Backup your data");

    pages_->addTab(makeTransferPages(), "Data transfer");
    pages_->addTab(makeParametersPage(), "Parameters");

    QWidget* restore = makeStartPanel(core_->Descriptions(2),
                                      {"ALL of your current data will be lost and replaced with the data contained in the backup",
                                       "Only press Proceed if you really want to do this"},
                                      &proceed);
    connect(proceed, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), QDir(core_->DataFolder()).filePath("Backup"));
        core_->Restore(folder);
    });
    pages_->addTab(restore, "Restore");

    auto* exitPage = new QWidget;
    auto* ev = new QVBoxLayout(exitPage);
    auto* exitButton = new QPushButton("Click here to exit the toolbox");
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    ev->addWidget(exitButton);
    ev->addStretch();
    pages_->addTab(exitPage, "Close toolbox");
    root->addWidget(pages_);

    // Progress view
    progressPanel_ = new QWidget;
    progressPanel_->setObjectName("ProgressPanel");
    auto* pv = new QVBoxLayout(progressPanel_);
    progressCaption_ = new QLabel;
    progressCaption_->setObjectName("BUCaption");
    pv->addWidget(progressCaption_);
    pv->addWidget(new QLabel("File progress"));
    progressBar_ = new QProgressBar;
    // The bar counts in thousandths, the scale that SetProgress(done, total) works out.
    progressBar_->setRange(0, 1000);
    pv->addWidget(progressBar_);
    log_ = new QPlainTextEdit;
    log_->setObjectName("BUMemo");
    log_->setReadOnly(true);
    // Lines must go through this object and not straight into log_, or they could appear out of
    // order with those still waiting in a batch.
    logLines_ = std::make_unique<platform::BatchedLog>(log_);
    pv->addWidget(log_);
    closeReport_ = new QPushButton("Close report");
    closeReport_->setObjectName("btnClosePanel");
    closeReport_->hide();
    // The report stays on screen until this button is pressed. The transfer panel has to be hidden
    // here as well, because ShowTabs leaves it alone.
    connect(closeReport_, &QPushButton::clicked, this, [this] {
        closeReport_->hide();
        ftpPanel_->hide();
        ShowTabs();
    });
    pv->addWidget(closeReport_);
    progressPanel_->hide();
    root->addWidget(progressPanel_);

    // Transfer status
    ftpPanel_ = new QWidget;
    ftpPanel_->setObjectName("FTPPanel");
    auto* fv = new QVBoxLayout(ftpPanel_);
    uploadFile_ = new QLabel;
    uploadFile_->setObjectName("UploadFile");
    fv->addWidget(uploadFile_);
    fv->addWidget(new QLabel("Upload progress"));
    meter_ = new QProgressBar;
    meter_->setObjectName("ProgressMeter");
    fv->addWidget(meter_);
    ftpPanel_->hide();
    root->addWidget(ftpPanel_);

    // The first page is set before pageChanged is connected, so the change does not run that
    // method; lastPage_ is therefore set by hand to match.
    pages_->setCurrentIndex(ExitPage);
    lastPage_ = ExitPage;
    // Enter moves on and Escape closes the window in the check boxes as in the edits.
    for (QCheckBox* box : {backupQuotes_, includeQuotes_})
        box->installEventFilter(this);
    connect(pages_, &platform::PageControl::currentChanged, this, &TToolboxWindow::pageChanged);
    // Status texts land in the message label of the Parameters page. The callback holds a pointer
    // to this window, which is why the destructor takes it out again.
    platform::setStatusSink([this](const QString& text) {
        if (errorMessage_)
            errorMessage_->setText(text);
    });
    // While the database server is connected to, the window stays painted and its title says
    // which server it waits for.
    db::PgConnection::setWaitNotice([this, title = QString()](const QString& text) mutable {
        // The title is saved on the first text of a wait only. With the notices "A", "B" and then
        // an empty one, the window's own title is saved at "A", "B" leaves the saved one as it is,
        // and the empty notice puts it back.
        if (!text.isEmpty()) {
            if (title.isEmpty())
                title = windowTitle();
            setWindowTitle(text);
        } else if (!title.isEmpty()) {
            // The exchange also empties the saved title, so that the next wait saves the title
            // that is current by then. An empty notice without a wait before it changes nothing.
            setWindowTitle(std::exchange(title, QString()));
        }
    });
}

// Both callbacks capture this window, so they are replaced by empty ones before its members are
// destroyed; a later notice would otherwise reach a window that is gone.
TToolboxWindow::~TToolboxWindow()
{
    db::PgConnection::setWaitNotice({});
    platform::setStatusSink({});
}

// Lays out the description, the further lines and the two buttons. Cancel is connected here, while
// the Proceed button is returned through the pointer for the caller to connect, since its action
// differs from page to page.
QWidget* TToolboxWindow::makeStartPanel(const QString& description, const QStringList& lines, QPushButton** proceed)
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(wrapped(description));
    for (const QString& l : lines)
        v->addWidget(wrapped(l));
    auto* buttons = new QHBoxLayout;
    *proceed = new QPushButton("Proceed");
    auto* cancel = new QPushButton("Cancel");
    // Moving to the exit page also runs pageChanged, which puts the transfer pages back to their
    // start.
    connect(cancel, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(ExitPage); });
    buttons->addWidget(*proceed);
    buttons->addWidget(cancel);
    buttons->addStretch();
    v->addLayout(buttons);
    return page;
}

// Returns a stack of two pages: 0 is the start panel and 1 holds the tabs of the single
// operations. Those tabs are numbered in the order they are added, and fillLists shows or hides
// numbers 2, 3 and 6, so a tab put in before them shifts the numbers there.
QWidget* TToolboxWindow::makeTransferPages()
{
    transferStack_ = new QStackedWidget;
    QPushButton* proceed = nullptr;
    QWidget* start = makeStartPanel(core_->Descriptions(1),
                                    {"Please make sure this computer is connected to the Internet before proceeding"}, &proceed);
    connect(proceed, &QPushButton::clicked, this, [this] { transferStack_->setCurrentIndex(1); });
    transferStack_->addWidget(start);

    sendPages_ = new platform::PageControl;
    sendPages_->setObjectName("SendPage");

    // Send data
    auto* send = new QWidget;
    auto* sv = new QVBoxLayout(send);
    sv->addWidget(new QLabel("Select option to send data"));
    sendChoice_ = new QButtonGroup(send);
    const QStringList choices = {
        "The program will send the CURRENT data and overwrite the last Quintarell backup you did",
        "The program will send the last Quintarell backup you did (current data will not be sent)",
        "Do not send any data and cancel this operation"};
    // The button id is the position of the text, and SendData receives that number: 0 for the
    // current data, 1 for the last backup, 2 for no sending.
    for (int i = 0; i < choices.size(); ++i) {
        auto* r = new QRadioButton(choices[i]);
        sendChoice_->addButton(r, i);
        sv->addWidget(r);
    }
    includeQuotes_ = new QCheckBox("Include Remote server quotes - ONLY UNTICK THIS BOX IF INSTRUCTED BY SUPPORT");
    includeQuotes_->setObjectName("cbIncludeVemko");
    includeQuotes_->setChecked(true);
    includeQuotes_->hide();
    sv->addWidget(includeQuotes_);
    // The quotes box belongs to choice 0 alone. idClicked comes from clicks and not from
    // setChecked, so clearSendChoices has to hide the box itself.
    connect(sendChoice_, &QButtonGroup::idClicked, this, [this](int id) { includeQuotes_->setVisible(id == 0); });
    auto* sendButtons = new QHBoxLayout;
    auto* sendProceed = new QPushButton("Proceed");
    auto* sendCancel = new QPushButton("Cancel");
    // checkedId is -1 when no option is selected, and SendData receives that as well. The tick of
    // the quotes box is passed even while the box is hidden.
    connect(sendProceed, &QPushButton::clicked, this,
            [this] { core_->SendData(sendChoice_->checkedId(), includeQuotes_->isChecked()); });
    connect(sendCancel, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(ExitPage); });
    sendButtons->addWidget(sendProceed);
    sendButtons->addWidget(sendCancel);
    sendButtons->addStretch();
    sv->addLayout(sendButtons);
    sv->addStretch();
    sendPages_->addTab(send, "Send data");

    auto* exception = new QWidget;
    auto* xv = new QVBoxLayout(exception);
    auto* sendLog = new QPushButton("To send your error log reports click here");
    connect(sendLog, &QPushButton::clicked, this, [this] { core_->SendErrorLog(); });
    xv->addWidget(sendLog);
    xv->addStretch();
    sendPages_->addTab(exception, "Send error log");

    // Makes a page with one list and one button, and stores the list in the member that box points
    // to, where fillLists finds it later. The handler gets the row at the time of the click, which
    // is -1 when nothing is selected.
    auto listPage = [this](const QString& caption, QComboBox** box, const QString& button, auto handler) {
        auto* w = new QWidget;
        auto* f = new QFormLayout(w);
        *box = new QComboBox;
        f->addRow(caption, *box);
        auto* b = new QPushButton(button);
        QComboBox* list = *box;
        connect(b, &QPushButton::clicked, this, [list, handler] { handler(list->currentIndex()); });
        f->addRow(b);
        return w;
    };
    sendPages_->addTab(listPage("Month", &month_, "Resend", [this](int i) { core_->ResendMonthEnd(i); }),
                       "Resend month end");
    sendPages_->addTab(listPage("MID date", &mid_, "Resend", [this](int i) { core_->ResendMID(i); }), "Resend MID");

    auto* browse = new QWidget;
    auto* bv = new QVBoxLayout(browse);
    auto* bf = new QFormLayout;
    folder_ = new QComboBox;
    folder_->setObjectName("cbFolder");
    bf->addRow("Select folder to browse", folder_);
    folderLoc_ = new QLabel("No folder selected");
    folderLoc_->setObjectName("FolderLoc");
    bf->addRow("File location", folderLoc_);
    bv->addLayout(bf);
    files_ = new QTreeWidget;
    files_->setObjectName("FileList");
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    files_->setRootIsDecorated(false);
    files_->hide();
    bv->addWidget(files_);
    noFiles_ = new QLabel("There are no files in this folder");
    noFiles_->setObjectName("NoFiles");
    noFiles_->hide();
    bv->addWidget(noFiles_);
    sendSelected_ = new QPushButton("Send selected");
    sendSelected_->hide();
    bv->addWidget(sendSelected_);
    // The signal also comes when clearSendChoices sets the row back to -1; fillBox then hides the
    // file list.
    connect(folder_, &QComboBox::currentIndexChanged, this, &TToolboxWindow::fillBox);
    connect(files_, &QTreeWidget::itemSelectionChanged, this,
            [this] { sendSelected_->setVisible(!files_->selectedItems().isEmpty()); });
    connect(sendSelected_, &QPushButton::clicked, this, [this] {
        // The full paths are put together from the location label and the first column. The label
        // is thus data as well as display: its text must be the bare folder, as fillBox writes it.
        QStringList chosen;
        for (QTreeWidgetItem* item : files_->selectedItems())
            chosen << QDir(folderLoc_->text()).filePath(item->text(0));
        core_->SendSelected(chosen);
    });
    sendPages_->addTab(browse, "File browse");

    auto* receive = new QWidget;
    auto* rv = new QVBoxLayout(receive);
    auto* receiveButton = new QPushButton("To receive your data from the Internet click here");
    connect(receiveButton, &QPushButton::clicked, this, [this] { core_->Receive(); });
    rv->addWidget(receiveButton);
    rv->addStretch();
    sendPages_->addTab(receive, "Receive data");

    sendPages_->addTab(listPage("Month", &regenerate_, "Regenerate",
                                [this](int i) {
                                    core_->Regenerate(i);
                                    // All three month lists are read again once the core returns,
                                    // so that the rows shown agree with what it offers after the
                                    // run.
                                    fillLists();
                                }),
                       "Regenerate a previous month end");

    auto* rates = new QWidget;
    auto* tv = new QVBoxLayout(rates);
    auto* ratesButton = new QPushButton("To update your rates from the Internet click here");
    connect(ratesButton, &QPushButton::clicked, this, [this] { core_->ReceiveRates(); });
    tv->addWidget(ratesButton);
    tv->addStretch();
    sendPages_->addTab(rates, "Receive rates");

    // Connected after the last tab is added, because clearSendChoices uses the folder list, the
    // file list and the other widgets made above, whose pointers are null until then.
    connect(sendPages_, &platform::PageControl::currentChanged, this, &TToolboxWindow::clearSendChoices);
    transferStack_->addWidget(sendPages_);
    return transferStack_;
}

// Runs on a change of the inner tab and on a change of the main page, so that no earlier choice is
// still set when the user comes back. The tick of the quotes box is kept.
void TToolboxWindow::clearSendChoices()
{
    includeQuotes_->hide();
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // the options are cleared and then set again.
    sendChoice_->setExclusive(false);
    for (QAbstractButton* b : sendChoice_->buttons())
        b->setChecked(false);
    sendChoice_->setExclusive(true);
    // This runs fillBox only if a folder was selected. With the row already at -1 there is no
    // signal, so the lines below clear and hide the widgets in either case.
    folder_->setCurrentIndex(-1);
    files_->clear();
    files_->hide();
    noFiles_->hide();
    sendSelected_->hide();
}

// Only makes the widgets. Their values come later: the file location from Start, the others from
// pageChanged each time the page is entered.
QWidget* TToolboxWindow::makeParametersPage()
{
    auto* page = new QWidget;
    auto* f = new QFormLayout(page);
    dataLoc_ = new QLabel;
    dataLoc_->setObjectName("QntLoc");
    f->addRow("File location", dataLoc_);
    email_ = new QLineEdit;
    web_ = new QLineEdit;
    f->addRow("E-mail address", email_);
    f->addRow("Web domain", web_);
    siteId_ = new QLineEdit;
    siteId_->setObjectName("RSITEID");
    f->addRow("Remote server site ID", siteId_);
    server_ = new QLineEdit;
    server_->setObjectName("RCONNECT");
    serverCaption_ = new QLabel("Remote/local server IP address");
    f->addRow(serverCaption_, server_);
    auto* checks = new QHBoxLayout;
    auto* checkRemote = new QPushButton("Check Remote server connection");
    auto* checkInternet = new QPushButton("Check Internet connection");
    // The check gets what is in the edits now, including changes the user has not yet left the
    // page with.
    connect(checkRemote, &QPushButton::clicked, this, [this] { core_->CheckRemote(parameterEdits()); });
    connect(checkInternet, &QPushButton::clicked, this, [this] { core_->CheckInternet(); });
    checks->addWidget(checkRemote);
    checks->addWidget(checkInternet);
    f->addRow(checks);
    connection_ = new QComboBox;
    connection_->setObjectName("cbConnection");
    // TParameters carries the connection as a row number of this list, so the order of
    // ConnectionTypes decides what a number means.
    connection_->addItems(ConnectionTypes());
    connectionCaption_ = new QLabel("Connection type");
    f->addRow(connectionCaption_, connection_);
    serverAddress_ = new QLineEdit;
    serverAddress_->setObjectName("ServerAddress");
    addressCaption_ = new QLabel("Remote server address");
    serverCaption_->setObjectName("VemkoServerCaption");
    f->addRow(addressCaption_, serverAddress_);
    errorMessage_ = new QLabel;
    errorMessage_->setObjectName("ErrorMessage");
    f->addRow(errorMessage_);
    auto* checkFtp = new QPushButton("Check FTP connection");
    connect(checkFtp, &QPushButton::clicked, this, [this] { core_->CheckFtp(); });
    f->addRow(checkFtp);
    version_ = new QLabel;
    period_ = new QLabel;
    yearEnd_ = new QLabel;
    basis_ = new QLabel;
    f->addRow("Current software version", version_);
    f->addRow("Current financial period", period_);
    f->addRow("Year end month number", yearEnd_);
    f->addRow("Basis for calculation of premiums", basis_);
    // The casts give the list one element type, which the loop needs. eventFilter then handles
    // Enter and Escape in these five edits; the connection list is not among them.
    for (QWidget* w : {static_cast<QWidget*>(email_), static_cast<QWidget*>(web_), static_cast<QWidget*>(siteId_),
                       static_cast<QWidget*>(server_), static_cast<QWidget*>(serverAddress_)})
        w->installEventFilter(this);
    return page;
}

// Takes the texts as typed, without trimming or checking. Fields that are hidden are read too, so
// their values go back to the core as EnterParameters gave them.
TParameters TToolboxWindow::parameterEdits() const
{
    TParameters p;
    p.email = email_->text();
    p.web = web_->text();
    p.siteId = siteId_->text();
    p.server = server_->text();
    p.serverAddress = serverAddress_->text();
    p.connection = connection_->currentIndex();
    return p;
}

bool TToolboxWindow::Start(const TToolboxCore::TStartOptions& options)
{
    move(0, 0);
    // Nothing below runs when the start-up fails, so the lists stay empty and the caller learns of
    // it by the result.
    if (!core_->StartUp(options))
        return false;
    dataLoc_->setText(core_->DataFolder());
    // The first item added to an empty list becomes current, which would run fillBox and read a
    // folder nobody chose. The signals stay blocked until the row is back at -1.
    folder_->blockSignals(true);
    for (const TBrowseFolder& b : BrowseFolders(core_->ProgramFolder(), core_->DataFolder()))
        folder_->addItem(b.caption);
    folder_->setCurrentIndex(-1);
    folder_->blockSignals(false);
    fillLists();
    return true;
}

// Fills the three lists in the order the core gives. The handlers pass only a row number back to
// the core, so a row must stay the position of its entry there. Each list ends with nothing
// selected.
void TToolboxWindow::fillLists()
{
    month_->clear();
    for (const TMonthOffer& o : core_->MonthEndList())
        month_->addItem(o.label);
    month_->setCurrentIndex(-1);
    mid_->clear();
    for (const TMonthOffer& o : core_->MidList())
        mid_->addItem(o.label);
    mid_->setCurrentIndex(-1);
    regenerate_->clear();
    for (const TMonthOffer& o : core_->RegenerateList())
        regenerate_->addItem(o.label);
    regenerate_->setCurrentIndex(-1);
    // A tab with an empty list is hidden. The numbers count the tabs in the order
    // makeTransferPages adds them, from 0: month end, MID and regeneration.
    sendPages_->setTabVisible(2, !core_->MonthEndList().isEmpty());
    sendPages_->setTabVisible(3, !core_->MidList().isEmpty());
    sendPages_->setTabVisible(6, !core_->RegenerateList().isEmpty());
}

// Lists the files of the chosen folder, reading the disk afresh at each choice. Start filled the
// folder list from BrowseFolders with the same arguments, so the row is used as the index here.
void TToolboxWindow::fillBox(int folderIndex)
{
    files_->clear();
    const QList<TBrowseFolder> folders = BrowseFolders(core_->ProgramFolder(), core_->DataFolder());
    // Covers the row -1 of a cleared choice. The location label keeps its last folder, but with no
    // files listed there is nothing to select and send from it.
    if (folderIndex < 0 || folderIndex >= folders.size()) {
        files_->hide();
        noFiles_->hide();
        return;
    }
    const TBrowseFolder& b = folders[folderIndex];
    folderLoc_->setText(b.folder);
    const QStringList headers = {"Name", "Size", "Date", "Time", "Type", "Attributes"};
    // A folder sets how many of the leading columns it shows: with 3 these are Name, Size and
    // Date. The number may not exceed the six headers, since the loop below reads as many entries
    // of values.
    files_->setColumnCount(b.columns);
    files_->setHeaderLabels(headers.mid(0, b.columns));
    const QFileInfoList entries =
        QDir(b.folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        // Giving the tree as parent both adds the row and makes the tree its owner, so clear()
        // deletes it.
        auto* item = new QTreeWidgetItem(files_);
        const QStringList values = {e.fileName(), QString::number(e.size()),
                                    e.lastModified().toString("dd/MM/yyyy"), e.lastModified().toString("hh:mm"),
                                    e.isDir() ? "Folder" : e.suffix().toUpper(), e.isWritable() ? "" : "R"};
        for (int c = 0; c < b.columns; ++c)
            item->setText(c, values[c]);
    }
    files_->setVisible(!entries.isEmpty());
    noFiles_->setVisible(entries.isEmpty());
    files_->sortItems(0, Qt::AscendingOrder);
}

// Runs after the tab has already changed. Leaving the parameters is therefore refused by switching
// back, and lastPage_ tells which page was left.
void TToolboxWindow::pageChanged(int index)
{
    if (switching_)
        return;
    if (lastPage_ == ParametersPage && index != ParametersPage) {
        if (!core_->LeaveParameters(parameterEdits())) {
            // Switching back raises the same signal again. The flag makes that inner call return
            // at once, and the edits keep what the user typed because they are not filled again.
            switching_ = true;
            pages_->setCurrentIndex(ParametersPage);
            switching_ = false;
            return;
        }
    }
    lastPage_ = index;
    // The transfer pages begin at their start panel again on each change of page. clearSendChoices
    // is called directly as well, because setting the inner tab to 0 gives no signal when it is at
    // 0 already.
    transferStack_->setCurrentIndex(0);
    sendPages_->setCurrentIndex(0);
    clearSendChoices();
    if (index == ParametersPage) {
        // The edits are filled anew on every entry, so they show what the core holds and not what
        // was left in them.
        const TParameters p = core_->EnterParameters();
        email_->setText(p.email);
        web_->setText(p.web);
        siteId_->setText(p.siteId);
        server_->setText(p.server);
        serverAddress_->setText(p.serverAddress);
        connection_->setCurrentIndex(p.connection);
        // With the key present, the connection type and the remote address are shown and the other
        // address is captioned as the local one; without it a single address remains, captioned as
        // the remote one.
        const bool key = core_->Registry().keyExists;
        for (QWidget* w : {static_cast<QWidget*>(connection_), static_cast<QWidget*>(connectionCaption_),
                           static_cast<QWidget*>(serverAddress_), static_cast<QWidget*>(addressCaption_)})
            w->setVisible(key);
        serverCaption_->setText(key ? "Local server IP address" : "Remote server IP address");
        errorMessage_->clear();
        version_->setText(core_->SoftwareVersion());
        period_->setText(core_->CurrentPeriodText());
        yearEnd_->setText(core_->YearEndText());
        basis_->setText(core_->PremiumBasis());
    }
}

// Starts a fresh report: the log and the bar of an earlier run are cleared before the panel
// appears in place of the pages. Its close button stays hidden until SetCloseReportVisible shows
// it.
void TToolboxWindow::ShowProgress(const QString& caption)
{
    progressCaption_->setText(caption);
    logLines_->clear();
    progressBar_->setValue(0);
    closeReport_->hide();
    pages_->hide();
    progressPanel_->show();
}

void TToolboxWindow::AddLog(const QString& line)
{
    logLines_->add(line);
}

void TToolboxWindow::SetProgress(qint64 done, qint64 total)
{
    // With 50 of 200 done the bar stands at 250 of 1000. The product is worked out in 64 bits and
    // only the quotient is cut to int; a total of 0 gives 0 instead of a division by zero.
    progressBar_->setValue(total > 0 ? int(done * 1000 / total) : 0);
    // The window is painted some twenty times a second while the work runs: a report for
    // each of thousands of small files need not each turn the event loop.
    if (!progressTurn_.isValid() || progressTurn_.elapsed() >= 50 || done >= total) {
        // User input is left in the queue, so a click or key cannot start or close something in
        // the middle of the running work. The last report, with done at total, is drawn whatever
        // the time since the one before.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        progressTurn_.start();
    }
}

// Writes out the waiting log lines, then returns to the pages, at the exit page whichever one the
// operation was started from.
void TToolboxWindow::ShowTabs()
{
    logLines_->flush();
    progressPanel_->hide();
    pages_->show();
    pages_->setCurrentIndex(ExitPage);
}

void TToolboxWindow::SetCloseReportVisible(bool visible)
{
    // The lines still waiting are written first, so the report is complete when the button to
    // close it appears.
    logLines_->flush();
    closeReport_->setVisible(visible);
}

// Waits until the box is closed and returns the row in labels, or -1 when it was cancelled. The
// log is flushed first, so that the lines leading up to the question can be read behind it.
int TToolboxWindow::ChooseArchive(const QString& text, const QStringList& labels)
{
    logLines_->flush();
    ArchiveBox box(core_->ApplicationTitle(), text, labels, this);
    return box.exec() == QDialog::Accepted ? box.chosen() : -1;
}

void TToolboxWindow::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TToolboxWindow::ShowPanel()
{
    ftpPanel_->show();
}

void TToolboxWindow::HidePanel()
{
    ftpPanel_->hide();
}

void TToolboxWindow::SetStatus(const QString& text)
{
    uploadFile_->setText(text);
    // Draws the new text at once, even if the caller goes on working without returning to the
    // event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The bar takes int values, while sizes are 64-bit, so both are divided by one scale. A maximum of
// 5,000,000,000 gives the scale 5001 and the range 0 to 999,800; one of 500,000 gives the scale 1
// and is used as it is.
void TToolboxWindow::SetProgressMax(qint64 maximum)
{
    meterScale_ = std::max<qint64>(1, maximum / 1000000 + 1);
    meter_->setRange(0, int(maximum / meterScale_));
}

// Moves the transfer meter, not the bar of the two-argument form. It divides by the scale of the
// last SetProgressMax, which must come first: at the scale 5001 a position of 2,500,000,000 shows
// as 499,900.
void TToolboxWindow::SetProgress(qint64 position)
{
    meter_->setValue(int(position / meterScale_));
}

// The exit button, Escape and the window frame all end up here, so this one check keeps the window
// open while the core is busy. The core is closed only once the closing is certain.
void TToolboxWindow::closeEvent(QCloseEvent* event)
{
    if (core_->Busy()) {
        AskOk("Please wait for the current ZIP operation to complete");
        event->ignore();
        return;
    }
    core_->Close();
    event->accept();
}

void TToolboxWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returning true keeps the key from the edit or check box. Enter thus only moves the focus on, and
// Escape takes the same way through closeEvent as any other closing. Other keys go on as usual.
bool TToolboxWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace toolbox
