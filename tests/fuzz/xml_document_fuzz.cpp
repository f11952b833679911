/*
 * Loads arbitrary bytes as an XML document; when they parse, it walks the tree to depth 64 reading
 * names, attributes and children, then writes the document back out.
 */
#include "foundation/XMLWrapper.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Walks every node the way profile and preset readers do: names, attributes, children.
void visit(const XML::XMLNodeWrapper& node, int depth)
{
    if (node.IsEmpty() || depth > 64)
        return;
    std::string text;
    node.GetName(text);
    for (int i = 0; i < node.GetAttributesCount(); ++i) {
        node.GetAttributeName(i, text);
        node.GetAttributeValue(i, text);
    }
    // The by-name lookup result is discarded; it only runs name lookup on every node.
    node.GetNode("profile");
    for (int i = 0; i < node.GetNodesCount(); ++i)
        visit(node.GetNode(i), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XML::XMLDocumentWrapper document;
    if (!document.LoadXML(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    visit(document.GetRootNode(), 0);
    std::string xml;
    document.GetXML(xml);
    return 0;
}
