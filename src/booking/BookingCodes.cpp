/*
 * Resolves a list position to a group code, and seeks group and payment codes in their tables for
 * the wording. The payment and group-code overloads taking the screen only fetch its values and
 * pass them on. No choice, a closed table or a code not found gives an empty string.
 */
#include "booking/BookingCodes.h"

#include "booking/BookMaint.h"
#include "db/Table.h"
#include "main/genfunc/CodeTexts.h"

namespace booking {

QString ChargedGroupCode(int position, const QStringList& codes)
{
    // The model's -1 for no choice ends here, as does a position past the end of the codes.
    if (position < 0 || position >= codes.size())
        return QString();
    return codes[position].trimmed();
}

QString ChargedGroupCode(const TBookMaint& screen)
{
    return ChargedGroupCode(screen.Model().ChargedGroup, screen.ChargedGroupCodes());
}

QString ChargedGroupText(TBookMaint& screen)
{
    const QString code = ChargedGroupCode(screen);
    db::Table& groups = screen.Table(QStringLiteral("Group"));
    // The key is padded or cut to two characters, so "A" is sought as "A ".
    if (code.isEmpty() || !groups.isOpen() || !groups.seek(code.leftJustified(2, QLatin1Char(' '), true), db::SeekMode::Exact))
        return QString();
    return groups.field(QStringLiteral("DESC")).asString().trimmed() + QStringLiteral(" (")
        + VehicleTypeDescription(groups.field(QStringLiteral("VCLTYPE")).asString(), true).trimmed() + QLatin1Char(')');
}

QString PaymentMethodDescription(db::Table& payTypes, const QString& method)
{
    const QString code = method.trimmed();
    if (code.isEmpty() || !payTypes.isOpen())
        return QString();
    // Sought with any filter of the table off, and put back.
    const bool filtered = payTypes.filtered();
    payTypes.setFiltered(false);
    QString description;
    // Here the key is four wide: "CC" is sought as "CC  ".
    if (payTypes.seek(code.leftJustified(4, QLatin1Char(' '), true), db::SeekMode::Exact))
        description = payTypes.field(QStringLiteral("DESCR")).asString().trimmed();
    // Reached whether or not the code was found; the description is already copied by then.
    payTypes.setFiltered(filtered);
    return description;
}

QString PaymentMethodDescription(TBookMaint& screen)
{
    return PaymentMethodDescription(screen.Table(QStringLiteral("PayType")), screen.Model().CardType);
}

} // namespace booking
