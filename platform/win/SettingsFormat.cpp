/*
 * Converts a settings tree to text and back. formatSettings writes a fixed comment header, then
 * walks the tree depth first, giving a "[path]" section to each key with values and to each
 * non-root key without children, each followed by one "name"=type:data line per value.
 * parseSettings reads that text line by line with LineReader, creating section keys with ensureKey
 * and filling the section last opened. Names and string data pass through appendQuoted and
 * LineReader::quoted, and key paths through escapeKeyPath and unescapeKeyPath. One line that fails
 * to parse makes the whole text count as damaged.
 */
#include "platform/win/SettingsFormat.h"

#include <charconv>
#include <cstdint>

namespace settings {

namespace {

constexpr std::string_view kHeader =
    "; Brightmill settings. One [key path] section per key, then \"name\"=type:data lines;\n"
    "; types: sz, expand_sz (quoted text), dword (decimal), binary (hex bytes).\n";

constexpr char kHexDigits[] = "0123456789abcdef";

void appendHexByte(std::string& out, unsigned char byte)
{
    // The high nibble gives the first digit and the low nibble the second, so 0xA7 becomes "a7".
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Needs exactly two hex digits at pos, in either case; fewer than two bytes left or a non-digit
// answers nothing. "3F" gives 63.
std::optional<unsigned char> parseHexByte(std::string_view text, std::size_t pos)
{
    if (pos + 2 > text.size())
        return std::nullopt;
    const int high = hexValue(text[pos]);
    const int low = hexValue(text[pos + 1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<unsigned char>(high * 16 + low);
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Whether the byte stands for itself in quoted text (well-formed UTF-8 is checked apart).
bool plainInQuotes(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

// Quoted text: backslash escapes for the quote, the backslash, line breaks, tabs,
// and \xHH for other control bytes and bytes that are not well-formed UTF-8.
void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The run up to the next byte that needs an escape goes over as it is.
        std::size_t end = pos;
        while (end < text.size()) {
            const auto c = static_cast<unsigned char>(text[end]);
            if (plainInQuotes(c)) {
                ++end;
                continue;
            }
            // A byte at 0x80 or above stays in the run only as part of a whole sequence. A zero
            // length ends the run, as does any control byte, quote or backslash.
            const std::size_t length = c >= 0x80 ? utf8SequenceLength(text, end) : 0;
            if (length == 0)
                break;
            end += length;
        }
        out.append(text.substr(pos, end - pos));
        if (end == text.size())
            break;
        const auto c = static_cast<unsigned char>(text[end]);
        // Examples: a"b becomes "a\"b", byte 0x01 becomes \x01, and a lone 0xFF byte becomes \xff.
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\x";
            appendHexByte(out, c);
        }
        // Each escape stands for exactly one source byte, so the scan resumes right after it.
        pos = end + 1;
    }
    out += '"';
}

// Key path in a section header: '%', brackets, control bytes and bytes that are not
// well-formed UTF-8 become %HH.
std::string escapeKeyPath(std::string_view path)
{
    std::string out;
    for (std::size_t pos = 0; pos < path.size();) {
        const auto c = static_cast<unsigned char>(path[pos]);
        const std::size_t length = utf8SequenceLength(path, pos);
        // '%' is itself escaped so that unescapeKeyPath can read every '%' as the start of %HH.
        // Brackets are escaped so they cannot clash with the header's own brackets. For example,
        // "a[1]" becomes "a%5b1%5d".
        if (c == '%' || c == '[' || c == ']' || isControl(c) || length == 0) {
            out += '%';
            appendHexByte(out, c);
            ++pos;
        } else {
            out.append(path.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

std::optional<std::string> unescapeKeyPath(std::string_view text)
{
    std::string out;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '%') {
            out += text[pos];
            continue;
        }
        // A '%' not followed by two hex digits makes the header damaged. The two digits are
        // skipped once the byte is taken.
        const auto byte = parseHexByte(text, pos + 1);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
        pos += 2;
    }
    return out;
}

void appendValue(std::string& out, const Value& value)
{
    switch (value.type) {
    case ValueType::String:
        out += "sz:";
        appendQuoted(out, value.data);
        return;
    case ValueType::ExpandString:
        out += "expand_sz:";
        appendQuoted(out, value.data);
        return;
    case ValueType::DWord: {
        out += "dword:";
        char digits[16];
        // The number is written as signed 32-bit, so 0xFFFFFFFF appears as -1, which parseDword
        // reads back to the same bits. Sixteen characters hold the longest form, -2147483648.
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int32_t>(value.asDword())).ptr;
        out.append(digits, end);
        return;
    }
    case ValueType::Binary:
        out += "binary:";
        // Bytes are separated by single spaces, which matches parseBinary's rule of a space after
        // each two-digit byte.
        for (std::size_t i = 0; i < value.data.size(); ++i) {
            if (i > 0)
                out += ' ';
            appendHexByte(out, static_cast<unsigned char>(value.data[i]));
        }
        return;
    }
}

void formatKey(const Key& key, const std::string& path, bool isRoot, std::string& out)
{
    // An empty non-root leaf still gets a bare header, so it survives a round trip. Keys that hold
    // only children get no section, because their children's paths imply them.
    if (!key.values().empty() || (key.children().empty() && !isRoot)) {
        out += "\n[";
        out += escapeKeyPath(path);
        out += "]\n";
        for (const auto& [name, value] : key.values()) {
            appendQuoted(out, name);
            out += '=';
            appendValue(out, value);
            out += '\n';
        }
    }
    // Top-level keys use their bare name, and deeper keys join with a backslash: App below
    // Software gives Software\App.
    for (const auto& child : key.children())
        formatKey(*child, isRoot ? child->name() : path + "\\" + child->name(), false, out);
}

// Reads the text of a line piece by piece; every reader answers false on damage.
class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    bool atEnd() const { return pos_ >= line_.size(); }
    void skipBlanks()
    {
        while (!atEnd() && (line_[pos_] == ' ' || line_[pos_] == '\t'))
            ++pos_;
    }
    bool expect(char c)
    {
        skipBlanks();
        if (atEnd() || line_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }
    // When the character is absent, the rest of the line is taken. The position stops on the
    // character itself so that expect can consume it.
    std::string_view takeUntil(char c)
    {
        const std::size_t end = std::min(line_.find(c, pos_), line_.size());
        const std::string_view piece = line_.substr(pos_, end - pos_);
        pos_ = end;
        return piece;
    }
    std::string_view rest()
    {
        const std::string_view piece = line_.substr(pos_);
        pos_ = line_.size();
        return piece;
    }

    std::optional<std::string> quoted()
    {
        // expect skips blanks before the opening quote, so leading blanks are allowed.
        if (!expect('"'))
            return std::nullopt;
        std::string out;
        while (true) {
            // The run up to the closing quote or the next escape is taken whole.
            const std::size_t stop = line_.find_first_of("\"\\", pos_);
            // No closing quote on the line means damage. Quoted text never spans lines, because
            // appendQuoted escapes line breaks.
            if (stop == std::string_view::npos)
                return std::nullopt;
            out.append(line_.substr(pos_, stop - pos_));
            pos_ = stop + 1;
            if (line_[stop] == '"')
                return out;
            if (atEnd())
                return std::nullopt;
            const char escaped = line_[pos_++];
            switch (escaped) {
            case '"':
            case '\\': out += escaped; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                const auto byte = parseHexByte(line_, pos_);
                if (!byte)
                    return std::nullopt;
                out += static_cast<char>(*byte);
                pos_ += 2;
                break;
            }
            // Any escape other than those appendQuoted writes counts as damage, as does \x without
            // two hex digits.
            default: return std::nullopt;
            }
        }
    }

private:
    std::string_view line_;
    std::size_t pos_ = 0;
};

std::string_view trimmed(std::string_view text)
{
    // '\r' counts as blank, so lines ending in CR LF parse like plain ones.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<Value> parseDword(std::string_view text)
{
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must fill the whole text and lie between INT32_MIN and UINT32_MAX. Both "-1" and
    // "4294967295" store 0xFFFFFFFF.
    if (error != std::errc() || end != text.data() + text.size() || number < INT32_MIN || number > UINT32_MAX)
        return std::nullopt;
    return Value::dword(static_cast<std::uint32_t>(number));
}

// Hex bytes of two digits each, separated by blanks.
std::optional<Value> parseBinary(std::string_view text)
{
    Value value{ValueType::Binary, {}};
    value.data.reserve(text.size() / 3 + 1);
    const auto blank = [&](std::size_t pos) { return text[pos] == ' ' || text[pos] == '\t'; };
    std::size_t pos = 0;
    while (true) {
        while (pos < text.size() && blank(pos))
            ++pos;
        if (pos == text.size())
            return value;
        const auto byte = parseHexByte(text, pos);
        // Each byte must be two digits followed by a space or the end. "0a ff" gives two bytes,
        // while "0af" and "a" are damage.
        if (!byte || (pos + 2 < text.size() && text[pos + 2] != ' '))
            return std::nullopt;
        value.data += static_cast<char>(*byte);
        pos += 2;
    }
}

std::optional<Value> parseQuotedValue(ValueType type, std::string_view text)
{
    LineReader reader(text);
    auto data = reader.quoted();
    reader.skipBlanks();
    // Only blanks may follow the closing quote.
    if (!data || !reader.atEnd())
        return std::nullopt;
    return Value{type, std::move(*data)};
}

std::optional<Value> parseTypedData(std::string_view type, std::string_view data)
{
    if (type == "sz")
        return parseQuotedValue(ValueType::String, data);
    if (type == "expand_sz")
        return parseQuotedValue(ValueType::ExpandString, data);
    if (type == "dword")
        return parseDword(trimmed(data));
    if (type == "binary")
        return parseBinary(data);
    return std::nullopt;
}

bool parseValueLine(std::string_view line, Key& key)
{
    LineReader reader(line);
    auto name = reader.quoted();
    if (!name || !reader.expect('='))
        return false;
    reader.skipBlanks();
    // The type is the text up to the first ':', with blanks trimmed, so "n" = dword : 5 is
    // accepted.
    const std::string_view type = trimmed(reader.takeUntil(':'));
    if (!reader.expect(':'))
        return false;
    auto value = parseTypedData(type, reader.rest());
    if (!value)
        return false;
    key.setValue(*name, std::move(*value));
    return true;
}

} // namespace

std::optional<Key> parseSettings(std::string_view text)
{
    // A last line without its newline is treated as a write cut short. The check also ensures that
    // find below always meets a newline. Empty text passes and gives an empty root.
    if (!text.empty() && text.back() != '\n')
        return std::nullopt;
    Key root;
    Key* section = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        // Blank lines and lines starting with ';' or '#' are comments, which is how the header is
        // skipped.
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 2)
                return std::nullopt;
            const auto path = unescapeKeyPath(line.substr(1, line.size() - 2));
            const KeyPath parts = path ? splitKeyPath(*path) : KeyPath();
            // A path deeper than kMaxKeyDepth makes the whole text damaged rather than being cut
            // short.
            if (!path || parts.size() > kMaxKeyDepth)
                return std::nullopt;
            section = &ensureKey(root, parts);
            continue;
        }
        // A value line before the first section has nowhere to go, so it counts as damage.
        if (!section || !parseValueLine(line, *section))
            return std::nullopt;
    }
    return root;
}

std::string formatSettings(const Key& root, std::size_t sizeHint)
{
    std::string out;
    // One eighth of slack is added over the hint: a hint of 8000 reserves 9000 bytes.
    out.reserve(sizeHint + sizeHint / 8);
    out += kHeader;
    formatKey(root, {}, true, out);
    return out;
}

} // namespace settings
