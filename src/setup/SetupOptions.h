#pragma once
// The six setup options with their captions, descriptions and the panels each needs, and
// the list of operating systems the program installation knows.
#include <QString>
#include <QStringList>

namespace setup {

enum TSetupOption : int {
    OptionProgramAndData = 0,
    OptionData = 1,
    OptionProgram = 2,
    OptionRemoveData = 3,
    OptionRemoveProgram = 4,
    OptionExit = 5,
    OptionCount = 6,
};

// "Quintarell program and data installation" ... "Exit the setup program"; empty outside 0..5.
QString OptionCaption(int option);
// The text shown below the options for the chosen one.
QString OptionDescription(int option);

// The panels an option shows.
struct TOptionPanels {
    bool dataFolder = false;
    bool siteSettings = false;
    bool programFolder = false;
    bool systemVersion = false;
};
TOptionPanels OptionPanels(int option);

// Options that install the data, the program, or check the site settings.
inline bool InstallsData(int option) { return option == OptionProgramAndData || option == OptionData; }
inline bool InstallsProgram(int option) { return option == OptionProgramAndData || option == OptionProgram; }

// The entries of the system list: 0 "Windows 98 Second Edition" ... 5 "Windows Vista",
// 6 "None of the above", then HostEntry, the system this program runs on.
inline constexpr int NoSystemEntry = 6;
inline constexpr int HostEntry = 7;
QStringList SystemEntries();
// This computer: it counts as recognised (HostEntry); its name for the list.
QString HostSystemName();

} // namespace setup
