/*
 * Typed read and write wrappers over a pugixml tree for the participant file, each holding one
 * element handle together with the shared XmlDom. Item and child wrappers are built anew on every
 * call rather than cached, so two calls give two objects over the same element. A child that is
 * absent is wrapped with a null element plus its parent and tag, so a later write can bring it
 * into being under that parent. The collections (groups, competitors) see only their item-tag
 * children, through an item list cached against the XmlDom version number that addItem increments;
 * removals go through XmlDom::bury.
 */
#pragma once

// Typed view of the Orbits 4 participant file:
//
//   groups > group* > runs > run > competitors > competitor*
//                            run > categories > category > competitors
//                   > competitors, > categories (text)
//
// Each element type has an interface (IXML...Type) that callers use and a class that implements
// it (TXML...Type) over the parsed tree. Readers never fail on a missing attribute or child
// element: a missing attribute reads as empty, a missing child as an empty element of its
// type that comes into being only when something is written to it. Numbers follow the
// process-wide value conversion of XMLDocument.h.

#include "XMLDocument.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

// Forward declarations so the interfaces below can return shared pointers to each other whatever
// their order of declaration.
class IXMLNode;
class IXMLGroupsType;
class IXMLGroupType;
class IXMLCompetitorsType;
class IXMLCompetitorType;
class IXMLRunsType;
class IXMLRunType;
class IXMLCategoriesType;
class IXMLCategoryType;

// Generic operations every typed node has.
class IXMLNode
{
public:
    // Virtual so an object can be destroyed through any interface pointer.
    virtual ~IXMLNode() = default;
    // The element's tag.
    virtual QString NodeName() const = 0;
    // False for a missing child that has not been written to yet.
    virtual bool Exists() const = 0;
    // HasAttribute is false for a missing element as well as a missing attribute, and GetAttribute
    // gives empty text for both, so only HasAttribute tells an empty attribute from an absent one.
    virtual bool HasAttribute(const QString &name) const = 0;
    virtual QString GetAttribute(const QString &name) const = 0;
    virtual void SetAttribute(const QString &name, const QString &value) = 0;
    // The element's text; an XMLError unless it holds nothing or a single text node.
    virtual QString Text() const = 0;
    // First child element with that tag, as the typed class this node registers for the tag
    // (a plain node for tags it does not register).
    virtual std::shared_ptr<IXMLNode> ChildNode(const QString &tag) = 0;
};

// Generic operations of a collection; only child elements with the item tag are items.
class IXMLNodeCollection : public IXMLNode
{
public:
    // Count is 0 on a missing collection element; Node, Delete and the typed item getters throw an
    // XMLError for any index outside 0 to Count()-1.
    virtual int Count() const = 0;
    virtual std::shared_ptr<IXMLNode> Node(int index) = 0;
    // Clear removes only item-tag children, leaves any other children in place, and does nothing
    // on a missing element.
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    // Removes the item and returns the index it had, -1 when it is not an item here.
    virtual int Remove(const std::shared_ptr<IXMLNode> &node) = 0;
};

class IXMLGroupsType : public IXMLNodeCollection
{
public:
    // Each call wraps the Index-th group in a new object; keeping the returned pointer does not
    // keep an index, only the element.
    virtual std::shared_ptr<IXMLGroupType> Group(int Index) = 0;
    virtual std::shared_ptr<IXMLGroupType> Add() = 0;
    virtual std::shared_ptr<IXMLGroupType> Insert(int Index) = 0;
};

// Categories is the plain text of the categories child, not a typed list; Competitors and Runs
// give typed children.
class IXMLGroupType : public IXMLNode
{
public:
    virtual QString Name() const = 0;
    virtual QString Description() const = 0;
    // Numeric readers convert through AttributeToInt32, so text that is not a whole 32-bit number
    // throws an XMLError instead of reading as 0.
    virtual qint32 Id() const = 0;
    virtual QString Categories() const = 0;
    virtual std::shared_ptr<IXMLCompetitorsType> Competitors() = 0;
    virtual std::shared_ptr<IXMLRunsType> Runs() = 0;
};

class IXMLCompetitorsType : public IXMLNodeCollection
{
public:
    virtual std::shared_ptr<IXMLCompetitorType> Competitor(int Index) = 0;
    virtual std::shared_ptr<IXMLCompetitorType> Add() = 0;
    virtual std::shared_ptr<IXMLCompetitorType> Insert(int Index) = 0;
};

