// The first day of a new business: a site installed by Setup through its window, with no
// other program writing the folder, is set up through the counter program's own maintenance
// screens and rents at once. A walk-in is booked out with a deposit and booked in with an
// invoice, with the sales ledger off and on and a year ending in September; the data are
// backed up and restored with the toolbox, and the month is ended with the rental in its
// reports.
#include "../booking/BookingFixture.h"

#include "booking/BookingScreens.h"
#include "booking/documents/Documents.h"
#include "booking/lifecycle/LifeCycle.h"
#include "platform/PageControl.h"
#include "report/PreparedReport.h"
#include "booking/people/People.h"
#include "booking/pricing/Pricing.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/DateFunctions.h"
#include "dataui/FieldCheckBox.h"
#include "dataui/FieldComboBox.h"
#include "dataui/FieldEdit.h"
#include "master/MasterScreens.h"
#include "master/breakdown/BreakMaint.h"
#include "master/fleet/FleetMaint.h"
#include "master/frame/FieldLookupCombo.h"
#include "master/makes/VTMaint.h"
#include "master/renters/RenterMaint.h"
#include "master/setup/LocMaint.h"
#include "master/setup/LocationPage.h"
#include "master/setup/TariffPage.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "main/shell/AboutBox.h"
#include "main/shell/MainWindow.h"
#include "platform/Settings.h"
#include "setup/SetupOptions.h"
#include "setup/SetupWindow.h"
#include "main/transfer/WebLogin.h"
#include "main/transfer/TransferPanel.h"
#include "report/ReportPrinter.h"
#include "reports/ReportScreens.h"
#include "reports/monthend/MonthEnd.h"
#include "toolbox/ToolboxCore.h"
#include "support/FtpTestServer.h"
#include "support/LoggedOnMain.h"
#include "support/TestPaths.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QToolButton>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>

using namespace bookingtest;
using platform::Answer;

namespace {

// The toolbox's window and transfer panel, left out: the log is kept to be read.
struct ToolboxLog : toolbox::TToolboxView {
    QStringList log;
    void ShowProgress(const QString&) override { log.clear(); }
    void AddLog(const QString& line) override { log << line; }
    void SetProgress(qint64, qint64) override {}
    void ShowTabs() override {}
    void SetCloseReportVisible(bool) override {}
    int ChooseArchive(const QString&, const QStringList&) override { return 0; }
    void SetCaption(const QString&) override {}
};
struct NoPanel : TTransferPanel {
    void MovePanel(int, int) override {}
    void ShowPanel() override {}
    void HidePanel() override {}
    void SetStatus(const QString&) override {}
    void SetProgressMax(qint64) override {}
    void SetProgress(qint64) override {}
};

// Text of a PDF file, its lines with blanks collapsed.
QStringList pdfLines(const QString& path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList lines;
    for (QString l : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        l = l.simplified();
        if (!l.isEmpty())
            lines << l;
    }
    return lines;
}

struct NewSite : BookingFixture, ::testing::WithParamInterface<bool> {
    QString medium, programFolder;
    std::unique_ptr<TMain> main;
    TBookMaint* s = nullptr;
    QList<TPaymentRequest> payments;
    QList<QStringList> printed;
    std::unique_ptr<testsupport::FtpTestServer> ftp; // the service's file server, on loopback
    QList<QPair<QByteArray, QByteArray>> savedEnvironment;

    bool ledgerOn() const { return GetParam(); }

    void setEnvironment(const char* name, const QByteArray& value)
    {
        savedEnvironment.append({QByteArray(name), qgetenv(name)});
        qputenv(name, value);
    }

