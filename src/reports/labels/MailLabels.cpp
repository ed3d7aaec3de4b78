/*
 * Builds label texts and record filters from the tables, and lays the texts out in a grid on the
 * page. The line builders return at most six lines, which is also what LabelRows keeps of each
 * label. LabelRows collects one row at a time and draws it when the next label no longer fits, so
 * Finish has to follow the last AddLabel. PaintLabels ties this to a painter and makes those calls
 * in order.
 */
#include "reports/labels/MailLabels.h"

#include "main/genfunc/FormatFunctions.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace maillabels {

namespace {
QString text(db::Table& t, const char* field) { return t.field(field).asString().trimmed(); }
// Rounds to the nearest dot: 2.625 inches at 300 dpi is 787.5 and becomes 788.
int dots(double inches, int dpi) { return static_cast<int>(std::lround(inches * dpi)); }

QStringList compact(const QStringList& lines)
{
    QStringList out;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty())
            out << l;
    return out;
}
} // namespace

LabelParams SetLabelParams(db::Table& labsize, bool dpi600)
{
    LabelParams p;
    p.dpi = dpi600 ? 600 : 300;
    auto inches = [&](const char* f) { return labsize.field(f).asFloat(); };
    // At least one label across and one row down are needed. With 0 across, AddLabel would print
    // an empty row before each label; with 0 down, PrintLabel would ask for a new page before each
    // row, even the first.
    p.across = std::clamp(static_cast<int>(labsize.field("LABACROSS").asInteger()), 1, MaxAcross);
    p.down = std::max(1, static_cast<int>(labsize.field("LABDOWN").asInteger()));
    p.left = dots(inches("LEFTM"), p.dpi);
    p.top = dots(inches("TOPM"), p.dpi);
    // Label and gap are added before rounding, so the step from label to label is rounded once:
    // 2.625 + 0.125 inches at 300 dpi is 825 dots.
    p.pitchAcross = dots(inches("LAB_WIDTH") + inches("I_WIDTH"), p.dpi);
    p.pitchDown = dots(inches("LAB_HEIGHT") + inches("I_HEIGHT"), p.dpi);
    return p;
}

QString RenterName(const QString& forename, const QString& surname)
{
    const QString f = forename.trimmed();
    return (f.isEmpty() ? QString() : f.left(1) + ' ') + surname.trimmed();
}

QStringList RenterLabelLines(db::Table& r)
{
    // HOME1 and HOME2 share a line, which keeps name and address within six lines.
    return compact({RenterName(text(r, "FORENAME"), text(r, "SURNAME")), JoinWithSpace(text(r, "HOME1"), text(r, "HOME2")),
                    text(r, "HOME3"), text(r, "HOME4"), text(r, "HOME5"), text(r, "HOMEP")});
}

QStringList CompanyLabelLines(db::Table& c)
{
    return compact({text(c, "CONAME"), JoinWithSpace(text(c, "COADDRESS"), text(c, "COSTREET")), text(c, "COLOCALITY"),
                    text(c, "COTOWN"), text(c, "COCOUNTY"), text(c, "COPOSTCODE")});
}

BoundFilter SelectionFilter(const Selection& s)
{
    BoundFilter f;
    QStringList conditions;
    // The two marks are tested for renters only; a selection of companies ignores both options.
    if (!s.companies) {
        if (!s.mailExclude)
            conditions << QStringLiteral("(!NOMAIL)");
        if (!s.badRenters)
            conditions << QStringLiteral("(!BADRENT)");
    }
    // Each typed value is a bound text; the field matches when it begins with it.
    const char* const renterFields[] = {"HOMEP", "HOMETEL", "HOME4", "HOME5"};
    const char* const companyFields[] = {"COPOSTCODE", "PHONE", "COTOWN", "COCOUNTY"};
    // These values and the two field lists are matched by position, so all three must keep the
    // same order.
    const QString values[] = {s.postcode, s.stdCode, s.town, s.county};
    for (int i = 0; i < 4; ++i) {
        if (values[i].trimmed().isEmpty())
            continue;
        const QString field = QString::fromLatin1(s.companies ? companyFields[i] : renterFields[i]);
        conditions << QStringLiteral("(LEFT(%1, LEN(?)) == ?)").arg(field);
        // Bound twice because the condition holds two placeholders. The town "Leeds" for companies
        // gives (LEFT(COTOWN, LEN(?)) == ?) with "Leeds" for each.
        f.values << values[i] << values[i];
    }
    // With no conditions the expression is empty and there are no values.
    f.expression = conditions.join(QStringLiteral(" and "));
    return f;
}

BoundFilter IndividualFilter(bool companies, const QStringList& entries)
{
    // The numbers as six characters joined by "|": a six-character key found in that text is
    // one of them, since a key never holds "|".
    QStringList keys;
    // The entry isn't trimmed, because STR pads a number with leading blanks: 42 has to appear as
    // four blanks and "42" to be found.
    for (const QString& e : entries)
        keys << e.left(6);
    BoundFilter f;
    f.expression = QStringLiteral("STR(%1,6) $ ?").arg(companies ? QStringLiteral("COMPANY") : QStringLiteral("RENTER"));
    f.values << keys.join('|');
    return f;
}

LabelRows::LabelRows(const LabelParams& params, int lineHeight, NewPage newPage, Draw draw)
    : p_(params)
    , lineHeight_(lineHeight)
    , newPage_(std::move(newPage))
    , draw_(std::move(draw))
{
}

void LabelRows::AddLabel(const QStringList& lines)
{
    if (row_.size() >= p_.across)
        PrintLabel();
    // PrintLabel draws six lines, so further ones are dropped here.
    row_ << lines.mid(0, 6);
}

void LabelRows::Finish()
{
    if (!row_.isEmpty())
        PrintLabel();
}

void LabelRows::PrintLabel()
{
    // The new page is asked for only when another row needs it, so a last page that is exactly
    // full is not followed by a blank one. With 8 rows down, the ninth row starts page 2.
    if (rowsOnPage_ >= p_.down) {
        if (newPage_)
            newPage_();
        ++pages_;
        rowsOnPage_ = 0;
    }
    int y = p_.top + rowsOnPage_ * p_.pitchDown;
    // Goes line by line across the whole row. y moves on even where a label has fewer lines, so
    // neighbouring labels stay level.
    for (int line = 0; line < 6; ++line) {
        for (int k = 0; k < row_.size(); ++k) {
            const int x = p_.left + k * p_.pitchAcross;
            if (line < row_[k].size())
                draw_(QRect(x, y, p_.pitchAcross, 100), row_[k][line]);
        }
        y += lineHeight_ + 6;
    }
    row_.clear();
    ++rowsOnPage_;
}

void PaintLabels(QPainter& painter, const std::function<bool()>& newPage, const LabelParams& params,
                 const QList<QStringList>& labels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    painter.setFont(font);
    // Measured for the painter's device, so the height is in the same dots as the label positions.
    const int height = QFontMetrics(font, painter.device()).height();
    LabelRows rows(
        params, height, [&] { newPage(); },
        [&](const QRect& clip, const QString& text) {
            painter.save();
            // The clip is one label pitch wide, which cuts a long line off before it runs into the
            // next label.
            painter.setClipRect(clip);
            painter.drawText(clip, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
            painter.restore();
        });
    for (const QStringList& l : labels)
        rows.AddLabel(l);
    rows.Finish();
}

} // namespace maillabels
