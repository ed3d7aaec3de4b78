/*
 * Turns the figures of an invoice or credit note into nominal, VAT, statistics and
 * income-statement postings. WriteVATNominal and WriteLedgerShare both run postInvoice, which
 * posts the totals, walks the extras and the damage waiver through ProcessExtra, and posts VAT
 * last, once the sums per rate are complete. Its result then feeds SortStats. In that result the
 * VAT sums per rate already carry the invoice's sign, while the revenues and product figures do
 * not and are signed as they are posted.
 */
#include "booking/InvoicePostings.h"

#include "booking/SalesLedgerPosting.h"
#include "db/Clock.h"
#include "main/SharedState.h"
#include "main/genfunc/MoneyFunctions.h"
#include "main/genfunc/Statistics.h"
#include "main/genfunc/TableAccess.h"

#include <stdexcept>

namespace {

const char* const ProductCodes[InsuranceProductCount] = {"PAI", "GIT", "PA8", "PE"};

// The index returned follows TInsuranceProduct and serves the Product arrays directly; -1 means
// the code has no statistics of its own.
int productOf(const QString& code)
{
    const QString c = code.trimmed();
    for (int i = 0; i < InsuranceProductCount; ++i)
        if (c == QLatin1String(ProductCodes[i]))
            return i;
    return -1;
}

// Keeps the rate within the five-element arrays and nominal codes that are indexed by rate - 1.
void checkRate(int rate, const QString& what)
{
    if (rate < 1 || rate > 5)
        throw std::runtime_error(QString("The VAT code %1 of %2 is not one of the codes 1 to 5")
                                     .arg(rate)
                                     .arg(what)
                                     .toStdString());
}

// The extra definition of a code (the first three characters, padded); refused when missing.
void findDefinition(db::Table& extDefs, const QString& code)
{
    // On success the table stays on the record found, and callers read its fields straight
    // afterwards, so no other seek may come between.
    if (!extDefs.seek(code.left(3).leftJustified(3), db::SeekMode::Exact))
        throw std::runtime_error(QString("The extra %1 has no definition").arg(code.trimmed()).toStdString());
}

Currency stat(int n) { return Currency::fromInt(n); }

// A nominal amount posted to the site's totals (unless they are not written) and, with the
// accounts link, to the ledger.
void postNominal(db::Table* nominal, TSalesLedger* ledger, const QString& code, Currency amount)
{
    if (nominal)
        WriteNominal(*nominal, code, amount);
    // A blank code is skipped here as in WriteNominal, but a zero amount is still passed to the
    // ledger.
    if (ledger && !code.trimmed().isEmpty())
        ledger->SLAddNominal(code, ledger->LedgerReference, ledger->InvoiceReference, 0, ledger->SalesSequence, amount,
                             QStringLiteral("RENTAL"));
}

} // namespace

void WriteNominal(db::Table& nominal, const QString& code, Currency amount)
{
    if (code.trimmed().isEmpty() || amount == Currency())
        return;
    // An existing total is locked before it is read and added to; a new one starts at zero so that
    // the same addition serves both.
    if (nominal.seek(code, db::SeekMode::Exact)) {
        LockRecord(nominal, "nominal postings", true);
    } else {
        nominal.append();
        nominal.field("CODE").setAsString(code);
        nominal.field("VALUE").setAsCurrency(Currency());
    }
    // A failed post cancels the pending edit before the exception goes on to the caller.
    try {
        nominal.field("VALUE").setAsCurrency(nominal.field("VALUE").asCurrency() + amount);
        PostRecord(nominal);
    } catch (...) {
        nominal.cancel();
        throw;
    }
}

void WriteVAT(db::Table& vat, db::Table& nominal, int rate, Currency goods, Currency vatAmount)
{
    if (goods == Currency() && vatAmount == Currency())
        return;
    checkRate(rate, "the invoice");
    const int year = MainState().PeriodNumbers(TMainState::PeriodAccYear);
    const int period = MainState().PeriodNumbers(TMainState::PeriodAccPeriod);
    // The parts are padded with spaces to fixed widths: rate 2, year 2024, period 3 gives "22024
    // 3".
    const QString key = QString::asprintf("%1d%4d%2d", rate, year, period);
    if (vat.seek(key, db::SeekMode::Exact)) {
        LockRecord(vat, "VAT analysis", true);
    } else {
        vat.append();
        vat.field("RATE").setAsInteger(rate);
        vat.field("YEAR").setAsInteger(year);
        vat.field("PERIOD").setAsInteger(period);
        vat.field("OUT_GOODS").setAsCurrency(Currency());
        vat.field("OUT_VAT").setAsCurrency(Currency());
    }
    try {
        vat.field("OUT_GOODS").setAsCurrency(vat.field("OUT_GOODS").asCurrency() + goods);
        vat.field("OUT_VAT").setAsCurrency(vat.field("OUT_VAT").asCurrency() + vatAmount);
        PostRecord(vat);
    } catch (...) {
        vat.cancel();
        throw;
    }
    // The amount arrives signed, so VAT of 20.00 on an invoice posts -20.00 here and a credit
    // note's -20.00 posts +20.00. The code for rate 1 is at index 0.
    WriteNominal(nominal, MainState().NominalCodes(rate - 1), -vatAmount);
}

// The nominal posting takes the sign from p, which must be set beforehand; the accumulators add up
// unsigned goods, days and levy.
void ProcessExtra(TInvoicePostings& p, db::Table* nominal, int days, Currency goods, Currency levy,
                  const QString& code, const QString& nominalCode, bool rentalRevenue, bool insurance,
                  TSalesLedger* ledger)
{
    postNominal(nominal, ledger, nominalCode, -(goods * p.sign));
    if (rentalRevenue)
        p.RentalRevenue = RoundMoney(p.RentalRevenue + goods);
    if (insurance)
        p.InsuranceRevenue = RoundMoney(p.InsuranceRevenue + goods);
    const int product = productOf(code);
    if (product >= 0) {
        p.ProductCharge[product] += goods;
        p.ProductDays[product] += days;
        p.ProductIPT[product] += levy;
    }
    // Goods that are both rental and insurance revenue enter neither of these two sums; they are
    // already in the two revenues above.
    if (!rentalRevenue)
        p.ExtraRevenue += goods;
    else if (!insurance)
        p.RentalOnlyExtras += goods;
    const QString c = code.trimmed();
    // These two sums come on top of the split above; SortStats gives them income-statement lines
    // of their own.
    if (c == QLatin1String("DAM"))
        p.DamageCharges += goods;
    else if (c == QLatin1String("XXX"))
        p.LeaseRevenue += goods;
}

TCdwCharge CdwOfInvoice(db::Table& extDefs, const TInvoiceFigures& f)
{
    TCdwCharge c;
    // Returning before the lookup means a booking without a waiver needs no "CDW" definition; the
    // empty charge answers false to charged().
    if (!(f.cdwPerDay > Currency()) || f.ownInsurance)
        return c;
    findDefinition(extDefs, "CDW");
    c.rate = int(extDefs.field("VAT").asInteger());
    checkRate(c.rate, "the extra CDW");
    // At 8.50 a day for 3 days to invoice the goods are 25.50, and both the VAT and the levy are
    // worked from that rounded figure.
    c.goods = RoundMoney(f.cdwPerDay * f.daysToInvoice);
    c.vat = VATOnAmount(c.goods, c.rate, true, f.daysOnRent, false, false);
    c.levy = PercentOf(c.goods, extDefs.field("IPTRATE").asCurrency());
    c.nominal = extDefs.field("NOMINAL").asString();
    c.rentalRevenue = extDefs.field("RENTREV").asBoolean();
    c.insurance = extDefs.field("INSURE").asBoolean();
    return c;
}

