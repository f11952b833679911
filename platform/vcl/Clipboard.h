#pragma once
// The desktop's clipboard, for text.
//
//   if (Clipboard()->HasFormat(CF_TEXT)) paste(Clipboard()->AsText());
#include <string>

// Clipboard formats, by the numbers of the window system.
constexpr unsigned CF_TEXT = 1;
constexpr unsigned CF_UNICODETEXT = 13;

class TClipboard {
public:
    // Whether the clipboard holds data of the format (both text formats: any text).
    bool HasFormat(unsigned format) const;
    // The text on the clipboard as UTF-8 (empty when it holds none); text that was not
    // valid Unicode comes with replacement characters in its place.
    std::string AsText() const;
    // Puts the text on the clipboard, replacing what it held.
    void SetAsText(const std::string& text);
    void Clear();
};

// The program's clipboard object (the user-interface thread's alone).
TClipboard* Clipboard();
