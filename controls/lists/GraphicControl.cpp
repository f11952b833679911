/*
 * Each item is a drawn element with a background, an icon and a text area, kept as unscaled start
 * rects. CalculateRects scales them by the aspects, shifts the background by the offset and places
 * icon and text relative to the background, where keepInside holds them. Icon and background come
 * from the item's own picture when it has one, otherwise from an image list and index, and change
 * links rebuild the bitmaps. Setters end in CanChanged, and the collection relays additions,
 * extractions, changes and the items' image-list swaps to TKZMLink subscribers.
 */
#include "controls/lists/GraphicControl.h"

#include "controls/lists/CaptionMarkup.h"
#include "controls/lists/GraphicPanelUtils.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Rounds half up for positive values: 15 × 1.5 = 22.5 gives 23.
float scaled(int value, float aspect) { return std::trunc(static_cast<float>(value) * aspect + 0.5f); }

Gdiplus::RectF scaledRect(const TKZMGraphicControlRect& r, float ax, float ay)
{
    return {scaled(r.Left(), ax), scaled(r.Top(), ay), scaled(r.Width(), ax), scaled(r.Height(), ay)};
}

// The UTF-16 position of a byte position of UTF-8 text (the drawing interface counts so).
int utf16Index(const std::string& text, int bytes)
{
    int units = 0;
    for (int i = 0; i < bytes && i < static_cast<int>(text.size()); ++i) {
        const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        // Counts each byte that is not a UTF-8 continuation byte, and a four-byte lead counts 2
        // for its surrogate pair. For "a", a two-byte character and a four-byte character, 7 bytes
        // give 1 + 1 + 2 = 4 units; byte counts past the end stop there.
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

TKZMGraphicControl::TKZMGraphicControl(TCollection* collection)
    : TCollectionItem(collection), font_(std::make_unique<TFont>()),
      startRect_(std::make_unique<TKZMGraphicControlRect>()),
      iconStartRect_(std::make_unique<TKZMGraphicControlRect>()),
      textStartRect_(std::make_unique<TKZMGraphicControlRect>()), iconImage_(std::make_unique<TPicture>()),
      backgroundImage_(std::make_unique<TPicture>()), iconLink_(std::make_unique<TChangeLink>()),
      backgroundLink_(std::make_unique<TChangeLink>())
{
    // Each rect starts as SetBounds(0, 0, 50, 50). A change recalculates the rects, and a proposed
    // change passes keepInside first.
    for (TKZMGraphicControlRect* r : {startRect_.get(), iconStartRect_.get(), textStartRect_.get()}) {
        r->SetBounds(0, 0, 50, 50);
        r->OnChange = [this](TObject* sender) { rectChanged(sender); };
        r->OnCanChange = [this](TObject* sender, TRect& proposal, bool& allow) { keepInside(sender, proposal, allow); };
    }
    font_->OnChange = [this](TObject* sender) { pictureChanged(sender); };
    iconImage_->OnChange = [this](TObject* sender) { pictureChanged(sender); };
    backgroundImage_->OnChange = [this](TObject* sender) { pictureChanged(sender); };
    // Each link passes itself as the sender, so pictureChanged knows which bitmap to rebuild.
    iconLink_->OnChange = [this](TObject*) { pictureChanged(iconLink_.get()); };
    backgroundLink_->OnChange = [this](TObject*) { pictureChanged(backgroundLink_.get()); };
}

// The change links leave their lists when they go (a list already freed has let go of them).
TKZMGraphicControl::~TKZMGraphicControl() = default;

namespace {

// The list while it is alive: a freed list has cleared its link's sender.
TCustomImageList* liveList(TCustomImageList*& field, const TChangeLink* link)
{
    if (field && link->Sender != field)
        field = nullptr;
    return field;
}

} // namespace

template <class T>
void TKZMGraphicControl::set(T& field, const T& value)
{
    // Equal values return at once, so an unchanged set makes no Changed call.
    if (field == value)
        return;
    field = value;
    CanChanged(false);
}

void TKZMGraphicControl::SetVisible(bool visible) { set(visible_, visible); }
void TKZMGraphicControl::SetCaption(const std::string& caption) { set(caption_, caption); }
void TKZMGraphicControl::SetColor(TColor color) { set(color_, color); }
void TKZMGraphicControl::SetIconColor(TColor color) { set(iconColor_, color); }
void TKZMGraphicControl::SetCursor(TCursor cursor) { set(cursor_, cursor); }
void TKZMGraphicControl::SetHint(const std::string& hint) { set(hint_, hint); }
void TKZMGraphicControl::SetShowHint(bool showHint) { set(showHint_, showHint); }
void TKZMGraphicControl::SetTextAntiAlias(bool antiAlias) { set(textAntiAlias_, antiAlias); }
void TKZMGraphicControl::SetTag(int tag) { set(tag_, tag); }
void TKZMGraphicControl::SetName(const std::string& name) { set(name_, name); }

void TKZMGraphicControl::SetEnabled(bool enabled)
{
    if (enabled == Enabled())
        return;
    if (enabled)
        statuses_ >> cstDisabled;
    else
        statuses_ << cstDisabled;
    CanChanged(false);
}

void TKZMGraphicControl::SetFont(const TFont* font) { font_->Assign(font); }

void TKZMGraphicControl::SetAlign(int index, Gdiplus::StringAlignment value)
{
    // Index 0 is horizontal and 1 is vertical; any other index is ignored.
    if (index == 0)
        set(hAlign_, value);
    else if (index == 1)
        set(vAlign_, value);
}

// Only the picture is copied here; iconBitmap_ is rebuilt by pictureChanged when iconImage_
// reports a change.
void TKZMGraphicControl::SetIconImage(const TPicture* picture)
{
    iconImage_->Assign(picture);
    CanChanged(false);
}

void TKZMGraphicControl::SetBackgroundImage(const TPicture* picture)
{
    backgroundImage_->Assign(picture);
    CanChanged(false);
}

// An index change rebuilds the icon at once, but a non-empty own picture still wins over the list.
void TKZMGraphicControl::SetIconImageIndex(int index)
{
    if (index == iconImageIndex_)
        return;
    iconImageIndex_ = index;
    rebuildIcon();
    CanChanged(false);
}

void TKZMGraphicControl::SetBackgroundImageIndex(int index)
{
    if (index == backgroundImageIndex_)
        return;
    backgroundImageIndex_ = index;
    rebuildBackground();
    CanChanged(false);
}

void TKZMGraphicControl::rebuildIcon()
{
    // The item's own picture wins when it is non-empty; otherwise the list, while still alive, is
    // used with iconImageIndex_.
    iconBitmap_ = iconImage_->Graphic() && !iconImage_->Graphic()->Empty()
                      ? TGraphicToBitmap(iconImage_->Graphic())
                      : TGraphicToBitmap(liveList(iconImages_, iconLink_.get()), iconImageIndex_);
}

void TKZMGraphicControl::rebuildBackground()
{
    backgroundBitmap_ =
        backgroundImage_->Graphic() && !backgroundImage_->Graphic()->Empty()
            ? TGraphicToBitmap(backgroundImage_->Graphic())
            : TGraphicToBitmap(liveList(backgroundImages_, backgroundLink_.get()), backgroundImageIndex_);
}

void TKZMGraphicControl::pictureChanged(TObject* sender)
{
    bool rebuilt = false;
    // A font change only sends a notice again; senders the item does not know are ignored.
    if (sender == backgroundImage_.get() || sender == backgroundLink_.get()) {
        rebuildBackground();
        rebuilt = true;
    }
    if (sender == iconImage_.get() || sender == iconLink_.get()) {
        rebuildIcon();
        rebuilt = true;
    }
    if (rebuilt || sender == font_.get())
        CanChanged(false);
}

// Moves the link from the previous list to the new one, tells the item's subscribers the old and
// new list, then rebuilds the matching bitmap. Setting the same list again does nothing.
void TKZMGraphicControl::replaceList(TCustomImageList*& field, TChangeLink* link, TCustomImageList* list, bool icon)
{
    if (list == field)
        return;
    TCustomImageList* old = field;
    // Unregisters only from the list the link still names as its sender.
    if (link->Sender)
        link->Sender->UnRegisterChanges(link);
    field = list;
    if (list)
        list->RegisterChanges(link);
    // A subscriber may unsubscribe from inside its callback: walk a copy.
    const std::vector<TKZMLink*> subscribers = subscribers_;
    for (TKZMLink* subscriber : subscribers) {
        // Every subscriber gets the old and new values, but only those with a callback get Item
        // and Kind and are called.
        subscriber->OldValue = old;
        subscriber->NewValue = list;
        if (subscriber->Callback) {
            subscriber->Item = this;
            subscriber->Kind = kLinkImageList;
            subscriber->Callback(subscriber);
        }
    }
    if (icon)
        rebuildIcon();
    else
        rebuildBackground();
    CanChanged(false);
}

void TKZMGraphicControl::SetIconImages(TCustomImageList* list)
{
    replaceList(iconImages_, iconLink_.get(), list, true);
}

void TKZMGraphicControl::SetBackgroundImages(TCustomImageList* list)
{
    replaceList(backgroundImages_, backgroundLink_.get(), list, false);
}

void TKZMGraphicControl::RemoveImageList(TCustomImageList* list)
{
    bool matched = false;
    // Both slots are checked because one list can serve both the background and the icon, and a
    // list that is already freed is not unregistered from.
    if (list && backgroundImages_ == list) {
        if (backgroundLink_->Sender == list) // still alive
            list->UnRegisterChanges(backgroundLink_.get());
        backgroundImages_ = nullptr;
        rebuildBackground();
        matched = true;
    }
    if (list && iconImages_ == list) {
        if (iconLink_->Sender == list)
            list->UnRegisterChanges(iconLink_.get());
        iconImages_ = nullptr;
        rebuildIcon();
        matched = true;
    }
    // A list found in neither slot leaves the item untouched.
    if (matched)
        CanChanged(false);
}

// Index 0 sets the horizontal aspect and any other index the vertical; every rect is then
// recalculated.
void TKZMGraphicControl::SetAspect(int index, float value)
{
    (index == 0 ? aspectX_ : aspectY_) = value;
    CalculateRects(true);
}

// Offsets are rounded to whole pixels: 2.5 gives 3 and 2.4 gives 2.
void TKZMGraphicControl::SetOffset(int index, float value)
{
    (index == 0 ? offsetX_ : offsetY_) = std::trunc(value + 0.5f);
    CalculateRects(true);
}

// The background is its scaled start rect plus the offset; icon and text are their scaled relative
// rects plus the background's origin. With aspect 2, offset X 5 and start left 10, the background
// X is 25, and an icon left of 4 lands at 8 + 25 = 33.
void TKZMGraphicControl::CalculateRects(bool allItems)
{
    backgroundRect_ = scaledRect(*startRect_, aspectX_, aspectY_);
    backgroundRect_.X += offsetX_;
    backgroundRect_.Y += offsetY_;
    iconRect_ = scaledRect(*iconStartRect_, aspectX_, aspectY_);
    iconRect_.X += backgroundRect_.X;
    iconRect_.Y += backgroundRect_.Y;
    textRect_ = scaledRect(*textStartRect_, aspectX_, aspectY_);
    textRect_.X += backgroundRect_.X;
    textRect_.Y += backgroundRect_.Y;
    CanChanged(allItems);
}

// Every change notice passes through here, so nothing reaches Changed while updating_ is set.
void TKZMGraphicControl::CanChanged(bool allItems)
{
    if (!updating_)
        Changed(allItems);
}

// Only a change to the background start rect is reported with allItems true.
void TKZMGraphicControl::rectChanged(TObject* sender) { CalculateRects(sender == startRect_.get()); }

// Icon and text proposals are held inside the background's size because they are relative to it;
// the background rect itself is left free.
void TKZMGraphicControl::keepInside(TObject* sender, TRect& proposal, bool&)
{
    if (sender == startRect_.get())
        return;
    // A negative left or top moves the rect right or down and keeps its size: left −10, right 20
    // becomes 0 and 30.
    if (proposal.left < 0) {
        proposal.right -= proposal.left;
        proposal.left = 0;
    }
    if (proposal.top < 0) {
        proposal.bottom -= proposal.top;
        proposal.top = 0;
    }
    if (proposal.right < 0)
        proposal.right = proposal.left;
    if (proposal.bottom < 0)
        proposal.bottom = proposal.top;
    // Every edge is then capped by the background's width or height: with width 50, left 40 and
    // right 70 become 40 and 50.
    const int width = startRect_->Width(), height = startRect_->Height();
    proposal.left = std::min(proposal.left, width);
    proposal.top = std::min(proposal.top, height);
    proposal.right = std::min(proposal.right, width);
    proposal.bottom = std::min(proposal.bottom, height);
}

void TKZMGraphicControl::GetFontParam(Gdiplus::StringFormat& format, Gdiplus::ARGB& color, int& style, float& size,
                                      std::string& family) const
{
    format.SetAlignment(hAlign_);
    format.SetLineAlignment(vAlign_);
    color = TColorToColor(font_->Color());
    const TFontStyles styles = font_->Style();
    style = (styles.Contains(fsBold) ? Gdiplus::FontStyleBold : 0) |
            (styles.Contains(fsItalic) ? Gdiplus::FontStyleItalic : 0) |
            (styles.Contains(fsUnderline) ? Gdiplus::FontStyleUnderline : 0) |
            (styles.Contains(fsStrikeOut) ? Gdiplus::FontStyleStrikeout : 0);
    // The size is the font height scaled by the smaller aspect and rounded: height −12 with
    // aspects 1.5 and 2 gives 18.
    size = std::trunc(static_cast<float>(std::abs(font_->Height())) * std::min(aspectX_, aspectY_) + 0.5f);
    family = font_->Name();
}

void TKZMGraphicControl::NeedTextRect(Gdiplus::Graphics& graphics, const std::string& text, Gdiplus::RectF& bounds,
                                      int& codepointsFitted, int& linesFilled) const
{
    Gdiplus::StringFormat format;
    Gdiplus::ARGB color = 0;
    int style = 0;
    float size = 0;
    std::string family;
    GetFontParam(format, color, style, size, family);
    const Gdiplus::Font font(family, size, style, Gdiplus::UnitPixel);
    // Measured without markup so the tags take no room; the counts refer to the plain text.
    const std::string plain = ParseCaptionMarkup(text, nullptr);
    graphics.MeasureString(plain, -1, &font, textRect_, &format, &bounds, &codepointsFitted, &linesFilled);
}

void TKZMGraphicControl::Paint(Gdiplus::Graphics& graphics)
{
    if (!visible_)
        return;
    // A bitmap wins over the colour, and clNone with no bitmap draws nothing. The icon follows the
    // same rule, and the caption is drawn last, on top.
    if (backgroundBitmap_) {
        graphics.DrawImage(backgroundBitmap_.get(), backgroundRect_);
    } else if (color_ != clNone) {
        const Gdiplus::SolidBrush brush{Gdiplus::Color(TColorToColor(color_))};
        graphics.FillRectangle(&brush, backgroundRect_.X, backgroundRect_.Y, backgroundRect_.Width,
                               backgroundRect_.Height);
    }
    if (iconBitmap_) {
        graphics.DrawImage(iconBitmap_.get(), iconRect_);
    } else if (iconColor_ != clNone) {
        const Gdiplus::SolidBrush brush{Gdiplus::Color(TColorToColor(iconColor_))};
        graphics.FillRectangle(&brush, iconRect_.X, iconRect_.Y, iconRect_.Width, iconRect_.Height);
    }
    DrawTextA(graphics, caption_, textRect_);
}

void TKZMGraphicControl::DrawTextA(Gdiplus::Graphics& graphics, const std::string& text, const Gdiplus::RectF& rect)
{
    if (text.empty())
        return;
    // The rendering hint is changed only when textAntiAlias_ is set, and restored only then.
    const Gdiplus::TextRenderingHint savedHint = graphics.GetTextRenderingHint();
    if (textAntiAlias_)
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::StringFormat format;
    Gdiplus::ARGB fontColor = 0;
    int style = 0;
    float size = 0;
    std::string family;
    GetFontParam(format, fontColor, style, size, family);
    Gdiplus::SolidBrush brush{Gdiplus::Color(fontColor)};
    const Gdiplus::Font font(family, size, style, Gdiplus::UnitPixel);

    std::vector<TStringColor> runs;
    const std::string plain = ParseCaptionMarkup(text, &runs);
    Gdiplus::Region saved;
    graphics.GetClip(&saved);
    // Each run is drawn alone by clipping the whole text to the run's measured area, widened one
    // pixel to the left. The union of those areas is then excluded, so the plain pass below does
    // not draw over them.
    if (!runs.empty()) {
        Gdiplus::Region covered;
        covered.MakeEmpty();
        for (const TStringColor& run : runs) {
            // Run.Start is 1-based: Start 3, Length 2 over the plain text "abcdef" gives a range
            // at 2 of length 2, which is "cd".
            const int first = utf16Index(plain, run.Start - 1);
            const Gdiplus::CharacterRange range{first, utf16Index(plain, run.Start - 1 + run.Length) - first};
            Gdiplus::StringFormat measure(format);
            measure.SetMeasurableCharacterRanges(1, &range);
            Gdiplus::Region area;
            graphics.MeasureCharacterRanges(plain, -1, &font, rect, &measure, 1, &area);
            Gdiplus::Region shifted(area);
            shifted.Translate(-1, 0);
            area.Union(&shifted);
            // The clip is reset to the saved one first, so each run intersects the caller's clip
            // and not the previous run's.
            graphics.SetClip(&saved);
            graphics.SetClip(&area, Gdiplus::CombineModeIntersect);
            // A tag without a colour keeps the font's.
            brush.SetColor(Gdiplus::Color(run.HasColor ? run.Color : fontColor));
            // A run sets or clears underline on its own and keeps the font's other styles.
            const int runStyle =
                run.Underline ? style | Gdiplus::FontStyleUnderline : style & ~Gdiplus::FontStyleUnderline;
            const Gdiplus::Font runFont(family, size, runStyle, Gdiplus::UnitPixel);
            graphics.DrawString(plain, -1, &runFont, rect, &format, &brush);
            covered.Union(&area);
        }
        graphics.SetClip(&saved);
        graphics.SetClip(&covered, Gdiplus::CombineModeExclude);
    }
    brush.SetColor(Gdiplus::Color(fontColor));
    graphics.DrawString(plain, -1, &font, rect, &format, &brush);
    // Restores the caller's clip; without runs it was never changed.
    if (!runs.empty())
        graphics.SetClip(&saved);
    // textBounds_ holds the bounds of the text drawn last.
    graphics.MeasureString(plain, -1, &font, rect, &format, &textBounds_);
    if (textAntiAlias_)
        graphics.SetTextRenderingHint(savedHint);
}

void TKZMGraphicControl::FreeItemsNotification(TKZMLink* link)
{
    // Null links and links already listed are ignored, so each link is called once.
    if (link && std::find(subscribers_.begin(), subscribers_.end(), link) == subscribers_.end())
        subscribers_.push_back(link);
}

void TKZMGraphicControl::RemoveFreeItemsNotification(TKZMLink* link)
{
    // Removes every copy of the link; an unknown link changes nothing.
    subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), link), subscribers_.end());
}

