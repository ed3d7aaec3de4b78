#pragma once
// The figures of the booking on the agreement screen, as typed values. The screen's boxes only
// show them (TBookingBinding): what the clerk types is taken into the model when the box is
// left, and whatever is worked out here is shown in its box. Pricing works on these values,
// never on the text of a box or a label, so a figure shown and the figure used cannot part.
//
//   value              box                      shown as
//   -----------------  -----------------------  --------------------------------------------
//   DaysOnRent         DaysOnRent (label)       whole days ("  3"); InsuranceDays beside it
//   DaysCharged        DaysCharged              whole days
//   InvoicedDays       InvDays (label)          whole days invoiced by interim invoices
//   DaysToInvoice      DaysToInv (label)        whole days still to invoice
//   InvoicedTo         IVDate (label)           dd/mm/yyyy
//   DailyRate          RDDailyRate              amount (typed with the typed-daily-rate setting)
//   DailyVAT           RDDailyVat (label)       amount, and RDDailyTotal the two together
//   HireCharge         RDHireCharge             amount (typed otherwise)
//   HireVAT            RDHireVat (label)        amount, and RDHireTotal the two together
//   CDWPerDay          CDWPerDay                amount
//   Damage, Theft,     DamageLiability, Theft-  amounts
//   Overheight         Liability, OverHeight-
//                      Liability
//   FreeMiles          FreeMiles                whole miles a day
//   ExcessPence        ExcessPence              pence a mile
//   RentalFromDate/    RentalFromDate,          dd/mm/yyyy; FromDay and ToDay (labels) show
//   RentalToDate       RentalToDate             their weekdays
//   RentalFromTime/    RentalFromTime,          hh.mm; no time (empty box) is a null time
//   RentalToTime       RentalToTime
//   DaysText           CreateDaysText           whole days typed beside the start
//   ChargedGroup       ChargedGroup (list)      the position in the charged-group list
//   SpecialRate        SpecialRate (list)       the special-rate code chosen ("" none)
//   WeekendRate        WeekendRate (check box)  the weekend rate applies
//   UnitNumber         UnitNumber               whole unit number
//   MileageOut/In      MileageOut, MileageIn    whole miles
//   TotalMiles         TotalMiles (label)       whole miles driven
//   Credit...          CreditStart, CreditDays, the credit note's start, days, rental,
//                      CreditRental, CreditMiles, excess miles, pence a mile and CDW
//                      CreditXS, CreditCDW
//   ChargeCode,        ChargeCode,              the extra being entered: its code, description
//   ChargeDescription, ChargeDescription,       and unit cost, and its line as priced (labels,
//   ChargeUnitCost,    ChargeUnitCost,          ChargeGoods the three together)
//   ChargeItemCost...  ChargeItemCost, ChargeVAT, ChargeIPT
//   CashReceiptAmount, CashReceiptAmount,       a receipt's amount and date; the extensions
//   CashReceiptDate,   CashReceiptDate,         received (shown on the Sundry page)
//   TotalExtensions    TotalExtensions
//   InsertUserName,    InsertUserName, cbRent-  a new booking's questions: the clerk's name,
//   RentalType, IsGDS, alType (list), IsGDS,    the rental type's position in its list and
//   IsDelivered,       IsDelivered, cbAgree-    the ticks
//   AgreeDelivered     Delivered (check boxes)
//   EnteredBy          EnteredBy (label)        the user who entered the booking
//   BookedOutOn        BookedOutOn (label)      dd/mm/yyyy, empty until booked out
//   ReturnCode,        cbReturn, cbPayType      the code stored for the place chosen in the list
//   PayType            (lists)                  ("001" the first, "" none)
//   CardType,          CardType, CashReceipt-   the method code of the payment method chosen
//   CashReceiptMethod  Method (lists)
//   BookingNotes       BookingNotes (memo)      the notes as typed
//   Totals[n]          ChargeFLDn (labels)      the working totals FLD1-FLD39 (TotalField n);
//                                               ExtHire, ExtExtras, ExtIPT, ExtVat, TopInvoice,
//                                               TopOwing, AmountStillOwing show some of them
//
//   BookingNotes,      BookingNotes,            the notes, the special equipment and the
//   SpecialEquipment,  SpecialEquipment,        payment page's notes (memos)
//   PaymentNotes       PaymentNotes
//   ReturnCode,        cbReturn, cbExpected,    a list's choice as the booking keeps it: its
//   ExpectedCode,      cbPayType                position + 1 in three digits ("004"), ""
//   PayType                                     for none
//   CardType           CardType (list)          the payment method chosen ("" none)
//   RenterSource       RenterSource (list)      the position in the source list, -1 none
//   GDSSource          GDSSrcCombo (list)       the position in the GDS sources, -1 none
//   LicenceSeen2,      LicenceSeen2,            ticks: licence seen, vehicle delivered,
//   IsDelivered,       IsDelivered,             signature checked
//   SignatureChecked   SignatureChecked
//   AuthLimit          AuthLimit                the card's authorised limit, whole pounds
//   LastRa             LastRa (label)           the renter's last agreement number
//   Interim            IInvoiceDate, IRate,     the interim (or final) invoice panel's
//                      IRentGoods ... (labels)  figures, as it shows them; the days to
//   Interim.Days,      InterimDays, IMileage    invoice and the estimated mileage typed
//   Interim.Mileage                             there, whole numbers
//   COICompany ...     COICompany, COIPolicy,   the own insurance cover; COIExpiry
//   COIExpiry          COIContact, COITele-     dd/mm/yyyy
//                      phone, COIExpiry
//   ProofOfId[0-2]     cbID1-3 (lists)          the list's place as stored ("001", "" none)
//   RenterTimeAt-      RenterTimeAtResidence,   the times at residence as typed
//   Residence, Driver- Driver1-3TimeAtResidence
//   TimeAtResidence
//   CardNumber,        CreditCardNumber, Issue, the card as typed; the valid dates as MMYY
//   CardIssue, Card-   ValidFrom, ValidTo,      digits, shown MM/YY
//   ValidFrom/To, ...  CardholderName, Auth-
//                      Number, CardValidation
//   InvoiceFAO         InvoiceFAO               text as typed
//   GDSRenterEMail,    GDSRenterEMail, GDSIata, a GDS order's texts as typed
//   GDSIata, GDSResNo  GDSResNo
//                      IRentGoods ... (labels)  figures, as it shows them
//   NumberSought       ResNo                    the number typed to find a booking by
//   Reservation-,      ReserveNo, AgreeNo       the booking's numbers, six wide ("" none)
//   AgreementNumber    (labels)
//   StoredStatus ...   Status (label)           the stored status as words, once read
//   EnteredOn,         EnteredOn, BookedInOn,   dd/mm/yyyy (labels)
//   BookedInOn,        CashReceivedOn
//   CashReceivedOn
//   BookedOutAt/By,    BookedOutAt, -By,        as stored (labels)
//   BookedInBy,        BookedInBy,
//   BookedInCashOut    BookedInCashOut
//   Credited           BookedInOnCaption        "Agreement credited on" / "invoiced on"
//   DamageIn1/2,       DamageIn1, DamageIn2,    text as typed
//   BookingReference,  BookingReference,
//   InvoiceAccount     RenterAccount
//   RenterName         DRenterName (label)      the renter (or company) as the header names it
//   RenterPostcode,    RenterLP, Company-       the postcodes as typed
//   CompanyPostcode    Postcode
//
// The working-totals record (TempFile) other parts of the screen read is a copy of Totals,
// written by TWorkingTables::PutTotals whenever the totals change.
#include "booking/BookingState.h"
#include "booking/documents/DocumentRules.h"
#include "db/Currency.h"

