/*
 * Gives report tests a temporary data folder with a pinned clock and shared state, then checks
 * what a report produces at three stages: the prepared pages, the PDF and the spreadsheet. SetUp
 * must have run before the record helpers, because they open tables in the folder it makes, and
 * makeTables must create a table before rows are added to it. The checking functions need no
 * fixture; they work from a prepared report or a file path and mostly add non-fatal failures, so
 * one run names many faults. PDF and .xlsx files are read back through the external programs
 * pdftotext and unzip, whose output is then parsed.
 */
#include "ReportFixture.h"

#include "db/Clock.h"
#include "db/Database.h"
#include "platform/StatusSink.h"
#include "report/ReportLines.h"
#include "report/SpreadsheetExport.h"
#include "report/TextFit.h"
#include "report/TextLayout.h"
#include "report/ValueFormat.h"
#include "schema/Schema.h"

#include <QDir>
#include <QHash>
#include <QLineF>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

namespace reportstest {

// The order matters: the folder must exist before the server is asked to route it, and the state
// is filled only after it has been replaced. A skip or failed assertion here leaves the test body
// unrun, but googletest still calls TearDown.
void ReportFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    folder = QDir(dir.path()).filePath("TarqData");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString whyNot;
    if (!server.routeForRun(folder, &whyNot))
        GTEST_SKIP() << whyNot.toStdString();
    db::setFixedNow(QDateTime(Today, QTime(10, 15)));
    // The state is one shared object, so it is replaced whole before the settings below; otherwise
    // values set by an earlier test would show through.
    MainState() = TMainState();
    TMainState& st = MainState();
    st.SetAppName("Quintarell");
    st.SetLocation(TMainState::LocDataFolder, folder);
    st.SetLocation(TMainState::LocReportSiteName, "Quintarell Test Site");
    st.SetLocation(TMainState::LocCashOut, "    27");
    st.SetUser("ANN");
    st.SetPeriodNumbers(TMainState::PeriodAccYear, 2007);
    st.SetPeriodNumbers(TMainState::PeriodAccPeriod, 6);
    st.SetPeriodNumbers(TMainState::PeriodYearEnd, 3);
    st.SetDates(TMainState::DateStart, QDate(2004, 1, 5));
    platform::setStatusSink(nullptr);
    // Comes last, so a SetUp that stopped earlier leaves the optional empty. texts() dereferences
    // it without a check and so may be called only after a complete SetUp.
    boxes.emplace();
}

// Puts back what outlives the fixture object: the shared state, the clock and the database entry
// for this folder. Resetting an empty optional does nothing, so this also works after a skipped
// SetUp.
void ReportFixture::TearDown()
{
    boxes.reset();
    MainState() = TMainState();
    db::setFixedNow(QDateTime());
    // Done while the folder still exists, since QTemporaryDir deletes it when the fixture is
    // destroyed. Each test has its own folder, so an entry left behind would serve no later test.
    db::Database::forget(db::Database::folderDatabasePath(folder));
}

// Names in leaveOut must match the list exactly, including case. A name that is not in the list
// removes nothing, so a misspelt one still gets its table created.
void ReportFixture::makeTables(const QStringList& leaveOut)
{
    QStringList names = {"BREAK",   "VTYPE",  "VEHICLE", "GROUPS", "SERVICE",  "BOOKING",  "SYSTEM", "STATS",
                         "EXTDEF",  "S_DATA", "S_DEF",   "AUDIT",  "SEQNO",    "CASH",     "CASHOUT", "CASHSUM",
                         "RENTER",  "COMPANY", "PAYTYPE", "EXTRA", "INTERIM",  "BACKUP",   "R10",    "VEMKOERR",
                         "QUOTELOG", "CLEARLOG", "VCLCAT"};
    for (const QString& n : leaveOut)
        names.removeAll(n);
    schema::createTables(folder, schema::FolderKind::Data, names);
}

