/*
 * Implements the base item's state setters, visibility test and cached painting. Each setter
 * returns early when the value is unchanged, drops the skin picture where the look depends on that
 * state, and calls RedrawMe. RedrawMe sets NeedRebuild and calls OnRedraw. Draw refreshes the skin
 * index, and when NeedRebuild is set it renders a new bitmap through OnBeginDraw, DrawItem,
 * OnEndDraw and DrawAfterEvent and turns it into the GDI+ cache. It then copies that cache to the
 * paint rectangle.
 */
#include "controls/timeline/DrawItem.h"

#include "controls/timeline/ItemQueries.h"
#include "controls/timeline/LineContainerLink.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/GdiPlus.h"

TKZMDrawItem3::TKZMDrawItem3() : font_(std::make_unique<TFont>()) {}

TKZMDrawItem3::~TKZMDrawItem3() = default;

void TKZMDrawItem3::DropSkinPicture() { skinPicture_.reset(); }

TObject* TKZMDrawItem3::Sender() const { return param_ ? param_->Owner : nullptr; }

TWinControl* TKZMDrawItem3::Container() const
{
    return param_ && param_->Container ? ContainerWindow(param_->Container) : nullptr;
}

void TKZMDrawItem3::SetContainerCursor(TCursor cursor) const
{
    if (TWinControl* container = Container())
        container->SetCursor(cursor);
}

int TKZMDrawItem3::GetHeight() const { return height_; }

void TKZMDrawItem3::GetSkinData()
{
    const TspSkinData* skin = timeline::ContainerSkin(param_);
    // Without a skin, or with an empty one, the index is -1.
    const int index = skin && !skin->Empty() ? skin->GetControlIndex(skinName_) : -1;
    // The pre-rendered picture is dropped only when the index changes, so refreshing on every Draw
    // costs nothing otherwise.
    if (index != skinIndex_)
        DropSkinPicture();
    skinIndex_ = index;
}

void TKZMDrawItem3::SetSkinName(const std::string& name)
{
    if (name == skinName_)
        return;
    skinName_ = name;
    GetSkinData();
    RedrawMe();
}

TFont* TKZMDrawItem3::GetFont() { return font_.get(); }

void TKZMDrawItem3::SetSelected(bool selected)
{
    // A disabled item refuses to be selected but can still be deselected.
    if ((selected && !enabled_) || selected == selected_)
        return;
    DropSkinPicture();
    selected_ = selected;
    // A disabled item stores the deselection, without a redraw or an event.
    if (!enabled_)
        return;
    RedrawMe();
    // OnItemSelected fires only on selection, not on deselection.
    if (selected && param_ && param_->OnItemSelected)
        param_->OnItemSelected(nullptr, this);
}

void TKZMDrawItem3::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    // When a handler is set it replaces the redraw; the container reacts to the change instead.
    if (param_ && param_->OnItemVisible)
        param_->OnItemVisible(this);
    else
        RedrawMe();
}

void TKZMDrawItem3::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    DropSkinPicture();
    enabled_ = enabled;
    RedrawMe();
}

void TKZMDrawItem3::SetFont(const TFont* font)
{
    // A null font, or the item's own font, would make Assign pointless, so both return early.
    if (!font || font == font_.get())
        return;
    font_->Assign(font);
    RedrawMe();
}

bool TKZMDrawItem3::IsVisible() const
{
    // A rect lying wholly left of or above the container is not visible.
    if (!visible_ || !param_ || drawRect_.right < 0 || drawRect_.bottom < 0)
        return false;
    const TWinControl* container = Container();
    // With a container, a top of 300 against a height of 250 is not visible. Without a container,
    // only the checks above apply.
    return !container || (drawRect_.top <= container->Height() && drawRect_.left <= container->Width());
}

