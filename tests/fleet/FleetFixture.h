#pragma once
// A data folder with the fleet's tables, an accounting period (July 2024, so the period's
// yyyymm is 202407) and a fixed clock (10/07/2024 09:30), with helpers to add vehicles and
// makes and models and to read the statistics and the statement of income back.
#include "master/MasterFixture.h"

#include "db/Currency.h"

#include <QDate>

namespace fleettest {

struct FleetFixture : mastertest::MasterFixture {
    void SetUp() override;
    void TearDown() override;

    static QDate today() { return QDate(2024, 7, 10); }
    // A make and model: number, make, model text, derivative, insurance type, intervals.
    void addModel(int number, const QString& make, const QString& model, const QString& derivative,
                  const QString& insType, int firstService = 12000, int serviceMiles = 9000, int weeks = 26,
                  double weight = 0, int seats = 0);
    // An owned car on the fleet (unit, registration), then the given fields.
    void addVehicle(int unit, const QString& reg, const QList<QPair<QString, QVariant>>& fields = {});
    // A field of the vehicle with the unit.
    QString vehicle(int unit, const QString& field);
    Currency vehicleMoney(int unit, const QString& field);
    // The current period's statistics field, and this period's column of an income line.
    Currency stat(const QString& field);
    Currency income(const QString& category, const QString& code);
    bool incomeLineExists(const QString& category, const QString& code);
    int counter(int n);
    void setCounter(int n, int value);
};

} // namespace fleettest
