// The customer source analysis: for each booking source code, the bookings that started in
// each of twelve months counted back from a chosen month, with each month's share. The
// bookings are read once and counted by source and month; a source code a booking carries
// that is not in the source list gets a line of its own after the listed codes.
#include "db/DbError.h"
#include "db/RecordQuery.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"
#include "platform/MessageResponder.h"
#include "report/Report.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/QRCustSource.h"

#include <QHash>
#include <map>

bool TDMTarq::Rpt13Create(bool tablesOpen)
{
    try {
        if (!tablesOpen) {
            if (!OpenTable(Booking, QString(), DataFolder, QStringLiteral("Booking"))
                || !OpenTable(Source, QStringLiteral("SOURCE"), DataFolder, QStringLiteral("Source code")))
                return false;
        }
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
        return false;
    }
    active_ = true;
    if (QRCustSource) {
        QRCustSource->label("CompanyName")->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        QRCustSource->label("UserName")->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    }
    return true;
}

bool TDMTarq::Rpt13SetVars(int year, int month)
{
    rpt13Year_ = year;
    rpt13Month_ = month;
    return true;
}

void TDMTarq::Rpt13ClearTotals()
{
    for (Rpt13Row& row : rpt13Counts_)
        row = {};
}

void TDMTarq::Rpt13Initialise()
{
    rpt13Counts_.assign(1, Rpt13Row{});
    rpt13Codes_.clear();
    rpt13Descs_.clear();
    Booking.setIndexName(QStringLiteral("SRCRES"));

    // Column i: the chosen month and the months before it.
    const int chosen = rpt13Year_ * 12 + (rpt13Month_ - 1);
    for (int i = 1; i <= 12; ++i) {
        const int m = chosen - (i - 1);
        rpt13Headings_[std::size_t(i)] = ShortMonthName(m % 12 + 1) + ' ' + QString::number(m / 12);
    }
    const int first = chosen - 11;
    const QDate from(first / 12, first % 12 + 1, 1);
    const QDate to = LastDayOfMonth(rpt13Month_, rpt13Year_);

    // One search for the bookings of the twelve months, counted by source code (three
    // characters, as the source list keys them) and month.
    QHash<QString, Rpt13Row> bySource;
    db::RecordQuery bookings(Booking.database(), QStringLiteral("BOOKING"));
    bookings.between(QStringLiteral("STARTDATE"), from, to);
    bookings.between(QStringLiteral("STATUS"), 1, QVariant());
    for (const QVariantList& row :
         bookings.select({QStringLiteral("SOURCE"), QStringLiteral("STARTDATE"), QStringLiteral("CREDNOTE")})) {
        const QDate start = row.value(1).toDate();
        const int column = chosen - (start.year() * 12 + start.month() - 1) + 1;
        if (column < 1 || column > 12)
            continue;
        const Currency one = Currency::fromInt(row.value(2).toBool() ? -1 : 1);
        Rpt13Row& counts = bySource[LeftStr(row.value(0).toString(), 3)];
        counts[std::size_t(column)] += one;
        counts[0] += one;
    }

    // The rows: the listed codes in their order, then codes not in the list.
    QHash<QString, bool> listed;
    const auto addRow = [this](const QString& code, const QString& desc, const Rpt13Row& counts) {
        rpt13Codes_ << code;
        rpt13Descs_ << desc;
        rpt13Counts_.push_back(counts);
        for (std::size_t c = 0; c <= 12; ++c)
            rpt13Counts_[0][c] += counts[c];
    };
    Source.setIndexName(QStringLiteral("SOURCE"));
    for (Source.first(); !Source.eof(); Source.next()) {
        const QString key = LeftStr(Source.field("SOURCE").asString(), 3);
        listed.insert(key, true);
        addRow(Source.field("SOURCE").asString(), Source.field("DESC").asString(), bySource.value(key));
    }
    std::map<QString, Rpt13Row> others;
    for (auto it = bySource.cbegin(); it != bySource.cend(); ++it)
        if (!listed.contains(it.key()))
            others.emplace(it.key(), it.value());
    for (const auto& [code, counts] : others)
        addRow(code.trimmed(), QStringLiteral("** not on file **"), counts);

    Source.first();
    rpt13Row_ = 0;
    if (QRCustSource)
        for (int i = 1; i <= 12; ++i)
            QRCustSource->label(QStringLiteral("Month%1").arg(i))->setCaption(rpt13Headings_[std::size_t(i)]);
}

QString TDMTarq::Rpt13GetFig(const QString& format, Currency value)
{
    return value == Currency() ? QString() : FormatCurr(format, value);
}

bool TDMTarq::Rpt13GetData()
{
    ++rpt13Row_;
    if (rpt13Row_ >= int(rpt13Counts_.size()))
        return false;
    const Rpt13Row& row = rpt13Counts_[std::size_t(rpt13Row_)];
    const Rpt13Row& totals = rpt13Counts_[0];
    if (TQRCustSource* l = QRCustSource) {
        l->label("SourceCode")->setCaption(rpt13Codes_[rpt13Row_ - 1]);
        l->label("SourceDesc")->setCaption(rpt13Descs_[rpt13Row_ - 1]);
        for (std::size_t i = 1; i <= 12; ++i) {
            l->label(QStringLiteral("Book%1").arg(i))->setCaption(Rpt13GetFig(QStringLiteral("%5.0f"), row[i]));
            const Currency total = totals[i] == Currency() ? Currency::fromInt(1) : totals[i];
            l->label(QStringLiteral("Age%1").arg(i))
                ->setCaption(Rpt13GetFig(QStringLiteral("%3.2f"), Currency::mulDiv(row[i], Currency::fromInt(100), total)));
        }
        l->label("Book13")->setCaption(FormatCurr(QStringLiteral("%5.0f"), row[0]));
    }
    return true;
}

bool TDMTarq::Rpt13GetTotals()
{
    const Rpt13Row& totals = rpt13Counts_.empty() ? Rpt13Row{} : rpt13Counts_[0];
    if (TQRCustSource* l = QRCustSource) {
        for (std::size_t i = 1; i <= 12; ++i)
            l->label(QStringLiteral("TBook%1").arg(i))->setCaption(Rpt13GetFig(QStringLiteral("%5.0f"), totals[i]));
        l->label("TBook13")->setCaption(FormatCurr(QStringLiteral("%5.0f"), totals[0]));
    }
    return true;
}
