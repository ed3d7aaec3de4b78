#include "dataui/AskAfterWait.h"

#include "db/PgConnection.h"

namespace dataui {

AskAfterWait::AskAfterWait(QObject* model, std::function<void()> askAgain) : model_(model), askAgain_(std::move(askAgain))
{
}

bool AskAfterWait::mayRead() const
{
    if (!db::PgConnection::connecting())
        return true;
    if (!pending_) {
        pending_ = true;
        // Runs only while the model lives, and the model owns this.
        db::PgConnection::whenNotWaiting(model_, [this] {
            pending_ = false;
            askAgain_();
        });
    }
    return false;
}

} // namespace dataui
