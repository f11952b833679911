#pragma once
// A small document model over libxml2: a document, one node and a list of nodes,
// each a cheap value that is copied and passed around freely. Every node keeps its
// document alive, so a node stays usable after the last document wrapper is gone.
// Names, values and texts are UTF-8. No operation throws: a failure gives an empty
// wrapper, 0, false or a failure code.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct _xmlNode;

namespace XML {

namespace detail {
struct Tree;
struct DocumentState;
struct NodeList;
} // namespace detail

// The typed value of an attribute: nothing (a missing attribute), a 32-bit integer,
// a double or a text. Numbers are written the way the document model writes them:
// integers plain, doubles in their shortest round-trip form with "." as the point.
using XMLVariant = std::variant<std::monostate, std::int32_t, double, std::string>;

// Result codes of the operations that report one.
constexpr std::int32_t XML_S_OK = 0;
constexpr std::int32_t XML_E_FAIL = static_cast<std::int32_t>(0x80004005u);

class XMLNodeWrapper;
class XMLNodeListWrapper;

class XMLDocumentWrapper {
public:
    // A new, empty document.
    XMLDocumentWrapper();
    virtual ~XMLDocumentWrapper();
    XMLDocumentWrapper(const XMLDocumentWrapper&);
    XMLDocumentWrapper& operator=(const XMLDocumentWrapper&);

    // Reads the file into the document, replacing its content; false (and an empty
    // document) when the file is missing, unreadable or not well-formed XML.
    bool Load(const std::string& path);
    // Parses the text into the document; a null text empties the document and gives true.
    bool LoadXML(const char* text);
    bool LoadXML(const std::string& text);
    // Writes the document to the path (an empty path: the file it was loaded from)
    // through a temporary file that replaces the target only when fully written.
    bool Save(const std::string& path);
    bool GetXML(std::string& xml) const;
    // Removes the root element; other top-level nodes stay.
    void Clear();
    XMLNodeWrapper GetRootNode() const;
    // Creates the root element; empty when the document already has one.
    XMLNodeWrapper AppendNode(const std::string& name);
    // A new element of this document that is attached nowhere.
    XMLNodeWrapper CreateNode(const std::string& name);
    // Appends a processing instruction at the end of the top-level nodes; the target
    // "xml" sets the declaration instead (its encoding is used when saving).
    std::int32_t CreateProcessingInstruction(const std::string& target, const std::string& data);

private:
    std::shared_ptr<detail::DocumentState> state_;
};

class XMLNodeWrapper {
public:
    XMLNodeWrapper();
    virtual ~XMLNodeWrapper();
    XMLNodeWrapper(const XMLNodeWrapper&);
    XMLNodeWrapper& operator=(const XMLNodeWrapper&);

    bool IsEmpty() const { return node_ == nullptr; }
    // True for an element node (not text, comment, processing instruction ...).
    bool IsElement() const;

    // Child nodes of every kind (elements, text, comments, processing instructions).
    int GetNodesCount() const;
    XMLNodeWrapper GetNode(int index) const;
    // The first node that the path pattern selects, relative to this node.
    XMLNodeWrapper GetNode(const std::string& pattern) const;
    XMLNodeWrapper FindNode(const std::string& pattern) const;
    XMLNodeListWrapper FindNodes(const std::string& pattern) const;
    XMLNodeWrapper GetParent() const;
    XMLNodeWrapper GetPreviousSibling() const;
    XMLNodeWrapper GetNextSibling() const;

    // The name without namespace prefix; the empty text for nodes without a name.
    bool GetName(std::string& name) const;
    bool GetXML(std::string& xml) const;
    // Text of the node and all its descendants.
    bool GetText(std::string& text) const;
    // Text and attribute setters refuse what a saved document could not hold: text
    // that is not UTF-8, and control characters other than tab, line feed and return.
    bool SetText(const std::string& text);

    // A new element appended as the last child.
    XMLNodeWrapper AppendNode(const std::string& name);
    // Appends a deep copy of the other node (which may belong to another document).
    XMLNodeWrapper AppendNode(const XMLNodeWrapper& other);
    // Removes the child; the removed node, or empty when it was no child of this node.
    XMLNodeWrapper RemoveNode(const XMLNodeWrapper& child);
    // Removes every node the pattern selects from its own parent.
    void RemoveNodes(const std::string& pattern);

    int GetAttributesCount() const;
    void RemoveAttribute(int index);
    void RemoveAllAttributes();
    bool GetAttributeValue(int index, std::string& value) const;
    bool GetAttributeValue(int index, XMLVariant& value) const;
    bool GetAttributeName(int index, std::string& name) const;
    // The named attribute's text and true; otherwise the default and false.
    bool GetAttributeValue(const std::string& name, std::string& value,
                           const std::string& defaultValue = std::string()) const;
    // The named attribute as a variant (nothing for a missing attribute, which still
    // gives true); false when the node is no element.
    bool GetAttributeValue(const std::string& name, XMLVariant& value) const;
    bool SetAttributeValue(const std::string& name, const XMLVariant& value);
    bool SetAttributeValue(const std::string& name, std::int32_t value);
    bool SetAttributeValue(const std::string& name, double value);
    bool SetAttributeValue(const std::string& name, const std::string& value);
    bool SetAttributeValue(const std::string& name, const char* value);

private:
    friend class XMLDocumentWrapper;
    friend class XMLNodeListWrapper;
    XMLNodeWrapper(std::shared_ptr<detail::Tree> tree, _xmlNode* node);
    XMLNodeWrapper wrap(_xmlNode* node) const;

    std::shared_ptr<detail::Tree> tree_;
    _xmlNode* node_ = nullptr;
};

class XMLNodeListWrapper {
public:
    XMLNodeListWrapper();
    virtual ~XMLNodeListWrapper();
    XMLNodeListWrapper(const XMLNodeListWrapper&);
    XMLNodeListWrapper& operator=(const XMLNodeListWrapper&);

    int GetCount() const;
    XMLNodeWrapper GetNode(int index) const;
    // Restarts the iteration that Next walks.
    bool Start();
    // The next node of the iteration; empty at the end.
    XMLNodeWrapper Next();

private:
    friend class XMLNodeWrapper;
    explicit XMLNodeListWrapper(std::shared_ptr<detail::NodeList> list);

    std::shared_ptr<detail::NodeList> list_;
};

} // namespace XML
