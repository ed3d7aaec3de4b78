#pragma once
// The agreement analysis' figures: the agreements invoiced in a range of calendar months
// (closed agreements whose cash out lies in the range, and booked-out agreements with interim
// invoices in it) with their goods, rental revenue, insurable revenue, VAT, CDW and days,
// added into group sub-totals, report totals and totals per rental type. It works on the
// general-report data module's tables; the dialog TBookAnl and its layout TQRBookAnl call it.
#include "db/Currency.h"

#include <QHash>
#include <QString>
#include <array>
#include <memory>

class TDMReport;

class TBookAnlEngine {
public:
    // The eight figures, in this order.
    enum Figure { Goods, RentalRevenue, InsurableRevenue, Vat, Cdw, Count, PaidDays, HireDays };
    static constexpr int FigureCount = 8;
    using Figures = std::array<Currency, FigureCount>;
    // Rental types 0 to 13 have their own rows; any other type adds to row OtherTypes.
    static constexpr int TypeRows = 14;
    static constexpr int OtherTypes = TypeRows;

    // Sequences (the report sequence's item index).
    enum Sequence { ByRA, ByGroup, ByVehicle, BySource, ByRenter, ByCompany };
    static QString SequenceText(int sequence);  // "RA number", "Vehicle group", ...
    static QString SequenceIndex(int sequence); // "RA", "GROUPRES", "UNITRES", "SRCRES", "RENTRES"
    static QString GroupField(int sequence);    // "GROUP", "UNIT", "SOURCE", "RENTER" (empty for RA)
    static QString GroupCaption(int sequence);  // "Group", "Unit", "Source code", "Renter", "Company"

    explicit TBookAnlEngine(TDMReport& module);
    ~TBookAnlEngine();

    // Opens the twelve tables the analysis reads (first failure: false, OpenTable has told
    // the user) and puts the booking table on "INVOICED"; `any` tells whether there is a booking.
    bool OpenTables(bool* any);
    void CloseTables();

    // The period key ("yyyy" + period in two characters) of a calendar month (index 0 =
    // January) for the site's year-end month.
    static QString PeriodKeyOfMonth(int monthIndex, int year);

    // A run's options.
    struct Options {
        int sequence = ByRA;
        bool single = false;
        QString singleKey;   // the picked group, unit, source, renter or company key
        int startMonth = 0, startYear = 0, endMonth = 0, endYear = 0;
        bool detail = false;
        bool byType = false;
    };
    // Sets the booking table up for a run: cash-out range of the months, filters, the scope
    // of a single key, totals cleared, the title. False when nothing is in the selection.
    bool SetRunFilter(const Options& options);
    void ClearRunFilter();
    QString Title() const { return title_; }
    qint64 FirstCashOut() const { return first_; }
    qint64 LastCashOut() const { return last_; }

    // The current booking's figures (AddTotals): also added to the sub-totals, the report
    // totals and its type's row. `found` tells whether it contributed an invoice in range;
    // the result is whether its detail line prints.
    struct Line {
        Figures figures{};
        bool credit = false;
        bool found = false;
    };
    bool AddTotals(Line* line = nullptr);

    // Group start: positions the group's description table on the current booking (GROUPS
    // by GROUP, VEHICLE by UNIT, SOURCE by SOURCE, RENTER or COMPANY by RENTER); the result is
    // whether the group header prints (with detail).
    bool SetSubTotals();

    void ClearTotals(bool all);
    Figures SubTotals{};
    Figures ReportTotals{};
    std::array<Figures, TypeRows + 1> TypeTotals{};
    bool Detail() const { return options_.detail; }
    bool ByType() const { return options_.byType; }
    const Options& RunOptions() const { return options_; }

    // A type row's count as a share of the report count, in whole per cent with "%"; a
    // report count of 0 counts as 1.
    QString TypePercentage(int row) const;
    bool TypeHasFigures(int row) const;

private:
    // What a run reads on every agreement, set up once per run: the fields of the booking,
    // interim and extras tables, the interim invoices' cash-out filter, and whether each
    // extra code adds to rental revenue (its definition looked up once).
    struct RunFields;
    void prepareRun();
    bool addsToRentalRevenue(const QString& item);

    TDMReport& dm_;
    Options options_;
    QString title_;
    qint64 first_ = 0, last_ = 0;
    QString interimFilter_;
    std::unique_ptr<RunFields> run_;
    QHash<QString, bool> rentalExtras_;
};
