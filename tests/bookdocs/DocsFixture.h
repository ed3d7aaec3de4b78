#pragma once
// The agreement screen on a new data folder with a booking put on it as a load leaves it
// (the booking row current, the header and pages filled), the documents area with its
// printer, preview and PDF viewer replaced by a recording stand-in, the claim and green-card
// windows by a recording stand-in, and message boxes answered by their texts.
#include "../booking/BookingFixture.h"

#include "booking/documents/Documents.h"
#include "booking/documents/InterimInvoice.h"

#include <QHash>
#include <deque>

namespace reporttest {
// From the report tests' read-back helpers.
QString pdfText(const QString& path);
int pdfPageCount(const QString& path);
QStringList allTexts(const report::PreparedReport& r);
} // namespace reporttest

namespace docstest {

using namespace bookingtest;

// Answers boxes by the start of their text; otherwise Ok, Yes, or the question box's accept.
struct TextResponder : mastertest::Responder {
    QList<QPair<QString, platform::Answer>> answers; // text start, answer (each used once)
    platform::Answer ask(const platform::BoxRequest& r) override;
};

struct RecordingOutput : TDocumentOutput {
    std::deque<bool> dialogAnswers; // answers of the printer dialog (true: print); then true
    int dialogs = 0;
    QList<QStringList> printed;     // the texts of each printed document
    QList<QStringList> previewed;
    QStringList opened;             // documents handed to the viewer
    bool ChoosePrinter(QWidget*) override;
    bool Print(const report::PreparedReport& report, QString*) override;
    void Preview(const report::PreparedReport& report, QWidget*) override;
    void OpenDocument(const QString& path) override { opened << path; }
};

struct RecordingWindows : TBookingWindowsLink {
    struct Call {
        QString window;
        bool isNew = false;
        int type = 0;
        qint64 unit = 0, number = 0, item = 0;
    };
    QList<Call> calls;
    bool available = true;
    std::function<void()> whileShown; // runs as if the user worked in the window
    bool ShowClaim(bool isNew, bool showDriverChoice, int claimType, qint64 unit, qint64 agreement, qint64 claim) override;
    bool ShowGreenCard(qint64 request, qint64 unit, qint64 reservation) override;
};

struct DocsFixture : BookingFixture {
    TBookMaint* s = nullptr;
    TDocuments* docs = nullptr;
    RecordingOutput* out = nullptr;
    RecordingWindows* windows = nullptr;
    std::shared_ptr<TextResponder> boxes2;

    void SetUp() override;
    // The screen on a new folder, the documents area's outputs recorded.
    void openDocs();
    // The screen on the folder made already, the documents area's outputs recorded.
    void openDocsScreen();
    // A booking row with the fields given (RESNO, RA_NO, STATUS and the rest), made current on
    // the screen's booking table, with the screen's state set from it.
    void putBooking(const QList<QPair<QString, QVariant>>& fields);
    // Fields of the current booking row written as a save writes them.
    void store(const QList<QPair<QString, QVariant>>& fields);
    void answer(const QString& textStart, platform::Answer a) { boxes2->answers.append({textStart, a}); }
    // The working totals.
    void totals(const QList<QPair<int, QString>>& figures);
    QString exportFolder() const;
};

Currency Money(const char* text);

} // namespace docstest
