/*
 * Links skinned components and controls to a skin object and gives controls their paint path.
 * MoveClient keeps each object registered with the one skin object it points at; SetSkinData and
 * the component's destructor go through it, while the control's destructor calls RemoveClient
 * directly. ChangeSkinData looks the entry up by name and keeps it only when AcceptsEntry agrees.
 * Paint renders the whole control into a bitmap through PaintToBitmap, which picks the skin or
 * plain image and then adds the focus mark. The free functions draw a plain frame and an entry's
 * picture, either copied as one piece or composed as nine parts and cached per size.
 */
#include "platform/skin/SkinControls.h"

#include "platform/skin/SkinPicture.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinPictureCache.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ParentImage.h"

namespace {

// Moves a client from the skin object it follows to another one; false when it is the same.
bool MoveClient(TspSkinClient* client, TspSkinData*& current, TspSkinData* next)
{
    // Returning false for the same object lets callers skip ChangeSkinData, so assigning the
    // current skin again, or null twice, repaints nothing.
    if (next == current)
        return false;
    // The old skin object drops this client before the pointer moves, so it stops sending this
    // client its messages and freed notice.
    if (current)
        current->RemoveClient(client);
    current = next;
    // A null next leaves the client registered with no skin object.
    if (current)
        current->AddClient(client);
    return true;
}

} // namespace

TspSkinComponent::TspSkinComponent(TComponent* owner) : TComponent(owner) {}

// Setting null unregisters the component so its skin object never calls a destroyed client; inside
// the destructor the ChangeSkinData this triggers resolves to this class's empty version, not an
// override.
TspSkinComponent::~TspSkinComponent() { SetSkinData(nullptr); }

void TspSkinComponent::SetSkinData(TspSkinData* skinData)
{
    if (MoveClient(this, skinData_, skinData))
        ChangeSkinData();
}

void TspSkinComponent::SkinDataFreed(TspSkinData* skinData)
{
    // A freed notice from any other skin object is ignored.
    if (skinData == skinData_)
        SetSkinData(nullptr);
}

void TspSkinComponent::SkinDataMessage(unsigned msg, TspSkinData*, int)
{
    // Only SP_CHANGESKINDATA reaches the hook; the before and after messages change nothing for a
    // component.
    if (msg == SP_CHANGESKINDATA)
        ChangeSkinData();
}

TspSkinControl::TspSkinControl(TComponent* owner) : TCustomControl(owner) {}

TspSkinControl::~TspSkinControl()
{
    // RemoveClient is called directly rather than SetSkinData, so no ChangeSkinData or Invalidate
    // runs on a control being destroyed.
    if (skinData_)
        skinData_->RemoveClient(this);
}

void TspSkinControl::SetSkinData(TspSkinData* skinData)
{
    if (MoveClient(this, skinData_, skinData))
        ChangeSkinData();
}

void TspSkinControl::SetSkinDataName(const std::string& name)
{
    if (name == skinDataName_)
        return;
    skinDataName_ = name;
    ChangeSkinData();
}

void TspSkinControl::SkinDataFreed(TspSkinData* skinData)
{
    if (skinData == skinData_)
        SetSkinData(nullptr);
}

void TspSkinControl::SkinDataMessage(unsigned msg, TspSkinData* skinData, int param)
{
    // Skin messages take the control's own message path (WParam carries the skin object), so
    // Dispatch below and any derived handler see them.
    Perform(msg, reinterpret_cast<WPARAM>(skinData), param);
}

bool TspSkinControl::AcceptsEntry(const TspDataSkinControl* entry) const { return entry != nullptr; }

void TspSkinControl::ChangeSkinData()
{
    // Cleared first, so an empty skin, a failed lookup or a rejected entry all leave the control
    // on its plain look.
    entry_ = nullptr;
    if (skinData_ && !skinData_->Empty()) {
        TspDataSkinControl* found = skinData_->Control(skinData_->GetControlIndex(skinDataName_));
        if (AcceptsEntry(found))
            entry_ = found;
    }
    Invalidate();
}