// Registration, Driverregistration, Points and Additional1, 4, 7 and 8 are numbers; all other
// fields, including No and Startpos, are kept as text.
class IXMLCompetitorType : public IXMLNode
{
public:
    virtual qint32 Registration() const = 0;
    virtual qint32 Driverregistration() const = 0;
    virtual QString Firstname() const = 0;
    virtual QString Lastname() const = 0;
    virtual QString No() const = 0;
    virtual QString Class() const = 0;
    virtual QString Startpos() const = 0;
    virtual QString Transponders() const = 0;
    virtual QString Hidden() const = 0;
    virtual qint32 Points() const = 0;
    virtual qint32 Additional1() const = 0;
    virtual QString Additional2() const = 0;
    virtual QString Additional3() const = 0;
    virtual qint32 Additional4() const = 0;
    virtual QString Additional6() const = 0;
    virtual qint32 Additional7() const = 0;
    virtual qint32 Additional8() const = 0;

    virtual void SetRegistration(qint32 Value) = 0;
    virtual void SetDriverregistration(qint32 Value) = 0;
    virtual void SetFirstname(const QString &Value) = 0;
    virtual void SetLastname(const QString &Value) = 0;
    virtual void SetNo(const QString &Value) = 0;
    virtual void SetClass(const QString &Value) = 0;
    virtual void SetStartpos(const QString &Value) = 0;
    virtual void SetTransponders(const QString &Value) = 0;
    virtual void SetHidden(const QString &Value) = 0;
    virtual void SetPoints(qint32 Value) = 0;
    virtual void SetAdditional1(qint32 Value) = 0;
    virtual void SetAdditional2(const QString &Value) = 0;
    virtual void SetAdditional3(const QString &Value) = 0;
    virtual void SetAdditional4(qint32 Value) = 0;
    virtual void SetAdditional6(const QString &Value) = 0;
    virtual void SetAdditional7(qint32 Value) = 0;
    virtual void SetAdditional8(qint32 Value) = 0;
};

// Gives access to the first run only.
class IXMLRunsType : public IXMLNode
{
public:
    virtual std::shared_ptr<IXMLRunType> Run() = 0;
};

class IXMLRunType : public IXMLNode
{
public:
    virtual QString Name() const = 0;
    virtual QString Shortname() const = 0;
    virtual QString Date() const = 0;
    virtual QString Time() const = 0;
    virtual QString Type() const = 0;
    virtual QString Copyfromgroup() const = 0;
    virtual QString Startmethod() const = 0;
    virtual QString Autofinishmethod() const = 0;
    virtual QString Qualificationtype() const = 0;
    virtual QString Qualificationvalue() const = 0;
    virtual QString Countfirst() const = 0;
    virtual std::shared_ptr<IXMLCompetitorsType> Competitors() = 0;
    virtual std::shared_ptr<IXMLCategoriesType> Categories() = 0;

    virtual void SetName(const QString &Value) = 0;
    virtual void SetShortname(const QString &Value) = 0;
    virtual void SetDate(const QString &Value) = 0;
    virtual void SetTime(const QString &Value) = 0;
    virtual void SetType(const QString &Value) = 0;
    virtual void SetCopyfromgroup(const QString &Value) = 0;
    virtual void SetStartmethod(const QString &Value) = 0;
    virtual void SetAutofinishmethod(const QString &Value) = 0;
    virtual void SetQualificationtype(const QString &Value) = 0;
    virtual void SetQualificationvalue(const QString &Value) = 0;
    virtual void SetCountfirst(const QString &Value) = 0;
};

// Gives access to the first category only.
class IXMLCategoriesType : public IXMLNode
{
public:
    virtual std::shared_ptr<IXMLCategoryType> Category() = 0;
};

class IXMLCategoryType : public IXMLNode
{
public:
    // Name is read as a number, unlike the text names of groups and runs, so a category name that
    // is not a whole number throws an XMLError.
    virtual qint32 Name() const = 0;
    virtual qint32 Image() const = 0;
    virtual QString Description() const = 0;
    virtual qint32 Id() const = 0;
    virtual std::shared_ptr<IXMLCompetitorsType> Competitors() = 0;

    virtual void SetName(qint32 Value) = 0;
    virtual void SetImage(qint32 Value) = 0;
    virtual void SetDescription(const QString &Value) = 0;
    virtual void SetId(qint32 Value) = 0;
};

// ---------------------------------------------------------------------------------------------
// Implementation over the parsed tree.

