/*
 * Prints a summary that is worked out beforehand and held in one result structure, so the report
 * has no data source and a single detail record. The constructor lays out empty labels and memos
 * at fixed positions, and Fill later finds them by name and writes the figures in. Preparing the
 * report resets delivered_, and the first request for data calls Fill and the next one ends the
 * report. SetSchemeLocation has to be called before that, because Fill reads the flag to choose
 * captions and enable bands. The label names are the only link between the two halves, so a rename
 * must be made in both.
 */
#include "reports/layouts/QRMonthlySummary.h"

#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/settings/SharedSettings.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

namespace {

// The name becomes the name of the value label that Fill looks up, and with "Caption" added it
// names the text beside it.
struct Row {
    const char* name;
    const char* caption;
};

// A column of captions with value labels beside them.
void AddRows(report::Band* band, const layoutparts::Fonts& fonts, double left, double top, double captionWidth,
             std::initializer_list<Row> rows)
{
    // Rows are 5 apart and 4.5 high. A block of four starting at 12 therefore has rows at 12, 17,
    // 22 and 27 and ends at 31.5, which matters when something is placed below it.
    double y = top;
    for (const Row& r : rows) {
        band->addLabel(QString::fromLatin1(r.name) + QStringLiteral("Caption"), QRectF(left, y, captionWidth, 4.5),
                       QString::fromLatin1(r.caption));
        band->addLabel(QString::fromLatin1(r.name), QRectF(left + captionWidth, y, 28, 4.5))
            ->setAlignment(layoutparts::Aligned(true));
        y += 5;
    }
    (void)fonts;
}

// The trimming drops any padding from the formatter, since the labels do their own right
// alignment.
QString Money(Currency c) { return FormatAmount7(c).trimmed(); }

} // namespace

