#pragma once
// The skin layer's own interface texts (the skinned window menu and caption
// buttons), in English, and the character set their fonts are drawn with.
#include "platform/vcl/GraphicsObjects.h"

#include <map>
#include <string>

class TspResourceStrData {
public:
    TspResourceStrData();

    TFontCharset Charset = DEFAULT_CHARSET;

    // The text of a name such as "MI_CLOSECAPTION"; the empty text for an unknown name.
    std::string GetResStr(const std::string& name) const;
    void SetResStr(const std::string& name, const std::string& text);

private:
    std::map<std::string, std::string> texts_;
};
