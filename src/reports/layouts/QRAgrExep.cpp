/*
 * Prints logged agreement exceptions grouped by LOGTYPE and adds up each group itself instead of
 * leaving that to the data module. The constructor builds the bands from one column table and
 * hangs the handlers on them. The detail handler fills the labels, adds the line to running_ and
 * sums_ and stores its kind in kind_; the footer handler then prints those three and clears the
 * sums. The kind also decides which columns show and what some captions say.
 */
#include "reports/layouts/QRAgrExep.h"

#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {
constexpr double LineHeight = 4.5;

// Reads the kind from the log's current record, so the result depends on where the table stands at
// the moment of the call.
int kindOf(TDMTarq& m) { return static_cast<int>(m.QuoteLog.field("LOGTYPE").asInteger()); }

QString amount(Currency c) { return FormatCurr(QStringLiteral("%1.2f"), c); }
} // namespace

TQRAgrExep::TQRAgrExep(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Agreement exceptions report"));
    r.setOrientation(QPageLayout::Landscape);
    const Fonts fonts = SetUpFonts(r, 7.5);
    report::Band* header = AddPageHeader(r, fonts);
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 8);
    captions->setFrame(report::PageItem::Bottom);
    report::Band* group = r.addGroup(QStringLiteral("GroupHeader"), QStringLiteral("LOGTYPE"), LineHeight + 1);
    group->addLabel(QStringLiteral("GroupHeading"), QRectF(0, 0.5, 80, LineHeight))->setFont(fonts.bold);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), LineHeight);
    report::Band* footer = group->addFooter(QStringLiteral("GroupFooter"), LineHeight + 2);
    footer->setFrame(report::PageItem::Top);
    // The footer prints what the detail lines have gathered, so it has no need of a log record.
    footer->setReadsRecord(false);
    struct Column {
        const char* caption;
        const char* name;
        const char* field; // a log field, or null for a label filled here
        double width;
        bool right;
        const char* total; // the footer's label under the column
    };
    // The time column has no caption because "Date/time" over the date speaks for both. A column
    // with a total name also gets a label in the footer. The widths add up to 255.
    const Column columns[] = {{"Date/time", "LogDate", "LOGDATE", 17, false, nullptr},
                              {nullptr, "LogTime", "LOGTIME", 9, false, nullptr},
                              {"RA no", "RANumber", "RA_NO", 13, true, nullptr},
                              {"Days on rent", "HireDays", "HIREDAYS", 12, true, nullptr},
                              {"Days charged", "PayDays", "PAYDAYS", 12, true, nullptr},
                              {"Renter name", "RenterName", "RENTERNAME", 44, false, nullptr},
                              {"Postcode", "Postcode", "POSTCODE", 18, false, nullptr},
                              {"Vehicle group", "VehicleGroup", nullptr, 24, false, nullptr},
                              {"Reg no.", "RegNo", "REG_NO", 18, false, nullptr},
                              {"Hire charges", "Revenue", nullptr, 18, true, "TotalRevenue"},
                              {"CDW", "CDW", nullptr, 16, true, "TotalCDW"},
                              {"Total", "LineTotal", nullptr, 18, true, "RunningTotal"},
                              {"Insurable", "Insurable", nullptr, 18, true, "TotalInsurable"},
                              {"Processed by", "User", "USER", 18, false, nullptr}};
    double left = 0;
    for (const Column& c : columns) {
        const QString name = QString::fromLatin1(c.name);
        if (c.caption)
            AddCaption(captions, name + QStringLiteral("Caption"), left, c.width, 8, QString::fromLatin1(c.caption), fonts, c.right);
        // Left-aligned text starts 1 in and right-aligned figures stop 2 short of the next column.
        // PayDays runs from 51 to 61 and RenterName, whose column begins at 63, from 64 to 106.
        const QRectF cell(left + (c.right ? 0 : 1), 0, c.width - 2, LineHeight);
        if (c.field)
            detail->addField(name, cell, QString::fromLatin1(c.field))->setAlignment(Aligned(c.right));
        else
            detail->addLabel(name, cell)->setAlignment(Aligned(c.right));
        // The total has the same left edge and width as the figures above it, so both line up on
        // the right.
        if (c.total)
            footer->addLabel(QString::fromLatin1(c.total), QRectF(left, 1, c.width - 2, LineHeight))->setAlignment(Aligned(true));
        left += c.width;
    }
    footer->addLabel(QStringLiteral("TotalsCaption"), QRectF(0, 1, 30, LineHeight), QStringLiteral("Totals"))->setFont(fonts.bold);
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 8);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 2, 50, LineHeight), QStringLiteral("End of report"));

    r.setSource(&module_.DSQuoteLog);
    // Starting from zero here keeps the figures of an earlier run of the same layout out of this
    // one.
    r.setBeforePrint([this] {
        running_ = Currency();
        sums_ = {};
    });
    // The captions are chosen from the record the log stands on when the page header prints. With
    // the log closed or at its end there is no kind to read, so the captions stay as they were.
    header->setBeforePrint([this](bool&) {
        if (module_.QuoteLog.isOpen() && !module_.QuoteLog.eof())
            SetCaptions(kindOf(module_));
    });
    group->setBeforePrint([this](bool&) {
        label(QStringLiteral("GroupHeading"))->setCaption(TDMTarq::Rpt20GroupHeading(kindOf(module_)));
        running_ = Currency();
        sums_ = {};
    });
    detail->setBeforePrint([this](bool&) { DetailBandBeforePrint(); });
    footer->setBeforePrint([this](bool&) { GroupFooterBeforePrint(); });
}

