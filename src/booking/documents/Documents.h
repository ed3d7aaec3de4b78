#pragma once
// TDocuments: the agreement screen's command bar state and everything it prints. It sets
// which commands the booking on screen offers, prints, previews or saves as PDF the
// reservation confirmation (or quote enquiry), the rental agreement and the invoice with its
// interim, credit-note and deposit-refund forms, opens the claim and green-card windows for
// the booking, and raises the interim and final invoices of long agreements (InterimInvoice).
#include "booking/BookingServices.h"
#include "booking/documents/DocumentRules.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;
class TInterimInvoices;
namespace report {
class PreparedReport;
class ReportPrinter;
} // namespace report

namespace documents {
class TDocumentLayout;
class TQRAgreement;
class TQRConfirmation;
class TQRInvoice;
} // namespace documents

// Where documents go: the printer (its dialog and the job), the preview and the PDF viewer.
// Tests replace it with a recording stand-in.
class TDocumentOutput {
public:
    TDocumentOutput();
    virtual ~TDocumentOutput();
    // The printer dialog; false when it was cancelled.
    virtual bool ChoosePrinter(QWidget* parent);
    // The document the next printer dialog is for (its PDF file's path): printed to a file, it
    // is offered under that name, numbered on when such a file is there already.
    void SetDocumentFile(const QString& path) { documentFile_ = path; }
    virtual bool Print(const report::PreparedReport& report, QString* error);
    // The modal preview, returning when it is closed.
    virtual void Preview(const report::PreparedReport& report, QWidget* parent);
    // Opens a finished PDF in the desktop's viewer and waits for it.
    virtual void OpenDocument(const QString& path);

private:
    std::unique_ptr<report::ReportPrinter> printer_;
    QString documentFile_;
};

// The claim and green-card windows of the run. Each shows its window modally for the booking
// and returns false when it cannot be shown (already open).
class TBookingWindowsLink {
public:
    virtual ~TBookingWindowsLink() = default;
    virtual bool ShowClaim(bool isNew, bool showDriverChoice, int claimType, qint64 unit, qint64 agreement,
                           qint64 claim);
    virtual bool ShowGreenCard(qint64 request, qint64 unit, qint64 reservation);
};

// The figures an invoice prints, as its caller passes them.
struct TInvoiceArgs {
    bool asPdf = false;
    bool copy = false;
    bool amendment = false;
    int interim = 0; // sequence of the invoice through the invoice panel; 0 for the final invoice
    QDate invoiceDate;
    int days = 0;
    Currency goods, vat;
    bool preview = false;
    Currency rentGoods, rentVAT;
    QDate periodStart, periodEnd;
    QString mileageEstimate;
};

class TDocuments : public TDocumentService {
public:
    TDocuments();
    ~TDocuments() override;

    // ---- the area's contract ----
    bool Command(TBookMaint& screen, const QString& button) override;
    void SetupButtons(TBookMaint& screen) override;
    void ShowInterimPanel(TBookMaint& screen) override;
    void RePrintForm(TBookMaint& screen, bool print, bool reprint, bool askQuote) override;
    void PrintExchangeAgreement(TBookMaint& screen, const QString& returnedRegistration,
                                const QString& takenRegistration) override;
    // The layouts with their fixed texts, and the screen's boxes this area answers.
    void SetQRStatics(TBookMaint& screen) override;

    // The four declaration boxes of each driver, worded as the printed agreement's questions.
    void SetDriverQuestions(TBookMaint& screen);

    // ---- the new-booking panel ----
    void cbRentalTypeChange(TBookMaint& screen);
    void IsDeliveredClick(TBookMaint& screen);

    // ---- documents ----
    void PrintConfirmation(TBookMaint& screen, bool asPdf, bool quoteEnquiry, bool amended);
    // An exchange's agreement names the registration given back and the one taken in its place.
    void PrintAgreement(TBookMaint& screen, bool asPdf, bool copy, bool amendment, bool totals,
                        const QString& exchangedRegistration, const QString& takenRegistration = QString());
    void PrintInvoice(TBookMaint& screen, const TInvoiceArgs& args);
    // The final invoice of a closed agreement (or its credit note, or the deposit refund).
    void PrintFinalInvoice(TBookMaint& screen, bool asPdf, bool copy);
    void btnPrintClick(TBookMaint& screen);
    void btnAcrobatClick(TBookMaint& screen);

    // ---- claims and green cards ----
    void btnAccidentClick(TBookMaint& screen);
    void DBGAccidentDblClick(TBookMaint& screen, int row);
    void SetAccidentScope(TBookMaint& screen);
    void btnGreenCardClick(TBookMaint& screen);
    void DBGGreenCardDblClick(TBookMaint& screen, int row);
    void SetGCScope(TBookMaint& screen);

    // ---- interim and final invoices ----
    TInterimInvoices& Interims();

    // The layouts (made on first use, with their fixed texts).
    documents::TQRConfirmation& Confirmation();
    documents::TQRAgreement& Agreement();
    documents::TQRInvoice& Invoice();

    // Replaceable outputs (tests record them).
    void SetOutput(std::unique_ptr<TDocumentOutput> output);
    TDocumentOutput& Output() { return *output_; }
    void SetWindows(std::unique_ptr<TBookingWindowsLink> windows);
    // The path of the last PDF written.
    QString LastPdf() const { return lastPdf_; }

private:
    friend class TInterimInvoices;
    void Attach(TBookMaint& screen);
    void SetQRStatics();
    // The three output paths of every document.
    void OutputDocument(TBookMaint& screen, documents::TDocumentLayout& layout, const QString& pdfPath,
                        const QString& documentName, bool asPdf, bool preview, bool watchDialog);
    // Preview with the screen put aside while the preview is open.
    void PreviewLayout(TBookMaint& screen, documents::TDocumentLayout& layout);

    std::unique_ptr<TDocumentOutput> output_;
    std::unique_ptr<TBookingWindowsLink> windows_;
    std::unique_ptr<documents::TQRConfirmation> confirmation_;
    std::unique_ptr<documents::TQRAgreement> agreement_;
    std::unique_ptr<documents::TQRInvoice> invoice_;
    std::unique_ptr<TInterimInvoices> interims_;
    TBookMaint* attached_ = nullptr;
    // The context of the grids' connections, ended with this object.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    // Whether the booking on screen has claims and green cards (their tabs are shown).
    bool hasClaims_ = false;
    bool hasGreenCards_ = false;
    QString lastPdf_;
};
