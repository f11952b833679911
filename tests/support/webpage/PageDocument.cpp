/*
 * Parses a page once with libxml2's HTML parser and answers test checks against the kept document.
 * Each lookup evaluates its XPath expression in a context it creates and frees itself, so the
 * document is the only state the calls share. Text and Attribute read the first match found
 * through first, and Count reads the size of the match set. Two free functions turn
 * "name=value&..." strings into a map with %XX escapes decoded.
 */
#include "tests/support/webpage/PageDocument.h"

#include <cctype>
#include <cstdlib>

PageDocument::PageDocument(const std::string& html, const char* encoding)
{
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    // NONET keeps the parser off the network. NOERROR and NOWARNING only silence the reports: the
    // context still records whether an error occurred.
    doc_ = htmlCtxtReadMemory(context, html.data(), static_cast<int>(html.size()), "page.htm", encoding,
                              HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    // This is read before the context is freed, because the flag lives in the context. A document
    // can parse yet not be well formed.
    wellFormed_ = doc_ != nullptr && context->wellFormed != 0;
    htmlFreeParserCtxt(context);
}

PageDocument::~PageDocument()
{
    if (doc_)
        xmlFreeDoc(doc_);
}

xmlNodePtr PageDocument::first(const std::string& xpath) const
{
    if (!doc_)
        return nullptr;
    xmlXPathContextPtr context = xmlXPathNewContext(doc_);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context);
    // A result that is not a node set, such as a number or string, has no nodesetval and gives
    // null. The node returned belongs to doc_, so it stays valid after the XPath object is freed.
    xmlNodePtr node =
        found && found->nodesetval && found->nodesetval->nodeNr > 0 ? found->nodesetval->nodeTab[0] : nullptr;
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    return node;
}

std::string PageDocument::Text(const std::string& xpath) const
{
    xmlNodePtr node = first(xpath);
    if (!node)
        return {};
    // Returns the concatenated text of the node and all its descendants, not only its direct text
    // children.
    xmlChar* text = xmlNodeGetContent(node);
    std::string result = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return result;
}

std::string PageDocument::Attribute(const std::string& xpath, const std::string& name) const
{
    xmlNodePtr node = first(xpath);
    if (!node)
        return {};
    // A missing attribute gives null here and so reads the same as an empty value.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name.c_str()));
    std::string result = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return result;
}

int PageDocument::Count(const std::string& xpath) const
{
    if (!doc_)
        return 0;
    xmlXPathContextPtr context = xmlXPathNewContext(doc_);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context);
    const int count = found && found->nodesetval ? found->nodesetval->nodeNr : 0;
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    return count;
}

std::string PercentDecode(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two hex digits must follow the '%', or it is copied as is. For example, "x%20y" gives "x
        // y", while "%zz" and a trailing "%4" stay literal.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            decoded += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::map<std::string, std::string> DecodeVariables(const std::string& pairs)
{
    std::map<std::string, std::string> variables;
    std::size_t start = 0;
    // Using <= lets the segment after a final '&' be read. For "a=1&b" this gives a="1" and b="",
    // and the loop ends once start passes the size. Empty segments, as in "&&", are skipped, and a
    // repeated name keeps its last value.
    while (start <= pairs.size()) {
        std::size_t end = pairs.find('&', start);
        if (end == std::string::npos)
            end = pairs.size();
        const std::string pair = pairs.substr(start, end - start);
        // Only the first '=' splits, so "k=a=b" maps k to "a=b".
        const auto equals = pair.find('=');
        if (!pair.empty())
            variables[PercentDecode(pair.substr(0, equals))] =
                equals == std::string::npos ? "" : PercentDecode(pair.substr(equals + 1));
        start = end + 1;
    }
    return variables;
}
