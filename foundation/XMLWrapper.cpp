/*
 * Wraps libxml2 documents in copyable handles. Every copy of a document wrapper shares one
 * DocumentState. Its Tree owns the xmlDoc and every node unlinked from it, and node and list
 * wrappers hold that Tree too. Nodes therefore stay valid after removal, and even after a load
 * swaps in a new tree. Each operation that may report errors runs inside a SilentErrors scope.
 * Names and texts are checked before they are stored, so a saved file always loads again, and
 * loading strips blank text between elements.
 */
#include "foundation/XMLWrapper.h"

#include "platform/win/AtomicFile.h"

#include <libxml/chvalid.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace XML {

namespace {

// These handlers do nothing, so libxml2 messages are swallowed while a SilentErrors scope is
// active.
void ignoreGenericError(void*, const char*, ...) {}
void ignoreStructuredError(void*, xmlErrorPtr) {}

// libxml2 reports problems on stderr unless told otherwise; a bad file is an answer
// here, not something to print. Installed for the length of one operation.
class SilentErrors {
public:
    // Keeps the handlers and contexts found on entry, and the destructor restores them. Nested
    // scopes therefore unwind correctly.
    SilentErrors()
        : generic_(xmlGenericError), genericContext_(xmlGenericErrorContext), structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
        xmlSetStructuredErrorFunc(nullptr, ignoreStructuredError);
    }
    ~SilentErrors()
    {
        xmlSetGenericErrorFunc(genericContext_, generic_);
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
    }
    // A copy would restore the saved handlers a second time, after an outer scope may already have
    // changed them.
    SilentErrors(const SilentErrors&) = delete;
    SilentErrors& operator=(const SilentErrors&) = delete;

private:
    xmlGenericErrorFunc generic_;
    void* genericContext_;
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
};

// Only views the string's bytes as xmlChar, without copying. The pointer is valid only while the
// string lives and is unchanged.
const xmlChar* X(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

std::string fromXml(const xmlChar* text)
{
    // A null libxml2 string becomes the empty string.
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// Takes over a string that libxml2 allocated.
std::string takeXml(xmlChar* text)
{
    std::string result = fromXml(text);
    xmlFree(text);
    return result;
}

// xmlCheckUTF8 stops at the first NUL byte. An embedded NUL is rejected separately, because
// libxml2 would otherwise see a shorter text than the caller passed.
bool isValidUtf8(const std::string& text) { return xmlCheckUTF8(X(text)) != 0 && text.find('\0') == std::string::npos; }

// Text that a saved document can hold and read back: XML has no way to write most
// control characters (not even as references), and a file holding one no longer loads.
bool isXmlText(const std::string& text)
{
    if (!isValidUtf8(text))
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t pos = 0; pos < text.size();) {
        // On input, length is the number of bytes available, capped at 4 (the longest UTF-8
        // sequence). xmlGetUTF8Char overwrites it with the length of the sequence it decoded.
        int length = static_cast<int>(std::min<size_t>(text.size() - pos, 4));
        const int c = xmlGetUTF8Char(bytes + pos, &length);
        // xmlIsCharQ tests the XML 1.0 Char range. Most code points below 0x20, other than tab,
        // line feed and carriage return, fail here.
        if (c < 0 || length <= 0 || !xmlIsCharQ(c))
            return false;
        pos += static_cast<size_t>(length);
    }
    return true;
}

bool isValidName(const std::string& name)
{
    // xmlValidateName returns 0 for a valid XML name. Passing 0 as the second argument also
    // refuses surrounding blanks.
    return !name.empty() && isValidUtf8(name) && xmlValidateName(X(name), 0) == 0;
}

bool isElement(const xmlNode* node) { return node && node->type == XML_ELEMENT_NODE; }

std::string qualifiedName(const xmlNode* node)
{
    std::string name = fromXml(node->name);
    // Only elements and attributes with a prefixed namespace get "prefix:" in front. A
    // default-namespace name stays bare.
    if ((node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE) && node->ns && node->ns->prefix)
        return fromXml(node->ns->prefix) + ":" + name;
    return name;
}

xmlAttrPtr attributeAt(const xmlNode* node, int index)
{
    if (!isElement(node) || index < 0)
        return nullptr;
    xmlAttrPtr attribute = node->properties;
    // Walks the attribute list. An index past the end gives null, and a node that is not an
    // element has no attributes.
    for (; attribute && index > 0; --index)
        attribute = attribute->next;
    return attribute;
}

xmlAttrPtr attributeNamed(const xmlNode* node, const std::string& name)
{
    if (!isElement(node))
        return nullptr;
    for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next)
        if (qualifiedName(reinterpret_cast<const xmlNode*>(attribute)) == name)
            return attribute;
    return nullptr;
}

