/*
 * Keeps a table's index, its cursor and the typed search text in step. SetOrder picks the index,
 * Type builds each new text and moves the cursor through Find, and Find shapes its key with KeyOf
 * to suit the chosen order. Rows, CurrentNumber and HasName then read from wherever the cursor
 * stands. The constructor leaves the index alone, so SetOrder has to run before the first search.
 */
#include "booking/people/PersonSearch.h"

#include "db/Table.h"

TPersonSearch::TPersonSearch(db::Table& table, bool companies) : table_(table), companies_(companies) {}

QString TPersonSearch::IndexOf(Order order, bool companies)
{
    if (companies)
        return order == ByNumber ? QStringLiteral("ID") : QStringLiteral("COMPANY");
    switch (order) {
    case ByName:
        return QStringLiteral("RENTNAME");
    case ByPostcode:
        return QStringLiteral("POSTCODE");
    case ByPhone:
        return QStringLiteral("PHONE");
    case ByNumber:
        return QStringLiteral("RENTER");
    }
    return QString();
}

// order_ and the table's index change together, because Find and KeyOf shape the key by order_ and
// it has to suit the index in use.
void TPersonSearch::SetOrder(Order order)
{
    order_ = order;
    table_.setIndexName(IndexOf(order, companies_));
    table_.first();
}

QString TPersonSearch::Label() const
{
    if (companies_)
        return QStringLiteral("Enter company name");
    switch (order_) {
    case ByName:
        return QStringLiteral("Enter surname");
    case ByPostcode:
        return QStringLiteral("Enter postcode");
    case ByPhone:
        return QStringLiteral("Enter telephone number");
    case ByNumber:
        return QStringLiteral("Enter renter number");
    }
    return QString();
}

// Leaves *order unwritten when it returns false, so the caller must test the result first.
bool TPersonSearch::OrderOfColumn(const QString& title, Order* order)
{
    if (title == QLatin1String("Surname"))
        *order = ByName;
    else if (title == QLatin1String("Postcode"))
        *order = ByPostcode;
    else if (title == QLatin1String("Home phone"))
        *order = ByPhone;
    else if (title == QLatin1String("Renter"))
        *order = ByNumber;
    else
        return false;
    return true;
}

QString TPersonSearch::KeyOf(const QString& text) const
{
    if (order_ == ByNumber) {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        // Padding on the left makes text order follow number order: "42" gets four blanks and
        // "100" three, so 42 sorts first. Text that is no number is searched as 0.
        return QString::number(ok ? n : 0).rightJustified(6, QLatin1Char(' '));
    }
    return text;
}

bool TPersonSearch::Find(const QString& text)
{
    if (text.isEmpty()) {
        table_.first();
        return !table_.eof();
    }
    if (order_ == ByNumber)
        return table_.seek(KeyOf(text), db::SeekMode::Exact);
    return table_.seek(KeyOf(text), db::SeekMode::Partial);
}

QString TPersonSearch::Type(const QString& text, const QString& key, bool backspace)
{
    const QString candidate = backspace ? text.left(text.size() - 1) : text + key.toUpper();
    // In number order a miss is kept, since 1 may have to be typed on the way to 12 even if no
    // record 1 exists.
    if (Find(candidate) || order_ == ByNumber)
        return candidate;
    // The failed search may have moved the cursor, so the old text is searched again.
    Find(text);
    return text;
}

QList<QStringList> TPersonSearch::Rows(int count)
{
    QList<QStringList> rows;
    if (table_.eof())
        return rows;
    // Back to the record found once the rows are read (without asking, while unchanged).
    const db::Table::Bookmark here = table_.bookmark();
    const QStringList fields =
        companies_ ? QStringList{"CONAME", "ACCOUNT", "COADDRESS", "COSTREET", "PHONE"}
                   : QStringList{"SURNAME", "FORENAME", "HOME1", "HOME2", "HOMEP", "HOMETEL", "RENTER"};
    for (int i = 0; i < count && !table_.eof(); ++i, table_.next()) {
        QStringList row;
        for (const QString& f : fields)
            row << table_.field(f).asString().trimmed();
        rows << row;
    }
    // The loop steps past each row it reads, so without this CurrentNumber and HasName would look
    // at a later record.
    table_.returnTo(here);
    return rows;
}

qint64 TPersonSearch::CurrentNumber()
{
    if (table_.eof())
        return 0;
    return table_.field(companies_ ? QStringLiteral("COMPANY") : QStringLiteral("RENTER")).asInteger();
}

bool TPersonSearch::HasName()
{
    if (table_.eof())
        return false;
    return !table_.field(companies_ ? QStringLiteral("CONAME") : QStringLiteral("SURNAME")).asString().trimmed().isEmpty();
}
