#pragma once
// The codes and descriptions behind the booking's choices, worked out from the booking's model
// and the site's tables, never from the text a list shows.
#include <QString>
#include <QStringList>

class TBookMaint;
namespace db {
class Table;
}

namespace booking {

// The code of the charged group at a position of the charged-group list (the group table's
// order, one code per entry), without trailing blanks; empty for no position or no such entry.
QString ChargedGroupCode(int position, const QStringList& codes);
// The code of the charged group chosen for the booking on screen.
QString ChargedGroupCode(const TBookMaint& screen);
// The charged group chosen for the booking on screen as its list names it: the group's
// description and its vehicle type ("Medium car (Car)"); empty for none.
QString ChargedGroupText(TBookMaint& screen);

// The description of a payment method, as its payment-type record gives it (the text the
// payment-type list shows for it); empty for no method or one the table does not hold.
QString PaymentMethodDescription(db::Table& payTypes, const QString& method);
// The description of the payment method chosen for the booking on screen.
QString PaymentMethodDescription(TBookMaint& screen);

} // namespace booking
