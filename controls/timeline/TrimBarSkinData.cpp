/*
 * Builds the trim bar's skin entry. The constructor passes the name to SkinDataClass and then
 * applies the class's own defaults. Keys builds, once, a static table that binds every key name to
 * its field by kind. It passes one key move, ActiveSmallButtonRect paired with YForThumb, as both
 * the second and third lists.
 */
#include "controls/timeline/TrimBarSkinData.h"

using namespace skin;

// The defaults are applied after the base has been built with the name.
TKZMMultyTrimSkinData::TKZMMultyTrimSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMMultyTrimSkinData>& TKZMMultyTrimSkinData::Keys()
{
    using C = TKZMMultyTrimSkinData;
    // One static vector serves as both extra lists, so the two lists always hold the same pair.
    static const std::vector<KeyMove> order = {{"ActiveSmallButtonRect", "YForThumb"}};
    // The static table is built on the first call, and every later call returns that same table.
    static const SkinKeyTable<C> table(
        {
            RectKey("SmallButtonRect", &C::SmallButtonRect),
            IntKey("YForThumb", &C::YForThumb),
            RectKey("ActiveSmallButtonRect", &C::ActiveSmallButtonRect),
            RectKey("ResizeBorderRect", &C::ResizeBorderRect),
            RectKey("SelectionRect", &C::SelectionRect),
            RectKey("ClSelRect", &C::ClSelRect),
            PointKey("LTSelPoint", &C::LTSelPoint),
            PointKey("RTSelPoint", &C::RTSelPoint),
            PointKey("LBSelPoint", &C::LBSelPoint),
            PointKey("RBSelPoint", &C::RBSelPoint),
            RectKey("FadeRect", &C::FadeRect),
            RectKey("ClFadeRect", &C::ClFadeRect),
            PointKey("LTFadePoint", &C::LTFadePoint),
            PointKey("RTFadePoint", &C::RTFadePoint),
            PointKey("LBFadePoint", &C::LBFadePoint),
            PointKey("RBFadePoint", &C::RBFadePoint),
            RectKey("LeftBoundaryRect", &C::LeftBoundaryRect),
            RectKey("RightBoundaryRect", &C::RightBoundaryRect),
            IntKey("YForBoundaryRect", &C::YForBoundaryRect),
            IntKey("InternalSelectionMouseInterval", &C::InternalSelectionMouseInterval),
            IntKey("ExternalSelectionMouseInterval", &C::ExternalSelectionMouseInterval),
            RectKey("LeftFadeRect", &C::LeftFadeRect),
            RectKey("RightFadeRect", &C::RightFadeRect),
            IntKey("YForFadeRect", &C::YForFadeRect),
            RectKey("ZoomRectLeft", &C::ZoomRectLeft),
            RectKey("ZoomRectRight", &C::ZoomRectRight),
            RectKey("ZoomMoveRect", &C::ZoomMoveRect),
            IntKey("YForChangeZoomArea", &C::YForChangeZoomArea),
            RectKey("ClZMRect", &C::ClZMRect),
            PointKey("LTZMPoint", &C::LTZMPoint),
            PointKey("RTZMPoint", &C::RTZMPoint),
            PointKey("LBZMPoint", &C::LBZMPoint),
            PointKey("RBZMPoint", &C::RBZMPoint),
            RectKey("MarkerRect", &C::MarkerRect),
            RectKey("ActiveMarkerRect", &C::ActiveMarkerRect),
            RectKey("FixedMarkerRect", &C::FixedMarkerRect),
            IntKey("YForMarker", &C::YForMarker),
            ColorKey("TriangleColor", &C::TriangleColor),
            ColorKey("TriangleBorderColor", &C::TriangleBorderColor),
            ColorKey("TransparentColor", &C::TransparentColor),
            IntKey("YBetweenScale", &C::YBetweenScale),
        },
        order, order);
    return table;
}
