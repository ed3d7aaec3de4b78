#pragma once
// Writing a booking: the BOOKING row, its extras (EXTRA), the cash received (CASH with its
// nominal postings), the audit row (AUDIT), the extension deposit (EXTEND), the vehicle
// (VEHICLE), the statistics (STATS) and the invoice's postings, for each operation of the
// agreement screen. GUI-free: the screen (and the demo data and the benchmark) gather the
// values into a TBookingSave and call Save inside one transaction of the data folder; the
// postings for the accounts folder are queued in that transaction (AccountsQueue.h) and applied
// after it commits. A failure throws (std::runtime_error or db::DbError) and the caller's
// transaction rolls every row back, the numbers drawn from SEQNO with it.
#include "booking/AccountsLinkCsv.h"
#include "booking/BookingState.h"
#include "booking/InvoicePostings.h"
#include "db/Currency.h"
#include "db/Table.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

// A value for a BOOKING field.
using TFieldValue = std::variant<std::monostate, QString, qint64, Currency, bool, QDate>;
void SetFieldValue(db::Field field, const TFieldValue& value);

// One line of the extras working table (TempExtra).
struct TExtraLine {
    QString item;
    QString description;
    Currency cost, vat, totalCost, ipt;
    qint64 recNo = 0;   // the EXTRA row it came from; 0 for a new line
    QString status;     // the interim reference of a line already on an interim invoice
    bool multi = false; // charged per day
    int rentDays = 0;   // the days a per-day line is priced for; 0: the save's days to invoice
};

// Everything one save writes.
struct TBookingSave {
    TBookingOperation operation = TBookingOperation::boNewReservation;
    int currentStatus = 0;      // the status the booking goes to (0 reservation, 1 agreement)
    bool newRecord = false;
    bool creditNote = false;
    bool cancelled = false;     // a reservation cancelled with its deposits refunded
    bool invoiceNow = true;
    bool countRentals = false;

    // Numbers: the booking's reservation number (0 for a new row; set by the save) and the
    // agreement number (0 until one is needed; drawn by the save when 0).
    std::int32_t resNo = 0;
    std::int32_t raNo = 0;
    std::int32_t creditedRA = 0;

    // The screen's fields of the row (UpdateBookingFields1, in screen order; BOAMOUNT and
    // BORATE only for a new row).
    QList<QPair<QString, TFieldValue>> fields;

    QString user;               // the user saving
    QString enteredUser;
    QDate bookDate;
    QString bookOutUser;
    QDate bookOutDate;
    QString bookOutTime;
    QString bookInUser;
    QDate bookInDate;
    int cashOut = 0;            // the current cash-out number
    int bookInCashOut = 0;      // the cash-out number shown on the booking (BICashout)

    // The working totals.
    Currency reservationFees;   // FLD24
    Currency bookOutDeposit;    // FLD26
    Currency totalPaid;         // FLD29
    Currency finalTaken;        // FLD31
    Currency invoiceGoods;      // FLD14
    bool refundDue = false;

    // Money taken through the payment dialog.
    Currency fee;               // reservation fee of this save
    Currency amount1, amount2;
    QString paymentMethod;      // "A/C" for the account payer, else METHOD
    QString method2;
    QString depMethod;          // DEPMETHOD
    Currency refundHeld, depositsAllocated;
    Currency extensionDeposit;
    Currency totalExtensions;

    // As loaded, for the audit row.
    int loadedPayDays = 0, loadedHireDays = 0;
    Currency loadedGrandTotal;
    QDate endDate;
    QString endTime;

    // The vehicle.
    std::int32_t unit = 0;
    int mileageOut = 0, mileageIn = 0;
    QDate rentalFrom;
    bool keepLastRentForOwnInsurance = false; // flag 18 with an own-insurance rental

    Currency rentalRevenue, insuranceRevenue;
    QString bookingRef;
    std::int32_t lastRa = 0;

    QList<TExtraLine> extras;
    int daysToInvoice = 0;

    // The invoice's postings.
    TInvoiceFigures invoice;
    TBaseRevenue base;
    TStatsFigures stats;

    // The accounts posting of an invoice or credit note, queued for the accounts folder.
    bool accountsLink = false;
    QString account;            // the payer's account
    QString registration;
    QString renterName;
    QDate acceptDate;
    Currency invoiceVAT, levy; // the invoice's VAT and the levy of its extras and waiver

