/*
 * Ties the named boxes of the booking screen to fields of the model, or to figures worked out from
 * it. An entry of the table knows the text to show, whether a given text already means the value
 * and, if the box can be typed in, how to take text back. Typing goes through Changed into the
 * model, and then the entries without a take are shown again. Showing goes the other way, with
 * showing_ set so that the boxes' own signals are not read as typing. The entries hold references
 * into the model, which must outlive this object.
 */
#include "booking/BookingBinding.h"

#include "booking/BookMaint.h"
#include "booking/BookingState.h"
#include "booking/lifecycle/CardDetails.h"
#include "booking/pricing/PricingCore.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <type_traits>

// Only fills the table and its index: no widget is looked up or written here. Typing in a box is
// heard once Box has found its widget, so Show or Rescan has to run before the screen is used.
TBookingBinding::TBookingBinding(TBookMaint& screen, TBookingModel& model) : QObject(&screen), screen_(screen), model_(model)
{
    // The functions below capture m by reference. That stays good after the constructor ends,
    // because m names the model itself and not a local copy.
    TBookingModel& m = model_;
    // Makes the get and set pair for a whole number kept as int. Add works in Currency throughout,
    // so the number is turned into one for showing, and only the whole units of what is typed are
    // kept.
    const auto whole = [](int& value) {
        return std::pair{std::function<Currency()>([&value] { return Currency::fromInt(value); }),
                         std::function<void(Currency)>([&value](Currency c) { value = int(c.wholeUnits()); })};
    };
    const auto money = [](Currency& value) {
        return std::pair{std::function<Currency()>([&value] { return value; }),
                         std::function<void(Currency)>([&value](Currency c) { value = c; })};
    };
    // Days.
    Add("DaysOnRent", Format::Days, [&m] { return Currency::fromInt(m.DaysOnRent); },
        [&m](Currency c) { m.SetDaysOnRent(int(c.wholeUnits()), int(c.wholeUnits())); });
    // The pairs of this list are gone after the loop. The entries stay good because whole(*value)
    // captures the model's own field, not the pair or its pointer; the other loops of this kind
    // rely on the same.
    for (const auto& [box, value] : {std::pair{"DaysCharged", &m.DaysCharged}, std::pair{"InvDays", &m.InvoicedDays},
                                     std::pair{"DaysToInv", &m.DaysToInvoice}}) {
        const auto [get, set] = whole(*value);
        Add(box, Format::Whole, get, set);
    }
    // The hire: the goods typed, their VAT and totals worked out.
    for (const auto& [box, value] : {std::pair{"RDDailyRate", &m.DailyRate}, std::pair{"RDHireCharge", &m.HireCharge},
                                     std::pair{"CDWPerDay", &m.CDWPerDay}, std::pair{"DamageLiability", &m.Damage},
                                     std::pair{"TheftLiability", &m.Theft},
                                     std::pair{"OverHeightLiability", &m.Overheight}}) {
        const auto [get, set] = money(*value);
        Add(box, Format::Amount, get, set);
    }
    // No set function is given, so these entries get no take: nothing is read from their boxes,
    // and ShowWorkedOut shows them again after each typed change, such as a new daily rate.
    Add("RDDailyVat", Format::Amount, [&m] { return m.DailyVAT; });
    Add("RDDailyTotal", Format::Amount, [&m] { return m.DailyTotal(); });
    Add("RDHireVat", Format::Amount, [&m] { return m.HireVAT; });
    Add("RDHireTotal", Format::Amount, [&m] { return m.HireTotal(); });
    {
        const auto [get, set] = money(m.FreeMiles);
        Add("FreeMiles", Format::FreeMiles, get, set);
    }
    {
        const auto [get, set] = money(m.ExcessPence);
        Add("ExcessPence", Format::Pence, get, set);
    }
    // The working totals and the figures of the header and the extensions page made of them.
    for (int n = 1; n <= TotalField::Count; ++n)
        Add("Charge" + TotalField::Name(n), Format::Total, [this, n] { return Total(n); });
    // These repeat totals that the Charge boxes show as well, but written by FormatAmount5 instead
    // of with plain two decimals.
    Add("ExtHire", Format::Amount, [this] { return Total(TotalField::HireGoods); });
    Add("ExtExtras", Format::Amount, [this] { return Total(TotalField::ExtrasGoods); });
    Add("ExtIPT", Format::Amount, [this] { return Total(TotalField::ExtrasLevy); });
    Add("ExtVat", Format::Amount, [this] { return Total(TotalField::InvoiceVAT); });
    Add("TopInvoice", Format::Amount, [this] { return Total(TotalField::InvoiceTotal); });
    Add("TopOwing", Format::Amount, [this] { return Total(TotalField::FinalDue); });
    Add("AmountStillOwing", Format::Amount, [this] { return Total(TotalField::Owing); });
    AddDate("IVDate", m.InvoicedTo);
    // The rental's dates and times, the days typed, the weekdays of the dates.
    AddDate("RentalFromDate", m.RentalFromDate);
    AddDate("RentalToDate", m.RentalToDate);
    AddTime("RentalFromTime", m.RentalFromTime);
    AddTime("RentalToTime", m.RentalToTime);
    // An empty label stands for a date not yet valid. As a worked-out entry it follows the typing
    // of the date without any call of its own.
    AddLabel("FromDay", [&m] { return m.RentalFromDate.isValid() ? ShortDayName(m.RentalFromDate) : QString(); });
    AddLabel("ToDay", [&m] { return m.RentalToDate.isValid() ? ShortDayName(m.RentalToDate) : QString(); });
    {
        const auto [get, set] = whole(m.DaysText);
        Add("CreateDaysText", Format::Whole, get, set);
    }
    // The charged group, its special rate and the weekend rate.
    Entries().push_back({"ChargedGroup", Format::ListIndex, [&m] { return QString::number(m.ChargedGroup); },
                         [&m](const QString& t) { return t.toInt() == m.ChargedGroup; },
                         [&m](const QString& t) { m.ChargedGroup = t.toInt(); }});
    AddText("SpecialRate", Format::ListText, m.SpecialRate);
    // Works as the entries made by AddFlag do: "1" is ticked, and any other text, the empty one
    // too, counts as not ticked.
    Entries().push_back({"WeekendRate", Format::Flag, [&m] { return m.WeekendRate ? QStringLiteral("1") : QStringLiteral("0"); },
                         [&m](const QString& t) { return (t == QLatin1String("1")) == m.WeekendRate; },
                         [&m](const QString& t) { m.WeekendRate = t == QLatin1String("1"); }});
    // The vehicle and its mileage.
    AddWhole("UnitNumber", Format::Whole, m.UnitNumber);
    AddWhole("MileageOut", Format::Miles, m.MileageOut);
    AddWhole("MileageIn", Format::Miles, m.MileageIn);
    // The empty braces at the end leave out take, so the miles driven are shown but not read back.
    // The comparison is by number, so a different layout of the same figure does not cause a
    // rewrite.
    Entries().push_back({"TotalMiles", Format::Miles, [&m] { return FormatNumber7(m.TotalMiles, true, true); },
                         [&m](const QString& t) { return SafeStrToCurr(t).wholeUnits() == m.TotalMiles; }, {}});
    // Pricing, the vehicle chosen and its damage out; a temporary vehicle being reinstated.
    for (const auto& [box, value] : {std::pair{"Registration", &m.Registration}, std::pair{"VehicleMake", &m.VehicleMake},
                                     std::pair{"VehicleGroup", &m.VehicleGroup}, std::pair{"VehicleFuel", &m.VehicleFuel},
                                     std::pair{"DamageOut1", &m.DamageOut1}, std::pair{"DamageOut2", &m.DamageOut2},
                                     std::pair{"TempReg", &m.ReinstateRegistration},
                                     std::pair{"ReinstateInfo", &m.ReinstateInfo}})
        AddText(box, Format::Text, *value);
    // A credit note's figures.
    AddDate("CreditStart", m.CreditStart);
    {
        const auto [get, set] = whole(m.CreditDays);
        Add("CreditDays", Format::Whole, get, set);
    }
    {
        const auto [get, set] = money(m.CreditRental);
        Add("CreditRental", Format::Amount, get, set);
    }
    AddWhole("CreditMiles", Format::Whole, m.CreditMiles);
    {
        const auto [get, set] = money(m.CreditXS);
        Add("CreditXS", Format::ShortPence, get, set);
    }
    {
        const auto [get, set] = money(m.CreditCDW);
        Add("CreditCDW", Format::Amount, get, set);
    }
    // Cash; the extensions received are shown to two decimals, as the booking keeps them.
    {
        const auto [get, set] = money(m.CashReceiptAmount);
        Add("CashReceiptAmount", Format::Amount, get, set);
    }
    {
        const auto [get, set] = money(m.TotalExtensions);
        Add("TotalExtensions", Format::Total, get, set);
    }
    AddDate("CashReceiptDate", m.CashReceiptDate);
    // The extra being entered.
    AddText("ChargeCode", Format::Text, m.ChargeCode);
    AddText("ChargeDescription", Format::Text, m.ChargeDescription);
    for (const auto& [box, value] : {std::pair{"ChargeUnitCost", &m.ChargeUnitCost}, std::pair{"ChargeItemCost", &m.ChargeItemCost},
                                     std::pair{"ChargeVAT", &m.ChargeVAT}, std::pair{"ChargeIPT", &m.ChargeIPT}}) {
        const auto [get, set] = money(*value);
        Add(box, Format::Amount, get, set);
    }
    Add("ChargeGoods", Format::Amount, [&m] { return m.ChargeTotal(); });
    // ---- pricing: the CDW charge, the mileage captions, the settlement captions ----
    Add("ExtCDW", Format::Amount, [&m] { return m.CDWCharge; });
    // The captions name the distances as the vehicle counts them (miles, or km with a tachograph).
    const auto distance = [&m](int word) { return pricing::DistanceWords(m.DistanceInKm)[size_t(word)]; };
    // Each caption holds its own copy of distance, which reads DistanceInKm when the text is made.
    // Choosing a vehicle that counts in km therefore changes the captions the next time the
    // worked-out entries are shown.
    AddLabel("CreditMilesCaption", [distance] { return "Number of excess " + distance(1) + " to credit"; });
    AddLabel("CreditXSCaption", [distance] { return "Credit excess " + distance(1) + " pence per " + distance(0); });
    AddLabel("ExcessLabel", [distance] { return "Free " + distance(1) + " per day"; });
    AddLabel("MileCap01", [distance] { return "Excess pence/" + distance(0); });
    AddLabel("MileCap02", [distance] { return distance(4) + " out"; });
    // A fixed caption is bound as well, so a different text put into the label elsewhere is
    // replaced the next time it is shown.
    AddLabel("MileageInCaption", [] { return QStringLiteral("in"); });
    AddLabel("TotalMilesCaption", [] { return QStringLiteral("driven"); });
    // What is settled at invoice, paid or refunded; the balance owed by the customer, or refunded.
    AddLabel("PaidAtInvoiceCaption",
             [&m] { return pricing::PaidCaption(false, true, Currency(), m.SettledAtInvoice); });
    // The sign of the final amount due decides: 0.00 still reads "Amount still owing", while
    // -12.50 reads "Refund amount".
    AddLabel("AmountStillOwingCaption", [this] {
        return Total(TotalField::FinalDue) >= Currency() ? QStringLiteral("Amount still owing")
                                                         : QStringLiteral("Refund amount");
    });
    // A credit note's boxes show what is credited, nothing as a zero: an empty box is shown again.
    const QStringList credited = {"CreditDays", "CreditRental", "CreditMiles", "CreditXS", "CreditCDW"};
    // Has to come after the five credit entries are added. The capture copies the old shows before
    // the new one replaces it, so the new function calls the old and not itself. With 0 days and
    // an empty box, the old test could accept the empty text as zero; the new one refuses it and
    // ShowEntry writes "0".
    for (Entry& e : entries_)
        if (credited.contains(e.box))
            e.shows = [shows = e.shows](const QString& t) { return !t.trimmed().isEmpty() && shows(t); };
    // The life cycle: a new booking's questions, who entered it and when it was booked out,
    // the return condition, the payment and the notes.
    AddText("InsertUserName", Format::Text, m.InsertUserName);
    AddIndex("cbRentalType", m.RentalType);
    AddFlag("IsGDS", m.IsGDS);
    AddFlag("IsDelivered", m.IsDelivered);
    AddFlag("cbAgreeDelivered", m.AgreeDelivered);
    AddText("EnteredBy", Format::Text, m.EnteredBy);
    AddText("RentFromDate", Format::Text, m.RentFromText);
    AddText("RentToDate", Format::Text, m.RentToText);
    AddDate("BookedOutOn", m.BookedOutOn);
    AddText("cbReturn", Format::ListCode, m.ReturnCode);
    AddText("cbPayType", Format::ListCode, m.PayType);
    AddText("CardType", Format::ListData, m.CardType);
    AddText("CashReceiptMethod", Format::ListData, m.CashReceiptMethod);
    AddText("BookingNotes", Format::Memo, m.BookingNotes);
    // The save's gathering and the load: notes, choices in lists, ticks; the interim panel.
    AddText("SpecialEquipment", Format::Memo, m.SpecialEquipment);
    AddText("PaymentNotes", Format::Memo, m.PaymentNotes);
    AddText("cbExpected", Format::ListCode, m.ExpectedCode);
    AddIndex("RenterSource", m.RenterSource);
    AddIndex("GDSSrcCombo", m.GDSSource);
    AddFlag("LicenceSeen2", m.LicenceSeen2);
    AddFlag("SignatureChecked", m.SignatureChecked);
    AddWhole("AuthLimit", Format::Whole, m.AuthLimit);
    AddWhole("LastRa", Format::Whole, m.LastRa);
    // Adds its entries to the same table, so it must run before the index is filled at the end of
    // the constructor.
    AddInterimPanel();
    // ---- the quotation: the "Remote server details" group (added by the quotation when first
    // used): the insurance cost, its IPT, the theft excess and the deposit, and its captions ----
    for (int n : {TotalField::QuoteCost, TotalField::QuoteLevy, TotalField::QuoteTheftExcess, TotalField::QuoteDeposit})
        AddLabel("VemkoFLD" + QString::number(n), [this, n] { return Total(n).toString(2); });
    // The widgets of this group may not exist yet. Box then remembers them as missing, and they
    // stay unshown until Rescan is called after they are made.
    AddLabel("VemkoQuoteCaption", [&m] { return m.QuoteCaption; });
    AddLabel("VemkoApprovalCaption", [&m] { return m.ApprovalCaption; });
    // ---- the load and the save: the insurance cover, the proofs of identity, the times at
    // residence, the card and the GDS order ----
    for (const auto& [box, value] :
         {std::pair{"COICompany", &m.COICompany}, std::pair{"COIPolicy", &m.COIPolicy},
          std::pair{"COIContact", &m.COIContact}, std::pair{"COITelephone", &m.COITelephone},
          std::pair{"RenterTimeAtResidence", &m.RenterTimeAtResidence},
          std::pair{"Driver1TimeAtResidence", &m.DriverTimeAtResidence[0]},
          std::pair{"Driver2TimeAtResidence", &m.DriverTimeAtResidence[1]},
          std::pair{"Driver3TimeAtResidence", &m.DriverTimeAtResidence[2]},
          std::pair{"CreditCardNumber", &m.CardNumber}, std::pair{"Issue", &m.CardIssue},
          std::pair{"CardholderName", &m.CardholderName}, std::pair{"AuthNumber", &m.AuthNumber},
          std::pair{"CardValidation", &m.CardValidation}, std::pair{"InvoiceFAO", &m.InvoiceFAO},
          std::pair{"GDSRenterEMail", &m.GDSRenterEMail}, std::pair{"GDSIata", &m.GDSIata},
          std::pair{"GDSResNo", &m.GDSResNo}})
        AddText(box, Format::Text, *value);
    AddDate("COIExpiry", m.COIExpiry);
    for (const auto& [box, value] : {std::pair{"cbID1", &m.ProofOfId[0]}, std::pair{"cbID2", &m.ProofOfId[1]},
                                     std::pair{"cbID3", &m.ProofOfId[2]}})
        AddText(box, Format::ListCode, *value);
    // The card's valid dates are kept as MMYY digits; their boxes (masked MM/YY) show them
    // with the slash, and what is typed there is kept as its digits.
    for (const auto& [box, value] : {std::pair{"ValidFrom", &m.CardValidFrom}, std::pair{"ValidTo", &m.CardValidTo}}) {
        // Names the model's own string, so that the functions below can capture it; the pair it
        // comes from does not outlive the loop. Comparing by digits lets the text with its slash
        // and the kept digits count as the same date.
        QString& v = *value;
        entries_.push_back({box, Format::Text, [&v] { return v; },
                            [&v](const QString& t) { return CardDateDigits(t) == v; },
                            [&v](const QString& t) { v = CardDateDigits(t); }});
    }
    // The documents: each driver's licence type.
    for (int d = 1; d <= 3; ++d)
        AddIndex(booking::LicenceListName(d), m.LicenceType[size_t(d)]);
    // ---- the life cycle: the numbers, who and when, the damage in, the order and the account ----
    // The number box shows the number typed (none: empty); the header's numbers are six wide.
    const auto number = [this](const QString& box, std::int64_t& value, bool sixWide) {
        // Read back with toLongLong, which gives 0 for empty text or text that is not a number.
        // Such a box therefore means "no number", the same as a value of 0, and spaces around the
        // digits do not matter.
        entries_.push_back({box, Format::Whole,
                            [&value, sixWide] {
                                // Zero and below show as empty rather than as a number. With
                                // sixWide false, 1234 is written simply as "1234".
                                return value <= 0 ? QString() : sixWide ? FormatNumber6(value) : QString::number(value);
                            },
                            [&value](const QString& t) { return t.trimmed().toLongLong() == value; },
                            [&value](const QString& t) { value = t.trimmed().toLongLong(); }});
    };
    number("ResNo", m.NumberSought, false);
    number("ReserveNo", m.ReservationNumber, true);
    number("AgreeNo", m.AgreementNumber, true);
    // Stays empty until StatusRead is set, so that the status fields are not shown as a status
    // before they have been read.
    AddLabel("Status", [&m] {
        return m.StatusRead ? AgreementStatusText(m.StoredStatus, m.StoredInvoiced, m.CreditedAgreement) : QString();
    });
    AddDate("EnteredOn", m.EnteredOn);
    AddDate("BookedInOn", m.BookedInOn);
    AddDate("CashReceivedOn", m.CashReceivedOn);
    for (const auto& [box, value] : {std::pair{"BookedOutAt", &m.BookedOutAt}, std::pair{"BookedOutBy", &m.BookedOutBy},
                                     std::pair{"BookedInBy", &m.BookedInBy},
                                     std::pair{"BookedInCashOut", &m.BookedInCashOut},
                                     std::pair{"DamageIn1", &m.DamageIn1}, std::pair{"DamageIn2", &m.DamageIn2},
                                     std::pair{"BookingReference", &m.BookingReference},
                                     std::pair{"RenterAccount", &m.InvoiceAccount},
                                     std::pair{"DRenterName", &m.RenterName},
                                     std::pair{"RenterLP", &m.RenterPostcode},
                                     std::pair{"CompanyPostcode", &m.CompanyPostcode}})
        AddText(box, Format::Text, *value);
    AddLabel("BookedInOnCaption",
             [&m] { return m.Credited ? QStringLiteral("Agreement credited on") : QStringLiteral("Agreement invoiced on"); });
    // Must stay last: an entry added after this loop would be shown by Show() but not found by its
    // name in Take, SetText or EntryOf. Positions are kept instead of pointers, because entries_
    // may move its elements as it grows. If a box is bound twice, the later entry is the one found
    // by name.
    for (int i = 0; i < int(entries_.size()); ++i)
        index_.insert(entries_[size_t(i)].box, i);
}

