/*
 * Keeps a header's sections in a vector and finds where they lie by summing widths from the left,
 * so each position lookup walks the sections in order. Getters and setters go through section(),
 * which returns null out of range; getters then give defaults and setters do nothing. A field
 * change repaints the header control only when the value differs. pressSection records the
 * pressed, clicked and resized sections, and click() later reads and clears the clicked one.
 */
#include "controls/lists/HeaderSections.h"

#include <cstdlib>

TKZMHeaderSection* TKZMHeaderSections::section(int index)
{
    return index >= 0 && index < GetSectionsCount() ? &sections_[static_cast<std::size_t>(index)] : nullptr;
}

const TKZMHeaderSection* TKZMHeaderSections::section(int index) const
{
    return index >= 0 && index < GetSectionsCount() ? &sections_[static_cast<std::size_t>(index)] : nullptr;
}

// sectionLeft of one past the last section is the sum of all widths.
int TKZMHeaderSections::GetSectionsWidth() const { return sectionLeft(GetSectionsCount()); }

std::string TKZMHeaderSections::GetSectionText(int index) const
{
    const TKZMHeaderSection* s = section(index);
    return s ? s->Text : "";
}

TAlignment TKZMHeaderSections::GetSectionTextAlign(int index) const
{
    const TKZMHeaderSection* s = section(index);
    return s ? s->Alignment : taLeftJustify;
}

int TKZMHeaderSections::GetSectionWidth(int index) const
{
    const TKZMHeaderSection* s = section(index);
    return s ? s->Width : 0;
}

int TKZMHeaderSections::GetSectionImageIndex(int index) const
{
    const TKZMHeaderSection* s = section(index);
    return s ? s->ImageIndex : -1;
}

namespace {

// Sets a section's field and repaints the control, when the value is new.
template <class Value>
void changeField(TKZMHeaderSection* section, Value TKZMHeaderSection::*field, const Value& value, TControl* control)
{
    // An unchanged value returns before Invalidate, so setting the same text or width again causes
    // no repaint.
    if (!section || section->*field == value)
        return;
    section->*field = value;
    control->Invalidate();
}

} // namespace

void TKZMHeaderSections::SetSectionText(int index, const std::string& text)
{
    changeField(section(index), &TKZMHeaderSection::Text, text, headerControl_);
}

void TKZMHeaderSections::SetSectionTextAlign(int index, TAlignment alignment)
{
    changeField(section(index), &TKZMHeaderSection::Alignment, alignment, headerControl_);
}

void TKZMHeaderSections::SetSectionImageIndex(int index, int imageIndex)
{
    changeField(section(index), &TKZMHeaderSection::ImageIndex, imageIndex, headerControl_);
}

void TKZMHeaderSections::setSectionWidth(int index, int width)
{
    changeField(section(index), &TKZMHeaderSection::Width, width, headerControl_);
}

// Example: a text 40 wide in a section 100 wide starts at 30 when centred and at 60 when
// right-justified; a text wider than the section gives a negative offset.
int TKZMHeaderSections::GetTextOffSet(int textWidth, int width, TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return width - textWidth;
    case taCenter: return (width - textWidth) / 2;
    default: return 0;
    }
}

// A point exactly on a border belongs to the section left of it: with widths 50 and 80, x 50 gives
// 0, x 51 gives 1 and x 131 gives -1. Any x up to the first right end, negatives included, gives
// 0.
int TKZMHeaderSections::sectionAt(int x) const
{
    int right = 0;
    for (int i = 0; i < GetSectionsCount(); ++i) {
        right += GetSectionWidth(i);
        if (right >= x)
            return i;
    }
    return -1;
}

int TKZMHeaderSections::sectionLeft(int index) const
{
    int left = 0;
    for (int i = 0; i < index && i < GetSectionsCount(); ++i)
        left += GetSectionWidth(i);
    return left;
}

// A border matches when it lies within kBorderZone + 2, that is 7 pixels, of x; the first match
// from the left wins, and 0 is also returned when nothing matches.
int TKZMHeaderSections::sectionBorderAt(int x) const
{
    int right = 0;
    for (int i = 0; i < GetSectionsCount(); ++i) {
        right += GetSectionWidth(i);
        if (std::abs(right - x) <= kBorderZone + 2)
            return i;
    }
    return 0;
}

void TKZMHeaderSections::click(bool evenAfterResize)
{
    // No section was under the press, so the control's plain click is raised instead.
    if (clickedColumn_ < 0) {
        if (headerControl_->OnClick)
            headerControl_->OnClick(headerControl_);
        return;
    }
    const int column = clickedColumn_;
    // Cleared before the event, so each press yields at most one section click.
    clickedColumn_ = -1;
    if ((evenAfterResize || resizedColumn_ < 0) && OnSectionClick)
        OnSectionClick(headerControl_, column);
}

void TKZMHeaderSections::pressSection(int x)
{
    // A press in the border zone never marks a section as pressed.
    if (hotColumn_ >= 0 && !inResizeZone_) {
        pressedColumn_ = hotColumn_;
        headerControl_->Invalidate();
    }
    clickedColumn_ = sectionAt(x);
    if (!inResizeZone_)
        return;
    // Shifting x left by the zone picks the section whose right border is near: with widths 50 and
    // 80, x 53 and x 47 both give section 0.
    resizedColumn_ = sectionAt(x - kBorderZone);
    if (resizedColumn_ < 0)
        return;
    resizeStartX_ = x;
    resizeStartWidth_ = GetSectionWidth(resizedColumn_);
    if (OnSectionTrack)
        OnSectionTrack(headerControl_, resizedColumn_, resizeStartWidth_, tsTrackBegin);
}
