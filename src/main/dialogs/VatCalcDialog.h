#pragma once
// The VAT calculator (hot key F9): net amount, VAT rate, VAT and gross amount, worked out
// from whichever amount was entered last.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TVatCalcDialog : public QDialog {
    Q_OBJECT
public:
    explicit TVatCalcDialog(QWidget* parent);

    QLineEdit* Net;
    QComboBox* VATRate;
    QLabel* VAT;
    QLineEdit* Gross;
    QPushButton* btnCalculator;
    QPushButton* btnClose;

    // Starts from zero with the site's five rates, the first chosen, the gross amount focused.
    void Activate();
    // Leaving the net amount: checked (0 to 999,999.00), then VAT and gross from it.
    void NetExit();
    // Leaving the gross amount: checked, then VAT and net from it.
    void GrossExit();
    // A rate chosen: VAT and gross from the net amount.
    void VATRateChange();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFigures(const struct VatFigures& f);
    bool busy_ = false;
};
