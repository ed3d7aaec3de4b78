// The green card request on real tables, sent to a real FTP server on loopback: the card's
// dates, the drivers, the log record and the transfer table, a booking without a vehicle,
// the resubmission, and the no-connection path with the server stopped.
#include "BookWindowsFixture.h"
#include "main/genfunc/SealedTables.h"
#include "db/SealedFile.h"

#include "booking/greencard/GCMce.h"
#include "booking/greencard/GreenCardCore.h"
#include "dataui/DataGrid.h"
#include "dataui/DataLink.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "main/transfer/FileTransfer.h"
#include "support/FtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace bookwindowstest;
using platform::Answer;
using testsupport::FtpTestServer;

namespace {

// The three texts are compared word for word, line break included. A successful sending shows
// kSent and then kOrdered. When the connection is given up, kRetry is the last text and kOrdered
// must not appear.
const QString kOrdered = "Your Green Card/European Travel Document has been ordered\n"
                         "Please wait for confirmation from the Insurance department before allowing the vehicle to be "
                         "used overseas";
const QString kSent = "This file has been sent successfully";
const QString kRetry = "No Internet connection was made. Do you want to try again";

// Each test starts from the same tables and a fresh FTP server. Booking 57 has a vehicle and a
// driver, while booking 58 has neither. Both start on the same day for the same number of days, so
// only their return times make the cards end on different dates.
struct GreenCard : BookWindowsFixture {
    std::unique_ptr<FtpTestServer> server;
    TFileTransfer transfer;
    TGCMce* w = nullptr;

    void SetUp() override
    {
        BookWindowsFixture::SetUp();
        // The clock stands still at 1 May 2008, so the REQUESTED date in the log and the
        // RequestedOn label can be checked against a constant.
        db::setFixedNow(QDateTime(QDate(2008, 5, 1), QTime(10, 0)));
        // This number is expected in the FAX field of the transfer table. It differs from the
        // contact number typed by fillIn, so a mix-up of the two would show.
        MainState().SetLocation(8, "0113 555 0101");
        server = std::make_unique<FtpTestServer>();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(server->ok()) << server->errors().toStdString();
        QDir().mkpath(server->path("data/gcard"));
        transfer.SetLogin({FtpTestServer::User, FtpTestServer::Password, server->host()});
        addMake(7, "Ford", "Focus");
        addMake(8, "Vauxhall", "Astra", true);
        // Unit order and registration order are opposed on purpose: unit 12 is AB06CDE and unit 13
        // is AA01ZZZ. A list sorted by registration therefore shows unit 13 first, which the
        // vehicle choice test relies on.
        addVehicle(12, "AB06CDE", {{"VTYPE", 7}});
        addVehicle(13, "AA01ZZZ", {{"VTYPE", 8}});
        addRenter(101, "One", "Anne", {{"TITLE", "Mrs"}});
        addBooking(57, {{"UNIT", 12},
                        {"STARTDATE", QDate(2008, 5, 10)},
                        {"HIREDAYS", 3},
                        {"TIMEOUT", 9.00},
                        {"TIMEIN", 10.00},
                        {"DRIVER1", 101}});
        addBooking(58, {{"UNIT", 0}, {"STARTDATE", QDate(2008, 5, 10)}, {"HIREDAYS", 3}, {"TIMEOUT", 9.00}, {"TIMEIN", 8.00}});
        w = keep(new TGCMce());
        // The window is given the address of the fixture's transfer object, and the resubmission
        // test later changes the login on that same object. The second argument is the licence
        // number: it fills the LICENCE field and is put in front of the file name on the server.
        w->SetTransfer(&transfer, "00123");
    }
    // findChild matches both the object name and the type and returns null when nothing fits.
    // Callers use the result unchecked, so the name and type must be those of a control in the
    // window.
    template <class T> T* child(const char* name) { return w->findChild<T*>(QString::fromLatin1(name)); }
    // Request 0 opens a new card for the given unit and booking. Any other number used here is the
    // SEQNO of an existing log record, which is opened for resubmission.
    void showRequest(qint64 request, qint64 unit, qint64 resno)
    {
        w->SetGCData(request, unit, resno);
        w->show();
        settle();
    }
    void fillIn()
    {
        child<QLineEdit>("Countries")->setText("France, Spain");
        child<QLineEdit>("Phone")->setText("0113 555 0199");
    }
    QString exportFile(const QString& name) const { return QDir(folder).filePath("Export/" + name); }
    // A field of the one record of a transfer table.
    QString transferField(const QString& path, const QString& field)
    {
        db::Table t;
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns a string.
        EXPECT_TRUE(db::IsSealedFile(path)) << "the table leaves the machine sealed";
        OpenNamedTable(t, path);
        t.first();
        const QString v = t.field(field).asString();
        t.close();
        db::Database::forget(path);
        return v;
    }
    // Sets the last number used, not the next one: with 122 stored, the next request becomes 123.
    // Tests that leave the counter alone get number 1 for their first request.
    void setCounter10(int value)
    {
        db::Table t;
        open(t, "SEQNO");
        // A failure here leaves only this helper. The test is marked as failed but carries on with
        // the counter unchanged.
        ASSERT_TRUE(t.gotoRecord(10));
        t.edit();
        t.field("SEQNO").setAsInteger(value);
        t.post();
    }
};

} // namespace

