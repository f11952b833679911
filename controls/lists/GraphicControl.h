#pragma once
// The items of the graphic panel: each has a rectangle in design coordinates with an
// icon rectangle and a text rectangle inside it, a background and an icon picture (from
// a picture or an image list), a caption with colour markup, a status set, and tells its
// collection of every change. The collection passes the changes on to its subscribers
// through TKZMLink records.
#include "controls/lists/GraphicControlRect.h"
#include "platform/vcl/Collections.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/GdiPlus.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/Sets.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TChangeLink;
class TCustomImageList;
class TPicture;
class TKZMGraphicControls;

// What a link reports: an item added, an item leaving its collection (its panel forgets
// it), an item or the whole collection changed, an image list of an item replaced.
enum : std::uint8_t { kLinkAdded = 0, kLinkRemoved = 1, kLinkChanged = 2, kLinkImageList = 3 };

struct TKZMLink {
    std::function<void(TKZMLink* link)> Callback;
    TCollectionItem* Item = nullptr;
    std::uint8_t Kind = 0;
    void* OldValue = nullptr;
    void* NewValue = nullptr;
};

enum TControlStatus { cstNormal, cstDisabled, cstSelected, cstHot, cstPressed };
using TControlStatuses = TSet<TControlStatus>;

class TKZMGraphicControl : public TCollectionItem {
public:
    explicit TKZMGraphicControl(TCollection* collection = nullptr);
    ~TKZMGraphicControl() override;

    TKZMGraphicControlRect* StartRect() const { return startRect_.get(); }
    TKZMGraphicControlRect* IconStartRect() const { return iconStartRect_.get(); }
    TKZMGraphicControlRect* TextStartRect() const { return textStartRect_.get(); }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return !statuses_.Contains(cstDisabled); }
    void SetEnabled(bool enabled);
    TControlStatuses Statuses() const { return statuses_; }
    // Sets the status set as the panel's input decides it (no change notification).
    void SetStatuses(TControlStatuses statuses) { statuses_ = statuses; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor IconColor() const { return iconColor_; }
    void SetIconColor(TColor color);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool showHint);
    bool TextAntiAlias() const { return textAntiAlias_; }
    void SetTextAntiAlias(bool antiAlias);
    TFont* Font() const { return font_.get(); }
    void SetFont(const TFont* font);
    Gdiplus::StringAlignment StringHAlign() const { return hAlign_; }
    Gdiplus::StringAlignment StringVAlign() const { return vAlign_; }
    // 0: across a line, 1: across the lines.
    void SetAlign(int index, Gdiplus::StringAlignment value);
    int Tag() const { return tag_; }
    void SetTag(int tag);
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);

    TPicture* IconImage() const { return iconImage_.get(); }
    void SetIconImage(const TPicture* picture);
    TPicture* BackgroundImage() const { return backgroundImage_.get(); }
    void SetBackgroundImage(const TPicture* picture);
    int IconImageIndex() const { return iconImageIndex_; }
    void SetIconImageIndex(int index);
    int BackgroundImageIndex() const { return backgroundImageIndex_; }
    void SetBackgroundImageIndex(int index);
    TCustomImageList* IconImages() const { return iconImages_; }
    void SetIconImages(TCustomImageList* list);
    TCustomImageList* BackgroundImages() const { return backgroundImages_; }
    void SetBackgroundImages(TCustomImageList* list);
    // The list is being freed: every reference to it goes.
    void RemoveImageList(TCustomImageList* list);

    // 0: X, 1: Y. Aspects scale design to panel coordinates; offsets (rounded to whole
    // pixels) are where the panel's work area starts.
    float Aspect(int index) const { return index == 0 ? aspectX_ : aspectY_; }
    void SetAspect(int index, float value);
    float Offset(int index) const { return index == 0 ? offsetX_ : offsetY_; }
    void SetOffset(int index, float value);
    void CalculateRects(bool allItems);
    // Tells the collection unless updating.
    void CanChanged(bool allItems);
    void BeginUpdate() { updating_ = true; }
    void EndUpdate() { updating_ = false; }

    // In panel pixels.
    const Gdiplus::RectF& BackgroundRect() const { return backgroundRect_; }
    const Gdiplus::RectF& IconRect() const { return iconRect_; }
    const Gdiplus::RectF& TextRect() const { return textRect_; }
    // The text's bounds measured when it was last drawn.
    const Gdiplus::RectF& TextBounds() const { return textBounds_; }
    Gdiplus::Bitmap* IconBitmap() const { return iconBitmap_.get(); }
    Gdiplus::Bitmap* BackgroundBitmap() const { return backgroundBitmap_.get(); }

    // Format, colour (ARGB), style bits, size in pixels and family of the caption's font.
    void GetFontParam(Gdiplus::StringFormat& format, Gdiplus::ARGB& color, int& style, float& size,
                      std::string& family) const;
    // The caption without its markup measured in the text rectangle.
    void NeedTextRect(Gdiplus::Graphics& graphics, const std::string& text, Gdiplus::RectF& bounds,
                      int& codepointsFitted, int& linesFilled) const;
    void Paint(Gdiplus::Graphics& graphics);
    void DrawTextA(Gdiplus::Graphics& graphics, const std::string& text, const Gdiplus::RectF& rect);

    virtual void FreeItemsNotification(TKZMLink* link);
    virtual void RemoveFreeItemsNotification(TKZMLink* link);

    // Copies what an item shows; the image lists and the anti-aliasing stay.
    void Assign(const TPersistent* source) override;

