#pragma once
// TAboutBox: the logon box of the start-up (it asks the user's name) and, opened by the About
// command, the box of program information with the system information and the connection
// checks. A child window of the main window; while it is open the main menu is hidden.
//
// When the first logon of a start-up closes, the start-of-day checks run (version, year end,
// overdue agreements, idle temporary vehicles, remote-server data); only when they pass does
// the program become usable. Every close ends with the month-end due test.
#include "main/genfunc/RemoteServerCheck.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
namespace platform {
class PageControl;
}
class TMain;

class TAboutBox : public QWidget {
    Q_OBJECT
public:
    // The mode comes from flag 11 (logon mode) and flag 10 (first logon of the start-up).
    explicit TAboutBox(TMain& main);

    platform::PageControl* Options;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* SiteNumber;
    QLineEdit* LogonName;   // upper case, at most 10 characters
    QPushButton* btnClose;  // "Return to main menu" (about mode)
    // System information (about mode).
    QTreeWidget* SystemInfo;
    QTreeWidget* AdditionalInfo;
    QList<QLabel*> MemoryTexts;
    QList<QProgressBar*> MemoryBars;
    // Remote server tab (about mode).
    QPushButton* btnCheckVemko;    // "Check remote server connection"
    QPushButton* btnCheckInternet; // "Check Internet connection"
    QPushButton* btnCheckFTP;      // "Check FTP connection"

    bool LogonMode() const { return logonMode_; }
    bool FirstLogon() const { return firstLogon_; }
    bool Ok() const { return ok_; }
    bool Cancelled() const { return cancelled_; }

    // Enter in the name field closes the box; Escape cancels the logon (at the first logon
    // the program then ends).
    void LogonNameKeyPress(int key);
    // Closes the box (its child window).
    void CloseBox();

    // Refreshes the information tabs (on every tab change).
    void OptionTabChange();
    // The connection checks.
    void btnCheckVemkoClick();
    void btnCheckInternetClick();
    void btnCheckFTPClick();
    // Previews the list of agreements overdue for return or not invoiced.
    void ShowOverdue();

    // How the quotation checks reach the service (its port and time-outs).
    void SetCheckOptions(const TRemoteCheckOptions& options) { options_ = options; }
    const TRemoteCheckOptions& CheckOptions() const { return options_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FormCloseQuery();
    void FormClose();
    // The start-of-day checks of the first logon; false when the program must end.
    bool RunStartOfDayChecks();
    QWidget* buildAboutPage();
    void buildInformationTabs();

    TMain& main_;
    TRemoteCheckOptions options_;
    bool logonMode_ = false;
    bool firstLogon_ = false;
    bool ok_ = true;
    bool cancelled_ = false;
    bool closed_ = false;
};
