/*
 * Holds the process-wide settings in fixed arrays, reached by slot number through accessors that
 * check the range. Getters return copies, so a changed value counts only once it is passed to a
 * setter. Agreement VAT rates share one array with the site rates and stay in its upper half until
 * they are overwritten or reset.
 */
#include "main/SharedState.h"

#include "db/Table.h"

namespace {

// With N = 9, n = 8 reads the last element, while 9 or -1 gives T{}.
template <typename T, std::size_t N>
T slot(const std::array<T, N>& a, int n)
{
    return n >= 0 && static_cast<std::size_t>(n) < N ? a[static_cast<std::size_t>(n)] : T{};
}

template <typename T, std::size_t N>
void setSlot(std::array<T, N>& a, int n, const T& v)
{
    if (n >= 0 && static_cast<std::size_t>(n) < N)
        a[static_cast<std::size_t>(n)] = v;
}

} // namespace

TMainState::TMainState()
    : appName_(QStringLiteral("Marquenta"))
{
    // The other codes start at 0; SetVATCodes can overwrite this one too.
    vatCodes_[VATCodeLongHire] = LongHireDays;
}

QString TMainState::GetLocation(int n) const
{
    // Index 0 exists in the array, so slot alone would accept it.
    return n >= FirstLocation ? slot(locations_, n) : QString();
}

void TMainState::SetLocation(int n, const QString& text)
{
    if (n >= FirstLocation)
        setSlot(locations_, n, text);
}

bool TMainState::GetFlags(int n) const { return slot(flags_, n); }
void TMainState::SetFlags(int n, bool on) { setSlot(flags_, n, on); }

int TMainState::PeriodNumbers(int n) const { return slot(periodNumbers_, n); }
void TMainState::SetPeriodNumbers(int n, int value) { setSlot(periodNumbers_, n, value); }

Currency TMainState::VATRates(int n) const { return slot(vatRates_, n); }
void TMainState::SetVATRates(int n, Currency rate) { setSlot(vatRates_, n, rate); }

void TMainState::AgreementVAT(const std::array<Currency, 5>& bookingRates)
{
    // VAT1 lands in slot 5 and VAT5 in slot 9.
    for (int i = 0; i < 5; ++i)
        vatRates_[static_cast<std::size_t>(5 + i)] = bookingRates[static_cast<std::size_t>(i)];
}

void TMainState::AgreementVAT(db::Table& booking)
{
    // All five fields are read before a slot changes, so an exception while reading leaves the
    // previous rates whole.
    std::array<Currency, 5> rates;
    for (int i = 0; i < 5; ++i)
        rates[static_cast<std::size_t>(i)] = booking.field(QStringLiteral("VAT%1").arg(i + 1)).asCurrency();
    AgreementVAT(rates);
}

// Copies values: a later SetVATRates on slots 0 to 4 does not reach 5 to 9 until this runs again.
void TMainState::ResetAgreementVAT()
{
    for (std::size_t i = 0; i < 5; ++i)
        vatRates_[5 + i] = vatRates_[i];
}

int TMainState::VATCodes(int n) const { return slot(vatCodes_, n); }
void TMainState::SetVATCodes(int n, int code) { setSlot(vatCodes_, n, code); }

QString TMainState::NominalCodes(int n) const { return slot(nominalCodes_, n); }
void TMainState::SetNominalCodes(int n, const QString& code) { setSlot(nominalCodes_, n, code); }

int TMainState::Cars(int n) const { return slot(cars_, n); }
void TMainState::SetCars(int n, int days) { setSlot(cars_, n, days); }
int TMainState::Vans(int n) const { return slot(vans_, n); }
void TMainState::SetVans(int n, int days) { setSlot(vans_, n, days); }

QDate TMainState::GetDates(int n) const { return slot(dates_, n); }
void TMainState::SetDates(int n, const QDate& date) { setSlot(dates_, n, date); }

Currency TMainState::GetCurrency(int n) const
{
    // Returns zero here, because the rule below would turn an invalid slot's zero into 1.
    if (n < 0 || n >= CurrencyCount)
        return Currency();
    const Currency c = currencies_[static_cast<std::size_t>(n)];
    return c.raw == 0 ? Currency::fromInt(1) : c;
}

void TMainState::SetCurrency(int n, Currency rate) { setSlot(currencies_, n, rate); }

QString TMainState::GetDocumentText(DocumentText which) const { return slot(documentTexts_, which); }
void TMainState::SetDocumentText(DocumentText which, const QString& text) { setSlot(documentTexts_, which, text); }

QString TMainState::ReturnFolder(const QString& folder)
{
    // Either separator counts, so "data\" stays unchanged and "data" becomes "data/".
    if (folder.endsWith('/') || folder.endsWith('\\'))
        return folder;
    return folder + '/';
}

TMainState& MainState()
{
    // Built on the first call; assigning a fresh TMainState replaces the contents, and references
    // already held stay valid.
    static TMainState state;
    return state;
}
