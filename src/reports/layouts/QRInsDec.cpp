/*
 * Lays out the insurance declaration and fills it from figures the data module has already worked
 * out. There is no table behind the report: the need-data handler supplies one record, or two when
 * the module reports silent risk, by writing captions into the labels. Fill writes the full
 * declaration and sets the flags that choose between the revenue and premium bands and the
 * per-vehicle block. FillSilentPage then changes a few labels on top of that, so it relies on Fill
 * having run first. Layout and filling meet only through label names, which must agree on both
 * sides.
 */
#include "reports/layouts/QRInsDec.h"

#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "reports/dmtarq/DMTarq.h"
#include "reports/layouts/LayoutParts.h"

namespace {

// The amount rows of the assessments: number, text, currency sign and amount.
void AddItemRow(report::Band* band, const QString& name, double top, const QString& number, const QString& text = {})
{
    // The four labels share the row's name behind a prefix, so row 3a gives No3a, Text3a, Sign3a
    // and Amount3a, and Fill builds the same names again. Sign and amount start empty, and the row
    // ends at 180, the width of the heading.
    band->addLabel(QStringLiteral("No") + name, QRectF(0, top, 10, 4.5), number);
    band->addLabel(QStringLiteral("Text") + name, QRectF(10, top, 130, 4.5), text);
    band->addLabel(QStringLiteral("Sign") + name, QRectF(145, top, 5, 4.5));
    band->addLabel(QStringLiteral("Amount") + name, QRectF(150, top, 30, 4.5))->setAlignment(layoutparts::Aligned(true));
}

// The padding is trimmed off so that it does not disturb the right alignment of the amount labels.
QString Amount(Currency c) { return FormatAmount7(c).trimmed(); }
// Gives two decimals, so 17.5 becomes 17.50. The width of 2 in the format never pads, as the
// shortest result already has four characters.
QString Percent(Currency c) { return QString::asprintf("%2.2f", c.toDouble()); }

} // namespace