#include <QDate>
#include <cstdint>
#include <QString>
#include <QTime>
#include <array>
#include <cmath>

struct TBookingModel {
    // Days.
    int DaysOnRent = 0;
    int InsuranceDays = 0; // the days counted for insurance, worked out with DaysOnRent
    int DaysCharged = 0;
    int InvoicedDays = 0;
    int DaysToInvoice = 0;
    QDate InvoicedTo; // the last day invoiced by interim invoices (none: nothing invoiced)

    // The hire: the goods typed or priced, their VAT priced from them.
    Currency DailyRate, DailyVAT;
    Currency HireCharge, HireVAT;
    Currency DailyTotal() const { return DailyRate + DailyVAT; }
    Currency HireTotal() const { return HireCharge + HireVAT; }
    bool VanRates = false; // the charged group is a van group (its VAT rule on Irish sites)

    // Waiver, excesses and the mileage allowance.
    Currency CDWPerDay;
    Currency Damage, Theft, Overheight;
    Currency FreeMiles;
    Currency ExcessPence;

    // The rental's dates and times (a null time: none entered).
    QDate RentalFromDate, RentalToDate;
    QTime RentalFromTime, RentalToTime;
    int DaysText = 0; // the days typed beside the start date

    // The charged group, its special rate and the weekend rate.
    int ChargedGroup = -1; // the position in the charged-group list, -1 none
    QString SpecialRate;
    bool WeekendRate = false;

