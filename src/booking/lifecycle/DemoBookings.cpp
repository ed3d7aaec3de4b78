/*
 * Fills a data folder with sample bookings by running a fixed table of plans through
 * TBookingSaver, as the agreement screen would. Renters, available vehicles and group terms are
 * first read into memory, then each plan becomes a TBookingSave written in its own transaction.
 * Plans that reach closing are saved a second time as a book-in, which relies on the numbers the
 * first save put into the same structure. The result counts bookings, not saves.
 */
#include "booking/lifecycle/DemoBookings.h"

#include "booking/lifecycle/BookingSaver.h"
#include "booking/lifecycle/CardDetails.h"
#include "db/Clock.h"
#include "db/Database.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"

#include <QHash>
#include <QList>

namespace {

Currency money(int pounds) { return Currency::fromInt(pounds); }

// Stages build on each other: every plan gets a first save as a reservation or an agreement, and
// stages 2 and 3 add a book-in to the agreement.
struct Plan {
    int renter;        // position in RENTER
    const char* group; // the vehicle group booked and charged
    int startOffset;   // days from today
    int days;
    int deposit;       // reservation fee or book-out deposit
    int stage;         // 0 reserved, 1 out, 2 closed (invoice later), 3 invoiced
};

// A group's daily rate and excess-mileage terms.
struct GroupTerms {
    int daily = 0;
    qint64 freeMiles = 0;
    Currency pencePerMile;
};

} // namespace

