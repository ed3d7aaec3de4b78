/*
 * Declares three tables of the data folder by appending their layouts to the list the caller
 * passes in; it opens no database and writes no records. Each layout is built up in a local
 * variable (name, fields, indexes, folder) and copied into the list once it is complete. None of
 * the three is given a seeding function here, unlike the tables in SystemTables.cpp.
 */
#include "schema/Tables.h"

namespace schema {

using namespace db;

void addStatsTables(QList<TableSchema>& tables)
{
    // STATS: one record per accounting period. TOTMILES keeps four decimals: a tachograph's
    // units add 0.6215 miles each.
    TableSchema stats;
    stats.def.name = "STATS";
    // This assignment replaces the whole field list, so it has to come before the << lines below,
    // which add to its end.
    stats.def.fields = {shortField("YEAR"), shortField("PERIOD"), shortField("FLEETBF"), shortField("FLEETADD"),
                        shortField("FLEETSOLD"), shortField("FLEETWO"), intField("REVDAYS"), intField("CLOSED"),
                        doubleField("TOTMILES"), doubleField("RENTREV"), doubleField("LEASEREV"), doubleField("EXTRAREV"),
                        dateField("D_RUN"), doubleField("PARTS"), doubleField("LABOUR")};
    for (const char* f : {"PAIDAYS", "GITDAYS", "PA8DAYS", "PEDAYS"})
        stats.def.fields << shortField(f);
    stats.def.fields << doubleField("N_INSTOT") << doubleField("PREPARTS") << doubleField("PRELABOUR")
                     << doubleField("COIVAL");
    for (const char* f : {"PAICHARGE", "GITCHARGE", "PA8CHARGE", "PECHARGE", "PAIIPT", "GITIPT", "PA8IPT", "PEIPT",
                          "R_RATE", "R_RATE1", "L_RATE", "L_RATE1", "M_RATE", "M_RATE1"})
        stats.def.fields << doubleField(f);
    // INSVAT to MIN_INS also stand in SYSTEM with the same types, and VERSION is 10 wide in both.
    // Change them in both places if values are to pass between the two tables unconverted.
    stats.def.fields << shortField("INSVAT") << doubleField("INSTAXRATE") << doubleField("INSRATE")
                     << intField("SYSTHRESH") << charField("VERSION", 10) << shortField("COIVAT")
                     << doubleField("COITAXRATE") << doubleField("COIRATE") << doubleField("MIN_INS");
    for (const char* f : {"PAIVAT", "GITVAT", "PA8VAT", "PEVAT"})
        stats.def.fields << shortField(f);
    for (const char* f : {"PAITAXRATE", "PAIRATE", "GITTAXRATE", "GITRATE", "PA8TAXRATE", "PA8RATE", "PETAXRATE",
                          "PERATE"})
        stats.def.fields << doubleField(f);
    stats.def.fields << intField("LASTRA");
    for (const char* f : {"LRATE", "LRATE1", "LREV", "WIPBF", "WIPCF", "IWIPBF", "IWIPCF"})
        stats.def.fields << doubleField(f);
    stats.def.fields << dateField("DFROM") << dateField("DTO") << doubleField("VAV") << intField("AVRENT")
                     << doubleField("VCLPERDAY") << doubleField("USABILITY") << doubleField("RPUPD")
                     << doubleField("RPVPM") << doubleField("SUNDINC");
    for (const char* f : {"RNET1", "RNET2", "CNET1", "CNET2", "MNET1", "MNET2", "LNET1", "LNET2", "RVAT1", "RVAT2",
                          "CVAT1", "CVAT2", "MVAT1", "MVAT2", "LVAT1", "LVAT2", "CWIPBF", "CWIPCF", "XWIPBF", "XWIPCF"})
        stats.def.fields << doubleField(f);
    stats.def.fields << shortField("OFLEET") << shortField("LFLEET") << shortField("TFLEET");
    for (const char* f : {"OCOST", "LCOST", "TCOST", "CRTREV", "CRTCOIREV", "INSREV", "SRRATE", "SRPREM"})
        stats.def.fields << doubleField(f);
    stats.def.fields << intField("MINDAYS") << doubleField("CASHOUT") << dateField("D_CASHOUT");
    // STR pads to a fixed width, so the text key sorts as the numbers do: period 3 of 2024 gives
    // "2024 3" and comes before period 12, "202412".
    stats.def.indexes = {{"PERIOD", "STR(YEAR,4)+STR(PERIOD,2)", "", false, false}};
    stats.folders = {FolderKind::Data};
    // The list takes a copy, so a change made to stats after this line would not reach it.
    tables << stats;

    // S_DATA: lines of the statement of income, this year's and last year's periods.
    TableSchema sdata;
    sdata.def.name = "S_DATA";
    sdata.def.fields = {shortField("CAT"), charField("INCODE", 3)};
    // Two loops keep M1 to M12 together ahead of L1 to L12; a single loop would interleave them.
    for (int m = 1; m <= 12; ++m)
        sdata.def.fields << doubleField("M" + QString::number(m));
    for (int m = 1; m <= 12; ++m)
        sdata.def.fields << doubleField("L" + QString::number(m));
    // CAT is trimmed here, not padded: CAT 2 with INCODE "A01" gives "2A01". A search key must be
    // built the same way, and as text CAT 10 comes before CAT 2.
    sdata.def.indexes = {{"SDATA", "ALLTRIM(STR(CAT,5))+INCODE", "", false, false}};
    sdata.folders = {FolderKind::Data};
    tables << sdata;

    // MAIL: one entry per data transfer.
    TableSchema mail;
    mail.def.name = "MAIL";
    mail.def.fields = {shortField("MAILTYPE"), dateField("MAILDATE"), charField("MAILTIME", 5),
                       charField("MAILADDR", 40), charField("USER", 10)};
    // DTOS writes the date as year, month, day, so entries sort by time as long as MAILTIME is
    // zero-padded: "2024030709:05" comes before "2024030714:30".
    mail.def.indexes = {{"MAIL", "DTOS(MAILDATE)+MAILTIME", "", false, false}};
    mail.folders = {FolderKind::Data};
    tables << mail;
}

} // namespace schema