// Folder, name and index are set before the table opens, and the cursor then stands on the first
// record. An empty index name leaves the table's index setting untouched.
void ReportFixture::open(db::Table& t, const QString& name, const QString& index)
{
    t.setFolder(folder);
    t.setTableName(name);
    if (!index.isEmpty())
        t.setIndexName(index);
    t.open();
    t.first();
}

// Opens the table afresh for one record and sets the fields in list order, so when a name occurs
// twice the later value is the one set last. Fields not named keep what append gave them.
void ReportFixture::add(const QString& table, const Values& values)
{
    db::Table t;
    open(t, table);
    t.append();
    for (const auto& [name, value] : values)
        t.field(name).setValue(value);
    t.post();
}

void ReportFixture::addCashOuts()
{
    struct Row {
        int period, number;
        QDate date;
    };
    // Numbers have gaps (20 to 23, 24 to 26) and stay below 27, the open cash out in the shared
    // state. Periods count from April: 14 July 2006 is in the fourth month, so period 4 of 2007.
    const Row rows[] = {{3, 19, QDate(2006, 6, 30)}, {4, 20, QDate(2006, 7, 14)}, {4, 23, QDate(2006, 7, 31)},
                        {5, 24, QDate(2006, 8, 16)}, {5, 26, QDate(2006, 8, 31)}};
    for (const Row& r : rows)
        add("CASHOUT", {{"CASHOUT", r.number}, {"D_CASHOUT", r.date}, {"YEAR", 2007}, {"PERIOD", r.period}});
}

// A counter is found by its record number, not by a key, so record n can exist only once the ones
// before it do. With an empty table, setCounter(5, 27) appends five records of 0 and then changes
// the fifth to 27.
void ReportFixture::setCounter(int n, qint64 value)
{
    db::Table seqno;
    open(seqno, "SEQNO");
    // Records already present are left as they are, so counters set by earlier calls keep their
    // values.
    for (int i = 1; i <= n; ++i)
        if (!seqno.gotoRecord(i)) {
            seqno.append();
            seqno.field("SEQNO").setAsInteger(0);
            seqno.post();
        }
    // Goes back to record n so that the edit does not depend on where the loop left the cursor. A
    // failed assertion here returns from this helper only; the calling test runs on.
    ASSERT_TRUE(seqno.gotoRecord(n));
    seqno.edit();
    seqno.field("SEQNO").setAsInteger(value);
    seqno.post();
}

// Starts from the usual fields and merges extra into them by exact name. An extra STATUS of 2
// replaces the 0 in its place, while a name not yet present goes to the end of the list.
void ReportFixture::addVehicle(int unit, const QString& group, const QString& regNo, const Values& extra)
{
    Values v = {{"UNIT", unit}, {"GROUP", group}, {"REG_NO", regNo}, {"STATUS", 0}, {"VTYPE", 1}};
    for (const auto& e : extra) {
        bool replaced = false;
        for (auto& x : v)
            if (x.first == e.first) {
                x.second = e.second;
                replaced = true;
            }
        if (!replaced)
            v << e;
    }
    add("VEHICLE", v);
}

// RESNO comes first in the list, so a RESNO inside values would be set after it and win.
void ReportFixture::addBooking(int resno, const Values& values)
{
    Values v = {{"RESNO", resno}};
    v << values;
    add("BOOKING", v);
}

// The booking number goes into the field RESERVE here, whereas addBooking stores it as RESNO.
void ReportFixture::addExtra(int resno, const QString& item, double totalCost, int interim, double cost)
{
    add("EXTRA", {{"RESERVE", resno}, {"ITEM", item}, {"TOTALCOST", totalCost}, {"COST", cost}, {"INTERIM", interim}});
}

// Numeric types fall to the default, where the field's declared decimals choose the form: with
// decimals it is read as currency, without them as an integer. An invalid date gives an empty
// text.
QString exchangeFieldText(const db::Field& f)
{
    switch (f.def().type) {
    case db::FieldType::Date: return f.asDate().toString(Qt::ISODate);
    case db::FieldType::Logical: return f.asBoolean() ? "true" : "false";
    case db::FieldType::Char: return f.asString().trimmed();
    default: return f.def().decimals > 0 ? f.asCurrency().toString() : QString::number(f.asInteger());
    }
}

