/*
 * Decides whether a menu command may open its screen, and turns plain stored passwords into salted
 * hashes. PasswordsFromRemarks cuts the memo into one entry per program code. CheckProgramAccess
 * looks up the position of a code, takes the password and the box title at that same position, and
 * lets PasswordMatches judge the typed text. Codes, titles and memo lines are tied together by
 * position alone, so their order must stay as it is.
 */
#include "main/shell/ProgramAccess.h"

#include "main/SharedState.h"
#include "main/shell/AskBoxes.h"

#include <QByteArray>
#include <QRegularExpression>
#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

namespace {

const QString kHashTag = QStringLiteral("PBKDF2-SHA256");
// Used for new hashes only. The count is written into each entry and read back from it, so raising
// it here leaves older entries usable.
constexpr unsigned kIterations = 100000;
constexpr int kSaltBytes = 16;
// parseHash refuses a hash of any other length, so a change here would make the entries already
// stored match nothing.
constexpr int kHashBytes = 32;
// Length separates the two kinds of entry: the tag of a hashed entry alone has 13 characters, so a
// hash is never taken for a plain password.
constexpr int kPlainMax = 10;

QByteArray derive(const QString& password, const QByteArray& salt, unsigned iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    // The 0 is the purpose byte of the library's interface, which PBKDF2 does not use. The output
    // fills the whole buffer, and the same password, salt and count give the same 32 bytes again.
    kdf.DeriveKey(reinterpret_cast<CryptoPP::byte*>(out.data()), out.size(), 0,
                  reinterpret_cast<const CryptoPP::byte*>(secret.constData()), secret.size(),
                  reinterpret_cast<const CryptoPP::byte*>(salt.constData()), salt.size(), iterations);
    return out;
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    // The comparison below reads a.size() bytes from both buffers, so unequal lengths must be
    // turned away first.
    if (a.size() != b.size())
        return false;
    return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(a.constData()),
                                     reinterpret_cast<const CryptoPP::byte*>(b.constData()), a.size());
}

// Brings texts of different lengths to 32 bytes each, so that the length test in
// equalInConstantTime does not end the comparison of plain passwords early.
QByteArray sha256(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray out(CryptoPP::SHA256::DIGESTSIZE, '\0');
    CryptoPP::SHA256().CalculateDigest(reinterpret_cast<CryptoPP::byte*>(out.data()),
                                       reinterpret_cast<const CryptoPP::byte*>(bytes.constData()), bytes.size());
    return out;
}

