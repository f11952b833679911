/*
 * Lists the program's own skin-data classes as keyword and factory pairs, and either feeds them to
 * RegisterSkinKind or returns just their keywords. Both functions walk the same static list, so
 * the keywords come back in registration order.
 */
#include "ui/SkinControlList.h"

#include "platform/skin/SkinKinds.h"
#include "controls/audio/AudioDisplaySkinData.h"
#include "controls/audio/SliderSkinData.h"
#include "controls/lists/ActionButtonSkinData.h"
#include "controls/lists/DiskSkinData.h"
#include "controls/lists/MaskSpinSkinData.h"
#include "controls/lists/PanelListViewSkinData.h"
#include "controls/lists/RelationTreeViewSkinData.h"
#include "controls/lists/StoryboardSkinData.h"
#include "controls/lists/TabControlSkinData.h"
#include "controls/lists/ThumbnailBrowserSkinData.h"
#include "controls/lists/TreeViewSkinData.h"
#include "controls/timeline/SelectionSkinData.h"
#include "controls/timeline/TimelineSkinData.h"
#include "controls/timeline/TrimBarSkinData.h"
#include "ucp/UcpSkinData.h"
#include "ui/FormShadowSkinData.h"

namespace {

using SystemKind = std::pair<std::string, SkinEntryFactory>;

// Pairs a class's kKeyword with a factory that builds a fresh C from an entry name. Each listed
// class therefore needs a static kKeyword and a constructor taking a std::string.
template <class C>
SystemKind kind()
{
    return {C::kKeyword, [](const std::string& name) { return std::make_unique<C>(name); }};
}

const std::vector<SystemKind>& systemKinds()
{
    // Thirty kinds, built once on first use. Adding a skin-data class means including its header
    // above and adding one kind<> entry here.
    static const std::vector<SystemKind> kinds = {
        kind<TKZMMultyTrimSkinData>(),      kind<TKZMFormShadowSkinData>(),
        kind<TKZMTimelineSkinData>(),       kind<TKZMEnvelopeSkinData>(),
        kind<TKZMScaleSliderSkinData3>(),   kind<TKZMSelectionSkinData>(),
        kind<TKZMLineSkinData>(),           kind<TKZMGroupLineSkinData>(),
        kind<TKZMAudioSelectionSkinData>(), kind<UcpSkinData>(),
        kind<TKZMScaleSliderSkinData>(),    kind<TKZMBoundlessSliderSkinData>(),
        kind<TKZMEditTrackBarSkinData>(),   kind<TKZMSliderSkinData>(),
        kind<TOZUSliderSkinData>(),         kind<TKZMAudioTransformDisplaySkinData>(),
        kind<TKZMTraffGraphicSkinData>(),   kind<TKZMSimpleDiagramSkinData>(),
        kind<TKZMTreeViewSkinData>(),       kind<TKZMExtTreeViewSkinData>(),
        kind<TKZMTreeComboBoxSkinData>(),   kind<TKZMPanelListViewSkinData>(),
        kind<TKZMTabControlSkinData>(),     kind<TKZMMaskSpinSkinData>(),
        kind<TKZMStoryBoardSkinData>(),     kind<TKZMThumbnailBrowserData>(),
        kind<TKZMDiskInfoSkinData>(),       kind<TKZMDiskInfoViewSkinData>(),
        kind<TKZMRelationTVSkinData>(),     kind<TKZMDeviceSkinData>(),
    };
    return kinds;
}

} // namespace

void RegisterSystemSkinKinds()
{
    for (const auto& [keyword, factory] : systemKinds())
        RegisterSkinKind(keyword, factory);
}

std::vector<std::string> SystemSkinKindKeywords()
{
    // A new vector on each call, filled with copies of the keywords in the static list.
    std::vector<std::string> keywords;
    for (const auto& [keyword, factory] : systemKinds())
        keywords.push_back(keyword);
    return keywords;
}
