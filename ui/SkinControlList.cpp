#include "ui/SkinControlList.h"

#include "platform/skin/SkinKinds.h"
#include "ui/SelectionSkinData.h"
#include "ui/SliderSkinData.h"
#include "ui/StoryboardSkinData.h"
#include "ui/TimelineSkinData.h"
#include "ui/TreeListSkinData.h"
#include "ui/TrimBarSkinData.h"
#include "ui/UcpSkinData.h"

namespace {

template <class C>
void add()
{
    RegisterSkinKind(C::kKeyword, [](const std::string& name) { return std::make_unique<C>(name); });
}

} // namespace

void RegisterSystemSkinKinds()
{
    add<TKZMMultyTrimSkinData>();
    add<TKZMFormShadowSkinData>();
    add<TKZMTimelineSkinData>();
    add<TKZMEnvelopeSkinData>();
    add<TKZMScaleSliderSkinData3>();
    add<TKZMSelectionSkinData>();
    add<TKZMLineSkinData>();
    add<TKZMGroupLineSkinData>();
    add<TKZMAudioSelectionSkinData>();
    add<UcpSkinData>();
    add<TKZMScaleSliderSkinData>();
    add<TKZMBoundlessSliderSkinData>();
    add<TKZMEditTrackBarSkinData>();
    add<TKZMSliderSkinData>();
    add<TOZUSliderSkinData>();
    add<TKZMAudioTransformDisplaySkinData>();
    add<TKZMTraffGraphicSkinData>();
    add<TKZMSimpleDiagramSkinData>();
    add<TKZMTreeViewSkinData>();
    add<TKZMExtTreeViewSkinData>();
    add<TKZMTreeComboBoxSkinData>();
    add<TKZMPanelListViewSkinData>();
    add<TKZMTabControlSkinData>();
    add<TKZMMaskSpinSkinData>();
    add<TKZMStoryBoardSkinData>();
    add<TKZMThumbnailBrowserData>();
    add<TKZMDiskInfoSkinData>();
    add<TKZMDiskInfoViewSkinData>();
    add<TKZMRelationTVSkinData>();
    add<TKZMDeviceSkinData>();
}
