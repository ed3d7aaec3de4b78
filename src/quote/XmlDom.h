#pragma once
// A small XML document object model for the quotation messages: elements with attributes in
// the order they were first set, text content and child elements. Documents are written and
// read with Qt's XML stream classes (no external entities are ever resolved).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace quote {

class XmlDocument;

class XmlElement {
public:
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;
    ~XmlElement();

    const QString& tagName() const { return tag_; }
    XmlDocument* ownerDocument() const { return document_; }
    XmlElement* parentElement() const { return parent_; }

    // Sets an attribute; a new name goes after the attributes already set, an existing one
    // keeps its place.
    void setAttribute(const QString& name, const QString& value);
    bool hasAttribute(const QString& name) const;
    // The attribute's value; empty when there is no such attribute.
    QString attribute(const QString& name) const;
    const QList<QPair<QString, QString>>& attributes() const { return attributes_; }

    // The element's own text content.
    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

    // Creates an element of this element's document and appends it as the last child.
    XmlElement* appendElement(const QString& tagName);

    int childCount() const { return static_cast<int>(children_.size()); }
    XmlElement* child(int index) const;
    XmlElement* firstChild() const;
    XmlElement* nextSibling() const;
    // The first child element of that tag name; none when there is none.
    XmlElement* firstChildNamed(const QString& tagName) const;

    // The element reached by a slash-separated path of tag names below this one ("a/b/c",
    // each step the first child of that name); none when a step is missing.
    XmlElement* selectElement(const QString& path) const;
    // The value at a path: the text of the element reached, or, when the last step is
    // "@Name", that attribute of the element before it; no value when anything is missing.
    std::optional<QString> selectValue(const QString& path) const;

    // The element and everything below it as XML text.
    QString xml() const;

private:
    friend class XmlDocument;
    XmlElement(XmlDocument* document, XmlElement* parent, const QString& tagName);

    XmlDocument* document_;
    XmlElement* parent_;
    QString tag_;
    QList<QPair<QString, QString>> attributes_;
    QString text_;
    std::vector<std::unique_ptr<XmlElement>> children_;
};

class XmlDocument {
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Replaces the document element (and everything below it) by a new element.
    XmlElement* createDocumentElement(const QString& tagName);
    XmlElement* documentElement() const { return root_.get(); }
    void clear() { root_.reset(); }

    // Elements nested deeper than this are refused by load: the messages go a few levels
    // deep, and the element tree is freed and written out by recursion.
    static constexpr int MaxDepth = 256;

    // The document as UTF-8 text with an XML declaration.
    QByteArray save() const;
    // Reads a document; on failure the document is left empty and the reason is put into
    // errorMessage when given. Text that is only white space between elements is dropped.
    // A document nested more than MaxDepth elements deep is refused.
    bool load(const QByteArray& data, QString* errorMessage = nullptr);

private:
    std::unique_ptr<XmlElement> root_;
};

} // namespace quote