    // A new booking taken through a GDS: its notes gain the GDS reservation and IATA numbers
    // and the order is queued for the accounts folder (whose number the notes gain when the
    // order is made there).
    bool gdsOrder = false;
    TGDSOrder gds;

    // Receive cash.
    Currency receiptAmount;
    QDate receiptDate;
    QString receiptMethod;
    bool interimCash = false;   // an open agreement with interim invoices

    // Out: what was written.
    int cashRows = 0;
    bool auditWritten = false;
};

// The tables of a save, open on the data folder.
struct TSaveTables {
    db::Table* booking = nullptr;  // BOOKING; on the booking's row (in edit state when locked)
    db::Table* extra = nullptr;    // EXTRA
    db::Table* cash = nullptr;     // CASH
    db::Table* audit = nullptr;    // AUDIT
    db::Table* extend = nullptr;   // EXTEND
    db::Table* vehicle = nullptr;  // VEHICLE, index UNIT
    db::Table* stats = nullptr;    // STATS, index PERIOD
    db::Table* seqNo = nullptr;    // SEQNO
    db::Table* nominal = nullptr;  // NOMINAL, index CODE
    db::Table* vat = nullptr;      // VAT, index RATE
    db::Table* extDef = nullptr;   // EXTDEF, index EXTDEF
    db::Table* sdata = nullptr;    // S_DATA, index SDATA
    db::Table* queue = nullptr;    // ACCTQUEUE
};

// The tables of a save opened on a data folder by the saver itself (demo data, benchmark).
class TOwnSaveTables {
public:
    explicit TOwnSaveTables(const QString& dataFolder);
    ~TOwnSaveTables();
    TSaveTables& tables() { return t_; }

private:
    std::vector<std::unique_ptr<db::Table>> own_;
    TSaveTables t_;
};

// A vehicle that a book-out finds, once it is locked, no longer available: booked out on
// another agreement (or otherwise changed) by another workstation since the screen took it.
// The message says what the vehicle is now ("This vehicle is Booked out on RA ...").
class TVehicleNotAvailable : public std::runtime_error {
public:
    explicit TVehicleNotAvailable(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class TBookingSaver {
public:
    explicit TBookingSaver(const TSaveTables& tables) : t_(tables) {}

    // Writes the booking of the save (UpdateReservation, UpdateAgreement, or the receipt of
    // cash), within the caller's transaction. The booking table stands on the booking's row
    // (not for a new row). Sets s.resNo and s.raNo. A book-out whose vehicle, read under its
    // lock, is not available any more throws TVehicleNotAvailable.
    void Save(TBookingSave& s);

    // Next number of a counter of SEQNO (1 persons, 2 reservations, 3 agreements).
    std::int32_t NextNumber(int counter);

    // The pieces, for the operations that need them alone.
    void UpdateBooking(TBookingSave& s, Currency fee);
    void UpdateExtras(TBookingSave& s);
    void WriteCashReceived(TBookingSave& s, const QString& method, int kind, Currency amount, const QDate& date);
    void WriteAuditTrail(TBookingSave& s);
    void WriteExtension(TBookingSave& s);
    void UpdateVehicle(TBookingSave& s, int mileage, int status, std::int32_t raNo, Currency revenue, bool setStatus);
    void ReceiveCash(TBookingSave& s);
    // The cash rows of an invoice at closing: the refund of money held, the deposits set
    // against the invoice and the money taken (moneyTaken: the final amount, negative for a
    // refund).
    void WriteCashAtInvoice(TBookingSave& s, Currency moneyTaken);
    // The cash the sales ledger already holds for the booking: the receipts taken through
    // "Cash", which it got as each was received. An invoice of the booking hands the ledger
    // only the rest of the cash received.
    Currency LedgerReceipts(std::int32_t resNo);
    // Deletes a reservation without cash and its extras.
    void DeleteReservation(std::int32_t resNo);
    // Whether the unit's vehicle records its distances in kilometres (it has a tachograph), as
    // its record says; false for no unit or one not on file. The vehicle table is left on the
    // unit (a vehicle held for the save stays held).
    bool VehicleRecordsKilometres(int unit);

private:
    void postInvoice(TBookingSave& s);
    // Puts the vehicle table on the unit's record, the one held for the save when it is held
    // (another vehicle held is let go); false when the unit is not on file.
    bool toVehicle(int unit);
    void queueGDSOrder(TBookingSave& s);
    TInvoicePostingTables postingTables();

    TSaveTables t_;
    int statusBefore_ = 0;
};
