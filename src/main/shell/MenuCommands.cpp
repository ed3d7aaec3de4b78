/*
 * Builds the main menu as one constant tree of entries and answers look-ups in it by handler name
 * or by whether an entry creates a screen. The tree is made on the first request and kept, and the
 * look-ups hand out pointers into it rather than copies. Before a command's screen is created, its
 * entry drives a fixed sequence: password check, settings reload, run mode, logon flag. A refusal
 * in either of the first two steps ends the sequence with the shared state's run mode and logon
 * flag not yet touched here.
 */
#include "main/shell/MenuCommands.h"

#include "main/SharedState.h"
#include "main/shell/ProgramAccess.h"

namespace {

// An omitted runMode stays nullopt and leaves the run-mode location alone, while QString() is a
// present but empty value that clears it. Keep the two apart when adding a row.
TMenuEntry command(const char* name, const char* caption, const char* code, MenuReload reload, const char* screen,
                   std::optional<QString> runMode = std::nullopt, bool logonModeOff = false)
{
    TMenuEntry e;
    e.name = QString::fromLatin1(name);
    e.caption = QString::fromLatin1(caption);
    e.code = QString::fromLatin1(code);
    e.reload = reload;
    e.screenClass = QString::fromLatin1(screen);
    e.runMode = std::move(runMode);
    e.logonModeOff = logonModeOff;
    return e;
}

// A heading gets no code, screen or run mode and keeps the default reload of None, so the
// window-command list passes over it and takes only its children.
TMenuEntry submenu(const char* name, const char* caption, QList<TMenuEntry> children)
{
    TMenuEntry e;
    e.name = QString::fromLatin1(name);
    e.caption = QString::fromLatin1(caption);
    e.children = std::move(children);
    return e;
}

QList<TMenuEntry> buildMenu()
{
    using R = MenuReload;
    // The digit in a caption is the position in the menu, not the number in the program code:
    // "&1." here is guarded by GENMCE09. Reordering rows therefore means renumbering captions,
    // never codes.
    const QList<TMenuEntry> maintenance = {
        command("GenMaint9Click", "&1. Setup and general information", "GENMCE09", R::Without, "TLocMaint"),
        command("GenMaint10Click", "&2. Breakdown cover", "GENMCE10", R::Without, "TBreakMaint"),
        command("GenMaint1Click", "&3. Makes and models", "GENMCE01", R::Without, "TVTMaint"),
        command("GenMaint2Click", "&4. Fleet management", "GENMCE02", R::Without, "TFleetMaint"),
        command("GenMaint4Click", "&5. Service history", "GENMCE04", R::Without, "TInventoryMaint"),
        command("GenMaint8Click", "&6. Customer special rates", "GENMCE08", R::Without, "TTariffMaint"),
        command("GenMaint3Click", "&7. Renter database", "GENMCE03", R::Without, "TRenterMaint"),
        command("GenMaint11Click", "&8. Label formats", "GENMCE11", R::Without, "TLabelMaint"),
    };
    const QList<TMenuEntry> general = {
        command("GenRpt1Click", "&1. Price tariff", "GENRPT01", R::Without, "TPriceListing"),
        command("GenRpt2Click", "&2. Full fleet list", "GENRPT02", R::Without, "TFleetList"),
        command("GenRpt4Click", "&3. Service history records", "GENRPT04", R::Without, "TServiceList"),
        command("GenRpt5Click", "&4. Extra charges list", "GENRPT05", R::Without, "TExtraList"),
        command("GenRpt7Click", "&5. Customer source code list", "GENRPT07", R::Without, "TSourceList"),
        command("GenRpt8Click", "&6. Customer special rates list", "GENRPT08", R::Without, "TSpecialPriceListing"),
        command("GenRpt9Click", "&7. Vehicles due for servicing", "GENRPT09", R::Without, "TDueServ"),
        command("GenRpt10Click", "&8. Mailshot labels print tool", "GENRPT10", R::Without, "TMailLabel"),
        command("GenRpt11Click", "&9. Insurance claims history", "GENRPT11", R::Without, "TClaimHist"),
        command("GenRpt12Click", "&A. European travel document history", "GENRPT12", R::Without, "TGCHist"),
    };
    // The first four rows share the TMissBook screen and differ by run mode, which doesn't follow
    // the menu order: the third row passes "4" and the fourth "3". These four also switch the
    // logon flag off.
    const QList<TMenuEntry> agreement = {
        command("AgRpt1Click", "&1. Unclaimed bookings", "AGRPT01", R::Without, "TMissBook", QString("1"), true),
        command("AgRpt2Click", "&2. Advanced bookings", "AGRPT02", R::Without, "TMissBook", QString("2"), true),
        command("AgRpt2bClick", "&3. Due in report", "AGRPT02B", R::Without, "TMissBook", QString("4"), true),
        command("AgRpt2aClick", "&4. Agreements overdue/not invoiced", "AGRPT02A", R::Without, "TMissBook",
                QString("3"), true),
        command("AgRpt3Click", "&5. Current vehicle status", "AGRPT03", R::Without, "TVehicleStatus"),
        command("AgRpt4Click", "&6. Agreement analysis", "AGRPT04", R::WithCashOut, "TBookAnl"),
        command("AgRpt5Click", "&7. Extras charges analysis", "AGRPT05", R::WithCashOut, "TExtraAnl"),
        command("AgRpt6Click", "&8. Agreement exceptions", "AGRPT06", R::WithCashOut, "TAgrExep"),
    };
    const QList<TMenuEntry> management = {
        command("PRpt01Click", "&1. Holding cost and WIP report", "TARQPT01", R::WithCashOut, "TEndOfMonth"),
        command("PRpt02Click", "&2. Monthly summary", "TARQPT02", R::WithCashOut, "TMonthSum"),
        command("PRpt03Click", "&3. Insurance declaration", "TARQPT03", R::WithCashOut, "TInsDec"),
        command("PRpt04Click", "&4. Usability report", "TARQPT04", R::WithCashOut, "TUsability"),
        command("PRpt05Click", "&5. Master fleet list", "TARQPT05", R::WithCashOut, "TMasterFleet"),
        command("PRpt06Click", "&6. Fleet sales", "TARQPT06", R::WithCashOut, "TFleetSales"),
        command("PRpt07Click", "&7. View known costs", "TARQPT07", R::WithCashOut, "TSIInput"),
        command("PRpt08Click", "&8. Rental margin", "TARQPT08", R::WithCashOut, "TSIPrint"),
        command("PRpt09Click", "&9. Cash Outs", "TARQPT09", R::WithCashOut, "TCashOut"),
        command("PRpt10Click", "&A. Aged debtors list", "TARQPT10", R::WithCashOut, "TAgedDebt"),
        command("PRpt11Click", "&B. Agreement audit trail", "TARQPT11", R::WithCashOut, "TAuditTrail"),
        command("PRpt12Click", "&C. Nominal analysis", "TARQPT12", R::WithCashOut, "TNominalAnalysis"),
        command("PRpt13Click", "&D. Customer source analysis", "TARQPT13", R::WithCashOut, "TCustSource"),
        command("PRpt14Click", "&E. Service history expenses report", "TARQPT14", R::WithCashOut, "TFleetRpt"),
        command("PRpt15Click", "&F. Location statistics report", "TARQPT15", R::WithCashOut, "TRevSummary"),
        command("PRpt16Click", "&G. Fleet insurance/M.I.D. report", "TARQPT16", R::WithCashOut, "TVclValue",
                QString()),
        command("PRpt17Click", "&H. Insurable analysis", "TARQPT17", R::WithCashOut, "TIRAnalysis"),
        command("PRpt18Click", "&H. Vehicle premium report", "TARQPT18", R::WithCashOut, "TVclPrem"),
    };
    const QList<TMenuEntry> reports = {
        submenu("GenRptMenu", "&1. General reports", general),
        submenu("AgRptMenu", "&2. Agreement reports", agreement),
        submenu("PRptMenu", "&3. Management reports", management),
        command("PrintQRPClick", "&4. Stored month end reports", "QRPT", R::WithCashOut, "TPrintSavedReport"),
    };
    // The order here is the order of the menu bar. Logon, About and Exit have no code, reload or
    // screen, so PrepareMenuCommand lets them through with nothing done.
    return {
        command("Logon1Click", "&Logon", "", R::None, ""),
        command("Marquenta2Click", "&Agreement processing", "AGMCE01", R::WithCashOut, "TBookMaint"),
        submenu("GenMaint", "&General maintenance", maintenance),
        submenu("Reports", "&Reports", reports),
        submenu("SysProc", "&Month end",
                {command("SysProc1Click", "&1. Month end", "SYS01", R::WithCashOut, "TMonthEnd")}),
        command("Marquenta6Click", "&Submit MID", "", R::WithCashOut, "TVclValue", QString("MID")),
        command("Marquenta5Click", "Reservations &calendar", "", R::Without, "TAvail"),
        command("About1Click", "About", "", R::None, ""),
        command("Exit1Click", "E&xit", "", R::None, ""),
    };
}

// Searches depth first, testing an entry before its children, so the first match wins and handler
// names must be unique across the whole tree. Headings can be found too, by names such as
// "Reports".
const TMenuEntry* find(const QList<TMenuEntry>& entries, const QString& name)
{
    // Iterating by reference is essential, since the address of the element itself is returned; a
    // copy would leave the caller with a dangling pointer.
    for (const TMenuEntry& e : entries) {
        if (e.name == name)
            return &e;
        if (const TMenuEntry* inner = find(e.children, name))
            return inner;
    }
    return nullptr;
}

// Appends to a shared list while walking the tree in menu order; an empty children list ends the
// recursion.
void collectWindowCommands(const QList<TMenuEntry>& entries, QList<const TMenuEntry*>& out)
{
    for (const TMenuEntry& e : entries) {
        if (!e.screenClass.isEmpty())
            out << &e;
        collectWindowCommands(e.children, out);
    }
}

} // namespace