std::string attributeText(xmlAttrPtr attribute)
{
    // xmlNodeGetContent joins the attribute's text children into one allocated string, which
    // takeXml frees.
    return takeXml(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)));
}

std::string numberText(double value)
{
    std::array<char, 64> buffer{};
    // Without a format, to_chars writes the shortest text that reads back as the same double: 2.0
    // gives "2" and 0.1 gives "0.1".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

bool isBlank(const xmlChar* text)
{
    // A null or empty text counts as blank.
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    return true;
}

// Whitespace between elements carries no data; dropping it keeps indented files
// from growing text children that callers would have to step over.
void dropBlankText(xmlNodePtr parent)
{
    xmlNodePtr child = parent->children;
    while (child) {
        // The next sibling is fetched first, because the current child may be freed below.
        xmlNodePtr next = child->next;
        // xmlNodeGetSpacePreserve returns 1 when xml:space="preserve" applies to the parent,
        // directly or inherited. Blank text in such elements is kept.
        if (child->type == XML_TEXT_NODE && isBlank(child->content) && xmlNodeGetSpacePreserve(parent) != 1) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            dropBlankText(child);
        }
        child = next;
    }
}

// NONET stops fetches of external resources over the network. NOERROR and NOWARNING stop reports
// from the parser itself.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

xmlDocPtr newEmptyDocument()
{
    // The new document has no root and no encoding yet. Tree gives it UTF-8.
    xmlDocPtr document = xmlNewDoc(BAD_CAST "1.0");
    return document;
}

bool readWholeFile(const std::string& path, std::string& bytes)
{
    if (path.empty())
        return false;
    // Non-blocking, so that a pipe in place of a file is refused below instead of
    // waiting for a writer; regular files ignore the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    // Only regular files are read. Directories, pipes and devices fail here, even after a
    // successful open.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::array<char, 65536> chunk{};
    while (ok) {
        const ssize_t count = ::read(fd, chunk.data(), chunk.size());
        // A read interrupted by a signal is retried. Any other error ends the loop with failure.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            ok = false;
        else if (count == 0)
            break;
        else
            bytes.append(chunk.data(), static_cast<size_t>(count));
    }
    ::close(fd);
    // On failure, bytes may hold part of the file. Callers here discard it when the result is
    // false.
    return ok;
}

std::string serialize(xmlNodePtr node, bool isDocument)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer)
        return {};
    std::string result;
    // NO_DECL leaves out the "<?xml ...?>" line, and AS_XML keeps XML syntax. The bytes are
    // written in UTF-8.
    if (xmlSaveCtxtPtr context = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML)) {
        const long written =
            isDocument ? xmlSaveDoc(context, reinterpret_cast<xmlDocPtr>(node)) : xmlSaveTree(context, node);
        xmlSaveClose(context);
        // When the save reports an error, the result stays empty instead of holding a partial
        // text.
        if (written >= 0)
            result.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                          static_cast<size_t>(xmlBufferLength(buffer)));
    }
    xmlBufferFree(buffer);
    return result;
}

} // namespace

