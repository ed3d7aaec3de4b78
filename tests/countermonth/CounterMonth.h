#pragma once
// The counter of a site whose year ends in March, in December 2026: the month end of November
// run on 01/12 through its window, the agreement screen then open on 14/12 with its documents
// printed as texts; the clerk's steps of a month (hires out, in, credited), the cash out and
// the month end driven through their windows, and what they print and store read back.
#include "../booklife/CounterScreen.h"
#include "ReportFixture.h"

#include "platform/Settings.h"
#include "report/ReportPrinter.h"
#include "reports/dialogs/CashOut.h"
#include "reports/monthend/MonthEnd.h"
#include "support/Amounts.h"

#include <QDir>
#include <QPrinter>

namespace countermonthtest {

using namespace booklifetest;
using testsupport::money;

struct CounterMonth : EmptyScreen {
    QList<QStringList> printed;   // the documents of the agreement screen, as their texts
    QString printedReports;       // the month end's printer, a file

    void SetUp() override
    {
        EmptyScreen::SetUp();
        if (HasFatalFailure())
            return;
        platform::setSettingsFile(QDir(dir.path()).filePath("Quintarell.ini"));
        platform::setSetting("Tables/DataPassword", "Site-Data-Pw");
        printedReports = QDir(dir.path()).filePath("printed.pdf");
        TMonthEnd::SetPrinterSetup([this](report::ReportPrinter& p, QWidget*) {
            p.printer().setOutputFormat(QPrinter::PdfFormat);
            p.printer().setOutputFileName(printedReports);
            return true;
        });
        // November 2026, period 8 of the year to March 2027, from the month end of 01/11 with
        // cash out 42 open; its month end runs on 01/12 with the agreement screen closed.
        db::Table system;
        MasterFixture::open(system, "SYSTEM");
        system.first();
        system.edit();
        const std::pair<const char*, QVariant> site[] = {{"ACC_YEAR", 2027}, {"ACC_PERIOD", 8},
                                                         {"YEAREND", 3},      {"COSTART", 42},
                                                         {"D_LASTRUN", QDate(2026, 11, 1)}, {"AUTOEMAIL", false}};
        for (const auto& [name, value] : site)
            system.field(name).setValue(value);
        system.post();
        db::Table seqno;
        MasterFixture::open(seqno, "SEQNO");
        ASSERT_TRUE(seqno.gotoRecord(5));
        seqno.edit();
        seqno.field("SEQNO").setAsInteger(42);
        seqno.post();
        MainState().SetPeriodNumbers(TMainState::PeriodYearEnd, 3);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, 8);
        closeScreen();
        monthEnd(QDate(2026, 12, 1));
        if (HasFatalFailure())
            return;
        now(QDate(2026, 12, 14));
        reopenScreen();
    }
    void TearDown() override
    {
        TMonthEnd::SetPrinterSetup({});
        platform::setSettingsFile(QString());
        EmptyScreen::TearDown();
    }

    void closeScreen()
    {
        s->close();
        settle();
        s = nullptr;
    }
    void reopenScreen()
    {
        s = open();
        dynamic_cast<TDocuments&>(s->Services().Documents()).SetOutput(std::make_unique<PrintedDocuments>(&printed));
    }
    // The month end run on the day through its window; then what the main window reads back
    // after it (the new period and cash out), with the month's data taken as sent.
    void monthEnd(const QDate& day)
    {
        now(day);
        responder->seen.clear();
        {
            TMonthEnd window;
            ASSERT_TRUE(window.Opened()) << texts().join("|").toStdString();
            window.Prepared->setText("ANN");
            window.Checked->setText("BOB");
            window.btnGoClick();
            settle();
        }
        ASSERT_EQ(texts(), QStringList{"The report data transfer was not successful\nMonth end complete"});
        db::Table system;
        MasterFixture::open(system, "SYSTEM");
        system.first();
        system.edit();
        system.field("AUTOEMAIL").setAsBoolean(false);
        system.post();
        MainState().SetFlags(TMainState::FlagMonthEndData, false);
        MainState().SetPeriodNumbers(TMainState::PeriodAccPeriod, int(system.field("ACC_PERIOD").asInteger()));
        MainState().SetLocation(TMainState::LocCashOut, FormatNumber6(system.field("COSTART").asCurrency()));
    }
    // A report the month end of December 2026 (period 9) saved, by its number, as its lines.
    QStringList decemberReport(const char* number)
    {
        return reportstest::pdfLines(QDir(folder).filePath("MonthEnd/" + QString(number) + "2027 9.PDF"));
    }
    // The saved monthly summary of period 9 (December 2026), as its lines.
    QStringList decemberSummary() { return decemberReport("002"); }

