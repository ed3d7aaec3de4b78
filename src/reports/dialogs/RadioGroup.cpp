/*
 * Keeps a column of radio buttons whose ids in the button group are the item indexes, so choices
 * and texts are looked up by index. A user's click and click() emit clicked, while setItemIndex
 * and setItems change the choice silently.
 */
#include "reports/dialogs/RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& objectName, const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent)
{
    setObjectName(objectName);
    buttons_ = new QButtonGroup(this);
    layout_ = new QVBoxLayout(this);
    setItems(items);
    connect(buttons_, &QButtonGroup::idClicked, this, &TRadioGroup::clicked);
}

int TRadioGroup::itemIndex() const { return buttons_->checkedId(); }

void TRadioGroup::setItemIndex(int index)
{
    // An index without a button, such as -1, leaves the choice as it was.
    if (QAbstractButton* b = buttons_->button(index))
        b->setChecked(true);
}

QStringList TRadioGroup::items() const
{
    QStringList texts;
    for (QAbstractButton* b : buttons_->buttons())
        texts << b->text();
    return texts;
}

QString TRadioGroup::itemText(int index) const
{
    QAbstractButton* b = buttons_->button(index);
    return b ? b->text() : QString();
}

void TRadioGroup::setItems(const QStringList& items)
{
    // Read before the buttons are deleted, as the choice goes with them.
    const int chosen = itemIndex();
    if (buttons_->buttons().size() == items.size()) {
        for (int i = 0; i < items.size(); ++i)
            buttons_->button(i)->setText(items[i]);
        return;
    }
    // buttons() returns a list of its own, so removing from the group inside the loop does not
    // disturb it.
    for (QAbstractButton* b : buttons_->buttons()) {
        buttons_->removeButton(b);
        delete b;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + QString::number(i));
        buttons_->addButton(b, i);
        layout_->addWidget(b);
    }
    // With item 3 chosen, a new list of three items falls back to 0, while a choice of 2 stays.
    // The first fill has -1 and so also selects 0.
    setItemIndex(chosen >= 0 && chosen < items.size() ? chosen : 0);
}

void TRadioGroup::click(int index)
{
    if (QAbstractButton* b = buttons_->button(index)) {
        b->setChecked(true);
        emit clicked(index);
    }
}