namespace detail {

// One libxml2 document and every node that was taken out of it. Removed nodes are
// kept until the document dies, because wrappers may still point at them.
struct Tree {
    // A document without an encoding is given UTF-8, which Save then uses for both the bytes and
    // the declaration.
    explicit Tree(xmlDocPtr document) : doc(document)
    {
        if (doc && !doc->encoding)
            doc->encoding = xmlStrdup(BAD_CAST "UTF-8");
    }
    ~Tree()
    {
        // Detached nodes are freed first, while the document they still refer to exists. Then the
        // document is freed with whatever is still linked into it.
        for (xmlNodePtr node : detached)
            xmlFreeNode(node);
        if (doc)
            xmlFreeDoc(doc);
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // The node leaves the tree but is not freed, so a wrapper that points at it, or into its
    // subtree, stays usable until the Tree dies.
    void detach(xmlNodePtr node)
    {
        xmlUnlinkNode(node);
        detached.push_back(node);
    }
    void detachChildren(xmlNodePtr node)
    {
        while (node->children)
            detach(node->children);
    }

    xmlDocPtr doc;
    std::vector<xmlNodePtr> detached;
};

// What every copy of one document wrapper shares: a load swaps in a new tree, while
// nodes taken from the old one keep theirs alive.
struct DocumentState {
    // The tree is null only when creating an empty document failed. Every document method checks
    // for that first.
    std::shared_ptr<Tree> tree;
    // The path of the last successful Load. Save falls back to it for an empty path, and LoadXML
    // and failed loads clear it.
    std::string url;
};

// A snapshot of one XPath result, with the cursor used by Start and Next. Holding the tree keeps
// the listed nodes alive.
struct NodeList {
    std::shared_ptr<Tree> tree;
    std::vector<xmlNodePtr> nodes;
    size_t position = 0;
};

} // namespace detail

namespace {

std::vector<xmlNodePtr> select(xmlNodePtr node, const std::string& pattern)
{
    std::vector<xmlNodePtr> found;
    // XPath needs the node's document for its context, and the pattern must be UTF-8 that libxml2
    // can read.
    if (!node || !node->doc || pattern.empty() || !isValidUtf8(pattern))
        return found;
    SilentErrors silent;
    xmlXPathContextPtr context = xmlXPathNewContext(node->doc);
    if (!context)
        return found;
    // Relative patterns are evaluated from this node.
    context->node = node;
    // Errors in the expression are routed to the silent handler. A bad pattern therefore just
    // gives an empty result.
    context->error = ignoreStructuredError;
    xmlXPathObjectPtr result = xmlXPathEvalExpression(X(pattern), context);
    if (result && result->type == XPATH_NODESET && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlNodePtr item = result->nodesetval->nodeTab[i];
            // Namespace entries are temporary copies that die with the result.
            if (item && item->type != XML_NAMESPACE_DECL)
                found.push_back(item);
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return found;
}

bool canHoldChild(xmlNodePtr parent, xmlElementType childType)
{
    // A document holds at most one element and no text. Text, CDATA and entity references may go
    // only inside elements.
    switch (childType) {
    case XML_ELEMENT_NODE:
        return parent->type == XML_ELEMENT_NODE ||
               (parent->type == XML_DOCUMENT_NODE && !xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(parent)));
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return parent->type == XML_ELEMENT_NODE || parent->type == XML_DOCUMENT_NODE;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_ENTITY_REF_NODE: return parent->type == XML_ELEMENT_NODE;
    default: return false;
    }
}

// Makes a text node the only content of an attribute, as setting an attribute's
// value does; the old content is detached, not freed.
void setAttributeText(detail::Tree& tree, xmlAttrPtr attribute, const std::string& text)
{
    auto* node = reinterpret_cast<xmlNodePtr>(attribute);
    // Setting the children directly, instead of going through libxml2's content setter, lets the
    // old children go to the detached list. Wrappers on them then stay valid.
    tree.detachChildren(node);
    xmlNodePtr textNode = xmlNewDocText(tree.doc, X(text));
    if (!textNode)
        return;
    // The parent link is set by hand because the node is not added through libxml2.
    textNode->parent = node;
    attribute->children = textNode;
    attribute->last = textNode;
}

std::string variantText(const XMLVariant& value)
{
    // Integers are written in decimal, doubles through numberText, and anything else is read as
    // text. Callers reject monostate before this, since std::get would throw on it.
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return std::to_string(*number);
    if (const auto* real = std::get_if<double>(&value))
        return numberText(*real);
    return std::get<std::string>(value);
}

} // namespace

// ---------------------------------------------------------------- document

XMLDocumentWrapper::XMLDocumentWrapper() : state_(std::make_shared<detail::DocumentState>())
{
    // xmlInitParser prepares libxml2's global state before any other call. It may be called again
    // for each document.
    xmlInitParser();
    // When no empty document can be made, the tree stays null and every later call fails.
    if (xmlDocPtr document = newEmptyDocument())
        state_->tree = std::make_shared<detail::Tree>(document);
}

XMLDocumentWrapper::~XMLDocumentWrapper() = default;
// Copies share the same DocumentState, so a Load or Clear through one copy is seen by all.
XMLDocumentWrapper::XMLDocumentWrapper(const XMLDocumentWrapper&) = default;
XMLDocumentWrapper& XMLDocumentWrapper::operator=(const XMLDocumentWrapper&) = default;

namespace {

// Replaces the document's content by a parse result; a failed parse leaves it empty.
bool adoptParsed(detail::DocumentState& state, xmlDocPtr parsed, const std::string& url)
{
    // Only the state lets go of the old tree. Node wrappers taken from it keep it alive.
    const bool ok = parsed != nullptr;
    if (ok)
        dropBlankText(reinterpret_cast<xmlNodePtr>(parsed));
    // A failed parse leaves a fresh empty document, not the previous content.
    xmlDocPtr document = ok ? parsed : newEmptyDocument();
    state.tree = document ? std::make_shared<detail::Tree>(document) : nullptr;
    state.url = ok ? url : std::string();
    // Also false when even the empty replacement could not be created. The document then refuses
    // all later calls.
    return ok && state.tree;
}

} // namespace

bool XMLDocumentWrapper::Load(const std::string& path)
{
    if (!state_->tree)
        return false;
    std::string bytes;
    // xmlReadMemory takes an int size, so anything larger is treated as a failed load.
    if (!readWholeFile(path, bytes) || bytes.size() > static_cast<size_t>(INT32_MAX))
        return adoptParsed(*state_, nullptr, {});
    SilentErrors silent;
    // The path serves as the base for relative references. With no encoding given, the file's
    // declaration or byte-order mark decides.
    xmlDocPtr parsed =
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), path.c_str(), nullptr, kParseOptions);
    return adoptParsed(*state_, parsed, path);
}