std::vector<TBookingBinding::Entry>& TBookingBinding::Entries() { return entries_; }

// Builds an entry for a figure from its get and set functions. The format decides only how the
// figure is written; reading back goes through SafeStrToCurr for every format, so one take serves
// them all.
void TBookingBinding::Add(const QString& box, Format format, std::function<Currency()> get,
                          std::function<void(Currency)> set)
{
    auto text = [format, get] {
        const Currency v = get();
        switch (format) {
        case Format::Amount:
            return FormatAmount5(v);
        // Padded with spaces to at least three characters: 7 days are written as two spaces and
        // "7", and 120 fills the width.
        case Format::Days:
            return QString::asprintf("%3d", int(v.wholeUnits()));
        case Format::FreeMiles:
            return v.format(4, 0);
        case Format::Pence:
            return v.format(6, 2);
        case Format::ShortPence:
            return v.format(3, 2);
        case Format::Total:
            return v.toString(2);
        default:
            return QString::number(v.wholeUnits());
        }
    };
    // Compares amounts and not texts, so "12.5" in a box already shows a value of 12.50 and is
    // left as it was typed.
    auto shows = [get](const QString& t) { return SafeStrToCurr(t) == get(); };
    std::function<void(const QString&)> take;
    // take stays empty when there is no set. Wrapping an empty set would make the entry look like
    // a typed one: ShowWorkedOut would pass it over, and calling the function would throw.
    if (set)
        take = [set](const QString& t) { set(SafeStrToCurr(t)); };
    entries_.push_back({box, format, std::move(text), std::move(shows), std::move(take)});
}

