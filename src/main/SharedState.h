#pragma once
// The shared state of a run of the counter program: the site settings cut into numbered
// slots (location texts, flags, period numbers, VAT rates and codes, nominal codes, day
// bands, dates, insurance rates, document texts, program passwords) and the run-time
// values that no table holds (user name, application name, hand-over values).
//
// Screens and general functions read the slots by number; the numbering is fixed. The main
// window fills the slots at start-up and at every settings reload and forwards its accessors
// here. A slot number outside its range is a caller error: reading it gives an empty, zero
// or false value and writing it changes nothing.
#include "db/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace db {
class Table;
}

class TMainState {
public:
    // Slot ranges.
    static constexpr int FirstLocation = 1;
    static constexpr int LastLocation = 30;
    static constexpr int FlagCount = 21;          // flags 0 to 20
    static constexpr int PeriodNumberCount = 14;  // 0 to 13
    static constexpr int VATRateCount = 10;       // 0 to 4 site rates, 5 to 9 agreement rates
    static constexpr int VATCodeCount = 13;       // 0 to 12
    static constexpr int NominalCodeCount = 9;    // 0 to 8
    static constexpr int DayBandCount = 9;        // 0 to 8
    static constexpr int DateCount = 7;           // 0 to 6
    static constexpr int CurrencyCount = 2;       // 0 INSRATE, 1 COIRATE
    static constexpr int LongHireDays = 35;       // VAT code slot 12

    // Location slots with a fixed meaning that the general functions use.
    enum Location {
        LocSiteName = 1,
        LocDefleetDays = 14,
        LocRunMode = 15,
        LocCashOut = 16,
        LocMonthlyRateDays = 17,
        LocReportSiteName = 18,
        LocDataFolder = 19,
        LocAccountsFolder = 20,
        LocProductName = 21,
        LocScreenCaption = 29,
        LocProgramFolder = 30,
    };
    // Flag slots read by the general functions.
    enum Flag {
        FlagScheme = 0,
        FlagOldPriceList = 1,
        FlagMonthEndForced = 2,
        FlagAccountsLink = 3,
        FlagIrish = 4,
        FlagAskDailyRate = 5,
        FlagStartUp = 10,
        FlagLogonMode = 11,
        FlagMonthEndData = 12,
        FlagInvoice = 14,
        FlagPerCar = 17,
        FlagPerCarRevenue = 20,
    };
    // Period-number slots.
    enum PeriodNumber { PeriodAccYear = 0, PeriodAccPeriod = 1, PeriodYearEnd = 2 };
    // VAT-code slots of the Irish rules.
    enum VATCodeSlot { VATCodeCarOver = 9, VATCodeVan = 10, VATCodeVanExcess = 11, VATCodeLongHire = 12 };
    // Date slots.
    enum DateSlot { DateLastRun = 0, DateLastCash = 1, DateHoneymoon = 2, DatePrevCashOut = 3,
                    DateStart = 4, DateLastUp = 5, DateNominal = 6 };

    TMainState();

    // Location texts, n = 1 to 30.
    QString GetLocation(int n) const;
    void SetLocation(int n, const QString& text);

    // Flags, n = 0 to 20.
    bool GetFlags(int n) const;
    void SetFlags(int n, bool on);

    // Period numbers, n = 0 to 13 (accounting year, period, year-end month, age limits...).
    int PeriodNumbers(int n) const;
    void SetPeriodNumbers(int n, int value);

    // VAT rates in per cent, n = 0 to 9.
    Currency VATRates(int n) const;
    void SetVATRates(int n, Currency rate);
    // Rates 5 to 9 := the agreement's own rates VAT1 to VAT5.
    void AgreementVAT(const std::array<Currency, 5>& bookingRates);
    // The same from the current record of a booking table (its VAT1 to VAT5).
    void AgreementVAT(db::Table& booking);
    // Rates 5 to 9 := rates 0 to 4.
    void ResetAgreementVAT();

