/*
 * Renders text-preset thumbnails by feeding the engine's transform an XML script built from each
 * item's settings, with picture 0 of LargeImages as the background. The view also keeps its rows
 * in step with a PresetModel of categories. UpdateProgress advances an item's animation position
 * and then calls UpdateImage, which renders at that position. Fill, AddPreset and DeletePreset
 * turn model positions into rows through ShownIndex and shownCategory_, where a negative
 * shownCategory_ means every category is shown.
 */
#include "controls/lists/TextListView.h"

#include "controls/audio/Mediautils.h"
#include "controls/lists/TextPresetFile.h"
#include "controls/lists/TextPreviewScript.h"
#include "platform/engine/ImageTransforms.h"
#include "platform/engine/Variant.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"

namespace {

// The position advances 0.01 a step and wraps from past 1.2 back to -0.2. The engine is given a
// hundredfold time, so one cycle spans -20 to 120, and still previews sit at 0.4, which is time
// 40.
constexpr double kProgressStep = 0.01;
constexpr double kProgressLast = 1.2;
constexpr double kProgressFirst = -0.2;
constexpr double kStillProgress = 0.4;

} // namespace

// ---- item

TTextListView* TTextListItem::TextView() const { return dynamic_cast<TTextListView*>(ListView()); }

void TTextListItem::UpdateProgress()
{
    progress_ += kProgressStep;
    // Example: 1.20 + 0.01 = 1.21 exceeds 1.2, so the next value is -0.2; a full cycle takes about
    // 141 calls.
    if (progress_ > kProgressLast)
        progress_ = kProgressFirst;
    UpdateImage();
}

void TTextListItem::UpdateImage()
{
    // Cleared first, so each early return below leaves the item with no picture rather than the
    // previous one.
    SetVideoFrame(nullptr);
    TTextListView* view = TextView();
    IImageTransforms* transformer = view ? view->Transformer() : nullptr;
    TCustomImageList* images = view ? view->LargeImages() : nullptr;
    // Without a transformer or LargeImages the item stays without a picture.
    if (!transformer || !images)
        return;
    TBitmap background;
    KZMComPtr<IUnknown> source;
    if (!images->GetBitmap(0, &background) || !ZQ3::BitmapToVideoData(&background, source, true, true))
        return;
    TextListView::PreviewText preview;
    preview.text = view->ShowText;
    preview.size = view->ShowTextSize;
    preview.scaleSource = view->ScaleSource;
    preview.pictureWidth = background.Width();
    preview.pictureHeight = background.Height();
    // A draw-only view overwrites the item's position, so it renders the same frame, at time 40,
    // on every call.
    if (view->TextViewStyle == TextListView::viewDrawOnly)
        progress_ = kStillProgress;
    VARIANT_BOOL ok = VARIANT_FALSE;
    transformer->SetTime(progress_ * 100.0);
    // The script is rebuilt from the item's settings and the view's text values on every call.
    transformer->SetXml(TextListView::BuildPreviewScript(settings_, preview), &ok);
    transformer->SetSource(0, KZMVariant::fromUnknown(source.get()));
    transformer->Transform(&ok);
    KZMVariant result;
    transformer->GetResult(0, &result);
    SetVideoFrame(result.unknown());
}

// ---- view

TTextListView::TTextListView(TComponent* owner) : TDynamicListView(owner)
{
    // Both engine objects are created by name once per view; UpdateImage reaches transformer_
    // through Transformer().
    KZMCreateInstance("ImageTextStatic3", textPainter_);
    KZMCreateInstance("ImageTransforms", transformer_);
}

TTextListView::~TTextListView() = default;

IImageTransforms* TTextListView::Transformer() const { return transformer_.get(); }

TListItem* TTextListView::CreateListItem() { return new TTextListItem(Items()); }

bool TTextListView::Load()
{
    if (LoadPresetPath.empty())
        return false;
    // Clearing inside BeginUpdate/EndUpdate repaints once. The list stays empty after loading
    // until Fill is called, and shownCategory_ keeps its old value.
    Items()->BeginUpdate();
    Items()->Clear();
    const bool loaded = TextPresetFile::loadPresets(LoadPresetPath, TextViewStyle, model_.Categories());
    Items()->EndUpdate();
    return loaded;
}

bool TTextListView::Save() { return TextPresetFile::savePreset(SavePresetPath, TextViewStyle, model_.Categories()); }

TTextListItem* TTextListView::insertItem(int index, const TextListView::TextPreset& preset, std::int32_t category)
{
    // Insert goes through CreateListItem, which makes a TTextListItem, so the cast fails only if a
    // descendant makes another item type.
    auto* item = dynamic_cast<TTextListItem*>(Items()->Insert(index));
    if (!item)
        return nullptr;
    item->SetCaption(preset.name);
    item->SetSettings(preset.settings);
    item->SetCategoryIndex(category);
    return item;
}

TTextListItem* TTextListView::AddItem(const TextListView::TextPreset& preset)
{
    // The item is appended at the end with category -1 and is not added to the model.
    TTextListItem* item = insertItem(Items()->Count(), preset, -1);
    if (item)
        item->UpdateProgress();
    return item;
}

void TTextListView::Fill(std::int32_t category)
{
    shownCategory_ = category;
    Items()->BeginUpdate();
    Items()->Clear();
    const auto& categories = model_.Categories();
    // Example: with categories of 3 and 2 presets, Fill(-1) makes 5 rows in category order and
    // Fill(1) makes the 2 rows of category 1. Every row records its source category.
    for (std::int32_t c = 0; c < GetCategoriesCount(); ++c) {
        if (category >= 0 && c != category)
            continue;
        for (const auto& preset : categories[static_cast<std::size_t>(c)].presets)
            if (TTextListItem* item = insertItem(Items()->Count(), preset, c))
                item->UpdateProgress();
    }
    Items()->EndUpdate();
}

bool TTextListView::AddPreset(std::int32_t category, const TextListView::TextPreset& preset)
{
    // place->category is where the model put the preset, which may differ from the category
    // argument.
    const auto place = model_.AddPreset(category, preset);
    if (!place)
        return false;
    // A preset added to a category the list does not show still returns true, but no row is made.
    if (shownCategory_ >= 0 && shownCategory_ != place->category)
        return true;
    // ShownIndex turns the model position into a row of the list as it is currently filled.
    TTextListItem* item = insertItem(model_.ShownIndex(*place, shownCategory_), preset, place->category);
    if (!item)
        return true;
    item->SetSelected(true);
    item->MakeVisible(false);
    item->UpdateProgress();
    return true;
}

bool TTextListView::DeletePreset(std::int32_t category, std::int32_t effect)
{
    const auto place = model_.Locate(category, effect);
    if (!place)
        return false;
    // The row is computed while the preset is still in the model.
    const int shown = model_.ShownIndex(*place, shownCategory_);
    model_.DeletePreset(place->category, place->index);
    // Only a list showing that category, or all of them, holds the row; the bound check keeps
    // Delete within the items.
    if ((shownCategory_ < 0 || shownCategory_ == place->category) && shown < Items()->Count())
        Items()->Delete(shown);
    return true;
}

bool TTextListView::RenamePreset(std::int32_t category, std::int32_t effect, const std::string& name)
{
    // Changes the model only; captions of rows already shown are left as they were.
    return model_.RenamePreset(category, effect, name);
}
