/*
 * Three classes, each passing itself as the first template argument of SkinDataClass. Each gives a
 * kKeyword string and a static Keys() table, which DiskSkinData.cpp defines and which maps skin
 * key names onto the public fields declared here.
 */
#pragma once
// Skin entries of the disk information displays and the device list.
#include "platform/skin/SkinDataControls.h"

class TKZMDiskInfoSkinData : public SkinDataClass<TKZMDiskInfoSkinData, TspDataSkinCustomControl> {
public:
    // The keyword string of this class, kept apart from the key names in its table.
    static constexpr const char* kKeyword = "diskinfo";
    explicit TKZMDiskInfoSkinData(std::string name);

    std::string FontName;
    TFontStyles FontStyle;
    // The plain int, TColor and TRect fields have no in-class initializer, so they start from
    // whatever the constructor's ApplyOwnDefaults call gives them.
    int FontHeight;
    TColor FontColor;
    // Used, free and remaining each get an L, M and R rectangle, nine in all, each a key of its
    // own.
    TRect UsedLRect, UsedMRect, UsedRRect, FreeLRect, FreeMRect, FreeRRect, RemainingLRect, RemainingMRect,
        RemainingRRect;
    TRect LegendUsedRect, LegendFreeRect, LegendRemainingRect;

    static const skin::SkinKeyTable<TKZMDiskInfoSkinData>& Keys();
};

class TKZMDiskInfoViewSkinData : public SkinDataClass<TKZMDiskInfoViewSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "diskinfoview";
    explicit TKZMDiskInfoViewSkinData(std::string name);

    TRect FreeRect, UsedRect;

    static const skin::SkinKeyTable<TKZMDiskInfoViewSkinData>& Keys();
};

class TKZMDeviceSkinData : public SkinDataClass<TKZMDeviceSkinData, TspDataSkinCustomControl> {
public:
    static constexpr const char* kKeyword = "videodevice";
    explicit TKZMDeviceSkinData(std::string name);

    TRect DeviceRect, ScreenRect;
    int AspectX, AspectY;
    TColor TransparentColor;

    static const skin::SkinKeyTable<TKZMDeviceSkinData>& Keys();
};
