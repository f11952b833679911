#pragma once
// Text of the drawing interface: font families, fonts and string formats. Texts are UTF-8;
// character positions and lengths (string lengths, character ranges, fitted counts) count
// UTF-16 code units of the text, as the interface always has. A family the machine lacks
// falls back to a similar installed one, as the class library's TFont does.
#include "platform/vcl/GdiplusTypes.h"

#include <string>
#include <vector>

class QFont;
class TCanvas;

namespace Gdiplus {

class Graphics;

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

// How glyphs are rasterised: the single-bit hints draw without anti-aliasing, the
// anti-alias and ClearType hints with it (grey anti-aliasing here).
enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5
};

class FontFamily {
public:
    FontFamily() = default;
    explicit FontFamily(const std::string& name, void* fontCollection = nullptr);
    Status GetFamilyName(std::string* name) const;
    const std::string& Name() const { return name_; }
    // True for any named family: missing ones fall back to an installed one.
    bool IsAvailable() const { return !name_.empty(); }
    Status GetLastStatus() const { return IsAvailable() ? Ok : InvalidParameter; }
    static const FontFamily* GenericSansSerif();

private:
    std::string name_;
};

class Font {
public:
    Font(const std::string& familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    // The canvas's current font: its family, its height as a pixel size (a cell height
    // counts as the character height) and its bold, italic, underline and strikeout.
    // A null canvas gives an unavailable font.
    explicit Font(TCanvas* dc);
    Font* Clone() const { return new Font(*this); }

    Status GetFamily(FontFamily* family) const;
    REAL GetSize() const { return size_; }
    INT GetStyle() const { return style_; }
    Unit GetUnit() const { return unit_; }
    bool IsAvailable() const { return lastStatus_ == Ok; }
    Status GetLastStatus() const { return lastStatus_; }
    // The line spacing in pixels.
    REAL GetHeight(const Graphics* graphics = nullptr) const;
    // The em size in pixels.
    REAL PixelSize() const;
    // The Qt font drawn at the scale (page units per pixel) under the rendering hint.
    QFont QtFont(REAL unitsPerPixel, TextRenderingHint hint) const;

private:
    std::string family_;
    REAL size_ = 0;
    INT style_ = FontStyleRegular;
    Unit unit_ = UnitPoint;
    Status lastStatus_ = Ok;
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000
};

// Kept as an attribute: text is cut at the layout rectangle whatever the trimming.
enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5
};

struct CharacterRange {
    INT First = 0;
    INT Length = 0;
};

// Where text goes in its layout rectangle: Alignment across a line (near is the left for
// left-to-right text), LineAlignment across the block of lines. Without a width (or with
// NoWrap) lines break only at line feeds; a zero width or height aligns on the origin.
// Lines are cut at the rectangle unless NoClip; LineLimit shows whole lines only.
class StringFormat {
public:
    explicit StringFormat(INT formatFlags = 0, int language = 0);
    StringFormat* Clone() const { return new StringFormat(*this); }
    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();

    Status SetAlignment(StringAlignment align);
    StringAlignment GetAlignment() const { return alignment_; }
    Status SetLineAlignment(StringAlignment align);
    StringAlignment GetLineAlignment() const { return lineAlignment_; }
    Status SetFormatFlags(INT flags);
    INT GetFormatFlags() const { return flags_; }
    Status SetTrimming(StringTrimming trimming);
    StringTrimming GetTrimming() const { return trimming_; }
    // The ranges MeasureCharacterRanges answers a region for, one each.
    Status SetMeasurableCharacterRanges(INT count, const CharacterRange* ranges);
    INT GetMeasurableCharacterRangeCount() const { return static_cast<INT>(ranges_.size()); }
    const std::vector<CharacterRange>& MeasurableCharacterRanges() const { return ranges_; }
    Status GetLastStatus() const { return Ok; }

private:
    StringAlignment alignment_ = StringAlignmentNear;
    StringAlignment lineAlignment_ = StringAlignmentNear;
    INT flags_ = 0;
    StringTrimming trimming_ = StringTrimmingCharacter;
    std::vector<CharacterRange> ranges_;
};

} // namespace Gdiplus
