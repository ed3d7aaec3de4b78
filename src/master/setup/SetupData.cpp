/*
 * Opens the tables of the screen in a fixed order, puts each on its starting record and then fills
 * the lists of names used for matching vehicles. Pages work on the tables through the links
 * created in the constructor and report their edits with SetUnchanged. CloseAllowed combines those
 * flags with the state of the unit-status vehicle, and closeStateChanged tells listeners to ask
 * again.
 */
#include "master/setup/SetupData.h"

#include "db/TablesOpening.h"
#include "main/SharedState.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/TableAccess.h"

TSetupData::TSetupData(QObject* parent) : QObject(parent)
{
    SystemLink = std::make_unique<dataui::DataLink>(System);
    SeqnoLink = std::make_unique<dataui::DataLink>(Seqno);
    StatsLink = std::make_unique<dataui::DataLink>(Stats);
    SourceLink = std::make_unique<dataui::DataLink>(Sources);
    GroupLink = std::make_unique<dataui::DataLink>(Groups);
    ExtraLink = std::make_unique<dataui::DataLink>(ExtDefs);
    USVehicleLink = std::make_unique<dataui::DataLink>(USVehicles);
    MailLink = std::make_unique<dataui::DataLink>(Mail);
    BackupLink = std::make_unique<dataui::DataLink>(Backups);
}

TSetupData::~TSetupData()
{
    // The links go before their tables.
    SystemLink.reset();
    SeqnoLink.reset();
    StatsLink.reset();
    SourceLink.reset();
    GroupLink.reset();
    ExtraLink.reset();
    USVehicleLink.reset();
    MailLink.reset();
    BackupLink.reset();
}

bool TSetupData::OpenTables()
{
    // Holds a reference to the table member itself, so the loops below open the real tables and
    // not copies.
    struct Step {
        db::Table& table;
        const char* name;
        const char* index;
        const char* caption;
    };
    const Step steps[] = {
        {System, "SYSTEM", "", "System"},
        {Seqno, "SEQNO", "", "Sequence numbers"},
        {Models, "Vtype.adt", "TYPE", "Vehicle types"},
        {Stats, "STATS", "PERIOD", "Statistics"},
        {Sources, "SOURCE", "SOURCE", "Source codes"},
        {Bookings, "BOOKING", "SRCRES", "Bookings"},
        {Groups, "GROUPS", "GROUP", "Group"},
        {Vehicles, "VEHICLE", "TARQGRP", "Vehicles"},
        {ClearVehicles, "VEHICLE", "UNIT", "Vehicles (Clear)"},
        {USVehicles, "VEHICLE", "UNIT", "Vehicles (US)"},
        {Tariffs, "TARIFF", "GROUP", "Special rates"},
        {ExtDefs, "EXTDEF", "EXTDEF", "Chargeable extras"},
        {Charged, "EXTRA", "ITEM", "Extras charged"},
        {Mail, "MAIL.ADT", "MAIL", "email details"},
        {Backups, "BACKUP.ADT", "BACKUP", "Backup log"},
        {GroupLookup, "GROUPS", "GROUP", "Group"},
        {Categories, "R10.ADT", "", "R10"},
    };
    // On a database server the tables' open locks and first records are asked for together.
    QList<db::TablesOpening::Opened> opened;
    for (const Step& s : steps)
        opened.append(db::TablesOpening::Opened{QString::fromLatin1(s.name), QString::fromLatin1(s.index)});
    // Must be built before the first OpenTable and stays alive until the method returns, so it
    // covers the whole loop.
    const db::TablesOpening opening(MainState().GetLocation(TMainState::LocDataFolder), opened);
    for (const Step& s : steps) {
        s.table.setTableName(QString::fromLatin1(s.name));
        // A failure returns at once and leaves the tables opened so far open; CloseTables closes
        // them.
        if (!OpenTable(s.table, QString::fromLatin1(s.index), DataFolder, QString::fromLatin1(s.caption)))
            return false;
        // Steps are told apart by the table's address, since names repeat: VEHICLE serves three
        // tables and GROUPS two.
        if (&s.table == &System)
            System.first();
        else if (&s.table == &Seqno)
            Seqno.gotoRecord(5);
        else
            s.table.first();
    }
    // A copy taken at opening: a later change to HIRETYPE does not alter OldPriceList() until the
    // tables are opened again.
    oldPriceList_ = System.field("HIRETYPE").asBoolean();
    ReadTargetGroups();
    readTypeNames();
    return true;
}

