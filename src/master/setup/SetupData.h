#pragma once
// The tables of the set-up screen, their data links, the lists read when it opens and the
// screen's edit state: one unchanged-flag per editable table (site record, vehicle groups,
// extras, source codes) and the unit-status vehicle's edit. No widgets: the pages of the
// screen work on it and tests can drive it headless.
#include "dataui/DataLink.h"
#include "db/Table.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <memory>

class TSetupData : public QObject {
    Q_OBJECT
public:
    enum Editable { SiteRecord, VehicleGroups, Extras, SourceCodes, EditableCount };

    explicit TSetupData(QObject* parent = nullptr);
    ~TSetupData() override;

    // Opens the tables in the screen's order with OpenTable (data folder), stopping at the
    // first that fails (its message shown); then reads the lists. False when one failed.
    bool OpenTables();
    void CloseTables();
    bool Ready() const { return ready_; }
    void SetReady(bool on) { ready_ = on; }

    bool Unchanged(Editable which) const { return unchanged_[which]; }
    void SetUnchanged(Editable which, bool on);
    bool AllUnchanged() const;
    // "Return to menu" may be used: every table unchanged and the unit-status vehicle not in edit.
    bool CloseAllowed() const;
    // Tells the screen that CloseAllowed() may have changed.
    void NoteCloseState() { emit closeStateChanged(); }

    // HIRETYPE of the site record when the screen opened.
    bool OldPriceList() const { return oldPriceList_; }

    // Vehicle matching lists: names of the insurance types (R10) and of the vehicle-group
    // types (R12) by type number; the group-type names in type order for the type choice of
    // a group (entry i is type i + 1); and the target groups (code, " - ", description).
    QMap<int, QString> InsuranceTypeNames;
    QMap<int, QString> GroupTypeNames;
    QStringList GroupTypeChoices;
    QStringList TargetGroups;
    void ReadTargetGroups();

    db::Table System;        // SYSTEM, the one site record
    db::Table Seqno;         // SEQNO, on the cash-out counter (record 5)
    db::Table Models;        // VTYPE, index TYPE
    db::Table Stats;         // STATS, index PERIOD
    db::Table Sources;       // SOURCE, index SOURCE
    db::Table Bookings;      // BOOKING, index SRCRES
    db::Table Groups;        // GROUPS, index GROUP
    db::Table Vehicles;      // VEHICLE, index TARQGRP
    db::Table ClearVehicles; // VEHICLE for the clean-up and matching utilities, index UNIT
    db::Table USVehicles;    // VEHICLE for the unit-status utility, index UNIT
    db::Table Tariffs;       // TARIFF, index GROUP
    db::Table ExtDefs;       // EXTDEF, index EXTDEF
    db::Table Charged;       // EXTRA, index ITEM
    db::Table Mail;          // MAIL, index MAIL
    db::Table Backups;       // BACKUP, index BACKUP
    db::Table GroupLookup;   // GROUPS again, index GROUP: look-ups that leave the page's group alone
    db::Table Categories;    // R10, open only while the insurance-type names are read

    std::unique_ptr<dataui::DataLink> SystemLink;
    std::unique_ptr<dataui::DataLink> SeqnoLink;
    std::unique_ptr<dataui::DataLink> StatsLink;
    std::unique_ptr<dataui::DataLink> SourceLink;
    std::unique_ptr<dataui::DataLink> GroupLink;
    std::unique_ptr<dataui::DataLink> ExtraLink;
    std::unique_ptr<dataui::DataLink> USVehicleLink;
    std::unique_ptr<dataui::DataLink> MailLink;
    std::unique_ptr<dataui::DataLink> BackupLink;

signals:
    void closeStateChanged();

private:
    void readTypeNames();

    bool ready_ = false;
    bool oldPriceList_ = false;
    bool unchanged_[EditableCount] = {true, true, true, true};
};