int MakeDemoBookings(const QString& dataFolder)
{
    db::Table renters, vehicles, groups;
    renters.setFolder(dataFolder);
    renters.setTableName("RENTER");
    renters.open();
    vehicles.setFolder(dataFolder);
    vehicles.setTableName("VEHICLE");
    vehicles.open();
    groups.setFolder(dataFolder);
    groups.setTableName("GROUPS");
    groups.open();
    QList<qint64> renterNumbers;
    // Runs parallel to renterNumbers: one index picks both the renter and the name on the card.
    QStringList cardNames; // each renter's name as the card carries it
    QList<QPair<QString, qint64>> units; // available vehicles with their groups
    for (renters.first(); !renters.eof(); renters.next()) {
        renterNumbers << renters.field("RENTER").asInteger();
        cardNames << (renters.field("FORENAME").asString().trimmed().left(1) + QLatin1Char(' ')
                      + renters.field("SURNAME").asString().trimmed().toUpper());
    }
    // The renters' cards (numbers of the card schemes' test ranges), valid for two years more.
    const struct {
        const char* method;
        const char* number;
    } cards[] = {{"VISA", "4111111111111111"}, {"MC", "5555555555554444"}, {"VISA", "4012888888881881"},
                 {"MC", "5105105105105100"}};
    const QString cardExpiry = db::today().addYears(2).toString(QStringLiteral("MMyy"));
    // Only vehicles with status 0 are collected. Group codes are trimmed here and in the terms
    // below, so that they compare equal to the plain codes of the plans.
    for (vehicles.first(); !vehicles.eof(); vehicles.next())
        if (vehicles.field("STATUS").asInteger() == 0)
            units << qMakePair(vehicles.field("GROUP").asString().trimmed(), vehicles.field("UNIT").asInteger());
    QHash<QString, GroupTerms> terms;
    for (groups.first(); !groups.eof(); groups.next()) {
        GroupTerms g;
        // Pence are dropped, so a daily rate of 29.95 is charged as 29 and the hire stays in whole
        // pounds.
        g.daily = int(groups.field("DAILY").asFloat());
        g.freeMiles = groups.field("THRESHOLD").asInteger();
        g.pencePerMile = Currency::fromDouble(groups.field("THRESHRATE").asFloat());
        terms.insert(groups.field("GROUP").asString().trimmed(), g);
    }
    // A vehicle of the group for a booking that goes out, each one used once: the last of the
    // group, so that the vehicle lists open on a free one.
    const auto takeUnit = [&units](const QString& group) -> qint64 {
        for (int i = int(units.size()) - 1; i >= 0; --i)
            if (units[i].first == group)
                return units.takeAt(i).second;
        // No vehicle of the group is left; the booking loop skips the plan on this value.
        return 0;
    };
    // Six of the plans send a vehicle out. Enough vehicles in total can still leave one group
    // short, which the loop handles for each plan.
    if (renterNumbers.isEmpty() || units.size() < 6)
        return 0;
    const TMainState& main = MainState();
    const int cashOut = main.GetCashOut().trimmed().toInt();
    const QDate today = db::today();
    // Spread over the groups so that each keeps vehicles free in the coming weeks.
    const Plan plans[] = {
        {0, "A", 7, 3, 25, 0},    {1, "B", 14, 7, 0, 0},   // reserved
        {2, "B", -1, 5, 300, 1},  {3, "V1", -2, 4, 300, 1}, // out
        {0, "A", -10, 3, 250, 1},                           // overdue: due back a week ago
        {1, "C", -6, 3, 250, 2},                            // closed, to be invoiced
        {2, "A", -12, 5, 300, 3}, {3, "B", -20, 2, 200, 3}, // invoiced
    };
    TOwnSaveTables own(dataFolder);
    TSaveTables& t = own.tables();
    int made = 0, unit = 0;
    for (const Plan& p : plans) {
        const QString group = QString::fromLatin1(p.group);
        // A group not on file gives zero terms, so its hire and VAT come to nothing.
        const GroupTerms g = terms.value(group);
        const Currency hire = money(g.daily * p.days);
        const Currency vat = Currency::mulDiv(hire, money(20), money(100));
        TBookingSave s;
        s.operation = p.stage == 0 ? TBookingOperation::boNewReservation : TBookingOperation::boNewAgreement;
        s.newRecord = true;
        s.currentStatus = p.stage == 0 ? 0 : 1;
        s.user = s.enteredUser = s.bookOutUser = s.bookInUser = QStringLiteral("DEMO");
        // Booked the day before the start, or yesterday for a start still to come: an offset of
        // -10 gives 11 days ago, an offset of 7 gives yesterday.
        s.bookDate = today.addDays(std::min(p.startOffset, 0) - 1);
        s.bookOutDate = today.addDays(p.startOffset);
        s.bookOutTime = QStringLiteral("09:00");
        s.cashOut = s.bookInCashOut = cashOut;
        // Wraps round when the folder has fewer renters than the plans refer to.
        const int who = p.renter % int(renterNumbers.size());
        const auto& card = cards[who % 4];
        s.paymentMethod = QString::fromLatin1(card.method);
        s.rentalFrom = today.addDays(p.startOffset);
        s.unit = p.stage == 0 ? 0 : std::int32_t(takeUnit(group));
        if (p.stage > 0 && s.unit == 0)
            continue; // no vehicle of the group left to send out
        // The counter also rises for reservations, so the first vehicle out, on the third plan,
        // starts at 13000.
        s.mileageOut = 10000 + 1000 * ++unit;
        // The same deposit counts as a reservation fee or as a book-out deposit depending on the
        // stage. It is also the total paid and the first amount taken, and these must agree for
        // the book-in to work out what is owing.
        if (p.stage == 0) {
            s.reservationFees = s.totalPaid = s.amount1 = money(p.deposit);
        } else {
            s.bookOutDeposit = s.totalPaid = s.amount1 = money(p.deposit);
        }
        // The qint64 casts pick the integer alternative of TFieldValue. GRANDTOTAL is the hire
        // without VAT, which has its own field; the two are added only at the book-in.
        s.fields = {{"RENTER", renterNumbers[who]},
                    {"DRIVER1", renterNumbers[who]},
                    {"STARTDATE", s.rentalFrom},
                    {"HIREDAYS", qint64(p.days)},
                    {"PAYDAYS", qint64(p.days)},
                    {"TIMEOUT", money(9)},
                    {"TIMEIN", money(9)},
                    {"RESTYPE", qint64(1)},
                    {"METHOD", s.paymentMethod},
                    {"PAYTYPE", QStringLiteral("001")},
                    {"CARDNUMBER", EncipherCardNumber(QString::fromLatin1(card.number))},
                    {"CARDNAME", cardNames[who]},
                    {"CARDEXPIRE", cardExpiry},
                    {"TOTPRICE", hire},
                    {"GRANDTOTAL", hire},
                    {"VAT", vat},
                    {"DAMAGE", money(250)},
                    {"THEFT", money(1500)},
                    {"MILESOUT", qint64(s.mileageOut)},
                    {"GROUP", group},
                    {"GROUPCHRG", group},
                    {"THRESHOLD", g.freeMiles},
                    {"THRESHRATE", g.pencePerMile},
                    // The proofs of identity seen: a passport and an electricity bill.
                    {"ID1", QStringLiteral("001")},
                    {"ID2", QStringLiteral("004")},
                    {"BOOKNOTES", QStringLiteral("Demonstration booking")}};
        // A reservation has no vehicle yet, so its row is written without a UNIT value.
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
        // The deposit is set against the invoice total. With 250 paid, a hire of 150 plus 30 VAT
        // leaves -70: a refund of 70 is held and no amount is taken. A hire of 300 plus 60 VAT
        // leaves 110 to take. finalTaken is positive either way; refundDue tells the direction.
        const Currency total = hire + vat;
        const Currency owing = total - in.totalPaid;
        in.refundDue = owing < Currency();
        in.finalTaken = in.refundDue ? -owing : owing;
        in.refundHeld = in.refundDue ? in.finalTaken : Currency();
        in.amount1 = in.refundDue ? Currency() : owing;
        in.amount2 = Currency();
        // Settled in full from here on. This has to follow the sum owing, which needs the deposit
        // alone.
        in.totalPaid = total;
        // The hire is the only charge, so it stands for both the hire goods and all the goods of
        // the invoice.
        in.invoice.hireGoods = in.invoice.invoiceGoods = in.invoiceGoods = hire;
        in.invoice.hireVAT = in.invoiceVAT = vat;
        in.invoice.invoiceTotal = total;
        in.daysToInvoice = p.days;
        in.stats.miles = in.mileageIn - s.mileageOut;
        in.rentalRevenue = hire;
        // Save expects the booking table to stand on the row of an existing booking, so the row is
        // found by its reservation number first.
        t.booking->setIndexName(QStringLiteral("RESNO"));
        t.booking->seek(FormatNumber6(std::int64_t(s.resNo)), db::SeekMode::Exact);
        db::Transaction tx(*database);
        TBookingSaver(t).Save(in);
        tx.commit();
    }
    return made;
}
