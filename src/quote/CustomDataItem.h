#pragma once
// A small tree of named values that travels in every request as "Item" elements:
//
//   TCustomDataItem items(nullptr, "Additional");
//   items.SetValue("RANumber", "12345");
//   items.Items("Driver").SetValue("Licence", "JONES/753142/PA9XY");
//
// Children are kept sorted by name, names compared without regard to case; a parent owns
// its children and frees them.
#include <QList>
#include <QString>
#include <QVariant>

namespace quote {

class XmlElement;

class TCustomDataItem {
public:
    // Adds the new item to parent's children when a parent is given (EStringListError when
    // the parent already holds a child of that name).
    TCustomDataItem(TCustomDataItem* parent, const QString& name);
    // Clear, then the item leaves its parent's children.
    ~TCustomDataItem();
    TCustomDataItem(const TCustomDataItem&) = delete;
    TCustomDataItem& operator=(const TCustomDataItem&) = delete;

    const QString& Name() const { return name_; }
    TCustomDataItem* Parent() const { return parent_; }

    // The item's value; a null QVariant when unset.
    const QVariant& Value() const { return value_; }
    void SetValue(const QVariant& value) { value_ = value; }
    // Items(name).SetValue(value).
    void SetValue(const QString& name, const QVariant& value);

    // The child of that name, created when missing.
    TCustomDataItem& Items(const QString& name);
    // The child of that name; none when missing (nothing is created).
    TCustomDataItem* Find(const QString& name) const;
    int Count() const { return static_cast<int>(children_.size()); }
    // The child at index in name order; EListError outside 0 .. Count() - 1.
    TCustomDataItem& Item(int index) const;
    // Frees the child at index; EListError outside 0 .. Count() - 1.
    void Delete(int index);
    // Frees Items(name) (a missing name is created and freed again, with no lasting effect).
    void Delete(const QString& name);
    // Frees the children from the last to the first and empties Value.
    void Clear();

    // Appends an "Item" element (Name, and Value only when the value is set) to parent,
    // then writes the children into it in name order.
    void WriteXML(XmlElement* parent) const;

private:
    struct Entry {
        QString name;
        TCustomDataItem* item;
    };
    int indexOf(const QString& name, bool& found) const;
    void insertChild(TCustomDataItem* child);
    void removeChild(TCustomDataItem* child);

    QVariant value_;
    QList<Entry> children_;
    QString name_;
    TCustomDataItem* parent_;
};

} // namespace quote
