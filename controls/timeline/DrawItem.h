#pragma once
// The common base of everything drawn in a timeline's lines area: rows (lines and
// groups) and selections. An item keeps its rectangle in container coordinates, its
// state flags, caption, font and skin entry, and paints through a cache: it renders
// itself into an off-screen bitmap only when its content changed (NeedRebuild) and
// otherwise only copies the cached image onto the container's surface.
#include "controls/timeline/TimeLineParam.h"
#include "foundation/DrawingHelpers.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/LifeGuard.h"
#include "platform/vcl/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TBitmap;
class TKZMDrawItem3;
namespace Gdiplus {
class Bitmap;
class Graphics;
} // namespace Gdiplus

// What the pointer is over when the timeline asks whether it may show an editing cursor.
enum TKZMTLTryChangeCursor : std::uint8_t {
    tccHeadEdge = 0,      // the right edge of a line's head
    tccLineBottom = 1,    // a line's bottom edge
    tccGroupBottom = 2,   // a group's bottom edge
    tccSelStart = 3,      // a selection's start edge
    tccSelEnd = 4,        // a selection's end edge
    tccFadeIn = 5,        // a selection's fade-in handle
    tccFadeOut = 6,       // a selection's fade-out handle
    tccEnvelopeCurve = 7, // an envelope curve
    tccEnvelopePoint = 8, // an envelope point
    tccSelBody = 9,       // a selection's body
};

// The cursor query of the timeline: Accept false refuses the editing cursor and the gesture.
using TKZMTryChangeCursorEvent =
    std::function<void(TObject* Sender, void* TLSender, TKZMTLTryChangeCursor Type, bool& Accept)>;

// The timeline's cursor table entries that its items show.
constexpr TCursor crTLHand = 15;      // a selection's body
constexpr TCursor crTLMoveV = 22;     // a row's bottom edge, an envelope curve
constexpr TCursor crTLMoveR = 23;     // a fade-in handle
constexpr TCursor crTLMoveL = 24;     // a fade-out handle
constexpr TCursor crTLMoveH = 25;     // the right edge of a line's head
constexpr TCursor crTLCloseHand = 26; // while a row or selection is dragged
constexpr TCursor crTLMoveLB = 27;    // a selection's start edge
constexpr TCursor crTLMoveRB = 28;    // a selection's end edge
constexpr TCursor crTLMove = 29;      // an envelope point

// The item kinds.
constexpr int kItemLine = 0;
constexpr int kItemGroup = 1;
constexpr int kItemSelection = 2;

class TKZMDrawItem3 {
public:
    TKZMDrawItem3();
    virtual ~TKZMDrawItem3();
    TKZMDrawItem3(const TKZMDrawItem3&) = delete;
    TKZMDrawItem3& operator=(const TKZMDrawItem3&) = delete;

    int Kind() const { return kind_; }
    TKZMTimeLineParam3* Param() const { return param_; }
    void SetParam(TKZMTimeLineParam3* param) { param_ = param; }