// Adds one non-fatal failure for each problem that textProblems returns, so a single run lists
// them all. Pages are counted from 0 in the problem and shown from 1.
void expectWholeTexts(const report::PreparedReport& prepared, const QString& what)
{
    for (const report::TextProblem& p : report::textProblems(prepared))
        ADD_FAILURE() << what.toStdString() << " page " << p.page + 1 << ": \"" << p.text.toStdString() << "\" needs "
                      << p.neededWidth << " mm in a box of " << p.rect.width() << " x " << p.rect.height() << " mm at "
                      << p.rect.left() << ", " << p.rect.top() << (p.mark ? " (overflow mark)" : "");
}

namespace {

// The part of the page a printed text's letters cover: across, its widest line placed by its
// alignment in its box; down, the lines it takes from the box's top (or its centre).
QRectF inkOf(const report::PageItem& it)
{
    // Normalizing turns a rectangle with negative width or height the right way round, so that
    // left and top below are the smaller edges.
    const QRectF r = it.rect.normalized();
    // Limited to the box, so letters that do not fit are not counted as covering the page outside
    // it. Texts too large for their box are the concern of expectWholeTexts.
    const double height = std::min(r.height(), report::textHeightMm(it.font, r.width(), it.text, it.wrap));
    double top = r.top();
    if (it.align & Qt::AlignVCenter)
        top = r.center().y() - height / 2;
    else if (it.align & Qt::AlignBottom)
        top = r.bottom() - height;
    // Wrapped text is taken to cover the full width of its box, as its lines are not measured one
    // by one.
    if (it.wrap)
        return QRectF(r.left(), top, r.width(), height);
    // For example, a text 10 mm wide, aligned right in a box from 100 to 130 mm, covers 120 to 130
    // mm; centred, it covers 110 to 120 mm.
    const double width = std::min(r.width(), report::textWidthMm(it.font, it.text));
    double left = r.left();
    if (it.align & Qt::AlignRight)
        left = r.right() - width;
    else if (it.align & Qt::AlignHCenter)
        left = r.center().x() - width / 2;
    return QRectF(left, top, width, height);
}

// The horizontal rules of a page: drawn lines and the top and bottom sides of frames.
std::vector<QLineF> rulesOf(const report::PreparedPage& page)
{
    std::vector<QLineF> rules;
    for (const report::PageItem& it : page.items) {
        const QRectF r = it.rect.normalized();
        // Only level lines count. The height is compared with a tiny tolerance because it is a
        // floating point value; upright and sloping lines are left out.
        if (it.kind == report::PageItem::Line && std::abs(it.rect.height()) < 1e-6)
            rules.emplace_back(r.left(), r.top(), r.right(), r.top());
        else if ((it.kind == report::PageItem::Box || it.kind == report::PageItem::Text) && it.sides) {
            // The sides are bit flags, so one frame can give two rules, one, or none if it has
            // only left or right sides.
            if (it.sides & report::PageItem::Top)
                rules.emplace_back(r.left(), r.top(), r.right(), r.top());
            if (it.sides & report::PageItem::Bottom)
                rules.emplace_back(r.left(), r.bottom(), r.right(), r.bottom());
        }
    }
    return rules;
}

} // namespace

