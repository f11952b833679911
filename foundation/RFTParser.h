#pragma once
// Reads a Rich Text Format document and draws its plain text, word by word with
// simple wrapping, onto a canvas. Formatting is not rendered: groups,
// destinations, special characters and the binary and hexadecimal escapes are
// interpreted only as far as needed to find the visible text. The character set
// named in the document's font table is reported, so that the caller can choose
// a font with that character set and draw again.
#include <cstdint>
#include <string>
#include <vector>

class TCanvas;

// The surface the reader lays its words out on: a canvas in the program, any
// stand-in with fixed metrics in tests. Words arrive as the document's 8-bit bytes.
class RtfTarget {
public:
    virtual ~RtfTarget() = default;
    virtual int TextWidth(const std::string& bytes) = 0;
    virtual int TextHeight(const std::string& bytes) = 0;
    // Width of the area words are wrapped in.
    virtual int ClipWidth() = 0;
    virtual void TextOut(int x, int y, const std::string& bytes) = 0;
    // Character set of the font the words are drawn in.
    virtual std::uint8_t FontCharset() = 0;
};

// Result codes of RFTParser::DrawFile; any other value is the drawn height.
enum RtfError : int {
    rtfStackUnderflow = 1, // a "}" closed more groups than were open
    rtfStackOverflow = 2,  // no room for the saved state of a new group
    rtfUnmatchedBrace = 3, // the document ended with groups still open
    rtfInvalidHex = 4,     // a character after "\'" was not a hexadecimal digit
    rtfBadTable = 5,       // a table entry of an unknown kind
    rtfAssertion = 6,      // an input state outside the known ones
    rtfEndOfFile = 7,      // the document ended inside a control word
    rtfCannotOpen = 8,     // the file cannot be opened
};

class RFTParser {
public:
    RFTParser();
    ~RFTParser();

    // Draws the file on the canvas. Answers an RtfError code, or on success the
    // final pen position y (-1 when that is 0) and the document's character set
    // (0 when it names none) in *charset.
    int DrawFile(const std::string& path, TCanvas* canvas, std::uint8_t* charset);
    // The same for a document already in memory, laid out on any target.
    int Draw(const std::string& document, RtfTarget& target, std::uint8_t* charset);

    // Height drawn by the last call: its final y on success, 0 after a failure.
    // Unlike the result of DrawFile it never mistakes an error code for a height.
    int Height() const { return height_; }

    // Deepest group nesting accepted; a deeper group fails with rtfStackOverflow.
    static constexpr int kMaxGroupDepth = 100000;

    struct Properties {
        int bold = 0, underline = 0, italic = 0;
        int leftIndent = 0, rightIndent = 0, firstIndent = 0, justification = 0;
        int columns = 0, breakKind = 0, pageNumberX = 0, pageNumberY = 0, pageNumberFormat = 0;
        int paperWidth = 0, paperHeight = 0, marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
        int firstPage = 0, facingPages = 0, landscape = 0;
    };
    enum class Destination { Normal, Skip };
    enum class Input { Normal, Binary, Hex };

    const Properties& CurrentProperties() const { return properties_; }

    struct Entry; // one control word of the reader's table

private:
    struct Saved {
        Properties properties;
        Destination destination;
        Input input;
    };
    class Source;

    void Reset();
    int Read(Source& source);
    int PushGroup();
    int PopGroup();
    int ReadControlWord(Source& source);
    int Translate(const std::string& word, int parameter, bool hasParameter);
    int ApplySpecial(const Entry& entry);
    void ApplyProperty(const Entry& entry, int parameter, bool hasParameter);
    int HexDigit(int ch);
    int DataCharacter(int ch);
    void DrawCharacter(int ch);
    void NewLine(int height);

    RtfTarget* target_ = nullptr;
    long long x_ = 4;
    long long y_ = 0;
    std::string word_;
    int depth_ = 0;
    bool skipUnknown_ = false;
    long long binaryCount_ = 0;
    long long lastParameter_ = 0;
    std::uint8_t documentCharset_ = 0;
    Destination destination_ = Destination::Normal;
    Input input_ = Input::Normal;
    int hexValue_ = 0;
    int hexDigits_ = 0;
    Properties properties_;
    std::vector<Saved> stack_;
    int height_ = 0;
};
