/*
 * Builds, searches and serialises a tree in which each parent owns its children and each child
 * points back to its parent and document. XmlDocument::load turns the stream reader's tokens into
 * a separate tree and installs it only after the whole input has parsed. Path lookups descend one
 * name at a time through firstChildNamed, and both save and xml go through the same recursive
 * writer. Element pointers handed out stay valid until the document element is replaced, cleared
 * or reloaded.
 */
#include "quote/XmlDom.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace quote {

XmlElement::XmlElement(XmlDocument* document, XmlElement* parent, const QString& tagName)
    : document_(document), parent_(parent), tag_(tagName)
{
}

XmlElement::~XmlElement() = default;

void XmlElement::setAttribute(const QString& name, const QString& value)
{
    for (auto& a : attributes_) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    attributes_.append({name, value});
}

bool XmlElement::hasAttribute(const QString& name) const
{
    for (const auto& a : attributes_) {
        if (a.first == name)
            return true;
    }
    return false;
}

QString XmlElement::attribute(const QString& name) const
{
    for (const auto& a : attributes_) {
        if (a.first == name)
            return a.second;
    }
    return {};
}

// The vector holds owning pointers, so its growth moves only those pointers and elements returned
// earlier keep their addresses.
XmlElement* XmlElement::appendElement(const QString& tagName)
{
    children_.push_back(std::unique_ptr<XmlElement>(new XmlElement(document_, this, tagName)));
    return children_.back().get();
}

XmlElement* XmlElement::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

XmlElement* XmlElement::firstChild() const
{
    return child(0);
}

// Finds this element by scanning the parent's children, so walking a long list this way takes
// quadratic time; child(i) avoids the scan.
XmlElement* XmlElement::nextSibling() const
{
    if (!parent_)
        return nullptr;
    const auto& siblings = parent_->children_;
    // Writing the bound as i + 1 keeps the unsigned arithmetic from wrapping at size 0, and leaves
    // the last child to fall through to null.
    for (size_t i = 0; i + 1 < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return siblings[i + 1].get();
    }
    return nullptr;
}

XmlElement* XmlElement::firstChildNamed(const QString& tagName) const
{
    for (const auto& c : children_) {
        if (c->tag_ == tagName)
            return c.get();
    }
    return nullptr;
}

// Empty steps are skipped, so "a//b" equals "a/b" and an empty path gives this element. There is
// no backtracking: if the first "a" has no "b", a second "a" is not tried.
XmlElement* XmlElement::selectElement(const QString& path) const
{
    const XmlElement* e = this;
    for (const QString& step : path.split(u'/', Qt::SkipEmptyParts)) {
        e = e->firstChildNamed(step);
        if (!e)
            return nullptr;
    }
    return const_cast<XmlElement*>(e);
}

std::optional<QString> XmlElement::selectValue(const QString& path) const
{
    // For "a/b/@id" the slash is at 3, giving the element path "a/b" and the last step "@id". For
    // "@id" alone it is -1, so the whole path is the last step and this element is read.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString last = path.mid(slash + 1);
    if (last.startsWith(u'@')) {
        const XmlElement* e = slash < 0 ? this : selectElement(path.left(slash));
        const QString name = last.mid(1);
        // The presence test is separate because attribute() returns an empty string for a missing
        // name too; an attribute that is present but empty must still give a value.
        if (!e || !e->hasAttribute(name))
            return std::nullopt;
        return e->attribute(name);
    }
    const XmlElement* e = selectElement(path);
    if (!e)
        return std::nullopt;
    return e->text_;
}

namespace {

// Text goes out before the children, so text that stood between or after child elements when read
// is written in front of them.
void writeElement(QXmlStreamWriter& w, const XmlElement& e)
{
    w.writeStartElement(e.tagName());
    for (const auto& a : e.attributes())
        w.writeAttribute(a.first, a.second);
    if (!e.text().isEmpty())
        w.writeCharacters(e.text());
    for (int i = 0; i < e.childCount(); ++i)
        writeElement(w, *e.child(i));
    w.writeEndElement();
}

} // namespace

QString XmlElement::xml() const
{
    QString out;
    QXmlStreamWriter w(&out);
    writeElement(w, *this);
    return out;
}

XmlElement* XmlDocument::createDocumentElement(const QString& tagName)
{
    root_.reset(new XmlElement(this, nullptr, tagName));
    return root_.get();
}

QByteArray XmlDocument::save() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    if (root_)
        writeElement(w, *root_);
    w.writeEndDocument();
    return out;
}

bool XmlDocument::load(const QByteArray& data, QString* errorMessage)
{
    // The old tree is dropped before parsing starts, which is why a failed load leaves the
    // document empty; earlier element pointers are invalid from here on.
    root_.reset();
    QXmlStreamReader r(data);
    std::unique_ptr<XmlElement> root;
    XmlElement* current = nullptr;
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The document element counts as level 1, so level 256 is accepted and 257 refused.
            // Raising an error makes atEnd() true, so the break out of the switch also ends the
            // loop.
            if (++depth > MaxDepth) {
                r.raiseError(QStringLiteral("Elements are nested more than %1 levels deep").arg(MaxDepth));
                break;
            }
            XmlElement* e = nullptr;
            // With no element open this is the top level: the first element becomes the root, a
            // second one is an error.
            if (!current) {
                if (root) {
                    r.raiseError(QStringLiteral("More than one document element"));
                    break;
                }
                root.reset(new XmlElement(this, nullptr, r.name().toString()));
                e = root.get();
            } else {
                e = current->appendElement(r.name().toString());
            }
            // Attributes keep their namespace prefix through qualifiedName(), while element tags
            // are stored by local name without it.
            for (const QXmlStreamAttribute& a : r.attributes())
                e->setAttribute(a.qualifiedName().toString(), a.value().toString());
            current = e;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // Closing the root sets current to null, since the root has no parent.
            if (current)
                current = current->parentElement();
            break;
        case QXmlStreamReader::Characters:
            // Text can arrive in several pieces, for instance around a comment or child element,
            // so each is appended: "x<b/>y" gives the outer element the text "xy".
            if (current && !r.isWhitespace())
                current->setText(current->text() + r.text().toString());
            break;
        default:
            break;
        }
    }
    if (r.hasError() || !root) {
        if (errorMessage)
            *errorMessage = r.hasError() ? r.errorString() : QStringLiteral("No document element");
        return false;
    }
    root_ = std::move(root);
    return true;
}

} // namespace quote