// Text and field are compared as dates, so another way of writing the same day counts as shown.
// The field is captured by reference and must belong to something that lives as long as the entry.
void TBookingBinding::AddDate(const QString& box, QDate& value)
{
    entries_.push_back({box, Format::Date, [&value] { return FormatDateDMY(value); },
                        [&value](const QString& t) { return SafeStrToDate(t) == value; },
                        [&value](const QString& t) { value = SafeStrToDate(t); }});
}

namespace {

// A time box's text as a time: hours and minutes written h.mm (or h:mm); none when empty or
// not a time.
QTime timeOf(const QString& text)
{
    // Both ways of writing a time are brought to the one with a dot, which can then be read as an
    // amount: "9:30" becomes 9.30.
    QString t = text.trimmed();
    t.replace(QLatin1Char(':'), QLatin1Char('.'));
    if (t.isEmpty())
        return QTime();
    const Currency c = SafeStrToCurr(t);
    // The fraction gives the minutes, on a Scale of 10000: 9.30 is 93000 raw, the remainder is
    // 3000, and divided by 100 that is 30. A single digit after the dot counts as tens, so "9.5"
    // is ten to ten and "9.05" is five past nine.
    const QTime time(int(c.wholeUnits()), int((c.raw % Currency::Scale) / 100));
    // Hours above 23 or minutes above 59 give no time: "24.00" is not midnight and "9.75" is not a
    // quarter to ten.
    return time.isValid() ? time : QTime();
}

} // namespace