    // The vehicle and its mileage.
    std::int64_t UnitNumber = 0;
    std::int64_t MileageOut = 0, MileageIn = 0;
    std::int64_t TotalMiles = 0;

    // Pricing, the vehicle chosen: its registration, make and model, group and fuel as read from
    // the fleet (Registration, VehicleMake, VehicleGroup, VehicleFuel), and the damage it goes
    // out with (DamageOut1, DamageOut2). A removed temporary vehicle being reinstated: the
    // registration typed (TempReg) and the details of the vehicle found (ReinstateInfo).
    QString Registration, VehicleMake, VehicleGroup, VehicleFuel;
    // The code of the vehicle's own group (shown by no box): the booking's group, which may
    // differ from the group it is charged as. Empty while no vehicle is read.
    QString ActualGroup;
    QString DamageOut1, DamageOut2;
    QString ReinstateRegistration, ReinstateInfo;

    // A credit note's figures.
    QDate CreditStart;
    int CreditDays = 0;
    Currency CreditRental;
    std::int64_t CreditMiles = 0;
    Currency CreditXS;
    Currency CreditCDW;

    // Cash: a receipt being entered (its amount and date), the extensions received.
    Currency CashReceiptAmount;
    QDate CashReceiptDate;
    Currency TotalExtensions;

    // The extra being entered: its code, description and unit cost, and its line as priced.
    QString ChargeCode;
    QString ChargeDescription;
    Currency ChargeUnitCost;
    Currency ChargeItemCost, ChargeVAT, ChargeIPT;
    Currency ChargeTotal() const { return ChargeItemCost + ChargeVAT + ChargeIPT; }

    // The working totals FLD1-FLD39, by TotalField (0 unused).
    std::array<Currency, TotalField::Count + 1> Totals{};
    Currency Total(int n) const { return n >= 1 && n <= TotalField::Count ? Totals[size_t(n)] : Currency(); }
    // A total as the working-totals record keeps it: to two decimals (the quotation's levy to
    // four), rounded as the record rounds, so that a total read back is the total kept.
    void SetTotal(int n, Currency value)
    {
        if (n < 1 || n > TotalField::Count)
            return;
        const double scale = n == TotalField::QuoteLevy ? 10000.0 : 100.0;
        Totals[size_t(n)] = Currency::fromDouble(std::round(value.toDouble() * scale) / scale);
    }

