/*
 * Keeps the box identifiers and their object names in step by generating both from one macro list.
 * The list is expanded here into the enumerators of Box, and again where BoxName is defined into a
 * table of the same names as text. An enumerator's value is thus its place in the list and also
 * its index in that table.
 */
#pragma once
// The boxes, labels, buttons, panels and pages of the agreement screen that the booking's
// areas name. Each has one identifier here; its object name (by which the screen, tests and
// outside scripts know it) is written only in this list. The areas reach a box through the
// booking's binding (TBookingBinding::View), never by a text of their own.
#include <QString>

namespace booking {

// X is applied to each name in turn, so a name added here gains its enumerator and its text
// together. A name entered twice will not compile, as its enumerator would be defined twice. Each
// line, the last included, ends in a backslash, so the blank line after the list is what ends the
// macro: without it the enum's first line would be drawn in. A // comment within the list would
// swallow the names after it, since lines are joined before comments are removed.
#define QN_BOOKING_BOXES(X) \
    X(AgreeNo)\
    X(AmountStillOwing)\
    X(AmountStillOwingCaption)\
    X(BookedInBy)\
    X(BookedInCashOut)\
    X(BookedInOn)\
    X(BookedInOnCaption)\
    X(BookedOutAt)\
    X(BookedOutBy)\
    X(BookedOutOn)\
    X(BookingNotes)\
    X(BookingReference)\
    X(ButtonPanel)\
    X(CDW)\
    X(CDWPerDay)\
    X(COILabel)\
    X(CardType)\
    X(CashReceiptAmount)\
    X(CashReceiptDate)\
    X(CashReceiptMethod)\
    X(CashReceiptPanel)\
    X(CashReceivedOn)\
    X(ChargeCode)\
    X(ChargeUnitCost)\
    X(ChargedGroup)\
    X(CreateDaysText)\
    X(CreditCDW)\
    X(CreditDays)\
    X(CreditMiles)\
    X(CreditMilesCaption)\
    X(CreditPanel)\
    X(CreditRental)\
    X(CreditStart)\
    X(CreditXS)\
    X(CreditXSCaption)\
    X(DBGCash)\
    X(DBGExtDef)\
    X(DBGExtDefPanel)\
    X(DBGExtend)\
    X(DBGExtras)\
    X(DBGInterim)\
    X(DBGVcl)\
    X(DamageIn1)\
    X(DamageIn2)\
    X(DamageInCaption)\
    X(DamageLiability)\
    X(DamageOut1)\
    X(DamageOut2)\
    X(DaysCharged)\
    X(DaysOnRent)\
    X(DaysToInv)\
    X(DeliveryPanel)\
    X(EditCharge)\
    X(EnteredBy)\
    X(EnteredOn)\
    X(ExcessLabel)\
    X(ExcessPence)\
    X(ExpiryPanel)\
    X(ExtCDW)\
    X(FreeMiles)\
    X(GDSSrcCombo)\
    X(ICashTD)\
    X(ICashout)\
    X(IDaysTD)\
    X(IExcessGoods)\
    X(IExtraGoods)\
    X(IFinalCaption)\
    X(IInvoiceDate)\
    X(IInvoiceTD)\
    X(IInvoicedTo)\
    X(ILastMileage)\
    X(ILastMileageCaption)\
    X(INetTD)\
    X(IRate)\
    X(IRentFrom)\
    X(IRentGoods)\
    X(IRentTo)\
    X(ITotalGoods)\
    X(IUser)\
    X(IVATTD)\
    X(InsertPanel)\
    X(InsertUserName)\
    X(InterimPanel)\
    X(InvDays)\
    X(InvoiceFAO)\
    X(IsAgreement)\
    X(IsDelivered)\
    X(IsGDS)\
    X(Issue)\
    X(LastRa)\
    X(LevyCaption)\
    X(LicenceSeen2)\
    X(MaintTab)\
    X(MileCap01)\
    X(MileCap02)\
    X(MileageIn)\
    X(MileageInCaption)\
    X(MileageOut)\
    X(OverHeightLiability)\
    X(PaidAtInvoiceCaption)\
    X(PaymentNotes)\
    X(Proceed)\
    X(RDDailyRate)\
    X(RDHireCharge)\
    X(Registration)\
    X(ReinstateDetails)\
    X(ReinstateInfo)\
    X(ReinstatePanel)\
    X(RentFromDate)\
    X(RentToDate)\
    X(RentalDetails)\
    X(RentalFromDate)\
    X(RentalFromTime)\
    X(RentalToDate)\
    X(RentalToTime)\
    X(RentalTypeCaption)\
    X(RenterSource)\
    X(ResNo)\
    X(ReserveNo)\
    X(SignatureChecked)\
    X(SpecialEquipment)\
    X(SpecialRate)\
    X(Status)\
    X(TempReg)\
    X(TheftLiability)\
    X(TopInvoice)\
    X(TopOwing)\
    X(TotalExtensions)\
    X(TotalMilesCaption)\
    X(UnitNumber)\
    X(ValidFrom)\
    X(ValidTo)\
    X(VclPanel)\
    X(VclSearch)\
    X(VehicleDelivered)\
    X(VehicleDetails)\
    X(VehicleFuel)\
    X(VehicleGroup)\
    X(VehicleMake)\
    X(VemkoLicenceTypes)\
    X(VemkoQuotePanel)\
    X(btnAccept)\
    X(btnAddAdditional)\
    X(btnBookIn)\
    X(btnBrowse)\
    X(btnCancelInsert)\
    X(btnCash)\
    X(btnClose28Days)\
    X(btnEdit)\
    X(btnGoForIt)\
    X(btnInsert)\
    X(btnNext8)\
    X(btnPanic)\
    X(btnReject)\
    X(btnRejectInterim)\
    X(cbAgreeDelivered)\
    X(cbEmploymentType)\
    X(cbExpected)\
    X(cbID1)\
    X(cbOnFile)\
    X(cbPayType)\
    X(cbRentalType)\
    X(cbResTypeL)\
    X(cbReturn)\

// Values run from 0 without gaps: AgreeNo is 0, AmountStillOwing 1, AmountStillOwingCaption 2.
// BoxName indexes with them unchecked, so giving an enumerator a value of its own, or casting a
// number outside the list to Box, would break the lookup.
enum class Box {
#define QN_BOX_ID(name) name,
    QN_BOOKING_BOXES(QN_BOX_ID)
#undef QN_BOX_ID
};

// The box's object name on the screen.
QString BoxName(Box box);

} // namespace booking