// The box shows hours and minutes only. A field of 09:30:15 is shown as "09.30", which does not
// equal it, so ShowEntry takes the text back and the seconds are dropped. An empty box and an
// invalid time count as the same.
void TBookingBinding::AddTime(const QString& box, QTime& value)
{
    entries_.push_back({box, Format::Time,
                        [&value] { return value.isValid() ? value.toString(QStringLiteral("hh.mm")) : QString(); },
                        [&value](const QString& t) { return timeOf(t) == value; },
                        [&value](const QString& t) { value = timeOf(t); }});
}

// For whole numbers of 64 bits, which do not pass through the int of the whole pair. Of a typed
// fraction only the whole units are kept; Format::Miles changes the writing and not the reading.
void TBookingBinding::AddWhole(const QString& box, Format format, std::int64_t& value)
{
    entries_.push_back({box, format,
                        [&value, format] {
                            return format == Format::Miles ? FormatNumber7(value, true, true) : QString::number(value);
                        },
                        [&value](const QString& t) { return SafeStrToCurr(t).wholeUnits() == value; },
                        [&value](const QString& t) { value = SafeStrToCurr(t).wholeUnits(); }});
}

// The texts must match exactly, spaces included. This matters for the list formats: a stored code
// "1" selects the first item, the box then reads "001", and ShowEntry puts "001" into the field.
void TBookingBinding::AddText(const QString& box, Format format, QString& value)
{
    entries_.push_back({box, format, [&value] { return value; }, [&value](const QString& t) { return t == value; },
                        [&value](const QString& t) { value = t; }});
}

// An entry without take: its text is made anew on each showing and nothing is read back.
void TBookingBinding::AddLabel(const QString& box, std::function<QString()> text)
{
    // Copies text for the comparison. This has to be done before the next line moves text away, or
    // shows would hold an empty function.
    auto shows = [text](const QString& t) { return t == text(); };
    entries_.push_back({box, Format::Text, std::move(text), std::move(shows), {}});
}

void TBookingBinding::AddFlag(const QString& box, bool& value)
{
    entries_.push_back({box, Format::Flag, [&value] { return value ? QStringLiteral("1") : QStringLiteral("0"); },
                        [&value](const QString& t) { return (t == QLatin1String("1")) == value; },
                        [&value](const QString& t) { value = t == QLatin1String("1"); }});
}

// The value is the item's place counted from 0, and -1 when nothing is chosen. Text that is not a
// number reads as 0, the first item.
void TBookingBinding::AddIndex(const QString& box, int& value)
{
    entries_.push_back({box, Format::ListIndex, [&value] { return QString::number(value); },
                        [&value](const QString& t) { return t.toInt() == value; },
                        [&value](const QString& t) { value = t.toInt(); }});
}

// Binds the interim invoice panel. Most of its labels depend on Open: while it is false they are
// empty or 0.00, whatever figures the panel's record still holds.
void TBookingBinding::AddInterimPanel()
{
    // The panel's figures as it shows them once worked out; before that, as it was built.
    const TBookingModel::TInterimPanel& p = model_.Interim;
    const QString dmy = QStringLiteral("dd/MM/yyyy");
    // Wraps a finished text, so the text is worked out even while the panel is not open; it is
    // then dropped.
    const auto shown = [&p](const QString& text) { return p.Open ? text : QString(); };
    AddLabel("IInvoiceDate", [&p, shown, dmy] { return shown(p.InvoiceDate.toString(dmy)); });
    AddLabel("IUser", [&p, shown] { return shown(p.User); });
    AddLabel("ICashout", [&p, shown] { return shown(p.CashOut); });
    AddLabel("IRentFrom", [&p, shown, dmy] { return shown(p.RentFrom.toString(dmy)); });
    // The end date is the start plus the days typed: from 01/03 with 7 days it shows 08/03. Typing
    // in InterimDays moves it at once, because Changed refreshes the worked-out entries.
    AddLabel("IRentTo", [&p, shown, dmy] { return shown(p.RentFrom.addDays(p.Days).toString(dmy)); });
    AddLabel("IFinalCaption", [&p] {
        return p.Final ? QStringLiteral("Days to invoice on this final invoice")
                       : QStringLiteral("Days to invoice on this interim invoice");
    });
    AddLabel("IRate", [&p, shown] { return shown(FormatAmount5(p.DailyRate)); });
    // Before any interim invoice the mileage shown is the mileage out.
    AddLabel("ILastMileageCaption", [&p] {
        return p.Open && p.Interims == 0 ? QStringLiteral("Booked out mileage") : QStringLiteral("Last mileage estimate");
    });
    AddLabel("ILastMileage", [&p, shown] {
        return shown(p.Interims == 0 ? QString::number(p.LastMileage) : FormatNumber7(p.LastMileage, true, false));
    });
    // Needs an earlier interim invoice as well as an open panel: with none, there is no date up to
    // which the hire was invoiced and the label is empty.
    AddLabel("IInvoicedTo", [&p, shown, dmy] { return shown(p.Interims > 0 ? p.InvoicedTo.toString(dmy) : QString()); });
    AddLabel("INetTD", [&p, shown] { return shown(FormatAmount5(p.NetToDate)); });
    AddLabel("IVATTD", [&p, shown] { return shown(FormatAmount5(p.VATToDate)); });
    AddLabel("IInvoiceTD", [&p, shown] { return shown(FormatAmount5(p.InvoicedToDate)); });
    AddLabel("ICashTD", [&p, shown] { return shown(FormatAmount5(p.CashToDate)); });
    AddLabel("IDaysTD", [&p, shown] { return shown(QString::number(p.DaysToDate)); });
    // The totals: nothing worked out shows 0.00.
    const auto total = [&p](Currency (*figure)(const documents::TInterimFigures&)) {
        // figure is a plain function pointer, so the small functions passed below must capture
        // nothing. Figures is read at the time of showing and not when the entry is made.
        return [&p, figure] { return p.Open ? FormatAmount5(figure(p.Figures)) : QStringLiteral("0.00"); };
    };
    using F = documents::TInterimFigures;
    AddLabel("IRentGoods", total([](const F& f) { return f.rentGoods; }));
    AddLabel("IRentVAT", total([](const F& f) { return f.rentVAT; }));
    AddLabel("IRentTotal", total([](const F& f) { return f.RentTotal(); }));
    AddLabel("IExtraGoods", total([](const F& f) { return f.extrasGoods; }));
    AddLabel("IExtraVAT", total([](const F& f) { return f.extrasVAT; }));
    AddLabel("IExtraTotal", total([](const F& f) { return f.ExtrasTotal(); }));
    AddLabel("IExcessGoods", total([](const F& f) { return f.excessGoods; }));
    AddLabel("IExcessVAT", total([](const F& f) { return f.excessVAT; }));
    AddLabel("IExcessTotal", total([](const F& f) { return f.ExcessTotal(); }));
    AddLabel("ITotalGoods", total([](const F& f) { return f.TotalGoods(); }));
    AddLabel("ITotalVAT", total([](const F& f) { return f.TotalVAT(); }));
    AddLabel("ITotalTotal", total([](const F& f) { return f.TotalInvoice(); }));
    // The days to invoice and the estimated mileage, typed: whole numbers, taken as typed (an
    // empty box is none); the panel as it was built shows them empty.
    TBookingModel::TInterimPanel& typed = model_.Interim;
    // Takes a pointer to a member, so that one function serves both typed boxes of the panel even
    // if their number types differ.
    const auto wholeBox = [this, &typed](const QString& box, auto member) {
        entries_.push_back({box, Format::Whole,
                            [&typed, member] { return typed.Open ? QString::number(typed.*member) : QString(); },
                            [&typed, member](const QString& t) {
                                // Empty text fits only a closed panel whose number is 0. In an
                                // open panel an emptied box is taken as 0 and shown as "0" the
                                // next time ShowEntry reaches it. In a closed panel with a number
                                // left over, ShowEntry empties the box and then takes that, which
                                // clears the number.
                                if (t.trimmed().isEmpty())
                                    return !typed.Open && typed.*member == 0;
                                return typed.Open && SafeStrToCurr(t).wholeUnits() == typed.*member;
                            },
                            [&typed, member](const QString& t) {
                                using Value = std::remove_reference_t<decltype(typed.*member)>;
                                // decltype of typed.*member is a reference type. The reference is
                                // stripped first, so that Value is the plain number type to
                                // convert to.
                                typed.*member = Value(SafeStrToCurr(t).wholeUnits());
                            }});
    };
    wholeBox(QStringLiteral("InterimDays"), &TBookingModel::TInterimPanel::Days);
    wholeBox(QStringLiteral("IMileage"), &TBookingModel::TInterimPanel::Mileage);
}

