/*
 * Builds one of three layouts from the options: insurance groups, M.I.D. or the fleet by category.
 * SetValues stores the options and builds the whole report anew, because columns and bands differ
 * per layout. During printing the before-print handler prepares the module and counts the pass,
 * the detail handler picks the module's method for the layout, and the summary bands show totals
 * and, if asked for, vehicle counts. The summary parts form a chain in which each hangs under the
 * one before.
 */
#include "reports/layouts/QRVclValue.h"

#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/FleetColumns.h"

// Builds a report at once, so there is one to use even before SetValues is called.
TQRVclValue::TQRVclValue(TDMTarq& module)
    : module_(module)
{
    build();
}

// Replaces the report object. Pointers and references to the earlier report, its bands or its
// labels are invalid after this call and must be fetched again, and it must not be called while
// that report is printing.
void TQRVclValue::SetValues(bool mid, bool current, bool additions, bool evenWhenEmpty, bool groups, bool counts,
                            const QDate& dmid)
{
    mid_ = mid;
    current_ = current;
    additions_ = additions;
    evenWhenEmpty_ = evenWhenEmpty;
    groups_ = groups;
    counts_ = counts;
    dmid_ = dmid;
    // Makes the next run count as the first pass again, which matters for the M.I.D. lines.
    passes_ = 0;
    build();
}