void expectClearLayout(const report::PreparedReport& prepared, const QString& what)
{
    // Contact up to this size is let through, since neighbouring boxes share edges and their
    // coordinates carry rounding.
    constexpr double Slack = 0.05; // mm
    for (int p = 0; p < prepared.pageCount(); ++p) {
        const report::PreparedPage& page = prepared.pages[p];
        std::vector<std::pair<QRectF, QString>> texts;
        // Blank texts put no letters on the page and overflow marks are reported by
        // expectWholeTexts, so neither takes part in the comparisons.
        for (const report::PageItem& it : page.items)
            if (it.kind == report::PageItem::Text && !it.text.trimmed().isEmpty() && !it.overflow)
                texts.emplace_back(inkOf(it), it.text);
        const std::vector<QLineF> rules = rulesOf(page);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto& [ink, text] = texts[i];
            const std::string where = what.toStdString() + " page " + std::to_string(p + 1) + ": "" + text.toStdString() + """;
            EXPECT_TRUE(ink.left() >= -Slack && ink.right() <= page.size.width() + Slack
                        && ink.bottom() <= page.size.height() + Slack)
                << where << " runs past the page's edge";
            // A rule counts as crossing only if it lies inside the letters' height and also shares
            // some width with them. For letters from 20 to 24 mm down, a rule at 23.9 is reported
            // and one at 24 is an underline that passes.
            for (const QLineF& rule : rules)
                if (rule.y1() > ink.top() + Slack && rule.y1() < ink.bottom() - Slack
                    && std::min(rule.x2(), ink.right()) - std::max(rule.x1(), ink.left()) > Slack)
                    ADD_FAILURE() << where << " crosses the rule at " << rule.y1() << " mm";
            // Starting at i + 1 compares each pair once and keeps a text from being compared with
            // itself.
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                // Rectangles that do not meet give an empty intersection, so the size test below
                // rejects them. Both sides must exceed the slack: texts that merely touch along an
                // edge pass.
                const QRectF both = ink.intersected(texts[j].first);
                if (both.width() > Slack && both.height() > Slack)
                    ADD_FAILURE() << where << " is printed over \"" << texts[j].second.toStdString() << "\"";
            }
        }
    }
}

// Reads the XML that pdftotext writes as a stream: a page's start tag gives its size, its words
// are collected, and its end tag runs the checks on them.
int expectPdfWordsClear(const QString& path, const QString& what)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", path, "-"});
    // waitForFinished is also false when the program could not be started, so a machine without
    // pdftotext fails here. The returned 0 lets a caller that expects some words notice as well.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << what.toStdString() << ": pdftotext could not read " << path.toStdString();
        return 0;
    }
    struct Word {
        QRectF box;
        QString text;
    };
    // Word boxes are the font's full height; neighbouring lines may touch by a hair.
    constexpr double Slack = 0.5; // points
    QXmlStreamReader x(p.readAllStandardOutput());
    QSizeF page;
    int pageNo = 0, checked = 0;
    std::vector<Word> words;
    // Reads from the element the reader stands on at the moment of the call; a missing attribute
    // reads as 0.
    auto atr = [&x](const char* name) { return x.attributes().value(QLatin1String(name)).toDouble(); };
    // Works on the words gathered since the last page ended, and empties the list afterwards so
    // that words on different pages are never compared.
    auto checkPage = [&] {
        for (std::size_t i = 0; i < words.size(); ++i) {
            const Word& w = words[i];
            const std::string where = what.toStdString() + " page " + std::to_string(pageNo) + ": \"" + w.text.toStdString() + "\"";
            EXPECT_TRUE(w.box.left() >= -Slack && w.box.right() <= page.width() + Slack && w.box.top() >= -Slack
                        && w.box.bottom() <= page.height() + Slack)
                << where << " lies past the page's edge (" << w.box.right() << " of " << page.width() << " pt)";
            for (std::size_t j = i + 1; j < words.size(); ++j) {
                const QRectF both = w.box.intersected(words[j].box);
                if (both.width() > Slack && both.height() > Slack)
                    ADD_FAILURE() << where << " is printed over \"" << words[j].text.toStdString() << "\"";
            }
        }
        checked += int(words.size());
        words.clear();
    };
    // atEnd is also true after an XML error, so broken output ends the loop; the count then covers
    // only the pages that were completed.
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("page")) {
            page = QSizeF(atr("width"), atr("height"));
            ++pageNo;
        } else if (x.isStartElement() && x.name() == QLatin1String("word")) {
            // The box must be taken before readElementText, which moves the reader on to the
            // word's end tag, where the attributes are no longer available.
            const QRectF box(QPointF(atr("xMin"), atr("yMin")), QPointF(atr("xMax"), atr("yMax")));
            words.push_back({box, x.readElementText()});
        } else if (x.isEndElement() && x.name() == QLatin1String("page")) {
            checkPage();
        }
    }
    return checked;
}

