#pragma once
// The fleet screen opened offscreen on the fleet fixture's data folder.
#include "FleetFixture.h"

#include "master/fleet/FleetMaint.h"
#include "platform/PageControl.h"

namespace fleettest {

struct FleetScreen : FleetFixture {
    void SetUp() override
    {
        FleetFixture::SetUp();
        MainState().SetLocation(TMainState::LocScreenCaption, "Fleet management");
    }
    TFleetMaint* openScreen() { return keep(new TFleetMaint()); }
    static bool pageShown(TFleetMaint* s, QWidget* page) { return s->Pages->isTabVisible(s->Pages->indexOf(page)); }
    static QString current(TFleetMaint* s, const QString& field) { return s->Vehicles().field(field).asString(); }
    // Makes the vehicle with the registration current (all vehicles shown).
    static void select(TFleetMaint* s, const QString& reg)
    {
        s->rgShowClick(0);
        ASSERT_TRUE(s->MainLink().seek(reg.leftJustified(8), db::SeekMode::Exact)) << reg.toStdString();
        mastertest::settle();
    }
    // Types into a bound field of the vehicle, as a user does.
    static void typeInto(QWidget* w, const QString& text)
    {
        mastertest::focus(w);
        mastertest::type(w, text);
    }
};

} // namespace fleettest