void TspSkinControl::PaintToBitmap(TBitmap* bitmap)
{
    bitmap->SetSize(std::max(Width(), 0), std::max(Height(), 0));
    if (bitmap->Empty())
        return;
    // A non-null entry is the precondition of every CreateControlSkinImage, which may dereference
    // it without checking.
    if (entry_)
        CreateControlSkinImage(bitmap);
    else
        CreateControlDefaultImage(bitmap);
    // The mark goes on top of either look. With the default FocusRect, a control 4 pixels wide or
    // narrower gives an empty mark and none is drawn: width 4 shrinks by 2 on each side to 0.
    if (Focused())
        if (const TRect mark = FocusRect(); !mark.IsEmpty())
            bitmap->Canvas()->DrawFocusRect(mark);
}

TRect TspSkinControl::FocusRect() const
{
    TRect r = ClientRect();
    InflateRect(&r, -2, -2);
    return r;
}

void TspSkinControl::Paint()
{
    TBitmap image;
    PaintToBitmap(&image);
    if (!image.Empty())
        Canvas()->Draw(0, 0, &image);
}

void TspSkinControl::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case WM_ERASEBKGND: // the bitmap covers every pixel
        message.Result = 1;
        return;
    // Dropping the entry before the load makes any paint between the two messages use the plain
    // look.
    case SP_BEFORECHANGESKINDATA: entry_ = nullptr; return;
    case SP_CHANGESKINDATA: ChangeSkinData(); return;
    case SP_AFTERCHANGESKINDATA: return;
    case WM_MOVE: // a control showing its parent's picture shows another part of it
        Invalidate();
        break;
    case WM_SIZE: // children showing this control's picture show the new one
        // Children are invalidated before the base class handles the size change.
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->Invalidate();
        break;
    default: break;
    }
    TCustomControl::Dispatch(message);
    // These are repainted after the base handling, so the new image sees the changed enabled
    // state, text, font or focus.
    if (message.Msg == CM_ENABLEDCHANGED || message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED ||
        message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS)
        Invalidate();
}

TColor TspSkinControl::SkinColor(const char* name, TColor systemColor) const
{
    // ColorToRGB turns a system colour constant into a plain RGB value, both as the fallback
    // handed to the skin's colour table and when there is no skin.
    return skinData_ && !skinData_->Empty() ? skinData_->SkinColors().Get(name, ColorToRGB(systemColor))
                                            : ColorToRGB(systemColor);
}

TspPopupColors TspSkinControl::PopupColors(const char* ground, TColor systemGround, const char* text,
                                           TColor systemText) const
{
    // All seven colours go to ReadablePopupColors, which decides the colours actually used.
    return ReadablePopupColors({SkinColor(ground, systemGround), SkinColor(text, systemText),
                                SkinColor("cHighLight", clHighlight), SkinColor("cHighLightText", clHighlightText),
                                SkinColor("cBtnFace", clBtnFace), SkinColor("cBtnShadow", clBtnShadow),
                                SkinColor("cGrayText", clGrayText)});
}

TBitmap* TspSkinControl::EntryPicture() const
{
    return skinData_ && entry_ ? skinData_->Picture(entry_->PictureIndex) : nullptr;
}

void TspSkinControl::DrawParentBackground(TBitmap* bitmap)
{
    // When the parent's image was drawn nothing else is needed; otherwise the face colour fills
    // the bitmap.
    if (DrawParentImage(this, bitmap->Canvas()))
        return;
    bitmap->Canvas()->Brush()->SetColor(SkinColor("cBtnFace", clBtnFace));
    bitmap->Canvas()->FillRect({0, 0, bitmap->Width(), bitmap->Height()});
}

bool TspSkinCustomControl::AcceptsEntry(const TspDataSkinControl* entry) const
{
    // Only custom-control entries are admitted, which is what makes the static_cast in CustomEntry
    // valid.
    return dynamic_cast<const TspDataSkinCustomControl*>(entry) != nullptr;
}

const TspDataSkinCustomControl* TspSkinCustomControl::CustomEntry() const
{
    return static_cast<const TspDataSkinCustomControl*>(SkinEntry());
}

