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
