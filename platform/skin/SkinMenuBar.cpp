#include "platform/skin/SkinMenuBar.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"

#include <QMenu>
#include <QWidget>

namespace {
constexpr int kItemPadding = 8;
}

TspSkinMainMenuBar::TspSkinMainMenuBar(TComponent* owner) : TspSkinStateControl(owner)
{
    SetSkinDataName("mainmenubar");
    SetBounds(0, 0, 200, 22);
    SetAlign(alTop);
}

int TspSkinMainMenuBar::AddItem(const std::string& caption, QMenu* menu)
{
    items_.push_back({caption, menu});
    Invalidate();
    return ItemCount() - 1;
}

TRect TspSkinMainMenuBar::ItemRect(int index) const
{
    if (index < 0 || index >= ItemCount())
        return {};
    // Widths come from the font the items are drawn with.
    TBitmap measure(1, 1);
    TCanvas* c = measure.Canvas();
    if (const TspDataSkinStdControl* e = StateEntry()) {
        c->Font()->SetName(e->FontName);
        c->Font()->SetHeight(-std::abs(e->FontHeight));
        c->Font()->SetStyle(e->FontStyle);
    } else {
        c->SetFont(Font());
    }
    int x = 2;
    for (int i = 0; i < index; ++i)
        x += c->TextWidth(items_[static_cast<std::size_t>(i)].caption) + 2 * kItemPadding;
    return {x, 1, x + c->TextWidth(items_[static_cast<std::size_t>(index)].caption) + 2 * kItemPadding, Height() - 1};
}

int TspSkinMainMenuBar::itemAt(int x, int y) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (ItemRect(i).Contains({x, y}))
            return i;
    return -1;
}

void TspSkinMainMenuBar::OpenItem(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    hot_ = index;
    Invalidate();
    QMenu* menu = items_[static_cast<std::size_t>(index)].menu;
    if (!menu)
        return;
    const TRect r = ItemRect(index);
    QObject::connect(
        menu, &QMenu::aboutToHide, menu,
        [this] {
            hot_ = -1;
            Invalidate();
        },
        Qt::SingleShotConnection);
    menu->popup(Widget()->mapToGlobal(QPoint(r.left, Height())));
}

void TspSkinMainMenuBar::MouseMove(TShiftState shift, int x, int y)
{
    TspSkinStateControl::MouseMove(shift, x, y);
    const int item = itemAt(x, y);
    if (item != hot_) {
        hot_ = item;
        Invalidate();
    }
}

void TspSkinMainMenuBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TspSkinStateControl::MouseDown(button, shift, x, y);
    if (button == mbLeft)
        OpenItem(itemAt(x, y));
}

void TspSkinMainMenuBar::Dispatch(TMessage& message)
{
    TspSkinStateControl::Dispatch(message);
    if (message.Msg == CM_MOUSELEAVE && hot_ >= 0) {
        const QMenu* open = items_[static_cast<std::size_t>(hot_)].menu;
        if (!open || !open->isVisible()) {
            hot_ = -1;
            Invalidate();
        }
    }
}

void TspSkinMainMenuBar::drawItems(TBitmap* bitmap)
{
    for (int i = 0; i < ItemCount(); ++i) {
        const TRect r = ItemRect(i);
        const bool hot = i == hot_;
        const TspDataSkinStdControl* e = StateEntry();
        if (hot && e && !e->ActiveItemRect.IsEmpty()) {
            TspDataSkinStdControl part("", "mainmenubar");
            part.PictureIndex = e->PictureIndex;
            part.LeftTopPoint = e->ItemLeftTopPoint;
            part.RightTopPoint = {e->ItemRightBottomPoint.x, e->ItemLeftTopPoint.y};
            part.LeftBottomPoint = {e->ItemLeftTopPoint.x, e->ItemRightBottomPoint.y};
            part.RightBottomPoint = e->ItemRightBottomPoint;
            part.ClientRect = {e->ItemLeftTopPoint, e->ItemRightBottomPoint};
            DrawEntryPicture(SkinData(), part, e->ActiveItemRect, bitmap, r);
        } else if (hot) {
            bitmap->Canvas()->Brush()->SetColor(SkinColor("cHighLight", clHighlight));
            bitmap->Canvas()->FillRect(r);
        }
        const TColor plain = SkinColor(hot ? "cHighLightText" : "cMenuText", hot ? clHighlightText : clMenuText);
        DrawItemText(bitmap, items_[static_cast<std::size_t>(i)].caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     plain, hot);
    }
}

void TspSkinMainMenuBar::CreateControlDefaultImage(TBitmap* bitmap)
{
    bitmap->Canvas()->Brush()->SetColor(SkinColor("cMenu", clMenu));
    bitmap->Canvas()->FillRect({0, 0, bitmap->Width(), bitmap->Height()});
    drawItems(bitmap);
}

void TspSkinMainMenuBar::CreateControlSkinImage(TBitmap* bitmap)
{
    if (!DrawEntryPicture(SkinData(), *StateEntry(), StateEntry()->SkinRect, bitmap,
                          {0, 0, bitmap->Width(), bitmap->Height()})) {
        CreateControlDefaultImage(bitmap);
        return;
    }
    drawItems(bitmap);
}