bool XMLDocumentWrapper::LoadXML(const char* text)
{
    // Null text counts as an empty document: the root is detached, and the tree and url stay.
    if (!text) {
        Clear();
        return true;
    }
    return LoadXML(std::string(text));
}

bool XMLDocumentWrapper::LoadXML(const std::string& text)
{
    if (!state_->tree)
        return false;
    if (text.size() > static_cast<size_t>(INT32_MAX))
        return adoptParsed(*state_, nullptr, {});
    SilentErrors silent;
    // The text is already UTF-8, whatever its declaration says.
    xmlDocPtr parsed = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                     kParseOptions | XML_PARSE_IGNORE_ENC);
    return adoptParsed(*state_, parsed, {});
}

bool XMLDocumentWrapper::Save(const std::string& path)
{
    if (!state_->tree)
        return false;
    // An empty path saves back to the file of the last successful Load. With neither, Save fails.
    const std::string target = path.empty() ? state_->url : path;
    if (target.empty())
        return false;
    SilentErrors silent;
    xmlDocPtr document = state_->tree->doc;
    xmlChar* bytes = nullptr;
    int size = -1;
    // The bytes are written in the document's encoding, declaration included. Success requires
    // both the dump and files::ReplaceFile to succeed.
    xmlDocDumpMemoryEnc(document, &bytes, &size, reinterpret_cast<const char*>(document->encoding));
    const bool ok =
        bytes && size >= 0 &&
        files::ReplaceFile(target, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)));
    xmlFree(bytes);
    return ok;
}

bool XMLDocumentWrapper::GetXML(std::string& xml) const
{
    if (!state_->tree)
        return false;
    SilentErrors silent;
    // Unlike Save, this text has no XML declaration and is always UTF-8.
    xml = serialize(reinterpret_cast<xmlNodePtr>(state_->tree->doc), true);
    return true;
}

void XMLDocumentWrapper::Clear()
{
    if (!state_->tree)
        return;
    // Only the root element goes. Comments and processing instructions at document level stay.
    if (xmlNodePtr root = xmlDocGetRootElement(state_->tree->doc))
        state_->tree->detach(root);
}

