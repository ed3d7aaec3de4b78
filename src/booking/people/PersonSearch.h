#pragma once
// Search-as-you-type over the renter or company table: the list order by column, the label
// that asks for the key, and the typing rule that lets the search text hold only what
// matches a record (except in number order, where any number may be typed).
#include <QString>
#include <QStringList>

namespace db {
class Table;
}

class TPersonSearch {
public:
    enum Order { ByName, ByPostcode, ByPhone, ByNumber };

    // The renter table (orders RENTNAME, POSTCODE, PHONE, RENTER) or the company table (name
    // order COMPANY only; numbers on ID).
    TPersonSearch(db::Table& table, bool companies);

    void SetOrder(Order order);
    Order CurrentOrder() const { return order_; }
    static QString IndexOf(Order order, bool companies);
    // "Enter surname", "Enter postcode", "Enter telephone number", "Enter renter number"
    // ("Enter company name" for companies).
    QString Label() const;
    // The order for a clicked column of the renter list ("Surname", "Postcode", "Home phone",
    // "Renter"); false for the other columns.
    static bool OrderOfColumn(const QString& title, Order* order);

    // A key typed into the search text: the candidate is the text without its last character
    // for Backspace, else the text and the key in upper case. The list moves to the first
    // record that begins with it. Returns the new text: the candidate, or in name, postcode
    // and phone order the text before the key when nothing matches (the list goes back to it).
    QString Type(const QString& text, const QString& key, bool backspace);
    // Moves the list to the first record whose key begins with the text; false when none does.
    bool Find(const QString& text);
    // The key text searched for a typed text (number order: the number as six characters).
    QString KeyOf(const QString& text) const;
    // Up to `count` rows of the list from the current record on (the columns of the list);
    // the current record stays where it was.
    QList<QStringList> Rows(int count);
    // The number (RENTER or COMPANY) of the current record; 0 at the end.
    qint64 CurrentNumber();
    // Whether the current record has a name (surname or company name) to choose.
    bool HasName();

private:
    db::Table& table_;
    bool companies_;
    Order order_ = ByName;
};
