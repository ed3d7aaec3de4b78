#include "main/startofday/OverdueReport.h"

#include "db/DbError.h"
#include "db/Table.h"
#include "main/genfunc/CodeTexts.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/startofday/OverdueAgreements.h"
#include "report/MemorySource.h"
#include "report/Report.h"

namespace {

QString text(db::Table& t, const char* field)
{
    return t.hasField(field) ? t.field(field).asString().trimmed() : QString();
}

// Positions a table on the record whose number field holds `number`; false when none.
bool findNumber(db::Table& t, const char* field, qint64 number)
{
    if (!t.hasField(field))
        return false;
    t.setFilter(QStringLiteral("%1 = %2").arg(QString::fromLatin1(field)).arg(number));
    t.setFiltered(true);
    t.first();
    return !t.eof();
}

} // namespace

std::optional<QList<TOverdueLine>> ReadOverdueLines(const QString& dataFolder, const QDate& date)
{
    db::Table groups, renter, company, booking;
    try {
        for (auto [table, name] : {std::pair{&groups, "GROUPS"}, std::pair{&renter, "RENTER"},
                                   std::pair{&company, "COMPANY"}, std::pair{&booking, "BOOKING"}}) {
            table->setFolder(dataFolder);
            table->setTableName(QString::fromLatin1(name));
            table->open();
        }
        if (!booking.tableDef().index(QStringLiteral("BOOKOUT")))
            return std::nullopt;
        const bool groupIndex = groups.tableDef().index(QStringLiteral("GROUP")) != nullptr;
        if (groupIndex)
            groups.setIndexName(QStringLiteral("GROUP"));

        QList<TOverdueLine> lines;
        CountOverdue(booking, date);
        for (booking.first(); !booking.eof(); booking.next()) {
            TOverdueLine l;
            l.from = booking.field("STARTDATE").asDate();
            if (l.from.isValid())
                l.to = l.from.addDays(booking.field("HIREDAYS").asInteger());
            if (booking.hasField("TIMEIN")) {
                const db::Field timeIn = booking.field("TIMEIN");
                const db::FieldType type = timeIn.def().type;
                l.at = type == db::FieldType::Char || type == db::FieldType::Time
                           ? timeIn.asString().trimmed()
                           : FormatCurr(QStringLiteral("%5.2f"), Currency::fromDouble(timeIn.asFloat())).trimmed();
            }
            l.agreement = booking.field("RA_NO").asInteger();
            const QString group = text(booking, "GROUP");
            if (groupIndex && !group.isEmpty() && groups.seek(group, db::SeekMode::Exact))
                l.group = text(groups, "DESC");
            const qint64 number = booking.field("RENTER").asInteger();
            const int rentalType = booking.hasField("RESTYPE") ? static_cast<int>(booking.field("RESTYPE").asInteger()) : 0;
            if (IsCompanyRental(rentalType)) {
                if (findNumber(company, "COMPANY", number)) {
                    l.renter = text(company, "CONAME");
                    l.workPhone = text(company, "PHONE");
                }
            } else if (findNumber(renter, "RENTER", number)) {
                l.renter = FullName(text(renter, "TITLE"), text(renter, "SURNAME"), false, text(renter, "FORENAME"));
                l.homePhone = text(renter, "HOMETEL");
                l.workPhone = text(renter, "WORKTEL");
                l.contactPhone = text(renter, "CONTTEL");
            }
            l.bookedOn = booking.hasField("BOOKDATE") ? booking.field("BOOKDATE").asDate() : QDate();
            l.bookedBy = text(booking, "ENTERED");
            l.fee = booking.hasField("DEPOSIT") ? booking.field("DEPOSIT").asFloat() : 0.0;
            lines << l;
        }
        return lines;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

report::PreparedReport OverdueReport(const QList<TOverdueLine>& lines, const QString& siteName,
                                     const QString& userName)
{
    report::Report r;
    r.setTitle(QStringLiteral("Overdue agreements"));
    r.setOrientation(QPageLayout::Landscape);
    QFont font = r.font();
    font.setPointSizeF(8);
    r.setFont(font);

    struct Column {
        const char* heading;
        const char* field;
        double width;
        const char* mask;
        bool right;
    };
    const Column columns[] = {
        {"From", "FROM", 20, "dd/mm/yyyy", false},      {"Booking to", "TO", 20, "dd/mm/yyyy", false},
        {"At", "AT", 12, "", false},                      {"Vehicle group", "GROUPDESC", 28, "", false},
        {"Ag. no.", "RA_NO", 15, "", true},               {"Renter name", "RENTER", 50, "", false},
        {"Home phone", "HOMETEL", 24, "", false},         {"Work phone", "WORKTEL", 24, "", false},
        {"Contact phone", "CONTTEL", 24, "", false},      {"Booked on", "BOOKDATE", 20, "dd/mm/yyyy", false},
        {"Booked by", "ENTERED", 18, "", false},          {"Booking fee", "DEPOSIT", 20, "0.00", true},
    };

    report::MemorySource source(
        {"FROM", "TO", "AT", "GROUPDESC", "RA_NO", "RENTER", "HOMETEL", "WORKTEL", "CONTTEL", "BOOKDATE", "ENTERED", "DEPOSIT"});
    for (const TOverdueLine& l : lines)
        source.addRow({l.from, l.to, l.at, l.group, l.agreement, l.renter, l.homePhone, l.workPhone, l.contactPhone,
                       l.bookedOn, l.bookedBy, l.fee});
    r.setSource(&source);

    report::Band* header = r.addBand(report::BandKind::PageHeader, QStringLiteral("PageHeader"), 22);
    QFont bold = font;
    bold.setBold(true);
    bold.setPointSizeF(11);
    header->addLabel(QStringLiteral("CompanyName"), QRectF(0, 0, 120, 6), siteName)->setFont(bold);
    header->addLabel(QStringLiteral("UserName"), QRectF(0, 7, 80, 5), QStringLiteral("User : ") + userName);
    header->addSystemData(QStringLiteral("DateTime"), QRectF(200, 0, 77, 5), report::SystemData::DateTime)
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    header->addSystemData(QStringLiteral("PageNumber"), QRectF(200, 6, 77, 5), report::SystemData::PageNumber,
                          QStringLiteral("Page : "))
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* title = header->addSystemData(QStringLiteral("ReportTitle"), QRectF(0, 13, 277, 7), report::SystemData::ReportTitle);
    title->setFont(bold);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    report::Band* headings = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 6);
    report::Band* detail = r.addBand(report::BandKind::Detail, QStringLiteral("Detail"), 5);
    double left = 0;
    for (const Column& c : columns) {
        const Qt::Alignment align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        const QString name = QString::fromLatin1(c.field);
        auto* heading = headings->addLabel(name == "RA_NO" ? QStringLiteral("AgType") : name + QStringLiteral("Heading"),
                                           QRectF(left, 0, c.width - 1, 5), QString::fromLatin1(c.heading));
        heading->setAlignment(align);
        heading->setFont(QFont(bold.family(), 8, QFont::Bold));
        auto* field = detail->addField(name == "RA_NO" ? QStringLiteral("AgField") : name, QRectF(left, 0, c.width - 1, 5),
                                       name, QString::fromLatin1(c.mask));
        field->setAlignment(align);
        left += c.width;
    }
    report::Band* summary = r.addBand(report::BandKind::Summary, QStringLiteral("Summary"), 8);
    summary->addLabel(QStringLiteral("EndOfReport"), QRectF(0, 2, 60, 5), QStringLiteral("End of report"));
    return r.prepare();
}
