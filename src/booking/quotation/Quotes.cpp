/*
 * Runs the insurance quotation of the agreement screen from the gathering of its figures to the
 * outcome. GetVemkoDetails must come first: it fills the working values that SendToVemko, the
 * request and the log rows read. SendToVemko then builds a message, exchanges it with the remote
 * server, lets ChooseOffer judge the reply, and writes the figures to the booking's model and
 * totals. A decline cancels the operation in hand, while a failure leaves its text in the working
 * values, where AddVemkoException can log it. The remaining methods serve the panic and exchange
 * buttons, the quotation labels and the list of logged messages.
 */
#include "booking/quotation/Quotes.h"

#include "booking/BookMaint.h"
#include "booking/BookingBinding.h"
#include "booking/BookingCodes.h"
#include "booking/quotation/QuoteFiles.h"
#include "booking/quotation/QuoteLogs.h"
#include "booking/quotation/QuoteRules.h"
#include "booking/quotation/VehicleExchange.h"
#include "db/Clock.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"
#include "main/shell/AskBoxes.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ProgramPaths.h"
#include "platform/WaitForWork.h"
#include "quote/InsuranceQuote.h"
#include "quote/QuoteMessages.h"
#include "quote/RentalCharges.h"
#include "quote/VemkoException.h"
#include "quote/VemkoWizardRental.h"
#include "quote/net/EncryptedVemkoNetworkClient.h"

#include <QBuffer>
#include <QDir>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>

using namespace quotation;

namespace {

// The two library exceptions carry their text as a QString, which is used as it is; for others
// what() is read in the local 8-bit encoding. The derived types must be tested before that
// fallback.
QString messageOf(const std::exception& e)
{
    if (const auto* q = dynamic_cast<const quote::Exception*>(&e))
        return q->message();
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromLocal8Bit(e.what());
}

const char UnableToObtain[] = "The remote server was unable to obtain a quote.\nError = ";

QString programFile(const QString& name)
{
    QString folder = MainState().GetLocation(TMainState::LocProgramFolder);
    if (folder.isEmpty())
        folder = DefaultProgramFolder();
    return QDir(folder).filePath(name);
}

// The "Remote server details" group, made the first time it is needed; its captions and figures
// then show the booking's model as the binding shows every other label.
void makeQuotePanel(TBookMaint& screen)
{
    // Rescan makes the binding take in the labels just built, so it must follow QuotePanel and
    // come before any Show that is to fill them.
    if (screen.Binding().ViewIfAny(booking::Box::VemkoQuotePanel))
        return;
    QuotePanel(screen);
    screen.Binding().Rescan();
}

// A time of the rental as the request gives it, "hh:mm:00" (":00" for no time).
QString requestTime(const QTime& time)
{
    return (time.isValid() ? time.toString(QStringLiteral("hh:mm")) : QString()) + QStringLiteral(":00");
}

// The captions of the group and its insurance figures, which follow the working totals; the
// quoted deposit as the booking's status and the operation say.
void showQuoteFigures(TBookMaint& screen)
{
    makeQuotePanel(screen);
    // The figures go up before the box states, which then settle how the deposit appears for this
    // status and operation.
    screen.Binding().Show();
    const TBookingState& st = screen.State();
    screen.ApplyBoxStates(booking::QuoteDepositStatesFor(st.CurrentStatus, st.OperationType));
}

} // namespace

TQuotes::TQuotes() = default;
// Defined here because destroying the unique_ptr member needs the full TVehicleExchange type,
// which this file includes.
TQuotes::~TQuotes() = default;

// Returns false for a button that is not one of these two, so the caller can offer it elsewhere.
bool TQuotes::Command(TBookMaint& screen, const QString& button)
{
    if (button == QLatin1String("btnPanic")) {
        btnPanicClick(screen);
        return true;
    }
    if (button == QLatin1String("btnExchange")) {
        Exchange(screen).btnExchangeClick();
        return true;
    }
    return false;
}

// Keeps one exchange helper and builds a new one when a different screen asks, comparing screens
// by address. Building a new one destroys the old, so the returned reference must not be kept
// across calls for another screen.
TVehicleExchange& TQuotes::Exchange(TBookMaint& screen)
{
    if (!exchange_ || &exchange_->Screen() != &screen)
        exchange_ = std::make_unique<TVehicleExchange>(screen, *this);
    return *exchange_;
}