// Where a typed node lives: an element of the tree, or a missing child of another node that
// is created when something is written to it.
class TXMLNodeBase : public std::enable_shared_from_this<TXMLNodeBase>
{
public:
    using Factory = std::shared_ptr<IXMLNode> (*)(std::shared_ptr<XmlDom>, pugi::xml_node,
                                                  std::shared_ptr<TXMLNodeBase>, std::string);

    // Two forms are used: an existing element with a null parent and empty tag, or a null element
    // with the parent and tag it would be created under; child and item build exactly these.
    TXMLNodeBase(std::shared_ptr<XmlDom> dom, pugi::xml_node node,
                 std::shared_ptr<TXMLNodeBase> parent, std::string tag);
    virtual ~TXMLNodeBase() = default;

    // Null while the element is missing; Remove compares these handles to find an item.
    pugi::xml_node DOMNode() const { return m_node; }

protected:
    // The typed class this node's class registers for a child tag, or nullptr.
    virtual Factory RegisteredChildClass(const char *tag) const;

    // addItem relies on this for a real parent element, so adding to a missing collection first
    // brings the collection element into being.
    pugi::xml_node ensureNode();
    QString tagName() const;
    // On a missing element these readers give the same result as for a missing attribute, since
    // there is no element to look in.
    QString attrText(const char *name) const;
    qint32 attrInt(const char *name) const;
    QString attrTextByValue(const char *name) const;
    void setAttr(const char *name, const QString &value);
    void setAttrInt(const char *name, qint32 value);
    QString text() const;
    QString childText(const char *tag) const;
    std::shared_ptr<IXMLNode> childNode(const char *tag);

    // Returns the first child with that tag as T; with none, the wrapper keeps this node as parent
    // and the tag, so a write to it can create it here.
    template <class T> std::shared_ptr<T> child(const char *tag)
    {
        // A missing node has no children, so its children are missing too and chain back through
        // their own parents.
        const pugi::xml_node c = m_node ? m_node.child(tag) : pugi::xml_node();
        if (c)
            return std::make_shared<T>(m_dom, c, nullptr, std::string());
        // shared_from_this requires this object to be owned by a shared_ptr, as every wrapper made
        // in this header is.
        return std::make_shared<T>(m_dom, c, shared_from_this(), std::string(tag));
    }

    // Keeps the parsed document alive as long as any wrapper holds it, and carries the version
    // number the item lists are checked against.
    std::shared_ptr<XmlDom> m_dom;
    pugi::xml_node m_node;
    std::shared_ptr<TXMLNodeBase> m_parent; // only while the element is missing
    std::string m_tag;                      // only while the element is missing
};

// Has the Factory signature, so a RegisteredChildClass override can hand back, for example,
// MakeTypedNode<TXMLRunType> for childNode to build the typed wrapper of a tag.
template <class T>
std::shared_ptr<IXMLNode> MakeTypedNode(std::shared_ptr<XmlDom> dom, pugi::xml_node node,
                                        std::shared_ptr<TXMLNodeBase> parent, std::string tag)
{
    return std::make_shared<T>(std::move(dom), node, std::move(parent), std::move(tag));
}

// The generic node operations for any typed interface.
template <class Iface> class TXMLNodeImpl : public Iface, public TXMLNodeBase
{
public:
    using TXMLNodeBase::TXMLNodeBase;

    QString NodeName() const override { return tagName(); }
    bool Exists() const override { return bool(m_node); }
    bool HasAttribute(const QString &name) const override
    {
        // The null check comes first so a missing element simply has no attributes; names reach
        // pugixml as UTF-8 bytes.
        return m_node && m_node.attribute(name.toUtf8().constData());
    }
    QString GetAttribute(const QString &name) const override
    {
        return attrText(name.toUtf8().constData());
    }
    void SetAttribute(const QString &name, const QString &value) override
    {
        setAttr(name.toUtf8().constData(), value);
    }
    QString Text() const override { return text(); }
    std::shared_ptr<IXMLNode> ChildNode(const QString &tag) override
    {
        return childNode(tag.toUtf8().constData());
    }
};

// A node without typed members, for child tags no class registers.
class TXMLNode : public TXMLNodeImpl<IXMLNode>
{
public:
    using TXMLNodeImpl::TXMLNodeImpl;
};

// Item list of a collection: child elements with the item tag, cached until the tree changes.
class TXMLItemList
{
public:
    int count(const XmlDom &dom, pugi::xml_node parent, const char *itemTag);
    pugi::xml_node at(const XmlDom &dom, pugi::xml_node parent, const char *itemTag, int index);

private:
    void refresh(const XmlDom &dom, pugi::xml_node parent, const char *itemTag);
    std::vector<pugi::xml_node> m_items;
    quint64 m_version = 0;
    // False until the first refresh, so the list is built even when the document version still
    // equals the initial 0.
    bool m_valid = false;
};