void TspSkinCustomControl::CreateControlDefaultImage(TBitmap* bitmap)
{
    bitmap->Canvas()->Brush()->SetColor(SkinColor("cBtnFace", clBtnFace));
    bitmap->Canvas()->FillRect({0, 0, bitmap->Width(), bitmap->Height()});
}

void TspSkinCustomControl::CreateControlSkinImage(TBitmap* bitmap)
{
    // Runs only with an entry set (see PaintToBitmap), so CustomEntry is non-null here.
    if (!DrawEntryPicture(SkinData(), *CustomEntry(), CustomEntry()->SkinRect, bitmap,
                          {0, 0, bitmap->Width(), bitmap->Height()}))
        CreateControlDefaultImage(bitmap);
}

void DrawPlainFrame(TBitmap* bitmap, const TRect& r, TColor light, TColor dark, bool sunken)
{
    TCanvas* c = bitmap->Canvas();
    // Raised: light top and left, dark right and bottom; sunken swaps the two colours. The path
    // runs up the left edge, across the top, down the right and back along the bottom.
    c->Pen()->SetColor(sunken ? dark : light);
    c->MoveTo(r.left, r.bottom - 1);
    c->LineTo(r.left, r.top);
    c->LineTo(r.right - 1, r.top);
    c->Pen()->SetColor(sunken ? light : dark);
    c->LineTo(r.right - 1, r.bottom - 1);
    c->LineTo(r.left - 1, r.bottom - 1);
}

bool EntryPictureStretches(const TspDataSkinCustomControl& entry, const TRect& part)
{
    // Nine-part drawing needs CheckCorrectSkinRectParam to accept the corners and a non-empty
    // client rectangle.
    return CheckCorrectSkinRectParam(part, entry.ClientRect, entry.LeftTopPoint, entry.RightTopPoint,
                                     entry.LeftBottomPoint, entry.RightBottomPoint) &&
           !entry.ClientRect.IsEmpty();
}

TSize FixedEntrySize(const TspSkinData* skinData, const TspDataSkinCustomControl& entry)
{
    const TBitmap* picture = skinData ? skinData->Picture(entry.PictureIndex) : nullptr;
    const TRect& r = entry.SkinRect;
    // A stretchable entry reports no fixed size, so a control using it keeps any size.
    if (!picture || r.IsEmpty() || r.right > picture->Width() || r.bottom > picture->Height() ||
        EntryPictureStretches(entry, r))
        return {};
    return {r.Width(), r.Height()};
}

bool DrawEntryPicture(const TspSkinData* skinData, const TspDataSkinCustomControl& entry, const TRect& part,
                      TBitmap* target, const TRect& dest)
{
    TBitmap* picture = skinData ? skinData->Picture(entry.PictureIndex) : nullptr;
    // The part must lie inside the picture; only its right and bottom edges are checked against
    // the picture's size.
    if (!picture || part.IsEmpty() || dest.IsEmpty() || part.right > picture->Width() ||
        part.bottom > picture->Height())
        return false;
    if (!EntryPictureStretches(entry, part)) {
        // Without nine parts the whole part is copied into dest, scaled when the sizes differ.
        target->Canvas()->CopyRect(dest, picture->Canvas(), part);
        return true;
    }
    // Controls repaint their faces at the same few sizes: each is composed once.
    const TspComposedPictureKey key{picture->ChangeStamp(), part,
                                    entry.ClientRect,       entry.LeftTopPoint,
                                    entry.RightTopPoint,    entry.LeftBottomPoint,
                                    entry.RightBottomPoint, TSize(dest.Width(), dest.Height())};
    const std::shared_ptr<TBitmap> composed =
        TspComposedPictureCache::Shared().Picture(key, [&](TBitmap& face) {
            DrawSkinRect(picture, &face, TRect(0, 0, face.Width(), face.Height()), part, entry.ClientRect,
                         entry.LeftTopPoint, entry.RightTopPoint, entry.LeftBottomPoint, entry.RightBottomPoint);
        });
    // True is returned even when the cache yields no picture and nothing is drawn.
    if (composed)
        target->Canvas()->Draw(dest.left, dest.top, composed.get());
    return true;
}
