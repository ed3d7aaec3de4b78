// Report windows of the reports menu on a site of a real business's size (1,000 vehicles,
// 20,000 renters, 20,000 bookings): while a report's figures are worked out and its pages laid
// out or printed, the window has its turns (a timer of the window ticks), what the clerk
// clicks meanwhile reaches nothing until the work is over, and the work the window puts off
// for later (which reads the database) runs once the work is over, never inside a turn.
#include "ReportFixture.h"

#include "db/PgConnection.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "report/ReportPrinter.h"
#include "reports/dialogs/AgedDebt.h"
#include "reports/dialogs/MonthSum.h"
#include "support/Amounts.h"
#include "support/BigSite.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace reportstest;

namespace {

struct Window {
    const char* name;
    std::function<TReportDialog*()> make;
};

// What happened while the window's report was worked out.
struct Meanwhile {
    bool working = false;
    int ticks = 0;                  // the window's timer, while the work went on
    int clicksInWork = 0;           // clicks that reached the other button during the work
    int clicksAfter = 0;            // and after it
    QStringList putOff;             // how each read put off for later ran
};

struct ReportWindowTurns : ReportFixture, ::testing::WithParamInterface<Window> {
    std::unique_ptr<TReportDialog> window;
    QPushButton other{QStringLiteral("Other")}; // a button of another window the clerk clicks
    QTimer ticker;
    Meanwhile seen;
    QObject putOffContext;

    void SetUp() override
    {
        ReportFixture::SetUp();
        testsupport::makeBigSite(folder);
        MainState().SetVATCodes(8, 1);
        MainState().SetVATRates(0, testsupport::money("17.5"));
        other.show();
        QObject::connect(&other, &QPushButton::clicked, [this] { ++(seen.working ? seen.clicksInWork : seen.clicksAfter); });
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            if (!seen.working)
                return;
            // The first tick of the work: the clerk clicks the other window, and the window puts
            // off a read of the site's record for later.
            if (seen.ticks++ == 0) {
                testsupport::click(&other);
                db::PgConnection::whenNotWaiting(&putOffContext, [this] {
                    db::Table system;
                    open(system, "SYSTEM");
                    system.first();
                    const QString read = system.field("NAME").asString().isEmpty() ? " (nothing read)" : "";
                    seen.putOff << (db::PgConnection::connecting() ? "in a turn"
                                    : seen.working                 ? "during the work"
                                                                   : "after the work")
                                       + QString(read);
                });
            }
        });
        ticker.start();
        window.reset(GetParam().make());
        window->show();
        testsupport::settle();
        ASSERT_TRUE(window->Opened()) << texts().join('|').toStdString();
    }
    void TearDown() override
    {
        ticker.stop();
        window.reset();
        testsupport::settle();
        ReportFixture::TearDown();
    }
};

// The preview shows once the work is over: it is closed at once.
class PreviewCloser : public QObject {
public:
    explicit PreviewCloser(Meanwhile& seen) : seen_(seen) { qApp->installEventFilter(this); }
    ~PreviewCloser() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* preview = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && preview && preview->objectName() == "ReportPreview") {
            ++shown;
            seen_.working = false;
            QTimer::singleShot(0, preview, &QDialog::reject);
        }
        return false;
    }

private:
    Meanwhile& seen_;
};

TEST_P(ReportWindowTurns, APreviewGivesTheWindowTurnsAndWhatIsDoneMeanwhileWaitsUntilItsWorkIsOver)
{
    PreviewCloser closer(seen);
    seen.working = true;
    testsupport::click(window->btnPreview);
    testsupport::settle();
    EXPECT_EQ(closer.shown, 1);
    EXPECT_GT(seen.ticks, 0);
    EXPECT_EQ(seen.clicksInWork, 0);
    // Once the work is over the preview is in front: a click held for another window is kept
    // from it, as the clerk's click on a window a preview covers is.
    EXPECT_EQ(seen.clicksAfter, 0);
    EXPECT_EQ(seen.putOff, QStringList{"after the work"});
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

TEST_P(ReportWindowTurns, APrintGivesTheWindowTurnsAndTheClickMadeMeanwhileComesAfterIt)
{
    const QString pdf = QDir(dir.path()).filePath("printed.pdf");
    window->SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(pdf);
        return true;
    });
    seen.working = true;
    testsupport::click(window->btnPrint);
    seen.working = false;
    EXPECT_TRUE(window->LastPrintDone());
    EXPECT_GT(seen.ticks, 0);
    EXPECT_EQ(seen.clicksInWork, 0);
    EXPECT_EQ(seen.clicksAfter, 0);
    testsupport::settle();
    EXPECT_EQ(seen.clicksAfter, 1);
    EXPECT_EQ(seen.putOff, QStringList{"after the work"});
    EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, ReportWindowTurns,
                         ::testing::Values(Window{"MonthlySummary", [] { return static_cast<TReportDialog*>(new TMonthSum()); }},
                                           Window{"AgedDebtors", [] { return static_cast<TReportDialog*>(new TAgedDebt()); }}),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace
