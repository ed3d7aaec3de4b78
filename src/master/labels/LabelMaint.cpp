/*
 * Maintains the label formats in LABSIZE on top of the common maintenance frame. One table of
 * measures drives both the building of the edit fields and the zeroing of a new record, so the two
 * stay in step. Inserting asks for a code, posts a record with empty values at once and then opens
 * it for editing through EditCurrent(), which takes the usual lock. The detail panel and the
 * Delete button follow the current record through CanDelete().
 */
#include "master/labels/LabelMaint.h"

#include "dataui/FieldEdit.h"
#include "dataui/FieldLabel.h"
#include "db/DbError.h"
#include "main/shell/AskBoxes.h"
#include "main/genfunc/FormatFunctions.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using dataui::FieldEdit;

namespace {

struct Measure {
    const char* field;
    const char* caption;
    bool count; // a number of labels (0 to 99) rather than inches (0 to 99.99)
};

// The order here is the order on the form. A further row gets its edit field, range and starting
// zero without other code, but the main table must have a field of that name.
const Measure measures[] = {
    {"TOPM", "Top margin", false},
    {"BOTM", "Bottom margin", false},
    {"LEFTM", "Left margin", false},
    {"RIGHTM", "Right margin", false},
    {"LAB_HEIGHT", "Label height", false},
    {"LAB_WIDTH", "Label width", false},
    {"I_HEIGHT", "Intermediate gap height", false},
    {"I_WIDTH", "Intermediate gap width", false},
    {"LABACROSS", "Number of labels across page", true},
    {"LABDOWN", "Number of labels down page", true},
};

} // namespace

TLabelMaint::TLabelMaint(QWidget* parent)
    : TMaintFrame(QStringLiteral("LABSIZE"),
                  {QStringLiteral("label format"), QStringLiteral("Do you really want to delete this label format"),
                   QStringLiteral("Label format information has been changed. Save these changes"),
                   QStringLiteral("Label formats")},
                  parent)
{
    setObjectName(QStringLiteral("TLabelMaint"));
    Grid->addColumn(QStringLiteral("CODE"), QStringLiteral("Code"));
    Grid->addColumn(QStringLiteral("DESC"), QStringLiteral("Description"));

    auto* outer = new QVBoxLayout(Detail);
    outer->setContentsMargins(0, 0, 0, 0);
    DetailPanel = new QWidget(Detail);
    outer->addWidget(DetailPanel);
    auto* form = new QFormLayout(DetailPanel);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    Code = new dataui::FieldLabel(&MainLink(), QStringLiteral("CODE"), DetailPanel);
    form->addRow(QStringLiteral("Code"), Code);
    Description = new FieldEdit(&MainLink(), QStringLiteral("DESC"), DetailPanel);
    SizeToText(Description, 30);
    form->addRow(QStringLiteral("Description"), Description);
    for (const Measure& m : measures) {
        auto* edit = new FieldEdit(&MainLink(), QString::fromLatin1(m.field), DetailPanel);
        if (m.count) {
            MainLink().setRange(QString::fromLatin1(m.field), 0, 99);
        } else {
            edit->setDecimals(2);
            MainLink().setRange(QString::fromLatin1(m.field), 0, 99.99);
        }
        edit->setAlignment(Qt::AlignRight);
        SizeToText(edit, 7);
        form->addRow(QString::fromLatin1(m.caption), edit);
        Edits.insert(QString::fromLatin1(m.field), edit);
    }
    form->addRow(new QLabel(QStringLiteral("All measurements are in inches"), DetailPanel));

    // Stays last: opening the tables calls CanDelete(), which already needs DetailPanel.
    FormCreate({{&MainTable(), QStringLiteral("CODE"), QStringLiteral("Label formats")}});
}

void TLabelMaint::CanDelete(bool ready)
{
    // The ready flag is tested first, so CODE is not read before the tables are open. A record
    // with a blank code counts as none: the panel is hidden and Delete is off.
    const bool shown = ready && MainLink().hasRecord()
                       && !MainTable().field(QStringLiteral("CODE")).asString().trimmed().isEmpty();
    DetailPanel->setVisible(shown);
    // Passes on the narrower result instead of the ready flag, so an empty table disables Delete
    // even when the screen is ready.
    TMaintFrame::CanDelete(shown);
}

void TLabelMaint::btnInsertClick()
{
    const QString code =
        AskBox(QStringLiteral("Please enter the new label format code"), QString(), 3, 10, QColor(Qt::black), true, false);
    if (AskBoxResult() != 1)
        return; // rejected
    if (code.trimmed().isEmpty()) {
        AskOk(QStringLiteral("An empty label format code cannot be added"));
        return;
    }
    dataui::DataLink& link = MainLink();
    // The seek comes before insert(), so a code already on file ends here with no new record to
    // take back.
    if (link.seekOrStay(LeftStr(code, 3), db::SeekMode::Exact)) {
        AskOk(QStringLiteral("This label format is already on file"));
        return;
    }
    try {
        link.insert();
        db::Table& t = MainTable();
        t.field(QStringLiteral("CODE")).setAsString(code);
        t.field(QStringLiteral("DESC")).setAsString(QString());
        for (const Measure& m : measures) {
            db::Field f = t.field(QString::fromLatin1(m.field));
            // Counts are stored as whole numbers, inches as floating-point values, matching the
            // ranges set in the constructor.
            m.count ? f.setAsInteger(0) : f.setAsFloat(0);
        }
        // Posted before the user fills in the measures, so a later Reject drops only the
        // amendments and the new format stays on file with its zeros.
        link.post();
    } catch (const db::DbError& e) {
        // Drops the unfinished insert before the message is shown, so the link is not left in
        // insert state.
        link.cancel();
        AskOk(e.message());
        return;
    }
    // Into editing: edit mode with Accept and Reject on the new format.
    if (EditCurrent())
        Description->setFocus();
}

// Delete is enabled only while the detail panel is shown, so Description is there to take the
// focus.
void TLabelMaint::DeleteDeclined() { Description->setFocus(); }