XMLNodeWrapper XMLDocumentWrapper::GetRootNode() const
{
    if (!state_->tree)
        return {};
    // A document without a root yields an empty wrapper, because the constructor drops the tree
    // for a null node.
    return XMLNodeWrapper(state_->tree, xmlDocGetRootElement(state_->tree->doc));
}

XMLNodeWrapper XMLDocumentWrapper::AppendNode(const std::string& name)
{
    // A document has one root, so a second AppendNode fails until Clear.
    if (!state_->tree || xmlDocGetRootElement(state_->tree->doc))
        return {};
    // The document node itself is wrapped as the parent, so the node-level AppendNode checks and
    // builds the root.
    return XMLNodeWrapper(state_->tree, reinterpret_cast<xmlNodePtr>(state_->tree->doc)).AppendNode(name);
}

XMLNodeWrapper XMLDocumentWrapper::CreateNode(const std::string& name)
{
    if (!state_->tree || !isValidName(name))
        return {};
    // The element belongs to the document but is linked nowhere. Recording it as detached makes
    // the Tree free it. AppendNode with a wrapper inserts a copy, never this node.
    xmlNodePtr element = xmlNewDocNode(state_->tree->doc, nullptr, X(name), nullptr);
    if (!element)
        return {};
    state_->tree->detached.push_back(element);
    return XMLNodeWrapper(state_->tree, element);
}

std::int32_t XMLDocumentWrapper::CreateProcessingInstruction(const std::string& target, const std::string& data)
{
    if (!state_->tree)
        return XML_E_FAIL;
    if (!isValidName(target) || !isXmlText(data) || data.find("?>") != std::string::npos)
        return XML_E_FAIL;
    xmlDocPtr document = state_->tree->doc;
    // A target of "xml" in any case is the declaration and produces no node.
    if (xmlStrcasecmp(X(target), BAD_CAST "xml") == 0) {
        // The declaration is no node of its own here: keep its encoding for Save.
        const std::string key = "encoding=";
        const size_t at = data.find(key);
        if (at == std::string::npos)
            return XML_S_OK;
        // Example: for data version="1.0" encoding="ISO-8859-1", open is the first quote after
        // "encoding=", close is the matching quote of the same kind, and ISO-8859-1 is taken.
        const size_t open = at + key.size();
        if (open >= data.size() || (data[open] != '"' && data[open] != '\''))
            return XML_E_FAIL;
        const size_t close = data.find(data[open], open + 1);
        if (close == std::string::npos)
            return XML_E_FAIL;
        const std::string encoding = data.substr(open + 1, close - open - 1);
        // Encodings libxml2 cannot convert are refused. The handler is opened only for this check
        // and closed at once.
        xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.c_str());
        if (!handler)
            return XML_E_FAIL;
        xmlCharEncCloseFunc(handler);
        // The old encoding string belongs to the document and is freed before it is replaced.
        xmlFree(const_cast<xmlChar*>(document->encoding));
        document->encoding = xmlStrdup(X(encoding));
        return XML_S_OK;
    }
    xmlNodePtr instruction = xmlNewDocPI(document, X(target), X(data));
    if (!instruction)
        return XML_E_FAIL;
    // Appended after all existing document children, so an instruction added after the root
    // follows it in the output.
    if (!xmlAddChild(reinterpret_cast<xmlNodePtr>(document), instruction)) {
        xmlFreeNode(instruction);
        return XML_E_FAIL;
    }
    return XML_S_OK;
}

// ---------------------------------------------------------------- node

XMLNodeWrapper::XMLNodeWrapper() = default;
XMLNodeWrapper::~XMLNodeWrapper() = default;
XMLNodeWrapper::XMLNodeWrapper(const XMLNodeWrapper&) = default;
XMLNodeWrapper& XMLNodeWrapper::operator=(const XMLNodeWrapper&) = default;

// A null node yields a completely empty wrapper. Otherwise the wrapper keeps the tree alive for as
// long as it exists.
XMLNodeWrapper::XMLNodeWrapper(std::shared_ptr<detail::Tree> tree, xmlNodePtr node)
    : tree_(node ? std::move(tree) : nullptr), node_(tree_ ? node : nullptr)
{
}

