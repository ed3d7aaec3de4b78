#pragma once
// TStoredBooking: the booking as the documents print it, read from the booking record that the
// save wrote or the load read (the screen's booking table on its row), and from the records of
// its renter, drivers and company that the people pages were filled from; never from the text
// of a box. A clerk who changes a box and does not save changes nothing a document prints from
// the records. The texts are in the forms the load shows them in.
#include "db/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class TBookMaint;
namespace db {
class Table;
}

namespace documents {

class TStoredBooking {
public:
    explicit TStoredBooking(TBookMaint& screen);

    // Whether the screen's booking table is on a booking row.
    bool Present() const { return row_ != nullptr; }

    // Fields of the row: nothing when there is no row.
    qint64 Int(const char* field) const;
    QString Text(const char* field) const; // trimmed
    Currency Money(const char* field) const;
    QDate Date(const char* field) const;

    // The reservation and agreement numbers as the header shows them (six characters, the
    // agreement's empty before it has one).
    QString ReservationNumber() const;
    QString AgreementNumber() const;

    // The hire: its start and end ("dd/MM/yyyy"), their times ("hh.mm"), and the header's
    // forms ("Thu 01/12/2026 at 09.00").
    QString StartDate() const;
    QString StartTime() const;
    QString EndDate() const;
    QString EndTime() const;
    QString RentFrom() const;
    QString RentTo() const;
    int HireDays() const { return int(Int("HIREDAYS")); }
    int PayDays() const { return int(Int("PAYDAYS")); }
    // The daily rate of the stored hire charge: the hire over the days charged (one at least),
    // as the load shows it (a courtesy car's hire is nothing, but while it is credited).
    Currency DailyRate() const;

    // Mileages ("1000"), the mileage allowance ("100" miles a day, "12.00" pence a mile), the
    // waiver a day ("9.50"), the excesses and the deposits of extensions ("250.00").
    QString MilesOut() const;
    QString MilesIn() const;
    QString FreeMiles() const;
    QString ExcessPence() const;
    QString CDWPerDay() const;
    QString DamageExcess() const;
    QString OverheightExcess() const;
    QString Extensions() const;

    // Dates of the booking's steps ("dd/MM/yyyy"; booked out only once out, invoiced only once
    // invoiced) and the user who entered it.
    QString EnteredOn() const;
    QString EnteredBy() const { return Text("ENTERED"); }
    QString BookedOutOn() const;
    QString InvoicedOn() const;

    // The card as stored: its number deciphered, its dates as the boxes show them ("01/09").
    QString CardNumber() const;
    QString CardFrom() const;
    QString CardTo() const;

    QString Notes() const;

    // The people. The text a box of the people pages was filled with from its record
    // ("RenterLPhone", "Driver2Surname", "CompanyName", "Driver1DOB"); empty for a box of a
    // person the booking does not have, and for a box not filled from a record.
    QString Person(const QString& box) const;
    // A driver's answer ("Driver1AnyMedical", "Driver1AnyAccidents", "Driver1Refused",
    // "Driver1AnyConvictions").
    bool PersonFlag(const QString& box) const;
    // A driver's listed lines ("Driver1Convictions", "Driver1Accidents").
    QStringList PersonLines(const QString& box) const;
    // The header's renter and main driver: the name and four address lines.
    QStringList RenterHeader() const;
    QStringList DriverHeader() const;
    // The renter's contact name: the renter's own name when no contact address was given.
    QString RenterContactName() const;

    // The vehicle of the booking as its record reads: registration, unit, make and model, fuel,
    // and its group ("Small cars(Cars)"); empty without one.
    QString Registration() const;
    QString UnitNumber() const;
    QString VehicleMake() const;
    QString VehicleFuel() const;
    QString VehicleGroup() const;
    // The rental type's caption.
    QString RentalTypeCaption() const;

private:
    // The record a person's box was filled from: 0 the renter, 1-3 the drivers; null when the
    // booking has none.
    db::Table* PersonRecord(int who) const;
    // Driver 1 of a company rental driven by the company itself: filled from the company.
    bool CompanyDrives() const;
    // The records of the people and of the vehicle are read when first asked for.
    void ReadPeople() const;
    void ReadVehicle() const;

    TBookMaint& screen_;
    db::Table* row_ = nullptr;
    mutable bool peopleRead_ = false, vehicleRead_ = false;
    bool companyRental_ = false, renterDriving_ = false, authorisedOnly_ = false;
    bool courtesyHire_ = false; // a courtesy car not being credited: its hire shows as nothing
    mutable std::shared_ptr<db::Table> people_[4], company_;
    mutable std::shared_ptr<db::Table> vehicle_, vehicleType_, vehicleGroup_;
};

} // namespace documents
