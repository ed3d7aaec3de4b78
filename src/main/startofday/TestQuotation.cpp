/*
 * Builds a made-up rental, sends it to the quotation server and reports whether a readable reply
 * came back. CreateVehicleTemp must fill the work table first, because SendToVemko binds the
 * rental's vehicle to it. SendToVemko then goes through building, connecting, exchanging and
 * reading, and a failure in one stage skips the later ones but not the closing steps. One byte
 * array carries the request out and the reply back, and copies of the reply are written to disk.
 */
#include "main/startofday/TestQuotation.h"

#include "db/Clock.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/QuoteVehicleTable.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "platform/FileNames.h"
#include "quote/ContactName.h"
#include "quote/CustomDataItem.h"
#include "quote/InsuranceDetails.h"
#include "quote/PaymentDetails.h"
#include "quote/PostalAddress.h"
#include "quote/RentalCharges.h"
#include "quote/VehicleDataSet.h"
#include "quote/VemkoContact.h"
#include "quote/VemkoException.h"
#include "quote/VemkoWizardRental.h"
#include "quote/net/EncryptedVemkoNetworkClient.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

namespace {

QString messageOf(const std::exception& e)
{
    // The service's own exceptions carry a QString, which is used directly; the text of other
    // exceptions is converted from the local 8-bit encoding.
    if (const auto* q = dynamic_cast<const quote::Exception*>(&e))
        return q->message();
    return QString::fromLocal8Bit(e.what());
}

// Writes a file whole or not at all; false when it could not be written.
bool writeFile(const QString& path, const QByteArray& data)
{
    // QSaveFile does not create missing folders, so the folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

void fillAddress(quote::TPostalAddress& a, const QString& street, const QString& locality, const QString& country,
                 const QString& postcode)
{
    a.SetNumberName(QStringLiteral("1"));
    a.SetStreet(street);
    a.SetLocality(locality);
    a.SetTown(QStringLiteral("Test town"));
    a.SetCounty(QStringLiteral("Test county"));
    a.SetCountry(country);
    a.SetPostcode(postcode);
}

} // namespace

QString CreateVehicleTemp(db::Table& vehicleTemp)
{
    // Fixed sample values; the returned path is what the caller needs to delete the table later.
    TQuoteVehicle v;
    v.category = QStringLiteral("Mini");
    v.insuranceGroup = 1;
    v.insuredValue = 5000.0;
    v.engineSize = 1000;
    v.engineType = QStringLiteral("Test Type");
    v.mileage = 10;
    v.registration = QStringLiteral("X999XXX");
    v.make = QStringLiteral("Test Make");
    v.model = QStringLiteral("Test Model");
    v.modelType = QStringLiteral("Test Type");
    v.fuel = QStringLiteral("Petrol");
    v.colour = QStringLiteral("White");
    // The last seven characters of a date such as 05/03/2024 are the month and year, 03/2024.
    v.monthYear = FormatDateDMY(db::today()).right(7);
    v.typeDescription = QStringLiteral("Car");
    return CreateQuoteVehicleTable(vehicleTemp, v);
}

QString NextTestAgreementNumber(db::Table& seqno)
{
    const Currency next = NextSequenceNumber(seqno, 9);
    // Test numbers count down from the top while the sequence counts up: sequence 1 gives 999998
    // and sequence 2 gives 999997. Each call uses up a number, even if the quote then fails.
    return FormatNumber6(Currency::fromInt(999999) - next);
}

QString QuoteCopyName(const QString& text)
{
    QString name;
    // Leaves out dots, slashes, colons and other punctuation, so the result is a single file name
    // and not a path: "{AB-12}/3.x" becomes "{AB-12}3x".
    for (const QChar c : text)
        if (c.isLetterOrNumber() || c == u'{' || c == u'}' || c == u'-' || c == u' ' || c == u'_')
            name += c;
    return name;
}

QString RemoteConnectionCheckText(const QString& raNumber, int result)
{
    // Every result other than TestQuoteSucceeded reads as failed.
    return QStringLiteral("The remote server connection check for test RA ") + raNumber + QStringLiteral(" ")
           + (result == TestQuoteSucceeded ? QStringLiteral("was successful (remote server)") : QStringLiteral("failed"));
}

int SendToVemko(int requestType, int rentalStatus, const QString& actionText, QString& raNumber, db::Table& system,
                db::Table& seqno, db::Table& vehicleTemp, const TTestQuoteSetup& setup)
{
    // Set before anything is built or sent, so the caller can name the test agreement after a
    // failure too.
    raNumber = NextTestAgreementNumber(seqno);
    ShowStatusMessage(QStringLiteral("Please wait... getting remote server data"));

    // Once failed is set, the remaining stages are passed over and errorText holds the reason for
    // the closing message.
    bool failed = false;
    bool local = false;
    bool read = false;
    QString errorText;
    // Holds the saved request until Exchange, and is read as the server's reply after it.
    QByteArray stream;

    auto rental = quote::TCustomData::Create<quote::TVemkoWizardRental>(nullptr);
    try {
        // One reading of the clock serves all three rental dates, so the expected return lies
        // exactly one day after the start.
        const QDateTime now = db::now();
        rental->BeginLoad(static_cast<quote::TVemkoRentalStatus>(rentalStatus));
        rental->SetSiteID(setup.siteId);

        quote::TVehicleDataSet& vehicle = rental->Vehicle();
        // The vehicle is given a pointer to the caller's table and the names of the fields to
        // read, so the table must stay open while the rental uses it, and these names must match
        // its columns.
        vehicle.SetDataSet(&vehicleTemp);
        vehicle.SetCategoryField(QStringLiteral("Category"));
        vehicle.SetInsuranceGroupField(QStringLiteral("InsuranceGroup"));
        vehicle.SetInsuranceValueField(QStringLiteral("InsuranceValue"));
        vehicle.SetEngineSizeField(QStringLiteral("VehicleEngineSize"));
        vehicle.SetEngineTypeField(QStringLiteral("VehicleEngineType"));
        vehicle.SetMileageField(QStringLiteral("VehicleMileage"));
        vehicle.SetVehicleTypeField(QStringLiteral("Type"));
        vehicle.SetRegistrationField(QStringLiteral("REG_NO"));
        vehicle.SetMakeField(QStringLiteral("MAKE"));
        vehicle.SetModelField(QStringLiteral("MODEL"));
        vehicle.SetModelTypeField(QStringLiteral("ModelType"));
        vehicle.SetFuelField(QStringLiteral("FuelType"));
        vehicle.SetColourField(QStringLiteral("COLOUR"));
        vehicle.SetMYoRField(QStringLiteral("MYoR"));

        rental->Items().SetValue(QStringLiteral("QuintarellVersion"), setup.versionText);
        rental->Items().SetValue(QStringLiteral("QuintarellLicence"), setup.siteNumber);
        rental->Items().SetValue(QStringLiteral("RANumber"), raNumber);

        // The hirer: a firm paying cash.
        quote::TVemkoWizardContact* hirer = rental->GetFirstContact();
        hirer->Name().SetFullName(QStringLiteral("Test company for Vemko check"));
        fillAddress(hirer->PostalAddress(), QStringLiteral("High Street"), QStringLiteral("Locality"),
                    QStringLiteral("United Kingdom"), setup.postcode);
        hirer->SetIsCompany(true);
        // The two contacts split the roles: the company pays but does not drive, and the second
        // contact is added as the driver and does not pay.
        hirer->SetIsDriver(false);
        hirer->SetIsPayee(true);
        hirer->PaymentDetails()->SetTypeText(QStringLiteral("Cash"));
        hirer->PaymentDetails()->SetPaymentType(quote::ptOther);

        // The driver.
        quote::TVemkoWizardContact* driver = rental->AddContact();
        driver->Name().SetFullName(FullName(QStringLiteral("Mr"), QStringLiteral("Driver"), true, QStringLiteral("Test")));
        fillAddress(driver->PostalAddress(), QStringLiteral("Test Street"), QStringLiteral("Test locality"),
                    QStringLiteral("Test country"), setup.postcode);
        driver->SetIsPayee(false);

        rental->SetCommencementDate(now);
        rental->SetFirstExpectedDate(now.addDays(1));
        rental->SetCurrentExpectedDate(now.addDays(1));
        rental->SetExpectedMileage(50);
        rental->SetHasInsuranceDetails(true);
        rental->SetRentalID(QString());
        rental->Charges().SetBaseRevenue(Currency());
        rental->Charges().SetTotalCost(Currency());
        quote::TInsuranceDetails* insurance = rental->InsuranceDetails();
        insurance->SetCompanyName(QStringLiteral("Test Insurance Company"));
        insurance->SetExpiryDate(QDateTime(QDate(2030, 12, 31), QTime(0, 0)));
        insurance->SetHaveCopy(true);
        insurance->SetPolicyNumber(QStringLiteral("123456"));
        rental->EndLoad();

        QBuffer request(&stream);
        // The rental is written out after EndLoad, when all its values are in place. An exception
        // here or in the steps above means that no connection is tried.
        request.open(QIODevice::WriteOnly);
        rental->SaveToStream(request, static_cast<quote::TVemkoMessageKind>(requestType));
    } catch (const std::exception& e) {
        failed = true;
        errorText = QStringLiteral("The remote server was unable to obtain a quote.\nError = ") + messageOf(e);
    }

    if (!failed) {
        quote::TEncryptedVemkoNetworkClient client;
        // The client takes a numeric address and a host name through different setters, so the
        // form of the setting decides which is called.
        if (quote::TVemkoNetworkClient::IsIPAddress(setup.host))
            client.SetAddress(setup.host);
        else
            client.SetHost(setup.host);
        client.SetPort(setup.options.port);
        client.SetReceiveTimeout(setup.options.receiveTimeout);
        client.SetExchangeTimeout(setup.options.exchangeTimeout);
        // Opening the connection and exchanging data share this opening text, and the exception's
        // own message is added to it.
        const QString prepared = QStringLiteral("The remote server was unable to make a connection to the internet to "
                                                "obtain a quote.\nIP address = ")
                                 + setup.host + QStringLiteral(" Port = ") + QString::number(setup.options.port)
                                 + QStringLiteral("\nError = ");
        // Repeats until the connection opens or the user declines another try; there is no limit
        // on the number of attempts. Declining counts as a failed check.
        for (;;) {
            try {
                client.Open();
                break;
            } catch (const std::exception& e) {
                if (!AskYesNo(QStringLiteral("No internet connection was made.\n"
                                             "Would you like to try the connection again"),
                              true)) {
                    failed = true;
                    errorText = prepared + messageOf(e);
                    break;
                }
            }
        }
        if (!failed) {
            try {
                // The exception is caught here so that Close below also runs after a failed
                // exchange.
                client.Exchange(stream);
            } catch (const std::exception& e) {
                failed = true;
                errorText = prepared + messageOf(e);
            }
            client.Close();
        }
    }

    if (!failed) {
        // The raw reply is saved before it is parsed, so it can still be examined when it proves
        // unreadable. The result of the write is ignored, because a missing copy does not change
        // the outcome of the check.
        writeFile(VemkoServerFile(), stream);
        try {
            QBuffer reply(&stream);
            reply.open(QIODevice::ReadOnly);
            // The return value is kept for UpdateDLocal below, while read records that parsing
            // finished without an exception.
            local = rental->LoadFromStream(reply, static_cast<quote::TVemkoMessageKind>(requestType));
            read = true;
        } catch (const std::exception& e) {
            failed = true;
            errorText = QStringLiteral("The remote server was unable to obtain a quote.\nError = ") + messageOf(e);
        }
        const QString quotes =
            platform::entryIgnoringCase(MainState().GetLocation(TMainState::LocDataFolder), QStringLiteral("VemkoQuotes"));
        // A reply that was read is named after its rental ID. One that was not is named after the
        // test agreement, such as "RA 999998", followed by whatever rental ID the object holds at
        // that point.
        const QString name = read ? QuoteCopyName(rental->RentalID())
                                  : QStringLiteral("RA ") + QuoteCopyName(raNumber + rental->RentalID());
        writeFile(QDir(quotes).filePath(name + QStringLiteral(".xml")), stream);
    }

    try {
        // After a success the flag from the reply is passed on; after a failure true is passed,
        // once the message has been shown.
        if (!failed)
            UpdateDLocal(system, local);
        // The rental goes before the function returns, because its vehicle still points to the
        // work table that the caller deletes next.
        rental.reset();
        ShowStatusMessage(QString());
        if (failed) {
            if (!errorText.isEmpty())
                AskOk(QStringLiteral("Remote server ") + actionText + QLatin1Char('\n') + errorText);
            UpdateDLocal(system, true);
        }
    } catch (const db::DbError& e) {
        // A database error here is shown, but it does not turn a successful quote into a failed
        // one.
        AskOk(e.message());
    }
    // Comes after the DLOCAL update so that the main window applies its rules to the new state.
    // Without a main window the step is skipped.
    if (TMain* main = TMain::Instance()) {
        main->CheckLocalServer(system);
        main->ShowMainCaption();
    }
    return failed ? TestQuoteFailed : TestQuoteSucceeded;
}
