#pragma once
// The main window's transfer panel as the transfers and the daily backup see it: a status
// label and a progress bar, hidden while nothing runs. The main window implements it with
// its widgets; tests record what it was told.
#include <QString>

class TTransferPanel {
public:
    virtual ~TTransferPanel() = default;
    // Moves the panel to a position in the main window (top, left).
    virtual void MovePanel(int top, int left) = 0;
    // Shows the panel in front of everything else.
    virtual void ShowPanel() = 0;
    virtual void HidePanel() = 0;
    virtual void SetStatus(const QString& text) = 0;
    virtual void SetProgressMax(qint64 maximum) = 0;
    virtual void SetProgress(qint64 position) = 0;
};
