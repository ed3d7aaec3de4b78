#pragma once
// The setup program's one window: the six options, the locations and site settings each
// option needs, "Proceed with setup option", and the progress panel with the log of the
// option's steps and "Close report". The work is done by TSetupCore.
#include "setup/SetupCore.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace setup {

class TMain : public QWidget {
    Q_OBJECT
public:
    explicit TMain(const QString& startFolder, QWidget* parent = nullptr);
    ~TMain() override;

    TSetupCore& Core() { return core_; }

    // Controls, by their names.
    QGroupBox* SetupOption = nullptr;
    QButtonGroup* SetupOptionButtons = nullptr;
    QLabel* OptionDescription = nullptr;
    QPushButton* btnOption = nullptr;
    QWidget* DataPanel = nullptr;
    QLineEdit* DataLoc = nullptr;
    QPushButton* btnDataChange = nullptr;
    QWidget* ExtraData = nullptr;
    QComboBox* cbYearEnd = nullptr;
    QLineEdit* SiteNumber = nullptr;
    QLineEdit* VemkoSiteID = nullptr;
    QLineEdit* InsRate = nullptr;
    QLineEdit* COIRate = nullptr;
    QWidget* ProgPanel = nullptr;
    QLineEdit* ProgLoc = nullptr;
    QPushButton* btnProgChange = nullptr;
    QWidget* WindowsPanel = nullptr;
    QComboBox* cbWindows = nullptr;
    QLabel* WindowsVersion = nullptr;
    QWidget* ChoicePanel = nullptr;
    QWidget* ProgressPanel = nullptr;
    QLabel* ProgressOption = nullptr;
    QLabel* ProgressDataLoc = nullptr;
    QLabel* ProgressProgLoc = nullptr;
    QLabel* UnzipCaption = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPlainTextEdit* BUMemo = nullptr;
    QPushButton* btnClosePanel = nullptr;

    // Handlers.
    void SetupOptionChange(int option);
    void btnOptionClick();
    void btnDataChangeClick();
    void btnProgChangeClick();
    bool InsRateExit();
    bool COIRateExit();
    void btnClosePanelClick();

    // The folder question of "Change": what the user answers (empty: keep the folder).
    // Replaceable for tests.
    std::function<QString(const QString& prompt, const QString& folder)> AskFolder;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    bool validateRate(QLineEdit* edit);
    void showProgressPanel(int option);

    TSetupCore core_;
    QFormLayout* progressFolders_ = nullptr;
    int option_ = -1;
    bool validating_ = false;
    bool shownOnce_ = false;
};

} // namespace setup
