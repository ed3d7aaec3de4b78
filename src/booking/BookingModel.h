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
#include "db/Currency.h"

struct TBookingModel {
    // Days.
    int DaysOnRent = 0;
    int InsuranceDays = 0; // the days counted for insurance, worked out with DaysOnRent
    int DaysCharged = 0;
    int InvoicedDays = 0;
    int DaysToInvoice = 0;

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

    // The days on rent, with the insurance days that go with them (the same when not worked out).
    void SetDaysOnRent(int days, int insuranceDays)
    {
        DaysOnRent = days;
        InsuranceDays = insuranceDays;
    }
};
