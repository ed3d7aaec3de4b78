#pragma once
// TQuotes: the agreement screen's quotation area. It turns the booking on screen into a
// request of the insurer's quotation service, runs one step (quick quote, quote, accept,
// activate, complete) over the enciphered connection, writes the reply into the screen
// (quotation number, approval, insurance cost and levy, excesses, deposit), handles a
// decline, and keeps the two logs (agreement exceptions and quotation errors). It also
// carries the "Decline insurance" command and the vehicle exchange.
//
// While a step waits for the service the screen stays painted with the status text
// "Please wait... getting remote server data"; the user's input is held off until it ends.
#include "booking/BookingServices.h"
#include "booking/quotation/QuoteLogs.h"
#include "booking/quotation/QuoteScreen.h"
#include "main/genfunc/RemoteServerCheck.h"

#include <memory>

namespace quotation {
class TVehicleExchange;
}

class TQuotes : public TQuoteService {
public:
    TQuotes();
    ~TQuotes() override;

    bool Command(TBookMaint& screen, const QString& button) override;
    TQuoteResult SendToVemko(TBookMaint& screen, int step, int logType, const QString& stepText) override;
    void GetVemkoDetails(TBookMaint& screen) override;
    void AddVemkoException(TBookMaint& screen, std::int32_t reservation) override;
    void AddQuoteLog(TBookMaint& screen, int logType, const QString& postcode, Currency amount) override;
    bool ExchangeAllowed(TBookMaint& screen) override;
    // The reservation's rows of VEMKOERR in the page's grid (date, time, user, the step's quote
    // type), the message of the row chosen below it.
    void ShowVemkoExceptions(TBookMaint& screen, std::int32_t reservation) override;

    // How the service is reached: its port and time-outs (a receive time-out of 300000 ms
    // unless changed).
    void SetConnectionOptions(const TRemoteCheckOptions& options) { options_ = options; }
    const TRemoteCheckOptions& ConnectionOptions() const { return options_; }

    // The quotation's working values on this screen.
    quotation::TQuoteWorking& Working() { return working_; }

    // "Decline insurance": asks, shows the decline and abandons the operation in hand.
    void btnPanicClick(TBookMaint& screen);
    // The decline box ("The remote server has declined insurance for this renter"); false.
    bool ShowDeclined();
    // Takes CDW off the booking ("CDW has been declined for this renter").
    void RemoveCDW(TBookMaint& screen);

    // A VEMKOERR row with the given message (the decline's text, or the kept error). The
    // exceptions page, when it lists that reservation, shows the new row at once.
    void AddVemkoMessage(TBookMaint& screen, std::int64_t reservation, const QString& message);
    // The QUOTELOG row AddQuoteLog writes, made from the booking on screen.
    quotation::TQuoteLogRow QuoteLogRow(TBookMaint& screen, int logType, const QString& postcode, Currency amount);
    // The "Remote server details" group for the booking's quotation: shown with the quotation
    // number, approval and insurance figures while the booking has a quotation, else hidden.
    void ShowQuoteDetails(TBookMaint& screen) override;

    // The vehicle exchange of this screen.
    quotation::TVehicleExchange& Exchange(TBookMaint& screen);

private:
    quotation::TQuoteWorking working_;
    TRemoteCheckOptions options_;
    std::unique_ptr<quotation::TVehicleExchange> exchange_;
    std::int64_t shownReservation_ = -1; // the reservation the exceptions page lists
};