QStringList TBookingBinding::Boxes() const
{
    QStringList names;
    for (const Entry& e : entries_)
        names << e.box;
    return names;
}

// To be called after an area has added its boxes: until then the names in missing_ keep Box from
// searching again. Widgets already found are kept and not connected twice. Nothing is written to
// the boxes, so a Show has to follow if the new ones are to be filled.
void TBookingBinding::Rescan()
{
    missing_.clear();
    for (const Entry& e : entries_)
        Box(e);
}

// For callers that expect the box to exist: its absence is reported through MissingBox, and they
// must still be ready for null.
QWidget* TBookingBinding::View(booking::Box box)
{
    if (QWidget* w = ViewIfAny(box))
        return w;
    TBookMaint::MissingBox(booking::BoxName(box));
    return nullptr;
}

// Keeps the widget by its enum value. The QPointer turns null when the widget is destroyed, so it
// is then searched for again. Unlike Box, this does not remember a failed search and does not
// connect the widget's signals.
QWidget* TBookingBinding::ViewIfAny(booking::Box box)
{
    QPointer<QWidget>& w = views_[int(box)];
    if (!w)
        w = screen_.FindIfAny<QWidget>(booking::BoxName(box));
    return w;
}

// The one place where an entry meets its widget. Each successful search is followed by connecting
// the signals, and later calls return the kept pointer, so a widget is connected once. A failed
// search is remembered, which spares searching the screen on every refresh.
QWidget* TBookingBinding::Box(const Entry& e)
{
    auto it = boxes_.constFind(e.box);
    if (it != boxes_.cend() && it.value())
        return it.value();
    // Some boxes are added by an area when it is first used (see Rescan).
    if (missing_.contains(e.box))
        return nullptr;
    QWidget* w = screen_.FindIfAny<QWidget>(e.box);
    if (w) {
        boxes_.insert(e.box, w);
        // Worked-out entries are not followed, as there is nothing to take from them.
        if (e.take)
            Follow(e, w);
    } else {
        missing_.insert(e.box);
    }
    return w;
}