    // Group E of the set-up screen (45.00 a day for 3 days, 38.00 for 7; 100 miles a day free
    // and 15p a mile beyond) with the day bands of the site's settings (1 to 7, 14 and 28 days)
    // as the settings reload gives them to the screens; one car of the group, unit 20 at 5000
    // miles, and company 70, ACME WIDGETS, with the account ACME01. With the screen closed.
    void executiveCarAndCompany()
    {
        db::Table system;
        MasterFixture::open(system, "SYSTEM");
        system.first();
        for (int i = 0; i < 9; ++i)
            MainState().SetCars(i, int(system.field(QString("DCAR%1").arg(i + 1)).asInteger()));
        add("GROUPS", {{"GROUP", "E"}, {"DESC", "Executive"}, {"VCLTYPE", "001"}, {"THRESHOLD", 100},
                       {"THRESHRATE", 15.0}, {"DAMAGE", 500.0}, {"THEFT", 500.0}, {"OVERHEIGHT", 500.0},
                       {"DBAND1", 60.0}, {"DBAND2", 52.0}, {"DBAND3", 45.0}, {"DBAND4", 43.0}, {"DBAND5", 41.0},
                       {"DBAND6", 40.0}, {"DBAND7", 38.0}, {"DBAND8", 34.0}, {"DBAND9", 30.0}, {"DBAND10", 28.0}});
        add("VEHICLE", {{"UNIT", 20}, {"REG_NO", "EX20AAA"}, {"STATUS", 0}, {"GROUP", "E"}, {"MILEAGE", 5000}});
        add("COMPANY", {{"COMPANY", 70}, {"CONAME", "ACME WIDGETS"}, {"COADDRESS", "Unit 4"},
                        {"COSTREET", "Mill Lane"}, {"COTOWN", "Leeds"}, {"COPOSTCODE", "LS1 1AA"}, {"ACCOUNT", "ACME01"}});
    }
    // The place of group E in the screen's list of groups.
    int groupE()
    {
        const QStringList& codes = s->ChargedGroupCodes();
        for (int i = 0; i < codes.size(); ++i)
            if (codes[i].trimmed() == "E")
                return i;
        return -1;
    }
    Currency storedMoney(int resNo, const char* field) { return money(stored(resNo, field)); }

    // A reservation of the first group for the days from today (on the site's insurance or the
    // customer's own), booked out on the unit at the mileage.
    int hireOut(int days, int unit, int mileage, bool ours = true)
    {
        start(false, ours, 0);
        hire(days);
        card();
        save();
        const int res = lastReservation();
        bookOut(res, unit, mileage);
        return res;
    }
    // The agreement of the reservation credited today: the days, rental and excess miles
    // entered (the excess miles visited and left at 0 unless given).
    int credit(int resNo, const char* days, const char* rental, const char* excessMiles = "0")
    {
        choose(true, raOf(resNo));
        responder->typed = {"JANE"};
        click("btnCredit");
        EXPECT_EQ(s->State().OperationType, Op::boCreditNote) << texts().join("|").toStdString();
        setBox(s, "CreditDays", days);
        pricing().CreditDaysExit(*s);
        setBox(s, "CreditRental", rental);
        pricing().CreditRentalExit(*s);
        setBox(s, "CreditMiles", excessMiles);
        pricing().CreditMilesExit(*s);
        printed.clear();
        save();
        return lastReservation();
    }
    // The text that follows a caption on a printed document.
    static QString after(const QStringList& document, const QString& caption)
    {
        const qsizetype at = document.indexOf(caption);
        return at >= 0 && at + 1 < document.size() ? document[at + 1].trimmed() : QStringLiteral("<none>");
    }
    // The lines of a printed report that end with the text.
    static QStringList ending(const QStringList& lines, const QString& text)
    {
        QStringList found;
        for (const QString& l : lines)
            if (l.endsWith(text))
                found << l;
        return found;
    }
    // A figure of December's statistics, as stored and as two decimals.
    Currency statisticValue(const char* field)
    {
        db::Table st;
        MasterFixture::open(st, "STATS", "PERIOD");
        EXPECT_TRUE(st.seek("2027 9", db::SeekMode::Exact));
        return st.field(field).asCurrency();
    }
    QString statistic(const char* field) { return statisticValue(field).toString(2); }
    // The cash out run through its window with the agreement screen closed, everything banked
    // and its revenue analysis printed to a file: that report's lines.
    QString cashOutPdf() const { return QDir(dir.path()).filePath("cashout.pdf"); }
    QStringList runCashOut()
    {
        const QString pdf = cashOutPdf();
        {
            TCashOut cashOut;
            cashOut.show();
            settle();
            EXPECT_TRUE(cashOut.Opened()) << texts().join("|").toStdString();
            if (!cashOut.Opened())
                return {};
            cashOut.cbUpdate->click();
            cashOut.btnPrintClick();
            cashOut.BankCC->setText(cashOut.TotalReceipts->text().trimmed());
            cashOut.BankCCExit();
            cashOut.Prepared->setText("ANN");
            cashOut.Checked->setText("BOB");
            cashOut.SetPrinterSetup([pdf](report::ReportPrinter& p, QWidget*, int) {
                p.printer().setOutputFormat(QPrinter::PdfFormat);
                p.printer().setOutputFileName(pdf);
                return true;
            });
            cashOut.btnGoClick();
            settle();
        }
        EXPECT_GT(reportstest::expectPdfWordsClear(pdf, "cash out"), 0);
        return reportstest::pdfLines(pdf);
    }
};

} // namespace countermonthtest
