#pragma once
// Where the counter program keeps its own files, and the settings file QnRun.ini.
//
// The program folder is the program's own writable folder under the user's data home (it
// holds QnRun.ini, the installation settings, the SageLink and Temp folders, the last
// quotation reply and the help file); the default data folder is a folder beside it.
#include <QString>
#include <QStringList>

// What the counter program makes in its own program folder: the folder of the accounts-link
// files (main/transfer/SageLinkFile), the folder of its work tables (main/genfunc/WorkTables),
// the last reply of the quotation-service check (main/genfunc/RemoteServerCheck) and the copy
// of the last quotation request (booking/quotation/Quotes).
inline constexpr char SageLinkFolderName[] = "SageLink";
inline constexpr char WorkTablesFolderName[] = "Temp";
inline constexpr char QuotationReplyFileName[] = "Vemko Server.xml";
inline constexpr char QuotationRequestFileName[] = "VemkoData.xml";

// <data home>/Quintarell/QnRun
QString DefaultProgramFolder();
// The folders the counter program makes in its own program folder. Removing the program
// removes those that are empty.
QStringList ProgramMadeFolders();
// The files the counter program writes directly into its own program folder.
QStringList ProgramMadeFiles();
// <data home>/Quintarell/TarqData
QString DefaultDataFolder();
// The program folder of a run from the given executable folder: that folder itself when
// Setup installed the program there (a QnRun.ini lies beside the program), else the default.
QString RunProgramFolder(const QString& executableFolder);

// What QnRun.ini says: line 1 the data folder, line 2 "Remote=Yes" for the remote server.
struct QnRunIniDetails {
    bool present = false;     // the file exists
    bool readable = true;     // false when it exists but cannot be read
    bool hasFirstLine = false;
    QString dataFolder;       // line 1 (may be empty)
    bool remote = false;      // line 2 is exactly "Remote=Yes"
};
QnRunIniDetails GetMarquentaInidetails(const QString& programFolder);

// The data folder of a start: the command-line folder, replaced by line 1 of QnRun.ini when
// the file is there (a file without lines counts as an empty line 1); empty gives the default.
QString ResolveDataFolder(const QString& commandLineFolder, const QnRunIniDetails& ini);
