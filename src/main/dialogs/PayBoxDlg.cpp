/*
 * Runs one modal payment form that is refilled for each request. Run passes the request to fill,
 * which sets the widgets, the limits and the nine line flags before stackLines places the lines;
 * exec then blocks until the dialog is closed. While it is open, the event filter checks an amount
 * when focus leaves it and keeps the total current. Accepting gathers the figures for
 * CheckPaymentEntry, whose verdict decides whether the dialog closes with result 1, the one result
 * that sends figures back into the request.
 */
#include "main/dialogs/PayBoxDlg.h"

#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/shell/AskBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Raw values count ten-thousandths: 999999900 / 10000 = 99,999.99.
const Currency kHighest = Currency::fromRaw(999999900); // 99,999.99

QLabel* label(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The amount an edit holds; 0 when its text is not a number.
Currency amountOf(const QLineEdit* edit)
{
    Currency value;
    return Currency::parse(edit->text(), &value) ? value : Currency();
}

} // namespace

TPayBoxDlg::TPayBoxDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TPayBoxDlg"));
    setModal(true);
    setFixedSize(720, 340);

    DamageCaption = label(this, "DamageCaption");
    DamageFrom = label(this, "DamageFrom");
    DamageTo = label(this, "DamageTo");
    DamageNew = label(this, "DamageNew");
    TheftCaption = label(this, "TheftCaption");
    TheftFrom = label(this, "TheftFrom");
    TheftTo = label(this, "TheftTo");
    TheftNew = label(this, "TheftNew");
    DepositCaption = label(this, "DepositCaption");
    DepositTaken = label(this, "DepositTaken");
    RecommendCaption = label(this, "RecommendCaption");
    Recommended = label(this, "Recommended");
    MinimumCaption = label(this, "MinimumCaption", QStringLiteral("You must bank at least"));
    Minimum = label(this, "Minimum");
    BankWarning = label(this, "BankWarning");
    Banked1Caption = label(this, "Banked1Caption");
    Banked1 = new QLineEdit(this);
    Banked1->setObjectName(QStringLiteral("Banked1"));
    // The largest amount checkAmount allows, 99999.99, takes eight characters and so fits.
    Banked1->setMaxLength(9);
    Method1Caption = label(this, "Method1Caption", QStringLiteral("by payment method"));
    Method1 = label(this, "Method1");
    Banked2Caption = label(this, "Banked2Caption");
    Banked2 = new QLineEdit(this);
    Banked2->setObjectName(QStringLiteral("Banked2"));
    Banked2->setMaxLength(9);
    Method2Caption = label(this, "Method2Caption", QStringLiteral("by payment method"));
    BankedMethod2 = new QComboBox(this);
    BankedMethod2->setObjectName(QStringLiteral("BankedMethod2"));
    TotalCaption = label(this, "TotalCaption", QStringLiteral("Total amount banked"));
    Total = label(this, "Total");
    InsuranceWarning = label(this, "InsuranceWarning",
                             QStringLiteral("If the amount banked is less than the recommended amount and a renter "
                                            "fault claim arises you accept your Insurance Company may not pay out in "
                                            "full"));
    InsuranceWarning->setWordWrap(true);
    for (QLabel* l : {DepositTaken, Recommended, Minimum, Total})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = BankWarning->font();
    bold.setBold(true);
    BankWarning->setFont(bold);
    InsuranceWarning->setFont(bold);

    btnAccept = new QPushButton(QStringLiteral("Accept"), this);
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    btnDecline = new QPushButton(QStringLiteral("Decline"), this);
    btnDecline->setObjectName(QStringLiteral("btnDecline"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Keeps QDialog from treating one of these as its default button, so that Return elsewhere in
    // the form does not accept a payment.
    for (QPushButton* b : {btnAccept, btnDecline, btnOK})
        b->setAutoDefault(false);
    connect(btnAccept, &QPushButton::clicked, this, &TPayBoxDlg::btnAcceptClick);
    connect(btnOK, &QPushButton::clicked, this, &TPayBoxDlg::btnAcceptClick);
    connect(btnDecline, &QPushButton::clicked, this, &TPayBoxDlg::btnDeclineClick);

    // These three inputs pass their key and focus events through eventFilter first. The casts give
    // the braced list a single element type, as the pointers differ in type.
    for (QWidget* w : {static_cast<QWidget*>(Banked1), static_cast<QWidget*>(Banked2),
                       static_cast<QWidget*>(BankedMethod2)})
        w->installEventFilter(this);
    setTabOrder(Banked1, Banked2);
    setTabOrder(Banked2, BankedMethod2);
    setTabOrder(BankedMethod2, btnAccept);
}

bool TPayBoxDlg::Run(TPaymentRequest& request, db::Table& paytype)
{
    // Cleared before the early return below, so a request that is used again cannot keep an old
    // true.
    request.accepted = false;
    if (isVisible()) {
        AskOk(QStringLiteral("The PAY dialog box is already showing. Please exit Quintarell and try again"));
        return false;
    }
    // Must come after the visibility test: filling a dialog that is already open would overwrite
    // the amounts being typed.
    fill(request, paytype);
    const int result = exec();
    request.accepted = result == 1;
    if (request.accepted) {
        request.banked1 = amountOf(Banked1);
        request.banked2 = amountOf(Banked2);
        // The line flag is used because the combo's isVisible is false once exec has hidden the
        // dialog. Without a second payment line the code goes back empty, whatever the list holds.
        request.chosenMethod2 = lineShown_[6] ? ChosenMethodCode() : QString();
    }
    return request.accepted;
}

void TPayBoxDlg::fill(const TPaymentRequest& r, db::Table& paytype)
{
    setWindowTitle(MainState().GetAppName());

    DamageCaption->setText(r.damageCaption);
    DamageFrom->setText(r.oldDamage);
    DamageTo->setText(r.damageTo);
    DamageNew->setText(r.newDamage);
    TheftCaption->setText(r.theftCaption);
    TheftFrom->setText(r.oldTheft);
    TheftTo->setText(r.theftTo);
    TheftNew->setText(r.newTheft);
    DepositCaption->setText(r.depositCaption);
    DepositTaken->setText(FormatAmount7(r.depositTaken));
    RecommendCaption->setText(r.recommendCaption);
    Recommended->setText(FormatAmount7(r.recommended));
    Minimum->setText(FormatAmount7(r.minimum));
    BankWarning->setText(r.bankWarning);
    Banked1Caption->setText(r.bankedCaption);
    Banked2Caption->setText(r.bankedCaption);
    Method1->setText(r.method1Description);
    Banked1->setText(FormatCurr(QStringLiteral("%5.2f"), r.banked1));
    Banked2->setText(FormatCurr(QStringLiteral("%5.2f"), r.banked2));
    Total->setText(FormatAmount7(r.banked1 + r.banked2));

    SetMaxValue(r.maximum, r.maximumIsRecommendation);
    minimum_ = r.minimum;
    // This flag also switches the minimum checks in CheckPaymentEntry. A minimum of 50.00 with an
    // empty recommendCaption is therefore neither shown nor enforced.
    minimumShown_ = !r.recommendCaption.isEmpty() && r.minimum > Currency();

    methods_ = PaymentMethodList(paytype, r.method1Code, r.method2Code);
    // The dialog is reused, so the entries of the previous request have to go first.
    BankedMethod2->clear();
    for (const TPayMethod& m : methods_)
        BankedMethod2->addItem(m.description, m.code);
    // Row 1 is the second method when the request names one, and it is preselected if a choice was
    // handed in. In other cases the index is set to -1 explicitly, because a QComboBox selects its
    // first item by itself when items are added to an empty list; the clerk then has to choose.
    BankedMethod2->setCurrentIndex(!r.method2Code.trimmed().isEmpty() && !r.chosenMethod2.isEmpty()
                                           && BankedMethod2->count() > 1
                                       ? 1
                                       : -1);

    // The indexes must agree with the lines table and captionLine in stackLines, and with the test
    // of index 6 in Run. Adding or moving a line means changing all of these together.
    lineShown_[0] = !r.damageCaption.isEmpty();
    lineShown_[1] = !r.theftCaption.isEmpty();
    lineShown_[2] = !r.depositCaption.isEmpty();
    lineShown_[3] = !r.recommendCaption.isEmpty();
    lineShown_[4] = !r.bankWarning.isEmpty();
    lineShown_[5] = r.showBanked1;
    lineShown_[6] = r.showBanked2;
    // A total is of use only with two amounts to add, so both banked lines must show.
    lineShown_[7] = r.showBanked1 && r.showBanked2;
    lineShown_[8] = r.showWarning;

    // The flags travel to stackLines as dynamic properties of the captions, where each one governs
    // both the caption and the widget beside it.
    Method1Caption->setProperty("shownWithLine", r.showMethod1);
    Method2Caption->setProperty("shownWithLine", r.showMethod2);
    // Needs minimumShown_, lineShown_, both properties and the texts set above, since it measures
    // and places from them.
    stackLines();

    btnOK->setVisible(r.okOnly);
    btnAccept->setVisible(!r.okOnly);
    btnDecline->setVisible(!r.okOnly);
}

// Works in three passes: the shown captions fix the column of figures, the visible widgets fix the
// width of the box, and then each shown line takes the next slot. A hidden line uses no slot, so
// the lines below it move up.
void TPayBoxDlg::stackLines()
{
    const bool method1 = Method1Caption->property("shownWithLine").toBool();
    const bool method2 = Method2Caption->property("shownWithLine").toBool();
    // Which widgets show: each line with its caller's say, the minimum and the method columns
    // only where asked for.
    const auto visibleIn = [&](int line, QWidget* widget) {
        bool visible = lineShown_[line];
        if (widget == MinimumCaption || widget == Minimum)
            visible = visible && minimumShown_;
        if (widget == Method1Caption || widget == Method1)
            visible = visible && method1;
        if (widget == Method2Caption || widget == BankedMethod2)
            visible = visible && method2;
        return visible;
    };
    // A caption is as wide as its text (a little spare), and never narrower than the form has it.
    const auto fit = [](QLabel* l, int least) {
        return std::max(least, l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin() + 8);
    };
    // The captions stand in one column as wide as the widest shown; the figures after it.
    int captions = 240;
    QLabel* const lineCaptions[] = {DamageCaption, TheftCaption,   DepositCaption, RecommendCaption,
                                          Banked1Caption, Banked2Caption, TotalCaption};
    const int captionLine[] = {0, 1, 2, 3, 5, 6, 7};
    for (int i = 0; i < 7; ++i)
        if (lineShown_[captionLine[i]])
            captions = std::max(captions, fit(lineCaptions[i], 0));
    // With captions at their floor of 240, x is 8 + 240 + 10 = 258, which puts the "to" caption at
    // 368 and the new excess at 418.
    const int x = 8 + captions + 10;
    const int minimumCaption = fit(MinimumCaption, 170);
    const int methodCaption = std::max(fit(Method1Caption, 135), fit(Method2Caption, 135));

    struct Line {
        QList<QWidget*> widgets; // caption first
        QList<int> lefts;
        QList<int> widths;
    };
    // Widget, left and width lists run in parallel and must have equal lengths. InsuranceWarning
    // has width 0 so that it does not widen the box; it wraps to whatever width the other lines
    // give. BankWarning does not wrap, so its full text width counts.
    const Line lines[9] = {
        {{DamageCaption, DamageFrom, DamageTo, DamageNew}, {8, x, x + 110, x + 160}, {captions, 90, 40, 90}},
        {{TheftCaption, TheftFrom, TheftTo, TheftNew}, {8, x, x + 110, x + 160}, {captions, 90, 40, 90}},
        {{DepositCaption, DepositTaken}, {8, x}, {captions, 90}},
        {{RecommendCaption, Recommended, MinimumCaption, Minimum},
         {8, x, x + 110, x + 110 + minimumCaption + 10},
         {captions, 90, minimumCaption, 90}},
        {{BankWarning}, {8}, {fit(BankWarning, 0)}},
        {{Banked1Caption, Banked1, Method1Caption, Method1},
         {8, x, x + 100, x + 100 + methodCaption + 5},
         {captions, 90, methodCaption, 220}},
        {{Banked2Caption, Banked2, Method2Caption, BankedMethod2},
         {8, x, x + 100, x + 100 + methodCaption + 5},
         {captions, 90, methodCaption, 220}},
        {{TotalCaption, Total}, {8, x}, {captions, 90}},
        {{InsuranceWarning}, {8}, {0}},
    };
    // The box is as wide as its widest shown line, and at least as the form has it.
    int width = 720;
    // Even the smallest captions can pass 720: a visible method column ends at 258 + 100 + 135 + 5
    // + 220 = 718, and the 8-pixel margin makes the box 726 wide.
    for (int i = 0; i < 9; ++i)
        for (int w = 0; w < lines[i].widgets.size(); ++w)
            if (visibleIn(i, lines[i].widgets[w]))
                width = std::max(width, lines[i].lefts[w] + lines[i].widths[w] + 8);
    int shown = 0;
    int bottom = 0;
    for (int i = 0; i < 9; ++i) {
        const Line& line = lines[i];
        for (int w = 0; w < line.widgets.size(); ++w) {
            QWidget* widget = line.widgets[w];
            // Runs for hidden lines too, before the continue, so that widgets left showing by an
            // earlier request disappear.
            widget->setVisible(visibleIn(i, widget));
            if (!lineShown_[i])
                continue;
            const bool edit = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget);
            // For the third shown line, shown is 2: its labels sit at 4 + 60 = 64 and an edit or
            // combo at 60.
            const int top = PaymentLineTop(shown) - (edit ? 4 : 0);
            // The warnings run the width of the box; the insurance warning over as many lines
            // as it needs.
            const int across = (widget == BankWarning || widget == InsuranceWarning) ? width - 16 : line.widths[w];
            // The insurance warning may grow past the 30-pixel step because it is the last line,
            // with nothing but the buttons beneath it.
            const int height = widget == InsuranceWarning ? std::max(36, InsuranceWarning->heightForWidth(across)) : 24;
            widget->setGeometry(line.lefts[w], top, across, height);
            // Asks whether the widget will show once the dialog does; isVisible would still be
            // false here, as fill runs before exec.
            if (widget->isVisibleTo(this))
                bottom = std::max(bottom, top + height);
        }
        if (lineShown_[i])
            ++shown;
    }
    // The buttons below the lines, in the middle.
    const int buttons = std::max(300, bottom + 16);
    btnAccept->setGeometry(width / 2 - 120, buttons, 100, 30);
    btnDecline->setGeometry(width / 2 + 20, buttons, 100, 30);
    // In a 720 box OK spans 310 to 410 and overlaps Accept (240 to 340) and Decline (380 to 480),
    // so fill must show either OK or the pair, not both.
    btnOK->setGeometry(width / 2 - 50, buttons, 100, 30);
    setFixedSize(width, buttons + 40);
}