// Sets each affected caption in both directions, because the labels keep their state from page to
// page: after a page of kind 4, a page of kind 1 must get "Postcode" and "Reg no." back. Kind 2
// turns CDW into "Discount" and drops the total, and kind 3 drops the two day columns.
void TQRAgrExep::SetCaptions(int kind)
{
    label(QStringLiteral("CDWCaption"))->setCaption(kind == 2 ? QStringLiteral("Discount") : QStringLiteral("CDW"));
    label(QStringLiteral("LineTotalCaption"))->setVisible(kind != 2);
    label(QStringLiteral("PostcodeCaption"))->setCaption(kind == 4 ? QStringLiteral("Old reg. no.") : QStringLiteral("Postcode"));
    label(QStringLiteral("RegNoCaption"))->setCaption(kind == 4 ? QStringLiteral("New reg. no.") : QStringLiteral("Reg no."));
    label(QStringLiteral("HireDaysCaption"))->setVisible(kind != 3);
    label(QStringLiteral("PayDaysCaption"))->setVisible(kind != 3);
}

void TQRAgrExep::DetailBandBeforePrint()
{
    db::Table& log = module_.QuoteLog;
    // The kind is stored as well as used, since the footer relies on it after the group's last
    // line.
    const int kind = kind_ = kindOf(module_);
    // Just the first two characters of VCLGROUP are looked up. The seek moves the Group table, and
    // DESC is read from the record it lands on.
    const QString code = LeftStr(log.field("VCLGROUP").asString(), 2);
    // A group code that is no longer on file shows as the code itself.
    label(QStringLiteral("VehicleGroup"))
        ->setCaption(module_.Group.seek(code, db::SeekMode::Exact) ? module_.Group.field("DESC").asString() : code.trimmed());
    const Currency revenue = log.field("REVENUE").asCurrency();
    const Currency cdw = log.field("CDW").asCurrency();
    const Currency insurable = log.field("INSURABLE").asCurrency();
    // Hire charges and CDW build up the running total, rounded at each line; the insurable value
    // stays out of it. A line of 120.00 and 15.50 gives 135.50, and a following one of 80.00 and
    // 10.00 brings it to 225.50.
    running_ = RoundMoney(running_ + revenue + cdw);
    sums_[0] += revenue;
    sums_[1] += cdw;
    sums_[2] += insurable;
    label(QStringLiteral("Revenue"))->setCaption(amount(revenue));
    label(QStringLiteral("CDW"))->setCaption(amount(cdw));
    label(QStringLiteral("LineTotal"))->setCaption(amount(revenue + cdw));
    // Visibility is set on each line, not just switched off for kind 2, because one label serves
    // all the lines and would otherwise stay hidden in the groups that follow.
    label(QStringLiteral("LineTotal"))->setVisible(kind != 2);
    label(QStringLiteral("Insurable"))->setCaption(amount(insurable));
    // The day columns are data fields, so label() does not serve here and they are looked up by
    // their own type. They are hidden for the same kind as their captions in SetCaptions.
    for (const char* days : {"HireDays", "PayDays"})
        if (auto* f = report_.find<report::DataField>(QString::fromLatin1(days)))
            f->setVisible(kind != 3);
}

void TQRAgrExep::GroupFooterBeforePrint()
{
    // Taken from the last detail line and not from the log, so it does not depend on where the
    // table stands by now.
    const int kind = kind_;
    label(QStringLiteral("TotalRevenue"))->setCaption(amount(sums_[0]));
    label(QStringLiteral("TotalCDW"))->setCaption(amount(sums_[1]));
    label(QStringLiteral("TotalInsurable"))->setCaption(amount(sums_[2]));
    label(QStringLiteral("RunningTotal"))->setCaption(FormatAmount7(running_));
    label(QStringLiteral("RunningTotal"))->setVisible(kind != 2);
    // Cleared after the captions have taken the figures, so that the next group begins at zero.
    running_ = Currency();
    sums_ = {};
}
