/*
 * Lays out the insurable analysis and counts its markers. The constructor builds an agreement
 * line, a sub-detail line for interim invoices and a totals band, with the horizontal places given
 * in layout units. During a run the module works out the figures, while this class keeps the
 * marker counts in counters_, split by courtesy. The counts are cleared before the run, added to
 * as lines print and shown in the totals band, so the handlers depend on that order.
 */
#include "reports/layouts/QRIRAnalysis.h"

#include "main/SharedState.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

using namespace layoutparts;

namespace {

constexpr double LineHeight = 4.5;
// A money column must stay narrower than PremiumOffset, or the premium would overlap the amount
// beside it: 220 + 56 ends at 276 and the premium starts at 280.
constexpr double MoneyWidth = 56; // layout units
constexpr double MarkerWidth = 64;

// Left places of the other columns, in layout units.
constexpr double RaLeft = 0, HireDaysLeft = 50, PayDaysLeft = 112, RpupdLeft = 172;
// The marker columns begin after the COI premium, which ends at 350 + 60 + 56 = 466. The last one
// ends at 615 + 64 = 679, the full width the header allows for.
constexpr double CreditLeft = 480, BelowLeft = 545, GraceLeft = 615;

QRectF at(double leftUnits, double top, double widthUnits)
{
    // Only the left place and the width are converted; the top and LineHeight are already in
    // report units. For example, at(50, 0, 56) starts at 13.75 and is 15.4 wide.
    return QRectF(TQRIRAnalysis::Mm(leftUnits), top, TQRIRAnalysis::Mm(widthUnits), LineHeight);
}

} // namespace

