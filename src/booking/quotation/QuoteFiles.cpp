/*
 * Masks card data in a quotation message and writes the result to disk. WriteQuoteCopy passes the
 * message through ScrubCardData before it opens the file, and both ways of scrubbing, by XML tree
 * and by plain text, mask numbers with MaskedCardNumber. The caller's message is not changed.
 */
#include "booking/quotation/QuoteFiles.h"

#include "quote/XmlDom.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <functional>

namespace quotation {

QString MaskedCardNumber(const QString& number)
{
    const QString n = number.trimmed();
    if (n.isEmpty())
        return QString();
    // The asterisks are twelve whatever the length, so the real length does not show:
    // 1234567890123 gives ************0123.
    return QString(12, QLatin1Char('*')) + n.right(4);
}

QByteArray ScrubCardData(const QByteArray& message)
{
    quote::XmlDocument doc;
    if (doc.load(message) && doc.documentElement()) {
        // A std::function captured by reference, so that it can call itself for cards at any
        // depth.
        std::function<void(quote::XmlElement*)> scrub = [&scrub](quote::XmlElement* e) {
            if (e->tagName() == QLatin1String("CreditCard")) {
                if (e->hasAttribute(QStringLiteral("Validation")))
                    e->setAttribute(QStringLiteral("Validation"), QString());
                if (e->hasAttribute(QStringLiteral("Number")))
                    e->setAttribute(QStringLiteral("Number"), MaskedCardNumber(e->attribute(QStringLiteral("Number"))));
            }
            for (int i = 0; i < e->childCount(); ++i)
                scrub(e->child(i));
        };
        scrub(doc.documentElement());
        return doc.save();
    }
    // Not readable as a document: take out what could be card data all the same.
    QString text = QString::fromUtf8(message);
    static const QRegularExpression validation(QStringLiteral("(Validation\\s*=\\s*)(\"[^\"]*\"|'[^']*')"));
    text.replace(validation, QStringLiteral("\\1\"\""));
    static const QRegularExpression digits(QStringLiteral("\\d{12,}"));
    QString out;
    qsizetype last = 0;
    // Text between runs is copied as it stands, from the end of the previous run: ab123456789012c
    // becomes ab************9012c.
    for (auto it = digits.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last) + MaskedCardNumber(m.captured());
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out.toUtf8();
}

bool WriteQuoteCopy(const QString& path, const QByteArray& message)
{
    const QByteArray data = ScrubCardData(message);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before the data is written, so the temporary file is restricted too.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Leaving without a commit makes QSaveFile drop its temporary file, and an existing copy stays
    // as it was.
    if (file.write(data) != data.size() || !file.commit())
        return false;
    // A file replaced keeps the owner-only permissions whatever the one before had.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace quotation