    void SetUp() override
    {
        BookingFixture::SetUp();
        const QDir root(dir.path());
        // Nothing of the run reaches the real home.
        setEnvironment("HOME", root.filePath("home").toUtf8());
        setEnvironment("XDG_DATA_HOME", root.filePath("home/.local/share").toUtf8());
        setEnvironment("XDG_CONFIG_HOME", root.filePath("home/.config").toUtf8());
        platform::setSettingsFile(root.filePath("home/.config/Quintarell/Quintarell.ini"));
        programFolder = root.filePath("Program");
        // The installation medium as the build makes it.
        medium = root.filePath("medium");
        ASSERT_TRUE(QDir().mkpath(medium));
        const QDir built(testsupport::binaryDir() + "/apps");
        for (const char* name : {"Data.zip", "VER.ID"})
            ASSERT_TRUE(QFile::copy(built.filePath(name), QDir(medium).filePath(name))) << name;
        // The data folder is Setup's to make.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        RegisterMasterScreens();
        RegisterBookingScreens();
        RegisterReportScreens();
        // The middle of October: period 1 of the year to September 2027.
        db::setFixedNow(QDateTime(QDate(2026, 10, 14), QTime(9, 0)));
        responder->fallback = Answer::Yes;
        // The programs move into the folders they work on; the file server starts from this
        // test's own folder, not one of an earlier test that is gone.
        QDir::setCurrent(dir.path());
        // The service's file server takes the returns the site sends and has no rates to give.
        ftp = std::make_unique<testsupport::FtpTestServer>();
        ASSERT_TRUE(ftp->ok()) << ftp->errors().toStdString();
        for (const char* sub : {"data/mid", "data/rates", "data/monthend"})
            QDir().mkpath(ftp->path(sub));
        // A failed connection is not tried again (and fails the test by its box).
        responder->onBox = [this](const platform::BoxRequest& r) {
            if (r.text.startsWith("No Internet connection was made.") || r.text.startsWith("No internet connection was made."))
                responder->script.push_front(Answer::No);
        };
        // The payment dialog banks what it recommends.
        TLifeCycle::SetPayer([this](TPaymentRequest& r) {
            payments << r;
            r.accepted = true;
            return true;
        });
    }
    void TearDown() override
    {
        testsupport::closeQuietly(main);
        settle();
        TLifeCycle::SetPayer({});
        TMonthEnd::SetPrinterSetup({});
        ftp.reset();
        QDir::setCurrent(QDir::tempPath());
        db::setFixedNow(QDateTime());
        BookingFixture::TearDown();
        db::Database::forget(db::Database::folderDatabasePath(QDir(folder).filePath("Accounts")));
        platform::setSettingsFile(QString());
        for (auto it = savedEnvironment.rbegin(); it != savedEnvironment.rend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }

    // The boxes shown since the last look, emptied for the next step.
    QStringList shown()
    {
        const QStringList t = texts();
        responder->seen.clear();
        return t;
    }

    // "Quintarell data installation" through Setup's window: year end September, site number
    // 00456 and no quotation-service identifier.
    void installWithSetup()
    {
        setup::TMain window(medium);
        window.AskFolder = [this](const QString& prompt, const QString&) {
            return prompt == "Save the Quintarell datafiles in" ? folder : programFolder;
        };
        window.show();
        settle();
        window.SetupOptionButtons->button(setup::OptionData)->click();
        window.btnDataChange->click();
        ASSERT_EQ(window.DataLoc->text(), folder);
        window.cbYearEnd->setCurrentIndex(8);
        ASSERT_EQ(window.cbYearEnd->currentText(), "September");
        type(window.SiteNumber, "00456");
        shown();
        responder->script = {Answer::Yes};
        window.btnOption->click();
        EXPECT_EQ(shown(), QStringList{"Are you really not running Vemko"});
        EXPECT_EQ(window.BUMemo->toPlainText(),
                  "Extracting tables.sqlite\nUpdating system file\nUpdating sequence file\nCreating accounts folder\n"
                  "Installation complete");
        window.btnClosePanel->click();
        settle();
    }

    // The counter program started on the site and logged on.
    void startCounter()
    {
        main = std::make_unique<TMain>(folder, programFolder);
        main->CreateRunDialogs();
        main->show();
        main->FormActivate();
        settle();
        TAboutBox* box = main->findChild<TAboutBox*>();
        ASSERT_NE(box, nullptr) << texts().join("|").toStdString();
        EXPECT_EQ(box->SiteNumber->text(), "00456");
        box->LogonName->setText("ann");
        box->LogonNameKeyPress(Qt::Key_Return);
        settle();
    }

    // A field's text replaced as typed.
    static void retype(QWidget* w, const QString& text)
    {
        focus(w);
        press(w, Qt::Key_A, QString(), Qt::ControlModifier);
        press(w, Qt::Key_Backspace, QString());
        type(w, text);
    }
    // Closes a maintenance screen from its window, as a clerk does.
    void closeScreen(QWidget* screen)
    {
        for (QMdiSubWindow* w : main->MdiArea()->subWindowList())
            if (w->widget() == screen)
                w->close();
        settle();
    }

    // The business set up through the maintenance screens' own saves: the company, with the
    // sales ledger as the case has it, and a price tariff group of estate cars with its rates;
    // a breakdown cover, a make and model and three estate cars; a renter and a company.
    void setUpTheBusiness()
    {
        // "Setup and general information": the company's name and the ledger setting.
        auto* loc = openFromMenu<TLocMaint>("GenMaint9Click");
        ASSERT_NE(loc, nullptr) << texts().join("|").toStdString();
        shown();
        retype(loc->Location->findChild<dataui::FieldEdit*>("NAME"), "Harbour Hire");
        auto* agree = loc->Location->findChild<dataui::FieldCheckBox*>("AGREE");
        ASSERT_NE(agree, nullptr);
        if (agree->isChecked() != ledgerOn())
            agree->click();
        responder->script = {Answer::Yes};
        loc->Location->btnAccept0->click();
        settle();
        EXPECT_EQ(shown(), QStringList{"Confirm record changes"});
        EXPECT_EQ(siteField("NAME"), "Harbour Hire");
        EXPECT_EQ(siteField("AGREE"), ledgerOn() ? "True" : "False");

        // "Price tariff": group E, estate cars, at 40.00 a day for one to three days.
        loc->MaintTab->setCurrentIndex(TLocMaint::PriceTariffPage);
        ASSERT_EQ(loc->MaintTab->currentIndex(), TLocMaint::PriceTariffPage);
        TTariffPage* tariff = loc->Tariff;
        responder->script = {Answer::Yes};
        responder->typed = {"E"};
        tariff->btnInsert1->click();
        settle();
        EXPECT_EQ(shown(), (QStringList{"Do you wish to add a new vehicle group", "Please enter the new vehicle group code"}));
        tariff->VehicleType->setCurrentIndex(0);
        emit tariff->VehicleType->activated(0);
        retype(tariff->GroupDesc, "Estate car");
        const char* rates[] = {"40", "38", "36", "34", "45"};
        int shownRates = 0;
        for (dataui::FieldEdit* rate : tariff->RateEdits)
            if (!rate->isHidden() && shownRates < 5)
                retype(rate, rates[shownRates++]);
        EXPECT_EQ(shownRates, 5);
        responder->script = {Answer::Yes};
        tariff->btnAccept1->click();
        settle();
        EXPECT_EQ(shown(), QStringList{"Confirm record changes"});
        EXPECT_EQ(stored("GROUPS", "GROUP", "E ", "DESC"), "Estate car");
        EXPECT_EQ(stored("GROUPS", "GROUP", "E ", "DBAND1"), "40");
        closeScreen(loc);
        EXPECT_EQ(shown(), QStringList{});

        // "Breakdown cover": the motor club the fleet is covered by.
        auto* cover = openFromMenu<TBreakMaint>("GenMaint10Click");
        ASSERT_NE(cover, nullptr) << texts().join("|").toStdString();
        responder->script = {Answer::Yes};
        cover->btnInsert->click();
        type(cover->NewCode, "RC");
        enter(cover->NewCode);
        settle();
        type(cover->Description, "Road club");
        type(cover->Emergency, "0800 111");
        responder->script = {Answer::Yes};
        cover->btnAccept->click();
        settle();
        EXPECT_EQ(shown(), (QStringList{"Do you wish to add a new breakdown code", "Confirm record changes"}));
        EXPECT_EQ(stored("BREAK", "BREAK", "RC", "DESC"), "Road club");
        closeScreen(cover);

        // "Makes and models": the estate car.
        auto* makes = openFromMenu<TVTMaint>("GenMaint1Click");
        ASSERT_NE(makes, nullptr) << texts().join("|").toStdString();
        responder->script = {Answer::Yes};
        makes->btnInsert->click();
        type(makes->Make, "Skoda");
        type(makes->ModelType, "Octavia Estate 2.0 TDI SE");
        makes->Diesel->click();
        type(makes->Derivative, "SE");
        responder->script = {Answer::Yes};
        makes->btnAccept->click();
        settle();
        EXPECT_EQ(shown(), (QStringList{"Do you wish to add a new vehicle type", "Confirm record changes"}));
        ASSERT_EQ(count("VTYPE"), 1);
        closeScreen(makes);

        // "Fleet management": three estate cars through the Add vehicle dialog.
        auto* fleet = openFromMenu<TFleetMaint>("GenMaint2Click");
        ASSERT_NE(fleet, nullptr) << texts().join("|").toStdString();
        const char* registrations[] = {"HH26EST", "HH26ESU", "HH26ESV"};
        for (const char* reg : registrations) {
            fleet->btnInsert->click();
            focus(fleet->IRegNo);
            type(fleet->IRegNo, reg);
            enter(fleet->IRegNo);
            settle();
            fleet->IVehicleType->setCurrentIndex(0);
            fleet->IGroup->setCurrentIndex(fleet->IGroup->findText("E ", Qt::MatchStartsWith));
            fleet->IVin->setText(QString("TMBJG7NE%1").arg(reg));
            fleet->btnSelectMake->click();
            settle();
            ASSERT_TRUE(fleet->VTypeListPanel->isVisibleTo(fleet));
            enter(fleet->VTypeGrid);
            settle();
            ASSERT_TRUE(fleet->ChosenMakeModel() > 0) << reg;
            fleet->ISize->setText("1968");
            fleet->IBreakdown->setCurrentIndex(0);
            fleet->IMileage->setText("12");
            fleet->INextServMiles->setText("12000");
            fleet->IInsure->setText("18000");
            fleet->IBuyPrice->setText("18500.00");
            fleet->IRfl->setText("30/09/2027");
            shown();
            responder->script = {Answer::Yes};
            fleet->btnAddVcl->click();
            settle();
            EXPECT_EQ(shown(), QStringList{"Do you really want to add this vehicle"}) << reg;
            ASSERT_FALSE(fleet->Adding()) << reg;
            // The new car waits on its depreciation page.
            retype(fleet->DeprRate, "20");
            responder->script = {Answer::Yes};
            fleet->btnAccept->click();
            settle();
            EXPECT_EQ(shown(), QStringList{"Confirm record changes"}) << reg;
        }
        EXPECT_EQ(count("VEHICLE"), 3);
        closeScreen(fleet);

        // "Renter database": Mr Peter Hall, and his employer as a company.
        auto* renters = openFromMenu<TRenterMaint>("GenMaint3Click");
        ASSERT_NE(renters, nullptr) << texts().join("|").toStdString();
        responder->script = {Answer::Yes};
        renters->btnInsert->click();
        settle();
        const std::pair<const char*, const char*> details[] = {
            {"SURNAME", "Hall"},          {"TITLE", "Mr"},           {"FORENAME", "Peter"},
            {"HOME1", "3"},               {"HOME2", "Quay Street"},  {"HOME4", "Bristol"},
            {"HOMEP", "BS1 5TT"},         {"HOMETEL", "0117 496 0321"}, {"OCCUPATION", "Surveyor"},
            {"ERNAME", "Quay Surveys Ltd"}, {"WORK4", "Bristol"},    {"LICENCE", "HALL9807215P99AB"},
            {"ISSUENO", "14"},            {"D_BIRTH", "21/07/1985"}, {"D_PASSTEST", "21/07/2003"},
            {"D_EXPIRE", "21/07/2035"}};
        for (const auto& [field, text] : details) {
            auto* edit = qobject_cast<dataui::FieldEdit*>(renters->RenterControl(field));
            ASSERT_NE(edit, nullptr) << field;
            retype(edit, text);
        }
        auto* employment = static_cast<master::FieldLookupCombo*>(renters->RenterControl("EMPLOYTYPE"));
        employment->setCurrentIndex(0);
        emit employment->activated(0);
        auto* residence = static_cast<master::FieldLookupCombo*>(renters->RenterControl("RESTYPE"));
        residence->setCurrentIndex(0);
        emit residence->activated(0);
        if (!renters->LicenceGroup[0]->isChecked())
            renters->LicenceGroup[0]->click();
        shown();
        responder->script = {Answer::Yes};
        renters->btnAccept->click();
        settle();
        EXPECT_EQ(shown(), QStringList{"Confirm record changes"});
        ASSERT_EQ(count("RENTER"), 1);
        renters->cbSwitch->click();
        settle();
        responder->script = {Answer::Yes};
        renters->btnInsert->click();
        settle();
        retype(renters->CompanyControl("CONAME"), "Quay Surveys Ltd");
        retype(renters->CompanyControl("COTOWN"), "Bristol");
        responder->script = {Answer::Yes};
        renters->btnAccept->click();
        settle();
        EXPECT_EQ(shown(), (QStringList{"Do you wish to add a new company", "Confirm record changes"}));
        EXPECT_EQ(count("COMPANY"), 1);
        closeScreen(renters);
        EXPECT_EQ(shown(), QStringList{});
    }

    void click(const char* button) { s->Services().Command(*s, button, ""); }
    TPricing& pricing() { return dynamic_cast<TPricing&>(s->Services().Pricing()); }
    TPeople& people() { return dynamic_cast<TPeople&>(s->Services().People()); }
    QString booked(int resNo, const char* field)
    {
        return stored("BOOKING", "RESNO", FormatNumber6(std::int64_t(resNo)), field).trimmed();
    }
    // A list's entry by the start of its text, chosen as a clerk picks it.
    void pick(const char* list, const QString& start)
    {
        auto* box = child<QComboBox>(s, list);
        ASSERT_NE(box, nullptr) << list;
        int index = -1;
        QStringList entries;
        for (int i = 0; i < box->count(); ++i) {
            entries << box->itemText(i);
            if (index < 0 && box->itemText(i).startsWith(start) && !box->itemText(i).trimmed().isEmpty())
                index = i;
        }
        ASSERT_GE(index, 0) << list << " has no " << start.toStdString() << ": " << entries.join("|").toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // "&Next screen" pressed page after page as a clerk does, up to the page given; the boxes
    // shown on the way.
    QStringList walk(booking::BookPage to = booking::BookPage::ChargeDetails)
    {
        responder->seen.clear();
        walkPages(s, to);
        return shown();
    }
    void accept()
    {
        auto* button = child<QPushButton>(s, "btnAccept");
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        button->click();
        settle();
    }

    // A walk-in: a new agreement for Peter Hall on an estate car from today 09.00 for two
    // days, paid by card, booked out with the deposit the screen recommends. Its booking number.
    int bookOutAWalkIn()
    {
        numberMode(s, true);
        responder->script = {Answer::Yes};
        click("btnInsert");
        EXPECT_EQ(shown(), QStringList{"Is this rental on your insurance"});
        child<QLineEdit>(s, "InsertUserName")->setText("ann");
        child<QComboBox>(s, "cbRentalType")->setCurrentIndex(0);
        child<QPushButton>(s, "Proceed")->click();
        settle();
        EXPECT_EQ(s->State().OperationType, TBookingOperation::boNewAgreement) << texts().join("|").toStdString();
        pick("ChargedGroup", "Estate car");
        const QDate today = db::today();
        setBox(s, "RentalFromDate", FormatDateDMY(today));
        setBox(s, "RentalFromTime", "09.00");
        setBox(s, "RentalToDate", FormatDateDMY(today.addDays(2)));
        setBox(s, "RentalToTime", "09.00");
        pricing().RentalToTimeExit(*s);
        EXPECT_EQ(s->Text("DaysCharged").trimmed(), "2");
        focus(child<QLineEdit>(s, "UnitNumber"));
        settle();
        EXPECT_TRUE(child<QFrame>(s, "VclPanel")->isVisible());
        enter(child<QWidget>(s, "DBGVcl"));
        settle();
        EXPECT_GT(s->Text("UnitNumber").trimmed().toInt(), 0);
        EXPECT_EQ(shown(), QStringList{});
        child<QPushButton>(s, "btnNext1")->click();
        settle();
        EXPECT_EQ(shown(), QStringList{"Has the renter rented before or are they already on your renter database"});
        for (const QChar c : QString("HALL"))
            s->SetText("RenterSearchText", people().SearchKey(*s, false, QString(c), false));
        people().ChooseRenter(*s);
        EXPECT_EQ(s->Text("DRenterName"), "Mr Peter Hall");
        // His proofs of identity, seen at the counter.
        pick("cbID1", "Passport");
        pick("cbID2", "Electricity bill");
        // How he came to the business: the first of the site's source codes.
        pick("RenterSource", "");
        EXPECT_EQ(walk(booking::BookPage::PaymentDetails), QStringList{});
        EXPECT_EQ(s->CurrentPage(), booking::BookPage::PaymentDetails);
        pick("cbPayType", "Credit or debit card");
        pick("CardType", "Visa");
        setBox(s, "CreditCardNumber", "4929123456781234");
        setBox(s, "CardholderName", "P HALL");
        setBox(s, "ValidTo", "12/29");
        EXPECT_EQ(shown(), QStringList{});
        EXPECT_EQ(walk(), QStringList{});
        EXPECT_EQ(s->CurrentPage(), booking::BookPage::ChargeDetails);
        payments.clear();
        accept();
        EXPECT_EQ(s->State().OperationType, TBookingOperation::boIdle) << texts().join("|").toStdString();
        db::Table b;
        open(b, "BOOKING", "RESNO");
        b.last();
        return b.eof() ? 0 : int(b.field("RESNO").asInteger());
    }

    // The data folder's nominal totals, code by code.
    QMap<QString, QString> nominalTotals()
    {
        QMap<QString, QString> m;
        db::Table t;
        open(t, "NOMINAL");
        for (t.first(); !t.eof(); t.next())
            m[t.field("CODE").asString().trimmed()] = t.field("VALUE").asCurrency().toString(2);
        return m;
    }
    // The cash rows of a booking: amount, method and the deposit mark.
    QStringList cashRows(int resNo)
    {
        QStringList rows;
        db::Table t;
        open(t, "CASH");
        for (t.first(); !t.eof(); t.next())
            if (t.field("RA_NO").asInteger() == resNo)
                rows << QString("%1 %2 %3")
                            .arg(t.field("AMNT_PAID").asCurrency().toString(2), t.field("METHOD").asString().trimmed())
                            .arg(t.field("DEPOSIT").asInteger());
        return rows;
    }
    QStringList vatRows()
    {
        QStringList rows;
        db::Table t;
        open(t, "VAT");
        for (t.first(); !t.eof(); t.next())
            rows << QString("%1 %2/%3 %4 %5")
                        .arg(t.field("RATE").asInteger())
                        .arg(t.field("YEAR").asInteger())
                        .arg(t.field("PERIOD").asInteger())
                        .arg(t.field("OUT_GOODS").asCurrency().toString(2), t.field("OUT_VAT").asCurrency().toString(2));
        return rows;
    }
    // Rows of a table of the accounts folder, the fields given, in record order.
    QStringList accountsRows(const QString& table, const QStringList& fields)
    {
        QStringList rows;
        db::Table t;
        t.setFolder(QDir(folder).filePath("Accounts"));
        t.setTableName(table);
        t.open();
        for (t.first(); !t.eof(); t.next()) {
            QStringList values;
            for (const QString& f : fields)
                values << (t.field(f).def().type == db::FieldType::Money || t.field(f).def().type == db::FieldType::Double
                           ? t.field(f).asCurrency().toString(2)
                           : t.field(f).asString().trimmed());
            rows << values.join(' ');
        }
        return rows;
    }

    QString siteField(const char* field)
    {
        db::Table system;
        open(system, "SYSTEM");
        system.first();
        return system.field(field).asString().trimmed();
    }

    // A screen of the counter program opened from its menu, the only child window.
    template <class W> W* openFromMenu(const char* command)
    {
        main->RunMenuCommand(command);
        settle();
        for (QMdiSubWindow* w : main->MdiArea()->subWindowList())
            if (auto* screen = qobject_cast<W*>(w->widget()))
                return screen;
        return nullptr;
    }
};

} // namespace

TEST_P(NewSite, ASiteMadeBySetupRentsAtOnce)
{
    installWithSetup();
    ASSERT_TRUE(QFileInfo(QDir(folder).filePath("Accounts")).isDir());
    // The service's file server is the one on loopback.
    {
        db::Table r15;
        open(r15, "R15");
        ASSERT_TRUE(StoreWebLogin(r15, {testsupport::FtpTestServer::User, testsupport::FtpTestServer::Password,
                                        ftp->host()}));
    }

    // Logon: the first start of the day backs the new data up.
    startCounter();
    const QStringList logon = shown();
    ASSERT_EQ(logon.size(), 1) << logon.join("|").toStdString();
    EXPECT_TRUE(logon[0].startsWith("The daily backup is complete\n")) << logon[0].toStdString();

    setUpTheBusiness();
    if (HasFatalFailure())
        return;

    // The counter program is started again, as the ledger setting takes effect at start-up.
    testsupport::closeQuietly(main);
    settle();
    startCounter();
    EXPECT_EQ(shown(), QStringList{});

    // "Agreement processing" opens on the new site.
    s = openFromMenu<TBookMaint>("Marquenta2Click");
    ASSERT_NE(s, nullptr) << texts().join("|").toStdString();
    ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
    EXPECT_EQ(shown(), QStringList{});
    dynamic_cast<TDocuments&>(s->Services().Documents()).SetOutput(std::make_unique<PrintedDocuments>(&printed));

    // The walk-in, booked out with a deposit: two days of an estate car at the two-day rate,
    // 76.00 and VAT 15.20, and the damage excess of 500.00.
    const int res = bookOutAWalkIn();
    ASSERT_GT(res, 0);
    EXPECT_EQ(shown(), (QStringList{"Confirm record changes", "Confirm the amount taken is 591.20",
                                    "Has the Rental Agreement printed correctly"}));
    EXPECT_EQ(booked(res, "STATUS"), "1");
    const int ra = booked(res, "RA_NO").toInt();
    ASSERT_GT(ra, 0);
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].recommended.toString(2), "591.20");
    EXPECT_EQ(cashRows(res), QStringList{"591.20 VISA 2"});
    EXPECT_EQ(booked(res, "TOTPRICE"), "76");
    EXPECT_EQ(booked(res, "VAT"), "15.2");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains("Mr Peter Hall")) << printed[0].join("|").toStdString();

    // Back two days later, undamaged, and invoiced now.
    db::setFixedNow(QDateTime(QDate(2026, 10, 16), QTime(9, 0)));
    chooseBooking(s, true, ra);
    responder->typed = {"ANN"};
    responder->script = {Answer::Yes, Answer::Yes, Answer::No}; // name; invoice now; not damaged
    click("btnBookIn");
    ASSERT_EQ(s->State().OperationType, TBookingOperation::boBookIn) << texts().join("|").toStdString();
    EXPECT_EQ(shown(), (QStringList{"Please enter your user name", "Do you want to produce the invoice now",
                                    "Has the vehicle been damaged"}));
    setBox(s, "MileageIn", QString::number(booked(res, "MILESOUT").toInt() + 150));
    EXPECT_EQ(walk(), QStringList{});
    EXPECT_EQ(s->CurrentPage(), booking::BookPage::ChargeDetails);
    payments.clear();
    accept();
    EXPECT_EQ(s->State().OperationType, TBookingOperation::boIdle) << texts().join("|").toStdString();
    EXPECT_EQ(shown(), (QStringList{"Confirm record changes", "Has the invoice printed correctly"}));
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].depositCaption, "REFUND - You must now refund the renter");
    EXPECT_EQ(booked(res, "STATUS"), "2");
    EXPECT_EQ(booked(res, "LINVOICED"), "True");

    // The postings balance: the nominal totals come to nothing (the invoice's debt settled from
    // the deposit, the bank holding what was kept), the deposit, its refund and the payment of
    // the invoice are in the cash book, and the VAT of the invoice is analysed in the site's
    // own period, the first of the year to September 2027.
    const QMap<QString, QString> nominal = nominalTotals();
    Currency sum;
    for (const QString& v : nominal)
        sum += Currency::fromDouble(v.toDouble());
    EXPECT_EQ(sum.toString(2), "0.00");
    QStringList nominalRows;
    for (auto it = nominal.begin(); it != nominal.end(); ++it)
        nominalRows << it.key() + " " + it.value();
    EXPECT_EQ(nominalRows, (QStringList{"1100 0.00", "1200 91.20", "2200 -15.20", "4000 -76.00"}));
    EXPECT_EQ(cashRows(res), (QStringList{"591.20 VISA 2", "-500.00 VISA 8", "-91.20 VISA 9", "91.20 VISA 4"}));
    EXPECT_EQ(vatRows(), QStringList{"1 2027/1 76.00 15.20"});
    // With the ledger on, the invoice is in the sales ledger, settled by what was kept of the
    // deposit (the refund is not a receipt), and its nominal postings balance in the site's
    // period (no refusal for periods out of step came on the way); with it off, nothing goes
    // there.
    const QStringList ledger = accountsRows("SALTRANS", {"TYPE", "STATUS", "VALUE", "CASH", "YEAR", "PERIOD"});
    const QStringList ledgerNominal = accountsRows("NOMTRANS", {"CODE", "VALUE", "YEAR", "PERIOD"});
    if (ledgerOn()) {
        EXPECT_EQ(ledger, (QStringList{"1 3 91.20 -91.20 2027 1", "4 3 -91.20 91.20 2027 1"}));
        EXPECT_EQ(ledgerNominal, (QStringList{"1100 -91.20 2027 1", "1200 91.20 2027 1", "1100 91.20 2027 1",
                                              "4000 -76.00 2027 1", "2200 -15.20 2027 1"}));
    } else {
        EXPECT_EQ(ledger, QStringList{});
        EXPECT_EQ(ledgerNominal, QStringList{});
    }
    const QString rentalRevenue = booked(res, "TOTPRICE");
    s = nullptr;
    testsupport::closeQuietly(main);
    settle();

    // A backup and a restore with the toolbox; the rental is there afterwards.
    {
        ToolboxLog view;
        NoPanel panel;
        toolbox::TToolboxCore toolbox(&view, &panel);
        toolbox::TToolboxCore::TStartOptions options;
        options.commandLineFolder = folder;
        options.programFolder = programFolder;
        ASSERT_TRUE(toolbox.StartUp(options)) << texts().join("|").toStdString();
        shown();
        const QString backups = QDir(folder).filePath("Backup");
        toolbox.Backup(backups, true);
        EXPECT_EQ(shown(), QStringList{"The backup to folder " + backups + " is complete"});
        responder->script = {Answer::Yes, Answer::Ok};
        toolbox.Restore(backups);
        EXPECT_EQ(shown(), (QStringList{"Do you really want to proceed with the restore", "The restore is complete"}));
        toolbox.Close();
    }
    EXPECT_EQ(booked(res, "STATUS"), "2");
    EXPECT_EQ(booked(res, "LINVOICED"), "True");
    EXPECT_EQ(nominalTotals(), nominal);

    // The month end of October, with the rental in the monthly summary. The counter program
    // starts again on the restored data: their daily backup is made, and the fleet added today
    // is due on the insurers' database and is sent.
    startCounter();
    const QStringList restart = shown();
    ASSERT_EQ(restart.size(), 4) << restart.join("|").toStdString();
    EXPECT_TRUE(restart[0].startsWith("The daily backup is complete\n")) << restart[0].toStdString();
    EXPECT_EQ(restart.mid(1), (QStringList{"The MID report must be submitted today\nDo you want to submit the MID report",
                                           "This file has been sent successfully",
                                           "The MID information has now been submitted and updated"}));
    const QString printed = QDir(dir.path()).filePath("printed.pdf");
    TMonthEnd::SetPrinterSetup([printed](report::ReportPrinter& p, QWidget*) {
        p.printer().setOutputFormat(QPrinter::PdfFormat);
        p.printer().setOutputFileName(printed);
        return true;
    });
    auto* monthEnd = openFromMenu<TMonthEnd>("SysProc1Click");
    ASSERT_NE(monthEnd, nullptr) << texts().join("|").toStdString();
    ASSERT_TRUE(monthEnd->Opened()) << texts().join("|").toStdString();
    EXPECT_EQ(monthEnd->windowTitle(), "Month end for October 2026");
    monthEnd->Prepared->setText("ANN");
    monthEnd->Checked->setText("BOB");
    shown();
    monthEnd->btnGoClick();
    settle();
    TMonthEnd::SetPrinterSetup({});
    EXPECT_EQ(shown(), (QStringList{"This file has been sent successfully",
                                    "The report data transfer is complete\nMonth end complete"}));
    EXPECT_EQ(siteField("ACC_PERIOD"), "2");
    EXPECT_EQ(siteField("ACC_YEAR"), "2027");
    const QStringList summary = pdfLines(QDir(folder).filePath("MonthEnd/0022027 1.PDF"));
    EXPECT_TRUE(summary.join('\n').contains(rentalRevenue)) << summary.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ledger, NewSite, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "SalesLedgerOn" : "SalesLedgerOff";
                         });
