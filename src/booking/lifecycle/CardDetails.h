#pragma once
// The card details of a booking: the stored form of the card number (enciphered with the
// data-table password, AES-256-GCM under a key derived from it, the form the file-transfer
// password already has), its masked form for screens and documents, and the card-method rules
// of the payment page. The card validation digits serve the checks of the screen only and have
// no stored form at all.
#include <QString>
#include <QStringList>

// The stored form of a card number; an empty number stays empty.
QString EncipherCardNumber(const QString& number);
// The card number of a stored form. A number stored in clear by an older version is taken as
// it is; a stored form that cannot be deciphered (another key, altered text) gives empty.
QString CardNumberOf(const QString& stored);
// Whether the card number of a stored form begins with the text (taken literally).
bool CardNumberBeginsWith(const QString& stored, const QString& prefix);
// Reads many stored card numbers with the key read once (a search over the bookings).
class TCardNumberReader {
public:
    TCardNumberReader();
    QString NumberOf(const QString& stored) const;
    bool BeginsWith(const QString& stored, const QString& prefix) const;

private:
    QString key_;
};
// The stored form of a card date typed as mm/yy: the month and the year each as two digits
// ("1 /9" gives "0109", as SortValidMMYY); empty stays empty.
QString CardDateDigits(const QString& text);
// Twelve asterisks and the last four characters of the number; empty for no number
// (GetCreditCardMask).
QString CreditCardMask(const QString& number);
// The number cut or padded with blanks to 20 characters, in groups of four (CreditSpace).
QString CreditSpace(const QString& number);
// Whether a payment method is a card method: its first four characters against the first
// four of each entry of the card-method list (METHOD padded to 4 + PAYTYPE padded to 3).
// The payer-kind position of the last entry compared (its PAYTYPE - 1) goes to *kind.
bool IsACreditCard(const QString& method, const QStringList& cardPayTypes, int* kind = nullptr);