void TQRVclValue::build()
{
    // Assigning the new report destroys the old one together with its bands and handlers, so
    // nothing of the former layout remains.
    report_ = std::make_unique<report::Report>();
    report::Report& r = *report_;
    r.setTitle(QStringLiteral("Fleet insurance/M.I.D. report"));
    r.setOrientation(QPageLayout::Landscape);
    const layoutparts::Fonts fonts = layoutparts::SetUpFonts(r, 7);
    layoutparts::AddPageHeader(r, fonts);
    const double line = 4;
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), line);
    // The fleet layout is the one left when neither other option is set. If both are set, groups_
    // wins, here as well as in the detail handler.
    const bool fleet = !mid_ && !groups_;
    if (groups_) {
        fleetcolumns::AddColumns(r, fonts, detail,
                                 {{"Unit", "UNIT", 12, true},
                                  {"Reg. no.", "REG_NO", 18, false},
                                  {"Make", "MAKE", 28, false},
                                  {"Model type", "MODELTYPE", 40, false},
                                  {"Insurance group", "VEMKOGRP", 20, false},
                                  {"Insurance type", "GROUP", 18, false},
                                  {"Price tariff", "DESC", 30, false},
                                  {"Price tariff description", "DESCR", 35, false},
                                  {"Price tariff group", "InsuranceGroup", 30, false}},
                                 8, line, QStringLiteral("ReportHead3"));
    } else if (mid_) {
        fleetcolumns::AddColumns(r, fonts, detail,
                                 {{"Reg no", "REG_NO", 15, false},
                                  {"Insure type", "SHORTNAME", 16, false},
                                  {"Make", "VehicleMake", 22, false},
                                  {"Model type", "ModelType", 28, false},
                                  {"Derivative", "DERIVATIVE", 25, false},
                                  {"Engine size", "SIZE", 12, true},
                                  {"Year of manuf", "ManufYear", 12, true},
                                  {"Value", "INSVAL", 14, true},
                                  {"Seats", "Seats", 9, true},
                                  {"Gross vcl wt", "Weight", 11, true},
                                  {"Vehicle on date", "VclOn", 17, false},
                                  {"Vehicle off date", "VclOff", 17, false},
                                  {"VIN number", "VIN", 28, false},
                                  {"Location", "Licensee", 30, false}},
                                 8, line, QStringLiteral("ReportHead2"));
    } else {
        // Where "Category value" starts: after the widths of the columns before it.
        const double CategoryValueLeft = 10 + 14 + 14 + 40 + 14 + 14 + 14 + 16 + 14;
        // The widths up to "Non-revenue miles" are repeated in CategoryValueLeft, 150 in all;
        // change both together or the totals no longer stand under their column.
        fleetcolumns::AddColumns(r, fonts, detail,
                                 {{"Unit", "UNIT", 10, true},
                                  {"Reg. no.", "REG_NO", 14, false},
                                  {"Status", "OwnedType", 14, false},
                                  {"Make and model", "MakeAndModel", 40, false},
                                  {"Start mileage", "StartMileage", 14, true},
                                  {"Last known reading", "MILEAGE", 14, true},
                                  {"Miles driven", "Driven", 14, true},
                                  {"Allowance remaining", "Allowance", 16, true},
                                  {"Non-revenue miles", "NRMiles", 14, true},
                                  {"Category value", "INSVAL", 16, true},
                                  {"Source", "BUYFROM", 20, false},
                                  {"Days on rent", "Days", 11, true},
                                  {"Category", "CategoryDesc", 22, false},
                                  {"Addition", "Addition", 12, false},
                                  {"Disposal", "Disposal", 12, false}},
                                 8, line, QStringLiteral("ReportHead1"));
        // This header never prints. It is there for the break on CATEGORY, which resets the
        // module's category summary, and to carry the footer. The vehicles need to be sorted by
        // category.
        report::Band* header = r.addGroup(QStringLiteral("CatHeader"), QStringLiteral("CATEGORY"), 0.1);
        header->setBeforePrint([this](bool& print) {
            module_.Rpt18ClearSummary();
            print = false;
        });
        report::Band* footer = header->addFooter(QStringLiteral("CatTotal"), 14);
        footer->setFrame(report::PageItem::Top);
        footer->addLabel(QStringLiteral("CatTotalCaption"), QRectF(0, 1, 40, line), QStringLiteral("Category total"))
            ->setFont(fonts.bold);
        // The totals stand under the column of the values they add up.
        footer->addLabel(QStringLiteral("CatIV"), QRectF(CategoryValueLeft, 1, 15, line))->setAlignment(layoutparts::Aligned(true));
        // Two wrapped texts side by side, from 0 to 95 and from 100 to 195 mm. They start at 6 and
        // are 8 high, which fills the band's 14 mm.
        for (auto [name, left] : {std::pair{"AdditionMemo", 0.0}, std::pair{"DisposalMemo", 100.0}}) {
            auto* memo = footer->addLabel(QString::fromLatin1(name), QRectF(left, 6, 95, 8));
            memo->setWordWrap(true);
        }
        // The module prepares the category's totals and also decides whether the footer prints.
        footer->setBeforePrint([this](bool& print) { print = module_.Rpt18CategoryFooter(); });
        report::Band* summary1 = r.addBand(report::BandKind::Summary, QStringLiteral("SummaryBand1"), 6);
        summary1->setFrame(report::PageItem::Top);
        summary1->addLabel(QStringLiteral("GrandCaption"), QRectF(0, 1, 40, line), QStringLiteral("Total vehicle value"))
            ->setFont(fonts.bold);
        summary1->addLabel(QStringLiteral("GrandIV"), QRectF(CategoryValueLeft, 1, 15, line))->setAlignment(layoutparts::Aligned(true));
        summary1->setBeforePrint([this](bool&) { module_.Rpt18Totals(true); });
    }
    // Null unless the fleet layout has just added SummaryBand1; that decides how the chain below
    // begins.
    report::Band* last = r.band(report::BandKind::Summary);
    // Appends a band to the end of the summary chain, or starts the chain if there is none. With
    // the fleet layout and counts, SummaryBand1 leads to 2, then 3 to 6 and finally 7; without
    // either, SummaryBand7 is the summary itself.
    auto addSummary = [&](const QString& name, double height) {
        report::Band* b = last ? last->addChild(name, height) : r.addBand(report::BandKind::Summary, name, height);
        last = b;
        return b;
    };
    if (counts_) {
        report::Band* counts = addSummary(QStringLiteral("SummaryBand2"), 30);
        // In the fleet layout the total band above already draws the line.
        if (!fleet)
            counts->setFrame(report::PageItem::Top);
        counts->addLabel(QStringLiteral("StartCaption"), QRectF(0, 1, 40, line), QStringLiteral("At start of month"))
            ->setFont(fonts.bold);
        counts->addLabel(QStringLiteral("NowCaption"), QRectF(70, 1, 40, line), QStringLiteral("Currently"))
            ->setFont(fonts.bold);
        const char* captions[] = {"Owned vehicles", "Leased vehicles", "Temporary vehicles", "Total fleet"};
        const char* names[] = {"Owned", "Leased", "Temp", "Total"};
        for (int i = 0; i < 4; ++i) {
            const double top = 6 + i * line;
            // The suffix tells the two blocks apart: Owned1 is the count at the start of the
            // month, Owned2 the current one.
            fleetcolumns::AddFigure(counts, fonts, QString::fromLatin1(names[i]) + "1", QString::fromLatin1(captions[i]),
                                    0, top, 40, 15);
            fleetcolumns::AddFigure(counts, fonts, QString::fromLatin1(names[i]) + "2", QString::fromLatin1(captions[i]),
                                    70, top, 40, 15);
        }
        counts->addLabel(QStringLiteral("TypeCaption"), QRectF(140, 1, 40, line), QStringLiteral("Current fleet"))
            ->setFont(fonts.bold);
        const char* typeCaptions[] = {"Cars", "Vans", "MPV", "Minibuses", "7.5 tonne"};
        const char* typeNames[] = {"Cars", "Vans", "MPV", "Minibus", "Lorry"};
        for (int i = 0; i < 5; ++i)
            fleetcolumns::AddFigure(counts, fonts, QString::fromLatin1(typeNames[i]),
                                    QString::fromLatin1(typeCaptions[i]), 140, 6 + i * line, 40, 15);
        const char* childCaptions[] = {"Small van", "Motorhome", "Motorcycle", "LCV"};
        const char* childNames[] = {"SmallVan", "Motorhome", "Motorcycle", "LCV"};
        // These types get a band of their own, so that one with no vehicles takes up no space on
        // the page.
        for (int i = 0; i < 4; ++i) {
            report::Band* child = addSummary(QStringLiteral("SummaryBand%1").arg(i + 3), line + 1);
            fleetcolumns::AddFigure(child, fonts, QString::fromLatin1(childNames[i]),
                                    QString::fromLatin1(childCaptions[i]), 140, 0.5, 40, 15);
            // The index into byType: 6 for small vans up to 9 for LCV. The order of childNames
            // therefore has to follow that numbering. It is copied into the handler, which runs
            // long after the loop has ended.
            const int type = 6 + i;
            child->setBeforePrint([this, type](bool& print) { print = module_.Rpt18FleetCounts().byType[std::size_t(type)] > 0; });
        }
        // Runs at the first band of the counts, ahead of the child bands that follow it.
        counts->setBeforePrint([this](bool&) { module_.Rpt18ShowCounts(); });
    }
    report::Band* end = addSummary(QStringLiteral("SummaryBand7"), 6);
    end->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 1, 40, line), QStringLiteral("End of report"));
    // Draws the closing line when no summary band above has drawn one.
    if (!fleet && !counts_)
        end->setFrame(report::PageItem::Top);

    r.setSource(&module_.DSVehicle);
    r.setPrintIfEmpty(true);
    // Runs at the start of each printing. The pass number goes up before the first detail line, so
    // the first run after SetValues sees 1 and a repeat sees 2.
    r.setBeforePrint([this] {
        module_.Rpt18Initialise(mid_, current_, additions_, true, groups_);
        ++passes_;
        module_.Rpt18StartPass(counts_);
    });
    detail->setBeforePrint([this, fleet](bool& print) {
        if (groups_)
            print = module_.Rpt18GroupLine();
        else if (mid_) {
            // The result is not used here: the details are fetched for the record, and
            // Rpt18ShowOnMID then decides whether it prints. It is told whether this is the first
            // pass, and the line is filled in just for vehicles that print.
            module_.Rpt18GetDetails();
            print = module_.Rpt18ShowOnMID(passes_ == 1);
            if (print)
                module_.Rpt18MIDLine();
        } else
            print = module_.Rpt18GetDetails();
        // Outside the choice of layout and regardless of print, so the counts also take in
        // vehicles whose line is left out.
        if (counts_)
            module_.Rpt18CountVehicle();
        (void)fleet;
    });
}
