/*
 * Paints the hint window and sizes it for its text, following a skin object through a private
 * SkinLink component that the window owns. Before the skin changes, the link clears the cached
 * entry; afterwards it calls changeSkinData, which looks the named panel entry up again and
 * repaints. CalcHintRect and PaintToBitmap share margins and setTextFont, so the size measured for
 * a text matches where it is drawn. Margins come from the entry's client rectangle only when its
 * picture stretches; otherwise fixed 3-pixel margins apply.
 */
#include "platform/skin/SkinHintWindow.h"

#include "platform/skin/SkinControls.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"

#include <algorithm>

namespace {

// DT_NOPREFIX shows an ampersand as itself. Measuring and drawing use the same flags, so the wrap
// found by CalcHintRect is the one painted.
constexpr unsigned kTextFlags = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
// Left, top, right and bottom space of the plain look.
const TRect kPlainMargins{3, 3, 3, 3};

} // namespace

// Follows the skin object for the window.
class TspSkinHintWindow::SkinLink : public TspSkinComponent {
public:
    explicit SkinLink(TspSkinHintWindow& window) : TspSkinComponent(nullptr), window_(window) {}

    void SkinDataMessage(unsigned msg, TspSkinData* skinData, int param) override
    {
        // The entry is cleared before the skin data changes, so nothing uses an entry of the old
        // skin until changeSkinData looks it up again.
        if (msg == SP_BEFORECHANGESKINDATA)
            window_.entry_ = nullptr;
        TspSkinComponent::SkinDataMessage(msg, skinData, param);
    }

protected:
    void ChangeSkinData() override { window_.changeSkinData(); }

private:
    TspSkinHintWindow& window_;
};

TspSkinHintWindow::TspSkinHintWindow(TComponent* owner) : THintWindow(owner), link_(std::make_unique<SkinLink>(*this))
{
}

TspSkinHintWindow::~TspSkinHintWindow()
{
    // The link's own destructor would call back into this half-destroyed window.
    link_->SetSkinData(nullptr);
}

TspSkinData* TspSkinHintWindow::SkinData() const { return link_->SkinData(); }

void TspSkinHintWindow::SetSkinData(TspSkinData* skinData) { link_->SetSkinData(skinData); }

void TspSkinHintWindow::SetSkinDataName(const std::string& name)
{
    skinDataName_ = name;
    changeSkinData();
}

void TspSkinHintWindow::changeSkinData()
{
    const TspSkinData* skinData = SkinData();
    // An empty skin counts as no skin: the entry stays null and the plain look is used.
    entry_ = skinData && !skinData->Empty() ? skinData->FindControl<TspDataSkinPanelControl>(skinDataName_) : nullptr;
    Invalidate();
}

TColor TspSkinHintWindow::skinColor(const char* name, TColor systemColor) const
{
    const TspSkinData* skinData = SkinData();
    // Both paths return RGB. A colour name missing from the skin yields the system colour.
    return skinData && !skinData->Empty() ? skinData->SkinColors().Get(name, ColorToRGB(systemColor))
                                          : ColorToRGB(systemColor);
}

TRect TspSkinHintWindow::margins() const
{
    // E.g. SkinRect 40x30 with ClientRect (5,4,35,26) gives margins 5, 4, 5 and 4.
    if (!entry_ || !EntryPictureStretches(*entry_, entry_->SkinRect))
        return kPlainMargins;
    return {entry_->ClientRect.left, entry_->ClientRect.top, entry_->SkinRect.Width() - entry_->ClientRect.right,
            entry_->SkinRect.Height() - entry_->ClientRect.bottom};
}

void TspSkinHintWindow::setTextFont(TCanvas* c) const
{
    if (entry_) {
        c->Font()->SetName(entry_->FontName);
        c->Font()->SetHeight(-std::abs(entry_->FontHeight));
        c->Font()->SetStyle(entry_->FontStyle);
        c->Font()->SetColor(entry_->FontColor);
    } else {
        c->SetFont(Font());
        c->Font()->SetColor(skinColor("cInfoText", clInfoText));
    }
}

TRect TspSkinHintWindow::CalcHintRect(int maxWidth, const std::string& text, void*)
{
    const TRect m = margins();
    TBitmap measure(1, 1);
    setTextFont(measure.Canvas());
    // At least 1 pixel wide, so a maxWidth smaller than the margins still leaves DrawText a width
    // to wrap at.
    TRect r{0, 0, std::max(maxWidth - m.left - m.right, 1), 0};
    // DT_CALCRECT only measures: it sets r's height to fit the wrapped text and can narrow its
    // width to the longest line.
    measure.Canvas()->DrawText(text, r, kTextFlags | DT_CALCRECT);
    return {0, 0, r.Width() + m.left + m.right, r.Height() + m.top + m.bottom};
}

void TspSkinHintWindow::PaintToBitmap(TBitmap* bitmap)
{
    // Negative sizes are clamped, so a window not yet sized gives an empty bitmap and nothing is
    // painted.
    bitmap->SetSize(std::max(Width(), 0), std::max(Height(), 0));
    if (bitmap->Empty())
        return;
    TCanvas* c = bitmap->Canvas();
    const TRect whole{0, 0, bitmap->Width(), bitmap->Height()};
    // The plain look applies when there is no entry or its picture cannot be drawn: the hint
    // background with a one-pixel frame in the text colour.
    if (!entry_ || !DrawEntryPicture(SkinData(), *entry_, entry_->SkinRect, bitmap, whole)) {
        c->Brush()->SetColor(skinColor("cInfoBk", clInfoBk));
        c->FillRect(whole);
        c->Brush()->SetColor(skinColor("cInfoText", clInfoText));
        c->FrameRect(whole);
    }
    setTextFont(c);
    c->Brush()->SetStyle(bsClear);
    const TRect m = margins();
    TRect text{m.left, m.top, whole.right - m.right, whole.bottom - m.bottom};
    c->DrawText(Caption(), text, kTextFlags);
}

void TspSkinHintWindow::Paint()
{
    TBitmap image;
    PaintToBitmap(&image);
    // The window is painted from the finished image in one step. An empty image leaves the canvas
    // untouched.
    if (!image.Empty())
        Canvas()->Draw(0, 0, &image);
}