    // VAT codes of the charge kinds, n = 0 to 12 (12 is the long-hire threshold, 35).
    int VATCodes(int n) const;
    void SetVATCodes(int n, int code);

    // Nominal ledger codes, n = 0 to 8.
    QString NominalCodes(int n) const;
    void SetNominalCodes(int n, const QString& code);

    // Upper day limits of the price bands of cars and vans, n = 0 to 8.
    int Cars(int n) const;
    void SetCars(int n, int days);
    int Vans(int n) const;
    void SetVans(int n, int days);

    // Dates, n = 0 to 6; a null date when empty.
    QDate GetDates(int n) const;
    void SetDates(int n, const QDate& date);

    // Insurance rates, n = 0 (INSRATE) or 1 (COIRATE); a stored 0 reads as 1.0000.
    Currency GetCurrency(int n) const;
    void SetCurrency(int n, Currency rate);

    // Document texts printed on confirmations, agreements and invoices.
    enum DocumentText { BookText, EnQText, AgreeText, InvText, RAAmendText, InvAmendText,
                        InterimText, InterimRText, DocumentTextCount };
    QString GetDocumentText(DocumentText which) const;
    void SetDocumentText(DocumentText which, const QString& text);

    // Program codes and their passwords (parallel lists; an empty password asks nothing).
    QStringList ProgramNames() const { return programNames_; }
    void SetProgramNames(const QStringList& codes) { programNames_ = codes; }
    QStringList Passwords() const { return passwords_; }
    void SetPasswords(const QStringList& passwords) { passwords_ = passwords; }

    // Run-time values.
    QString GetUser() const { return user_; }
    void SetUser(const QString& name) { user_ = name; }
    QString GetAppName() const { return appName_; }
    void SetAppName(const QString& name) { appName_ = name; }
    QString GetCashOut() const { return GetLocation(LocCashOut); }
    std::int32_t GetAgreementNumber() const { return agreementNumber_; }
    void SetAgreementNumber(std::int32_t number) { agreementNumber_ = number; }
    bool GetMonthEndStatus() const { return monthEndStatus_; }
    void SetMonthEndStatus(bool on) { monthEndStatus_ = on; }
    bool GetMID() const { return midSubmitted_; }
    void SetMID(bool on) { midSubmitted_ = on; }
    bool GetFatalError() const { return fatalError_; }
    void SetFatalError(bool on) { fatalError_ = on; }

    // The insurance-type table R12 that the main window keeps open (index TYPE); the general
    // functions that look types up seek it and leave it positioned. Null while none is open.
    db::Table* R12() const { return r12_; }
    void SetR12(db::Table* table) { r12_ = table; }

    // The folder with a trailing separator added when it does not end in one.
    static QString ReturnFolder(const QString& folder);

private:
    std::array<QString, LastLocation + 1> locations_{}; // index 0 unused
    std::array<bool, FlagCount> flags_{};
    std::array<int, PeriodNumberCount> periodNumbers_{};
    std::array<Currency, VATRateCount> vatRates_{};
    std::array<int, VATCodeCount> vatCodes_{};
    std::array<QString, NominalCodeCount> nominalCodes_{};
    std::array<int, DayBandCount> cars_{};
    std::array<int, DayBandCount> vans_{};
    std::array<QDate, DateCount> dates_{};
    std::array<Currency, CurrencyCount> currencies_{};
    std::array<QString, DocumentTextCount> documentTexts_{};
    QStringList programNames_;
    QStringList passwords_;
    QString user_;
    QString appName_;
    std::int32_t agreementNumber_ = 0;
    bool monthEndStatus_ = true;
    bool midSubmitted_ = true;
    bool fatalError_ = false;
    db::Table* r12_ = nullptr;
};

// The one shared state of the process. Tests reset it with MainState() = TMainState().
TMainState& MainState();
