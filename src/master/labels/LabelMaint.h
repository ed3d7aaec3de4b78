#pragma once
// TLabelMaint: the sheet-label formats (LABSIZE) of the mailing-label print: margins, label
// size and gaps in inches (0 to 99.99, shown "0.00") and the labels across and down a page
// (0 to 99). A new format is asked for in the question box and written at once with zero
// measurements; the detail panel shows only while a format is current.
#include "master/frame/MaintFrame.h"

#include <QMap>

class QLabel;

namespace dataui {
class FieldEdit;
class FieldLabel;
}

class TLabelMaint : public master::TMaintFrame {
    Q_OBJECT
public:
    explicit TLabelMaint(QWidget* parent = nullptr);

    void btnInsertClick() override;
    // Delete and the detail panel: only when ready and the current record has a code.
    void CanDelete(bool ready) override;

    QWidget* DetailPanel = nullptr;
    dataui::FieldLabel* Code = nullptr;
    dataui::FieldEdit* Description = nullptr;
    // The edits of the measurement and count fields, by field name (TOPM, LABACROSS, ...).
    QMap<QString, dataui::FieldEdit*> Edits;

protected:
    void DeleteDeclined() override;
};