void TKZMDrawItem3::SetDrawRect(const TRect& rect, bool)
{
    // Only a size change makes the cache stale: moving (0,0,100,20) to (50,0,150,20) keeps the
    // cached image.
    if (rect.Width() != drawRect_.Width() || rect.Height() != drawRect_.Height()) {
        NeedRebuild = true;
        DropSkinPicture();
    }
    drawRect_ = rect;
    viewRect_ = rect;
    height_ = rect.bottom - rect.top;
    width_ = rect.right - rect.left;
}

bool TKZMDrawItem3::DblClick(const TPoint& point)
{
    // A point outside the rect fires no event and returns false.
    if (!PtInRect(&drawRect_, point))
        return false;
    if (param_ && param_->OnDblClick)
        param_->OnDblClick(Sender(), this, 0);
    return true;
}

void TKZMDrawItem3::RedrawMe()
{
    NeedRebuild = true;
    if (OnRedraw)
        OnRedraw(this);
}

void TKZMDrawItem3::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    RedrawMe();
}

void TKZMDrawItem3::SetTLTextAlign(TKZMAlignStyle align)
{
    if (align == textAlign_)
        return;
    textAlign_ = align;
    RedrawMe();
}

std::unique_ptr<TBitmap> TKZMDrawItem3::CreateBitmap(int width, int height)
{
    // Negative sizes become 0.
    auto bitmap = std::make_unique<TBitmap>(std::max(0, width), std::max(0, height));
    if (TFont* font = GetFont())
        bitmap->Canvas()->SetFont(font);
    return bitmap;
}

void TKZMDrawItem3::DrawItemRect(TBitmap* bitmap, const TRect& rect, TColor color)
{
    // Does nothing once OnBeginDraw has turned off default drawing.
    if (!defaultDraw_ || !bitmap)
        return;
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(ColorToRGB(color));
    canvas->FillRect(rect);
}

void TKZMDrawItem3::Draw(TBitmap* target, Gdiplus::Graphics* graphics)
{
    if (!target || !graphics || !IsVisible())
        return;
    GetSkinData();
    const TRect rc = GetRectForPaint();
    // A negative size draws nothing and keeps NeedRebuild as it is.
    if (rc.Width() < 0 || rc.Height() < 0)
        return;
    if (NeedRebuild) {
        cachedImage_.reset();
        std::unique_ptr<TBitmap> image = CreateBitmap(rc.Width(), rc.Height());
        {
            Gdiplus::Graphics imageGraphics(image->Canvas());
            // Reset on each render, so a refusal by an earlier OnBeginDraw does not carry over.
            defaultDraw_ = true;
            const TRect r(0, 0, rc.Width(), rc.Height());
            if (param_ && param_->OnBeginDraw)
                param_->OnBeginDraw(Sender(), this, image->Canvas(), r, defaultDraw_);
            DrawItem(image.get(), &imageGraphics);
            // OnEndDraw is skipped when OnBeginDraw took over the drawing, but DrawAfterEvent
            // always runs.
            if (defaultDraw_ && param_ && param_->OnEndDraw)
                param_->OnEndDraw(Sender(), this, image->Canvas(), r);
            DrawAfterEvent(image.get(), &imageGraphics);
        }
        cachedImage_.reset(Gdiplus::Bitmap::FromHBITMAP(image->Handle(), nullptr));
    }
    DrawBitmap(graphics, rc);
    // Cleared only after a render or a copy, so an early return keeps the item stale.
    NeedRebuild = false;
}

void TKZMDrawItem3::DrawBitmap(Gdiplus::Graphics* graphics, const TRect& rect)
{
    if (!graphics)
        return;
    if (cachedImage_) {
        graphics->DrawImage(cachedImage_.get(), rect.left, rect.top);
        return;
    }
    // Without a cache, a 0×0 bitmap is drawn, so nothing shows.
    Gdiplus::Bitmap empty(0, 0);
    graphics->DrawImage(&empty, rect.left, rect.top);
}