void TPayBoxDlg::SetMaxValue(Currency maximum, bool recommendation)
{
    maximum_ = maximum;
    maximumIsRecommendation_ = recommendation;
}

QString TPayBoxDlg::ChosenMethodCode() const
{
    const int i = BankedMethod2->currentIndex();
    return i >= 0 ? BankedMethod2->itemData(i).toString() : QString();
}

void TPayBoxDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Repeated at each show, so the box follows the main window if that has moved between
    // payments.
    if (QWidget* main = parentWidget())
        move(main->frameGeometry().left(), main->frameGeometry().top() + 100);
    // Focus goes to the first amount on offer with its text selected, so typing replaces the
    // proposed figure. A box without amounts focuses its button instead.
    if (Banked1->isVisibleTo(this)) {
        Banked1->setFocus();
        Banked1->selectAll();
    } else if (Banked2->isVisibleTo(this)) {
        Banked2->setFocus();
        Banked2->selectAll();
    } else {
        (btnAccept->isVisibleTo(this) ? btnAccept : btnOK)->setFocus();
    }
}

bool TPayBoxDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return works like Tab in the inputs. Returning true swallows the key before the widget
        // or the dialog can act on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // Escape here drops the second payment and keeps the dialog open. In Banked1 it passes on
        // to QDialog, which closes with 0, and Run counts that as not accepted.
        if (key == Qt::Key_Escape && (watched == Banked2 || watched == BankedMethod2)) {
            ClearSecondPayment();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && isVisible()) {
        // Accept checks both amounts itself and Decline needs none: leaving for a button
        // checks nothing, so no message shows twice.
        const QWidget* next = QApplication::focusWidget();
        if (next == btnAccept || next == btnOK || next == btnDecline)
            return QDialog::eventFilter(watched, event);
        // BankedMethod2 holds no amount, so leaving it needs no check. The results are ignored
        // because the event is passed on either way.
        if (watched == Banked1)
            Banked1Exit();
        else if (watched == Banked2)
            Banked2Exit();
    }
    return QDialog::eventFilter(watched, event);
}

