/*
 * Implements the transition list and its items. The constructor creates the catalogue and
 * transformer engine objects and turns on owner data. Fill copies a category's effects from the
 * catalogue into entries_ and sets the item count, and OwnerDataFetch copies an entry onto the
 * item the list asks for. LargeImagesChange turns pictures 0 and 1 of LargeImages into engine
 * sources. RenderEntry feeds those sources to the transformer with the ComposeScript text and
 * stores the resulting bitmap in the entry's Frame. DrawIcon centers that bitmap, and
 * UpdateProgress steps an item's progress and renders it again.
 */
#include "controls/lists/VideoComposeListView.h"

#include "controls/audio/Mediautils.h"
#include "platform/engine/HRCheck.h"
#include "platform/engine/ImageCompose.h"
#include "platform/engine/ImageTransforms.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

// From -0.1, about 100 steps pass before progress goes above 0.9 and wraps around.
constexpr double kComposeStep = 0.01;

} // namespace

// ---- item

void TVideoComposeListItem::SetDefaultProgress(double progress)
{
    // An equal value leaves progress_ alone, so an animation under way is not reset by a repeated
    // fetch.
    if (progress != defaultProgress_)
        defaultProgress_ = progress_ = progress;
}

void TVideoComposeListItem::UpdateProgress()
{
    progress_ += kComposeStep;
    // 0.9 plus one step gives 0.91, which wraps to -0.1. RenderEntry then gets a time of about -10
    // through 90.
    if (progress_ > 0.9)
        progress_ = -0.1;
    UpdateImage();
}

void TVideoComposeListItem::UpdateImage()
{
    // Only a TVideoComposeListView owner renders; any other owner leaves the item as it is.
    if (auto* view = dynamic_cast<TVideoComposeListView*>(ListView()))
        view->RenderEntry(Index(), effectID_, progress_);
}

void TVideoComposeListItem::DrawIcon(TCanvas* canvas, const TRect& rect)
{
    auto* view = dynamic_cast<TVideoComposeListView*>(ListView());
    if (!view)
        return;
    // Report and list styles draw the base item's icon; only icon view shows the rendered still.
    if (view->ViewStyle() != vsIcon) {
        TDynamicListItem::DrawIcon(canvas, rect);
        return;
    }
    const tagCopmposeItem* entry = view->Entry(Index());
    if (!entry || !entry->Frame)
        return;
    TBitmap* frame = entry->Frame.get();
    // Centered in the rect: a rect from 0 to 100 and a frame 60 wide put the frame at x = 20.
    canvas->Draw((rect.left + rect.right - frame->Width()) / 2, (rect.top + rect.bottom - frame->Height()) / 2, frame);
}

// ---- view

TVideoComposeListView::TVideoComposeListView(TComponent* owner) : TDynamicListView(owner)
{
    // The query methods and RenderEntry check these pointers for null before using them.
    KZMCreateInstance("ImageCompose3", catalogue_);
    KZMCreateInstance("ImageTransforms", transformer_);
    if (catalogue_)
        catalogue_->SetParam("EffectsType", KZMVariant::fromI4(KZM_EFFECTS_TRANSITIONS));
    // Items then take their captions from OwnerDataFetch instead of holding them.
    SetOwnerData(true);
}

TVideoComposeListView::~TVideoComposeListView() { entries_.Clear(); }

TListItem* TVideoComposeListView::CreateListItem() { return new TVideoComposeListItem(Items()); }

int TVideoComposeListView::GetCategoriesCount()
{
    if (!catalogue_)
        return 0;
    // Starts at 0, so if the call does not write a count, 0 is returned.
    std::int32_t count = 0;
    HRCHECK(catalogue_->GetCategoriesCount(&count));
    return count;
}

std::string TVideoComposeListView::GetCategoryName(long category)
{
    std::string name;
    if (catalogue_)
        HRCHECK(catalogue_->GetCategoryName(static_cast<std::int32_t>(category), &name));
    return name;
}

int TVideoComposeListView::GetEffectsCount(long category)
{
    if (!catalogue_)
        return 0;
    std::int32_t count = 0;
    HRCHECK(catalogue_->GetEffectsCount(static_cast<std::int32_t>(category), &count));
    return count;
}

std::string TVideoComposeListView::GetEffectName(long category, long effect)
{
    std::string name;
    if (catalogue_)
        HRCHECK(
            catalogue_->GetEffectName(static_cast<std::int32_t>(category), static_cast<std::int32_t>(effect), &name));
    return name;
}

int TVideoComposeListView::GetEffectID(long category, long effect)
{
    if (!catalogue_)
        return 0;
    std::int32_t id = 0;
    HRCHECK(catalogue_->GetEffectAt(static_cast<std::int32_t>(category), static_cast<std::int32_t>(effect), &id));
    return id;
}

void TVideoComposeListView::AddItem(const std::string& name, long id)
{
    auto* entry = new tagCopmposeItem;
    entry->Name = name;
    entry->EffectID = static_cast<int>(id);
    entries_.Add(entry);
}