XMLNodeWrapper XMLNodeWrapper::wrap(xmlNodePtr node) const { return XMLNodeWrapper(tree_, node); }

int XMLNodeWrapper::GetNodesCount() const
{
    // An entity reference's children belong to the entity's declaration, so they are reported as
    // none.
    if (!node_ || node_->type == XML_ENTITY_REF_NODE)
        return 0;
    int count = 0;
    for (xmlNodePtr child = node_->children; child; child = child->next)
        ++count;
    return count;
}

XMLNodeWrapper XMLNodeWrapper::GetNode(int index) const
{
    if (!node_ || index < 0 || node_->type == XML_ENTITY_REF_NODE)
        return {};
    xmlNodePtr child = node_->children;
    for (; child && index > 0; --index)
        child = child->next;
    return wrap(child);
}

XMLNodeWrapper XMLNodeWrapper::GetNode(const std::string& pattern) const
{
    const std::vector<xmlNodePtr> found = select(node_, pattern);
    // Only the first node of the result is returned, and an empty result gives an empty wrapper.
    return found.empty() ? XMLNodeWrapper() : wrap(found.front());
}

XMLNodeWrapper XMLNodeWrapper::FindNode(const std::string& pattern) const { return GetNode(pattern); }

XMLNodeListWrapper XMLNodeWrapper::FindNodes(const std::string& pattern) const
{
    // On an empty wrapper the list is empty too, and Start on it returns false.
    if (!node_)
        return {};
    auto list = std::make_shared<detail::NodeList>();
    list->tree = tree_;
    list->nodes = select(node_, pattern);
    return XMLNodeListWrapper(list);
}

XMLNodeWrapper XMLNodeWrapper::GetParent() const
{
    // An attribute reports no parent. For the root element, the parent is the document node.
    if (!node_ || node_->type == XML_ATTRIBUTE_NODE)
        return {};
    return wrap(node_->parent);
}

XMLNodeWrapper XMLNodeWrapper::GetPreviousSibling() const
{
    // Attributes are linked only to other attributes, so they report no siblings here.
    if (!node_ || node_->type == XML_ATTRIBUTE_NODE || node_->type == XML_DOCUMENT_NODE)
        return {};
    return wrap(node_->prev);
}

XMLNodeWrapper XMLNodeWrapper::GetNextSibling() const
{
    if (!node_ || node_->type == XML_ATTRIBUTE_NODE || node_->type == XML_DOCUMENT_NODE)
        return {};
    return wrap(node_->next);
}

bool XMLNodeWrapper::IsElement() const { return node_ && node_->type == XML_ELEMENT_NODE; }

bool XMLNodeWrapper::GetName(std::string& name) const
{
    if (!node_)
        return false;
    switch (node_->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: {
        // A prefix that no namespace declares stays part of the parsed name.
        const std::string qualified = fromXml(node_->name);
        // With no colon, rfind gives npos and npos + 1 wraps to 0, which keeps the whole name.
        // "a:b" gives "b".
        name = qualified.substr(qualified.rfind(':') + 1);
        break;
    }
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE: name = fromXml(node_->name); break;
    // Text, comments, CDATA and the document have no name but still return true.
    default: name.clear();
    }
    return true;
}

bool XMLNodeWrapper::GetXML(std::string& xml) const
{
    if (!node_)
        return false;
    SilentErrors silent;
    std::string text = serialize(node_, node_->type == XML_DOCUMENT_NODE);
    // libxml2 writes an attribute with a leading blank (' id="3"'), which is removed here.
    if (node_->type == XML_ATTRIBUTE_NODE && !text.empty() && text.front() == ' ')
        text.erase(0, 1);
    xml = std::move(text);
    return true;
}

bool XMLNodeWrapper::GetText(std::string& text) const
{
    if (!node_)
        return false;
    // For an element, this is the text of all descendants joined in document order.
    text = takeXml(xmlNodeGetContent(node_));
    return true;
}