bool TQuotes::ExchangeAllowed(TBookMaint& screen) { return Exchange(screen).CanExchangeVehicle(); }

// Copies the rental period and prices from the booking into the working values. It must run again
// after the booking changes, since SendToVemko takes the period, the days and the CDW charge from
// this copy. The accepted offer and the last error are left as they were.
void TQuotes::GetVemkoDetails(TBookMaint& screen)
{
    TQuoteWorking& w = working_;
    const TBookingModel& m = screen.Model();
    w.QuoteFromDate = FormatDateDMY(m.RentalFromDate);
    w.QuoteFromTime = requestTime(m.RentalFromTime);
    w.QuoteToDate = FormatDateDMY(m.RentalToDate);
    w.QuoteToTime = requestTime(m.RentalToTime);
    w.DaysChargedValue = Currency::fromInt(m.DaysCharged);
    w.DaysOnRentCount = m.DaysOnRent;
    w.QuoteCost = Currency();
    // CDW is charged on the days charged, not the days on rent. At 10.00 a day for 3 days the
    // charge is 30.00, and a rental revenue of 150.00 then leaves a quick-quote revenue of 120.00.
    w.CDWCharge = RoundMoney(m.CDWPerDay * w.DaysChargedValue);
    w.QuickQuoteRevenue = RoundMoney(screen.State().RentalRevenue - w.CDWCharge);
    w.QuotePostcode = screen.Model().PayerPostcode(screen.State().CompanyRental);
}

// The result is false in every case, so a caller can return it directly as its own refusal.
bool TQuotes::ShowDeclined()
{
    AskOk(QStringLiteral("The remote server has declined insurance for this renter"));
    return false;
}

// The daily rate must be zero before the repricing, or the extras and totals would be worked out
// with CDW still in them. The working charge is cleared as well, so a later request no longer asks
// for a CDW offer.
void TQuotes::RemoveCDW(TBookMaint& screen)
{
    screen.Model().CDWPerDay = Currency();
    screen.Binding().ShowAnew(booking::Box::CDWPerDay);
    // The extras and totals are priced again without CDW; the excesses on the screen stay.
    screen.Services().Pricing().RecalcExtras(screen);
    working_.CDWCharge = Currency();
    AskOk(QStringLiteral("CDW has been declined for this renter"));
}

// Lets the clerk decline by hand: it shows the same message as a remote decline and cancels the
// agreement, but sends nothing and writes no log row here.
void TQuotes::btnPanicClick(TBookMaint& screen)
{
    if (!AskYesNo(QStringLiteral("Do you want to decline this agreement"), true))
        return;
    ShowDeclined();
    screen.CancelTheLot(false);
}

// Only builds the row; AddQuoteLog appends it. The revenue comes from the working values, so it is
// the figure of the last GetVemkoDetails, while the days, names and registration are read from the
// booking as it stands now.
TQuoteLogRow TQuotes::QuoteLogRow(TBookMaint& screen, int logType, const QString& postcode, Currency amount)
{
    TQuoteLogRow row;
    row.logType = logType;
    row.cashOut = SafeStrToCurr(MainState().GetCashOut());
    row.at = db::now();
    row.agreement = screen.State().CurrentRANumber;
    row.hireDays = screen.Model().DaysOnRent;
    row.payDays = screen.Model().DaysCharged;
    row.cdw = amount;
    row.revenue = working_.QuickQuoteRevenue;
    row.postcode = postcode;
    row.renterName = screen.Model().RenterName;
    row.groupCode = booking::ChargedGroupCode(screen);
    row.user = MainState().GetUser();
    row.insurable = screen.State().InsuranceRevenue;
    row.registration = screen.Model().Registration;
    return row;
}

void TQuotes::AddQuoteLog(TBookMaint& screen, int logType, const QString& postcode, Currency amount)
{
    AppendQuoteLog(screen.Table(QStringLiteral("QuoteLog")), QuoteLogRow(screen, logType, postcode, amount));
}

void TQuotes::ShowQuoteDetails(TBookMaint& screen)
{
    const TBookingState& st = screen.State();
    // Puts back the labels of a quotation already held by the booking, without contacting the
    // server. The group is made by showQuoteFigures, so the states that show or hide it have to be
    // applied afterwards.
    screen.Model().QuoteCaption = st.QuoteNumber;
    screen.Model().ApprovalCaption = st.QuoteApproval;
    showQuoteFigures(screen);
    screen.ApplyBoxStates(booking::QuotePanelStatesFor(!st.QuoteNumber.isEmpty()));
}

