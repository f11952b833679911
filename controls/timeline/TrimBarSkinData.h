/*
 * Declares the trim bar's skin entry. It uses a track-bar skin base, unlike the timeline entries,
 * which use the custom-control base. Its plain fields are filled by defaults and by the keys
 * listed in Keys.
 */
#pragma once
// Skin entries of the trim bar ("multytrim").
#include "platform/skin/SkinDataControls.h"

class TKZMMultyTrimSkinData : public SkinDataClass<TKZMMultyTrimSkinData, TspDataSkinTrackBarControl> {
public:
    static constexpr const char* kKeyword = "multytrim";
    explicit TKZMMultyTrimSkinData(std::string name);

    // The fields have no initializers; ApplyOwnDefaults in the constructor supplies their first
    // values.
    TRect SmallButtonRect;
    int YForThumb;
    TRect ActiveSmallButtonRect, ResizeBorderRect, SelectionRect, ClSelRect;
    TPoint LTSelPoint, RTSelPoint, LBSelPoint, RBSelPoint;
    TRect FadeRect, ClFadeRect;
    TPoint LTFadePoint, RTFadePoint, LBFadePoint, RBFadePoint;
    TRect LeftBoundaryRect, RightBoundaryRect;
    int YForBoundaryRect, InternalSelectionMouseInterval, ExternalSelectionMouseInterval;
    TRect LeftFadeRect, RightFadeRect;
    int YForFadeRect;
    TRect ZoomRectLeft, ZoomRectRight, ZoomMoveRect;
    int YForChangeZoomArea;
    TRect ClZMRect;
    TPoint LTZMPoint, RTZMPoint, LBZMPoint, RBZMPoint;
    TRect MarkerRect, ActiveMarkerRect, FixedMarkerRect;
    int YForMarker;
    TColor TriangleColor, TriangleBorderColor, TransparentColor;
    int YBetweenScale;

    static const skin::SkinKeyTable<TKZMMultyTrimSkinData>& Keys();
};
