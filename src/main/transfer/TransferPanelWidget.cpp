/*
 * Turns byte counts into whole per cents on a bar with a fixed range of 0 to 100. SetProgressMax
 * gives the size that later SetProgress calls are measured against, and repaintNow brings each
 * change to the screen while a transfer occupies the thread.
 */
#include "main/transfer/TransferPanelWidget.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TTransferPanelWidget::TTransferPanelWidget(QWidget* parent) : QFrame(parent)
{
    setObjectName("TransferPanel");
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName("TransferStatus");
    QFont bold = status_->font();
    bold.setBold(true);
    status_->setFont(bold);
    QPalette red = status_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    status_->setPalette(red);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("TransferProgress");
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setFormat("%p%");
    layout->addWidget(status_);
    layout->addWidget(bar_);
    setMinimumWidth(320);
    adjustSize();
    hide();
}

void TTransferPanelWidget::MovePanel(int top, int left)
{
    // QWidget::move takes x first, so the two values change places.
    move(left, top);
}

void TTransferPanelWidget::ShowPanel()
{
    // Has to come before repaintNow, which does nothing while the panel is hidden.
    show();
    raise();
    repaintNow();
}

void TTransferPanelWidget::HidePanel()
{
    hide();
}

void TTransferPanelWidget::SetStatus(const QString& text)
{
    status_->setText(text);
    repaintNow();
}

void TTransferPanelWidget::SetProgressMax(qint64 maximum)
{
    maximum_ = std::max<qint64>(maximum, 0);
    bar_->setValue(0);
}

void TTransferPanelWidget::SetProgress(qint64 position)
{
    // Worked out in qint64, so sizes beyond the int range do not overflow, and cut down to a whole
    // number: 3 of 8 gives 37. A maximum of 0 gives 0 and avoids the division.
    const int percent = maximum_ > 0 ? int(std::clamp<qint64>(position, 0, maximum_) * 100 / maximum_) : 0;
    // Many byte counts fall on the same per cent; only a change costs a repaint.
    if (percent != bar_->value()) {
        bar_->setValue(percent);
        repaintNow();
    }
}

QString TTransferPanelWidget::StatusText() const
{
    return status_->text();
}

int TTransferPanelWidget::Percent() const
{
    return bar_->value();
}

void TTransferPanelWidget::repaintNow()
{
    if (isVisible()) {
        repaint();
        // Lets waiting window events through but holds back keys and mouse clicks, so the user
        // cannot start something else from inside a transfer.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}
