/*
 * Turns a sales document into comma-separated lines for the accounts link, and enters GDS orders
 * with the note texts that go with them. SageLines gathers one line per charge through
 * SageCSVLine, which drops charges of practically nothing, and AddSage passes the finished lines
 * to WriteCSVLine. AddGDSOrder takes a number from the sequence table and posts one record under
 * it. The sundry account, the hire and mileage codes and the fallback user name come from the
 * shared main state, which must be filled in beforehand.
 */
#include "booking/AccountsLinkCsv.h"

#include "booking/SalesLedgerPosting.h"
#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/CsvFiles.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"

#include <cmath>
#include <stdexcept>

namespace {


QString csvField(const QString& value)
{
    // Quotes are needed when the value holds a comma, a quote or a line break; inner quotes are
    // doubled, so 5" rim becomes "5"" rim".
    if (!value.contains(',') && !value.contains('"') && !value.contains('\n') && !value.contains('\r'))
        return value;
    return '"' + QString(value).replace('"', "\"\"") + '"';
}

} // namespace

QString SageAccount(const TSageDocument& doc)
{
    return doc.account.isEmpty() ? MainState().GetLocation(SundryAccountLocation) : doc.account;
}

QString SageReference(const TSageDocument& doc)
{
    QString reference = doc.agreementNo;
    if (doc.interim != 0)
        reference += '/' + FormatNumber6(std::int64_t(doc.interim));
    // Spaces are removed last, after the interim is joined on, so padding from the number format
    // would go too.
    return reference.remove(' ');
}

QString SageDetails(const TSageDocument& doc)
{
    const QString details = SageReference(doc) + ' ' + doc.registration + ' ' + LettersAndDigitsOnly(doc.renterName, true);
    // Cut, then padded, so the text has exactly 30 characters; a long renter name loses its end,
    // as it comes last.
    return details.left(30).leftJustified(30, ' ');
}

QString SageCSVLine(const TSageDocument& doc, int vatCode, Currency vatAmount, Currency net,
                    const QString& nominalCode)
{
    // Magnitudes are added so that a net of 5.00 and VAT of -5.00 do not cancel out and drop the
    // line. Amounts are in ten-thousandths: a sum of 10 is dropped, 11 is kept.
    const auto magnitude = [](Currency c) { return std::llabs(c.raw); };
    if (magnitude(net) + magnitude(vatAmount) <= 10) // 0.001 in ten-thousandths
        return QString();
    const QStringList fields = {doc.kind == 1 ? QStringLiteral("SI") : QStringLiteral("SC"),
                                SageAccount(doc),
                                nominalCode,
                                QStringLiteral("0"),
                                doc.acceptDate.toString(QStringLiteral("yyMMdd")),
                                SageReference(doc),
                                SageDetails(doc),
                                net.format(5, 2),
                                QStringLiteral("T") + QString::number(vatCode),
                                vatAmount.format(5, 2)};
    QStringList written;
    for (const QString& f : fields)
        written << csvField(f);
    return written.join(',');
}