TQRInsDec::TQRInsDec(TDMTarq& module) : module_(module)
{
    report::Report& r = report_;
    r.setTitle(QStringLiteral("Insurance declaration"));
    r.setOrientation(QPageLayout::Portrait);
    const layoutparts::Fonts fonts = layoutparts::SetUpFonts(r, 9);
    layoutparts::AddPageHeader(r, fonts);

    // The site, the scheme and the period; every record starts a page of its own.
    report::Band* d = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), 52);
    d->setForceNewPage(true);
    auto* heading = d->addLabel(QStringLiteral("Heading"), QRectF(0, 0, 180, 7));
    heading->setFont(fonts.heading);
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    d->addLabel(QStringLiteral("SchemeName"), QRectF(0, 8, 90, 5), QStringLiteral("The Ferrowick Insurance Scheme"))
        ->setFont(fonts.bold);
    // The address lines stand at 12.5, 17 and 21.5 and end at 26, just above the site name block
    // at 27.
    for (int i = 1; i <= 3; ++i)
        d->addLabel(QStringLiteral("SchemeAdd%1").arg(i), QRectF(0, 8 + i * 4.5, 90, 4.5));
    d->addLabel(QStringLiteral("LicenceCaption"), QRectF(100, 8, 35, 4.5), QStringLiteral("Licence number"));
    d->addLabel(QStringLiteral("LicenceNumber"), QRectF(135, 8, 45, 4.5));
    d->addLabel(QStringLiteral("SiteIdCaption"), QRectF(100, 12.5, 35, 4.5), QStringLiteral("Site identifier"));
    d->addLabel(QStringLiteral("SiteId"), QRectF(135, 12.5, 45, 4.5));
    d->addLabel(QStringLiteral("IPTCaption"), QRectF(100, 17, 35, 4.5));
    d->addLabel(QStringLiteral("IPTNumber"), QRectF(135, 17, 45, 4.5));
    d->addLabel(QStringLiteral("PeriodCaption"), QRectF(100, 21.5, 80, 4.5))->setFont(fonts.bold);
    d->addLabel(QStringLiteral("CashoutCaption"), QRectF(100, 26, 80, 4.5));
    d->addLabel(QStringLiteral("PeriodDates"), QRectF(100, 30.5, 80, 4.5));
    d->addLabel(QStringLiteral("Line1"), QRectF(0, 27, 40, 4.5))->setFont(fonts.bold);
    d->addLabel(QStringLiteral("SiteName"), QRectF(40, 27, 140, 4.5));
    d->addLabel(QStringLiteral("SiteAddress1"), QRectF(40, 31.5, 140, 4.5));
    d->addLabel(QStringLiteral("SiteAddress2"), QRectF(40, 36, 140, 4.5));
    d->addLabel(QStringLiteral("FleetSize"), QRectF(0, 42, 100, 4.5))->setFont(fonts.bold);
    d->addLabel(QStringLiteral("Commercial"), QRectF(10, 46.5, 50, 4.5));
    d->addLabel(QStringLiteral("NonCommercial"), QRectF(60, 46.5, 50, 4.5));

    // Items 3 and 4 (not where premiums are charged per vehicle).
    report::Band* revenue = d->addChild(QStringLiteral("RevenueAssessment"), 46);
    revenue->addLabel(QStringLiteral("RevenueHeading"), QRectF(0, 0, 100, 5), QStringLiteral("Revenue Assessment"))
        ->setFont(fonts.bold);
    const std::pair<const char*, const char*> revenueRows[] = {
        {"3a", "Work in progress brought forward"},
        {"3b", "Insurable revenue for the month"},
        {"3c", "Work in progress carried forward"},
        {"3d", "Total for the month (Items 3c + 3b - 3a)"},
        {"4a", "Customer own insurance work in progress brought forward"},
        {"4b", "Customer own insurance revenue for the month"},
        {"4c", "Customer own insurance work in progress carried forward"},
        {"4d", "Total customer own insurance for the month (Items 4c + 4b - 4a)"},
        {"Insurable", "Total insurable revenue (Items 3d and 4d)"}};
    // Nine rows of 4.5 from 5 end at 45.5, which just fits the band's height of 46. Another row
    // needs a higher band.
    double y = 5;
    for (const auto& [no, text] : revenueRows) {
        const QString name = QString::fromLatin1(no);
        // A name of two characters is an item number and is printed with a full stop, so 3a
        // becomes "3a.". The longer name Insurable belongs to a total without a number and gets an
        // empty label.
        AddItemRow(revenue, name, y, name.size() == 2 ? name + QLatin1Char('.') : QString(), QString::fromLatin1(text));
        y += 4.5;
    }

    // Items 6 to 10 (not where premiums are charged per vehicle).
    report::Band* premium = revenue->addChild(QStringLiteral("PremiumAssessment"), 51);
    premium->addLabel(QStringLiteral("CompositeRate"), QRectF(0, 0, 100, 5))->setFont(fonts.bold);
    premium->addLabel(QStringLiteral("AssessmentHeading"), QRectF(100, 0, 80, 5));
    y = 5;
    // The texts of items 6 to 9 stay empty here, because they quote rates, the tax name or the
    // minimum, which Fill knows only at run time.
    for (const char* no : {"6", "7", "8", "9"}) {
        AddItemRow(premium, QString::fromLatin1(no), y, QString::fromLatin1(no) + QLatin1Char('.'));
        y += 4.5;
    }
    AddItemRow(premium, QStringLiteral("ExtrasTax"), y, QString(), QStringLiteral("Tax collected on extras"));
    y += 4.5;
    const std::pair<const char*, const char*> addOns[] = {{"PAI", "Personal accident"},
                                                          {"PA8", "Personal accident (over 8 seats)"},
                                                          {"PE", "Personal effects"},
                                                          {"GIT", "Goods in transit"}};
    for (const auto& [name, text] : addOns) {
        AddItemRow(premium, QString::fromLatin1(name), y, QString(), QString::fromLatin1(text));
        y += 4.5;
    }
    // This is the tenth row: it starts at 45.5 and ends at 50 in a band 51 high.
    AddItemRow(premium, QStringLiteral("10"), y, QStringLiteral("10."), QStringLiteral("Total premium due"));

    // The per-vehicle premium block (only where premiums are charged per vehicle).
    report::Band* perDay = premium->addChild(QStringLiteral("PerDayAssessment"), 22);
    perDay->addLabel(QStringLiteral("PerDayHeading"), QRectF(0, 0, 100, 5), QStringLiteral("Premium Assessment"))
        ->setFont(fonts.bold);
    // The PerDay prefix keeps these names apart from items 8, 9 and 10 of the premium band. Both
    // sets exist in the report at once, and labels are looked up by name.
    AddItemRow(perDay, QStringLiteral("PerDay8"), 5.5, QString());
    AddItemRow(perDay, QStringLiteral("PerDay9"), 10.5, QString());
    AddItemRow(perDay, QStringLiteral("PerDay10"), 15.5, QString(), QStringLiteral("Total premium due"));

    // Detail, revenue, premium, per-vehicle block, clearances and site details form one chain,
    // each band being the child of the one before it. A new band has to be linked in at the place
    // where it should print.
    report::Band* clearances = perDay->addChild(QStringLiteral("Clearances"), 12);
    clearances->addLabel(QStringLiteral("ClearancesCaption"), QRectF(0, 0, 100, 5), QStringLiteral("Driver clearances issued"))
        ->setFont(fonts.bold);
    clearances->addMemo(QStringLiteral("ClearanceLines"), QRectF(0, 5, 180, 5));

    // The site's settings and the reports that go with the declaration.
    report::Band* site = clearances->addChild(QStringLiteral("SiteDetails"), 30);
    const std::pair<const char*, const char*> settings[] = {
        {"Version", "Version"},
        {"RConnect", "Remote server"},
        {"RSiteId", "Remote site identifier"},
        {"MinimumPremium", "Minimum monthly premium"},
        {"Honeymoon", "Honeymoon period ends"},
        {"MinAge", "Minimum rental age"},
        {"MaxAge", "Maximum rental age"},
        {"SendReports", "Send reports"},
        {"RemoteServer", "Remote server enabled"},
        {"SubmitMID", "Submit MID"}};
    int n = 0;
    for (const auto& [name, caption] : settings) {
        // The first five settings go in the left column and the rest in the right. RemoteServer is
        // number 8, so its caption stands at left 66 and top 2 + 3 * 4.5 = 15.5, and its value
        // runs from 106 to 121, just short of the list at 122.
        const double left = n < 5 ? 0 : 66, top = 2 + (n % 5) * 4.5, width = n < 5 ? 44 : 40;
        site->addLabel(QString::fromLatin1(name) + QStringLiteral("Caption"), QRectF(left, top, width, 4.5),
                       QString::fromLatin1(caption));
        site->addLabel(QString::fromLatin1(name), QRectF(left + width, top, n < 5 ? 21 : 15, 4.5));
        ++n;
    }
    site->addLabel(QStringLiteral("ConjunctionCaption"), QRectF(122, 2, 58, 4.5), QStringLiteral("To be read with:"))
        ->setFont(fonts.bold);
    site->addMemo(QStringLiteral("Conjunction"), QRectF(122, 6.5, 58, 4.5));

    // Items 3 to 10 print without per-vehicle premiums, the per-vehicle block with them, the
    // clearances when there are any; the bands after them print whatever these do.
    revenue->setBeforePrint([this](bool& print) { print = !perVehicle_; });
    premium->setBeforePrint([this](bool& print) { print = !perVehicle_; });
    perDay->setBeforePrint([this](bool& print) { print = perVehicle_; });
    clearances->setBeforePrint([this](bool& print) { print = clearances_; });

    // The engine has worked the declaration out (Rpt03Initialise) before the report is
    // prepared; the second record is the silent-risk page of a run that made its table.
    r.setBeforePrint([this] {
        // The count restarts with each preparation; without this a second run would find its
        // record already delivered and come out empty.
        delivered_ = 0;
        silent_ = module_.Rpt03Silent();
        report_.setTitle(module_.Rpt03MonthEnd() ? QStringLiteral("Month end insurance declaration")
                                                 : QStringLiteral("Insurance declaration (interim report)"));
        // These two labels are not made in this constructor, so they are looked up and skipped
        // when they are not found.
        if (report::Label* l = label(QStringLiteral("CompanyName")))
            l->setCaption(MainState().GetLocation(TMainState::LocReportSiteName));
        if (report::Label* l = label(QStringLiteral("UserName")))
            l->setCaption(QStringLiteral("User : ") + MainState().GetUser());
    });
    r.setNeedData([this] {
        // Returning true supplies a record and false ends the report. With silent risk the calls
        // run Fill, FillSilentPage, false; without it they run Fill, false. Since delivered_ goes
        // up only after a record is filled, further calls keep returning false.
        if (delivered_ == 0) {
            Fill();
        } else if (delivered_ == 1 && silent_) {
            FillSilentPage();
        } else {
            return false;
        }
        ++delivered_;
        return true;
    });
}

