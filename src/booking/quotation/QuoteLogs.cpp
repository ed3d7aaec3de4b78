/*
 * Appends one row to a quotation log table and posts it. Both functions take the same path:
 * append, set the fields, post, and on an error cancel the row and pass the error on. A row's
 * single time stamp is split over a date field and a text field for the time.
 */
#include "booking/quotation/QuoteLogs.h"

#include "db/Table.h"

namespace quotation {

namespace {

// A text cut to the width of its field.
QString fit(db::Table& t, const char* field, const QString& text)
{
    // The width comes from the table's own definition; a field that is not Char, or has no width,
    // takes the text whole. With a width of 8, ABCDEFGHIJ becomes ABCDEFGH.
    const int width = t.field(QLatin1String(field)).def().width;
    return t.field(QLatin1String(field)).def().type == db::FieldType::Char && width > 0 ? text.left(width) : text;
}

} // namespace

void AppendQuoteLog(db::Table& t, const TQuoteLogRow& r)
{
    t.append();
    try {
        t.field("LOGTYPE").setAsInteger(r.logType);
        t.field("CASHOUT").setAsCurrency(r.cashOut);
        t.field("LOGDATE").setAsDate(r.at.date());
        // Seconds are cut off, not rounded: 09:05:59 is stored as 09:05.
        t.field("LOGTIME").setAsString(r.at.time().toString(QStringLiteral("hh:mm")));
        t.field("RA_NO").setAsInteger(r.agreement);
        t.field("HIREDAYS").setAsInteger(r.hireDays);
        t.field("PAYDAYS").setAsInteger(r.payDays);
        t.field("CDW").setAsCurrency(r.cdw);
        t.field("REVENUE").setAsCurrency(r.revenue);
        t.field("POSTCODE").setAsString(fit(t, "POSTCODE", r.postcode));
        t.field("RENTERNAME").setAsString(fit(t, "RENTERNAME", r.renterName));
        t.field("VCLGROUP").setAsString(fit(t, "VCLGROUP", r.groupCode));
        t.field("USER").setAsString(fit(t, "USER", r.user));
        t.field("INSURABLE").setAsCurrency(r.insurable);
        t.field("REG_NO").setAsString(fit(t, "REG_NO", r.registration));
        t.post();
    } catch (...) {
        // Takes back the half-filled row, which would otherwise stay pending in the table.
        t.cancel();
        throw;
    }
}

void AppendVemkoError(db::Table& t, const TVemkoErrorRow& r)
{
    t.append();
    try {
        t.field("YEAR").setAsInteger(r.year);
        t.field("PERIOD").setAsInteger(r.period);
        t.field("RESNO").setAsInteger(r.reservation);
        t.field("ERRDATE").setAsDate(r.at.date());
        t.field("ERRTIME").setAsString(r.at.time().toString(QStringLiteral("hh:mm")));
        t.field("USERNAME").setAsString(fit(t, "USERNAME", r.user));
        t.field("ERRTYPE").setAsInteger(r.errorType);
        // The message is handed over whole, without fit.
        t.field("ERRMESS").setAsString(r.message);
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
}

} // namespace quotation