QStringList SageLines(const TSageDocument& doc, Currency hireGoods, Currency hireVAT, Currency mileageGoods,
                      Currency mileageVAT, db::Table& extras, db::Table& extDefs, Currency cdwGoods, Currency cdwVAT,
                      Currency levy, const QString& levyNominal)
{
    const TMainState& state = MainState();
    QStringList lines;
    auto add = [&lines](const QString& line) {
        if (!line.isEmpty())
            lines << line;
    };
    add(SageCSVLine(doc, state.VATCodes(0), hireVAT, hireGoods, state.NominalCodes(7)));
    add(SageCSVLine(doc, state.VATCodes(1), mileageVAT, mileageGoods, state.NominalCodes(8)));
    // The caller's filter is saved here and put back on both the normal and the exception path,
    // since the loop narrows the caller's table to this document's interim.
    const QString oldFilter = extras.filter();
    const bool wasFiltered = extras.filtered();
    extras.setFilter(QString::asprintf("Interim = %6d", doc.interim));
    extras.setFiltered(true);
    try {
        for (extras.first(); !extras.eof(); extras.next()) {
            // The exact seek is given a three-character key: AB is padded to "AB " and ABCD is cut
            // to ABC.
            const QString code = extras.field("ITEM").asString().left(3).leftJustified(3);
            if (!extDefs.seek(code, db::SeekMode::Exact))
                throw std::runtime_error(QString("The extra %1 has no definition").arg(code.trimmed()).toStdString());
            add(SageCSVLine(doc, int(extDefs.field("VAT").asInteger()), extras.field("VAT").asCurrency(),
                            extras.field("TOTALCOST").asCurrency(), extDefs.field("NOMINAL").asString()));
        }
    } catch (...) {
        extras.setFilter(oldFilter);
        extras.setFiltered(wasFiltered);
        throw;
    }
    extras.setFilter(oldFilter);
    extras.setFiltered(wasFiltered);
    // The CDW definition is looked up when there is an amount, so a missing one is no error for
    // documents without CDW.
    if (std::llabs(cdwGoods.raw) + std::llabs(cdwVAT.raw) > 0) {
        if (!extDefs.seek(QStringLiteral("CDW"), db::SeekMode::Exact))
            throw std::runtime_error("The extra CDW has no definition");
        add(SageCSVLine(doc, int(extDefs.field("VAT").asInteger()), cdwVAT, cdwGoods,
                        extDefs.field("NOMINAL").asString()));
    }
    add(SageCSVLine(doc, 0, Currency(), levy, levyNominal));
    return lines;
}

void AddSage(const TSageDocument& doc, Currency hireGoods, Currency hireVAT, Currency mileageGoods,
             Currency mileageVAT, db::Table& extras, db::Table& extDefs, Currency cdwGoods, Currency cdwVAT)
{
    // SageLines finishes before the loop starts, so an extra without a definition throws before
    // the first line is written.
    for (const QString& line :
         SageLines(doc, hireGoods, hireVAT, mileageGoods, mileageVAT, extras, extDefs, cdwGoods, cdwVAT))
        WriteCSVLine(line);
}

QString AddGDSOrder(db::Table& gdsSeqNo, db::Table& gdsOrder, const TGDSOrder& order)
{
    const Currency number = NextSequenceNumber(gdsSeqNo, 14);
    gdsOrder.append();
    gdsOrder.field("SEQNO").setAsCurrency(number);
    gdsOrder.field("ACCOUNT").setAsString(QStringLiteral("Z998"));
    // An invalid entry date falls back to today, just as an empty user further down falls back to
    // the main state's user.
    gdsOrder.field("DENTER").setAsDate(order.entered.isValid() ? order.entered : db::today());
    gdsOrder.field("SOURCE").setAsString(order.source);
    gdsOrder.field("RENTER").setAsString(order.renterName);
    gdsOrder.field("EMAIL").setAsString(order.email);
    gdsOrder.field("INPUTBY").setAsString(order.user.isEmpty() ? MainState().GetUser() : order.user);
    gdsOrder.field("CRNBY").setAsString(QString());
    gdsOrder.field("STATUS").setAsInteger(0);
    gdsOrder.field("INVNO").setAsInteger(0);
    gdsOrder.field("CRNNO").setAsInteger(0);
    gdsOrder.field("DREQ").setAsDate(order.required);
    gdsOrder.field("VALUE").setAsCurrency(order.value);
    gdsOrder.field("IATA").setAsString(order.iata);
    gdsOrder.field("RESNO").setAsString(order.gdsResNo);
    gdsOrder.field("VTYPE").setAsString(order.vehicleType);
    PostRecord(gdsOrder);
    return FormatNumber6(number);
}

QString AppendNoteLine(const QString& notes, const QString& line)
{
    // The first line goes in without a leading break, so notes built up from nothing do not begin
    // with a blank line.
    return notes.isEmpty() ? line : notes + QLatin1Char('\n') + line;
}

QString GDSNoteLines(const TGDSOrder& order)
{
    return QStringLiteral("GDS reservation number ") + order.gdsResNo + QLatin1Char('\n')
        + QStringLiteral("IATA number ") + order.iata;
}

QString GDSReferenceLine(qint64 orderNumber)
{
    return QStringLiteral("Our GDS reference number ") + FormatNumber6(std::int64_t(orderNumber));
}