private:
    void rectChanged(TObject* sender);
    void keepInside(TObject* sender, TRect& proposal, bool& allow);
    void pictureChanged(TObject* sender);
    void rebuildIcon();
    void rebuildBackground();
    void replaceList(TCustomImageList*& field, TChangeLink* link, TCustomImageList* list, bool icon);
    template <class T>
    void set(T& field, const T& value);

    bool visible_ = true;
    TControlStatuses statuses_ = TControlStatuses() << cstNormal;
    float aspectX_ = 1.0f, aspectY_ = 1.0f;
    float offsetX_ = 0.0f, offsetY_ = 0.0f;
    std::string caption_;
    TColor color_ = 0;
    TColor iconColor_ = clNone;
    TCursor cursor_ = 0;
    std::string hint_;
    bool showHint_ = false;
    bool textAntiAlias_ = false;
    std::unique_ptr<TFont> font_;
    Gdiplus::StringAlignment hAlign_ = Gdiplus::StringAlignmentCenter;
    Gdiplus::StringAlignment vAlign_ = Gdiplus::StringAlignmentCenter;
    int tag_ = 0;
    std::string name_;
    bool updating_ = false;
    std::unique_ptr<TKZMGraphicControlRect> startRect_, iconStartRect_, textStartRect_;
    int iconImageIndex_ = -1, backgroundImageIndex_ = -1;
    TCustomImageList* iconImages_ = nullptr;
    TCustomImageList* backgroundImages_ = nullptr;
    std::unique_ptr<TPicture> iconImage_, backgroundImage_;
    std::unique_ptr<Gdiplus::Bitmap> iconBitmap_, backgroundBitmap_;
    std::unique_ptr<TChangeLink> iconLink_, backgroundLink_;
    std::vector<TKZMLink*> subscribers_;
    Gdiplus::RectF backgroundRect_, iconRect_, textRect_, textBounds_;
};

class TKZMGraphicControls : public TOwnedCollection {
public:
    explicit TKZMGraphicControls(TPersistent* owner);
    ~TKZMGraphicControls() override;

    virtual TKZMGraphicControl* Add();
    TKZMGraphicControl* GetGraphicControl(int index) const;
    virtual void FreeItemsNotification(TKZMLink* link);
    virtual void RemoveFreeItemsNotification(TKZMLink* link);
    // The items' changes, passed on to every subscriber.
    void ItemChanged(TKZMLink* link);

protected:
    void Added(TCollectionItem* item) override;
    void Notify(TCollectionItem* item, TCollectionNotification action) override;
    void Update(TCollectionItem* item) override;

private:
    void tell(TCollectionItem* item, std::uint8_t kind);
    std::vector<TKZMLink*> subscribers_;
    std::unique_ptr<TKZMLink> ownLink_;
};