const QList<TMenuEntry>& MainMenuEntries()
{
    // Being const and static, the tree is built once and never rearranged, which keeps the
    // pointers given out by the look-ups valid for the rest of the run.
    static const QList<TMenuEntry> entries = buildMenu();
    return entries;
}

const TMenuEntry* FindMenuEntry(const QString& name) { return find(MainMenuEntries(), name); }

// A screen class can occur more than once in the result, as TMissBook and TVclValue do, so the
// handler name is what tells the commands apart.
QList<const TMenuEntry*> MenuWindowCommands()
{
    QList<const TMenuEntry*> commands;
    collectWindowCommands(MainMenuEntries(), commands);
    return commands;
}

// For AgRpt2bClick this checks AGRPT02B, calls reload(false), stores "4" as the run mode, clears
// the logon flag and returns true.
bool PrepareMenuCommand(TMainState& state, const TMenuEntry& entry,
                        const std::function<QString(const QString&)>& prompt,
                        const std::function<bool(bool withCashOut)>& reload)
{
    // The password comes first so that a refused user triggers no reload. An empty code skips the
    // prompt altogether.
    if (!entry.code.isEmpty() && !CheckProgramAccess(state, entry.code, entry.caption, prompt))
        return false;
    // The callback isn't called for None; otherwise it receives true only for WithCashOut. A
    // failed reload stops here, before the run mode changes.
    if (entry.reload != MenuReload::None && !reload(entry.reload == MenuReload::WithCashOut))
        return false;
    // Tests whether a value is present, not whether it has text, so an empty run mode is written
    // as well.
    if (entry.runMode)
        state.SetLocation(TMainState::LocRunMode, *entry.runMode);
    if (entry.logonModeOff)
        state.SetFlags(TMainState::FlagLogonMode, false);
    return true;
}