TQRIRAnalysis::TQRIRAnalysis(TDMTarq& module)
    : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Insurable analysis"));
    r.setOrientation(QPageLayout::Portrait);
    const Fonts fonts = SetUpFonts(r, 8);
    AddPageHeader(r, fonts);

    const double insurable = InsurableColumn, coi = CoiColumn, premium = PremiumOffset;
    report::Band* captions = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 10);
    captions->setFrame(report::PageItem::Bottom);
    // Takes left and width in layout units but top in report units, and returns the label so that
    // a caller can change its alignment afterwards.
    auto caption = [&](const char* name, double left, double top, double width, const QString& text, bool right) {
        auto* l = captions->addLabel(QString::fromLatin1(name), QRectF(Mm(left), top, Mm(width), LineHeight), text);
        l->setFont(fonts.bold);
        l->setAlignment(Aligned(right));
        return l;
    };
    caption("RaCaption", RaLeft, 5, 48, QStringLiteral("RA number"), false);
    caption("HireDaysCaption", HireDaysLeft, 5, 56, QStringLiteral("Days on rent"), true);
    caption("PayDaysCaption", PayDaysLeft, 5, 56, QStringLiteral("Days charged"), true);
    caption("RpupdCaption", RpupdLeft, 5, 44, QStringLiteral("RPUPD"), true);
    // The group heading spans both of its columns, 60 + 56 = 116 units, and sits on the row above
    // their captions. Centring replaces the alignment the lambda has just set.
    caption("InsurableGroup", insurable, 0, premium + MoneyWidth, QStringLiteral("Insurable"), false)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption("InsurableCaption", insurable, 5, MoneyWidth, QStringLiteral("Insurable"), true);
    caption("PremiumCaption", insurable + premium, 5, MoneyWidth, QStringLiteral("Premium"), true);
    caption("CoiGroup", coi, 0, premium + MoneyWidth, QStringLiteral("COI insurable"), false)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption("CoiInsurableCaption", coi, 5, MoneyWidth, QStringLiteral("Insurable"), true);
    caption("CoiPremiumCaption", coi + premium, 5, MoneyWidth, QStringLiteral("Premium"), true);
    caption("CreditHeader", CreditLeft, 5, MarkerWidth, QStringLiteral("Credit note"), false);
    caption("BelowHeader", BelowLeft, 5, MarkerWidth, QStringLiteral("Below minimum"), false);
    caption("GraceHeader", GraceLeft, 5, MarkerWidth, QStringLiteral("Grace period"), false);

    // The agreement's line.
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), LineHeight);
    detail->addField(QStringLiteral("RA_NO"), at(RaLeft, 0, 40), QStringLiteral("RA_NO"))->setAlignment(Aligned(true));
    detail->addLabel(QStringLiteral("HireDays"), at(HireDaysLeft, 0, 56))->setAlignment(Aligned(true));
    detail->addField(QStringLiteral("PAYDAYS"), at(PayDaysLeft, 0, 56), QStringLiteral("PAYDAYS"))
        ->setAlignment(Aligned(true));
    detail->addLabel(QStringLiteral("Detail4"), at(RpupdLeft, 0, 44))->setAlignment(Aligned(true));
    detail->addLabel(QStringLiteral("Revenue"), at(insurable, 0, MoneyWidth))->setAlignment(Aligned(true));
    detail->addLabel(QStringLiteral("Premium"), at(insurable + premium, 0, MoneyWidth))->setAlignment(Aligned(true));
    detail->addLabel(QStringLiteral("Credit1"), at(CreditLeft, 0, MarkerWidth));
    detail->addLabel(QStringLiteral("Below1"), at(BelowLeft, 0, MarkerWidth));
    detail->addLabel(QStringLiteral("Grace1"), at(GraceLeft, 0, MarkerWidth));

    // Each interim invoice of the period under its agreement: number "/" interim number.
    report::Band* interim = r.addSubDetail(QStringLiteral("InterimDisplay"), LineHeight, &module_.Rpt19Interims());
    auto* ra = interim->addField(QStringLiteral("IntRA_NO"), at(RaLeft, 0, 40), QStringLiteral("RA_NO"));
    // The band runs over the interim invoices, but this field takes the number from the
    // agreements. It is right-aligned up to unit 40, where the slash starts, so agreement 1234
    // with interim 2 reads as 1234/2.
    ra->setSource(&module_.Rpt19Agreements());
    ra->setAlignment(Aligned(true));
    interim->addLabel(QStringLiteral("IntSlash"), at(40, 0, 4), QStringLiteral("/"));
    interim->addField(QStringLiteral("INTERIM"), at(43, 0, 27), QStringLiteral("INTERIM"));
    interim->addField(QStringLiteral("INVDAYS"), at(PayDaysLeft, 0, 56), QStringLiteral("INVDAYS"))
        ->setAlignment(Aligned(true));
    interim->addField(QStringLiteral("IntRevenue"), at(insurable, 0, MoneyWidth), QStringLiteral("INSUREREV"),
                      QStringLiteral("0.00"))
        ->setAlignment(Aligned(true));
    interim->addLabel(QStringLiteral("IntPremium"), at(insurable + premium, 0, MoneyWidth))->setAlignment(Aligned(true));
    interim->addLabel(QStringLiteral("Credit2"), at(CreditLeft, 0, MarkerWidth));
    interim->addLabel(QStringLiteral("Below2"), at(BelowLeft, 0, MarkerWidth));
    interim->addLabel(QStringLiteral("Grace2"), at(GraceLeft, 0, MarkerWidth));

    // Totals.
    report::Band* totals = r.addBand(report::BandKind::Summary, QStringLiteral("TotalBand"), 28);
    totals->setFrame(report::PageItem::Top);
    // A null name means that the row has no label in that column: the sub totals carry no marker
    // counts and the grand totals no COI pair.
    struct Row {
        const char* caption;
        const char *insurable, *insurablePremium, *coi, *coiPremium;
        const char *credit, *below, *grace;
        double top;
        bool bold;
    };
    const Row rows[] = {
        {"Non-courtesy insurable totals", "Total02", "Total05", "Total12", "Total15", "CreditTotal1", "BelowTotal1",
         "GraceTotal1", 1, false},
        {"Courtesy insurable totals", "Total22", "Total25", "Total32", "Total35", "CreditTotal2", "BelowTotal2",
         "GraceTotal2", 6, true},
        {"Sub totals", "Total42", "Total45", "Total52", "Total55", nullptr, nullptr, nullptr, 11, false},
        {"Grand totals", "Total62", "Total65", nullptr, nullptr, "CreditTotal3", "BelowTotal3", "GraceTotal3", 16, false},
    };
    int n = 0;
    for (const Row& row : rows) {
        // The caption stops 2 short of the first money column: 220 units are 60.5, which leaves
        // 58.5 for the text.
        auto* c = totals->addLabel(QStringLiteral("TotalCaption%1").arg(++n), QRectF(0, row.top, Mm(insurable) - 2, LineHeight),
                                   QString::fromLatin1(row.caption));
        if (row.bold)
            c->setFont(fonts.bold);
        auto add = [&](const char* name, double left, double width, bool right) {
            if (name)
                totals->addLabel(QString::fromLatin1(name), QRectF(Mm(left), row.top, Mm(width), LineHeight))
                    ->setAlignment(Aligned(right));
        };
        add(row.insurable, insurable, MoneyWidth, true);
        add(row.insurablePremium, insurable + premium, MoneyWidth, true);
        add(row.coi, coi, MoneyWidth, true);
        add(row.coiPremium, coi + premium, MoneyWidth, true);
        // The counts are right-aligned in 30 units, so they stand under the left half of the
        // 64-unit marker column.
        add(row.credit, CreditLeft, 30, true);
        add(row.below, BelowLeft, 30, true);
        add(row.grace, GraceLeft, 30, true);
    }
    totals->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 22, 40, LineHeight), QStringLiteral("End of report"));

    r.setSource(&module_.Rpt19Agreements());
    r.setBeforePrint([this] {
        // Both the module's sums and the counts here start afresh, otherwise preparing the same
        // report twice would add the second run to the first.
        module_.Rpt19Clear();
        for (auto& row : counters_)
            row.fill(0);
    });
    detail->setBeforePrint([this](bool& print) {
        // Rpt19Line has to come before the count, because CountMarkers reads the captions as they
        // stand at that moment. An agreement that the module turns down is not counted.
        print = module_.Rpt19Line();
        if (print)
            CountMarkers();
    });
    interim->setBeforePrint([this](bool&) {
        module_.Rpt19Interim();
        CountMarkers();
    });
    totals->setBeforePrint([this](bool&) {
        // The counts are shown from the summary band because the grand figures need the agreement
        // lines to have been counted first.
        module_.Rpt19Totals();
        ShowCounters();
    });
    r.setAfterPrint([this] {
        // The filter and the scope are taken off the module's Interim table after the run, so that
        // they do not stay in force for its next user. The test skips this when the table is not
        // open.
        if (module_.Interim.isOpen()) {
            module_.Interim.setFiltered(false);
            module_.Interim.cancelScope();
        }
    });
}