// The row's type is the one set by the last SendToVemko, so a message should be logged before
// another step starts.
void TQuotes::AddVemkoMessage(TBookMaint& screen, std::int64_t reservation, const QString& message)
{
    TVemkoErrorRow row;
    row.year = MainState().PeriodNumbers(TMainState::PeriodAccYear);
    row.period = MainState().PeriodNumbers(TMainState::PeriodAccPeriod);
    row.reservation = reservation;
    row.at = db::now();
    row.user = MainState().GetUser();
    row.errorType = working_.QuoteType;
    row.message = message;
    AppendVemkoError(screen.Table(QStringLiteral("VemkoErr")), row);
    // Refreshes the list only if it is showing this reservation. A decline is logged under 0 and
    // so never triggers a refresh.
    if (reservation > 0 && reservation == shownReservation_)
        ShowVemkoExceptions(screen, std::int32_t(reservation));
}

void TQuotes::ShowVemkoExceptions(TBookMaint& screen, std::int32_t reservation)
{
    auto* grid = screen.Binding().View<QTableView>(booking::Box::DBGVemkoErr);
    // The rows are built as standard items, so a grid with any other model is left untouched.
    auto* model = grid ? qobject_cast<QStandardItemModel*>(grid->model()) : nullptr;
    if (!model)
        return;
    // The message of the row chosen, below the grid (added the first time the rows are listed).
    auto* memo = screen.Binding().ViewIfAny<QPlainTextEdit>(booking::Box::VemkoErrMessage);
    if (!memo) {
        memo = new QPlainTextEdit(grid->parentWidget());
        memo->setObjectName(booking::BoxName(booking::Box::VemkoErrMessage));
        memo->setReadOnly(true);
        if (auto* g = qobject_cast<QGridLayout*>(grid->parentWidget()->layout()))
            g->addWidget(memo, g->rowCount(), 0, 1, 2);
        // Connected once, when the memo is made, and tied to the memo's lifetime. It listens to
        // the grid's present selection model and holds the present item model, so giving the grid
        // another model would need a new connection.
        QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, memo,
                         [model, memo](const QModelIndex& current) {
                             memo->setPlainText(current.isValid() ? model->item(current.row(), 0)->data(Qt::UserRole).toString()
                                                                  : QString());
                         });
    }
    model->removeRows(0, model->rowCount());
    memo->clear();
    // Remembered even if the table turns out to be closed, so that a message added later for this
    // reservation lists it again.
    shownReservation_ = reservation;
    db::Table& t = screen.Table(QStringLiteral("VemkoErr"));
    if (!t.isOpen())
        return;
    const QString key = FormatNumber6(std::int64_t(reservation));
    t.setIndexName(QStringLiteral("RESNO"));
    // The index keeps a reservation's rows together, so the walk starts at the first match and
    // stops at the first row with another number.
    for (bool found = t.seek(key, db::SeekMode::Partial); found && !t.eof(); t.next()) {
        if (t.field(QStringLiteral("RESNO")).asInteger() != reservation)
            break;
        QList<QStandardItem*> row;
        auto* date = new QStandardItem(FormatDateDMY(t.field(QStringLiteral("ERRDATE")).asDate()));
        // The full message has no column; it travels in the user data of the first cell, where the
        // selection handler above picks it up.
        date->setData(t.field(QStringLiteral("ERRMESS")).asString(), Qt::UserRole);
        row << date << new QStandardItem(t.field(QStringLiteral("ERRTIME")).asString().trimmed())
            << new QStandardItem(t.field(QStringLiteral("USERNAME")).asString().trimmed())
            << new QStandardItem(QuoteTypeText(int(t.field(QStringLiteral("ERRTYPE")).asInteger())));
        model->appendRow(row);
    }
}

// Logs the error text of the last SendToVemko. The next call to that method clears the text, so
// this belongs directly after a failed step.
void TQuotes::AddVemkoException(TBookMaint& screen, std::int32_t reservation)
{
    AddVemkoMessage(screen, reservation, working_.QuoteError);
}