// Returns an empty list, without adding a test failure, when pdftotext cannot be run or reports an
// error.
QStringList pdfLines(const QString& path)
{
    QProcess p;
    // The layout mode keeps words printed side by side on one line, so a table row can be matched
    // as one string.
    p.start("pdftotext", {"-layout", path, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList lines;
    for (QString l : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        // Column gaps vary with the layout, so runs of blanks become one: "901     05/09/2006" is
        // returned as "901 05/09/2006".
        l = l.simplified();
        if (!l.isEmpty())
            lines << l;
    }
    return lines;
}

namespace {

// Takes the member's bytes from unzip's standard output. On a timeout the result is empty, which
// the XML readers below treat as a document without elements.
QByteArray zipMember(const QString& zip, const QString& member)
{
    QProcess p;
    p.start("unzip", {"-p", zip, member});
    if (!p.waitForFinished(30000))
        return {};
    return p.readAllStandardOutput();
}

// Reads the letters as a base 26 number whose digits run from 1 to 26, then makes it 0-based. For
// "AB12", A gives 1, B gives 1 * 26 + 2 = 28, and the result is 27. Letters must be capitals; a
// reference without letters gives -1.
int columnIndex(const QString& ref)
{
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.toLatin1() - 'A' + 1);
    }
    return c - 1;
}

} // namespace

// Loads the shared strings first, because the sheet's text cells hold only indexes into them. Rows
// are listed in file order without reading their row numbers, and each is only as long as its last
// filled cell.
QList<QStringList> xlsxRows(const QString& path)
{
    QStringList shared;
    {
        QXmlStreamReader x(zipMember(path, "xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                // One shared string may be split into several runs, each with its own t element,
                // so the pieces are joined until the si element ends.
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                // An empty string is added too; leaving it out would shift the index of every
                // string after it.
                shared << current;
                inSi = false;
            }
        }
    }
    QList<QStringList> rows;
    QXmlStreamReader x(zipMember(path, "xl/worksheets/sheet1.xml"));
    QStringList row;
    int column = 0;
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            row.clear();
        } else if (x.isEndElement() && x.name() == QLatin1String("row")) {
            rows << row;
        } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
            // The column comes from the cell's reference, not from counting, since a sheet may
            // leave out empty cells.
            column = columnIndex(x.attributes().value("r").toString());
            type = x.attributes().value("t").toString();
        } else if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
            QString text = x.readElementText();
            // Type "s" means that the text is an index into the shared strings. An index out of
            // range gives an empty text.
            if (type == QLatin1String("s"))
                text = shared.value(text.toInt());
            // Fills skipped columns with empty texts: if the first cell of a row is in column C,
            // its index is 2 and the row grows to three entries before the last is set.
            while (row.size() <= column)
                row << QString();
            row[column] = text;
        }
    }
    return rows;
}

// Keys each cell by its own reference, so gaps between rows or columns do not shift anything.
// Cells with neither a value nor a text element are not in the map, which lets a caller compare
// its size with the number of filled cells.
QMap<QPair<int, int>, XlsxCell> xlsxCells(const QString& path)
{
    QStringList shared;
    {
        QXmlStreamReader x(zipMember(path, "xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                shared << current;
                inSi = false;
            }
        }
    }
    QMap<QPair<int, int>, XlsxCell> cells;
    QXmlStreamReader x(zipMember(path, "xl/worksheets/sheet1.xml"));
    QPair<int, int> at;
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            const QString ref = x.attributes().value("r").toString();
            // Finds where the letters end: "AB12" splits after two, giving row 12 - 1 = 11 and
            // column 27.
            int digits = 0;
            while (digits < ref.size() && ref[digits].isLetter())
                ++digits;
            at = {ref.mid(digits).toInt() - 1, columnIndex(ref)};
            type = x.attributes().value("t").toString();
        } else if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
            XlsxCell c;
            c.text = x.readElementText();
            if (type == QLatin1String("s"))
                c.text = shared.value(c.text.toInt());
            // In the sheet format a cell without a type attribute is a number, the same as one
            // with type "n".
            c.number = type.isEmpty() || type == QLatin1String("n");
            cells.insert(at, c);
        }
    }
    return cells;
}