TQRMonthlySummary::TQRMonthlySummary(TDMTarq& module) : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Monthly summary"));
    const layoutparts::Fonts fonts = layoutparts::SetUpFonts(r, 9);
    layoutparts::AddPageHeader(r, fonts);

    // The scheme firm's heading (a location of the firm only), then the site's own header:
    // its name, address and VAT number beside the program version and the remote settings.
    report::Band* firm = r.addBand(report::BandKind::Title, QStringLiteral("FirmHeading"), 7);
    firm->addMemo(QStringLiteral("FirmHeading"), QRectF(0, 0, r.bodyWidth(), 5))
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The site header hangs from the firm's heading as a child band, so it follows that heading
    // instead of being a separate title.
    report::Band* site = firm->addChild(QStringLiteral("SiteHeader"), 32);
    site->addMemo(QStringLiteral("SiteAddress"), QRectF(0, 0, 95, 5));
    const std::pair<const char*, const char*> settings[] = {
        {"Version", "Version"},        {"SendReports", "Send reports"}, {"RemoteEnabled", "Remote server enabled"},
        {"SubmitMid", "Submit MID"},   {"RConnect", "Remote server"},   {"RSiteId", "Site identifier"}};
    double y = 0;
    // Six settings at steps of 5 put the last row at 25, ending at 29.5 within the band's height
    // of 32. A further setting would need a taller band.
    for (const auto& [name, caption] : settings) {
        site->addLabel(QString::fromLatin1(name) + QStringLiteral("Caption"), QRectF(100, y, 38, 4.5),
                       QString::fromLatin1(caption));
        site->addLabel(QString::fromLatin1(name), QRectF(138, y, r.bodyWidth() - 138, 4.5));
        y += 5;
    }

    // One band holds the fleet, income and revenue blocks, all at fixed offsets from its top. A
    // row added to one block does not push the next one down, so the offsets below it have to be
    // moved by hand.
    report::Band* d = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), 150);
    d->addLabel(QStringLiteral("LocationCaption"), QRectF(0, 0, 25, 5), QStringLiteral("Location"))->setFont(fonts.bold);
    d->addLabel(QStringLiteral("SiteName"), QRectF(25, 0, 80, 5));
    d->addLabel(QStringLiteral("PeriodCaption"), QRectF(110, 0, 70, 5))->setFont(fonts.bold);
    d->addLabel(QStringLiteral("CashoutCaption"), QRectF(110, 5, 70, 5));
    d->addLabel(QStringLiteral("PeriodDates"), QRectF(0, 5, 100, 5));

    // The fleet: rows owned, leased, temporary and total; columns cars, minibuses, vans, total.
    d->addLabel(QStringLiteral("FleetCaption"), QRectF(0, 12, 40, 5), QStringLiteral("Fleet"))->setFont(fonts.bold);
    const char* const columns[] = {"Cars", "Minibuses", "Vans", "Total"};
    const char* const rows[] = {"Owned", "Leased", "Temporary", "Total"};
    for (int c = 0; c < 4; ++c)
        d->addLabel(QStringLiteral("FleetHead%1").arg(c), QRectF(30 + c * 20, 12, 20, 5), QString::fromLatin1(columns[c]))
            ->setAlignment(layoutparts::Aligned(true));
    // Cells are named by row and then column, both counted from 0, so Fleet12 is the leased vans.
    // Fill builds the same names from the indexes of the fleet array, so the order of the captions
    // must match the order of that array.
    for (int row = 0; row < 4; ++row) {
        d->addLabel(QStringLiteral("FleetRow%1").arg(row), QRectF(0, 17 + row * 5, 30, 5), QString::fromLatin1(rows[row]));
        for (int c = 0; c < 4; ++c)
            d->addLabel(QStringLiteral("Fleet%1%2").arg(row).arg(c), QRectF(30 + c * 20, 17 + row * 5, 20, 5))
                ->setAlignment(layoutparts::Aligned(true));
    }
    // This block starts at 115 because the fleet grid beside it ends at 30 + 4 * 20 = 110.
    AddRows(d, fonts, 115, 12, 45,
            {{"AvgFleet", "Average fleet"}, {"OwnedCost", "Depreciation"}, {"LeaseCost", "Lease cost"},
             {"TempCost", "Temporary vehicles"}});

    d->addLabel(QStringLiteral("IncomeCaption"), QRectF(0, 40, 60, 5), QStringLiteral("Income statistics"))
        ->setFont(fonts.bold);
    AddRows(d, fonts, 0, 45, 45,
            {{"RevenueDays", "Revenue days"}, {"Invoices", "Invoices"}, {"AvRent", "Average rental period"},
             {"TotMiles", "Total miles"}, {"Over28", "Open over 28 days"}});
    AddRows(d, fonts, 90, 45, 45,
            {{"RevPerDay", "Revenue per revenue day"}, {"Usability", "Usability"}, {"RevPerVehicle", "Revenue per vehicle"},
             {"OnRent", "Average vehicles on rent"}});

    d->addLabel(QStringLiteral("RevenueCaption"), QRectF(0, 72, 60, 5), QStringLiteral("Revenue"))->setFont(fonts.bold);
    const char* const revenueHeads[] = {"Rental", "Cross hire", "Total"};
    for (int c = 0; c < 3; ++c)
        d->addLabel(QStringLiteral("RevenueHead%1").arg(c), QRectF(45 + c * 30, 72, 30, 5),
                    QString::fromLatin1(revenueHeads[c]))
            ->setAlignment(layoutparts::Aligned(true));
    // The order of these captions is the order of the rows in Fill's revenue array. Moving one
    // without the other would print figures under the wrong caption.
    const char* const revenueRows[] = {"Work in progress b/f", "Invoiced", "Work in progress c/f", "Revenue"};
    for (int row = 0; row < 4; ++row) {
        d->addLabel(QStringLiteral("RevenueRow%1").arg(row), QRectF(0, 77 + row * 5, 45, 5),
                    QString::fromLatin1(revenueRows[row]));
        for (int c = 0; c < 3; ++c)
            d->addLabel(QStringLiteral("Revenue%1%2").arg(row).arg(c), QRectF(45 + c * 30, 77 + row * 5, 30, 5))
                ->setAlignment(layoutparts::Aligned(true));
    }
    AddRows(d, fonts, 0, 98, 45, {{"Sundry", "Sundry/damage income"}, {"GrandTotal", "Grand total revenue"}});

    // The fees (the location's invoice).
    report::Band* fees = d->addChild(QStringLiteral("Invoice"), 40);
    fees->addLabel(QStringLiteral("FeesCaption"), QRectF(0, 0, 60, 5), QStringLiteral("Fees"))->setFont(fonts.bold);
    const char* const feeHeads[] = {"Amount", "Rate", "Net", "VAT", "Total"};
    for (int c = 0; c < 5; ++c)
        fees->addLabel(QStringLiteral("FeeHead%1").arg(c), QRectF(45 + c * 27, 0, 27, 5), QString::fromLatin1(feeHeads[c]))
            ->setAlignment(layoutparts::Aligned(true));
    // Each kind of fee takes two rows, one per rate, and the empty captions belong to the second
    // rate. The total is therefore row 6, the name Fill uses for it.
    const char* const feeRows[] = {"System fees", "", "Cross hire fees", "", "Marketing fees", "", "TOTAL"};
    for (int row = 0; row < 7; ++row) {
        fees->addLabel(QStringLiteral("FeeRow%1").arg(row), QRectF(0, 5 + row * 4.5, 45, 4.5), QString::fromLatin1(feeRows[row]));
        for (int c = 0; c < 5; ++c)
            fees->addLabel(QStringLiteral("Fee%1%2").arg(row).arg(c), QRectF(45 + c * 27, 5 + row * 4.5, 27, 4.5))
                ->setAlignment(layoutparts::Aligned(true));
    }

    // The footnote starts at 38 and is 4.5 high, ending at 42.5, so the band is made taller than
    // the 40 it was created with.
    fees->setHeight(44);
    fees->addMemo(QStringLiteral("VatFootnote"), QRectF(0, 38, 180, 4.5));

    report::Band* last = fees->addChild(QStringLiteral("LastMonth"), 12);
    last->addLabel(QStringLiteral("LastCaption"), QRectF(0, 0, 60, 5), QStringLiteral("Last month"))->setFont(fonts.bold);
    const char* const lastHeads[] = {"Run on", "Last RA", "Rental revenue", "Cross hire revenue", "Version"};
    for (int c = 0; c < 5; ++c) {
        last->addLabel(QStringLiteral("LastHead%1").arg(c), QRectF(c * 36, 5, 36, 4.5), QString::fromLatin1(lastHeads[c]));
        last->addLabel(QStringLiteral("Last%1").arg(c), QRectF(c * 36, 9.5, 36, 4.5));
    }

    const std::pair<const char*, const char*> memos[] = {
        {"CreditNotes", "Credit notes"}, {"Exceptions", "Agreement sequence exceptions"}, {"Uninvoiced", "Uninvoiced agreements"}};
    // Each memo band becomes the child of the one before, starting from last month's figures, so
    // the order of the table above is the order of printing.
    report::Band* previous = last;
    for (const auto& [name, caption] : memos) {
        report::Band* b = previous->addChild(QString::fromLatin1(name) + QStringLiteral("Band"), 12);
        b->addLabel(QString::fromLatin1(name) + QStringLiteral("Caption"), QRectF(0, 0, 90, 5), QString::fromLatin1(caption))
            ->setFont(fonts.bold);
        b->addMemo(QString::fromLatin1(name), QRectF(0, 5, 180, 5));
        previous = b;
    }

    // The engine has worked the summary out (Rpt02Initialise) before the report is prepared.
    r.setBeforePrint([this] {
        // Without this reset a second preparation of the same object, such as a print after a
        // preview, would find the record already delivered and print no detail.
        delivered_ = false;
        report_.setTitle(module_.Rpt02MonthEnd() ? QStringLiteral("Month end monthly summary")
                                                 : QStringLiteral("Monthly summary (interim report)"));
        if (report::Label* l = label(QStringLiteral("CompanyName")))
            l->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        if (report::Label* l = label(QStringLiteral("UserName")))
            l->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    });
    // Stands in for a data source: the first call fills the labels and reports one record, and the
    // second reports the end. The flag is set before Fill runs.
    r.setNeedData([this] {
        if (delivered_)
            return false;
        delivered_ = true;
        Fill();
        return true;
    });
}