// Filled by parseHash. The iterations are set before the later checks, so the contents count only
// when parseHash returned true.
struct HashParts {
    unsigned iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// "PBKDF2-SHA256$iterations$salt$hash" with salt and hash in base 64.
bool parseHash(const QString& entry, HashParts& parts)
{
    const QStringList p = entry.split('$');
    // The base 64 alphabet has no "$", so a well-formed entry always splits into exactly four
    // parts.
    if (p.size() != 4 || p[0] != kHashTag)
        return false;
    bool ok = false;
    parts.iterations = p[1].toUInt(&ok);
    // Zero rounds are meaningless, and the upper bound keeps a damaged count from holding up the
    // program in derive.
    if (!ok || parts.iterations == 0 || parts.iterations > 10000000)
        return false;
    // Without the abort option, invalid characters would be skipped and a damaged entry could
    // still decode to something.
    const auto salt = QByteArray::fromBase64Encoding(p[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(p[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes)
        return false;
    parts.salt = salt.decoded;
    parts.hash = hash.decoded;
    return true;
}

} // namespace

const QStringList& ProgramCodes()
{
    static const QStringList codes = {
        "GENMCE01", "GENMCE02", "GENMCE03", "GENMCE04", "GENMCE08", "GENMCE09", "GENMCE10", "GENMCE11",
        "AGMCE01",  "AGRPT06",  "GENRPT01", "GENRPT02", "GENRPT11", "GENRPT04", "GENRPT05", "GENRPT07",
        "GENRPT08", "GENRPT09", "GENRPT10", "AGRPT01",  "AGRPT02",  "AGRPT02A", "AGRPT03",  "AGRPT04",
        "AGRPT05",  "TARQPT01", "TARQPT02", "TARQPT03", "TARQPT04", "TARQPT05", "TARQPT06", "TARQPT07",
        "TARQPT08", "TARQPT09", "TARQPT10", "TARQPT11", "TARQPT12", "TARQPT13", "QRPT",     "SYS01",
        "AGRPT02B", "TARQPT14", "TARQPT15", "GENMCE12", "TARQPT16", "TARQPT17", "GENRPT12", "TARQPT18",
    };
    return codes;
}

// Runs parallel to ProgramCodes(): entry 39, "Month end", belongs to SYS01. A code added there
// needs its title at the same position here.
const QStringList& ProgramDescriptions()
{
    static const QStringList titles = {
        "Make and model maintenance",
        "Fleet management",
        "Renter database",
        "Service history",
        "Customer special rates",
        "Setup and general information",
        "Breakdown cover",
        "Label formats",
        "Agreement processing",
        "Agreement exceptions report",
        "Price tariff",
        "Full fleet list",
        "Insurance claims history",
        "Service history records",
        "Extra charges listing",
        "Customer source list",
        "Customer special rates list",
        "Vehicle due for servicing",
        "Mailshot labels print tool",
        "Unclaimed bookings",
        "Advanced booking",
        "Agreements overdue/not invoiced",
        "Current vehicle status",
        "Agreement analysis",
        "Extras charges analysis",
        "Holding cost and WIP report",
        "Monthly summary",
        "Insurance declaration",
        "Usability report",
        "Master fleet list",
        "Fleet sales",
        "View known costs",
        "Rental margin",
        "Cash Outs",
        "Aged debtors list",
        "Agreement audit trail",
        "Nominal listing",
        "Customer source analysis",
        "Print month end stored reports",
        "Month end",
        "Due in report",
        "Service history expenses report",
        "Location statistics report",
        "Backup/restore and email",
        "Fleet insurance/M.I.D report",
        "Insurable revenue analysis",
        "European travel document history",
        "Vehicle premium report",
    };
    return titles;
}

QString HashProgramPassword(const QString& password)
{
    // An empty entry means that no password is asked, so hashing the empty text would lock the
    // program instead of leaving it open.
    if (password.isEmpty())
        return QString();
    QByteArray salt(kSaltBytes, '\0');
    // Each call draws a new salt, so the same password gives a different entry every time. Entries
    // can therefore not be compared as text, only through PasswordMatches.
    CryptoPP::AutoSeededRandomPool rng;
    rng.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(salt.data()), salt.size());
    const QByteArray hash = derive(password, salt, kIterations);
    return kHashTag + '$' + QString::number(kIterations) + '$' + QString::fromLatin1(salt.toBase64()) + '$'
           + QString::fromLatin1(hash.toBase64());
}

bool IsHashedPassword(const QString& entry)
{
    HashParts parts;
    return parseHash(entry, parts);
}

bool IsPlainPassword(const QString& entry) { return !entry.isEmpty() && entry.size() <= kPlainMax; }

bool PasswordMatches(const QString& entry, const QString& typed)
{
    HashParts parts;
    // The entry's own salt and count are used, not the constants above.
    if (parseHash(entry, parts))
        return equalInConstantTime(derive(typed, parts.salt, parts.iterations), parts.hash);
    if (IsPlainPassword(entry))
        return equalInConstantTime(sha256(entry), sha256(typed));
    // Reached for an empty entry and for a long one that is not a valid hash, such as a damaged
    // line.
    return false;
}

QStringList RemarksLines(const QString& remarks)
{
    if (remarks.isEmpty())
        return {};
    // CR LF must come first in the pattern, or it would count as two breaks and push every
    // following password one line down.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = remarks.split(lineEnd);
    // A memo ending in a line break has no further line after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Only one empty line is dropped at the end: "A" followed by two line breaks still gives "A"
    // and one empty line.
    return lines;
}

QString RemarksText(const QStringList& entries) { return entries.join(QStringLiteral("\r\n")); }

QStringList PasswordsFromRemarks(const QString& remarks, bool* changed)
{
    const QStringList lines = RemarksLines(remarks);
    QStringList passwords;
    bool hashed = false;
    // Counts over the codes, not the lines, so the result has one entry per code however short the
    // memo is. Lines beyond the last code are left out.
    for (int i = 0; i < ProgramCodes().size(); ++i) {
        QString entry = lines.value(i);
        // Entries of more than 10 characters pass through unchanged, whether or not they are valid
        // hashes.
        if (IsPlainPassword(entry)) {
            entry = HashProgramPassword(entry);
            hashed = true;
        }
        passwords << entry;
    }
    if (changed)
        *changed = hashed;
    return passwords;
}

QString CaptionWithoutPrefix(const QString& menuCaption)
{
    // Exactly one letter or digit may stand between "&" and the full stop. "&10. Reports" does not
    // fit and goes on below, where it becomes "10. Reports".
    if (menuCaption.size() >= 4 && menuCaption[0] == '&' && menuCaption[1].isLetterOrNumber() && menuCaption[2] == '.'
        && menuCaption[3] == ' ')
        return menuCaption.mid(4);
    QString caption = menuCaption;
    const int mark = caption.indexOf('&');
    if (mark >= 0)
        caption.remove(mark, 1);
    return caption;
}

bool CheckProgramAccess(TMainState& state, const QString& code, const QString& menuCaption,
                        const PasswordPrompt& prompt)
{
    // An unknown code gives -1, which is denied without asking for a password.
    const int index = state.ProgramNames().indexOf(code);
    bool granted = false;
    if (index >= 0) {
        const QString password = state.Passwords().value(index);
        if (password.isEmpty()) {
            granted = true;
        } else {
            // A missing prompt counts as an empty answer, the same as a cancelled box.
            const QString typed = prompt ? prompt(ProgramDescriptions().value(index)) : QString();
            granted = PasswordMatches(password, typed);
        }
    }
    // Written only when access is granted, so a refusal leaves the previous caption in place. It
    // has to happen before the screen is made, as TPlaceholderScreen reads its caption from there.
    if (granted)
        state.SetLocation(TMainState::LocScreenCaption, CaptionWithoutPrefix(menuCaption));
    else
        AskOk(QStringLiteral("Access to this program is denied"));
    return granted;
}
