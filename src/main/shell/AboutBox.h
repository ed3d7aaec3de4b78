#pragma once
// TAboutBox: the logon box of the start-up (it asks the user's name) and, opened by the About
// command, the box of program information. A child window of the main window; while it is
// open the main menu is hidden.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TMain;

class TAboutBox : public QWidget {
    Q_OBJECT
public:
    // The mode comes from flag 11 (logon mode) and flag 10 (first logon of the start-up).
    explicit TAboutBox(TMain& main);

    QTabWidget* Options;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* SiteNumber;
    QLineEdit* LogonName;   // upper case, at most 10 characters
    QPushButton* btnClose;  // "Return to main menu" (about mode)

    bool LogonMode() const { return logonMode_; }
    bool FirstLogon() const { return firstLogon_; }
    bool Ok() const { return ok_; }
    bool Cancelled() const { return cancelled_; }

    // Enter in the name field closes the box; Escape cancels the logon (at the first logon
    // the program then ends).
    void LogonNameKeyPress(int key);
    // Closes the box (its child window).
    void CloseBox();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FormCloseQuery();
    void FormClose();
    // The start-of-day checks of the first logon; false when the program must end.
    bool RunStartOfDayChecks();

    TMain& main_;
    bool logonMode_ = false;
    bool firstLogon_ = false;
    bool ok_ = true;
    bool cancelled_ = false;
    bool closed_ = false;
};
