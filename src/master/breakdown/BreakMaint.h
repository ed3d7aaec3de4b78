#pragma once
// TBreakMaint: the breakdown-cover codes (BREAK): code, description and emergency number.
// A new code is typed into a field of its own; leaving that field adds the code at once
// (refused when it is empty or already on file), and the description and number are then
// filled in and accepted as any change.
#include "master/frame/MaintFrame.h"

class QLabel;
class QLineEdit;

namespace dataui {
class FieldEdit;
}

class TBreakMaint : public master::TMaintFrame {
    Q_OBJECT
public:
    explicit TBreakMaint(QWidget* parent = nullptr);

    void btnInsertClick() override;
    // Leaving the new-code field: adds the typed code.
    void NewCodeExit();
    // The new-code field is showing (a code is being asked for).
    bool EnteringCode() const;

    dataui::FieldEdit* BreakCode = nullptr; // "Breakdown code", never editable
    dataui::FieldEdit* Description = nullptr;
    dataui::FieldEdit* Emergency = nullptr;
    QLineEdit* NewCode = nullptr;

protected:
    void DeleteDeclined() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endCodeEntry();

    bool inNewCodeExit_ = false;
};
