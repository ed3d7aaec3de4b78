// Every Excel export of every report window, read back as data: the windows are those the
// main menu opens that offer an Excel command, each export run with the window's first
// choices and again with each other choice of its option buttons. In each spreadsheet every
// cell that shows a figure (money, a count, a percentage) holds a number, and every value
// has its heading: a text above it in its column, or a caption beside it on its left.
#include "MenuWindowsFixture.h"

#include "../reports26/Reports26Fixture.h"

#include "DemoData.h"
#include "main/dialogs/ExportDialog.h"
#include "master/MasterScreens.h"
#include "reports/ReportScreens.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace bookingtest;
using namespace menuwindowstest;

namespace {

using ExcelExports = MenuWindowsFixture;

// A text that shows a figure: a number with or without thousands separators, decimals, a sign
// or a percent sign ("1,234.50", "-12", "12.50%", "100.00 %"); codes with leading zeros
// ("007") are no figures.
bool showsFigure(const QString& text)
{
    static const QRegularExpression figure(QStringLiteral("^\\s*-?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?\\s*%?\\s*$"));
    const QString t = text.trimmed();
    if (!figure.match(t).hasMatch())
        return false;
    const QString digits = t.startsWith(QLatin1Char('-')) ? t.mid(1) : t;
    return !(digits.size() > 1 && digits[0] == QLatin1Char('0') && digits[1].isDigit());
}

using Cells = QMap<QPair<int, int>, reportstest::XlsxCell>;

// The sheet as rows of cells, for a failure's message.
QString sheetText(const Cells& cells)
{
    QString out;
    int row = -1;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (it.key().first != row) {
            row = it.key().first;
            out += QStringLiteral("\n%1:").arg(row + 1);
        }
        out += QStringLiteral(" [%1]%2%3").arg(it.key().second + 1).arg(it->number ? "#" : "").arg(it->text);
    }
    return out;
}

// Reads the spreadsheet back and checks its figures and headings; the failures name `what`.
void checkSheet(const QString& path, const std::string& what)
{
    const Cells cells = reportstest::xlsxCells(path);
    EXPECT_FALSE(cells.isEmpty()) << what;
    QStringList textFigures, unheaded;
    const auto rowHasNumber = [&cells](int row) {
        for (auto it = cells.lowerBound({row, 0}); it != cells.cend() && it.key().first == row; ++it)
            if (it->number)
                return true;
        return false;
    };
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const auto [row, column] = it.key();
        if (!it->number) {
            if (showsFigure(it->text))
                textFigures << QStringLiteral("%1 (row %2 column %3)").arg(it->text).arg(row + 1).arg(column + 1);
            continue;
        }
        // Its heading: the first text above it in its column, over other values and gaps. A
        // text of a listing's rows (under another text, on a row of figures) heads no value:
        // a value under one stands in a column of texts, which is right only for a figure
        // beside its own caption (a count after "Total vehicles =") and wrong for a total
        // moved off the figures it adds up (a column of figures beside it). With no text
        // above it, a caption beside it on its left heads it.
        const auto isNumber = [&cells](int r, int c) { return cells.contains({r, c}) && cells[{r, c}].number; };
        int above = row - 1;
        while (above >= 0 && (!cells.contains({above, column}) || cells[{above, column}].number))
            --above;
        bool captioned = false;
        for (int c = column - 1; c >= 0; --c)
            if (cells.contains({row, c})) {
                captioned = !cells[{row, c}].number;
                break;
            }
        bool headed = captioned;
        if (above >= 0) {
            const bool listingText = above > 0 && cells.contains({above - 1, column})
                                     && !cells[{above - 1, column}].number && rowHasNumber(above);
            // The figures of a column beside it end above its row, where the cell is free.
            const bool offItsFigures = (isNumber(above, column - 1) && !cells.contains({row, column - 1}))
                                       || (isNumber(above, column + 1) && !cells.contains({row, column + 1}));
            headed = !listingText || (captioned && !offItsFigures);
        }
        if (!headed)
            unheaded << QStringLiteral("%1 (row %2 column %3)").arg(it->text).arg(row + 1).arg(column + 1);
    }
    EXPECT_TRUE(textFigures.isEmpty()) << what << ": figures held as text: " << textFigures.join(", ").toStdString()
                                       << sheetText(cells).toStdString();
    EXPECT_TRUE(unheaded.isEmpty()) << what << ": values without a heading: " << unheaded.join(", ").toStdString()
                                    << sheetText(cells).toStdString();
}

} // namespace

TEST_F(ExcelExports, EveryExportOfEveryReportWindowHoldsFiguresAsNumbersUnderTheirHeadings)
{
    RegisterMasterScreens();
    RegisterReportScreens();
    makeFolder();
    ASSERT_EQ(demo::MakeDemo(folder), "Demonstration data added, with 8 bookings");
    logOn();
    ASSERT_NE(main, nullptr);
    const QDir exports(QDir(folder).filePath("Export"));
    int windows = 0, sheets = 0;
    for (const TMenuEntry* command : windowCommands()) {
        const QList<QMdiSubWindow*> children = open(*command);
        const std::string what = (command->name + " " + command->screenClass).toStdString();
        if (children.size() != 1)
            continue;
        QWidget* screen = children[0]->widget();
        auto* excel = screen->findChild<QToolButton*>("btnExcel");
        // The mailshot tool's Excel command writes a comma-separated list of addresses for a
        // mail merge, not a spreadsheet of a report.
        if (excel && excel->isVisible() && command->screenClass != QLatin1String("TMailLabel")) {
            ++windows;
            // The first choices, then each other choice of the option buttons.
            QList<QRadioButton*> choices{nullptr};
            for (QRadioButton* b : screen->findChildren<QRadioButton*>())
                if (b->isVisible() && b->isEnabled() && !b->isChecked())
                    choices << b;
            for (QRadioButton* choice : choices) {
                std::string run = what;
                if (choice) {
                    choice->click();
                    settle();
                    run += " \"" + choice->text().toStdString() + "\"";
                }
                QDir(exports).removeRecursively();
                responder->seen.clear();
                testsupport::onModal([](QWidget* w) {
                    if (auto* e = qobject_cast<TExportDialog*>(w))
                        e->btnExportGo->click();
                });
                excel->click();
                settle();
                const QStringList files = exports.entryList({"*.xlsx"}, QDir::Files);
                // A choice with nothing to report on this site writes nothing and says so.
                if (files.isEmpty())
                    EXPECT_TRUE(texts().size() == 1 && texts()[0].contains(QRegularExpression("^There (is|are) no ")))
                        << run << " " << texts().join("|").toStdString();
                for (const QString& f : files) {
                    ++sheets;
                    checkSheet(exports.filePath(f), run + " " + f.toStdString());
                }
            }
        }
        closeWithoutKeeping(children[0]);
    }
    EXPECT_GT(windows, 20);
    EXPECT_GT(sheets, 25);
}