TEST(GreenCardRules, CardDatesAndFileName)
{
    // Three days from 10 May reach 13 May. A vehicle out at 9.00 and back at 10.00 is back later
    // in the day than it left, and the card ends a day earlier, on 12 May. Back at 8.00, or at
    // exactly 9.00, it keeps 13 May.
    EXPECT_EQ(greencard::CardValidTo(QDate(2008, 5, 10), 3, 9.00, 10.00), QDate(2008, 5, 12));
    EXPECT_EQ(greencard::CardValidTo(QDate(2008, 5, 10), 3, 9.00, 8.00), QDate(2008, 5, 13));
    EXPECT_EQ(greencard::CardValidTo(QDate(2008, 5, 10), 3, 9.00, 9.00), QDate(2008, 5, 13));
    EXPECT_EQ(greencard::TransferFileName(57), "GC57.ADT");
    EXPECT_EQ(greencard::TransferFileName(123), "GC123.ADT");
}

TEST_F(GreenCard, NewRequestIsRecordedAndSent)
{
    setCounter10(122);
    showRequest(0, 12, 57);
    EXPECT_EQ(child<QLineEdit>("DFrom")->text(), "10/05/2008");
    EXPECT_EQ(child<QLineEdit>("DTo")->text(), "12/05/2008");
    EXPECT_TRUE(child<QLabel>("Driver1")->isVisible());
    EXPECT_EQ(child<QLabel>("Driver1")->text(), "Mrs Anne One");
    EXPECT_FALSE(child<QLabel>("Driver2")->isVisible());
    EXPECT_FALSE(child<QLabel>("Driver3")->isVisible());
    EXPECT_TRUE(child<QWidget>("VehiclePanel")->isVisible());
    EXPECT_EQ(child<QLabel>("VehicleReg")->text(), "AB06CDE");
    EXPECT_FALSE(child<QToolButton>("btnResubmit")->isEnabled());

    // The fields are checked in order, countries before telephone, and the first one missing gives
    // the only message. No question is asked and the window stays open, so the same request can be
    // completed below.
    w->btnAcceptClick();
    EXPECT_EQ(texts(), QStringList({"Please enter the countries to be visited"}));
    forget();
    child<QLineEdit>("Countries")->setText("France");
    w->btnAcceptClick();
    EXPECT_EQ(texts(), QStringList({"Please enter a contact telephone number"}));
    forget();
    // This replaces the "France" typed above, which is why the log is expected to hold "France,
    // Spain".
    fillIn();
    script({Answer::Yes});
    w->btnAcceptClick();
    EXPECT_EQ(texts(), QStringList({"Accept changes to this Green Card", kSent, kOrdered}));
    EXPECT_FALSE(w->isVisible());

    EXPECT_EQ(count("GCARD"), 1);
    db::Table log;
    open(log, "GCARD", "SEQNO");
    EXPECT_EQ(log.field("SEQNO").asInteger(), 123);
    EXPECT_EQ(log.field("RESNO").asInteger(), 57);
    EXPECT_EQ(log.field("UNIT").asInteger(), 12);
    EXPECT_EQ(log.field("COUNTRIES").asString(), "France, Spain");
    EXPECT_EQ(log.field("DTO").asDate(), QDate(2008, 5, 12));
    EXPECT_EQ(log.field("USER").asString(), "CLERK");
    EXPECT_EQ(log.field("REQUESTED").asDate(), QDate(2008, 5, 1));
    log.close();

    server->events("RECEIVED", 1);
    // The server's name for the file is the licence number followed by the transfer file name:
    // 00123 and GC123.ADT.
    const QString sent = server->path("data/gcard/00123GC123.ADT");
    ASSERT_TRUE(QFile::exists(sent)) << server->events().join('\n').toStdString();
    EXPECT_EQ(transferField(sent, "RESNO"), "57");
    EXPECT_EQ(transferField(sent, "MAKE"), "Ford");
    EXPECT_EQ(transferField(sent, "MODEL"), "Focus");
    EXPECT_EQ(transferField(sent, "REGNO"), "AB06CDE");
    EXPECT_EQ(transferField(sent, "DRIVER1"), "Mrs Anne One");
    EXPECT_EQ(transferField(sent, "DRIVER2"), "");
    EXPECT_EQ(transferField(sent, "DRIVER3"), "");
    EXPECT_EQ(transferField(sent, "FAX"), "0113 555 0101");
    EXPECT_EQ(transferField(sent, "LICENCE"), "00123");
    EXPECT_EQ(transferField(sent, "RESUBMIT"), "False");
}