namespace {

// The printed item of an element of a band on the first page: the element's text at its
// designed place (the band's top is not known, so the first such item after line `after`).
const report::PageItem* printedItem(const report::PreparedReport& prepared, const report::Report& layout,
                                    const report::Element& e, int after, const QString& text = QString())
{
    if (prepared.pages.isEmpty())
        return nullptr;
    // Element positions are relative to the margins while printed items are placed on the page, so
    // the left margin is added before comparing.
    const double left = layout.margins().left() + e.geometry().left();
    const report::PageItem* found = nullptr;
    for (const report::PageItem& it : prepared.pages[0].items) {
        if (it.line <= after || it.kind != report::PageItem::Text || it.text.trimmed().isEmpty())
            continue;
        // A negative designedLeft means that none is recorded, and the item's printed position is
        // used instead.
        const double itemLeft = it.designedLeft >= 0 ? it.designedLeft : it.rect.left();
        // A null text accepts any wording. An empty but non-null one would match nothing, since
        // blank items are passed over above.
        if (std::abs(itemLeft - left) > 0.05 || (!text.isNull() && it.text != text))
            continue;
        // A box that kept its place keeps its width too (a caption over several columns
        // starting where a column's own caption starts is another element).
        if (it.designedLeft < 0 && std::abs(it.rect.width() - e.geometry().width()) > 0.05)
            continue;
        if (!found || it.line < found->line)
            found = &it;
    }
    return found;
}

// Horizontal overlap as a share of the narrower rectangle. For 10 to 30 and 25 to 65 the overlap
// is 5 and the narrower width 20, giving 0.25. Rectangles that lie apart give a negative share,
// and the floor of 0.5 avoids dividing by zero.
double overlapShare(const QRectF& a, const QRectF& b)
{
    const double o = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    return o / std::max(0.5, std::min(a.width(), b.width()));
}

} // namespace

void expectFiguresAreNumbers(const QString& xlsxPath, const QString& what)
{
    const QMap<QPair<int, int>, XlsxCell> cells = xlsxCells(xlsxPath);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        double value = 0;
        QString mask;
        // Only the return value matters here; value and mask are filled because figureValue needs
        // somewhere to put them.
        if (!it->number && report::figureValue(it->text, &value, &mask))
            ADD_FAILURE() << what.toStdString() << " row " << it.key().first + 1 << " column " << it.key().second + 1
                          << ": the figure \"" << it->text.toStdString() << "\" is a text cell";
    }
}

