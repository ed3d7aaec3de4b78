/*
 * Checks the small XML document class by building trees, saving and reloading them, and feeding it
 * bad input. Elements are reached through their document or parent, and values through short paths
 * such as Charge/@Cost.
 */
#include "quote/XmlDom.h"

#include <gtest/gtest.h>

using namespace quote;

TEST(XmlDom, KeepsAttributeOrderAndReadsBack)
{
    XmlDocument doc;
    XmlElement* root = doc.createDocumentElement("root");
    XmlElement* charge = root->appendElement("Charge");
    charge->setAttribute("Code", "CDW");
    charge->setAttribute("Cost", "20.5");
    charge->setAttribute("Type", "Other");
    charge->setAttribute("Code", "PAI"); // keeps its place
    charge->setText("Damage & <waiver>");
    root->appendElement("Empty");
    EXPECT_EQ(root->xml(), "<root><Charge Code=\"PAI\" Cost=\"20.5\" Type=\"Other\">"
                           "Damage &amp; &lt;waiver&gt;</Charge><Empty/></root>");

    XmlDocument back;
    ASSERT_TRUE(back.load(doc.save()));
    XmlElement* r = back.documentElement();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->xml(), root->xml());
    EXPECT_EQ(r->firstChild()->nextSibling()->tagName(), "Empty");
    EXPECT_EQ(r->firstChild()->nextSibling()->nextSibling(), nullptr);
    // A path ending in @name reads an attribute and one without it reads the element's text. A
    // missing step or attribute gives nullopt, which keeps it apart from an empty value.
    EXPECT_EQ(r->selectValue("Charge/@Cost"), QString("20.5"));
    EXPECT_EQ(r->selectValue("Charge"), QString("Damage & <waiver>"));
    EXPECT_EQ(r->selectValue("Charge/@Missing"), std::nullopt);
    EXPECT_EQ(r->selectValue("Nothing/Here"), std::nullopt);
    EXPECT_EQ(r->selectElement("Empty")->parentElement(), r);
    EXPECT_EQ(r->firstChildNamed("Empty")->ownerDocument(), &back);
}

TEST(XmlDom, LoadDropsLayoutWhiteSpaceAndRefusesBadText)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.load("<?xml version=\"1.0\"?>\n<a>\n  <b x=\"1\">text</b>\n</a>\n"));
    EXPECT_EQ(doc.documentElement()->text(), "");
    EXPECT_EQ(doc.documentElement()->selectValue("b"), QString("text"));

    QString error;
    // A failed load also discards the document loaded before, so documentElement() is null and not
    // the old tree.
    EXPECT_FALSE(doc.load("", &error));
    EXPECT_EQ(doc.documentElement(), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(doc.load("<a><b></a>"));
    EXPECT_FALSE(doc.load("not xml at all"));
    EXPECT_EQ(doc.documentElement(), nullptr);
}

namespace {
// Opens and closes the same tag depth times; nested(2) is <a><a></a></a>.
QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}
} // namespace

TEST(XmlDom, RefusesDocumentsNestedTooDeep)
{
    XmlDocument doc;
    // MaxDepth itself is still accepted; the loop below starts one level beyond it.
    ASSERT_TRUE(doc.load(nested(XmlDocument::MaxDepth)));
    EXPECT_NE(doc.documentElement(), nullptr);

    // A reply 200,000 elements deep once overflowed the stack while it was read and freed.
    for (int depth : {XmlDocument::MaxDepth + 1, 200000}) {
        QString error;
        EXPECT_FALSE(doc.load(nested(depth), &error)) << depth;
        EXPECT_EQ(error, "Elements are nested more than 256 levels deep");
        EXPECT_EQ(doc.documentElement(), nullptr);
    }
    // Unclosed elements count as well.
    EXPECT_FALSE(doc.load(QByteArray("<a>").repeated(200000)));
}
