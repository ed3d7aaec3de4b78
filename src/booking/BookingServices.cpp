#include "booking/BookingServices.h"

#include "booking/BookMaint.h"
#include "main/shell/AskBoxes.h"

QString TBookingServices::NotBuiltText(const QString& caption)
{
    return QStringLiteral("\"") + caption + QStringLiteral("\" is not available in this version of the program yet");
}

bool TBookingServices::OpenAccountsFiles(TBookMaint&) { return true; }
void TBookingServices::CloseAccountsFiles(TBookMaint&) {}
bool TBookingServices::CanProceed(TBookMaint&) { return true; }
bool TBookingServices::SetUpAgreementQuery(TBookMaint&) { return true; }
void TBookingServices::CloseAgreementQuery(TBookMaint&) {}
void TBookingServices::SortExtraDefs(TBookMaint&) {}

void TBookingServices::Command(TBookMaint&, const QString&, const QString& caption) { AskOk(NotBuiltText(caption)); }

void TBookingServices::SaveBooking(TBookMaint&) { AskOk(NotBuiltText(QStringLiteral("Saving a booking"))); }
void TBookingServices::AbandonOperation(TBookMaint&, bool) {}
void TBookingServices::SetAllTotals(TBookMaint&, bool) {}
void TBookingServices::ShowInterimPanel(TBookMaint&) { AskOk(NotBuiltText(QStringLiteral("Interim invoices"))); }
void TBookingServices::EnterRenterAddress(TBookMaint&) {}
void TBookingServices::EnterCompany(TBookMaint&) {}
void TBookingServices::EnterDriver1Address(TBookMaint&) {}
void TBookingServices::PaymentDetailsEnter(TBookMaint&) {}
bool TBookingServices::PreCheckDriver(TBookMaint&, int) { return true; }
bool TBookingServices::SaveDateChecks(TBookMaint&) { return true; }
