/*
 * Implements a tree of named values in which each item enters and leaves its parent's sorted child
 * list by itself. The constructor inserts the item and the destructor removes it, so deleting an
 * item is all it takes to detach it. Lookups by name go through indexOf, which also supplies the
 * insertion position.
 */
#include "quote/CustomDataItem.h"
#include "quote/SortedSearch.h"

#include "quote/VemkoException.h"
#include "quote/XmlDom.h"

namespace quote {

TCustomDataItem::TCustomDataItem(TCustomDataItem* parent, const QString& name)
    : name_(name), parent_(parent)
{
    // name_ is already set here, and insertChild needs it as the sort key. If the name is taken,
    // the exception leaves the parent's list unchanged.
    if (parent_)
        parent_->insertChild(this);
}

TCustomDataItem::~TCustomDataItem()
{
    // Children go first, while this item's list still exists for their destructors to remove
    // themselves from.
    Clear();
    if (parent_)
        parent_->removeChild(this);
}

int TCustomDataItem::indexOf(const QString& name, bool& found) const
{
    return sortedIndexOf(children_, name, [](const auto& c) -> const QString& { return c.name; }, found);
}

void TCustomDataItem::insertChild(TCustomDataItem* child)
{
    bool found = false;
    const int at = indexOf(child->name_, found);
    if (found)
        throw EStringListError(QStringLiteral("The list already holds an entry named \"%1\"")
                                   .arg(child->name_));
    children_.insert(at, Entry{child->name_, child});
}

void TCustomDataItem::removeChild(TCustomDataItem* child)
{
    for (qsizetype i = 0; i < children_.size(); ++i) {
        if (children_.at(i).item == child) {
            children_.removeAt(i);
            return;
        }
    }
}

void TCustomDataItem::SetValue(const QString& name, const QVariant& value)
{
    Items(name).SetValue(value);
}

TCustomDataItem& TCustomDataItem::Items(const QString& name)
{
    if (TCustomDataItem* child = Find(name))
        return *child;
    // Not a leak: the constructor puts the new item into children_, and this item frees it.
    return *new TCustomDataItem(this, name);
}

TCustomDataItem* TCustomDataItem::Find(const QString& name) const
{
    bool found = false;
    const int at = indexOf(name, found);
    return found ? children_.at(at).item : nullptr;
}

TCustomDataItem& TCustomDataItem::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *children_.at(index).item;
}

void TCustomDataItem::Delete(int index)
{
    delete &Item(index); // its destructor takes it out of the list
}

void TCustomDataItem::Delete(const QString& name)
{
    delete &Items(name);
}

void TCustomDataItem::Clear()
{
    // Each deleted child removes its own entry, which is what ends the loop. Taking the last one
    // moves no other entries.
    while (!children_.isEmpty())
        delete children_.last().item;
    value_ = QVariant();
}

void TCustomDataItem::WriteXML(XmlElement* parent) const
{
    XmlElement* element = parent->appendElement(QStringLiteral("Item"));
    element->setAttribute(QStringLiteral("Name"), name_);
    // An unset value leaves the attribute out altogether, while the element and its children are
    // still written.
    if (value_.isValid() && !value_.isNull())
        element->setAttribute(QStringLiteral("Value"), value_.toString());
    for (const Entry& e : children_)
        e.item->WriteXML(element);
}

} // namespace quote
