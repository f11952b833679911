#pragma once
// A web page read back as the browser's HTML parser sees it (libxml2), for checks.
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <map>
#include <memory>
#include <string>

class PageDocument {
public:
    // The page's own charset declaration counts unless an encoding is given (a browser's
    // serialized DOM is UTF-8 whatever the page declares).
    explicit PageDocument(const std::string& html, const char* encoding = nullptr);
    ~PageDocument();
    PageDocument(const PageDocument&) = delete;
    PageDocument& operator=(const PageDocument&) = delete;

    bool Parsed() const { return doc_ != nullptr; }
    // No parse error was reported.
    bool WellFormed() const { return wellFormed_; }
    // Text content of the first node the XPath expression finds; empty when none.
    std::string Text(const std::string& xpath) const;
    // Value of an attribute of the first node found.
    std::string Attribute(const std::string& xpath, const std::string& name) const;
    int Count(const std::string& xpath) const;

private:
    xmlNodePtr first(const std::string& xpath) const;

    htmlDocPtr doc_ = nullptr;
    bool wellFormed_ = false;
};

// "a=1&b=x%20y" as name -> decoded value.
std::map<std::string, std::string> DecodeVariables(const std::string& pairs);
// %XX sequences decoded, once.
std::string PercentDecode(const std::string& text);