// Copies the item's settings except the image lists, aspects, offsets, anti-aliasing and
// subscribers, which keep their current values.
void TKZMGraphicControl::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TKZMGraphicControl*>(source);
    TCollectionItem::Assign(source);
    if (!other)
        return;
    // The copies run between BeginUpdate and EndUpdate, and CalculateRects afterwards recomputes
    // the rects from the copied start rects and reports the change.
    BeginUpdate();
    font_->Assign(other->font_.get());
    startRect_->Assign(other->startRect_.get());
    iconStartRect_->Assign(other->iconStartRect_.get());
    textStartRect_->Assign(other->textStartRect_.get());
    iconImage_->Assign(other->iconImage_.get());
    backgroundImage_->Assign(other->backgroundImage_.get());
    iconImageIndex_ = other->iconImageIndex_;
    backgroundImageIndex_ = other->backgroundImageIndex_;
    caption_ = other->caption_;
    hAlign_ = other->hAlign_;
    vAlign_ = other->vAlign_;
    visible_ = other->visible_;
    if (other->Enabled())
        statuses_ >> cstDisabled;
    else
        statuses_ << cstDisabled;
    color_ = other->color_;
    iconColor_ = other->iconColor_;
    tag_ = other->tag_;
    name_ = other->name_;
    cursor_ = other->cursor_;
    hint_ = other->hint_;
    showHint_ = other->showHint_;
    // The bitmaps are rebuilt from the copied pictures and indexes, using this item's own lists.
    rebuildIcon();
    rebuildBackground();
    EndUpdate();
    CalculateRects(false);
}

