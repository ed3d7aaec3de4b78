/*
 * Reads installation settings through platform::setting, afresh on each call, so nothing here
 * keeps a copy. The two passwords are returned exactly as stored, blanks included, while the web
 * addresses, heading lines and footnote are trimmed. Numeric limits start from the defaults in
 * TTransferSettings and give way to usable entries.
 */
#include "main/settings/SharedSettings.h"

#include "platform/Settings.h"

namespace {

// Defaults of an installation whose settings file does not name its own passwords.
const char* const kDefaultDataTablePassword = "QnTarq-D7";
const char* const kDefaultSettingsTablePassword = "QnTarq-S7";

} // namespace

QString DataTablePassword()
{
    return platform::setting("Tables/DataPassword", QString::fromLatin1(kDefaultDataTablePassword)).toString();
}

QString SettingsTablePassword()
{
    return platform::setting("Tables/SettingsPassword", QString::fromLatin1(kDefaultSettingsTablePassword)).toString();
}

TTransferSettings TransferSettings()
{
    TTransferSettings s;
    bool ok = false;
    const int connect = platform::setting("Transfer/ConnectTimeout", s.connectSeconds).toInt(&ok);
    // An entry counts only if it parses and is above zero: "45" replaces the default, while "0",
    // "-5" or "abc" leaves it, so no entry can switch a limit off.
    if (ok && connect > 0)
        s.connectSeconds = connect;
    const int stall = platform::setting("Transfer/StallTimeout", s.stallSeconds).toInt(&ok);
    if (ok && stall > 0)
        s.stallSeconds = stall;
    // Read as 64 bits, since a cap such as 3000000000 does not fit an int.
    const qint64 cap = platform::setting("Transfer/MaxDownloadBytes", s.maxDownloadBytes).toLongLong(&ok);
    if (ok && cap > 0)
        s.maxDownloadBytes = cap;
    return s;
}

QString InsuranceServiceWebAddress()
{
    return platform::setting("Links/InsuranceServiceSite").toString().trimmed();
}

QString SchemeFirmWebAddress()
{
    return platform::setting("Links/SchemeFirmSite").toString().trimmed();
}

QStringList MonthlySummaryFirmHeading()
{
    const QString lines = platform::setting("MonthlySummary/FirmHeading").toString();
    QStringList out;
    // Blank parts are dropped: "A|| B " gives "A" and "B", and an empty setting gives an empty
    // list.
    for (const QString& line : lines.split(QLatin1Char('|')))
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    return out;
}

QString MonthlySummaryVatFootnote()
{
    return platform::setting("MonthlySummary/VatFootnote",
                             QStringLiteral("The VAT on these fees is output tax of the firm named above and may be "
                                            "claimed by the location as input tax."))
        .toString()
        .trimmed();
}
