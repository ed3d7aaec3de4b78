#include "booking/lifecycle/DemoBookings.h"

#include "booking/lifecycle/BookingSaver.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"

#include <QList>

namespace {

Currency money(int pounds) { return Currency::fromInt(pounds); }

struct Plan {
    int renter;      // position in RENTER
    int startOffset; // days from today
    int days;
    int dailyRate;
    int deposit;     // reservation fee or book-out deposit
    int stage;       // 0 reserved, 1 out, 2 closed (invoice later), 3 invoiced
};

} // namespace

int MakeDemoBookings(const QString& dataFolder)
{
    db::Table renters, vehicles;
    renters.setFolder(dataFolder);
    renters.setTableName("RENTER");
    renters.open();
    vehicles.setFolder(dataFolder);
    vehicles.setTableName("VEHICLE");
    vehicles.open();
    QList<qint64> renterNumbers, units;
    for (renters.first(); !renters.eof(); renters.next())
        renterNumbers << renters.field("RENTER").asInteger();
    for (vehicles.first(); !vehicles.eof(); vehicles.next())
        if (vehicles.field("STATUS").asInteger() == 0)
            units << vehicles.field("UNIT").asInteger();
    if (renterNumbers.isEmpty() || units.size() < 6)
        return 0;
    const TMainState& main = MainState();
    const int cashOut = main.GetCashOut().trimmed().toInt();
    const QDate today = db::today();
    const Plan plans[] = {
        {0, 7, 3, 35, 25, 0},  {1, 14, 7, 30, 0, 0},   // reserved
        {2, -1, 5, 40, 300, 1}, {3, -2, 4, 45, 300, 1}, // out
        {0, -10, 3, 38, 250, 1},                        // overdue: due back a week ago
        {1, -6, 3, 35, 250, 2},                         // closed, to be invoiced
        {2, -12, 5, 32, 300, 3}, {3, -20, 2, 50, 200, 3}, // invoiced
    };
    TOwnSaveTables own(dataFolder);
    TSaveTables& t = own.tables();
    int made = 0, unit = 0;
    for (const Plan& p : plans) {
        const Currency hire = money(p.dailyRate * p.days);
        const Currency vat = Currency::mulDiv(hire, money(20), money(100));
        TBookingSave s;
        s.operation = p.stage == 0 ? TBookingOperation::boNewReservation : TBookingOperation::boNewAgreement;
        s.newRecord = true;
        s.currentStatus = p.stage == 0 ? 0 : 1;
        s.user = s.enteredUser = s.bookOutUser = s.bookInUser = QStringLiteral("DEMO");
        s.bookDate = today.addDays(std::min(p.startOffset, 0) - 1);
        s.bookOutDate = today.addDays(p.startOffset);
        s.bookOutTime = QStringLiteral("09:00");
        s.cashOut = s.bookInCashOut = cashOut;
        s.paymentMethod = QStringLiteral("VISA");
        s.rentalFrom = today.addDays(p.startOffset);
        s.unit = p.stage == 0 ? 0 : std::int32_t(units[unit++]);
        s.mileageOut = 10000 + 1000 * unit;
        if (p.stage == 0) {
            s.reservationFees = s.totalPaid = s.amount1 = money(p.deposit);
        } else {
            s.bookOutDeposit = s.totalPaid = s.amount1 = money(p.deposit);
        }
        s.fields = {{"RENTER", renterNumbers[p.renter % renterNumbers.size()]},
                    {"DRIVER1", renterNumbers[p.renter % renterNumbers.size()]},
                    {"STARTDATE", s.rentalFrom},
                    {"HIREDAYS", qint64(p.days)},
                    {"PAYDAYS", qint64(p.days)},
                    {"TIMEOUT", money(9)},
                    {"TIMEIN", money(9)},
                    {"RESTYPE", qint64(1)},
                    {"METHOD", QStringLiteral("VISA")},
                    {"PAYTYPE", QStringLiteral("001")},
                    {"TOTPRICE", hire},
                    {"GRANDTOTAL", hire},
                    {"VAT", vat},
                    {"DAMAGE", money(250)},
                    {"THEFT", money(1500)},
                    {"MILESOUT", qint64(s.mileageOut)},
                    {"BOOKNOTES", QStringLiteral("Demonstration booking")}};
        if (p.stage > 0)
            s.fields << qMakePair(QStringLiteral("UNIT"), TFieldValue(qint64(s.unit)));
        auto database = t.booking->database();
        {
            db::Transaction tx(*database);
            TBookingSaver(t).Save(s);
            tx.commit();
        }
        ++made;
        if (p.stage < 2)
            continue;
        // Booked in: closed now and invoiced later, or invoiced at once.
        TBookingSave in = s;
        in.operation = TBookingOperation::boBookIn;
        in.newRecord = false;
        in.currentStatus = 2;
        in.invoiceNow = p.stage == 3;
        in.loadedPayDays = in.loadedHireDays = p.days;
        in.loadedGrandTotal = hire;
        in.mileageIn = s.mileageOut + 120 * p.days;
        in.fields << qMakePair(QStringLiteral("MILESIN"), TFieldValue(qint64(in.mileageIn)));
        const Currency total = hire + vat;
        const Currency owing = total - in.totalPaid;
        in.refundDue = owing < Currency();
        in.finalTaken = in.refundDue ? -owing : owing;
        in.refundHeld = in.refundDue ? in.finalTaken : Currency();
        in.amount1 = in.refundDue ? Currency() : owing;
        in.amount2 = Currency();
        in.totalPaid = total;
        in.invoice.hireGoods = in.invoice.invoiceGoods = in.invoiceGoods = hire;
        in.invoice.hireVAT = in.invoiceVAT = vat;
        in.invoice.invoiceTotal = total;
        in.daysToInvoice = p.days;
        in.stats.miles = in.mileageIn - s.mileageOut;
        in.rentalRevenue = hire;
        t.booking->setIndexName(QStringLiteral("RESNO"));
        t.booking->seek(FormatNumber6(std::int64_t(s.resNo)), db::SeekMode::Exact);
        db::Transaction tx(*database);
        TBookingSaver(t).Save(in);
        tx.commit();
    }
    return made;
}