void TQRIRAnalysis::CountMarkers()
{
    // The courtesy state is asked for at the time of counting, so the module must still be on the
    // agreement being counted. A marker counts when its caption is not empty, whatever the text
    // says, and one line can add to all three columns.
    auto& row = counters_[module_.Rpt19Courtesy() ? 1 : 0];
    if (!label(QStringLiteral("Credit1"))->caption().isEmpty())
        ++row[0];
    if (!label(QStringLiteral("Below1"))->caption().isEmpty())
        ++row[1];
    if (!label(QStringLiteral("Grace1"))->caption().isEmpty())
        ++row[2];
}

void TQRIRAnalysis::ShowCounters()
{
    // The below-minimum counts are shown only when the scheme or the Irish flag is set. Otherwise
    // their three labels are blanked, not set to 0, although the counting has gone on.
    const bool below = MainState().GetFlags(TMainState::FlagScheme) || MainState().GetFlags(TMainState::FlagIrish);
    const char* names[3] = {"CreditTotal", "BelowTotal", "GraceTotal"};
    for (int m = 0; m < 3; ++m) {
        const bool shown = m != 1 || below;
        const int a = counters_[0][std::size_t(m)], b = counters_[1][std::size_t(m)];
        // Suffix 1 is not courtesy, 2 courtesy and 3 their sum: with 3 and 2 credit notes,
        // CreditTotal1 to CreditTotal3 show 3, 2 and 5. The labels are used without a null test,
        // so these names must match the totals rows built in the constructor.
        const int values[3] = {a, b, a + b};
        for (int i = 0; i < 3; ++i)
            label(QString::fromLatin1(names[m]) + QString::number(i + 1))
                ->setCaption(shown ? QString::number(values[i]) : QString());
    }
}
