/*
 * Backs the typed binding of an Orbits participant XML file with a pugixml tree held in a shared
 * XmlDom. Each node object wraps a pugi node. When the element is missing, it keeps its parent and
 * tag instead, so that the first write creates it along with every missing ancestor. Reads convert
 * attributes and text and throw XMLError on malformed values, and on empty ones when
 * NullStrictConvert is on. Item lists cache their child nodes and rebuild them whenever
 * XmlDom::version has moved, which each element creation here bumps. BindGroupsDocument is the
 * entry point and accepts only a groups root, creating one in an empty document.
 */
#include "DRAVOrbits_participant.h"

#include <climits>
#include <cstring>

namespace {

bool isXmlSpace(char c)
{
    // Only these four XML whitespace characters count; isspace would also accept vertical tab and
    // form feed.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A whole number with optional sign and surrounding blanks, within 32 bits.
bool parseInt32(const char *s, qint32 *out)
{
    while (isXmlSpace(*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    if (*s < '0' || *s > '9')
        return false;
    qint64 v = 0;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        // The 64-bit accumulator stops once it passes INT_MAX + 1, the largest magnitude a
        // negative 32-bit value can have, so a long run of digits cannot overflow it.
        if (v > qint64(INT_MAX) + 1)
            return false;
    }
    while (isXmlSpace(*s))
        ++s;
    // Anything left after the trailing blanks, as in "12a" or "1 2", rejects the whole value.
    if (*s != 0)
        return false;
    if (negative)
        v = -v;
    // "-2147483648" reaches v = 2147483648, is negated to INT_MIN and passes; "2147483648" without
    // a sign is refused here.
    if (v > INT_MAX || v < INT_MIN)
        return false;
    *out = qint32(v);
    return true;
}

QString nullValueError(const char *name)
{
    return QStringLiteral("Attribute '%1' has no value").arg(QString::fromUtf8(name));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TXMLNodeBase

TXMLNodeBase::TXMLNodeBase(std::shared_ptr<XmlDom> dom, pugi::xml_node node,
                           std::shared_ptr<TXMLNodeBase> parent, std::string tag)
    : m_dom(std::move(dom)), m_node(node), m_parent(std::move(parent)), m_tag(std::move(tag))
{
}

TXMLNodeBase::Factory TXMLNodeBase::RegisteredChildClass(const char *) const
{
    return nullptr;
}

pugi::xml_node TXMLNodeBase::ensureNode()
{
    if (m_node)
        return m_node;
    if (!m_parent)
        throw XMLError(QStringLiteral("Node has no parent to be created in"));
    // The parent is made to exist first, recursively, so a write to a deeply missing node builds
    // the whole chain down to it.
    m_node = m_parent->ensureNode().append_child(m_tag.c_str());
    // Bumping the version makes every item list rebuild on its next read, since the new element
    // may belong to one of them.
    ++m_dom->version;
    // Once the node exists, the parent and tag are no longer needed; dropping the parent also
    // releases the shared ownership held up the chain.
    m_parent.reset();
    m_tag.clear();
    return m_node;
}

QString TXMLNodeBase::tagName() const
{
    return QString::fromUtf8(m_node ? m_node.name() : m_tag.c_str());
}

QString TXMLNodeBase::attrText(const char *name) const
{
    if (!m_node)
        return QString();
    const pugi::xml_attribute a = m_node.attribute(name);
    return a ? QString::fromUtf8(a.value()) : QString();
}

qint32 TXMLNodeBase::attrInt(const char *name) const
{
    // A missing node or attribute passes null, which AttributeToInt32 treats as an empty value.
    const pugi::xml_attribute a = m_node ? m_node.attribute(name) : pugi::xml_attribute();
    return AttributeToInt32(name, a ? a.value() : nullptr);
}

qint32 AttributeToInt32(const char *name, const char *value)
{
    if (!value)
        value = "";
    // Empty means missing or a zero-length value: lenient mode reads it as 0 and strict mode
    // throws. A value of only blanks is not empty and fails parsing instead.
    if (*value == 0) {
        if (NullStrictConvert())
            throw XMLError(nullValueError(name));
        return 0;
    }
    qint32 v = 0;
    if (!parseInt32(value, &v)) {
        throw XMLError(QStringLiteral("'%1' is not a valid integer value for attribute '%2'")
                           .arg(QString::fromUtf8(value), QString::fromUtf8(name)));
    }
    return v;
}

QString TXMLNodeBase::attrTextByValue(const char *name) const
{
    const QString v = attrText(name);
    if (v.isEmpty() && NullStrictConvert())
        throw XMLError(nullValueError(name));
    return v;
}

void TXMLNodeBase::setAttr(const char *name, const QString &value)
{
    pugi::xml_node n = ensureNode();
    pugi::xml_attribute a = n.attribute(name);
    // An existing attribute is overwritten in place, keeping its position among the others.
    if (!a)
        a = n.append_attribute(name);
    a.set_value(value.toUtf8().constData());
}

void TXMLNodeBase::setAttrInt(const char *name, qint32 value)
{
    setAttr(name, QString::number(value));
}

QString TXMLNodeBase::text() const
{
    // A missing element, or one without children, reads as empty text.
    if (!m_node || !m_node.first_child())
        return QString();
    const pugi::xml_node c = m_node.first_child();
    const bool single = !c.next_sibling();
    // More than one child, or a single child that is neither text nor CDATA, such as an element or
    // a comment, throws.
    if (!single || (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata)) {
        throw XMLError(
            QStringLiteral("Element \"%1\" does not contain a single text node").arg(tagName()));
    }
    return QString::fromUtf8(c.value());
}

QString TXMLNodeBase::childText(const char *tag) const
{
    if (!m_node)
        return QString();
    const pugi::xml_node c = m_node.child(tag);
    if (!c)
        return QString();
    // A throwaway node without a parent is built only to reuse text()'s checks on the found child.
    return TXMLNodeBase(m_dom, c, nullptr, std::string()).text();
}

std::shared_ptr<IXMLNode> TXMLNodeBase::childNode(const char *tag)
{
    const pugi::xml_node c = m_node ? m_node.child(tag) : pugi::xml_node();
    // Only a missing child keeps a shared reference to this node, so that it can later be created
    // under it; a found child needs none.
    std::shared_ptr<TXMLNodeBase> parent = c ? nullptr : shared_from_this();
    std::string missingTag = c ? std::string() : std::string(tag);
    // A typed class supplies its own factory for the tags it registers; any other tag becomes a
    // plain TXMLNode.
    if (Factory make = RegisteredChildClass(tag))
        return make(m_dom, c, std::move(parent), std::move(missingTag));
    return std::make_shared<TXMLNode>(m_dom, c, std::move(parent), std::move(missingTag));
}

// ---------------------------------------------------------------------------------------------
// TXMLItemList

void TXMLItemList::refresh(const XmlDom &dom, pugi::xml_node parent, const char *itemTag)
{
    // The cache is reused only while no element has been created since it was built; any change of
    // dom.version discards it.
    if (m_valid && m_version == dom.version)
        return;
    m_items.clear();
    for (pugi::xml_node c = parent.child(itemTag); c; c = c.next_sibling(itemTag))
        m_items.push_back(c);
    m_version = dom.version;
    m_valid = true;
}

int TXMLItemList::count(const XmlDom &dom, pugi::xml_node parent, const char *itemTag)
{
    refresh(dom, parent, itemTag);
    return int(m_items.size());
}

pugi::xml_node TXMLItemList::at(const XmlDom &dom, pugi::xml_node parent, const char *itemTag,
                                int index)
{
    refresh(dom, parent, itemTag);
    // vector::at throws std::out_of_range for an index outside the list, not XMLError.
    return m_items.at(size_t(index));
}

// ---------------------------------------------------------------------------------------------
// Typed classes: child elements and which child tags each class registers.

namespace {

bool is(const char *tag, const char *name)
{
    return std::strcmp(tag, name) == 0;
}

} // namespace

std::shared_ptr<IXMLCompetitorType> TXMLCompetitorsType::Insert(int Index)
{
    // Index may equal Count(), which adds after the last competitor.
    if (Index < 0 || Index > Count())
        throw XMLError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return addItem(Index);
}

TXMLNodeBase::Factory TXMLCompetitorsType::RegisteredChildClass(const char *tag) const
{
    return is(tag, "competitor") ? &MakeTypedNode<TXMLCompetitorType> : nullptr;
}

std::shared_ptr<IXMLCompetitorsType> TXMLCategoryType::Competitors()
{
    return child<TXMLCompetitorsType>("competitors");
}

TXMLNodeBase::Factory TXMLCategoryType::RegisteredChildClass(const char *tag) const
{
    return is(tag, "competitors") ? &MakeTypedNode<TXMLCompetitorsType> : nullptr;
}

std::shared_ptr<IXMLCategoryType> TXMLCategoriesType::Category()
{
    return child<TXMLCategoryType>("category");
}

TXMLNodeBase::Factory TXMLCategoriesType::RegisteredChildClass(const char *tag) const
{
    return is(tag, "category") ? &MakeTypedNode<TXMLCategoryType> : nullptr;
}

std::shared_ptr<IXMLCompetitorsType> TXMLRunType::Competitors()
{
    return child<TXMLCompetitorsType>("competitors");
}

std::shared_ptr<IXMLCategoriesType> TXMLRunType::Categories()
{
    return child<TXMLCategoriesType>("categories");
}

TXMLNodeBase::Factory TXMLRunType::RegisteredChildClass(const char *tag) const
{
    if (is(tag, "competitors"))
        return &MakeTypedNode<TXMLCompetitorsType>;
    if (is(tag, "categories"))
        return &MakeTypedNode<TXMLCategoriesType>;
    return nullptr;
}

std::shared_ptr<IXMLRunType> TXMLRunsType::Run()
{
    return child<TXMLRunType>("run");
}

TXMLNodeBase::Factory TXMLRunsType::RegisteredChildClass(const char *tag) const
{
    return is(tag, "run") ? &MakeTypedNode<TXMLRunType> : nullptr;
}

std::shared_ptr<IXMLCompetitorsType> TXMLGroupType::Competitors()
{
    return child<TXMLCompetitorsType>("competitors");
}

std::shared_ptr<IXMLRunsType> TXMLGroupType::Runs()
{
    return child<TXMLRunsType>("runs");
}

TXMLNodeBase::Factory TXMLGroupType::RegisteredChildClass(const char *tag) const
{
    // `categories` under a group is plain text, so it stays untyped.
    if (is(tag, "competitors"))
        return &MakeTypedNode<TXMLCompetitorsType>;
    if (is(tag, "runs"))
        return &MakeTypedNode<TXMLRunsType>;
    return nullptr;
}

std::shared_ptr<IXMLGroupType> TXMLGroupsType::Insert(int Index)
{
    if (Index < 0 || Index > Count())
        throw XMLError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return addItem(Index);
}

TXMLNodeBase::Factory TXMLGroupsType::RegisteredChildClass(const char *tag) const
{
    return is(tag, "group") ? &MakeTypedNode<TXMLGroupType> : nullptr;
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<IXMLGroupsType> BindGroupsDocument(TXMLDocument &Document)
{
    if (!Document.Active())
        Document.SetActive(true);
    const std::shared_ptr<XmlDom> &dom = Document.Dom();
    pugi::xml_node root = dom->documentElement();
    // An empty document gets a groups root, so binding it does not fail; the version bump
    // invalidates any cached lists.
    if (!root) {
        root = dom->doc.prepend_child("groups");
        ++dom->version;
    }
    // Any other root name is refused with the line and column of the document element.
    if (std::strcmp(root.name(), "groups") != 0) {
        throw XMLError(XmlText::at(QStringLiteral("The document element is \"%1\", not \"groups\"")
                                       .arg(QString::fromUtf8(root.name())),
                                   Document.DocumentElementLine(),
                                   Document.DocumentElementColumn()));
    }
    // The root node exists, so it needs no parent or missing tag.
    return std::make_shared<TXMLGroupsType>(dom, root, nullptr, std::string());
}
