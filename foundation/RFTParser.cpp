/*
 * Reads an RTF-style document byte by byte and draws its text word by word onto an RtfTarget,
 * wrapping at the target's clip width, then returns the height the text used. Read dispatches each
 * byte: braces push and pop a saved copy of the properties, destination and input mode, and
 * backslashes start control words that Translate looks up in kControlWords. All other bytes are
 * text, hex digits or binary data. Text in a skipped destination is read but not drawn. Parser
 * state lives in the RFTParser members, and Reset clears it at the start of each DrawFile or Draw.
 */
#include "foundation/RFTParser.h"

#include "foundation/CodePages.h"
#include "platform/vcl/Canvas.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <climits>
#include <cstring>
#include <new>

namespace {

enum class Kind { Character, Destination, Property, Special };
enum class Special { Binary, SkipDestination, Hex };
enum class Fixed { No, Yes };

using Field = int RFTParser::Properties::*;
using P = RFTParser::Properties;

constexpr int kEof = -1;
constexpr int kMaxWordLetters = 29;

bool isLetter(int ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

bool isDigit(int ch) { return ch >= '0' && ch <= '9'; }

long long clampToInt(long long value) { return std::clamp<long long>(value, INT_MIN, INT_MAX); }

} // namespace

// One control word and what it does; a Fixed entry stores its value whatever parameter follows, so
// "\sbkpage5" sets breakKind to 4.
struct RFTParser::Entry {
    const char* word;
    Kind kind;
    int value; // the character, the default or fixed value, or the Special
    // Member pointer into Properties, set only for Property entries.
    Field field = nullptr;
    Fixed fixed = Fixed::No;
};

// The control words the reader knows; every other word is unknown.
static const RFTParser::Entry kControlWords[] = {
    {"par", Kind::Character, 10},
    {"tab", Kind::Character, 9},
    {"ldblquote", Kind::Character, '"'},
    {"rdblquote", Kind::Character, '"'},
    {"{", Kind::Character, '{'},
    {"}", Kind::Character, '}'},
    {"\\", Kind::Character, '\\'},
    {"bin", Kind::Special, static_cast<int>(Special::Binary)},
    {"*", Kind::Special, static_cast<int>(Special::SkipDestination)},
    {"'", Kind::Special, static_cast<int>(Special::Hex)},
    {"author", Kind::Destination, 0},
    {"buptim", Kind::Destination, 0},
    {"colortbl", Kind::Destination, 0},
    {"comment", Kind::Destination, 0},
    {"creatim", Kind::Destination, 0},
    {"doccomm", Kind::Destination, 0},
    {"fonttbl", Kind::Destination, 0},
    {"footer", Kind::Destination, 0},
    {"footerf", Kind::Destination, 0},
    {"footerl", Kind::Destination, 0},
    {"footerr", Kind::Destination, 0},
    {"footnote", Kind::Destination, 0},
    {"ftncn", Kind::Destination, 0},
    {"ftnsep", Kind::Destination, 0},
    {"ftnsepc", Kind::Destination, 0},
    {"header", Kind::Destination, 0},
    {"headerf", Kind::Destination, 0},
    {"headerl", Kind::Destination, 0},
    {"headerr", Kind::Destination, 0},
    {"info", Kind::Destination, 0},
    {"keywords", Kind::Destination, 0},
    {"operator", Kind::Destination, 0},
    {"pict", Kind::Destination, 0},
    {"printim", Kind::Destination, 0},
    {"private1", Kind::Destination, 0},
    {"revtim", Kind::Destination, 0},
    {"rxe", Kind::Destination, 0},
    {"stylesheet", Kind::Destination, 0},
    {"subject", Kind::Destination, 0},
    {"tc", Kind::Destination, 0},
    {"title", Kind::Destination, 0},
    {"txe", Kind::Destination, 0},
    {"xe", Kind::Destination, 0},
    {"b", Kind::Property, 1, &P::bold},
    {"u", Kind::Property, 1, &P::underline},
    {"i", Kind::Property, 1, &P::italic},
    {"li", Kind::Property, 0, &P::leftIndent},
    {"ri", Kind::Property, 0, &P::rightIndent},
    {"fi", Kind::Property, 0, &P::firstIndent},
    {"cols", Kind::Property, 1, &P::columns},
    {"sbknone", Kind::Property, 0, &P::breakKind, Fixed::Yes},
    {"sbkcol", Kind::Property, 1, &P::breakKind, Fixed::Yes},
    {"sbkeven", Kind::Property, 2, &P::breakKind, Fixed::Yes},
    {"sbkodd", Kind::Property, 3, &P::breakKind, Fixed::Yes},
    {"sbkpage", Kind::Property, 4, &P::breakKind, Fixed::Yes},
    {"pgnx", Kind::Property, 0, &P::pageNumberX},
    {"pgny", Kind::Property, 0, &P::pageNumberY},
    {"pgndec", Kind::Property, 0, &P::pageNumberFormat, Fixed::Yes},
    {"pgnucrm", Kind::Property, 1, &P::pageNumberFormat, Fixed::Yes},
    {"pgnlcrm", Kind::Property, 2, &P::pageNumberFormat, Fixed::Yes},
    {"pgnucltr", Kind::Property, 3, &P::pageNumberFormat, Fixed::Yes},
    {"pgnlcltr", Kind::Property, 4, &P::pageNumberFormat, Fixed::Yes},
    {"qc", Kind::Property, 2, &P::justification, Fixed::Yes},
    {"ql", Kind::Property, 0, &P::justification, Fixed::Yes},
    {"qr", Kind::Property, 1, &P::justification, Fixed::Yes},
    {"qj", Kind::Property, 3, &P::justification, Fixed::Yes},
    {"paperw", Kind::Property, 12240, &P::paperWidth},
    {"paperh", Kind::Property, 15480, &P::paperHeight},
    {"margl", Kind::Property, 1800, &P::marginLeft},
    {"margr", Kind::Property, 1800, &P::marginRight},
    {"margt", Kind::Property, 1440, &P::marginTop},
    {"margb", Kind::Property, 1440, &P::marginBottom},
    {"pgnstart", Kind::Property, 1, &P::firstPage, Fixed::Yes},
    {"facingp", Kind::Property, 1, &P::facingPages, Fixed::Yes},
    {"landscape", Kind::Property, 1, &P::landscape, Fixed::Yes},
};

// The document's bytes, read one at a time with one byte of push-back.
class RFTParser::Source {
public:
    explicit Source(const std::string& bytes) : bytes_(bytes) {}
    int Next() { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : kEof; }
    void PutBack(int ch)
    {
        // End of input is never pushed back, so a later Next still returns kEof.
        if (ch != kEof && pos_ > 0)
            --pos_;
    }

private:
    // A reference, so the string must outlive the Source; Draw's document parameter does.
    const std::string& bytes_;
    size_t pos_ = 0;
};

namespace {

// Words arrive in the document's 8-bit code page, which the canvas font's
// character set names; the canvas measures and draws UTF-8.
class CanvasTarget : public RtfTarget {
public:
    explicit CanvasTarget(TCanvas& canvas) : canvas_(canvas) {}
    int TextWidth(const std::string& bytes) override { return canvas_.TextWidth(Text(bytes)); }
    int TextHeight(const std::string& bytes) override { return canvas_.TextHeight(Text(bytes)); }
    int ClipWidth() override { return canvas_.ClipRect().Width(); }
    void TextOut(int x, int y, const std::string& bytes) override { canvas_.TextOut(x, y, Text(bytes)); }
    std::uint8_t FontCharset() override { return canvas_.Font()->Charset(); }

private:
    // Uses the charset of the font the canvas holds at each call, so a font change between calls
    // changes the conversion.
    std::string Text(const std::string& bytes) { return CodePages::ToUtf8(bytes, canvas_.Font()->Charset()); }
    TCanvas& canvas_;
};

} // namespace

RFTParser::RFTParser() = default;
RFTParser::~RFTParser() = default;

void RFTParser::Reset()
{
    // Every call starts from a clean reader: a measuring pass that failed must
    // not leave its groups and states to the drawing pass that follows.
    x_ = 4;
    y_ = 0;
    word_.clear();
    depth_ = 0;
    skipUnknown_ = false;
    binaryCount_ = 0;
    lastParameter_ = 0;
    documentCharset_ = 0;
    destination_ = Destination::Normal;
    input_ = Input::Normal;
    hexValue_ = 0;
    hexDigits_ = 0;
    properties_ = Properties{};
    stack_.clear();
    height_ = 0;
}

int RFTParser::DrawFile(const std::string& path, TCanvas* canvas, std::uint8_t* charset)
{
    Reset();
    // Only a regular file is read: a folder is no document, and a pipe could keep
    // the reader waiting for ever.
    std::error_code ec;
    if (!canvas || !std::filesystem::is_regular_file(path, ec))
        return rtfCannotOpen;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return rtfCannotOpen;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        return rtfCannotOpen;
    CanvasTarget target(*canvas);
    return Draw(bytes.str(), target, charset);
}

int RFTParser::Draw(const std::string& document, RtfTarget& target, std::uint8_t* charset)
{
    Reset();
    target_ = &target;
    Source source(document);
    int code = Read(source);
    target_ = nullptr;
    if (code != 0)
        return code;
    // The charset is reported only after a successful read.
    if (charset)
        *charset = documentCharset_;
    height_ = static_cast<int>(clampToInt(y_));
    // y_ grows only in NewLine, so text that never wrapped or ended a line also gives -1.
    return height_ == 0 ? -1 : height_;
}

int RFTParser::Read(Source& source)
{
    for (int ch = source.Next(); ch != kEof; ch = source.Next()) {
        if (depth_ < 0)
            return rtfStackUnderflow;
        int code = 0;
        // In binary mode every byte, braces and backslashes included, is data until binaryCount_
        // runs out.
        if (input_ == Input::Binary) {
            code = DataCharacter(ch);
        } else if (ch == '\r' || ch == '\n') {
            // Line breaks in the source carry no meaning; only \par makes a new line.
            continue;
        } else if (ch == '\\') {
            code = ReadControlWord(source);
        } else if (ch == '{') {
            code = PushGroup();
        } else if (ch == '}') {
            code = PopGroup();
        } else if (input_ == Input::Normal) {
            code = DataCharacter(ch);
        } else if (input_ == Input::Hex) {
            code = HexDigit(ch);
        } else {
            code = rtfAssertion;
        }
        if (code != 0)
            return code;
    }
    if (depth_ < 0)
        return rtfStackUnderflow;
    // Reaching the end inside an open group is an error even when all text was read.
    if (depth_ > 0)
        return rtfUnmatchedBrace;
    return 0;
}

int RFTParser::PushGroup()
{
    // kMaxGroupDepth bounds the saved stack, so deeply nested input returns an error instead of
    // growing without limit.
    if (depth_ >= kMaxGroupDepth)
        return rtfStackOverflow;
    try {
        stack_.push_back(Saved{properties_, destination_, input_});
    } catch (const std::bad_alloc&) {
        return rtfStackOverflow;
    }
    // Each group starts in normal input mode; the outer mode comes back with PopGroup.
    input_ = Input::Normal;
    ++depth_;
    return 0;
}

int RFTParser::PopGroup()
{
    // A '}' with no open group fails.
    if (stack_.empty())
        return rtfStackUnderflow;
    const Saved& saved = stack_.back();
    properties_ = saved.properties;
    destination_ = saved.destination;
    input_ = saved.input;
    stack_.pop_back();
    --depth_;
    return 0;
}

int RFTParser::ReadControlWord(Source& source)
{
    int ch = source.Next();
    if (ch == kEof)
        return rtfEndOfFile;
    // A non-letter is a one-character control symbol such as \{ or \' and takes no parameter.
    if (!isLetter(ch))
        return Translate(std::string(1, static_cast<char>(ch)), 0, false);

    // A word longer than any known one is read to its end and stays unknown;
    // a parameter beyond the integer range saturates.
    std::string word;
    // Letters beyond 30 are read and dropped; since no known word is that long, the shortened word
    // stays unknown.
    for (; isLetter(ch); ch = source.Next())
        if (word.size() <= kMaxWordLetters)
            word += static_cast<char>(ch);
    bool negative = false;
    if (ch == '-') {
        negative = true;
        ch = source.Next();
        if (ch == kEof)
            return rtfEndOfFile;
    }
    bool hasParameter = false;
    long long digits = 0;
    for (; isDigit(ch); ch = source.Next()) {
        hasParameter = true;
        // Saturates at INT_MAX: "\li99999999999" gives 2147483647, and with a minus sign
        // -2147483647.
        digits = std::min<long long>(digits * 10 + (ch - '0'), INT_MAX);
    }
    // Kept across words for \bin, which reads its count from here.
    if (hasParameter)
        lastParameter_ = digits;
    // A single blank after a word belongs to the word and is consumed; any other byte is read
    // again as input.
    if (ch != ' ')
        source.PutBack(ch);
    // A '-' without digits gives parameter 0 and counts as no parameter.
    int parameter = static_cast<int>(negative ? -digits : digits);
    return Translate(word, parameter, hasParameter);
}

int RFTParser::Translate(const std::string& word, int parameter, bool hasParameter)
{
    // Only a font charset from 1 to 255 that differs from the target font's own is recorded; the
    // last such \fcharset in the document wins.
    if (word == "fcharset" && parameter > 0 && parameter <= 255 && target_ && parameter != target_->FontCharset())
        documentCharset_ = static_cast<std::uint8_t>(parameter);

    const Entry* entry = std::find_if(std::begin(kControlWords), std::end(kControlWords),
                                      [&](const Entry& e) { return word == e.word; });
    // Unknown words are ignored unless \* came just before; then the group's destination becomes
    // Skip until its closing brace restores the saved one.
    if (entry == std::end(kControlWords)) {
        if (skipUnknown_)
            destination_ = Destination::Skip;
        skipUnknown_ = false;
        return 0;
    }
    skipUnknown_ = false;
    switch (entry->kind) {
    case Kind::Character: return DataCharacter(entry->value);
    // A known destination such as fonttbl or info hides its text until the group closes.
    case Kind::Destination: destination_ = Destination::Skip; return 0;
    case Kind::Property: ApplyProperty(*entry, parameter, hasParameter); return 0;
    case Kind::Special: return ApplySpecial(*entry);
    }
    return rtfBadTable;
}

void RFTParser::ApplyProperty(const Entry& entry, int parameter, bool hasParameter)
{
    // Without a parameter the table's value applies: "\b" sets bold to 1 and "\b0" to 0; "\li"
    // sets leftIndent to 0 and "\li720" to 720.
    bool useDefault = entry.fixed == Fixed::Yes || !hasParameter;
    properties_.*(entry.field) = useDefault ? entry.value : parameter;
}

int RFTParser::ApplySpecial(const Entry& entry)
{
    auto special = static_cast<Special>(entry.value);
    // Inside a skipped destination only \bin still acts, so binary data there is counted off as
    // data instead of being read as control words or braces. A skipped \' leaves its hex digits as
    // ordinary text, which is not drawn.
    if (destination_ == Destination::Skip && special != Special::Binary)
        return 0;
    switch (special) {
    case Special::Binary:
        // "\bin0" announces no data: the next byte is ordinary text again.
        binaryCount_ = lastParameter_;
        if (binaryCount_ > 0)
            input_ = Input::Binary;
        return 0;
    case Special::Hex:
        input_ = Input::Hex;
        hexValue_ = 0;
        hexDigits_ = 0;
        return 0;
    case Special::SkipDestination: skipUnknown_ = true; return 0;
    }
    return rtfBadTable;
}

int RFTParser::HexDigit(int ch)
{
    int value;
    if (ch >= '0' && ch <= '9')
        value = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
        value = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
        value = ch - 'A' + 10;
    else
        return rtfInvalidHex;
    // Two digits make one byte: "\'e9" gives 14 * 16 + 9 = 233, drawn as that byte.
    hexValue_ = hexValue_ * 16 + value;
    if (++hexDigits_ < 2)
        return 0;
    input_ = Input::Normal;
    return DataCharacter(hexValue_);
}

int RFTParser::DataCharacter(int ch)
{
    // \bin3 makes the next three bytes data, after which normal reading resumes.
    if (input_ == Input::Binary && --binaryCount_ <= 0)
        input_ = Input::Normal;
    if (destination_ == Destination::Skip)
        return 0;
    DrawCharacter(ch);
    return 0;
}

void RFTParser::NewLine(int height)
{
    y_ = clampToInt(y_ + height);
    x_ = 4;
}

void RFTParser::DrawCharacter(int ch)
{
    // Bytes other than a blank or a newline (10, from \par) only collect into the pending word.
    if (ch != ' ' && ch != '\n') {
        word_ += static_cast<char>(ch);
        return;
    }
    // A blank or \par with no pending word moves down one line, using the height of "L".
    if (word_.empty()) {
        NewLine(target_->TextHeight("L"));
        return;
    }
    word_ += ' ';
    int w = target_->TextWidth(word_);
    long long width = target_->ClipWidth();
    // Wraps before drawing when the word would come within 4 of the clip edge: with clip width
    // 200, x_ 150 and a word 50 wide, 200 <= 204, so the word goes to the next line at x_ 4.
    if (width <= x_ + w + 4)
        NewLine(target_->TextHeight(word_));
    target_->TextOut(static_cast<int>(x_), static_cast<int>(y_), word_);
    x_ = clampToInt(x_ + w);
    word_.clear();
    // \par ends the line after its last word is drawn.
    if (ch == '\n')
        NewLine(target_->TextHeight("L"));
}