TEST_F(GreenCard, ABookingWithoutAVehicleNeedsTheVehicleChosen)
{
    showRequest(0, 0, 58);
    EXPECT_EQ(child<QLineEdit>("DTo")->text(), "13/05/2008");
    EXPECT_FALSE(child<QWidget>("VehiclePanel")->isVisible());
    ASSERT_TRUE(w->VehicleGrid()->isVisible());
    fillIn();
    w->btnAcceptClick();
    EXPECT_EQ(texts(), QStringList({"Please choose the vehicle for this Green Card"}));
    EXPECT_EQ(count("GCARD"), 0);
    forget();
    // The list is in registration order: AA01ZZZ (unit 13) first.
    dataui::DataLink* link = w->VehicleGrid()->link();
    ASSERT_TRUE(link);
    // The first row is unit 13, so one step on reaches unit 12. Choosing the second row shows that
    // the window takes the current row and not simply the first.
    link->first();
    link->next();
    w->VehicleChosen();
    EXPECT_EQ(w->ChosenUnit(), 12);
    script({Answer::Yes});
    w->btnAcceptClick();
    db::Table log;
    open(log, "GCARD", "SEQNO");
    EXPECT_EQ(log.field("UNIT").asInteger(), 12);
}

TEST_F(GreenCard, NoConnectionKeepsTheRequestAndResubmitSendsIt)
{
    showRequest(0, 12, 57);
    fillIn();
    server->stop();
    script({Answer::Yes, Answer::No}); // accept; do not try the connection again
    w->btnAcceptClick();
    EXPECT_EQ(texts(), QStringList({"Accept changes to this Green Card", kRetry})) << "no ordered message";
    EXPECT_EQ(count("GCARD"), 1);
    // The unsent table stays in the Export folder under its plain name, without the licence number
    // that the server's copy carries.
    EXPECT_TRUE(QFile::exists(exportFile("GC1.ADT")));
    EXPECT_EQ(transferField(exportFile("GC1.ADT"), "RESUBMIT"), "False");

    // The server is back: the request is sent again from its log record.
    server = std::make_unique<FtpTestServer>();
    ASSERT_TRUE(server->ok());
    // The new server has its own folder and address, so the target directory must be made again
    // and the login set again before anything is sent.
    QDir().mkpath(server->path("data/gcard"));
    transfer.SetLogin({FtpTestServer::User, FtpTestServer::Password, server->host()});
    forget();
    // Request 1 is the log record written in the first half of the test.
    showRequest(1, 12, 57);
    EXPECT_TRUE(child<QToolButton>("btnResubmit")->isEnabled());
    // The two buttons exclude each other: a new request can only be accepted, a logged one only
    // resubmitted.
    EXPECT_FALSE(child<QToolButton>("btnAccept")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>("Countries")->isReadOnly());
    EXPECT_EQ(child<QLineEdit>("Countries")->text(), "France, Spain");
    EXPECT_EQ(child<QLabel>("RequestedBy")->text(), "CLERK");
    EXPECT_EQ(child<QLabel>("RequestedOn")->text(), "01/05/2008");
    script({Answer::Yes});
    w->btnResubmitClick();
    EXPECT_EQ(texts(), QStringList({"Do you really want to resubmit this Green Card", kSent, kOrdered}));
    EXPECT_EQ(count("GCARD"), 1) << "the log record is not duplicated";
    server->events("RECEIVED", 1);
    // Resubmission keeps the number of the first attempt, so the file is again GC1. Only the
    // RESUBMIT field tells the two apart, "False" in the exported table and "True" here.
    const QString sent = server->path("data/gcard/00123GC1.ADT");
    ASSERT_TRUE(QFile::exists(sent));
    EXPECT_EQ(transferField(sent, "RESUBMIT"), "True");
    EXPECT_EQ(transferField(sent, "COUNTRIES"), "France, Spain");
}