// Step 0 is the quick quote, sent from the working values alone; other steps send a full rental,
// step 1 has its reply saved, and step 3 brings the approval. The result variable acts as a gate:
// each stage runs only while it is still Answered, and the closing stages run whatever happened.
// Server, file and reading errors caught on the way become ServiceFailed with the reason in
// QuoteError.
TQuoteResult TQuotes::SendToVemko(TBookMaint& screen, int step, int logType, const QString& stepText)
{
    TQuoteWorking& w = working_;
    TBookingState& st = screen.State();
    TMain* main = TMain::Instance();
    // 1. The connection, the step's type and the wait text.
    if (main)
        main->ConnectToInternet();
    // AddVemkoMessage reads the type from here, so it is set before anything can fail. Clearing
    // the error keeps the text of an earlier step from being shown for this one.
    w.QuoteType = logType;
    w.QuoteError.clear();
    ShowStatusMessage(QStringLiteral("Please wait... getting remote server data"));

    TQuoteResult result = TQuoteResult::Answered;
    bool declined = false;
    bool local = false;
    // One buffer serves both directions: it holds the request until the exchange and the reply
    // after it.
    QByteArray stream;
    // The step number is used directly as the message kind, so the two numberings must stay in
    // line.
    const auto kind = static_cast<quote::TVemkoMessageKind>(step);
    auto rental = quote::TCustomData::Create<quote::TVemkoWizardRental>(nullptr);
    auto quickQuote = quote::TCustomData::Create<quote::TInsuranceQuote>(nullptr);
    const QDateTime start = QuoteDateTime(w.QuoteFromDate, w.QuoteFromTime);
    const QDateTime end = QuoteDateTime(w.QuoteToDate, w.QuoteToTime);
    const QString siteID = MainState().GetLocation(23);

    // 2. The request.
    if (step != 0) {
        const TBuildOutcome built = BuildRental(*rental, ReadQuoteRequest(screen, w, step, logType),
                                                &screen.Table(QStringLiteral("AdsVemko")));
        switch (built.result) {
        case TBuildResult::Built:
            break;
        // A refused driver is told at once and ends in Abandon, without the failure message and
        // local-server update below. The other failures only leave their text for stage 13 to
        // show.
        case TBuildResult::DriverRefused:
            AskOk(built.error);
            result = TQuoteResult::Abandon;
            break;
        case TBuildResult::ReadFailed:
            w.QuoteError = built.error;
            result = TQuoteResult::ServiceFailed;
            break;
        case TBuildResult::Failed:
            w.QuoteError = QString::fromLatin1(UnableToObtain) + built.error;
            result = TQuoteResult::ServiceFailed;
            break;
        }
    }
    if (result == TQuoteResult::Answered) {
        // 3-4. The message.
        try {
            QBuffer request(&stream);
            request.open(QIODevice::WriteOnly);
            if (step == 0)
                quote::WriteQuoteRequest(request, siteID, screen.Model().RenterName, w.QuotePostcode,
                                         QStringLiteral("Economy"), start, end, w.QuickQuoteRevenue, w.CDWCharge);
            else
                rental->SaveToStream(request, kind);
            // The debugging copy has to be written now, because the exchange puts the reply in the
            // same buffer.
            if (step != 0 && st.DebuggingOn)
                WriteQuoteCopy(programFile(QString::fromLatin1(QuotationRequestFileName)), stream);
        } catch (const std::exception& e) {
            w.QuoteError = QString::fromLatin1(UnableToObtain) + messageOf(e);
            result = TQuoteResult::ServiceFailed;
        }
    }
    if (result == TQuoteResult::Answered) {
        const QString host = MainState().GetLocation(24);
        quote::TEncryptedVemkoNetworkClient client;
        if (quote::TVemkoNetworkClient::IsIPAddress(host))
            client.SetAddress(host);
        else
            client.SetHost(host);
        client.SetPort(options_.port);
        client.SetReceiveTimeout(options_.receiveTimeout);
        client.SetExchangeTimeout(options_.exchangeTimeout);
        // 5. Connect, asking whether to try again while no connection is made.
        const QString prepared = QStringLiteral("The remote server was unable to make a connection to the internet to "
                                                "obtain a quote.\nIP address = ")
                                 + host + QStringLiteral(" Port = ") + QString::number(options_.port)
                                 + QStringLiteral("\nError = ");
        // Repeats until the connection opens or the clerk gives up. Giving up leaves QuoteError
        // empty, so stage 13 does not show a second message but still records the failure in the
        // System table.
        for (;;) {
            try {
                // The lambda holds the client by reference, so this relies on WaitForWork
                // returning only when the work is done and passing on what it throws.
                platform::WaitForWork([&client] { client.Open(); });
                break;
            } catch (const std::exception&) {
                if (!AskYesNo(QStringLiteral("No internet connection was made.\nWould you like to try the connection again"),
                              true)) {
                    result = TQuoteResult::ServiceFailed;
                    break;
                }
            }
        }
        // 6. The exchange.
        if (result == TQuoteResult::Answered) {
            try {
                platform::WaitForWork([&client, &stream] { client.Exchange(stream); });
            } catch (const std::exception& e) {
                w.QuoteError = prepared + messageOf(e);
                result = TQuoteResult::ServiceFailed;
            }
        }
        if (result == TQuoteResult::Answered) {
            // 7. The reply as received (without card data).
            WriteQuoteCopy(VemkoServerFile(), stream);
            // 8. Reading it.
            bool read = false;
            try {
                QBuffer reply(&stream);
                reply.open(QIODevice::ReadOnly);
                // Both readers return the flag that UpdateDLocal later writes to the System table;
                // a failed step writes true instead.
                local = step == 0 ? quote::ReadQuoteReply(reply, *quickQuote) : rental->LoadFromStream(reply, kind);
                read = true;
            } catch (const std::exception& e) {
                if (step == 0 && messageOf(e) == QLatin1String(quote::msg::NoOffers)) {
                    // A quick quote without offers is the insurer's decline, as for the other steps.
                    quickQuote->Clear();
                    read = true;
                } else {
                    w.QuoteError = QString::fromLatin1(UnableToObtain) + messageOf(e);
                    result = TQuoteResult::ServiceFailed;
                }
            }
            // 9. The quote step's reply kept for the later steps.
            if (step == 1) {
                // A reply that was read is stored under its rental ID, the name the later steps
                // look for through QuoteNumber. One that could not be read is still kept, with the
                // agreement number in front: for RA 1234 the name starts with "RA " and that
                // number.
                const QString name = read ? rental->RentalID()
                                          : QStringLiteral("RA ") + FormatNumber6(std::int64_t(st.CurrentRANumber))
                                                + rental->RentalID();
                QDir().mkpath(QuotesFolder());
                WriteQuoteCopy(SavedQuotePath(name), stream);
            }
        }
        // 10. Close.
        client.Close();
    }

    // 11. The answer onto the screen.
    if (result == TQuoteResult::Answered) {
        try {
            TBookingModel& m = screen.Model();
            m.QuoteCaption = QStringLiteral("Enquiry only");
            m.ApprovalCaption.clear();
            // Points into either the quick quote or the rental, so it may be used only until those
            // are freed in stage 12.
            const quote::TInsuranceQuote* quote = quickQuote.get();
            if (step != 0) {
                st.QuoteNumber = rental->RentalID();
                quote = &rental->Charges().Quote();
                m.QuoteCaption = st.QuoteNumber;
            }
            showQuoteFigures(screen);
            db::Table& system = screen.Table(QStringLiteral("System"));
            if (system.isOpen())
                UpdateDLocal(system, local);
            screen.ShowPage(booking::BookPage::ChargeDetails);
            screen.ApplyBoxStates(booking::QuotePanelStatesFor(true));

            TOfferInput in;
            in.ownInsurance = st.OwnInsuranceRental;
            in.independentSite = st.IsIndependentSite;
            in.cdwCharge = w.CDWCharge;
            // Taken before the model's excesses are overwritten below, because ChooseOffer
            // compares the quoted amounts with the clerk's own.
            in.screenDamage = screen.Model().Damage;
            in.screenTheft = screen.Model().Theft;
            in.levyFraction = st.IPTFraction;
            const TOfferOutcome outcome = ChooseOffer(*quote, in);
            w.QuoteOffered = !outcome.declined;
            if (outcome.declined) {
                declined = true;
                ShowDeclined();
                // Logged before RemoveCDW could clear the charge and before the booking is
                // cancelled, while its names and amounts are still there.
                AddQuoteLog(screen, qlDeclined, w.QuotePostcode, w.CDWCharge);
                TDeclinePeople people;
                people.renterName = screen.Model().RenterName;
                people.driverName = screen.Text(QStringLiteral("DDriverName"));
                for (int d = 2; d <= 3; ++d) {
                    const QString D = QStringLiteral("Driver%1").arg(d);
                    if (!screen.Text(D + "Surname").trimmed().isEmpty())
                        people.additionalDrivers << (screen.Text(D + "Title") + QLatin1Char(' ')
                                                     + screen.Text(D + "Forename") + QLatin1Char(' ')
                                                     + screen.Text(D + "Surname"));
                }
                AddVemkoMessage(screen, 0, DeclineText(st.CurrentRANumber, people));
            }
            // Clears the figures of an earlier quotation first, so that a reply without a matching
            // offer leaves no old cost or levy behind.
            for (int f : {33, 34, 35, 36, 38, 39, 27})
                SetTotal(screen, f, Currency());
            // Must come before the deposit is worked out: it reprices the booking without CDW, and
            // the deposit is built on the invoice total that results.
            if (outcome.cdwRemoved)
                RemoveCDW(screen);
            if (outcome.matched) {
                SetTotal(screen, TotalField::QuoteCost, outcome.cost);
                SetTotal(screen, TotalField::QuoteLevy, outcome.levy);
                w.AcceptedOffer = outcome.offer;
            }
            if (step == 3) {
                st.QuoteApproval = quote->Approval();
                m.ApprovalCaption = st.QuoteApproval;
            }
            SetTotal(screen, TotalField::DamageExcess, outcome.damageExcess);
            SetTotal(screen, TotalField::QuoteTheftExcess, outcome.theftExcess);
            SetTotal(screen, TotalField::TheftExcess, outcome.theftExcess);
            // An invoice total of 200.00 with a damage excess of 500.00 asks for a deposit of
            // 700.00.
            SetTotal(screen, TotalField::QuoteDeposit, TotalOf(screen, TotalField::InvoiceTotal) + outcome.damageExcess);
            // The excesses the offer carries, shown as the quotation writes them ("%7.2f").
            screen.Model().Damage = outcome.damageExcess;
            screen.Model().Theft = outcome.theftExcess;
            screen.Binding().ShowAnew(booking::Box::DamageLiability, outcome.damageExcess.format(7, 2));
            screen.Binding().ShowAnew(booking::Box::TheftLiability, outcome.theftExcess.format(7, 2));
            // Read back from the totals, so it is zero when no offer matched.
            w.QuoteCost = TotalOf(screen, TotalField::QuoteCost);
            showQuoteFigures(screen);
        } catch (const std::exception& e) {
            w.QuoteError = QString::fromLatin1(UnableToObtain) + messageOf(e);
            result = TQuoteResult::ServiceFailed;
            // A failure while the answer is being shown counts as a service failure, so the
            // operation is not cancelled as a decline even if one had been found.
            declined = false;
        }
    }

    // 12. Free the messages.
    try {
        // The quote pointer above is dead from here on; what later code needs is already in the
        // booking's state, the totals and the working values.
        rental.reset();
        quickQuote.reset();
    } catch (const std::exception& e) {
        w.QuoteError = (step == 0 ? QStringLiteral("Closing InsQuote - ") : QStringLiteral("Closing Rental - "))
                       + messageOf(e);
        result = TQuoteResult::ServiceFailed;
    }

    // 13. The outcome told.
    ShowStatusMessage(QString());
    if (result == TQuoteResult::ServiceFailed) {
        if (!w.QuoteError.isEmpty())
            AskOk(QStringLiteral("Remote server ") + stepText + QLatin1Char('\n') + w.QuoteError);
        // A database error is told here and goes no further, so the steps below still run.
        try {
            db::Table& system = screen.Table(QStringLiteral("System"));
            if (system.isOpen())
                UpdateDLocal(system, true);
        } catch (const db::DbError& e) {
            AskOk(e.message());
        }
    }
    // 14. A decline abandons the operation in hand.
    if (declined) {
        // Left until the reply is freed and the status message cleared, since cancelling ends the
        // operation whose booking the stages above were still reading and writing.
        screen.CancelTheLot(false);
        result = TQuoteResult::Declined;
    }
    // 15. The main window's remote-server rules.
    if (main) {
        // Runs for each outcome, and after the System table has been updated, so the check works
        // on the flag this step has just written.
        db::Table& system = screen.Table(QStringLiteral("System"));
        if (system.isOpen())
            main->CheckLocalServer(system);
        main->ShowMainCaption();
    }
    return result;
}
