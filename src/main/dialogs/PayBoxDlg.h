#pragma once
// TPayBoxDlg: the payment and deposit dialog. When an agreement takes a deposit or a
// payment, it shows the changes of the excesses, the deposit already taken, the recommended
// and minimum amounts, and asks how much is banked by the first payment method and by a
// second one. One dialog lives for the run; every Run refills every line.
#include "main/dialogs/PaymentBox.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Table;
}

class TPayBoxDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPayBoxDlg(QWidget* parent);

    // Fills the dialog from the request and the payment methods (PAYTYPE, index PAYMETH),
    // shows it modally and hands the figures back into the request; true when accepted.
    // "The PAY dialog box is already showing. Please exit Quintarell and try again" when it is
    // showing already.
    bool Run(TPaymentRequest& request, db::Table& paytype);

    // The lines, top to bottom.
    QLabel* DamageCaption;
    QLabel* DamageFrom;
    QLabel* DamageTo;
    QLabel* DamageNew;
    QLabel* TheftCaption;
    QLabel* TheftFrom;
    QLabel* TheftTo;
    QLabel* TheftNew;
    QLabel* DepositCaption;
    QLabel* DepositTaken;
    QLabel* RecommendCaption;
    QLabel* Recommended;
    QLabel* MinimumCaption; // "You must bank at least"
    QLabel* Minimum;
    QLabel* BankWarning;
    QLabel* Banked1Caption;
    QLineEdit* Banked1;
    QLabel* Method1Caption; // "by payment method"
    QLabel* Method1;
    QLabel* Banked2Caption;
    QLineEdit* Banked2;
    QLabel* Method2Caption; // "by payment method"
    QComboBox* BankedMethod2;
    QLabel* TotalCaption; // "Total amount banked"
    QLabel* Total;
    QLabel* InsuranceWarning;
    QPushButton* btnAccept;
    QPushButton* btnDecline;
    QPushButton* btnOK;

    // Leaving a banked amount: checked as 0 to 99,999.99 and rewritten; the total follows.
    bool Banked1Exit();
    bool Banked2Exit();
    // Escape in the second amount or the method list.
    void ClearSecondPayment();
    // Accept with its checks; Decline.
    void btnAcceptClick();
    void btnDeclineClick();
    // The maximum and whether it is only a recommendation.
    void SetMaxValue(Currency maximum, bool recommendation);
    // Code of the chosen entry of the method list; empty when none is chosen.
    QString ChosenMethodCode() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const TPaymentRequest& request, db::Table& paytype);
    void stackLines();
    void updateTotal();
    bool checkAmount(QLineEdit* edit);

    Currency maximum_;
    bool maximumIsRecommendation_ = false;
    Currency minimum_;
    bool minimumShown_ = false;
    QList<TPayMethod> methods_;
    // Which lines show, in order: damage, theft, deposit, recommendation, warning, banked 1,
    // banked 2, total, insurance warning.
    bool lineShown_[9] = {};
};
