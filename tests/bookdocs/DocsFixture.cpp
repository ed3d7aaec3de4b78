#include "DocsFixture.h"

#include "db/Clock.h"
#include "main/dialogs/AskBoxDlg.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/shell/AskBoxes.h"
#include "support/Amounts.h"

#include <QLineEdit>

#include <QDir>

namespace docstest {

platform::Answer TextResponder::ask(const platform::BoxRequest& r)
{
    seen << r;
    // The text goes into the box before the answer is returned, so a caller told Button1 finds it
    // there. A question takes one entry from the list.
    if (r.kind == platform::BoxKind::Question && !typed.isEmpty())
        AskBoxDialog()->AskText->setText(typed.takeFirst());
    for (int i = 0; i < answers.size(); ++i)
        if (r.text.startsWith(answers[i].first)) {
            // Copied before removeAt, which would leave a reference dangling. Two answers queued
            // for the same text serve two boxes in the order queued.
            const platform::Answer a = answers[i].second;
            answers.removeAt(i);
            return a;
        }
    switch (r.kind) {
    case platform::BoxKind::Ok: return platform::Answer::Ok;
    case platform::BoxKind::Question: return platform::Answer::Button1;
    default: return platform::Answer::Yes;
    }
}

bool RecordingOutput::ChoosePrinter(QWidget*)
{
    ++dialogs;
    if (dialogAnswers.empty())
        return true;
    const bool a = dialogAnswers.front();
    dialogAnswers.pop_front();
    return a;
}

bool RecordingOutput::Print(const report::PreparedReport& report, QString*)
{
    printed << reporttest::allTexts(report);
    return true;
}

void RecordingOutput::Preview(const report::PreparedReport& report, QWidget*) { previewed << reporttest::allTexts(report); }

bool RecordingWindows::ShowClaim(bool isNew, bool, int claimType, qint64 unit, qint64 agreement, qint64 claim)
{
    // Noted even when the window is unavailable, so a refused attempt still counts as a call.
    // whileShown runs before the return, so its changes are in place when the caller goes on.
    calls << Call{QStringLiteral("claim"), isNew, claimType, unit, agreement, claim};
    if (available && whileShown)
        whileShown();
    return available;
}

bool RecordingWindows::ShowGreenCard(qint64 request, qint64 unit, qint64 reservation)
{
    // A request of 0 counts as a new card: (0, 12, 50) is noted as new, unit 12, number 50, item
    // 0.
    calls << Call{QStringLiteral("greencard"), request == 0, 0, unit, reservation, request};
    if (available && whileShown)
        whileShown();
    return available;
}

void DocsFixture::SetUp()
{
    BookingFixture::SetUp();
    boxes2 = std::make_shared<TextResponder>();
    responder = boxes2;
    platform::setResponder(responder);
}

void DocsFixture::openDocs()
{
    makeFolder();
    openDocsScreen();
}

void DocsFixture::openDocsScreen()
{
    s = openScreen();
    ASSERT_TRUE(s->Ready()) << texts().join("|").toStdString();
    // The 28-day list of a new folder is empty; the screen is in its selection state.
    docs = dynamic_cast<TDocuments*>(&s->Services().Documents());
    ASSERT_NE(docs, nullptr);
    auto o = std::make_unique<RecordingOutput>();
    // Taken before the move empties o; the test merely borrows the object from then on.
    out = o.get();
    docs->SetOutput(std::move(o));
    auto w = std::make_unique<RecordingWindows>();
    windows = w.get();
    docs->SetWindows(std::move(w));
    responder->seen.clear();
}

void DocsFixture::putBooking(const QList<QPair<QString, QVariant>>& fields)
{
    db::Table& b = s->Table("Booking");
    b.append();
    for (const auto& [name, value] : fields)
        b.field(name).setValue(value);
    b.post();
    const qint64 resNo = b.field("RESNO").asInteger();
    // The key is read back from the posted row. If the seek fails, the assertion returns here and
    // leaves the state and boxes unset.
    ASSERT_TRUE(b.seek(FormatNumber6(resNo), db::SeekMode::Exact));
    TBookingState& st = s->State();
    st.CurrentStatus = int(b.field("STATUS").asInteger());
    st.CurrentRentalType = int(b.field("RESTYPE").asInteger());
    s->DecodeRentalType();
    st.CurrentRANumber = int(b.field("RA_NO").asInteger());
    setBox(s, "ReserveNo", FormatNumber6(resNo));
    setBox(s, "AgreeNo", FormatNumber6(b.field("RA_NO").asInteger()));
    // A booking loaded has its Sundry page.
    s->SetMainShown(booking::MainPage::Extensions, true);
}

void DocsFixture::store(const QList<QPair<QString, QVariant>>& fields)
{
    db::Table& b = s->Table("Booking");
    b.edit();
    for (const auto& [name, value] : fields)
        b.field(name).setValue(value);
    b.post();
}

void DocsFixture::totals(const QList<QPair<int, QString>>& figures)
{
    // The totals of the booking's model, which the working-totals record copies.
    for (const auto& [n, text] : figures)
        s->Model().SetTotal(n, Money(text.toLatin1().constData()));
    // Must follow the loop, or the record would be given the old figures.
    s->WorkingTables().PutTotals(s->Model());
}

QString DocsFixture::exportFolder() const { return QDir(folder).filePath("Export"); }

Currency Money(const char* text) { return testsupport::money(text); }

} // namespace docstest
