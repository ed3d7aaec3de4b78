#pragma once
// TDMReport: the general-report data module. It owns one cursor for each shared table the
// general listings, the agreement analysis, the booking lists and the service listings read,
// the calculated fields those layouts print, and the one look-up they share (GetDetails).
//
// Each window that uses it creates its own instance, opens the tables it needs through
// OpenTable, switches the calculated fields on with SetActive and frees the instance when it
// closes; the layouts read the instance their creator opened. Nothing here writes to a table.
#include "db/Table.h"
#include "report/TableSource.h"
#include "reports/ReportCalcFields.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>

class TDMReport : public QObject {
    Q_OBJECT
public:
    explicit TDMReport(QObject* owner = nullptr);
    ~TDMReport() override;

    // Table components (the data folder's tables; the index each starts on is set here).
    db::Table Group;     // GROUPS, VCLTYPE
    db::Table Tariff;    // TARIFF, TARIFF
    db::Table Vehicle;   // VEHICLE, no index
    db::Table Renter;    // RENTER, RENTER
    db::Table ExtraDef;  // EXTDEF, EXTDEF
    db::Table Source;    // SOURCE, SOURCE
    db::Table PayType;   // PAYTYPE, PAYMETH
    db::Table Service;   // SERVICE, UNIT
    db::Table Booking;   // BOOKING, RESERVE
    db::Table Extra;     // EXTRA, ITEM
    db::Table Breakdown; // BREAK, BREAK
    db::Table VType;     // VTYPE, TYPE
    db::Table Interim;   // INTERIM, RES
    db::Table System;    // SYSTEM, no index
    db::Table CashOut;   // CASHOUT, no index
    db::Table Company;   // COMPANY, ID

    // Data sources of the layouts and pick grids: the tables with their calculated fields.
    report::TableSource DSGroup, DSTariff, DSVehicle, DSRenter, DSExtDef, DSSource, DSPayType, DSService,
        DSBooking, DSExtra, DSBreakdown, DSCompany;

    // Opens a table of the data folder on `index` (none when empty); false after OpenTable
    // has told the user.
    static bool Open(db::Table& table, const QString& index, const QString& caption);
    // Closes every open table.
    void CloseTables();

    // The calculated-fields switch and the mode of the user (0; the booking lists pass their
    // run mode 1 to 4, the logon box 3).
    void SetActive(bool on, int mode);
    bool Active() const { return active_; }
    int Mode() const { return mode_; }

    // Positions Group on the current booking's GROUP (mode 3) or GROUPCHRG (other modes) and
    // gives the renter's or company's name of the booking (by IsCompanyRental of RESTYPE): as
    // read ahead (DetailsAhead), or sought on Renter or Company.
    QString GetDetails();
    // The telephones of the account GetDetails last named, when it is on file: a renter's
    // home, work and contact telephones, a company's telephone as its work one.
    struct Phones {
        QString home, work, contact;
    };
    const Phones& AccountPhones() const { return phones_; }
    // The names and telephones of the accounts of the bookings that Booking walks as it is
    // filtered now, read together (the walk of Booking is left on its first record), so that
    // GetDetails asks the database nothing for them.
    void DetailsAhead();

    // Calculated fields of the current record; all empty while the switch is off.
    struct VehicleFields {
        QString IsSpare, EngineType, IsTacho, VehicleStatus, MakeAndModel, BreakdownCover, IsImmobiliser;
        QString SERVWEEKS, SERVMILES;
    };
    VehicleFields VehicleCalcFields();
    QString RenterCalcFields(); // FullName
    using ExtraDefFields = reportcalc::ExtraDefFields;
    ExtraDefFields ExtraDefCalcFields();
    using ServiceFields = reportcalc::ServiceFields;
    ServiceFields ServiceCalcFields();
    struct BookingFields {
        QDate RentalTo;
        QString IsCOI;
    };
    BookingFields BookingCalcFields();

private:
    void setUpSources();

    bool active_ = false;
    int mode_ = 0;
    struct Account {
        QString name;
        Phones phones;
    };
    // By (company, account number).
    QHash<std::pair<bool, qint64>, Account> ahead_;
    Phones phones_;
};