// ---- the collection

TKZMGraphicControls::TKZMGraphicControls(TPersistent* owner)
    : TOwnedCollection(owner, TCollection::ItemsOf<TKZMGraphicControl>()), ownLink_(std::make_unique<TKZMLink>())
{
    // Image-list swaps inside an item arrive through ownLink_ and are passed on by ItemChanged.
    ownLink_->Callback = [this](TKZMLink* link) { ItemChanged(link); };
}

TKZMGraphicControls::~TKZMGraphicControls()
{
    // Items stop reporting to ownLink_, and the subscribers are dropped before Clear, so removals
    // during Clear reach no subscriber.
    for (int i = 0; i < Count(); ++i)
        GetGraphicControl(i)->RemoveFreeItemsNotification(ownLink_.get());
    subscribers_.clear();
    Clear();
}

TKZMGraphicControl* TKZMGraphicControls::Add() { return static_cast<TKZMGraphicControl*>(TCollection::Add()); }

TKZMGraphicControl* TKZMGraphicControls::GetGraphicControl(int index) const
{
    return static_cast<TKZMGraphicControl*>(Items(index));
}

void TKZMGraphicControls::FreeItemsNotification(TKZMLink* link)
{
    if (link && std::find(subscribers_.begin(), subscribers_.end(), link) == subscribers_.end())
        subscribers_.push_back(link);
}

