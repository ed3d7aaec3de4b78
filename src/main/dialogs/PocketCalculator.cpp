/*
 * Works as a four-function money calculator driven by key names. Clicked buttons and typed keys
 * both end in TPocketCalculator::press, which passes the key to the engine and then copies its
 * display text into the field. The engine keeps the typed text, the running result and the
 * operation still waiting for its second number, and settles that operation when the next operator
 * or "=" arrives.
 */
#include "main/dialogs/PocketCalculator.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

void CalculatorEngine::press(const QString& key)
{
    if (key == "C") {
        *this = CalculatorEngine();
        return;
    }
    // After a division by zero only C, handled above, still works.
    if (error_)
        return;
    if (key == "CE") {
        entry_.clear();
        shown_ = Currency();
        return;
    }
    if (key.size() == 1 && key[0].isDigit()) {
        // Counts from the point: "1.2" has 3 - 1 = 2 and takes another digit, "1.25" has 3 and
        // takes none.
        const int point = entry_.indexOf('.');
        if (point >= 0 && entry_.size() - point > 2)
            return; // two decimals at most
        if (entry_.size() < 12)
            entry_ += key;
        return;
    }
    if (key == ".") {
        if (!entry_.contains('.'))
            entry_ += entry_.isEmpty() ? "0." : ".";
        return;
    }
    if (key == "%") {
        // The entry as a percentage of the amount waiting for the operation.
        Currency value;
        Currency::parse(entry_.isEmpty() ? QStringLiteral("0") : entry_, &value);
        // For 200 + 10 %, this gives 200 * 10 / 100 = 20.00 as the new entry, and "=" then shows
        // 220.00.
        shown_ = Currency::mulDiv(accumulator_, value, Currency::fromInt(100));
        entry_ = shown_.toString(2);
        return;
    }
    if (key == "+" || key == "-" || key == "*" || key == "/" || key == "=") {
        // The waiting operation is settled before the new one is stored, so keys work left to
        // right: 2 + 3 * 4 = gives 20.00.
        apply();
        pending_ = key == "=" ? QChar() : key[0];
    }
}

void CalculatorEngine::apply()
{
    // Without a typed entry the shown amount is the operand, so 5 + = gives 10.00.
    Currency value = shown_;
    if (!entry_.isEmpty())
        Currency::parse(entry_, &value);
    entry_.clear();
    if (pending_.isNull()) {
        accumulator_ = value;
    } else if (pending_ == '+') {
        accumulator_ += value;
    } else if (pending_ == '-') {
        accumulator_ -= value;
    } else if (pending_ == '*') {
        accumulator_ = accumulator_ * value;
    } else if (pending_ == '/') {
        if (value.raw == 0) {
            error_ = true;
            return;
        }
        accumulator_ = accumulator_ / value;
    }
    // Currency mode: every result is held to whole pence.
    Currency::parse(accumulator_.toString(2), &accumulator_);
    // The rounded result is what the next operation uses: 10 / 3 gives 3.33, and * 3 then gives
    // 9.99.
    shown_ = accumulator_;
}

QString CalculatorEngine::display() const
{
    if (error_)
        return QStringLiteral("Error");
    return entry_.isEmpty() ? shown_.toString(2) : entry_;
}

TPocketCalculator::TPocketCalculator(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Marquenta calculator");
    setModal(true);
    Display = new QLineEdit(this);
    Display->setReadOnly(true);
    Display->setAlignment(Qt::AlignRight);
    Display->setText(engine_.display());
    auto* grid = new QGridLayout(this);
    grid->addWidget(Display, 0, 0, 1, 4);
    const char* const keys[5][4] = {{"C", "CE", "%", "/"},
                                     {"7", "8", "9", "*"},
                                     {"4", "5", "6", "-"},
                                     {"1", "2", "3", "+"},
                                     {"0", ".", "=", ""}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString key = QString::fromLatin1(keys[r][c]);
            if (key.isEmpty())
                continue;
            auto* b = new QPushButton(key, this);
            b->setAutoDefault(false);
            // A clicked button must not take the focus, or Space would press it again.
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
            grid->addWidget(b, r + 1, c);
        }
    }
}

void TPocketCalculator::press(const QString& key)
{
    engine_.press(key);
    Display->setText(engine_.display());
}

void TPocketCalculator::keyPressEvent(QKeyEvent* event)
{
    const QString t = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        press("=");
    } else if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // Both keys clear the whole entry, not just its last digit.
        press("CE");
    } else if (t.size() == 1 && QStringLiteral("0123456789.+-*/=%").contains(t)) {
        press(t);
    } else {
        // Escape ends up here, and QDialog closes the box.
        QDialog::keyPressEvent(event);
    }
}
