#pragma once
// The invoice panel of a long agreement: interim invoices of the days run so far (rent at the
// daily rate and the extras not yet invoiced, with an estimated mileage) and, when an agreement
// with interim invoices is closed, its final invoice. Raising an invoice writes INTERIM, the
// EXTRA lines, the booking's invoiced-to-date figures, the vehicle, the invoice's postings and
// its accounts posting (queued as a booking save queues it) in one transaction, applies the
// queued posting to the accounts folder, then prints the invoice. A final invoice closes the
// agreement as its book-in would: the screen's fields of the row, the audit row and the vehicle
// back in the fleet; the row's invoice goods, VAT and levy are then those of all its invoices.
// Issued invoices are reprinted or previewed from the Sundry page's grid.
#include "booking/documents/DocumentRules.h"

#include <QDate>
#include <QString>
#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

class TBookMaint;
class TDocuments;
class QLineEdit;
class QStandardItemModel;
class QTableView;

class TInterimInvoices {
public:
    explicit TInterimInvoices(TDocuments& documents);

    // Builds the panel's boxes into the screen's invoice panel (once per screen).
    void Attach(TBookMaint& screen);

    // "Produce an interim invoice for this agreement".
    void btnInterimClick(TBookMaint& screen);
    // Opens the panel for an interim invoice or the final invoice of a closing agreement.
    void Open(TBookMaint& screen, bool final);
    // The extras grid and every total of the panel.
    void BuildInterimGrid(TBookMaint& screen);
    bool InterimDaysExit(TBookMaint& screen);
    bool IMileageExit(TBookMaint& screen);
    // A click in the quantity column of a per-day extra of a final invoice.
    void InterimGridClickCell(TBookMaint& screen, int row, int column);
    // Raises the invoice; false when a question stopped it or the writing failed.
    bool btnAddInterimClick(TBookMaint& screen);
    void btnRejectInterimClick(TBookMaint& screen);
    // Reprints (or previews) the issued invoice in the given row of "Interim invoices issued".
    void ReprintInterim(TBookMaint& screen, int row, bool preview);
    // Fills the grid of issued invoices for the booking on screen.
    void ShowIssued(TBookMaint& screen);

    // The panel's state, for the screen and tests. The days, the estimated mileage and the
    // invoice's figures are the booking model's (TBookingModel::Interim), shown in the panel.
    bool IsOpen() const { return open_; }
    bool IsFinal() const { return final_; }
    const std::vector<documents::TInterimExtra>& Extras() const { return extras_; }

private:
    void ShowTotals(TBookMaint& screen);
    void Close(TBookMaint& screen);
    // The book-in's date checks, again for the final invoice; a refused date closes the panel
    // and leaves the book-in on the booking page with the date focused.
    bool FinalDatesValid(TBookMaint& screen);
    // Writes the invoice (one transaction); throws with the user's message on failure.
    void WriteInvoice(TBookMaint& screen, int sequence);

    TDocuments& documents_;
    // The context of the panel's connections: they end with this object, before the screen's
    // widgets go (a focused box still reports its exit while the screen closes).
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    TBookMaint* attached_ = nullptr;
    bool open_ = false;
    bool final_ = false;
    int payDays_ = 0;
    int invoicedDays_ = 0;
    int daysCharged_ = 0;
    QDate rentFrom_;
    std::vector<documents::TInterimExtra> extras_;
    std::vector<int> extraRows_; // the EXTRA record each grid row came from (RECNO order)
    documents::TInterimInput input_;
};