// Connects by kind of widget; a kind not named here is left unconnected. The functions carry the
// box name and not the entry, and look the entry up again when a signal comes.
void TBookingBinding::Follow(const Entry& e, QWidget* w)
{
    const QString box = e.box;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, box] { Changed(box); });
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        connect(check, &QCheckBox::toggled, this, [this, box] { Changed(box); });
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
        // Both signals are needed: the place can change between two items of the same text, and
        // the text of an editable list can change without a new place. When both come, the second
        // takes the same value again.
        connect(list, &QComboBox::currentIndexChanged, this, [this, box] { Changed(box); });
        connect(list, &QComboBox::currentTextChanged, this, [this, box] { Changed(box); });
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        connect(memo, &QPlainTextEdit::textChanged, this, [this, box] { Changed(box); });
    }
}

namespace {

// Reads a box as the text that the entry's shows and take understand. The format matters for lists
// only, and setBoxText must stay its exact counterpart.
QString boxText(QWidget* w, TBookingBinding::Format format)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Comes before the test for no choice, so that an empty choice is given as "-1" and not as
        // empty text.
        if (format == TBookingBinding::Format::ListIndex)
            return QString::number(c->currentIndex());
        // Without a chosen item the result is empty, even if an editable list has text typed into
        // it.
        if (c->currentIndex() < 0)
            return QString();
        // The code is the place counted from 1, in three digits: the first item gives "001" and
        // the twelfth "012". The order of the items is thus part of what is stored, and moving
        // them would give kept codes another meaning.
        if (format == TBookingBinding::Format::ListCode)
            return QStringLiteral("%1").arg(c->currentIndex() + 1, 3, 10, QLatin1Char('0'));
        if (format == TBookingBinding::Format::ListData)
            return c->currentData().isValid() ? c->currentData().toString().trimmed() : c->currentText().trimmed();
        return c->currentText();
    }
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    return QString();
}

// The place of a list's item stored as code ("001" the first): none for no such place.
int listPlace(const QComboBox* c, const QString& code)
{
    // "003" gives place 2. Text that is not a number, "000", and a number beyond the last item all
    // give -1, which leaves the list without a choice.
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    return ok && n > 0 && n <= c->count() ? n - 1 : -1;
}

// The item of a list whose code (its data, or its text where it has none) is the one given.
int listItemOfCode(const QComboBox* c, const QString& code)
{
    const QString wanted = code.trimmed();
    // An item may have an empty code; without this test it would be chosen for a value that is not
    // set.
    if (wanted.isEmpty())
        return -1;
    // The first match wins if two items carry the same code. Spaces around either code are
    // ignored.
    for (int i = 0; i < c->count(); ++i) {
        const QVariant data = c->itemData(i);
        if ((data.isValid() ? data.toString() : c->itemText(i)).trimmed() == wanted)
            return i;
    }
    return -1;
}

// Does not set showing_ itself. Callers must set it around the call, or the signals sent by the
// widget would come back through Changed as if typed.
void setBoxText(QWidget* w, TBookingBinding::Format format, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setChecked(text == QLatin1String("1"));
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A place past the end falls on the last item, and in an empty list on -1, no choice. A
        // negative place stays negative.
        if (format == TBookingBinding::Format::ListIndex)
            c->setCurrentIndex(std::min(text.toInt(), c->count() - 1));
        else if (format == TBookingBinding::Format::ListCode)
            c->setCurrentIndex(listPlace(c, text));
        else if (format == TBookingBinding::Format::ListData)
            c->setCurrentIndex(listItemOfCode(c, text));
        else
            c->setCurrentIndex(c->findText(text));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        m->setPlainText(text);
    }
}

} // namespace

// Brings one box in line with the model, but may also change the model. With ListIndex, a value of
// 7 in a list of five items selects place 4, the box then reads "4", and 4 is taken as the new
// value. A code that the list does not have ends up as an empty value in the same way.
void TBookingBinding::ShowEntry(const Entry& e)
{
    QWidget* w = Box(e);
    if (!w)
        return;
    // A box already showing its value keeps the text it has (as typed, or as put there).
    if (e.shows(boxText(w, e.format)))
        return;
    // Held only while the box is written, so that the change is not taken before the comparison
    // below has looked at the result.
    showing_ = true;
    setBoxText(w, e.format, e.text());
    showing_ = false;
    // A list that cannot show the value (it has no such entry) shows what it can: that is the value.
    if (e.take && !e.shows(boxText(w, e.format)))
        e.take(boxText(w, e.format));
}

