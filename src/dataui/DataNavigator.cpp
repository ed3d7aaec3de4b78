/*
 * Shows a row of buttons and passes their clicks to a link, then enables each according to the
 * link's state. Signals from the link only schedule an update, so a burst of them costs one pass,
 * while click() and setLink() update at once. updatePending_ ties the two ways together: a direct
 * update clears it, and the scheduled one then does nothing.
 */
#include "dataui/DataNavigator.h"

#include "db/DbError.h"
#include "db/PgConnection.h"
#include "platform/MessageResponder.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace dataui {
namespace {

struct ButtonLook {
    const char* text;
    const char* hint;
    QStyle::StandardPixmap icon;
};

// The rows must stay in the order of the Button enum, because the index picks the look, the button
// and the step.
const ButtonLook looks[DataNavigator::ButtonCount] = {
    {"|<", "First record", QStyle::SP_MediaSkipBackward},
    {"<", "Prior record", QStyle::SP_MediaSeekBackward},
    {">", "Next record", QStyle::SP_MediaSeekForward},
    {">|", "Last record", QStyle::SP_MediaSkipForward},
    {"+", "Insert record", QStyle::SP_FileDialogNewFolder},
    {"-", "Delete record", QStyle::SP_TrashIcon},
    {"Edit", "Edit record", QStyle::SP_FileDialogDetailedView},
    {"Post", "Post edit", QStyle::SP_DialogApplyButton},
    {"Cancel", "Cancel edit", QStyle::SP_DialogCancelButton},
    {"Refresh", "Refresh data", QStyle::SP_BrowserReload},
};

} // namespace

DataNavigator::DataNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromLatin1(looks[i].text));
        b->setToolTip(QString::fromLatin1(looks[i].hint));
        b->setIcon(style()->standardIcon(looks[i].icon));
        // Reachable by Tab only, so a click leaves the focus in the field being edited.
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QToolButton::clicked, this, [this, i] { click(static_cast<Button>(i)); });
        layout->addWidget(b);
        buttons_[i] = b;
    }
    layout->addStretch();
    updateButtons();
}

void DataNavigator::setLink(DataLink* link)
{
    // Otherwise the former link would go on triggering updates here.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    link_ = link;
    if (link_) {
        connections_ << connect(link_, &DataLink::stateChanged, this, &DataNavigator::scheduleUpdate);
        connections_ << connect(link_, &DataLink::recordChanged, this, &DataNavigator::scheduleUpdate);
        connections_ << connect(link_, &DataLink::contentChanged, this, &DataNavigator::scheduleUpdate);
    }
    updateButtons();
}

void DataNavigator::setVisibleButtons(const QList<Button>& buttons)
{
    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i]->setVisible(buttons.contains(static_cast<Button>(i)));
}

void DataNavigator::scheduleUpdate()
{
    if (updatePending_)
        return;
    updatePending_ = true;
    // Put off because hasPrior() and hasNext() may move the cursor, which must not happen inside
    // the step that sent the signal.
    db::PgConnection::whenNotWaiting(this, [this] {
        if (updatePending_)
            updateButtons();
    });
}

void DataNavigator::updateButtons()
{
    updatePending_ = false;
    bool on[ButtonCount] = {};
    if (link_ && link_->isOpen()) {
        const bool browse = link_->state() == db::TableState::Browse;
        const bool editing = link_->isEditing();
        const bool record = link_->hasRecord();
        // browse comes first, so outside browse state the link is not asked and the cursor stays
        // put.
        const bool prior = browse && link_->hasPrior();
        const bool next = browse && link_->hasNext();
        // First shares the answer for Prior, and Last that for Next: on the first of several
        // records only Next and Last are enabled.
        on[First] = on[Prior] = prior;
        on[Next] = on[Last] = next;
        on[Insert] = browse;
        on[Delete] = on[Edit] = browse && record;
        on[Post] = on[Cancel] = editing;
        on[Refresh] = browse;
    }
    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i]->setEnabled(on[i]);
}

void DataNavigator::click(Button b)
{
    if (!link_ || !link_->isOpen())
        return;
    // Errors are shown here because exceptions must not travel through Qt's event handling.
    try {
        switch (b) {
        case First: link_->first(); break;
        case Prior: link_->prior(); break;
        case Next: link_->next(); break;
        case Last: link_->last(); break;
        case Insert: link_->insert(); break;
        case Delete:
            if (platform::askYesNo("Delete record?"))
                link_->deleteRecord();
            break;
        case Edit: link_->startEditing(); break;
        case Post: link_->post(); break;
        case Cancel: link_->cancel(); break;
        case Refresh: link_->refresh(); break;
        // Not a button; listed so that the switch covers the whole enum.
        case ButtonCount: break;
        }
    } catch (const db::DbError& e) {
        platform::showOk(e.message());
    }
    // Also reached after an error, since the step may have changed the state before failing.
    updateButtons();
}

} // namespace dataui
