#pragma once
// The toolbox's one window: the pages "Backup your data", "Data transfer", "Parameters",
// "Restore" and "Close toolbox", the progress view that replaces them while an operation
// runs, and the transfer status panel. Everything it does is asked of TToolboxCore.
#include "main/transfer/TransferPanel.h"
#include "toolbox/ToolboxCore.h"

#include <QElapsedTimer>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QStackedWidget;
class QTreeWidget;
namespace platform {
class BatchedLog;
class PageControl;
}

namespace toolbox {

class TToolboxWindow : public QWidget, public TToolboxView, public TTransferPanel {
    Q_OBJECT
public:
    explicit TToolboxWindow(QWidget* parent = nullptr);
    ~TToolboxWindow() override;

    // Runs the start-up; false when the toolbox cannot work (the program then ends).
    bool Start(const TToolboxCore::TStartOptions& options);
    TToolboxCore& Core() { return *core_; }
    void SetDebugging(bool on) { core_->SetDebugging(on); }

    // TToolboxView
    void ShowProgress(const QString& caption) override;
    void AddLog(const QString& line) override;
    void SetProgress(qint64 done, qint64 total) override;
    void ShowTabs() override;
    void SetCloseReportVisible(bool visible) override;
    int ChooseArchive(const QString& text, const QStringList& labels) override;
    void SetCaption(const QString& caption) override;

    // TTransferPanel
    void MovePanel(int, int) override {}
    void ShowPanel() override;
    void HidePanel() override;
    void SetStatus(const QString& text) override;
    void SetProgressMax(qint64 maximum) override;
    void SetProgress(qint64 position) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeStartPanel(const QString& description, const QStringList& lines, QPushButton** proceed);
    QWidget* makeTransferPages();
    QWidget* makeParametersPage();
    void pageChanged(int index);
    // The Send data page's choice, the folder choice and the file list, cleared.
    void clearSendChoices();
    void fillLists();
    void fillBox(int folderIndex);
    TParameters parameterEdits() const;

    std::unique_ptr<TToolboxCore> core_;
    platform::PageControl* pages_ = nullptr;
    int lastPage_ = -1;
    bool switching_ = false;
    QWidget* progressPanel_ = nullptr;
    QLabel* progressCaption_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QElapsedTimer progressTurn_; // since the progress bar last turned the event loop
    QPlainTextEdit* log_ = nullptr;
    // The log's lines go into log_ in batches; all are there when the work ends.
    std::unique_ptr<platform::BatchedLog> logLines_;
    QPushButton* closeReport_ = nullptr;
    QWidget* ftpPanel_ = nullptr;
    QLabel* uploadFile_ = nullptr;
    QProgressBar* meter_ = nullptr;
    qint64 meterScale_ = 1;
    QCheckBox* backupQuotes_ = nullptr;
    QStackedWidget* transferStack_ = nullptr;
    platform::PageControl* sendPages_ = nullptr;
    QButtonGroup* sendChoice_ = nullptr;
    QCheckBox* includeQuotes_ = nullptr;
    QComboBox* month_ = nullptr;
    QComboBox* mid_ = nullptr;
    QComboBox* regenerate_ = nullptr;
    QComboBox* folder_ = nullptr;
    QLabel* folderLoc_ = nullptr;
    QTreeWidget* files_ = nullptr;
    QLabel* noFiles_ = nullptr;
    QPushButton* sendSelected_ = nullptr;
    QLabel* dataLoc_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLineEdit* web_ = nullptr;
    QLineEdit* siteId_ = nullptr;
    QLineEdit* server_ = nullptr;
    QComboBox* connection_ = nullptr;
    QLineEdit* serverAddress_ = nullptr;
    QLabel* serverCaption_ = nullptr;
    QLabel* addressCaption_ = nullptr;
    QLabel* connectionCaption_ = nullptr;
    QLabel* errorMessage_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* period_ = nullptr;
    QLabel* yearEnd_ = nullptr;
    QLabel* basis_ = nullptr;
};

} // namespace toolbox
