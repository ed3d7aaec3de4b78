/*
 * Supplies the wording, panel choice and system list that the setup window shows for each option.
 * An option's number serves both as the index into the two text tables and as the case of the
 * panel switch, so the order of the strings must follow TSetupOption. No state is kept: a call
 * depends on its argument or, for the system list, on the computer it runs on.
 */
#include "setup/SetupOptions.h"

#include <QSysInfo>

namespace setup {

QString OptionCaption(int option)
{
    // The array is sized by OptionCount: one string too many does not compile, but one too few
    // leaves a null pointer at the end without an error. The range test below keeps -1 or 6 from
    // indexing outside it.
    static const char* const captions[OptionCount] = {
        "Quintarell program and data installation", "Quintarell data installation",
        "Quintarell program installation",          "Remove Quintarell data",
        "Remove Quintarell program",                "Exit the setup program"};
    return option >= 0 && option < OptionCount ? QString::fromLatin1(captions[option]) : QString();
}

QString OptionDescription(int option)
{
    static const char* const texts[OptionCount] = {
        "This option will copy the Quintarell data files to your server (or to this computer if you do not have a "
        "network installed). It will then install the Quintarell program onto this computer. You only need to run "
        "this option once even if you are running Quintarell on a network.",
        "This option will copy the Quintarell data files to your server (or to this computer if you do not have a "
        "network installed). You only need to run this option once even if you are running Quintarell on a network.",
        "This option will install the Quintarell program onto this computer. This option needs to be repeated on each "
        "workstation on your network that will access the Quintarell system.",
        "This option will remove the Quintarell data files from your server (or from this computer if you do not have "
        "a network installed). You only need to run this option once even if you are running Quintarell on a network.",
        "This option will remove the Quintarell program from this computer. This option needs to be repeated on each "
        "workstation on your network that has accessed the Quintarell system.",
        "Exit the setup program"};
    return option >= 0 && option < OptionCount ? QString::fromLatin1(texts[option]) : QString();
}

TOptionPanels OptionPanels(int option)
{
    switch (option) {
    case OptionProgramAndData:
        return {true, true, true, true};
    case OptionData:
        return {true, true, false, false};
    case OptionProgram:
        return {true, false, true, true};
    case OptionRemoveData:
        return {true, false, false, false};
    case OptionRemoveProgram:
        return {false, false, true, false};
    // OptionExit and numbers outside the enum land here and get a value with all four flags false,
    // so no panel is shown.
    default:
        return {};
    }
}

QStringList SystemEntries()
{
    // Positions matter: the seventh string must stay at NoSystemEntry (6) and the host's name at
    // HostEntry (7), because the window selects by index.
    return {"Windows 98 Second Edition", "Windows Millennium", "Windows NT 4", "Windows 2000",
            "Windows XP",                "Windows Vista",      "None of the above", HostSystemName()};
}

QString HostSystemName()
{
    const QString name = QSysInfo::prettyProductName();
    // The list entry is never left blank on account of an empty product name; the kernel type
    // stands in.
    return name.isEmpty() ? QSysInfo::kernelType() : name;
}

} // namespace setup