void TQRInsDec::Fill()
{
    // Items, inputs and counts come from the module's stored result and are taken over as they
    // are. Site details and settings are read straight from the System table, so it must stand on
    // the site's record. Labels that FillSilentPage blanks or rewrites are all written again here,
    // which lets the same report be prepared more than once.
    const TDMTarq::Rpt03Figures& f = module_.Rpt03Result();
    const TDMTarq::InsDecItems& i = f.items;
    const TDMTarq::InsDecInputs& in = f.in;
    TMainState& st = MainState();
    db::Table& system = module_.System;
    // A name without a label is passed over silently, so a label renamed in the constructor but
    // not here just stays empty.
    auto set = [this](const QString& name, const QString& text) {
        if (report::Label* l = label(name))
            l->setCaption(text);
    };
    auto text = [&system](const char* field) { return system.field(QString::fromLatin1(field)).asString().trimmed(); };
    // The two flags act separately: the scheme flag chooses the heading and the wording of the
    // site name, the Irish flag the currency sign and the name of the tax. Either of them brings
    // in the note on minimum premiums.
    const bool independent = st.GetFlags(TMainState::FlagScheme);
    const bool irish = st.GetFlags(TMainState::FlagIrish);
    const QString sign = irish ? QStringLiteral("\u20ac") : QStringLiteral("\u00a3");
    const QString taxName = irish ? QStringLiteral("Government Levy") : QStringLiteral("IPT");
    const QString taxLabel = irish ? QStringLiteral("Government Levy ") : QStringLiteral("Insurance Premium Tax ");

    set(QStringLiteral("Heading"), independent ? QStringLiteral("Insurance Declaration")
                                               : QStringLiteral("Combined Invoice/Insurance Declaration"));
    // The scheme's address: the installation's lines for the scheme firm.
    const QStringList address = st.GetLocation(28).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // All three labels are written each time. A shorter address leaves the last ones blank, and
    // lines beyond the third are not shown.
    for (int n = 1; n <= 3; ++n)
        set(QStringLiteral("SchemeAdd%1").arg(n), n <= address.size() ? address[n - 1].trimmed() : QString());
    set(QStringLiteral("LicenceNumber"), module_.SiteNumber);
    set(QStringLiteral("SiteId"), text("RSITEID"));
    // Without a number its caption is blanked too, so that no caption stands alone.
    const QString ipt = text("IPTNO");
    set(QStringLiteral("IPTCaption"), ipt.isEmpty() ? QString() : QStringLiteral("IPT Number :"));
    set(QStringLiteral("IPTNumber"), ipt);
    set(QStringLiteral("PeriodCaption"), AccountingPeriod(st.PeriodNumbers(TMainState::PeriodAccPeriod)));
    set(QStringLiteral("CashoutCaption"), QStringLiteral("Cashout range from ") + f.firstCashOut + QStringLiteral(" to ")
                                              + f.lastCashOut + f.restoreMark);
    set(QStringLiteral("PeriodDates"), FormatDateDMY(f.from) + QStringLiteral(" to ") + FormatDateDMY(f.to));
    set(QStringLiteral("Line1"), independent ? QStringLiteral("1. Licencee Name") : QStringLiteral("1. Location Name :"));
    set(QStringLiteral("SiteName"), text("NAME"));
    // Empty fields are left out before joining, so no doubled or trailing commas appear: "1 High
    // Street", "" and "Leeds" give "1 High Street, Leeds".
    auto joined = [&text](std::initializer_list<const char*> fields) {
        QStringList parts;
        for (const char* f : fields)
            if (!text(f).isEmpty())
                parts << text(f);
        return parts.join(QStringLiteral(", "));
    };
    set(QStringLiteral("SiteAddress1"), joined({"ADD1", "ADD2", "ADD3"}));
    set(QStringLiteral("SiteAddress2"), joined({"ADD4", "ADD5"}));
    set(QStringLiteral("FleetSize"), QStringLiteral("2. Fleet size at month end is %1 vehicles").arg(f.commercial + f.nonCommercial));
    set(QStringLiteral("Commercial"), QStringLiteral("Commercial %1").arg(f.commercial));
    set(QStringLiteral("NonCommercial"), QStringLiteral("Non-Commercial %1").arg(f.nonCommercial));

    // Items 3 to 5.
    const std::pair<const char*, Currency> revenue[] = {
        {"3a", in.wipBf},    {"3b", in.revenue},    {"3c", in.wipCf},    {"3d", i.item3d}, {"4a", in.coiWipBf},
        {"4b", in.coiRevenue}, {"4c", in.coiWipCf}, {"4d", i.item4d},    {"Insurable", i.totalInsurable}};
    // The names in the list must be those used for the rows in the constructor, since they are put
    // behind Sign and Amount to find the labels.
    for (const auto& [no, amount] : revenue) {
        set(QStringLiteral("Sign") + QString::fromLatin1(no), sign);
        set(QStringLiteral("Amount") + QString::fromLatin1(no), Amount(amount));
    }

    // Items 6 to 10.
    const QString minimum = in.minimum > Currency()
                                ? QStringLiteral(" (minimum ") + sign + QString::asprintf("%3.0f", in.minimum.toDouble())
                                      + QLatin1Char(')')
                                : QString();
    set(QStringLiteral("CompositeRate"),
        QStringLiteral("Premium Assessment (composite rate of ") + QString::asprintf("%3.2f", i.compositeRate.toDouble())
            + QStringLiteral("%)"));
    set(QStringLiteral("AssessmentHeading"),
        (independent || irish) ? QStringLiteral("- Minimum premiums")
                                     + (st.GetFlags(TMainState::FlagInvoice) ? QStringLiteral(" not") : QString())
                                     + QStringLiteral(" applied to COI rentals")
                               : QString());
    set(QStringLiteral("No6"), QStringLiteral("6."));
    set(QStringLiteral("No7"), QStringLiteral("7."));
    set(QStringLiteral("Text6"), QStringLiteral("Insurance Premium due (") + Percent(in.insRate) + QStringLiteral("% of Item 3d)"));
    set(QStringLiteral("Text7"), QStringLiteral("Customer Own Insurance Premium due (") + Percent(in.coiRate)
                                     + QStringLiteral("% of Item 4d)"));
    set(QStringLiteral("Text8"), QStringLiteral("Total Insurance Premium due (Items 6 and 7) net of ") + taxName + minimum);
    set(QStringLiteral("Text9"), taxLabel + QLatin1Char('(') + Percent(in.taxRate) + QStringLiteral("% of Item 8)"));
    set(QStringLiteral("TextPerDay8"), QStringLiteral("Total Insurance Premium due net of ") + taxName + minimum);
    set(QStringLiteral("TextPerDay9"), taxLabel + QLatin1Char('(') + Percent(in.taxRate) + QStringLiteral("% of premium)"));
    db::Table& stats = module_.Stats;
    // An add-on is its days from Stats times its rate from System, rounded as money after
    // multiplying: 12 days at 1.50 give 18.00. It is worked out here and does not feed item 10,
    // which comes ready from the module.
    auto addOn = [&](const char* days, const char* rate) {
        return RoundMoney(Currency::fromInt(stats.field(QString::fromLatin1(days)).asInteger())
                          * system.field(QString::fromLatin1(rate)).asCurrency());
    };
    // Items 8, 9 and 10 are written twice, to the premium band and to the per-vehicle block. Only
    // one of the two prints, so the values need no condition here.
    const std::pair<const char*, Currency> premiums[] = {
        {"6", i.item6},
        {"7", i.item7},
        {"8", i.item8},
        {"9", i.item9},
        {"ExtrasTax", in.extrasTax},
        {"PAI", addOn("PAIDAYS", "PAIRATE")},
        {"PA8", addOn("PA8DAYS", "PA8RATE")},
        {"PE", addOn("PEDAYS", "PERATE")},
        {"GIT", addOn("GITDAYS", "GITRATE")},
        {"10", i.item10},
        {"PerDay8", i.item8},
        {"PerDay9", i.item9},
        {"PerDay10", i.item10}};
    for (const auto& [no, amount] : premiums) {
        set(QStringLiteral("Sign") + QString::fromLatin1(no), sign);
        set(QStringLiteral("Amount") + QString::fromLatin1(no), Amount(amount));
    }
    // Kept in a member because the band handlers run after this method has returned and can no
    // longer see its locals.
    perVehicle_ = in.perVehicle;
    if (report::Memo* m = memo(QStringLiteral("ClearanceLines")))
        m->setLines(f.clearances);
    // An empty list suppresses the clearances band together with its caption.
    clearances_ = !f.clearances.isEmpty();

    set(QStringLiteral("Version"), text("VERSION"));
    set(QStringLiteral("RConnect"), text("RCONNECT"));
    set(QStringLiteral("RSiteId"), text("RSITEID"));
    set(QStringLiteral("MinimumPremium"), QString::asprintf("%3.0f", system.field(QStringLiteral("MIN_INS")).asFloat()).trimmed());
    set(QStringLiteral("Honeymoon"), FormatDateDMY(system.field(QStringLiteral("D_HM")).asDate()));
    set(QStringLiteral("MinAge"), QString::number(system.field(QStringLiteral("MIN_AGE")).asInteger()));
    set(QStringLiteral("MaxAge"), QString::number(system.field(QStringLiteral("MAXAGE2")).asInteger()));
    for (const char* name : {"SendReports", "RemoteServer", "SubmitMID"})
        set(QString::fromLatin1(name), QStringLiteral("Yes"));
    QStringList conjunction = {QStringLiteral("Holding cost report"), QStringLiteral("Insurable revenue analysis"),
                               QStringLiteral("Agreement exception reports"), QStringLiteral("Extras analysis report"),
                               QStringLiteral("Agreements overdue/not invoiced")};
    // The vehicle premium report joins the reading list only where premiums are charged per
    // vehicle, in step with the block that prints.
    if (in.perVehicle)
        conjunction << QStringLiteral("Vehicle premium report");
    if (report::Memo* m = memo(QStringLiteral("Conjunction")))
        m->setLines(conjunction);
}

