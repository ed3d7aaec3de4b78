#include "main/shell/AboutBox.h"

#include "main/SharedState.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The release date of this build of the program.
const char* const kReleaseDate = __DATE__;
} // namespace

TAboutBox::TAboutBox(TMain& main)
    : main_(main)
{
    setObjectName("TAboutBox");
    TMainState& state = MainState();
    logonMode_ = state.GetFlags(TMainState::FlagLogonMode);
    firstLogon_ = state.GetFlags(TMainState::FlagStartUp);

    Options = new QTabWidget(this);
    auto* page = new QWidget;
    ProductName = new QLabel(main_.StatusText(0), page);
    QFont big = ProductName->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    ProductName->setFont(big);
    Version = new QLabel(main_.VersionText(), page);
    SiteNumber = new QLabel(main_.SiteNumber(), page);
    auto* form = new QFormLayout;
    form->addRow("Version", Version);
    form->addRow("Last updated on", new QLabel(QString::fromLatin1(kReleaseDate), page));
    form->addRow("Site number", SiteNumber);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(ProductName);
    pageLayout->addLayout(form);
    pageLayout->addWidget(new QLabel("GDS Enabled", page));

    auto* namePanel = new QWidget(page);
    auto* nameLayout = new QHBoxLayout(namePanel);
    LogonName = new QLineEdit(namePanel);
    LogonName->setObjectName("LogonName");
    LogonName->setMaxLength(10);
    nameLayout->addWidget(new QLabel("Please enter your name", namePanel));
    nameLayout->addWidget(LogonName);
    pageLayout->addWidget(namePanel);
    pageLayout->addStretch();
    namePanel->setVisible(logonMode_);
    connect(LogonName, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int pos = LogonName->cursorPosition();
        LogonName->setText(text.toUpper());
        LogonName->setCursorPosition(pos);
    });
    LogonName->installEventFilter(this);

    Options->addTab(page, logonMode_ ? "Logon" : "About");

    btnClose = new QPushButton("Return to main menu", this);
    connect(btnClose, &QPushButton::clicked, this, &TAboutBox::CloseBox);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Options);
    layout->addLayout(bar);
    btnClose->setVisible(!logonMode_);

    setWindowTitle(logonMode_ ? "System logon" : "About... program information");
    main_.SetMenuItems(false, windowTitle());
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (logonMode_)
        LogonName->setFocus();
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LogonName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            LogonNameKeyPress(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TAboutBox::LogonNameKeyPress(int key)
{
    if (key == Qt::Key_Escape) {
        cancelled_ = true;
        if (firstLogon_)
            ok_ = false;
    } else if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return;
    }
    CloseBox();
}

void TAboutBox::CloseBox() { CloseChildScreen(this); }

bool TAboutBox::FormCloseQuery()
{
    if (logonMode_ && LogonName->text().trimmed().isEmpty() && !cancelled_ && !MainState().GetFatalError()) {
        AskOk("Please enter your user name");
        return false;
    }
    LogonName->setEnabled(false);
    return true;
}

bool TAboutBox::RunStartOfDayChecks()
{
    // The start-of-day checks (version, year end, overdue agreements, auto-defleet and the
    // remote-server update) are built with the start-of-day work; until then the logon passes.
    return true;
}

void TAboutBox::FormClose()
{
    TMainState& state = MainState();
    if (firstLogon_ && ok_)
        ok_ = RunStartOfDayChecks();
    if (logonMode_) {
        if (!cancelled_) {
            state.SetUser(LogonName->text().trimmed().toUpper());
            main_.SetStatusText(2, state.GetUser());
        }
        state.SetFlags(TMainState::FlagStartUp, !ok_);
    }
    main_.SetMenuOptions();
    main_.SetMenuItems(true, QString());
    if (ok_)
        main_.CheckForMonthEnd(true);
    else
        QTimer::singleShot(0, &main_, [m = &main_] { m->close(); });
}

void TAboutBox::closeEvent(QCloseEvent* event)
{
    if (closed_) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    closed_ = true;
    FormClose();
    event->accept();
}
