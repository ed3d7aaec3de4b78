#pragma once
// The service history listing and the vehicles-due-for-servicing listing over the general-
// report data module: which service records and vehicles each run takes, the vehicle lines
// and the parts and labour totals of the history, and the due tests of the fleet.
#include "db/Currency.h"

#include <QDate>
#include <QString>

class TDMReport;

class TServiceListEngine {
public:
    enum Order { UnitOrder, TypeOrder, DateOrder };
    enum Selection { Live, Disposed, AllVehicles };
    static QString OrderText(int order);         // "Unit number", "Service type", "Date"
    static QString SelectionText(int selection); // "Vehicles currently live", ...
    static QString ServiceTypeText(int type);    // "Prefleet" ... "Estimate"

    explicit TServiceListEngine(TDMReport& module);

    // Opens BREAK, SERVICE ("BYDATE"), VTYPE and VEHICLE ("UNIT"); false after OpenTable's
    // message. Gives the first and last service dates (today for both without a record) and
    // leaves SERVICE on "UNIT".
    bool OpenTables(QDate* first, QDate* last);

    // The SERVICE index of an order: "MAINT", "BYTYPE" or "BYDATE".
    void SetOrder(int order);

    struct Options {
        int order = UnitOrder;
        bool singleVehicle = false;
        qint64 unit = 0;
        int serviceType = 0;
        QDate start, end;
        int selection = Live;
        bool temporaries = false;
    };
    // Scope and date filter of a run; the options line; totals cleared. False ("There is no
    // data to print") when no record is in the range.
    bool SetRunFilter(const Options& options);
    void ClearRunFilter();
    QString OptionsLine() const { return optionsLine_; }
    const Options& RunOptions() const { return options_; }

    // Whether the current service record's vehicle is on the report (its vehicle looked up,
    // its lines worked out); with `add` its parts and labour go into the totals.
    bool IncludeOnReport(bool add);
    struct VehicleLines {
        QString bought, sold, unit, regNo, makeAndModel;
    };
    const VehicleLines& Lines() const { return lines_; }

    Currency VehicleParts, VehicleLabour, ReportParts, ReportLabour;
    void ClearSubTotal() { VehicleParts = VehicleLabour = Currency(); }
    void ClearTotals()
    {
        ClearSubTotal();
        ReportParts = ReportLabour = Currency();
    }

private:
    void GetVehicle();

    TDMReport& dm_;
    Options options_;
    QString optionsLine_;
    VehicleLines lines_;
};

class TDueServEngine {
public:
    explicit TDueServEngine(TDMReport& module);

    // Opens BREAK, VTYPE, VEHICLE ("UNIT") and BOOKING ("RA"); false after OpenTable's message.
    bool OpenTables();

    struct Options {
        bool service = true, mot = true, rfl = true, sell = true;
        QDate date;
        qint64 safetyMileage = 0;
        QString mileageText; // as shown in the options line
    };
    // The fleet still on hire (not temporary, not sold or written off); the options line.
    // False ("There is no data to print") when there is no such vehicle.
    bool SetRunFilter(const Options& options);
    void ClearRunFilter();
    QString OptionsLine() const { return optionsLine_; }
    const Options& RunOptions() const { return options_; }

    // Whether the current vehicle is due for one of the ticked things by the report date;
    // `bookedOut` tells whether it is out on hire (its line is shaded).
    bool IncludeOnReport(bool* bookedOut = nullptr);

private:
    TDMReport& dm_;
    Options options_;
    QString optionsLine_;
};
