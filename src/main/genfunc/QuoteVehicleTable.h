#pragma once
// The quote vehicle table: a work table of one record that describes the vehicle an insurance
// quotation is asked for. The quotation client reads it through its vehicle data set; the
// agreement screen keeps it for the vehicle on the booking and the connection check fills it
// with test values.
#include <QString>

namespace db {
class Table;
}

struct TQuoteVehicle {
    QString category;        // the vehicle's insurance category
    QString engineType;      // the model-type text
    QString registration;    // stored without blanks
    QString make;
    QString model;
    QString modelType;       // derivative
    QString typeDescription; // the vehicle type's description
    QString fuel;
    QString colour;
    QString monthYear;       // month and year of first registration, "mm/yyyy"; empty when unknown
    int insuranceGroup = 0;  // group at the quotation service
    int engineSize = 0;
    int mileage = 0;
    double insuredValue = 0.0;
};

// Makes the table in the Temp folder of the program folder with one record holding
// `vehicle`, left in edit state. Returns the path of its file for DeleteTempTable; raises
// the general function's error ("Cannot create Temporary folder") when it cannot be made.
QString CreateQuoteVehicleTable(db::Table& table, const TQuoteVehicle& vehicle);

// Puts the record into edit state, writes the vehicle, posts it and puts it back into edit
// state, so that the quotation client always finds the last vehicle written.
void WriteQuoteVehicle(db::Table& table, const TQuoteVehicle& vehicle);
