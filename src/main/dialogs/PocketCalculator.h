#pragma once
// A small pocket calculator in currency mode (two decimals), opened from the VAT calculator.
#include "db/Currency.h"

#include <QDialog>
#include <QString>

class QLineEdit;

// The calculator's keys and display, apart from the widgets.
class CalculatorEngine {
public:
    // Keys: "0"-"9", ".", "+", "-", "*", "/", "=", "C" (clear all), "CE" (clear entry), "%".
    void press(const QString& key);
    // The display: the number being typed, or the last result with two decimals.
    QString display() const;
    bool error() const { return error_; }

private:
    void apply();
    QString entry_;         // digits typed so far ("" when none)
    Currency accumulator_;
    Currency shown_;
    QChar pending_;         // operation waiting for its second operand
    bool error_ = false;
};

class TPocketCalculator : public QDialog {
    Q_OBJECT
public:
    explicit TPocketCalculator(QWidget* parent);
    QLineEdit* Display;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void press(const QString& key);
    CalculatorEngine engine_;
};