void TVideoComposeListView::Fill(long category)
{
    // Any negative category is passed to the catalogue as -1.
    if (category < 0)
        category = -1;
    // Brackets the rebuild, so the list does not repaint between clearing and filling.
    BeginUpdate();
    // Cleared first so that entry i matches item i, starting at 0.
    entries_.Clear();
    const int count = GetEffectsCount(category);
    for (int i = 0; i < count; ++i)
        AddItem(GetEffectName(category, i), GetEffectID(category, i));
    // std::max keeps the count at 0 or more; after filling, the entry count equals count.
    Items()->SetCount(std::max(count, 0));
    if (count > 0) {
        TListItem* first = Items()->Item(0);
        first->SetSelected(true);
        first->SetFocused(true);
    }
    EndUpdate();
}

void TVideoComposeListView::SetItemsCount(long count)
{
    // Clamped to the int range: -5 gives 0, and a long above INT_MAX gives INT_MAX.
    Items()->SetCount(static_cast<int>(std::clamp<long>(count, 0, INT_MAX)));
}

void TVideoComposeListView::Clear()
{
    // The entries go before the items, so no fetch can find a stale entry.
    entries_.Clear();
    TDynamicListView::Clear();
}

bool TVideoComposeListView::OwnerDataFetch(TListItem* item, TItemRequest)
{
    auto* compose = dynamic_cast<TVideoComposeListItem*>(item);
    // Null when the item is not a compose item or its index has no entry; OnData is still raised
    // then.
    const tagCopmposeItem* entry = compose ? entries_.Get(item->Index()) : nullptr;
    if (entry) {
        compose->SetCaption(entry->Name);
        compose->SetEffectID(entry->EffectID);
        compose->SetDefaultProgress(entry->DefaultProgress);
        compose->SetStartProgress(entry->StartProgress);
        // An entry without a rendered still gets its item's progress reset.
        if (!entry->Frame)
            compose->ResetProgress();
    }
    if (OnData)
        OnData(this, item);
    // Every request is reported as served.
    return true;
}

void TVideoComposeListView::LargeImagesChange(TObject*)
{
    // Both are cleared first, so any early return leaves RenderEntry with no sources and nothing
    // to render.
    firstSource_ = nullptr;
    secondSource_ = nullptr;
    TCustomImageList* images = LargeImages();
    // Two pictures are needed: the start and the end of the transition.
    if (!images || images->Count() <= 1)
        return;
    TBitmap first, second;
    if (!images->GetBitmap(0, &first) || !images->GetBitmap(1, &second))
        return;
    KZMComPtr<IUnknown> a, b;
    // Sources are stored only when both convert, so either both are set or neither is.
    if (ZQ3::BitmapToVideoData(&first, a, true, false) && ZQ3::BitmapToVideoData(&second, b, true, false)) {
        firstSource_ = a;
        secondSource_ = b;
    }
}

std::string TVideoComposeListView::ComposeScript(int effectID)
{
    // The tile counts are read from the catalogue on each call, so the script follows its current
    // settings.
    const int tilesWidth = HRCHECK_GET(catalogue_.get(), IImageCompose3, TilesWidth);
    const int tilesHeight = HRCHECK_GET(catalogue_.get(), IImageCompose3, TilesHeight);
    return "<transforms><ImageCompose-Render effectid=\"" + std::to_string(effectID) + "\" tileswidth=\"" +
           std::to_string(tilesWidth) + "\" tilesheight=\"" + std::to_string(tilesHeight) +
           "\"> <timeline type=\"1\" begin=\"0\" end=\"80\" fadein=\"60\" fadeout=\"0\" completeness=\"1.0\" />"
           "</ImageCompose-Render></transforms>";
}

void TVideoComposeListView::RenderEntry(int index, int effectID, double progress)
{
    tagCopmposeItem* entry = entries_.Get(index);
    if (!catalogue_ || !transformer_ || !firstSource_ || !secondSource_ || !entry)
        return;
    // The old still is dropped first, so any failure below leaves the entry with no frame.
    entry->Frame.reset();
    // An id of zero or less shows the first picture unchanged.
    if (effectID <= 0) {
        ZQ3::VideoDataToBitmap(firstSource_.get(), entry->Frame);
        return;
    }
    // Slots 0 and 1 both get the first picture and slot 2 the second; a failed SetSource on any
    // slot stops the render.
    const KZMComPtr<IUnknown>* sources[] = {&firstSource_, &firstSource_, &secondSource_};
    for (int i = 0; i < 3; ++i)
        if (FAILED(transformer_->SetSource(i, KZMVariant::fromUnknown(sources[i]->get()))))
            return;
    // Progress is scaled to a whole time value: 0.21 gives 21.
    if (FAILED(transformer_->SetTime(std::floor(progress * 100))))
        return;
    VARIANT_BOOL success = VARIANT_FALSE;
    // Both a failing HRESULT and a false success flag stop the render.
    if (FAILED(transformer_->SetXml(ComposeScript(effectID), &success)) || success != VARIANT_TRUE)
        return;
    // Reset before Transform, so the flag left by SetXml cannot count as success.
    success = VARIANT_FALSE;
    if (FAILED(transformer_->Transform(&success)) || success != VARIANT_TRUE)
        return;
    KZMVariant result;
    if (FAILED(transformer_->GetResult(0, &result)) || !result.unknown())
        return;
    std::unique_ptr<TBitmap> frame;
    // The frame is stored only if the conversion succeeds.
    if (ZQ3::VideoDataToBitmap(result.unknown(), frame))
        entry->Frame = std::move(frame);
}