void TQRInsDec::FillSilentPage()
{
    // The labels still hold what Fill wrote for the first record, so whatever is not set here
    // repeats on this page, the currency sign of item 8 included. The band flags are not touched
    // either, so the same bands print again.
    const TDMTarq::Rpt03SilentPage page = module_.Rpt03GetSilent();
    const bool perVehicle = module_.Rpt03Result().in.perVehicle;
    auto set = [this](const QString& name, const QString& text) {
        if (report::Label* l = label(name))
            l->setCaption(text);
    };
    // Items 6 and 7 are left out; item 8 becomes the silent-risk premium. The other amounts
    // keep the first page's values.
    for (const char* no : {"6", "7"})
        for (const char* part : {"No", "Text", "Sign", "Amount"})
            set(QString::fromLatin1(part) + QString::fromLatin1(no), QString());
    set(QStringLiteral("Text8"), QStringLiteral("Silent Risk Premium due (") + Percent(page.rate)
                                     + QStringLiteral("% of Item 3d and 4d)"));
    set(QStringLiteral("Amount8"), Amount(page.premium));
    set(QStringLiteral("TextPerDay8"), QStringLiteral("Total Silent Risk Premium due"));
    // The amount is replaced only when the per-vehicle block prints. The text above it is changed
    // in either case, which has no effect while that block is suppressed.
    if (perVehicle)
        set(QStringLiteral("AmountPerDay8"), Amount(page.premium));
}
