// Feeds arbitrary bytes to the RTF reader: any input must end with a result code
// or a height, without crashing and without hanging.
#include "foundation/RFTParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Fixed metrics, so that the reader's layout runs without fonts.
class MeasuringTarget : public RtfTarget {
public:
    int TextWidth(const std::string& bytes) override { return 7 * static_cast<int>(bytes.size()); }
    int TextHeight(const std::string&) override { return 13; }
    int ClipWidth() override { return 320; }
    void TextOut(int x, int y, const std::string& bytes) override
    {
        drawn_ += static_cast<size_t>(x + y) + bytes.size();
    }
    std::uint8_t FontCharset() override { return 0; }

private:
    size_t drawn_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string document(reinterpret_cast<const char*>(data), size);
    MeasuringTarget target;
    RFTParser parser;
    std::uint8_t charset = 0;
    // Two passes on one parser, as the document view makes them.
    parser.Draw(document, target, &charset);
    parser.Draw(document, target, &charset);
    return 0;
}
