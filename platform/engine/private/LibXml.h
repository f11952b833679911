#pragma once
// What the engine's XML readers and writers share over libxml2 (private to the engine):
// the owning document pointer, names in libxml's character type, the parser set up once,
// and an element's attribute read as a text.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kzm::xml {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

inline const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

inline void InitParser()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// The attribute's value; nothing when the element lacks it.
inline std::optional<std::string> Attribute(const xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, X(name));
    if (!value)
        return std::nullopt;
    std::string result(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

} // namespace kzm::xml
