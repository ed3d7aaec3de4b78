#pragma once
// The rules of the payment and deposit dialog without its widgets: what the caller hands
// over and gets back, the list of second payment methods, which lines show, and the checks
// of Accept.
#include "db/Currency.h"

#include <QList>
#include <QString>

namespace db {
class Table;
}

// Everything TMain::GetPayment fills the dialog with, in the order of its lines, and what it
// hands back (the banked amounts, the second method and whether the clerk accepted).
struct TPaymentRequest {
    // Damage excess line: caption (empty hides the line), old excess, "to" caption, new excess.
    QString damageCaption, oldDamage, damageTo, newDamage;
    // Theft excess line, likewise.
    QString theftCaption, oldTheft, theftTo, newTheft;
    QString depositCaption;     // empty hides the deposit-taken line
    QString recommendCaption;   // empty hides the recommendation line
    QString bankWarning;        // empty hides it
    QString method1Description; // shown beside the first banked amount
    QString bankedCaption;      // caption of both banked lines
    QString method1Code;        // used when method2Code is given
    QString method2Code;        // empty: every eligible method is offered; given: exactly these two
    Currency depositTaken;
    Currency recommended;
    Currency maximum; // 0: no maximum
    Currency minimum; // 0: no minimum and no minimum part
    bool okOnly = false;
    bool showWarning = false;
    bool showMethod1 = false;
    bool showMethod2 = false;
    bool showBanked1 = false;
    bool showBanked2 = false;
    bool maximumIsRecommendation = false; // above the maximum: ask instead of refuse
    // In and out.
    Currency banked1;
    Currency banked2;
    QString chosenMethod2; // in: preselects the second entry of a two-entry list; out: the code chosen, empty for none
    // Out.
    bool accepted = false;
};

struct TPayMethod {
    QString code;        // the first four characters of METHOD
    QString description; // DESCR
};

// Whether a method code is never offered as the second payment method ("A/C ", "C/N ",
// "CON ", "POR ", "XXX ", "ZZZZ"; the first four characters compared).
bool IsExcludedSecondMethod(const QString& method);

// The list of the second payment method from PAYTYPE (index PAYMETH): with method2 empty,
// every method in code order that is not excluded; otherwise exactly the records of method1
// and method2 (each found by its first four characters; a code not on file is listed with
// the code as its description).
QList<TPayMethod> PaymentMethodList(db::Table& paytype, const QString& method1, const QString& method2);

// The figures of an Accept, after both amounts were checked.
struct TPaymentEntry {
    Currency banked1;
    Currency banked2;
    bool methodListVisible = false;
    bool methodChosen = false;
    QString methodDescription; // of the chosen entry
    bool minimumShown = false;
    Currency minimum;
    QString minimumText; // the minimum as the dialog shows it
    Currency maximum;    // 0: none
    bool maximumIsRecommendation = false;
};

enum class TPaymentVerdict {
    Accept,              // result 1
    Refuse,              // the message is shown and the dialog stays open
    AskAboveRecommended, // the question is asked; Yes accepts, No stays
};
struct TPaymentCheck {
    TPaymentVerdict verdict = TPaymentVerdict::Accept;
    QString message;
};

// The checks of Accept in their order; the first that fails decides.
TPaymentCheck CheckPaymentEntry(const TPaymentEntry& entry);

// Top of the visible line i (from 0): 4 pixels, then 30-pixel steps; edits sit 4 higher.
inline int PaymentLineTop(int index) { return 4 + 30 * index; }