bool TPayBoxDlg::checkAmount(QLineEdit* edit)
{
    // The upper bound goes in first, then the lower one, a default Currency of 0.
    return ValidateCurrencyEdit(edit, QStringLiteral("%5.2f"), kHighest, Currency());
}

void TPayBoxDlg::updateTotal()
{
    // Text that does not parse counts as 0 in the sum, which is why callers check the amounts
    // first.
    Total->setText(FormatAmount5(amountOf(Banked1) + amountOf(Banked2)));
}

bool TPayBoxDlg::Banked1Exit()
{
    if (!checkAmount(Banked1))
        return false;
    updateTotal();
    return true;
}

bool TPayBoxDlg::Banked2Exit()
{
    if (!checkAmount(Banked2))
        return false;
    updateTotal();
    return true;
}

void TPayBoxDlg::ClearSecondPayment()
{
    // An empty choice together with 0.00 passes CheckPaymentEntry, since a method is demanded only
    // for a second amount above 0. Setting the text in code raises no focus event, so the total is
    // refreshed by hand.
    BankedMethod2->setCurrentIndex(-1);
    Banked2->setText(QStringLiteral("0.00"));
    updateTotal();
}

void TPayBoxDlg::btnAcceptClick()
{
    // Both amounts are checked again because eventFilter skips the check when focus moves to a
    // button. The || stops at the first bad amount, so the second is not checked until the first
    // is right.
    if (!checkAmount(Banked1) || !checkAmount(Banked2))
        return;
    updateTotal();
    TPaymentEntry entry;
    entry.banked1 = amountOf(Banked1);
    entry.banked2 = amountOf(Banked2);
    // With the list hidden, CheckPaymentEntry does not ask for a method even if the second amount
    // is above 0.
    entry.methodListVisible = BankedMethod2->isVisibleTo(this);
    entry.methodChosen = BankedMethod2->currentIndex() >= 0;
    entry.methodDescription = BankedMethod2->currentText();
    entry.minimumShown = minimumShown_;
    entry.minimum = minimum_;
    entry.minimumText = Minimum->text();
    entry.maximum = maximum_;
    entry.maximumIsRecommendation = maximumIsRecommendation_;
    const TPaymentCheck check = CheckPaymentEntry(entry);
    switch (check.verdict) {
    case TPaymentVerdict::Refuse:
        AskOk(check.message);
        return;
    case TPaymentVerdict::AskAboveRecommended:
        if (!AskYesNo(check.message, false))
            return;
        break;
    case TPaymentVerdict::Accept:
        break;
    }
    done(1);
}

// Closes whatever the amounts hold; Run then leaves the request's own amounts as they were passed
// in.
void TPayBoxDlg::btnDeclineClick() { done(2); }