// Iface supplies the typed item methods and Item the wrapper class made for each item; derived
// classes pass the item tag to the constructor.
template <class Iface, class Item> class TXMLNodeCollectionImpl : public TXMLNodeImpl<Iface>
{
public:
    TXMLNodeCollectionImpl(std::shared_ptr<XmlDom> dom, pugi::xml_node node,
                           std::shared_ptr<TXMLNodeBase> parent, std::string tag,
                           const char *itemTag)
        : TXMLNodeImpl<Iface>(std::move(dom), node, std::move(parent), std::move(tag)),
          m_itemTag(itemTag)
    {
    }

    const char *ItemTag() const { return m_itemTag; }

    // The this-> prefixes are needed because m_node and m_dom belong to a dependent base class.
    int Count() const override
    {
        // Goes through the cached list, so repeated calls, as in the index loops below, do not
        // rescan the children each time.
        return this->m_node ? m_items.count(*this->m_dom, this->m_node, m_itemTag) : 0;
    }
    std::shared_ptr<IXMLNode> Node(int index) override { return item(index); }
    void Clear() override
    {
        if (!this->m_node)
            return;
        // Asks again for the first item child on each pass instead of walking siblings, relying on
        // bury taking it out of the tree; otherwise the loop would not end.
        while (pugi::xml_node c = this->m_node.child(m_itemTag))
            this->m_dom->bury(c);
    }
    // itemNode throws on a bad index before bury is reached, so nothing is removed then.
    void Delete(int index) override { this->m_dom->bury(itemNode(index)); }
    int Remove(const std::shared_ptr<IXMLNode> &node) override
    {
        // A wrapper from outside this class family, or one over a missing element, cannot be an
        // item here and gives -1.
        const auto *base = dynamic_cast<const TXMLNodeBase *>(node.get());
        if (!base || !base->DOMNode())
            return -1;
        // Scans the items by index comparing element handles; on a match the element is buried and
        // its old index returned. Example: with three competitors, removing the second returns 1.
        // An element of the item tag under another collection is not found and gives -1.
        const int n = Count();
        for (int i = 0; i < n; ++i) {
            if (itemNode(i) == base->DOMNode()) {
                this->m_dom->bury(base->DOMNode());
                return i;
            }
        }
        return -1;
    }

protected:
    // Wraps an existing element only; there is no missing form of an item, so a bad index throws
    // instead of giving an empty item.
    std::shared_ptr<Item> item(int index)
    {
        return std::make_shared<Item>(this->m_dom, itemNode(index), nullptr, std::string());
    }
    // A negative index appends after the last child of any tag; index equal to Count puts the new
    // item right after the last item, ahead of later non-item children; otherwise it goes before
    // the item now at index. Example: with children competitor, competitor, note, addItem(2) lands
    // between the second competitor and note, addItem(-1) after note. An index above Count throws
    // from itemNode after ensureNode has run.
    std::shared_ptr<Item> addItem(int index)
    {
        pugi::xml_node parent = this->ensureNode();
        pugi::xml_node created;
        if (index < 0) {
            created = parent.append_child(m_itemTag);
        } else if (index == Count()) {
            const int n = Count();
            // With no items there is no last item to insert after, so the new one is appended.
            created = n == 0 ? parent.append_child(m_itemTag)
                             : parent.insert_child_after(m_itemTag, itemNode(n - 1));
        } else {
            created = parent.insert_child_before(m_itemTag, itemNode(index));
        }
        // Marks the cached item lists stale, since the insertion shifts the indexes of later
        // items.
        ++this->m_dom->version;
        // The wrapper holds the new element directly, so writes to it need no further creation.
        return std::make_shared<Item>(this->m_dom, created, nullptr, std::string());
    }
    pugi::xml_node itemNode(int index)
    {
        const int n = Count();
        // On a missing collection Count is 0, so every index throws here before the null element
        // reaches the item list. Example: with 2 items, index 2 gives "List index out of bounds
        // (2)".
        if (index < 0 || index >= n)
            throw XMLError(QStringLiteral("List index out of bounds (%1)").arg(index));
        return m_items.at(*this->m_dom, this->m_node, m_itemTag, index);
    }

private:
    // Points at the string literal passed by the derived constructor; it is not copied, which
    // static storage of the literal allows.
    const char *m_itemTag;
    // Mutable so the const Count can refresh the cache.
    mutable TXMLItemList m_items;
};

