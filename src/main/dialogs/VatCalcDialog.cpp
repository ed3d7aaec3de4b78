/*
 * A modal dialog that works out net, VAT and gross amounts as the user moves between its controls.
 * Leaving an amount edit reaches the event filter, which has the edit checked, the three figures
 * worked out by the VatCalculation functions and the results written back. Showing the dialog
 * resets it first, and busy_ keeps focus changes during a reset or a check from starting another
 * calculation.
 */
#include "main/dialogs/VatCalcDialog.h"

#include "main/SharedState.h"
#include "main/dialogs/PocketCalculator.h"
#include "main/dialogs/VatCalculation.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TVatCalcDialog::TVatCalcDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("TVatCalcDialog");
    setWindowTitle("VAT Calculator");
    setModal(true);
    Net = new QLineEdit(this);
    Net->setObjectName("Net");
    VATRate = new QComboBox(this);
    VATRate->setObjectName("VATRate");
    VAT = new QLabel(this);
    VAT->setObjectName("VAT");
    Gross = new QLineEdit(this);
    Gross->setObjectName("Gross");
    btnCalculator = new QPushButton("Calculator", this);
    // Without this, Enter could press a button of the dialog; here Enter moves on to the next
    // control.
    btnCalculator->setAutoDefault(false);
    btnClose = new QPushButton("Close", this);
    btnClose->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow("Net (goods) amount", Net);
    form->addRow("VAT rate", VATRate);
    form->addRow("VAT", VAT);
    form->addRow("Gross (total) amount", Gross);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCalculator);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    Net->installEventFilter(this);
    Gross->installEventFilter(this);
    VATRate->installEventFilter(this);
    // activated fires for a choice made by the user, not for the clear() and setCurrentIndex()
    // calls in Activate.
    connect(VATRate, &QComboBox::activated, this, [this] { VATRateChange(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCalculator, &QPushButton::clicked, this, [this] {
        TPocketCalculator calculator(this);
        calculator.exec();
    });
}

void TVatCalcDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Activate();
}

void TVatCalcDialog::Activate()
{
    // Setting the focus below can take it from the net edit, whose FocusOut would otherwise run
    // NetExit in the middle of the reset.
    busy_ = true;
    Net->setText("0.00");
    Gross->setText("0.00");
    VAT->setText("0.00");
    VATRate->clear();
    for (int i = 0; i < 5; ++i)
        VATRate->addItem(FormatCurr("%2.2f", MainState().VATRates(i)));
    VATRate->setCurrentIndex(0);
    Gross->setFocus();
    busy_ = false;
}

void TVatCalcDialog::showFigures(const VatFigures& f)
{
    Net->setText(FormatAmount7(f.net));
    VAT->setText(FormatAmount7(f.vat));
    Gross->setText(FormatAmount7(f.gross));
}

void TVatCalcDialog::NetExit()
{
    if (busy_)
        return;
    busy_ = true;
    // When the check fails nothing is worked out, so the VAT and gross figures keep their last
    // values.
    if (ValidateCurrencyEdit(Net, "%6.2f", Currency::fromInt(999999), Currency()))
        showFigures(VatFromNet(SafeStrToCurr(Net->text().trimmed()), MainState().VATRates(VATRate->currentIndex())));
    busy_ = false;
}

void TVatCalcDialog::GrossExit()
{
    if (busy_)
        return;
    busy_ = true;
    if (ValidateCurrencyEdit(Gross, "%6.2f", Currency::fromInt(999999), Currency()))
        showFigures(VatFromGross(SafeStrToCurr(Gross->text().trimmed()), MainState().VATRates(VATRate->currentIndex())));
    busy_ = false;
}

void TVatCalcDialog::VATRateChange()
{
    if (busy_)
        return;
    // The net amount stays and the gross moves, even when the gross was the one typed: with 100.00
    // net, going from 20 % to 5 % turns 120.00 gross into 105.00.
    showFigures(VatFromNet(SafeStrToCurr(Net->text().trimmed()), MainState().VATRates(VATRate->currentIndex())));
}

bool TVatCalcDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Moving the focus also sends the FocusOut that starts the calculation; returning true
            // keeps the key from the edit and the dialog.
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == Net)
            NetExit();
        else if (watched == Gross)
            GrossExit();
    }
    return QDialog::eventFilter(watched, event);
}
