// The band engine: which bands print, in which order, with which values.
#include "ReportFiles.h"

#include "db/Clock.h"
#include "report/MemorySource.h"
#include "report/Report.h"
#include "report/TextLayout.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace report;
using reporttest::allTexts;
using reporttest::pageTexts;

namespace {

// Places an element in millimetres relative to its band: the top is 0 and the size defaults to 30
// by 5. The prepared page adds the page margin and the band's own top to this.
QRectF at(double x, double w = 30, double h = 5) { return QRectF(x, 0, w, h); }

// Units by region and vehicle group, money as ten-thousandths.
MemorySource unitsSource()
{
    // The rows stand in group order, because a group ends where its key changes from one record to
    // the next. Units 3 and 4 both have GRP "B" but lie in different regions, so they show whether
    // a change of region also ends the inner group.
    MemorySource s({"REGION", "GRP", "UNIT", "AMOUNT"});
    // Marks AMOUNT as raw ten-thousandths, so a field scales it before formatting: 10000 with
    // "#,##0.00" prints "1.00", not "10,000.00".
    s.setCurrencyFields({"AMOUNT"});
    s.addRow({"N", "A", 1, qint64(10000)});
    s.addRow({"N", "A", 2, qint64(20000)});
    s.addRow({"N", "B", 3, qint64(30000)});
    s.addRow({"S", "B", 4, qint64(40000)});
    s.addRow({"S", "B", 5, qint64(50000)});
    return s;
}

// Scales raw ten-thousandths for totals that go into label captions, where no field format is
// applied: 30000 becomes "3.00". It adds no thousands separator.
QString money(qint64 raw) { return QString::number(raw / 10000.0, 'f', 2); }

// Checks the nesting of two group levels. When the region changes, the inner footer prints before
// the outer one, and both still show the codes of the group just ended, although the change only
// shows on the record after it.
TEST(BandEngine, TwoGroupLevelsWithFootersOnTheLastRecordOfTheirGroup)
{
    MemorySource src = unitsSource();
    Report r;
    r.setTitle("Units by region");
    // The report is given the source's address, so the source has to outlive each prepare(). The
    // totals and labels captured by reference in the callbacks below are under the same rule.
    r.setSource(&src);
    r.addBand(BandKind::Title, "Title", 10)->addSystemData("TitleText", at(0, 100), SystemData::ReportTitle);

    // The sums stay in raw integer units, so no rounding builds up; money() scales them only when
    // a footer prints.
    qint64 groupTotal = 0, regionTotal = 0, grandTotal = 0;
    Band* region = r.addGroup("RegionHead", "REGION", 6);
    region->addLabel("RegionCaption", at(0), "Region");
    region->addField("RegionCode", at(40), "REGION");
    Band* grp = r.addGroup("GroupHead", "GRP", 6);
    grp->addLabel("GroupCaption", at(0), "Group");
    grp->addField("GroupCode", at(40), "GRP");

    Band* detail = r.addBand(BandKind::Detail, "Detail", 5);
    detail->addField("Unit", at(0), "UNIT", "000");
    detail->addField("Amount", at(40), "AMOUNT", "#,##0.00");
    // Runs for each detail record while the source stands on it, so all three totals are up to
    // date before any footer that closes on that record.
    detail->setBeforePrint([&](bool&) {
        qint64 a = src.value("AMOUNT").toLongLong();
        groupTotal += a;
        regionTotal += a;
        grandTotal += a;
    });

    Band* grpFoot = grp->addFooter("GroupFoot", 6);
    grpFoot->addLabel("GroupTotalCaption", at(0), "Group total");
    grpFoot->addField("GroupFootCode", at(40), "GRP");
    Label* groupTotalLabel = grpFoot->addLabel("GroupTotal", at(80));
    // The caption has to be set before the total is cleared. Without the reset, region N's group B
    // would print 6.00 (3.00 carried over from A plus its own 3.00) instead of 3.00.
    grpFoot->setBeforePrint([&](bool&) {
        groupTotalLabel->setCaption(money(groupTotal));
        groupTotal = 0;
    });
    Band* regionFoot = region->addFooter("RegionFoot", 6);
    regionFoot->addLabel("RegionTotalCaption", at(0), "Region total");
    regionFoot->addField("RegionFootCode", at(40), "REGION");
    Label* regionTotalLabel = regionFoot->addLabel("RegionTotal", at(80));
    // Cleared only when a region ends, so it spans the inner groups: region N gathers 3.00 from A
    // and 3.00 from B and prints 6.00.
    regionFoot->setBeforePrint([&](bool&) {
        regionTotalLabel->setCaption(money(regionTotal));
        regionTotal = 0;
    });
    Band* summary = r.addBand(BandKind::Summary, "Summary", 6);
    summary->addLabel("GrandCaption", at(0), "Grand total");
    Label* grand = summary->addLabel("Grand", at(80));
    // The grand total is not reset, so it is right for a single prepare() only; a second pass
    // would add another 15.00 to it.
    summary->setBeforePrint([&](bool&) { grand->setCaption(money(grandTotal)); });

    PreparedReport out = r.prepare();
    ASSERT_EQ(out.pageCount(), 1);
    const QStringList expected = {
        "Units by region",
        "Region", "N", "Group", "A", "001", "1.00", "002", "2.00", "Group total", "A", "3.00",
        "Group", "B", "003", "3.00", "Group total", "B", "3.00", "Region total", "N", "6.00",
        "Region", "S", "Group", "B", "004", "4.00", "005", "5.00", "Group total", "B", "9.00",
        "Region total", "S", "9.00",
        "Grand total", "15.00"};
    EXPECT_EQ(allTexts(out), expected);
}

TEST(BandEngine, GroupWithHeaderSwitchedOffStillPrintsItsFooter)
{
    MemorySource src = unitsSource();
    Report r;
    r.setSource(&src);
    // The key joins both fields, giving NA, NA, NB, SB, SB. Units 3 and 4 therefore fall in
    // separate groups although GRP is "B" for both; a key of GRP alone would lose the "end 3"
    // footer.
    Band* grp = r.addGroup("GroupHead", "REGION+GRP", 6);
    grp->addField("Head", at(0), "GRP");
    // Switching the header off hides only its own output. The band still tracks the key and still
    // brings out its footer, which is why "A" and "B" are missing from the expected texts while
    // the "end" lines remain.
    grp->setEnabled(false);
    grp->addFooter("GroupFoot", 6)->addField("Foot", at(0), "UNIT", "end 0");
    r.addBand(BandKind::Detail, "Detail", 5)->addField("Unit", at(0), "UNIT", "0");
    PreparedReport out = r.prepare();
    EXPECT_EQ(allTexts(out), QStringList({"1", "2", "end 2", "3", "end 3", "4", "5", "end 5"}));
}

// A source that counts the steps back to a marked record.
class CountingSource : public MemorySource {
public:
    using MemorySource::MemorySource;
    // Counts the call and then passes it on, so the source moves just as a plain MemorySource
    // would and the printed result is unaffected by the counting.
    void gotoBookmark(const QVariant& mark) override
    {
        ++moves;
        MemorySource::gotoBookmark(mark);
    }
    int moves = 0;
};

// Runs the same report twice, changing only whether the footer is declared to read the record. The
// texts must be equal both times; what differs is whether the engine goes back to a bookmark.
TEST(BandEngine, FooterThatReadsNoRecordLeavesTheSourceWhereItIs)
{
    for (const bool reads : {true, false}) {
        SCOPED_TRACE(reads ? "footer reads the record" : "footer reads no record");
        CountingSource src({"GRP", "UNIT"});
        for (const auto& [grp, unit] : {std::pair{"A", 1}, {"A", 2}, {"B", 3}, {"C", 4}})
            src.addRow({grp, unit});
        Report r;
        r.setSource(&src);
        int count = 0;
        Band* grp = r.addGroup("GroupHead", "GRP", 0);
        grp->setEnabled(false);
        Band* foot = grp->addFooter("GroupFoot", 6);
        Label* units = foot->addLabel("Units", at(0));
        // Takes its text from the count kept by the detail callback and not from the source, which
        // is what makes setReadsRecord(false) correct here. A footer showing a data field needs
        // the source back on the group's last record.
        foot->setBeforePrint([&](bool&) {
            units->setCaption(QString("%1 units").arg(count));
            count = 0;
        });
        foot->setReadsRecord(reads);
        Band* detail = r.addBand(BandKind::Detail, "Detail", 5);
        detail->addField("Unit", at(0), "UNIT", "0");
        detail->setBeforePrint([&](bool&) { ++count; });
        PreparedReport out = r.prepare();
        EXPECT_EQ(allTexts(out), QStringList({"1", "2", "2 units", "3", "1 units", "4", "1 units"}));
        if (reads)
            EXPECT_GT(src.moves, 0);
        else
            EXPECT_EQ(src.moves, 0);
    }
}

TEST(BandEngine, GroupOnAKeyFunction)
{
    MemorySource src = unitsSource();
    Report r;
    r.setSource(&src);
    Band* grp = r.addGroup("OddEven", QString(), 6);
    // The function takes the place of a field expression, hence the empty string given to
    // addGroup. Over units 1 to 5 it yields true, true, false, false, false, so the one break
    // falls before unit 3.
    grp->setKey([&] { return src.value("UNIT").toInt() <= 2; });
    Label* head = grp->addLabel("Head", at(0));
    grp->setBeforePrint([&](bool&) { head->setCaption(src.value("UNIT").toInt() <= 2 ? "low" : "high"); });
    r.addBand(BandKind::Detail, "Detail", 5)->addField("Unit", at(0), "UNIT");
    EXPECT_EQ(allTexts(r.prepare()), QStringList({"low", "1", "2", "high", "3", "4", "5"}));
}

// Agreements and their interim invoices.
struct AgreementData {
    // The link on RA narrows the interims to the current agreement. The rows for agreement 1 are
    // split by the row for 3, so printing 1/001 and 1/002 together proves that rows are picked by
    // key and not by position; agreement 2 has none.
    MemorySource agreements{{"RA"}};
    MemorySource interims{{"RA", "NO"}};
    AgreementData()
    {
        for (int ra : {1, 2, 3})
            agreements.addRow({ra});
        interims.addRow({1, 1});
        interims.addRow({3, 1});
        interims.addRow({1, 2});
        interims.setMasterLink("RA", "RA");
    }
};

struct SubDetailCase {
    const char* name;
    bool printIfEmpty;
    QStringList expected;
};

class SubDetail : public ::testing::TestWithParam<SubDetailCase> {};

TEST_P(SubDetail, WalksTheRowsOfEachMasterRecord)
{
    AgreementData d;
    Report r;
    r.setSource(&d.agreements);
    Band* detail = r.addBand(BandKind::Detail, "Agreement", 5);
    detail->addField("Ra", at(0), "RA", "RA 0");
    // An agreement with interim invoices prints no line of its own.
    detail->setBeforePrint([&](bool& print) { print = d.agreements.value("RA").toInt() == 2; });
    // Agreements 1 and 3 set their own print flag to false, yet their interim lines are still
    // expected: a detail band that declines to print does not hold back its sub-detail.
    Band* sub = r.addSubDetail("Interim", 5, &d.interims);
    sub->addField("SubRa", at(0, 10), "RA", "0");
    sub->addLabel("Slash", at(10, 3), "/");
    sub->addField("SubNo", at(13, 10), "NO", "000");
    // With this on, agreement 2 gives one sub-detail band with no row behind it. Its two data
    // fields add no text, but the fixed "/" label does, so the expected list gains a lone "/"
    // after "RA 2".
    sub->setPrintIfEmpty(GetParam().printIfEmpty);

    EXPECT_EQ(allTexts(r.prepare()), GetParam().expected);
    // The interims are narrowed once for each of the three agreements, including agreement 2,
    // which has no rows.
    EXPECT_EQ(d.interims.scopeCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, SubDetail,
    ::testing::Values(SubDetailCase{"SkippedWhenEmpty", false,
                                    {"1", "/", "001", "1", "/", "002", "RA 2", "3", "/", "001"}},
                      SubDetailCase{"PrintedOnceWhenEmpty", true,
                                    {"1", "/", "001", "1", "/", "002", "RA 2", "/", "3", "/", "001"}}),
    [](const auto& i) { return std::string(i.param.name); });

// The first two flags are answers given in a before-print callback, while thirdEnabled switches
// the band itself off. The cases turn off one at a time, so a wrong list points to a single cause.
struct ChainCase {
    const char* name;
    bool parentPrints, firstChildPrints, thirdEnabled;
    QStringList expected;
};

class ChildChain : public ::testing::TestWithParam<ChainCase> {};

// The report has neither source nor detail band, yet its summary prints once and carries the
// chain. A band that says no, or is switched off, drops only its own text: C4 hangs from C3 and
// still prints when C3 is disabled.
TEST_P(ChildChain, EachChildDecidesForItself)
{
    const ChainCase& c = GetParam();
    Report r;
    Band* sum = r.addBand(BandKind::Summary, "Sum", 5);
    sum->addLabel("S", at(0), "S");
    sum->setBeforePrint([&](bool& p) { p = c.parentPrints; });
    Band* c1 = sum->addChild("C1", 5);
    c1->addLabel("L1", at(0), "C1");
    c1->setBeforePrint([&](bool& p) { p = c.firstChildPrints; });
    sum->addChild("C2", 5)->addLabel("L2", at(0), "C2");
    Band* c3 = sum->addChild("C3", 5);
    c3->addLabel("L3", at(0), "C3");
    c3->setEnabled(c.thirdEnabled);
    c3->addChild("C4", 5)->addLabel("L4", at(0), "C4");
    ASSERT_EQ(c3->child()->parent(), c3);
    EXPECT_EQ(allTexts(r.prepare()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, ChildChain,
    ::testing::Values(ChainCase{"All", true, true, true, {"S", "C1", "C2", "C3", "C4"}},
                      ChainCase{"FirstChildSaysNo", true, false, true, {"S", "C2", "C3", "C4"}},
                      ChainCase{"ParentSaysNo", false, true, true, {"C1", "C2", "C3", "C4"}},
                      // A switched-off band is passed over: the bands after it still print.
                      ChainCase{"DisabledChildIsSkipped", true, true, false, {"S", "C1", "C2", "C4"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(BandEngine, NeedDataModeFeedsRecordsFromACallback)
{
    const QStringList items = {"Wheel", "Jack", "Map"};
    // Index of the next item to hand out. The need-data callback moves it on before the group
    // callbacks run, so the current item is items[next - 1]; reading that before the first fetch
    // would index -1.
    int next = 0;
    Report r;
    Band* detail = r.addBand(BandKind::Detail, "Detail", 5);
    Label* item = detail->addLabel("Item", at(0));
    // The group is added after the detail band but its header prints before it, so the kind of
    // band sets the place on the page, not the order of adding.
    Band* grp = r.addGroup("Initial", QString(), 5);
    Label* initial = grp->addLabel("InitialText", at(0));
    grp->setKey([&] { return items[next - 1].startsWith('M'); });
    grp->setBeforePrint([&](bool&) { initial->setCaption(items[next - 1].startsWith('M') ? "M" : "other"); });
    // Returning false ends the data, and next is then left on 3, so items[next - 1] still names
    // "Map". The label is filled during the fetch, so each record has to print before the
    // following one is fetched.
    r.setNeedData([&] {
        if (next >= items.size())
            return false;
        item->setCaption(items[next++]);
        return true;
    });
    EXPECT_EQ(allTexts(r.prepare()), QStringList({"other", "Wheel", "Jack", "M", "Map"}));
}

TEST(BandEngine, OneRecordLayoutPrintsOneDetailOnEveryPass)
{
    // The report's before-print arms one record; need-data hands it out once.
    bool armed = false;
    Report r;
    // Arms the record again at the start of each prepare(). Without this the second pass would
    // find armed still false from the first and print no detail.
    r.setBeforePrint([&] { armed = true; });
    // Hands back the old flag and clears it, so the first call in a pass returns true and the next
    // one false, which gives exactly one detail.
    r.setNeedData([&] {
        bool more = armed;
        armed = false;
        return more;
    });
    Band* detail = r.addBand(BandKind::Detail, "Form", 20);
    Label* pass = detail->addLabel("Pass", at(0));
    detail->setBeforePrint([&](bool&) { pass->setCaption(QString("pass %1").arg(r.passCount())); });
    detail->addChild("Boxes", 10)->addLabel("Box", at(0), "box");

    // The same report is prepared twice on purpose: the pass count is already 1 while the first
    // pass prints, and the second pass must give the full form again.
    EXPECT_EQ(allTexts(r.prepare()), QStringList({"pass 1", "box"}));
    EXPECT_EQ(allTexts(r.prepare()), QStringList({"pass 2", "box"}));
    EXPECT_EQ(r.passCount(), 2);
}

// With no records the detail is left out, but title and summary still print by default. Once
// setPrintIfEmpty(false) is set, the result has no pages at all, not one blank page.
TEST(BandEngine, EmptyDataPrintsFramesOnlyWhenAsked)
{
    MemorySource empty({"A"});
    Report r;
    r.setSource(&empty);
    r.addBand(BandKind::Title, "T", 5)->addLabel("TL", at(0), "title");
    r.addBand(BandKind::Detail, "D", 5)->addField("DF", at(0), "A");
    r.addBand(BandKind::Summary, "S", 5)->addLabel("SL", at(0), "end");
    PreparedReport withFrames = r.prepare();
    EXPECT_EQ(allTexts(withFrames), QStringList({"title", "end"}));
    r.setPrintIfEmpty(false);
    EXPECT_EQ(r.prepare().pageCount(), 0);
}

TEST(BandEngine, BeforePrintChangesCaptionVisibilityFontColourPositionAndBandColour)
{
    MemorySource src({"N"});
    for (int i = 1; i <= 3; ++i)
        src.addRow({i});
    Report r;
    r.setSource(&src);
    Band* detail = r.addBand(BandKind::Detail, "Detail", 6);
    Label* name = detail->addLabel("Name", QRectF(0, 0, 40, 6), "plain");
    Label* extra = detail->addLabel("Extra", QRectF(60, 0, 20, 6), "extra");
    // Changes made here stay on the elements for later records, so each property is set in both
    // cases. If only record 2 set them, record 3 would print bold, red and moved, and without its
    // "extra" label.
    detail->setBeforePrint([&](bool&) {
        const bool second = src.value("N").toInt() == 2;
        name->setCaption(second ? "changed" : "plain");
        QFont f = r.font();
        f.setBold(second);
        f.setPointSizeF(second ? 14 : 10);
        name->setFont(f);
        name->setColor(second ? QColor(Qt::red) : QColor());
        name->setLeft(second ? 50 : 0);
        extra->setVisible(!second);
        detail->setColor(second ? QColor(Qt::yellow) : QColor());
    });
    PreparedReport out = r.prepare();
    EXPECT_EQ(allTexts(out), QStringList({"plain", "extra", "changed", "plain", "extra"}));
    const PageItem* changed = reporttest::findText(out, "changed");
    ASSERT_NE(changed, nullptr);
    EXPECT_TRUE(changed->font.bold());
    EXPECT_EQ(changed->font.pointSizeF(), 14);
    EXPECT_EQ(changed->color, QColor(Qt::red));
    EXPECT_DOUBLE_EQ(changed->rect.left(), 10 + 50); // left margin + new position
    EXPECT_DOUBLE_EQ(changed->rect.top(), 10 + 6);

    int shaded = 0;
    for (const PageItem& it : out.pages[0].items)
        if (it.kind == PageItem::Box && it.fill == QColor(Qt::yellow)) {
            ++shaded;
            // The band's colour fills the full width between the margins, 210 - 10 - 10 = 190, and
            // starts one 6 mm band below the top margin, at 10 + 6 = 16.
            EXPECT_EQ(it.rect, QRectF(10, 16, 190, 6));
        }
    EXPECT_EQ(shaded, 1);
}

TEST(BandEngine, PagesRepeatHeadersAndFootersWithPageNumbersDateAndTime)
{
    db::setFixedNow(QDateTime(QDate(2008, 3, 7), QTime(14, 5, 30)));
    MemorySource src({"N"});
    for (int i = 1; i <= 100; ++i)
        src.addRow({i});
    Report r;
    r.setSource(&src);
    r.setMargins(QMarginsF(10, 10, 10, 10));
    Band* ph = r.addBand(BandKind::PageHeader, "PH", 10);
    ph->addSystemData("Date", at(0), SystemData::Date);
    ph->addSystemData("Time", at(40), SystemData::Time);
    r.addBand(BandKind::Title, "T", 20)->addLabel("TL", at(0), "Title");
    r.addBand(BandKind::ColumnHeader, "CH", 5)->addLabel("CHL", at(0), "Number");
    r.addBand(BandKind::Detail, "D", 5)->addField("DN", at(0), "N");
    r.addBand(BandKind::PageFooter, "PF", 10)->addSystemData("Page", at(0), SystemData::PageNumber, "Page : ");
    PreparedReport out = r.prepare();
    // Done before the first ASSERT, since a failing one leaves the test at once and the clock
    // would stay fixed for the tests that follow. The prepared pages already hold their date and
    // time as text.
    db::setFixedNow(QDateTime());

    // Body: 277 mm less 10 + 20 + 5 above on page 1 (46 lines), less 10 + 5 on later pages (50).
    ASSERT_EQ(out.pageCount(), 3);
    // The 10 mm page footer comes off the body as well: (277 - 35 - 10) / 5 = 46.4 gives 46 lines
    // on page 1, and (277 - 15 - 10) / 5 = 50.4 gives 50 on page 2. That leaves 4 for page 3.
    QStringList p1 = pageTexts(out, 0);
    EXPECT_EQ(p1.mid(0, 5), QStringList({"07/03/2008", "14:05", "Title", "Number", "1"}));
    EXPECT_EQ(p1.size(), 4 + 46 + 1);
    EXPECT_EQ(p1.last(), "Page : 1");
    EXPECT_EQ(p1[p1.size() - 2], "46");
    QStringList p2 = pageTexts(out, 1);
    EXPECT_EQ(p2.mid(0, 4), QStringList({"07/03/2008", "14:05", "Number", "47"}));
    // Three texts stand above the lines here and four on page 1, because the title prints once
    // while the page and column headers repeat.
    EXPECT_EQ(p2.size(), 3 + 50 + 1);
    EXPECT_EQ(p2.last(), "Page : 2");
    EXPECT_EQ(pageTexts(out, 2), QStringList({"07/03/2008", "14:05", "Number", "97", "98", "99", "100", "Page : 3"}));
    const PageItem* footer = reporttest::findText(out, "Page : 3");
    // The footer keeps its place at the foot of the page even on page 3, where only four lines
    // print above it.
    EXPECT_DOUBLE_EQ(footer->rect.top(), 297 - 10 - 10);
}

TEST(BandEngine, ForcedNewPageAndLandscapePages)
{
    MemorySource src = unitsSource();
    Report r;
    r.setSource(&src);
    r.setOrientation(QPageLayout::Landscape);
    Band* grp = r.addGroup("Region", "REGION", 6);
    grp->addField("Code", at(0), "REGION");
    // The break comes between groups and not before the first one, so two regions make two pages
    // with no blank page in front.
    grp->setForceNewPage(true);
    r.addBand(BandKind::Detail, "D", 5)->addField("U", at(0), "UNIT");
    PreparedReport out = r.prepare();
    ASSERT_EQ(out.pageCount(), 2);
    EXPECT_EQ(out.pages[0].size, QSizeF(297, 210));
    EXPECT_EQ(pageTexts(out, 0), QStringList({"N", "1", "2", "3"}));
    EXPECT_EQ(pageTexts(out, 1), QStringList({"S", "4", "5"}));
}

TEST(BandEngine, MemoStretchesItsBand)
{
    MemorySource src({"NOTES"});
    const QString notes = "one\ntwo\nthree\nfour\nfive\nsix";
    src.addRow({notes});
    src.addRow({"short"});
    Report r;
    r.setSource(&src);
    Band* d = r.addBand(BandKind::Detail, "D", 5);
    DataField* f = d->addField("Notes", QRectF(0, 0, 80, 5), "NOTES");
    f->setWordWrap(true);
    f->setStretch(true);
    PreparedReport out = r.prepare();
    const PageItem* first = reporttest::findText(out, notes);
    const PageItem* second = reporttest::findText(out, "short");
    ASSERT_TRUE(first && second);
    // Measured with the font and the 80 mm width the field prints with, or the heights could not
    // match. The check for more than 20 mm makes sure the text really outgrows its 5 mm box.
    const double needed = textHeightMm(r.font(), 80, notes, true);
    EXPECT_GT(needed, 20);
    EXPECT_DOUBLE_EQ(first->rect.height(), needed);
    // The stretched band pushes the next one down by its full height, and the stretch does not
    // carry over: the second record is back at 5 mm.
    EXPECT_DOUBLE_EQ(second->rect.top(), first->rect.top() + needed);
    EXPECT_DOUBLE_EQ(second->rect.height(), 5);
}

TEST(BandEngine, MemoElementKeepsItsLines)
{
    Report r;
    Band* s = r.addBand(BandKind::Summary, "S", 5);
    // The lines are joined by line breaks into a single page item, and the memo grows past its 5
    // mm without setStretch being called.
    Memo* m = s->addMemo("Lines", QRectF(0, 0, 60, 5));
    m->addLine("Vehicle Hire");
    m->addLine("Excess mileage");
    PreparedReport out = r.prepare();
    EXPECT_EQ(allTexts(out), QStringList({"Vehicle Hire\nExcess mileage"}));
    EXPECT_GT(out.pages[0].items[0].rect.height(), 5);
}

TEST(BandEngine, ElementsAreFoundByName)
{
    Report r;
    Band* d = r.addBand(BandKind::Detail, "D", 5);
    d->addLabel("Caption", at(0), "x");
    d->addField("Field", at(0), "F");
    EXPECT_NE(r.find<Label>("Caption"), nullptr);
    // A lookup has to match type as well as name: "Field" exists, but as a DataField, so asking
    // for a Label gives null.
    EXPECT_EQ(r.find<Label>("Field"), nullptr);
    EXPECT_NE(r.find<DataField>("Field"), nullptr);
    EXPECT_EQ(r.band("D"), d);
    EXPECT_EQ(r.band(BandKind::Detail), d);
    // A report takes one detail band, and a second is refused even under another name.
    EXPECT_THROW(r.addBand(BandKind::Detail, "D2", 5), std::logic_error);
}

} // namespace

namespace {

TEST(BandEngine, RulesFramesAndShadingBecomePageItems)
{
    Report r;
    r.setMargins(QMarginsF(5, 8, 5, 8));
    Band* s = r.addBand(BandKind::Summary, "S", 12);
    s->setFrame(PageItem::Top | PageItem::Bottom, 0.5);
    // A line shape is drawn through the middle of its rectangle. This one runs at 8 + 2 + 1 = 11
    // from x = 5 + 10 to 65, and the upright below stands at 5 + 70 + 1 = 76.
    s->addShape("Rule", QRectF(10, 2, 50, 2), Shape::HorizontalLine, 0.3);
    s->addShape("Upright", QRectF(70, 0, 2, 12), Shape::VerticalLine);
    Shape* box = s->addShape("Box", QRectF(80, 1, 20, 10), Shape::Rectangle);
    box->setBackground(QColor(Qt::lightGray));
    // The caption is empty, yet the label still yields a text item, which carries its shading and
    // frame.
    Label* shaded = s->addLabel("Shaded", QRectF(110, 1, 20, 5), "");
    shaded->setBackground(QColor(Qt::gray));
    shaded->setFrame(PageItem::AllSides);

    PreparedReport out = r.prepare();
    const std::vector<PageItem>& items = out.pages[0].items;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].kind, PageItem::Line);
    EXPECT_EQ(items[0].rect, QRectF(QPointF(15, 11), QPointF(65, 11)));
    EXPECT_DOUBLE_EQ(items[0].penWidth, 0.3);
    EXPECT_EQ(items[1].kind, PageItem::Line);
    EXPECT_EQ(items[1].rect, QRectF(QPointF(76, 8), QPointF(76, 20)));
    EXPECT_EQ(items[2].kind, PageItem::Box);
    EXPECT_EQ(items[2].sides, PageItem::AllSides);
    EXPECT_EQ(items[2].fill, QColor(Qt::lightGray));
    EXPECT_EQ(items[3].kind, PageItem::Text);
    EXPECT_EQ(items[3].fill, QColor(Qt::gray));
    EXPECT_EQ(items[3].sides, PageItem::AllSides);
    EXPECT_EQ(items[4].kind, PageItem::Box);
    // The band's own frame comes after its elements in the item list and spans the width between
    // the margins: 210 - 5 - 5 = 200.
    EXPECT_EQ(items[4].rect, QRectF(5, 8, 200, 12));
    EXPECT_EQ(items[4].sides, PageItem::Top | PageItem::Bottom);
    EXPECT_DOUBLE_EQ(items[4].penWidth, 0.5);
}

TEST(BandEngine, DataFieldsReadTheirOwnSourceWhenBound)
{
    MemorySource main({"CODE"});
    main.addRow({"A1"});
    MemorySource other({"NAME", "PRICE"});
    other.addRow({"Roof rack", qint64(125000)});
    // The report steps through its own source, main, so the test itself puts this one on its
    // record.
    other.first();
    Report r;
    r.setSource(&main);
    Band* d = r.addBand(BandKind::Detail, "D", 5);
    // The lower-case name finds the CODE column, so field names match without regard to case.
    d->addField("Code", at(0), "code");
    DataField* name = d->addField("Name", at(30), "NAME");
    name->setSource(&other);
    DataField* price = d->addField("Price", at(60), "PRICE", "0.00");
    price->setSource(&other);
    // Does for one field what setCurrencyFields does for a source: the raw 125000 is scaled to
    // 12.5 and prints as "12.50".
    price->setCurrency(true);
    // A field name the source does not have adds no text and does not stop the report.
    d->addField("Missing", at(90), "NOSUCH");
    EXPECT_EQ(allTexts(r.prepare()), QStringList({"A1", "Roof rack", "12.50"}));
}

} // namespace