    // A time as the hire's figures use it: hours and minutes as h.mm (none is 0.00).
    static Currency TimeFigure(const QTime& t)
    {
        return t.isValid() ? Currency::fromRaw(std::int64_t(t.hour()) * 10000 + std::int64_t(t.minute()) * 100)
                           : Currency();
    }
    // A time written h.mm as a time (none when it is no time of day).
    static QTime TimeOf(Currency figure)
    {
        const QTime t(int(figure.wholeUnits()), int((figure.raw % Currency::Scale) / 100));
        return t.isValid() ? t : QTime();
    }
    Currency FromTimeFigure() const { return TimeFigure(RentalFromTime); }
    Currency ToTimeFigure() const { return TimeFigure(RentalToTime); }

    // The days on rent, with the insurance days that go with them (the same when not worked out).
    void SetDaysOnRent(int days, int insuranceDays)
    {
        DaysOnRent = days;
        InsuranceDays = insuranceDays;
    }

    // ---- pricing: the CDW charge, the distances, what is settled at invoice ----
    // The CDW charge that opens the extras totals (ExtCDW on the Extras page).
    Currency CDWCharge;
    // The vehicle's distances are in km (it has a tachograph), else in miles: the mileage
    // captions are worked out from it.
    bool DistanceInKm = false;
    // What is settled at invoice as the totals were last worked out: at a book-in the final
    // amount due, else the booking's final amount (paid when not below nothing, else refunded).
    Currency SettledAtInvoice;
    // The header's rental period as last worked out: the start and the end, each "dd/mm/yyyy at
    // hh.mm" (a booking loaded shows the weekday before the date); empty for no date.
    QString RentFromText, RentToText;
    // The life cycle: the answers to a new booking's questions, who entered the booking and
    // when it was booked out, the return condition, the payment and the notes.
    QString InsertUserName;
    int RentalType = -1; // the position in the new booking's rental-type list, -1 none
    bool IsGDS = false;
    bool IsDelivered = false;
    bool AgreeDelivered = false; // the terms of a delivered vehicle accepted
    QString EnteredBy;
    QDate BookedOutOn;
    QString ReturnCode; // the return condition as stored: its place in the list, "001".., "" none
    QString PayType;    // the payer kind as stored: "001" the customer, "002" an account, "" none
    bool AccountPayer() const { return PayType == AccountPayType(); }
    static QString AccountPayType() { return QStringLiteral("002"); }
    QString CardType;          // the payment method chosen: its method code, "" none
    QString CashReceiptMethod; // a receipt's payment method: its method code, "" none
    QString BookingNotes;
    // The answers to a new booking's questions belong to the booking they start: the screen
    // emptied for it (or after it) keeps them until "&New" asks again.
    void KeepNewBookingAnswers(const TBookingModel& from)
    {
        InsertUserName = from.InsertUserName;
        RentalType = from.RentalType;
        IsGDS = from.IsGDS;
        IsDelivered = from.IsDelivered;
        AgreeDelivered = from.AgreeDelivered;
    }
    // The save's gathering and the load: the notes, the choices made in lists and the ticks,
    // as the booking keeps them.
    // (The booking notes, return condition, payer kind, payment method and the delivered tick
    // are the life cycle's, above.)
    QString SpecialEquipment, PaymentNotes;
    QString ExpectedCode;
    int RenterSource = -1;
    int GDSSource = -1;
    bool LicenceSeen2 = false;
    bool SignatureChecked = false;
    std::int64_t AuthLimit = 0; // the card's authorised limit, whole pounds
    std::int64_t LastRa = 0;    // the renter's last agreement (as the booking keeps it)
    // The interim (or final) invoice panel: what it shows while it is up. Nothing worked out
    // (Open false): the panel as it was built.
    struct TInterimPanel {
        bool Open = false;
        bool Final = false; // a final invoice rather than an interim one
        QDate InvoiceDate;
        QString User, CashOut;
        QDate RentFrom;     // the rental invoiced: from RentFrom for Days days
        int Days = 0;       // the days to invoice (typed for an interim invoice)
        std::int64_t Mileage = 0; // the estimated mileage typed; a final invoice's mileage in
        Currency DailyRate;
        int Interims = 0;           // interim invoices issued before this one
        std::int64_t LastMileage = 0; // the mileage out, or the last estimate when issued before
        QDate InvoicedTo;           // the issued invoices: up to, goods, VAT, all, cash, days
        Currency NetToDate, VATToDate, InvoicedToDate, CashToDate;
        int DaysToDate = 0;
        // The invoice's figures as last worked out: what the panel shows, the invoice stores,
        // prints and posts.
        documents::TInterimFigures Figures;
    };
    TInterimPanel Interim;
    // ---- the quotation: the captions of the "Remote server details" group for the last answer ----
    QString QuoteCaption;    // the quotation number, "Enquiry only" after a quick quote
    QString ApprovalCaption; // the approval of an activation, empty after any other step
    // ---- the load and the save: the insurance cover, the proofs of identity, the times at
    // residence, the card and the GDS order ----
    // The renter's own insurance cover (an own-insurance rental): its company, policy, contact,
    // telephone and expiry (none: no date).
    QString COICompany, COIPolicy, COIContact, COITelephone;
    QDate COIExpiry;
    // The proofs of identity seen (cbID1-3), each as the booking keeps it: its place in the
    // list, "001" the first, "" none.
    std::array<QString, 3> ProofOfId;
    // The times at residence of the renter and of the three drivers, as typed ("0100").
    QString RenterTimeAtResidence;
    std::array<QString, 3> DriverTimeAtResidence;
    // The card: its number as the clerk sees it (the booking keeps it only enciphered), its
    // issue, valid from and to as the booking keeps them (MMYY, "" none), the cardholder and the
    // authorisation number. The validation digits are typed for the card's checks and are never
    // saved: a booking loaded shows none.
    QString CardNumber, CardIssue, CardValidFrom, CardValidTo, CardholderName, AuthNumber;
    QString CardValidation;
    // The account invoice's "for the attention of".
    QString InvoiceFAO;
    // A GDS order: the renter's e-mail, the IATA number and the GDS reservation number.
    QString GDSRenterEMail, GDSIata, GDSResNo;
    // ---- the documents: the drivers' licence types ----
    // The position chosen in each driver's licence-type list, by driver (1-3), -1 none.
    std::array<int, 4> LicenceType{-1, -1, -1, -1};
    // ---- the life cycle: the numbers, who and when, the damage in, the order and the account ----
    // The number typed in the number box to find a booking by (0 none), and the booking's
    // reservation and agreement numbers as the header shows them (0 none).
    std::int64_t NumberSought = 0;
    std::int64_t ReservationNumber = 0, AgreementNumber = 0;
    // The booking's status as stored, shown in the header once a booking is read (StatusRead).
    bool StatusRead = false;
    int StoredStatus = 0;
    bool StoredInvoiced = false;
    std::int64_t CreditedAgreement = 0; // the agreement a credit note credits (0 none)
    // Who entered, booked out and booked in the booking, and when; the cash-out it was booked in
    // on; the day its cash was received. A credited booking is "credited on" its invoice date.
    QDate EnteredOn;
    QString BookedOutAt, BookedOutBy;
    QDate BookedInOn;
    QString BookedInBy, BookedInCashOut;
    QDate CashReceivedOn;
    bool Credited = false;
    // The damage the vehicle comes back with, the order number, the account the invoice is made
    // out to (as entered on the renter or company) and the renter's name as the header shows it.
    QString DamageIn1, DamageIn2;
    QString BookingReference;
    QString InvoiceAccount;
    QString RenterName;
    // The postcodes of the renter's home and of the company, as typed; a quotation and the
    // discount's log take the payer's.
    QString RenterPostcode, CompanyPostcode;
    QString PayerPostcode(bool companyRental) const { return companyRental ? CompanyPostcode : RenterPostcode; }
};