// Gives null for a box that is not bound. The pointer goes into entries_ and stays good because
// nothing here adds entries after the constructor.
const TBookingBinding::Entry* TBookingBinding::EntryOf(booking::Box box) const
{
    auto it = index_.constFind(booking::BoxName(box));
    return it == index_.cend() ? nullptr : &entries_[size_t(it.value())];
}

// Writes the box even if it already shows the value, which ShowEntry would not do: a typed "12.5"
// gets the layout of its format. The model is not changed by the box written.
void TBookingBinding::ShowAnew(booking::Box box)
{
    if (const Entry* e = EntryOf(box))
        WriteAnew(*e, e->text());
}

void TBookingBinding::ShowAnew(std::initializer_list<booking::Box> boxes)
{
    for (booking::Box box : boxes)
        ShowAnew(box);
}

// Uses the given text only if it means the model's value. For an amount of 12.50, "12.5" is
// written as given, while "13" is passed over for the value's own text.
void TBookingBinding::ShowAnew(booking::Box box, const QString& text)
{
    if (const Entry* e = EntryOf(box))
        WriteAnew(*e, e->shows(text) ? text : e->text());
}

// Refreshes the worked-out entries even if the box has no widget, as they may depend on a value
// the caller has just changed.
void TBookingBinding::WriteAnew(const Entry& e, const QString& text)
{
    if (QWidget* w = Box(e)) {
        showing_ = true;
        setBoxText(w, e.format, text);
        showing_ = false;
    }
    ShowWorkedOut();
}

// Empties a box only if empty text means the same as its value, so an existing figure is not
// hidden. The five credit boxes refuse empty text in their shows and are therefore left alone.
void TBookingBinding::ShowEmpty(booking::Box box)
{
    const Entry* e = EntryOf(box);
    if (!e)
        return;
    QWidget* w = Box(*e);
    if (!w || !e->shows(QString()))
        return;
    showing_ = true;
    setBoxText(w, e->format, QString());
    showing_ = false;
}

// The missing take is what marks an entry as worked out. It also means that ShowEntry takes
// nothing back, so this call leaves the model as it is and never touches a box being typed in.
void TBookingBinding::ShowWorkedOut()
{
    for (const Entry& e : entries_)
        if (!e.take)
            ShowEntry(e);
}

// Answers the signals of the followed boxes. Those caused by writing from here are dropped. The
// order matters: the typed text must be in the model before the totals and captions are made from
// it.
void TBookingBinding::Changed(const QString& box)
{
    if (showing_)
        return;
    Take(box);
    ShowWorkedOut();
}

void TBookingBinding::Show()
{
    for (const Entry& e : entries_)
        ShowEntry(e);
}

// Names that are not bound are passed over without notice. Worked-out boxes that are not in the
// list are not refreshed, even if they depend on one that is.
void TBookingBinding::Show(const QStringList& boxes)
{
    for (const QString& box : boxes)
        if (auto it = index_.constFind(box); it != index_.cend())
            ShowEntry(entries_[size_t(it.value())]);
}

// Copies the box into the model and does nothing more; refreshing what depends on it is left to
// the caller. If the name is not bound, is worked out or has no widget, the model keeps its value.
void TBookingBinding::Take(const QString& box)
{
    auto it = index_.constFind(box);
    if (it == index_.cend())
        return;
    const Entry& e = entries_[size_t(it.value())];
    if (!e.take)
        return;
    if (QWidget* w = Box(e))
        e.take(boxText(w, e.format));
}

// Judges the text in the box and not the value, so "0" is not blank. A box that is unknown or
// absent counts as blank. Tick boxes and lists read by place always give some text and so are
// never blank.
bool TBookingBinding::Blank(const QString& box)
{
    auto it = index_.constFind(box);
    if (it == index_.cend())
        return true;
    const Entry& e = entries_[size_t(it.value())];
    QWidget* w = Box(e);
    return !w || boxText(w, e.format).trimmed().isEmpty();
}

// Sets box and model together, and returns false only for a name that is not bound. For a
// worked-out entry the given text does not last: ShowWorkedOut puts the entry's own text back
// unless both mean the same.
bool TBookingBinding::SetText(const QString& box, const QString& text)
{
    auto it = index_.constFind(box);
    if (it == index_.cend())
        return false;
    const Entry& e = entries_[size_t(it.value())];
    QWidget* w = Box(e);
    if (w) {
        // The text as given (the value taken from it below, not from the box's own change).
        showing_ = true;
        setBoxText(w, e.format, text);
        showing_ = false;
    }
    // With a widget, the value is what the box made of the text: code "9" in a list of five items
    // selects nothing and is taken as empty. Without a widget the text itself is taken, here "9".
    if (e.take)
        e.take(w ? boxText(w, e.format) : text);
    ShowWorkedOut();
    return true;
}

Currency TBookingBinding::Total(int n) const
{
    return model_.Total(n);
}

// Watches the line edits given to it in Follow and takes their text once more when they lose the
// focus. The entry is found by the widget's object name, which must therefore be the name of the
// box. The event is passed on, so the edit still handles it.
bool TBookingBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !showing_)
        if (auto* w = qobject_cast<QWidget*>(watched))
            Take(w->objectName());
    return QObject::eventFilter(watched, event);
}