namespace {

// The postings of an invoice: to the data folder's NOMINAL and VAT and its extras marked
// invoiced when `nominal` and `vat` are given, and to the ledger when it is given.
TInvoicePostings postInvoice(db::Table* nominal, db::Table* vat, db::Table& extras, db::Table& extDefs,
                             const TInvoiceFigures& f, const TBaseRevenue& base, TSalesLedger* ledger)
{
    // Both tables are needed for the data folder's share; without them the extras are read but
    // neither locked nor dated.
    const bool dataFolder = nominal && vat;
    TInvoicePostings p;
    p.sign = f.close ? 1 : -1;
    const TMainState& state = MainState();

    // The total is posted positive and its parts negative, so they cancel: hire of 100.00 with VAT
    // of 20.00 posts +120.00, -100.00 and, through WriteVAT, -20.00. A credit note turns each of
    // them round.
    postNominal(nominal, ledger, state.NominalCodes(5), f.invoiceTotal * p.sign);
    postNominal(nominal, ledger, state.NominalCodes(7), -(f.hireGoods * p.sign));
    postNominal(nominal, ledger, state.NominalCodes(8), -(f.mileageGoods * p.sign));

    const int rentalRate = state.VATCodes(0);
    const int mileageRate = state.VATCodes(1);
    // A rate is checked when there is something to post at it, so an unusable mileage rate does
    // not refuse an invoice without excess mileage.
    if (f.hireGoods != Currency() || f.hireVAT != Currency())
        checkRate(rentalRate, "the hire charge");
    if (f.mileageGoods != Currency() || f.mileageVAT != Currency())
        checkRate(mileageRate, "the excess mileage");
    auto add = [&p](int rate, Currency goods, Currency vatAmount) {
        p.rateGoods[rate - 1] += goods * p.sign;
        p.rateVAT[rate - 1] += vatAmount * p.sign;
    };
    // With zero amounts the rate may have gone unchecked, so the range is tested again before it
    // becomes an array index.
    if (rentalRate >= 1 && rentalRate <= 5)
        add(rentalRate, f.hireGoods, f.hireVAT);
    if (mileageRate >= 1 && mileageRate <= 5)
        add(mileageRate, f.mileageGoods, f.mileageVAT);

    // The revenues start from the base split, and ProcessExtra adds the extras to them; setting
    // these after the loop would lose the extras.
    p.RentalRevenue = base.rental;
    p.InsuranceRevenue = base.insurance;
    // A credit note is not counted as below the minimum, even when its base revenue is.
    p.BelowMinimumValue = f.close && base.belowMinimum;
    p.LeaseRevenue = Currency();

    // The extras lines of this invoice, marked invoiced today.
    const QString oldFilter = extras.filter();
    const bool wasFiltered = extras.filtered();
    // Limits the walk to the lines of this interim number, 0 being the final invoice or credit
    // note. The caller's filter is put back on both the normal and the failing way out.
    extras.setFilter(QString::asprintf("Interim = %d", f.interim));
    extras.setFiltered(true);
    Currency levies;
    try {
        for (extras.first(); !extras.eof(); extras.next()) {
            // The line is dated before its definition and rate are checked, so a refusal further
            // down relies on the caller's transaction to undo it.
            if (dataFolder) {
                LockRecord(extras, "Extras", true);
                extras.field("INVDATE").setAsDate(db::today());
                PostRecord(extras);
            }
            const QString code = extras.field("ITEM").asString().leftJustified(3);
            findDefinition(extDefs, code);
            const int rate = int(extDefs.field("VAT").asInteger());
            checkRate(rate, "the extra " + code.trimmed());
            const Currency goods = extras.field("TOTALCOST").asCurrency();
            const Currency vatAmount = extras.field("VAT").asCurrency();
            const Currency levy = extras.field("IPT").asCurrency();
            // Uses the VAT stored on the line, not a fresh calculation; the definition supplies
            // the rate it is analysed under.
            add(rate, goods, vatAmount);
            ProcessExtra(p, nominal, f.daysToInvoice, goods, levy, code, extDefs.field("NOMINAL").asString(),
                         extDefs.field("RENTREV").asBoolean(), extDefs.field("INSURE").asBoolean(), ledger);
            levies += levy;
        }
    } catch (...) {
        extras.setFilter(oldFilter);
        extras.setFiltered(wasFiltered);
        throw;
    }
    extras.setFilter(oldFilter);
    extras.setFiltered(wasFiltered);

    // The collision damage waiver, posted like an extra when it is charged; its levy is
    // credited with the extras' levies. Below the minimum insurable value the base revenue
    // is the minimum with the waiver in it already: the waiver counts once.
    const TCdwCharge cdw = CdwOfInvoice(extDefs, f);
    if (cdw.charged()) {
        add(cdw.rate, cdw.goods, cdw.vat);
        // If the minimum of 50.00 already holds a waiver of 10.00, ProcessExtra would make it
        // 60.00, so the 50.00 is put back. The waiver's nominal posting and other sums stand. The
        // test uses the base flag, so it applies to credit notes too.
        const Currency insuranceBefore = p.InsuranceRevenue;
        ProcessExtra(p, nominal, f.daysToInvoice, cdw.goods, cdw.levy, "CDW", cdw.nominal, cdw.rentalRevenue,
                     cdw.insurance, ledger);
        if (base.belowMinimum)
            p.InsuranceRevenue = insuranceBefore;
        levies += cdw.levy;
    }

    // Comes after the waiver so that its levy is included in the single credit.
    postNominal(nominal, ledger, f.levyNominal, -(levies * p.sign));
    // All five rates are gone through; WriteVAT returns at once for a rate with nothing on it.
    // Note the ledger call takes the VAT before the goods, the reverse of WriteVAT.
    for (int rate = 1; rate <= 5; ++rate) {
        if (dataFolder)
            WriteVAT(*vat, *nominal, rate, p.rateGoods[rate - 1], p.rateVAT[rate - 1]);
        if (ledger)
            ledger->SLUpdateVAT(rate, p.rateVAT[rate - 1], p.rateGoods[rate - 1]);
    }
    return p;
}

} // namespace

