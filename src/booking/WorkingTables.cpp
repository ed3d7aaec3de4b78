/*
 * Creates, fills and removes the temporary tables behind the agreement screen. A stored file path
 * marks a table as existing: creation sets it, and deletion skips a table whose path is empty,
 * which lets clean-up run after a partial start or a second time. The totals record is posted once
 * with zeros and then held in edit state, so cancelling the edit is what resets it. PutTotals and
 * TakeTotals carry the figures between that record and the booking model.
 */
#include "booking/WorkingTables.h"

#include "booking/BookingModel.h"
#include "booking/BookingState.h"
#include "main/genfunc/QuoteVehicleTable.h"
#include "main/genfunc/WorkTables.h"
#include "main/shell/AskBoxes.h"

#include <exception>

namespace {

struct WorkField {
    QString name;
    QString type;
    int length;
    int decimals;
};

// Splits the field list into the parallel lists CreateTempTable takes, so that each field's name,
// type and sizes stay together in the definitions. Returns the path of the new file.
QString createTable(db::Table& table, const QList<WorkField>& fields, const QString& tag, const QString& key)
{
    QStringList names, types;
    QList<int> lengths, decimals;
    for (const WorkField& f : fields) {
        names << f.name;
        types << f.type;
        lengths << f.length;
        decimals << f.decimals;
    }
    return CreateTempTable(table, fields.size(), names, types, lengths, decimals, tag, key, QString());
}

// The path is emptied before the deletion, so a file that fails to delete is not tried again by a
// later call or by the destructor.
void deleteTable(db::Table& table, QString& path)
{
    if (path.isEmpty())
        return;
    const QString file = path;
    path.clear();
    DeleteTempTable(table, file);
}

} // namespace

TWorkingTables::~TWorkingTables()
{
    try {
        DeleteWorkingTables();
    } catch (...) {
        // Nothing more can be done while the screen is being freed.
    }
}

bool TWorkingTables::CreateTemp()
{
    QList<WorkField> fields = {{"METHOD", "C", 4, 0}};
    // The quotation's levy keeps its four decimals (105.00 at 5 per cent holds 4.998).
    for (int i = 1; i <= TotalField::Count; ++i)
        fields << (i == TotalField::QuoteLevy ? WorkField{TotalField::Name(i), "N", 10, 4}
                                              : WorkField{TotalField::Name(i), "N", 8, 2});
    fields << WorkField{"DEPMETHOD", "C", 4, 0};
    tempFilePath_ = createTable(tempFile_, fields, QString(), QString());
    // The zeros posted here are the state every later cancel falls back to. Posting the record
    // again would replace them and ResetTotals would no longer clear the figures.
    tempFile_.append();
    tempFile_.field("METHOD").setAsString(QString());
    tempFile_.field("DEPMETHOD").setAsString(QString());
    for (int i = 1; i <= TotalField::Count; ++i)
        tempFile_.field(TotalField::Name(i)).setAsFloat(0.0);
    tempFile_.post();
    tempFile_.edit();
    return true;
}

bool TWorkingTables::CreateVehicleTemp()
{
    vemkoPath_ = CreateQuoteVehicleTable(vemko_, TQuoteVehicle());
    return true;
}

bool TWorkingTables::CreateExtrasTemp()
{
    const QList<WorkField> fields = {{"ITEM", "C", 3, 0},     {"COST", "N", 9, 2},     {"VAT", "N", 9, 2},
                                     {"TOTALCOST", "N", 9, 2}, {"RENTDAYS", "N", 3, 0}, {"IPT", "N", 9, 2},
                                     {"INTERIM", "N", 2, 0},   {"INVDATE", "D", 8, 0},  {"DESCR", "C", 15, 0},
                                     {"RECNO", "N", 6, 0},     {"STATUS", "C", 10, 0},  {"CREDAMNT", "N", 9, 2}};
    tempExtraPath_ = createTable(tempExtra_, fields, "ITEM", "ITEM");
    return true;
}

bool TWorkingTables::CreateWorkingTables()
{
    try {
        return CreateTemp() && CreateVehicleTemp() && CreateExtrasTemp();
    } catch (const std::exception& e) {
        AskOk(QString::fromLocal8Bit(e.what()));
    }
    // Reached only after a failure. The path of a table that was never made is still empty, so
    // just the finished ones are removed.
    DeleteWorkingTables();
    return false;
}

void TWorkingTables::SetVemkoVehicle(const QString& category, const QString& engineType, const QString& registration,
                                     const QString& make, const QString& model, const QString& modelType,
                                     const QString& typeDescription, const QString& fuel, const QString& colour,
                                     const QString& monthYear, int insuranceGroup, int engineSize, int mileage,
                                     double insuredValue)
{
    TQuoteVehicle v;
    v.category = category;
    v.engineType = engineType;
    v.registration = registration;
    v.make = make;
    v.model = model;
    v.modelType = modelType;
    v.typeDescription = typeDescription;
    v.fuel = fuel;
    v.colour = colour;
    v.monthYear = monthYear;
    v.insuranceGroup = insuranceGroup;
    v.engineSize = engineSize;
    v.mileage = mileage;
    v.insuredValue = insuredValue;
    WriteQuoteVehicle(vemko_, v);
}

// Dropping the pending edit brings back the zeros posted at creation; the record is then opened
// for editing again, ready for new figures.
void TWorkingTables::ResetTotals()
{
    tempFile_.cancel();
    tempFile_.first();
    tempFile_.edit();
}

void TWorkingTables::PutTotals(const TBookingModel& model)
{
    if (!tempFile_.isOpen())
        return;
    // A record already being edited is written to as it stands. Otherwise the single record is
    // opened first, or appended if the table is empty. Nothing is posted here, so the figures can
    // still be cancelled.
    if (tempFile_.state() != db::TableState::Edit && tempFile_.state() != db::TableState::Insert) {
        tempFile_.first();
        if (tempFile_.eof())
            tempFile_.append();
        else
            tempFile_.edit();
    }
    for (int n = 1; n <= TotalField::Count; ++n)
        tempFile_.field(TotalField::Name(n)).setAsCurrency(model.Total(n));
}

// With the table closed or no current record the model keeps its totals unchanged.
void TWorkingTables::TakeTotals(TBookingModel& model)
{
    if (!tempFile_.isOpen() || tempFile_.eof())
        return;
    for (int n = 1; n <= TotalField::Count; ++n)
        model.Totals[size_t(n)] = tempFile_.field(TotalField::Name(n)).asCurrency();
}

void TWorkingTables::ClearExtras()
{
    if (tempExtra_.state() == db::TableState::Edit || tempExtra_.state() == db::TableState::Insert)
        tempExtra_.cancel();
    // Every line goes, also those a filter of the moment hides.
    const bool filtered = tempExtra_.filtered();
    tempExtra_.setFiltered(false);
    // Each deletion is followed by a return to the first record, so the loop does not depend on
    // where the table stands after a delete. It ends when the unfiltered table is empty.
    for (tempExtra_.first(); !tempExtra_.isEmpty(); tempExtra_.first())
        tempExtra_.deleteRecord();
    tempExtra_.setFiltered(filtered);
}

void TWorkingTables::DeleteWorkingTables()
{
    deleteTable(tempFile_, tempFilePath_);
    deleteTable(vemko_, vemkoPath_);
    deleteTable(tempExtra_, tempExtraPath_);
}