class TXMLCompetitorType : public TXMLNodeImpl<IXMLCompetitorType>
{
public:
    using TXMLNodeImpl::TXMLNodeImpl;

    qint32 Registration() const override { return attrInt("registration"); }
    qint32 Driverregistration() const override { return attrInt("driverregistration"); }
    QString Firstname() const override { return attrText("firstname"); }
    QString Lastname() const override { return attrText("lastname"); }
    QString No() const override { return attrText("no"); }
    QString Class() const override { return attrText("class"); }
    QString Startpos() const override { return attrText("startpos"); }
    QString Transponders() const override { return attrText("transponders"); }
    QString Hidden() const override { return attrText("hidden"); }
    qint32 Points() const override { return attrInt("points"); }
    qint32 Additional1() const override { return attrInt("additional1"); }
    QString Additional2() const override { return attrText("additional2"); }
    QString Additional3() const override { return attrTextByValue("additional3"); }
    qint32 Additional4() const override { return attrInt("additional4"); }
    QString Additional6() const override { return attrText("additional6"); }
    qint32 Additional7() const override { return attrInt("additional7"); }
    qint32 Additional8() const override { return attrInt("additional8"); }

    void SetRegistration(qint32 Value) override { setAttrInt("registration", Value); }
    void SetDriverregistration(qint32 Value) override { setAttrInt("driverregistration", Value); }
    void SetFirstname(const QString &Value) override { setAttr("firstname", Value); }
    void SetLastname(const QString &Value) override { setAttr("lastname", Value); }
    void SetNo(const QString &Value) override { setAttr("no", Value); }
    void SetClass(const QString &Value) override { setAttr("class", Value); }
    void SetStartpos(const QString &Value) override { setAttr("startpos", Value); }
    void SetTransponders(const QString &Value) override { setAttr("transponders", Value); }
    void SetHidden(const QString &Value) override { setAttr("hidden", Value); }
    void SetPoints(qint32 Value) override { setAttrInt("points", Value); }
    void SetAdditional1(qint32 Value) override { setAttrInt("additional1", Value); }
    void SetAdditional2(const QString &Value) override { setAttr("additional2", Value); }
    void SetAdditional3(const QString &Value) override { setAttr("additional3", Value); }
    void SetAdditional4(qint32 Value) override { setAttrInt("additional4", Value); }
    void SetAdditional6(const QString &Value) override { setAttr("additional6", Value); }
    void SetAdditional7(qint32 Value) override { setAttrInt("additional7", Value); }
    void SetAdditional8(qint32 Value) override { setAttrInt("additional8", Value); }
};

class TXMLCompetitorsType : public TXMLNodeCollectionImpl<IXMLCompetitorsType, TXMLCompetitorType>
{
public:
    TXMLCompetitorsType(std::shared_ptr<XmlDom> dom, pugi::xml_node node,
                        std::shared_ptr<TXMLNodeBase> parent, std::string tag)
        : TXMLNodeCollectionImpl(std::move(dom), node, std::move(parent), std::move(tag),
                                 "competitor")
    {
    }

    std::shared_ptr<IXMLCompetitorType> Competitor(int Index) override { return item(Index); }
    // Add appends after the collection's last child, whatever that child's tag.
    std::shared_ptr<IXMLCompetitorType> Add() override { return addItem(-1); }
    std::shared_ptr<IXMLCompetitorType> Insert(int Index) override;

protected:
    Factory RegisteredChildClass(const char *tag) const override;
};

class TXMLCategoryType : public TXMLNodeImpl<IXMLCategoryType>
{
public:
    using TXMLNodeImpl::TXMLNodeImpl;

    qint32 Name() const override { return attrInt("name"); }
    qint32 Image() const override { return attrInt("image"); }
    QString Description() const override { return attrText("description"); }
    qint32 Id() const override { return attrInt("id"); }
    std::shared_ptr<IXMLCompetitorsType> Competitors() override;

    void SetName(qint32 Value) override { setAttrInt("name", Value); }
    void SetImage(qint32 Value) override { setAttrInt("image", Value); }
    void SetDescription(const QString &Value) override { setAttr("description", Value); }
    void SetId(qint32 Value) override { setAttrInt("id", Value); }

protected:
    Factory RegisteredChildClass(const char *tag) const override;
};