bool XMLNodeWrapper::SetText(const std::string& text)
{
    if (!node_ || !isXmlText(text))
        return false;
    switch (node_->type) {
    case XML_ELEMENT_NODE: {
        // Every existing child, sub-elements included, is detached. Wrappers on them stay valid.
        tree_->detachChildren(node_);
        // Empty text leaves the element with no children at all, not an empty text node.
        if (text.empty())
            return true;
        xmlNodePtr textNode = xmlNewDocText(tree_->doc, X(text));
        return textNode && xmlAddChild(node_, textNode);
    }
    case XML_ATTRIBUTE_NODE: setAttributeText(*tree_, reinterpret_cast<xmlAttrPtr>(node_), text); return true;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    // These node kinds carry their text directly, so it is replaced in place.
    case XML_PI_NODE: xmlNodeSetContent(node_, X(text)); return true;
    default: return false;
    }
}

XMLNodeWrapper XMLNodeWrapper::AppendNode(const std::string& name)
{
    if (!node_ || !canHoldChild(node_, XML_ELEMENT_NODE) || !isValidName(name))
        return {};
    xmlNodePtr element = xmlNewDocNode(tree_->doc, nullptr, X(name), nullptr);
    if (!element)
        return {};
    xmlNodePtr added = xmlAddChild(node_, element);
    // An element that could not be linked is freed, and the empty wrapper from wrap(null) is
    // returned.
    if (!added)
        xmlFreeNode(element);
    return wrap(added);
}

XMLNodeWrapper XMLNodeWrapper::AppendNode(const XMLNodeWrapper& other)
{
    if (!node_ || !other.node_ || !canHoldChild(node_, other.node_->type))
        return {};
    // A deep copy into this document, so the source node, possibly from another document, is left
    // untouched.
    xmlNodePtr copy = xmlDocCopyNode(other.node_, tree_->doc, 1);
    if (!copy)
        return {};
    // A text copy may be merged into a neighbouring text node (and freed); the
    // node that now holds it is what comes back.
    xmlNodePtr added = xmlAddChild(node_, copy);
    if (!added)
        xmlFreeNode(copy);
    return wrap(added);
}

XMLNodeWrapper XMLNodeWrapper::RemoveNode(const XMLNodeWrapper& child)
{
    // Only a direct child in the same tree can be removed. Attributes go through RemoveAttribute.
    if (!node_ || !child.node_ || child.node_->parent != node_ || child.node_->type == XML_ATTRIBUTE_NODE ||
        child.tree_ != tree_)
        return {};
    tree_->detach(child.node_);
    // The removed node is only detached, so the returned wrapper can still be read or appended
    // elsewhere as a copy.
    return wrap(child.node_);
}

void XMLNodeWrapper::RemoveNodes(const std::string& pattern)
{
    // Attributes, document nodes and nodes without a parent from the result are skipped.
    for (xmlNodePtr node : select(node_, pattern))
        if (node->parent && node->type != XML_ATTRIBUTE_NODE && node->type != XML_DOCUMENT_NODE)
            tree_->detach(node);
}

int XMLNodeWrapper::GetAttributesCount() const
{
    int count = 0;
    // For a node that is not an element, attributeAt gives null, so the count is 0.
    for (xmlAttrPtr attribute = attributeAt(node_, 0); attribute; attribute = attribute->next)
        ++count;
    return count;
}

void XMLNodeWrapper::RemoveAttribute(int index)
{
    // An index outside the list does nothing.
    if (xmlAttrPtr attribute = attributeAt(node_, index))
        tree_->detach(reinterpret_cast<xmlNodePtr>(attribute));
}

void XMLNodeWrapper::RemoveAllAttributes()
{
    // Removes the first attribute until none is left. Each removed attribute is kept by the tree.
    while (xmlAttrPtr attribute = attributeAt(node_, 0))
        tree_->detach(reinterpret_cast<xmlNodePtr>(attribute));
}

bool XMLNodeWrapper::GetAttributeValue(int index, std::string& value) const
{
    xmlAttrPtr attribute = attributeAt(node_, index);
    if (!attribute)
        return false;
    value = attributeText(attribute);
    return true;
}