    virtual int GetHeight() const;
    virtual void GetSkinData();
    virtual void SetSkinName(const std::string& name);
    virtual TFont* GetFont();
    virtual void SetSelected(bool selected);
    virtual void SetVisible(bool visible);
    virtual void SetEnabled(bool enabled);
    // Copies the attributes of another font object; the item's own does nothing.
    virtual void SetFont(const TFont* font);
    virtual void SetShowHint(bool showHint) { showHint_ = showHint; }
    virtual bool IsVisible() const;
    virtual int HitTest(const TPoint& point, TKZMDrawItem3* item) = 0;
    // The time ruler's scale changed.
    virtual void Zoom() = 0;
    virtual void SetDrawRect(const TRect& rect, bool fromPixels);
    virtual int MouseDown(TMouseButton button, TShiftState shift, int x, int y) = 0;
    virtual int MouseUp(TMouseButton button, TShiftState shift, int x, int y) = 0;
    virtual int MouseMove(TShiftState shift, int x, int y, const TKZMTryChangeCursorEvent& query, bool& accept) = 0;
    // Right and bottom edges lie outside the item.
    virtual bool DblClick(const TPoint& point);
    virtual void RedrawMe();
    virtual TRect GetRectForPaint() = 0;
    virtual void DrawItem(TBitmap* bitmap, Gdiplus::Graphics* graphics) = 0;
    // An opaque fill, only while DefaultDraw.
    virtual void DrawItemRect(TBitmap* bitmap, const TRect& rect, TColor color);
    virtual void DrawInternalArea(TBitmap*, Gdiplus::Graphics*, const TRect&) {}
    // What is drawn here is never suppressed by OnBeginDraw.
    virtual void DrawAfterEvent(TBitmap*, Gdiplus::Graphics*) {}
    // Renders when stale, then copies the cached image to the paint rectangle.
    virtual void Draw(TBitmap* target, Gdiplus::Graphics* graphics);
    virtual void DrawBitmap(Gdiplus::Graphics* graphics, const TRect& rect);
    // The item's rectangle in the timeline's coordinates.
    virtual TRect GetItemRect(bool full) = 0;

    bool Visible() const { return visible_; }
    bool Selected() const { return selected_; }
    bool Enabled() const { return enabled_; }
    bool ShowHint() const { return showHint_; }
    bool DefaultDraw() const { return defaultDraw_; }
    const TRect& DrawRect() const { return drawRect_; }
    const TRect& ViewRect() const { return viewRect_; }
    int Height() const { return height_; }
    int Width() const { return width_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TKZMAlignStyle TLTextAlign() const { return textAlign_; }
    void SetTLTextAlign(TKZMAlignStyle align);
    const std::string& SkinName() const { return skinName_; }
    int SkinIndex() const { return skinIndex_; }
    TKZMDrawItem3* Parent() const { return parent_; }
    void SetParent(TKZMDrawItem3* parent) { parent_ = parent; }
    // A new bitmap whose canvas font is the item's; the caller owns it.
    std::unique_ptr<TBitmap> CreateBitmap(int width, int height);
    const Gdiplus::Bitmap* CachedImage() const { return cachedImage_.get(); }
    bool HasSkinPicture() const { return skinPicture_ != nullptr; }
    // Dies with the item: a caller that runs an event handler checks it afterwards,
    // since the handler may have deleted the item.
    TLifeToken LifeToken() const { return lifeGuard_.MakeToken(); }

    // The text the container shows as the item's hint while the pointer rests on it.
    std::string Hint;
    // The cached image is stale: the next Draw renders again.
    bool NeedRebuild = true;
    // The last answer of the timeline's cursor query for this item.
    bool CursorAccepted = true;
    // A line marks its selections with it while it pushes them aside.
    int MoveMark = 0;
    // The mouse gesture in progress of a derived class.
    int MouseState = 0;
    // Position in the owner's list.
    int Index = -1;
    // The owner's repaint request for this item.
    std::function<void(TKZMDrawItem3* item)> OnRedraw;

protected:
    // Drops the pre-rendered skin background.
    void DropSkinPicture();
    // The control passed as Sender of every event.
    TObject* Sender() const;
    // The container's window, or null.
    TWinControl* Container() const;
    void SetContainerCursor(TCursor cursor) const;

    int kind_ = kItemLine;
    bool visible_ = true;
    bool selected_ = false;
    bool enabled_ = true;
    bool showHint_ = false;
    bool defaultDraw_ = true;
    int height_ = 0;
    int width_ = 0;
    TRect drawRect_;
    TRect viewRect_;
    std::string caption_;
    std::unique_ptr<TFont> font_;
    TKZMDrawItem3* parent_ = nullptr;
    TKZMAlignStyle textAlign_ = alsCenterCenter;
    int skinIndex_ = -1;
    std::string skinName_;
    std::unique_ptr<TBitmap> skinPicture_;
    std::unique_ptr<Gdiplus::Bitmap> cachedImage_;
    TKZMTimeLineParam3* param_ = nullptr;

private:
    TLifeGuard lifeGuard_;
};