void TSetupData::ReadTargetGroups()
{
    // Cleared first so that a repeated call rebuilds the list instead of doubling it. The loop
    // leaves GroupLookup past its last record.
    TargetGroups.clear();
    for (GroupLookup.first(); !GroupLookup.eof(); GroupLookup.next())
        TargetGroups << GroupLookup.field("GROUP").asString() + QStringLiteral(" - ") +
                            GroupLookup.field("DESC").asString();
}

void TSetupData::readTypeNames()
{
    GroupTypeNames.clear();
    InsuranceTypeNames.clear();
    GroupTypeChoices.clear();

    // Vehicle-group types from the main window's R12 (its filter off for the loop), or from a
    // cursor of our own when there is no main window.
    auto readNames = [](db::Table& t, QMap<int, QString>& names) {
        for (t.first(); !t.eof(); t.next()) {
            // Types of zero or below are skipped. If a type number occurs twice, the later row's
            // name replaces the earlier one.
            const int type = Str2Int(t.field("TYPE").asString().trimmed());
            if (type > 0)
                names.insert(type, t.field("DESCR").asString());
        }
    };
    if (db::Table* r12 = MainState().R12()) {
        // This cursor belongs to the main window, so its filter and position are noted before the
        // loop and put back after it.
        const bool filtered = r12->filtered();
        const db::Table::Bookmark mark = r12->bookmark();
        r12->setFiltered(false);
        readNames(*r12, GroupTypeNames);
        r12->setFiltered(filtered);
        // The filter is already restored at this point. Without a noted record, or when it cannot
        // be found again, the cursor goes to the first one.
        if (mark.recno <= 0 || !r12->returnTo(mark))
            r12->first();
    } else {
        db::Table own;
        own.setTableName("R12");
        // If R12 cannot be opened the group names stay empty, and OpenTables still succeeds.
        if (OpenTable(own, "TYPE", DataFolder, "R12"))
            readNames(own, GroupTypeNames);
    }
    // The last key of an empty map may not be asked for, hence the 0, which skips the loop. Gaps
    // are filled with empty texts to keep position and type in step: types 1 and 3 give three
    // choices, the second one empty.
    const int last = GroupTypeNames.isEmpty() ? 0 : GroupTypeNames.lastKey();
    for (int type = 1; type <= last; ++type)
        GroupTypeChoices << GroupTypeNames.value(type);

    readNames(Categories, InsuranceTypeNames);
    // No longer needed once its names are read, which is why CloseTables does not list it.
    Categories.close();
}

void TSetupData::CloseTables()
{
    ready_ = false;
    for (db::Table* t : {&System, &Seqno, &Stats, &Sources, &Bookings, &Groups, &Vehicles, &ClearVehicles, &Models,
                         &Tariffs, &ExtDefs, &Charged, &Mail, &Backups, &USVehicles, &GroupLookup})
        t->close();
}

void TSetupData::SetUnchanged(Editable which, bool on)
{
    // Setting the same value again emits nothing, so listeners hear only real changes.
    if (unchanged_[which] == on)
        return;
    unchanged_[which] = on;
    emit closeStateChanged();
}

bool TSetupData::AllUnchanged() const
{
    for (bool u : unchanged_)
        if (!u)
            return false;
    return true;
}

bool TSetupData::CloseAllowed() const
{
    // The state is read only if the table is open. Any state other than Browse blocks closing,
    // even when all four flags are unchanged.
    const bool unitInEdit = USVehicles.isOpen() && USVehicles.state() != db::TableState::Browse;
    return AllUnchanged() && !unitInEdit;
}