bool XMLNodeWrapper::GetAttributeValue(int index, XMLVariant& value) const
{
    std::string text;
    if (!GetAttributeValue(index, text))
        return false;
    // The variant form always holds text. Numbers are not read back as numbers.
    value = std::move(text);
    return true;
}

bool XMLNodeWrapper::GetAttributeName(int index, std::string& name) const
{
    xmlAttrPtr attribute = attributeAt(node_, index);
    if (!attribute)
        return false;
    name = qualifiedName(reinterpret_cast<xmlNodePtr>(attribute));
    return true;
}

bool XMLNodeWrapper::GetAttributeValue(const std::string& name, std::string& value,
                                       const std::string& defaultValue) const
{
    xmlAttrPtr attribute = attributeNamed(node_, name);
    // A missing attribute gives the default value and false.
    value = attribute ? attributeText(attribute) : defaultValue;
    return attribute != nullptr;
}

bool XMLNodeWrapper::GetAttributeValue(const std::string& name, XMLVariant& value) const
{
    // Only a non-element fails. A missing attribute still returns true, with monostate as the
    // value.
    if (!isElement(node_))
        return false;
    if (xmlAttrPtr attribute = attributeNamed(node_, name))
        value = attributeText(attribute);
    else
        value = std::monostate{};
    return true;
}

bool XMLNodeWrapper::SetAttributeValue(const std::string& name, const XMLVariant& value)
{
    // Monostate has no text, so it cannot be stored and is refused.
    if (!isElement(node_) || !isValidName(name) || std::holds_alternative<std::monostate>(value))
        return false;
    const std::string text = variantText(value);
    if (!isXmlText(text))
        return false;
    // An existing attribute keeps its position and only gets new text.
    if (xmlAttrPtr attribute = attributeNamed(node_, name)) {
        setAttributeText(*tree_, attribute, text);
        return true;
    }
    // A new attribute is appended after the existing ones.
    return xmlNewProp(node_, X(name), X(text)) != nullptr;
}

bool XMLNodeWrapper::SetAttributeValue(const std::string& name, std::int32_t value)
{
    // These typed overloads all go through the variant form, so they share its checks.
    return SetAttributeValue(name, XMLVariant(value));
}

bool XMLNodeWrapper::SetAttributeValue(const std::string& name, double value)
{
    return SetAttributeValue(name, XMLVariant(value));
}

bool XMLNodeWrapper::SetAttributeValue(const std::string& name, const std::string& value)
{
    return SetAttributeValue(name, XMLVariant(value));
}

bool XMLNodeWrapper::SetAttributeValue(const std::string& name, const char* value)
{
    // A null pointer is refused rather than read.
    return value && SetAttributeValue(name, XMLVariant(std::string(value)));
}

// ---------------------------------------------------------------- node list

XMLNodeListWrapper::XMLNodeListWrapper() = default;
XMLNodeListWrapper::~XMLNodeListWrapper() = default;
XMLNodeListWrapper::XMLNodeListWrapper(const XMLNodeListWrapper&) = default;
XMLNodeListWrapper& XMLNodeListWrapper::operator=(const XMLNodeListWrapper&) = default;

XMLNodeListWrapper::XMLNodeListWrapper(std::shared_ptr<detail::NodeList> list) : list_(std::move(list)) {}

// An empty wrapper reports 0 items.
int XMLNodeListWrapper::GetCount() const { return list_ ? static_cast<int>(list_->nodes.size()) : 0; }

XMLNodeWrapper XMLNodeListWrapper::GetNode(int index) const
{
    // An index outside the snapshot gives an empty wrapper.
    if (!list_ || index < 0 || index >= GetCount())
        return {};
    return XMLNodeWrapper(list_->tree, list_->nodes[static_cast<size_t>(index)]);
}

bool XMLNodeListWrapper::Start()
{
    if (!list_)
        return false;
    // Copies of a list wrapper share one cursor, so rewinding through one rewinds them all.
    list_->position = 0;
    return true;
}

XMLNodeWrapper XMLNodeListWrapper::Next()
{
    if (!list_ || list_->position >= list_->nodes.size())
        return {};
    // After the last item, Next keeps returning an empty wrapper until Start.
    return XMLNodeWrapper(list_->tree, list_->nodes[list_->position++]);
}

} // namespace XML