void TKZMGraphicControls::RemoveFreeItemsNotification(TKZMLink* link)
{
    subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), link), subscribers_.end());
}

void TKZMGraphicControls::tell(TCollectionItem* item, std::uint8_t kind)
{
    // Walks a copy so a subscriber may unsubscribe from inside its callback; only subscribers with
    // a callback are called.
    const std::vector<TKZMLink*> subscribers = subscribers_;
    for (TKZMLink* subscriber : subscribers) {
        subscriber->Item = item;
        subscriber->Kind = kind;
        if (subscriber->Callback)
            subscriber->Callback(subscriber);
    }
}

void TKZMGraphicControls::Added(TCollectionItem* item)
{
    // Each new item reports its image-list swaps to ownLink_.
    static_cast<TKZMGraphicControl*>(item)->FreeItemsNotification(ownLink_.get());
    tell(item, kLinkAdded);
}

void TKZMGraphicControls::Notify(TCollectionItem* item, TCollectionNotification action)
{
    TOwnedCollection::Notify(item, action);
    // Only extraction is reported, as kLinkRemoved.
    if (action == cnExtracting)
        tell(item, kLinkRemoved);
}

void TKZMGraphicControls::Update(TCollectionItem* item)
{
    TOwnedCollection::Update(item);
    tell(item, kLinkChanged);
}

void TKZMGraphicControls::ItemChanged(TKZMLink* link)
{
    // Copies the item's link values into every subscriber, so the old and new list reach even
    // subscribers without a callback.
    const std::vector<TKZMLink*> subscribers = subscribers_;
    for (TKZMLink* subscriber : subscribers) {
        subscriber->OldValue = link->OldValue;
        subscriber->NewValue = link->NewValue;
        if (!subscriber->Callback)
            continue;
        subscriber->Item = link->Item;
        subscriber->Kind = link->Kind;
        subscriber->Callback(subscriber);
    }
}
