#pragma once
// While the window's thread waits for the database server, the window goes on painting (see
// db::PgConnection::connecting). A model asked then for something it must read from the
// database reads nothing: the connection is busy with the request waited for, and a read
// would fail. It answers with nothing for now and has its views ask again, once, when no
// request waits any more.
#include <QObject>
#include <functional>

namespace dataui {

class AskAfterWait {
public:
    // `askAgain` (which tells the views to ask again) runs on the event loop once no request
    // waits, while `model` lives; `model` owns this.
    AskAfterWait(QObject* model, std::function<void()> askAgain);
    AskAfterWait(const AskAfterWait&) = delete;
    AskAfterWait& operator=(const AskAfterWait&) = delete;

    // Whether the database may be read now. When it may not, the views are asked again once
    // the wait is over (once, however often this is called meanwhile).
    bool mayRead() const;

private:
    QObject* model_;
    std::function<void()> askAgain_;
    mutable bool pending_ = false;
};

} // namespace dataui