int expectDataExport(const report::Report& layout, const report::PreparedReport& prepared, const QString& folder,
                     const QString& what)
{
    // The file name is made from what: "aged debtors" becomes aged_debtors.xlsx, and a test may
    // open the file under that name afterwards. Descriptions that differ only in punctuation share
    // one file.
    const QString path = QDir(folder).filePath(QString(what).replace(QRegularExpression("[^A-Za-z0-9]"), "_") + ".xlsx");
    QString error;
    if (!report::exportXlsx(prepared, path, &error)) {
        ADD_FAILURE() << what.toStdString() << ": " << error.toStdString();
        return 0;
    }
    const QMap<QPair<int, int>, XlsxCell> cells = xlsxCells(path);
    // The expected cells come from the prepared report, not from the file, so the two sides of the
    // comparison are obtained separately.
    const report::LineGrid grid = report::reportLines(prepared);
    // Remembers the cell of each printed item by the item's address. The lookups further down work
    // because printedItem returns pointers into the same prepared report, which must stay
    // unchanged meanwhile.
    QHash<const report::PageItem*, QPair<int, int>> where;
    int written = 0;
    for (int r = 0; r < grid.rows.size(); ++r)
        for (int c = 0; c < grid.columns; ++c) {
            const report::LineCell& cell = grid.rows[r][c];
            if (cell.isEmpty())
                continue;
            ++written;
            where.insert(cell.item, {r, c});
            // A cell missing from the file comes back as an empty text cell, so the checks below
            // report it as well.
            const XlsxCell back = cells.value({r, c});
            if (cell.number.isValid()) {
                EXPECT_TRUE(back.number) << what.toStdString() << " row " << r + 1 << " column " << c + 1 << ": \""
                                         << cell.text.toStdString() << "\" is no number cell";
                EXPECT_NEAR(back.text.toDouble(), cell.number.toDouble(), 1e-9) << what.toStdString() << " \""
                                                                                << cell.text.toStdString() << "\"";
            } else {
                EXPECT_FALSE(back.number) << what.toStdString() << " \"" << cell.text.toStdString() << "\"";
                // Longer texts are expected back cut to their first 32767 characters.
                EXPECT_EQ(back.text, cell.text.left(32767)) << what.toStdString();
            }
        }
    // The loop above looks only at cells the grid has; equal counts show that the file holds no
    // others.
    EXPECT_EQ(int(cells.size()), written) << what.toStdString();
    expectFiguresAreNumbers(path, what);

    // Each caption of the column headers above the values the detail band prints under it.
    int pairs = 0;
    const report::Band* detail = layout.band(report::BandKind::Detail);
    if (!detail)
        return pairs;
    // A caption over several columns of values stands above one of them.
    for (report::BandKind kind : {report::BandKind::ColumnHeader, report::BandKind::PageHeader})
        for (const report::Band* header = layout.band(kind); header; header = header->child())
            for (const auto& h : header->elements()) {
                const auto* caption = dynamic_cast<const report::Label*>(h.get());
                if (!caption || !caption->isVisible() || caption->caption().trimmed().isEmpty()
                    || caption->name() == QLatin1String("CompanyName") || caption->name() == QLatin1String("UserName"))
                    continue;
                // The search starts after line -1, so a caption on the first line is found too. A
                // caption that is not printed on the first page is passed over.
                const report::PageItem* head = printedItem(prepared, layout, *caption, -1, caption->caption());
                if (!head)
                    continue;
                QStringList misplaced;
                int above = 0;
                for (const auto& v : detail->elements()) {
                    // A value belongs to a caption if they share at least half the width of the
                    // narrower one in the design.
                    if (!v->isVisible() || !dynamic_cast<const report::TextElement*>(v.get())
                        || overlapShare(caption->geometry(), v->geometry()) < 0.5)
                        continue;
                    // Searching after the caption's line finds the first value printed below it,
                    // not one further up the page.
                    const report::PageItem* value = printedItem(prepared, layout, *v, head->line);
                    if (!value)
                        continue;
                    // An item that has no cell in the grid gets -1 for row and column, so it
                    // cannot count as standing in place.
                    const QPair<int, int> hc = where.value(head, {-1, -1}), vc = where.value(value, {-1, -1});
                    ++pairs;
                    if (hc.second >= 0 && hc.second == vc.second && hc.first < vc.first)
                        ++above;
                    else
                        misplaced << QStringLiteral("\"%1\" in row %2 column %3")
                                         .arg(value->text.trimmed()).arg(vc.first + 1).arg(vc.second + 1);
                    EXPECT_EQ(cells.value(hc).text, caption->caption()) << what.toStdString();
                }
                // Values in other columns are accepted as long as one stands under the caption;
                // the list of misplaced ones serves only the failure message.
                if (!misplaced.isEmpty())
                    EXPECT_GT(above, 0) << what.toStdString() << ": the caption \"" << caption->caption().toStdString()
                                        << "\" is not above its values " << misplaced.join(", ").toStdString();
            }
    return pairs;
}

} // namespace reportstest
