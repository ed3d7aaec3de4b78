#pragma once
// The main window's transfer panel: a red, bold status label over a progress bar shown as a
// percentage, hidden while nothing runs. Transfers run in the window's own thread, so the
// panel repaints itself at once whenever its text or per cent changes.
#include "main/transfer/TransferPanel.h"

#include <QFrame>

class QLabel;
class QProgressBar;

class TTransferPanelWidget : public QFrame, public TTransferPanel {
public:
    explicit TTransferPanelWidget(QWidget* parent = nullptr);

    void MovePanel(int top, int left) override;
    void ShowPanel() override;
    void HidePanel() override;
    void SetStatus(const QString& text) override;
    void SetProgressMax(qint64 maximum) override;
    void SetProgress(qint64 position) override;

    QString StatusText() const;
    int Percent() const;

private:
    void repaintNow();

    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    qint64 maximum_ = 0;
};