// Copies the finished figures into the layout. Apart from a few sums for the revenue table and
// grand total it calculates nothing, so a wrong amount is usually to be traced to the module's
// result.
void TQRMonthlySummary::Fill()
{
    const TDMTarq::Rpt02Figures& f = module_.Rpt02Result();
    TMainState& st = MainState();
    // A name that matches no label is skipped silently, so a misspelt name shows up only as a
    // blank on the page.
    auto set = [this](const QString& name, const QString& text) {
        if (report::Label* l = label(name))
            l->setCaption(text);
    };
    set(QStringLiteral("LocationCaption"), schemeLocation_ ? QStringLiteral("Location") : QStringLiteral("Licencee"));
    set(QStringLiteral("SiteName"), st.GetLocation(TMainState::LocReportSiteName));
    set(QStringLiteral("PeriodCaption"), AccountingPeriod(st.PeriodNumbers(TMainState::PeriodAccPeriod)));
    set(QStringLiteral("PeriodDates"), FormatDateDMY(f.from) + QStringLiteral(" to ") + FormatDateDMY(f.to));
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            set(QStringLiteral("Fleet%1%2").arg(row).arg(c), QString::asprintf("%4d", f.fleet[std::size_t(row)][std::size_t(c)]).trimmed());
    set(QStringLiteral("AvgFleet"), FormatAmount5(f.averageFleet).trimmed());
    set(QStringLiteral("OwnedCost"), Money(f.ownedCost));
    set(QStringLiteral("LeaseCost"), Money(f.leaseCost));
    set(QStringLiteral("TempCost"), Money(f.temporaryCost));
    set(QStringLiteral("RevenueDays"), FormatNumber6(qint64(f.revenueDays)).trimmed());
    set(QStringLiteral("Invoices"), FormatNumber6(qint64(f.invoices)).trimmed());
    set(QStringLiteral("AvRent"), FormatNumber6(qint64(f.averageRental)).trimmed());
    set(QStringLiteral("TotMiles"), FormatNumber6(qint64(f.totalMiles)).trimmed());
    set(QStringLiteral("Over28"), FormatNumber6(qint64(f.over28)).trimmed());
    set(QStringLiteral("RevPerDay"), Money(f.revenuePerDay));
    set(QStringLiteral("Usability"), Money(f.usability) + QLatin1Char('%'));
    set(QStringLiteral("RevPerVehicle"), Money(f.revenuePerVehicle));
    set(QStringLiteral("OnRent"), QString::asprintf("%6.1f", f.averageOnRent.toDouble()).trimmed());
    // Columns are rental, cross hire and their total. The last row is what was invoiced plus the
    // work in progress carried forward less that brought forward: with 200 brought forward, 1000
    // invoiced and 300 carried forward it gives 1100. Its total comes from the module's
    // totalRevenue and is not added up here, so that field has to agree with the two columns
    // beside it.
    const Currency revenue[4][3] = {
        {f.wipBf, f.xWipBf, f.wipBf + f.xWipBf},
        {f.rentalRevenue, f.crossHireRevenue, f.rentalRevenue + f.crossHireRevenue},
        {f.rentalWip, f.crossHireWip, f.rentalWip + f.crossHireWip},
        {f.rentalRevenue + f.rentalWip - f.wipBf, f.crossHireRevenue + f.crossHireWip - f.xWipBf, f.totalRevenue}};
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 3; ++c)
            set(QStringLiteral("Revenue%1%2").arg(row).arg(c), Money(revenue[row][c]));
    set(QStringLiteral("Sundry"), Money(f.sundryIncome));
    set(QStringLiteral("GrandTotal"), Money(f.totalRevenue + f.sundryIncome));

    set(QStringLiteral("CashoutCaption"), f.cashOutCaption);
    // The header: the firm's heading for a location of the scheme firm only.
    if (report::Band* b = report_.band(QStringLiteral("FirmHeading")))
        b->setEnabled(schemeLocation_);
    QStringList heading = MonthlySummaryFirmHeading();
    // With no fixed heading the lines come from the location settings instead, where entry 28 may
    // hold several lines and its blank ones are dropped. The VAT number is added below in either
    // case.
    if (heading.isEmpty()) {
        heading << st.GetLocation(27).trimmed();
        for (const QString& line : st.GetLocation(28).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                heading << line.trimmed();
    }
    heading << QStringLiteral("VAT Reg. No. ") + f.headVat;
    if (report::Memo* m = memo(QStringLiteral("FirmHeading")))
        m->setLines(heading);
    if (report::Memo* m = memo(QStringLiteral("SiteAddress"))) {
        // Empty address lines are left out so that the address closes up, and the VAT number
        // follows directly as the last line.
        QStringList lines;
        for (const QString& line : f.siteAddress)
            if (!line.isEmpty())
                lines << line;
        m->setLines(lines << QStringLiteral("VAT No. ") + f.vatNo);
    }
    set(QStringLiteral("Version"), f.version);
    for (const char* on : {"SendReports", "RemoteEnabled", "SubmitMid"})
        set(QString::fromLatin1(on), QStringLiteral("Yes"));
    set(QStringLiteral("RConnect"), f.remoteConnect);
    set(QStringLiteral("RSiteId"), f.remoteSiteId);
    if (report::Memo* m = memo(QStringLiteral("VatFootnote")))
        m->setText(MonthlySummaryVatFootnote());

    report::Band* invoice = report_.band(QStringLiteral("Invoice"));
    // The fees are still filled in below when this band is disabled, so the flag affects only what
    // prints.
    if (invoice)
        invoice->setEnabled(schemeLocation_);
    // The percentages are read from the System table at this moment, while the amounts come from
    // the stored result. The table must be open on its record here, and a rate changed since the
    // calculation would print beside amounts worked out with the old one.
    db::Table& system = module_.System;
    const std::pair<const TDMTarq::FeeBlock*, std::pair<const char*, const char*>> blocks[] = {
        {&f.system, {"R_RATE", "R_RATE1"}}, {&f.crossHire, {"L_RATE", "L_RATE1"}}, {&f.marketing, {"M_RATE", "M_RATE1"}}};
    int row = 0;
    // Each block fills two rows, its position in the table deciding which: system fees go to rows
    // 0 and 1, cross hire to 2 and 3, marketing to 4 and 5.
    for (const auto& [b, rates] : blocks) {
        auto rate = [&system](const char* field) {
            return QStringLiteral("@ ") + FormatAmount5(system.field(QString::fromLatin1(field)).asCurrency()).trimmed()
                   + QLatin1Char('%');
        };
        const QString first[5] = {Money(b->amount1), rate(rates.first), Money(b->net1), Money(b->vat1), Money(b->gross1)};
        // The lower rate's line prints only when some revenue lies above the threshold.
        const bool second = b->amount2 > Currency();
        const QString lower[5] = {Money(b->amount2), rate(rates.second), Money(b->net2), Money(b->vat2), Money(b->gross2)};
        // The second row is written even when it does not apply, with empty text, so that nothing
        // remains from an earlier preparation.
        for (int c = 0; c < 5; ++c) {
            set(QStringLiteral("Fee%1%2").arg(row).arg(c), first[c]);
            set(QStringLiteral("Fee%1%2").arg(row + 1).arg(c), second ? lower[c] : QString());
        }
        row += 2;
    }
    // Amount and rate stay empty because the total covers fees charged at different rates.
    const QString total[5] = {QString(), QString(), Money(f.feesNet), Money(f.feesVat), Money(f.feesGross)};
    for (int c = 0; c < 5; ++c)
        set(QStringLiteral("Fee6%1").arg(c), total[c]);

    // Without figures for last month all five cells show this text, so that default dates and
    // zeros are not taken for real values.
    const QString na = QStringLiteral("N/a");
    set(QStringLiteral("Last0"), f.hasLastMonth ? FormatDateDMY(f.lastRun) : na);
    set(QStringLiteral("Last1"), f.hasLastMonth ? FormatNumber6(f.lastRa).trimmed() : na);
    set(QStringLiteral("Last2"), f.hasLastMonth ? Money(f.lastRentRev) : na);
    set(QStringLiteral("Last3"), f.hasLastMonth ? Money(f.lastLeaseRev) : na);
    set(QStringLiteral("Last4"), f.hasLastMonth ? f.lastVersion : na);

    // The memo's first line is its column heading, so the memo is never empty. The test for hiding
    // the band has to look at the list itself.
    if (report::Memo* m = memo(QStringLiteral("CreditNotes")))
        m->setLines(QStringList{QStringLiteral("RA Number  Credit date Amount credited  Against RA")} + f.creditNotes);
    if (report::Band* b = report_.band(QStringLiteral("CreditNotesBand")))
        b->setEnabled(!f.creditNotes.isEmpty());
    if (report::Memo* m = memo(QStringLiteral("Exceptions")))
        m->setLines(f.sequenceExceptions);
    // Handled like the credit notes: a heading line goes first, and the band is disabled when the
    // list has no entries.
    if (report::Memo* m = memo(QStringLiteral("Uninvoiced")))
        m->setLines(QStringList{QStringLiteral("RA Number  Closed on")} + f.uninvoiced);
    if (report::Band* b = report_.band(QStringLiteral("UninvoicedBand")))
        b->setEnabled(!f.uninvoiced.isEmpty());
}
