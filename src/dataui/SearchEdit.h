#pragma once
// An edit for incremental search on a link's table (see IncrementalSearch): typed characters
// and Backspace seek as they are typed; the text always ends where the typing does.
#include "dataui/IncrementalSearch.h"

#include <QLineEdit>
#include <memory>

namespace dataui {

class SearchEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchEdit(QWidget* parent = nullptr);

    void setLink(DataLink* link);
    IncrementalSearch* search() const { return search_.get(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::unique_ptr<IncrementalSearch> search_;
};

} // namespace dataui