TInvoicePostings WriteVATNominal(const TInvoicePostingTables& t, const TInvoiceFigures& f, const TBaseRevenue& base,
                                 TSalesLedger* ledger)
{
    return postInvoice(&t.nominal, &t.vat, t.extras, t.extDefs, f, base, ledger);
}

void WriteLedgerShare(db::Table& extras, db::Table& extDefs, const TInvoiceFigures& f, const TBaseRevenue& base,
                      TSalesLedger& ledger)
{
    // The null tables leave NOMINAL and VAT untouched, and the totals worked out are dropped
    // because this run posts no statistics.
    postInvoice(nullptr, nullptr, extras, extDefs, f, base, &ledger);
}

Currency SortStats(const TInvoicePostingTables& t, const TInvoicePostings& p, const TStatsFigures& s)
{
    const int sign = p.sign;
    // The part of the invoice's goods that is not rental revenue, still unsigned.
    const Currency net = RoundMoney(s.invoiceGoods - p.RentalRevenue);
    UpdateStats(t.stats, "REVDAYS", true, stat(sign * s.days));
    // The two agreement counts go in as given, since the caller has already decided their sign;
    // days, miles and money are multiplied by it here.
    UpdateStats(t.stats, "CLOSED", true, stat(s.closed));
    if (p.BelowMinimumValue)
        UpdateStats(t.stats, "MINDAYS", true, stat(s.belowMinimum));
    UpdateStats(t.stats, "TOTMILES", true, MileageFactor(s.tachograph) * (sign * s.miles));
    UpdateStats(t.stats, "RENTREV", true, p.RentalRevenue * sign);
    UpdateStats(t.stats, "LEASEREV", true, p.LeaseRevenue * sign);
    UpdateStats(t.stats, "EXTRAREV", true, p.ExtraRevenue * sign);
    // These three lists must keep the order of ProductCodes, as one index picks the product and
    // its fields.
    const char* const dayFields[InsuranceProductCount] = {"PAIDAYS", "GITDAYS", "PA8DAYS", "PEDAYS"};
    const char* const chargeFields[InsuranceProductCount] = {"PAICHARGE", "GITCHARGE", "PA8CHARGE", "PECHARGE"};
    const char* const levyFields[InsuranceProductCount] = {"PAIIPT", "GITIPT", "PA8IPT", "PEIPT"};
    for (int i = 0; i < InsuranceProductCount; ++i)
        UpdateStats(t.stats, dayFields[i], true, stat(sign * p.ProductDays[i]));
    // Insurance revenue goes to exactly one of four fields, chosen by courtesy hire and by whose
    // insurance covers it.
    const char* insuranceField = s.courtesy ? (s.ownInsurance ? "CRTCOIREV" : "CRTREV")
                                            : (s.ownInsurance ? "COIVAL" : "INSREV");
    UpdateStats(t.stats, insuranceField, true, p.InsuranceRevenue * sign);
    for (int i = 0; i < InsuranceProductCount; ++i) {
        UpdateStats(t.stats, chargeFields[i], true, p.ProductCharge[i] * sign);
        UpdateStats(t.stats, levyFields[i], true, p.ProductIPT[i] * sign);
    }
    UpdateIncomeStatement(t.sdata, "0", true, p.RentalRevenue * sign, "1  ");
    UpdateIncomeStatement(t.sdata, "0", true, p.LeaseRevenue * sign, "2  ");
    UpdateIncomeStatement(t.sdata, "0", true, p.DamageCharges * sign, "6  ");
    // The remainder, so that the four lines add up to the invoice's goods: goods 500.00 with
    // rental 380.00, lease 20.00 and damage 50.00 leave 120.00 - 50.00 - 20.00 = 50.00.
    UpdateIncomeStatement(t.sdata, "0", true, (net - p.DamageCharges - p.LeaseRevenue) * sign, "7  ");
    return p.RentalRevenue * sign;
}
