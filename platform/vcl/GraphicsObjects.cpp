/*
 * Handles the class library's font, pen and brush objects, whose setters store a value and fire
 * OnChange only when it really changes. Assign copies every field from a same-kind object and
 * reports a change at most once. Font handles wrap a copied LOGFONT that CreateFontIndirect
 * allocates and DeleteObject frees; SetHandle turns one back into font properties through a single
 * Assign.
 */
#include "platform/vcl/GraphicsObjects.h"

#include "platform/vcl/Types.h"

#include <cstring>

namespace {

// Returns whether the field changed, so each setter notifies only on a real change.
template <class T>
bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

struct HFONT__ {
    LOGFONT description;
};

// A null description gives a null handle; otherwise the caller owns the handle until DeleteObject.
HFONT CreateFontIndirect(const LOGFONT* description) { return description ? new HFONT__{*description} : nullptr; }

bool DeleteObject(HFONT font)
{
    delete font;
    // Returns false for a null handle; deleting it does nothing.
    return font != nullptr;
}

void TFont::SetHandle(HFONT font)
{
    if (!font)
        return;
    const LOGFONT& d = font->description;
    // Starts from a copy of this font, so that colour and pitch, which a LOGFONT does not set
    // here, are kept, and so Assign fires at most one change.
    TFont f;
    f.Assign(this);
    // strnlen bounds the face name to its array, so a name with no terminator is still read
    // safely.
    f.name_ = std::string(d.lfFaceName, strnlen(d.lfFaceName, sizeof d.lfFaceName));
    if (f.name_.empty())
        f.name_ = name_;
    // The LOGFONT height is stored as-is, negative values included.
    f.height_ = d.lfHeight;
    TFontStyles style;
    if (d.lfWeight >= FW_BOLD)
        style << fsBold;
    if (d.lfItalic)
        style << fsItalic;
    if (d.lfUnderline)
        style << fsUnderline;
    if (d.lfStrikeOut)
        style << fsStrikeOut;
    f.style_ = style;
    f.charset_ = d.lfCharSet;
    f.quality_ = d.lfQuality == NONANTIALIASED_QUALITY ? fqNonAntialiased
                 : d.lfQuality == ANTIALIASED_QUALITY  ? fqAntialiased
                                                       : fqDefault;
    Assign(&f);
}

void TGraphicsObject::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TFont::SetName(const std::string& name)
{
    if (!name.empty() && Store(name_, name))
        Changed();
}

void TFont::SetHeight(int height)
{
    if (Store(height_, height))
        Changed();
}

int TFont::Size() const { return -MulDiv(height_, 72, ScreenPixelsPerInch); }

// With 96 pixels per inch, 12 points becomes a height of -16, which is a character height.
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, ScreenPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles style)
{
    if (Store(style_, style))
        Changed();
}

void TFont::SetColor(TColor color)
{
    if (Store(color_, color))
        Changed();
}

void TFont::SetCharset(TFontCharset charset)
{
    if (Store(charset_, charset))
        Changed();
}

void TFont::SetPitch(TFontPitch pitch)
{
    if (Store(pitch_, pitch))
        Changed();
}

void TFont::SetQuality(TFontQuality quality)
{
    if (Store(quality_, quality))
        Changed();
}

void TFont::Assign(const TPersistent* source)
{
    const auto* font = dynamic_cast<const TFont*>(source);
    if (!font) {
        TPersistent::Assign(source);
        return;
    }
    if (font == this)
        return;
    // All fields are compared before any is copied, so one Changed covers the whole copy.
    const bool changed = name_ != font->name_ || height_ != font->height_ || style_ != font->style_ ||
                         color_ != font->color_ || charset_ != font->charset_ || pitch_ != font->pitch_ ||
                         quality_ != font->quality_;
    name_ = font->name_;
    height_ = font->height_;
    style_ = font->style_;
    color_ = font->color_;
    charset_ = font->charset_;
    pitch_ = font->pitch_;
    quality_ = font->quality_;
    if (changed)
        Changed();
}

void TPen::SetColor(TColor color)
{
    if (Store(color_, color))
        Changed();
}

void TPen::SetWidth(int width)
{
    // A negative width is ignored.
    if (width >= 0 && Store(width_, width))
        Changed();
}

void TPen::SetStyle(TPenStyle style)
{
    if (Store(style_, style))
        Changed();
}

void TPen::SetMode(TPenMode mode)
{
    if (Store(mode_, mode))
        Changed();
}

void TPen::Assign(const TPersistent* source)
{
    const auto* pen = dynamic_cast<const TPen*>(source);
    if (!pen) {
        TPersistent::Assign(source);
        return;
    }
    const bool changed = color_ != pen->color_ || width_ != pen->width_ || style_ != pen->style_ || mode_ != pen->mode_;
    color_ = pen->color_;
    width_ = pen->width_;
    style_ = pen->style_;
    mode_ = pen->mode_;
    if (changed)
        Changed();
}

void TBrush::SetColor(TColor color)
{
    // Setting a colour on a clear brush makes it solid and notifies even when the colour is the
    // same.
    const bool solidify = style_ == bsClear;
    if (!Store(color_, color) && !solidify)
        return;
    if (solidify)
        style_ = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style)
{
    if (Store(style_, style))
        Changed();
}

void TBrush::Assign(const TPersistent* source)
{
    const auto* brush = dynamic_cast<const TBrush*>(source);
    if (!brush) {
        TPersistent::Assign(source);
        return;
    }
    const bool changed = color_ != brush->color_ || style_ != brush->style_;
    color_ = brush->color_;
    style_ = brush->style_;
    if (changed)
        Changed();
}
