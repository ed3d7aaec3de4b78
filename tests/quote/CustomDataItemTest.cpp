/*
 * Tests a tree of named values in which each item may hold a value and child items. Children are
 * sorted by name and found by name, both without regard to case, and asking for an unknown name
 * creates it. A parent owns its children, while a child deleted directly removes itself from the
 * parent.
 */
#include "quote/CustomDataItem.h"
#include "quote/VemkoException.h"
#include "quote/XmlDom.h"

#include <gtest/gtest.h>

using namespace quote;

TEST(CustomDataItem, WritesItemsInNameOrderWithValuesOnlyWhenSet)
{
    TCustomDataItem root(nullptr, "Additional");
    root.SetValue("zeta", "1");
    root.SetValue("Alpha", QVariant()); // unset
    root.SetValue("beta", QString());   // an empty text is a value
    root.SetValue("Gamma", QVariant::fromValue(nullptr)); // Null
    // Alpha gains a child but still has no value of its own, so it is written without a Value
    // attribute.
    root.Items("Alpha").SetValue("inner", "x");

    XmlDocument doc;
    XmlElement* rental = doc.createDocumentElement("VehicleRental");
    root.WriteXML(rental);
    EXPECT_EQ(rental->xml(),
              "<VehicleRental><Item Name=\"Additional\">"
              "<Item Name=\"Alpha\"><Item Name=\"inner\" Value=\"x\"/></Item>"
              "<Item Name=\"beta\" Value=\"\"/>"
              "<Item Name=\"Gamma\"/>"
              "<Item Name=\"zeta\" Value=\"1\"/>"
              "</Item></VehicleRental>");
}

TEST(CustomDataItem, NamesAreUniqueIgnoringCase)
{
    TCustomDataItem root(nullptr, "Additional");
    TCustomDataItem& child = root.Items("RANumber");
    child.SetValue("123");
    EXPECT_EQ(&root.Items("ranumber"), &child);
    EXPECT_EQ(root.Count(), 1);
    EXPECT_EQ(child.Parent(), &root);

    // The constructor throws, so the language releases the memory of the new item and the parent's
    // list stays as it was.
    EXPECT_THROW(new TCustomDataItem(&root, "RANUMBER"), EStringListError);
    EXPECT_EQ(root.Count(), 1);
    EXPECT_EQ(root.Item(0).Value().toString(), "123");
}

TEST(CustomDataItem, DeletingAndClearing)
{
    TCustomDataItem root(nullptr, "Additional");
    root.SetValue("FileName", "/opt/qnrun");
    root.SetValue("FileVersion", "1.0.0");
    root.SetValue("b", "2");
    root.SetValue(QVariant("own"));

    // Deleting a missing name creates and frees it: nothing changes.
    root.Delete("missing");
    EXPECT_EQ(root.Count(), 3);
    EXPECT_EQ(root.Find("missing"), nullptr);

    root.Delete("FILEVERSION");
    EXPECT_EQ(root.Count(), 2);
    // The order was b, FileName, FileVersion, so index 0 is now b.
    EXPECT_EQ(root.Item(0).Name(), "b");
    root.Delete(0);
    EXPECT_EQ(root.Count(), 1);
    EXPECT_EQ(root.Item(0).Name(), "FileName");
    EXPECT_THROW(root.Item(1), EListError);
    EXPECT_THROW(root.Delete(-1), EListError);

    // A child freed by itself leaves its parent's list.
    delete &root.Items("FileName");
    EXPECT_EQ(root.Count(), 0);

    root.Items("x").SetValue("y", "z");
    // Drops the children and the item's own value "own", but not its name.
    root.Clear();
    EXPECT_EQ(root.Count(), 0);
    EXPECT_FALSE(root.Value().isValid());
    EXPECT_EQ(root.Name(), "Additional");
}
