#pragma once
// The three working tables of the agreement screen, which live from the screen's start-up to
// its close: the working totals `TempFile` (one record of money totals and the two payment
// methods, kept in edit state for the whole run and never posted after its creation, so that
// cancelling it returns every figure to 0), the quote vehicle table (`AdsVemko`, the vehicle
// an insurance quotation describes) and the extras lines `TempExtra` (one row per extra of
// the booking on screen, indexed on ITEM). Each is a work table in the program folder's Temp
// folder; the files are deleted with their companions at close.
//
// TempFile:  METHOD (C 4, the booking's payment method), FLD1 to FLD39 (N 8.2, the totals
//            named by TotalField in BookingState.h), DEPMETHOD (C 4, the deposit's method).
// TempExtra: ITEM (C 3, the extra's code), COST (N 9.2, unit cost), VAT (N 9.2), TOTALCOST
//            (N 9.2, goods of the line), RENTDAYS (N 3), IPT (N 9.2, levy), INTERIM (N 2, the
//            interim invoice that charged it), INVDATE (D), DESCR (C 15, from EXTDEF), RECNO
//            (N 6), STATUS (C 10, the interim-invoice reference of an invoiced line), CREDAMNT
//            (N 9.2, the amount that may be credited).
// AdsVemko:  the quote vehicle record (QuoteVehicleTable.h).
#include "db/Table.h"

#include <QString>

struct TBookingModel;

class TWorkingTables {
public:
    TWorkingTables() = default;
    // Deletes the tables still present (a screen freed without its close-down).
    ~TWorkingTables();
    TWorkingTables(const TWorkingTables&) = delete;
    TWorkingTables& operator=(const TWorkingTables&) = delete;

    // Each creates its table and returns true once it exists (and, for the first two, holds
    // its record); a table that cannot be made raises the error of the general temporary-table
    // function ("Cannot create Temporary folder").
    bool CreateTemp();
    bool CreateVehicleTemp();
    bool CreateExtrasTemp();
    // The screen's start-up step: the three in this order, each only when the one before was
    // created. A failure is shown in an information box, the tables already made are deleted
    // again, and the result is false.
    bool CreateWorkingTables();

    // Writes the vehicle of the booking into the quote vehicle record (the registration
    // without blanks) and leaves it in edit state.
    void SetVemkoVehicle(const QString& category, const QString& engineType, const QString& registration,
                         const QString& make, const QString& model, const QString& modelType,
                         const QString& typeDescription, const QString& fuel, const QString& colour,
                         const QString& monthYear, int insuranceGroup, int engineSize, int mileage,
                         double insuredValue);

    // The start of every operation: the working totals cancelled and edited again (every
    // figure 0, both methods empty) and the extras lines emptied.
    void ResetTotals();
    // The working-totals record written from the totals of the booking's model, which are
    // the totals worked with; and the model's totals taken from the record (a record put back
    // from a copy of itself).
    void PutTotals(const TBookingModel& model);
    void TakeTotals(TBookingModel& model);
    void ClearExtras();

    // Deletes the tables that exist with their index and memo files; a file that cannot be
    // deleted is reported ("Failed to delete " and the file) and the others are still deleted.
    void DeleteWorkingTables();

    db::Table& TempFile() { return tempFile_; }
    db::Table& AdsVemko() { return vemko_; }
    db::Table& TempExtra() { return tempExtra_; }
    // The generated file names (empty while the table does not exist).
    const QString& TempFilePath() const { return tempFilePath_; }
    const QString& VemkoPath() const { return vemkoPath_; }
    const QString& TempExtraPath() const { return tempExtraPath_; }

private:
    db::Table tempFile_;
    db::Table vemko_;
    db::Table tempExtra_;
    QString tempFilePath_;
    QString vemkoPath_;
    QString tempExtraPath_;
};
