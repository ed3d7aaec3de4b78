#pragma once
// TInsCheck: the insurance validation pre-check window. It applies the insurer's acceptance
// rules (booking/people/PreCheckRules) to one driver and shows the rule sheet with every
// broken rule in red and a one-line verdict.
//
// Stand-alone (mode 1): the main window's F7 opens it; the counter types the details and
// presses Check; the entries of the last full check stay in a hidden copy that the agreement
// screen can copy into a driver. Agreement mode (mode 0): the agreement screen fills the
// fields, runs the check without showing the window, and shows it only when a clearance code
// is needed; an accepted code gives the result 3.
//
// The window lives for the whole run (made by the main window at start-up).
#include "booking/people/PreCheckRules.h"
#include "db/Table.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TInsCheck : public QDialog {
    Q_OBJECT
public:
    explicit TInsCheck(QWidget* parent = nullptr);
    ~TInsCheck() override;

    // Mode 1 stand-alone, 0 within an agreement, and the heading shown after
    // "Insurance validation for " in agreement mode.
    Q_INVOKABLE void SetFormType(int mode, const QString& heading);
    Q_INVOKABLE void SetResult(int result);
    Q_INVOKABLE int ReturnResult() const { return result_; }
    int Mode() const { return mode_; }

    // Loads the conviction codes, vehicle groups and employment types; false when a table
    // cannot be opened (OpenTable has said so).
    bool ReadStandardData();
    void ClearData();
    void ClearChecks();
    // Runs the check on the entries: sets the result, the red rules and the verdict line.
    void CheckTheRenter();
    // Presets of the group and employment lists for the next ClearData (-1 none).
    void SetInCombos(int group, int employment);
    // Tests the typed clearance code; on acceptance the result is 3 and the window closes.
    bool CheckClearanceCode();
    int ConfirmMinorRule();
    int ShowMinorRule(bool ask);
    void CopyToClipboard();
    // Whether a rule label (or heading) is red.
    bool CheckOk(const QString& label) const { return lit_.contains(label); }
    QString Verdict() const;

    // The details of a driver put in by the agreement screen.
    struct DriverDetails {
        int renterNumber = 0;
        QString dateOfBirth;  // dd/mm/yyyy as on the driver's page
        QString testPassed;
        int group = -1;
        int employment = -1;
        bool nonUKLicence = false;
        struct Row {
            QString month;
            QString year;
            int code = -1; // position in the code list (the list's length for a code not in it)
        };
        QList<Row> convictions; // at most four
    };
    void SetDriverDetails(const DriverDetails& details);
    // The clearance fields and the agreement's reservation number (agreement mode).
    void SetClearance(const QString& code, const QString& excess, int reservation);
    QString ClearanceCode() const;
    QString ClearanceExcess() const;
    QString ClearanceExpiry() const;

    // The code list: items ("SP30 - description") in TYPE order.
    const QStringList& CodeItems() const { return codeItems_; }
    // The position of the first item whose first four characters are the code; the list's
    // length when there is none.
    int CodePosition(const QString& code) const;

    // The hidden copy of the last full stand-alone check.
    struct Clipboard {
        QString dateOfBirth;
        QString testPassed;
        int group = -1;
        int employment = -1;
        std::array<QString, 4> month;
        std::array<QString, 4> year;
        std::array<int, 4> code{-1, -1, -1, -1};
    };
    const Clipboard& ClipboardData() const { return clip_; }

    // Close, as the button does.
    void btnCloseClick();
    void btnClearClick();
    void btnCheckClick() { CheckTheRenter(); }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void BuildWindow();
    bool ValidateConviction(int line, QList<precheck::ConvictionEntry>* lines);
    void SetCheck(const QString& label, bool on);
    void ShowVerdict();
    void EnableEntries(bool on);

    int mode_ = 1;
    QString heading_;
    int result_ = 0;
    int closeResult_ = 0;
    int presetGroup_ = -1;
    int presetEmployment_ = -1;
    QString minorExcess_ = QStringLiteral("250");
    QStringList codeItems_;
    QStringList groupTypes_;       // VCLTYPE of each group
    QStringList groupTypeTexts_;   // its insurance-type description
    QHash<QString, QLabel*> rules_; // rule lines and headings by label
    QSet<QString> lit_;
    Clipboard clip_;
    db::Table clearLog_;

    QLineEdit* DateOfBirth = nullptr;
    QLineEdit* DatePassed = nullptr;
    QComboBox* cbGroup = nullptr;
    QComboBox* cbEmployment = nullptr;
    QCheckBox* cbNonUK = nullptr;
    std::array<QLineEdit*, 4> Month{};
    std::array<QLineEdit*, 4> Year{};
    std::array<QComboBox*, 4> cbConvict{};
    std::array<QLabel*, 4> ConvictionAge{};
    QLabel* AgeText = nullptr;
    QLabel* DrivingText = nullptr;
    QLabel* TypeText = nullptr;
    QLabel* VerdictLabel = nullptr;
    QLabel* RenterNumber = nullptr;
    QLabel* RANumber = nullptr;
    QFrame* ClearancePanel = nullptr;
    QLineEdit* ClearanceCodeEdit = nullptr;
    QLineEdit* ClearanceExcessEdit = nullptr;
    QLineEdit* ClearanceExpiryEdit = nullptr;
    QLabel* MinorRuleLink = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnCheck = nullptr;
    QPushButton* btnClose = nullptr;
};