TEST_F(GreenCard, RejectRecordsNothing)
{
    showRequest(0, 12, 57);
    fillIn();
    script({Answer::Yes});
    // Answering Yes closes the window without writing to the log, even though all fields were
    // filled in.
    w->btnRejectClick();
    EXPECT_EQ(texts(), QStringList({"Do you want to remove this Green Card"}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(count("GCARD"), 0);
}

TEST_F(GreenCard, NothingIsSentWhenTheRequestCannotBeNumbered)
{
    // One request recorded and sent: its log record is the one a later failure would find.
    showRequest(0, 12, 57);
    fillIn();
    script({Answer::Yes});
    w->btnAcceptClick();
    ASSERT_EQ(texts(), QStringList({"Accept changes to this Green Card", kSent, kOrdered}));
    server->events("RECEIVED", 1);
    ASSERT_TRUE(QFile::exists(server->path("data/gcard/00123GC1.ADT")));
    // With the first file removed, any file found in the directory at the end must have come from
    // the second attempt.
    QFile::remove(server->path("data/gcard/00123GC1.ADT"));

    // The sequence table is gone: the request is neither recorded nor sent, and the earlier
    // request is not sent again in its place.
    db::Database::openFolder(folder)->dropTable("SEQNO");
    forget();
    showRequest(0, 12, 57);
    fillIn();
    script({Answer::Yes});
    w->btnAcceptClick();
    // The wording of the error is left open: there must be exactly one text after the question,
    // and it must not be kSent. The size is asserted first because first() and last() need a list
    // that is not empty.
    ASSERT_EQ(texts().size(), 2) << texts().join('|').toStdString();
    EXPECT_EQ(texts().first(), "Accept changes to this Green Card");
    EXPECT_NE(texts().last(), kSent);
    EXPECT_FALSE(w->isVisible());
    // The one record is that of the earlier request.
    EXPECT_EQ(count("GCARD"), 1);
    EXPECT_TRUE(QDir(server->path("data/gcard")).entryList(QDir::Files).isEmpty());
}