class TXMLCategoriesType : public TXMLNodeImpl<IXMLCategoriesType>
{
public:
    using TXMLNodeImpl::TXMLNodeImpl;

    std::shared_ptr<IXMLCategoryType> Category() override;

protected:
    Factory RegisteredChildClass(const char *tag) const override;
};

class TXMLRunType : public TXMLNodeImpl<IXMLRunType>
{
public:
    using TXMLNodeImpl::TXMLNodeImpl;

    QString Name() const override { return attrText("name"); }
    QString Shortname() const override { return attrText("shortname"); }
    QString Date() const override { return attrText("date"); }
    QString Time() const override { return attrText("time"); }
    QString Type() const override { return attrText("type"); }
    QString Copyfromgroup() const override { return attrText("copyfromgroup"); }
    QString Startmethod() const override { return attrText("startmethod"); }
    QString Autofinishmethod() const override { return attrText("autofinishmethod"); }
    QString Qualificationtype() const override { return attrText("qualificationtype"); }
    QString Qualificationvalue() const override { return attrText("qualificationvalue"); }
    QString Countfirst() const override { return attrText("countfirst"); }
    std::shared_ptr<IXMLCompetitorsType> Competitors() override;
    std::shared_ptr<IXMLCategoriesType> Categories() override;

    void SetName(const QString &Value) override { setAttr("name", Value); }
    void SetShortname(const QString &Value) override { setAttr("shortname", Value); }
    void SetDate(const QString &Value) override { setAttr("date", Value); }
    void SetTime(const QString &Value) override { setAttr("time", Value); }
    void SetType(const QString &Value) override { setAttr("type", Value); }
    void SetCopyfromgroup(const QString &Value) override { setAttr("copyfromgroup", Value); }
    void SetStartmethod(const QString &Value) override { setAttr("startmethod", Value); }
    void SetAutofinishmethod(const QString &Value) override { setAttr("autofinishmethod", Value); }
    void SetQualificationtype(const QString &Value) override
    {
        setAttr("qualificationtype", Value);
    }
    void SetQualificationvalue(const QString &Value) override
    {
        setAttr("qualificationvalue", Value);
    }
    void SetCountfirst(const QString &Value) override { setAttr("countfirst", Value); }

protected:
    Factory RegisteredChildClass(const char *tag) const override;
};

class TXMLRunsType : public TXMLNodeImpl<IXMLRunsType>
{
public:
    using TXMLNodeImpl::TXMLNodeImpl;

    std::shared_ptr<IXMLRunType> Run() override;

protected:
    Factory RegisteredChildClass(const char *tag) const override;
};

class TXMLGroupType : public TXMLNodeImpl<IXMLGroupType>
{
public:
    using TXMLNodeImpl::TXMLNodeImpl;

    QString Name() const override { return attrText("name"); }
    QString Description() const override { return attrText("description"); }
    qint32 Id() const override { return attrInt("id"); }
    // Read through childText, so no typed wrapper is made for categories.
    QString Categories() const override { return childText("categories"); }
    std::shared_ptr<IXMLCompetitorsType> Competitors() override;
    std::shared_ptr<IXMLRunsType> Runs() override;

protected:
    Factory RegisteredChildClass(const char *tag) const override;
};

class TXMLGroupsType : public TXMLNodeCollectionImpl<IXMLGroupsType, TXMLGroupType>
{
public:
    TXMLGroupsType(std::shared_ptr<XmlDom> dom, pugi::xml_node node,
                   std::shared_ptr<TXMLNodeBase> parent, std::string tag)
        : TXMLNodeCollectionImpl(std::move(dom), node, std::move(parent), std::move(tag), "group")
    {
    }

    std::shared_ptr<IXMLGroupType> Group(int Index) override { return item(Index); }
    std::shared_ptr<IXMLGroupType> Add() override { return addItem(-1); }
    std::shared_ptr<IXMLGroupType> Insert(int Index) override;

protected:
    Factory RegisteredChildClass(const char *tag) const override;
};

// An attribute value (nullptr when the attribute is missing) as the typed readers convert it to
// a number: an XMLError naming the attribute when it is not a whole number within 32 bits, or
// when it is empty while conversion is strict.
qint32 AttributeToInt32(const char *name, const char *value);

// The entry point: the document element `groups` of an active document (activated here when
// it is not), typed. A document without an element gets an empty `groups`; any other document
// element is an XMLError naming its line and column.
std::shared_ptr<IXMLGroupsType> BindGroupsDocument(TXMLDocument &Document);
