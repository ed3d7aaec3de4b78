/*
 * Tests the quotation service with one built-in sample request and sorts the outcome into three
 * results. CheckRemoteServer writes the request into a byte buffer, connects, exchanges the buffer
 * for the reply, saves that reply and reads from it which server answered. A failure in
 * connecting, exchanging, saving or reading ends as NoAnswer instead of an exception. The site
 * record's DLOCAL is updated before the main window re-applies its rules, so the window works from
 * the new value.
 */
#include "main/genfunc/RemoteServerCheck.h"

#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ProgramPaths.h"
#include "platform/WaitForWork.h"
#include "quote/InsuranceQuote.h"
#include "quote/QuoteMessages.h"
#include "quote/net/EncryptedVemkoNetworkClient.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// What the test request carries besides the site: a sample renter (not sent), an economy car
// from now until the same time tomorrow, 20.00 of revenue and no other charges.
const char SampleRenter[] = "Sample Renter";
const char SamplePostcode[] = "AA1 1AA";
const char SampleGroup[] = "Economy";

// Clears the status bar and lets the main window re-apply its rules, however the check ends.
struct CheckEnd {
    // Held by reference, so the table must outlive the guard.
    db::Table& system;
    ~CheckEnd()
    {
        ShowStatusMessage(QString());
        if (TMain* main = TMain::Instance()) {
            main->CheckLocalServer(system);
            main->ShowMainCaption();
        }
    }
};

void saveReply(const QByteArray& reply)
{
    const QString path = VemkoServerFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // A short write counts as a failure too. QSaveFile replaces the previous reply only on commit,
    // so a failed save leaves the older file intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(reply) != reply.size() || !file.commit())
        throw quote::EOSError(QStringLiteral("%1 cannot be written").arg(path));
}

} // namespace

QString RemoteCheckResultText(int result)
{
    switch (result) {
    case RemoteServerAnswered:
        return QStringLiteral("The Internet connection check was successful (remote server)");
    case LocalServerAnswered:
        return QStringLiteral("The Internet connection check was successful (local server)");
    default:
        return QStringLiteral("The Internet connection check failed");
    }
}

QString VemkoServerFile()
{
    QString folder = MainState().GetLocation(TMainState::LocProgramFolder);
    if (folder.isEmpty())
        folder = DefaultProgramFolder();
    return QDir(folder).filePath(QString::fromLatin1(QuotationReplyFileName));
}

int CheckRemoteServer(db::Table& system, const QString& statusText, bool leaveDLocal, const QString& host,
                      const QString& siteId, const TRemoteCheckOptions& options)
{
    ShowStatusMessage(statusText);
    // Taken once, so that the start and end of the sample hire are exactly one day apart.
    const QDateTime now = db::now();
    // Declared ahead of the quote and the client, so it is destroyed after them; its destructor
    // runs on every return below, including the early ones, and after UpdateDLocal.
    CheckEnd end{system};

    auto quote = quote::TCustomData::Create<quote::TInsuranceQuote>(nullptr);
    quote::TEncryptedVemkoNetworkClient client;
    if (quote::TVemkoNetworkClient::IsIPAddress(host))
        client.SetAddress(host);
    else
        client.SetHost(host);
    client.SetPort(options.port);
    client.SetReceiveTimeout(options.receiveTimeout);
    client.SetExchangeTimeout(options.exchangeTimeout);

    // One buffer serves both directions: it holds the request up to the exchange and the reply
    // afterwards. The inner block ends the QBuffer's use of it before the client takes it over.
    QByteArray stream;
    {
        QBuffer request(&stream);
        request.open(QIODevice::WriteOnly);
        quote::WriteQuoteRequest(request, GetGUID(siteId), QString::fromLatin1(SampleRenter),
                                 QString::fromLatin1(SamplePostcode), QString::fromLatin1(SampleGroup), now,
                                 now.addDays(1), Currency::fromInt(20), Currency());
    }

    // The connection and the exchange wait on a thread of their own, the window painted with
    // the status text meanwhile.
    for (;;) {
        // Only the connection is retried, as often as the user agrees; declining ends the check
        // with NoAnswer.
        try {
            platform::WaitForWork([&client] { client.Open(); });
            break;
        } catch (const std::exception&) {
            if (!AskYesNo(QStringLiteral("No internet connection was made.\n"
                                         "Would you like to try the connection again"),
                          true))
                return NoAnswer;
        }
    }

    // A failed exchange is not offered for a retry, and the connection is closed on both paths.
    try {
        platform::WaitForWork([&client, &stream] { client.Exchange(stream); });
    } catch (const std::exception&) {
        client.Close();
        return NoAnswer;
    }
    client.Close();

    bool local = false;
    try {
        // Saved before it is parsed, so a reply that cannot be read is still on disk for
        // inspection. A failed save also gives NoAnswer, even though a reply arrived.
        saveReply(stream);
        QBuffer reply(&stream);
        reply.open(QIODevice::ReadOnly);
        local = quote::ReadQuoteReply(reply, *quote);
    } catch (const std::exception&) {
        return NoAnswer;
    }
    // Reached only with a readable reply, so a failed check leaves DLOCAL as it was.
    if (!leaveDLocal)
        UpdateDLocal(system, local);
    return local ? LocalServerAnswered : RemoteServerAnswered;
}

QString GetGUID(const QString& identifier)
{
    // At most one character goes from each end: "{12AB}" becomes "12AB" and is wrapped again, and
    // "12AB" gives the same result. The emptiness tests matter because the first removal can use
    // up the text; an empty identifier gives "{}".
    QString text = identifier;
    if (!text.isEmpty() && !IsHexDigit(text.left(1)))
        text.remove(0, 1);
    if (!text.isEmpty() && !IsHexDigit(text.right(1)))
        text.chop(1);
    return QLatin1Char('{') + text + QLatin1Char('}');
}

bool SiteTakesQuotations(const QString& siteGuid)
{
    // Both "{}" and "{ }" count as no identifier, hence the second trim after the braces are gone.
    QString inside = siteGuid.trimmed();
    if (inside.startsWith(QLatin1Char('{')))
        inside.remove(0, 1);
    if (inside.endsWith(QLatin1Char('}')))
        inside.chop(1);
    return !inside.trimmed().isEmpty();
}

bool IsHexDigit(const QString& c)
{
    if (c.size() != 1)
        return false;
    const QChar ch = c.front();
    // Compared by range so that only ASCII digits pass; QChar's own digit test would also accept
    // digits of other scripts.
    return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F') || (ch >= u'a' && ch <= u'f');
}
