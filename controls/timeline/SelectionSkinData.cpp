/*
 * Gives each of the four timeline skin-entry classes its constructor and its key table. Each
 * constructor moves the entry's name into the SkinDataClass base and then calls ApplyOwnDefaults
 * in its body. Each Keys() builds one function-local static table on its first call and returns it
 * by reference to every caller. Each table entry pairs a key string with a pointer to the member
 * it stands for, typed as a rectangle, point, colour or integer. The three classes built on
 * TKZMSelectionSkinData list only their own members, so the selection keys are not repeated in
 * their tables.
 */
#include "controls/timeline/SelectionSkinData.h"

using namespace skin;

// The base is fully built from the moved name before ApplyOwnDefaults runs in the body.
TKZMSelectionSkinData::TKZMSelectionSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMSelectionSkinData>& TKZMSelectionSkinData::Keys()
{
    using C = TKZMSelectionSkinData;
    // A function-local static: the language guarantees it is built once, on the first call, even
    // with concurrent callers, and all instances share it.
    static const SkinKeyTable<C> table({
        RectKey("ActivedRect", &C::ActivedRect),
        RectKey("DisabledRect", &C::DisabledRect),
        ColorKey("FadeColor", &C::FadeColor),
        ColorKey("SelectFadeColor", &C::SelectFadeColor),
        ColorKey("DisabledFadeColor", &C::DisabledFadeColor),
    });
    return table;
}

TKZMLineSkinData::TKZMLineSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMLineSkinData>& TKZMLineSkinData::Keys()
{
    using C = TKZMLineSkinData;
    // Twenty-one keys: four header rectangles and four points, the left and right line groups
    // (rectangle, two points, disabled and selected rectangles each), and three integers.
    static const SkinKeyTable<C> table({
        RectKey("HeaderRect", &C::HeaderRect),
        RectKey("HeaderClientRect", &C::HeaderClientRect),
        RectKey("HeaderSelectedRect", &C::HeaderSelectedRect),
        RectKey("HeaderDisabledRect", &C::HeaderDisabledRect),
        PointKey("LTHPoint", &C::LTHPoint),
        PointKey("RTHPoint", &C::RTHPoint),
        PointKey("LBHPoint", &C::LBHPoint),
        PointKey("RBHPoint", &C::RBHPoint),
        RectKey("LeftLineRect", &C::LeftLineRect),
        PointKey("LLLTPoint", &C::LLLTPoint),
        PointKey("LLRBPoint", &C::LLRBPoint),
        RectKey("DisLeftLineRect", &C::DisLeftLineRect),
        RectKey("SelLeftLineRect", &C::SelLeftLineRect),
        RectKey("RightLineRect", &C::RightLineRect),
        PointKey("RLLTPoint", &C::RLLTPoint),
        PointKey("RLRBPoint", &C::RLRBPoint),
        RectKey("DisRightLineRect", &C::DisRightLineRect),
        RectKey("SelRightLineRect", &C::SelRightLineRect),
        IntKey("TopSelectionOffset", &C::TopSelectionOffset),
        IntKey("BottomSelectionOffset", &C::BottomSelectionOffset),
        IntKey("DrawOffset", &C::DrawOffset),
    });
    return table;
}

TKZMGroupLineSkinData::TKZMGroupLineSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

const SkinKeyTable<TKZMGroupLineSkinData>& TKZMGroupLineSkinData::Keys()
{
    using C = TKZMGroupLineSkinData;
    // HeaderRect, HeaderSelectedRect, HeaderDisabledRect and DrawOffset reuse key strings of the
    // line table, but here they name this class's own members, so each class fills separate
    // fields.
    static const SkinKeyTable<C> table({
        RectKey("HeaderRect", &C::HeaderRect),
        RectKey("HeaderSelectedRect", &C::HeaderSelectedRect),
        RectKey("HeaderDisabledRect", &C::HeaderDisabledRect),
        RectKey("OpenHeaderRect", &C::OpenHeaderRect),
        RectKey("OpenHeaderSelectedRect", &C::OpenHeaderSelectedRect),
        RectKey("OpenHeaderDisabledRect", &C::OpenHeaderDisabledRect),
        IntKey("DrawOffset", &C::DrawOffset),
    });
    return table;
}

TKZMAudioSelectionSkinData::TKZMAudioSelectionSkinData(std::string name) : SkinDataClass(std::move(name))
{
    // The defaults are applied only after the base has been built from the moved name.
    ApplyOwnDefaults();
}

const SkinKeyTable<TKZMAudioSelectionSkinData>& TKZMAudioSelectionSkinData::Keys()
{
    using C = TKZMAudioSelectionSkinData;
    // Twenty-five keys: three groups of four rectangles (left open, closed, right open; plain,
    // client, selected, disabled), twelve points in three groups of four, and one colour.
    static const SkinKeyTable<C> table({
        RectKey("LeftOpenRect", &C::LeftOpenRect),
        RectKey("LeftOpenClientRect", &C::LeftOpenClientRect),
        RectKey("LeftOpenSelectedRect", &C::LeftOpenSelectedRect),
        RectKey("LeftOpenDisabledRect", &C::LeftOpenDisabledRect),
        RectKey("ClosedRect", &C::ClosedRect),
        RectKey("ClosedClientRect", &C::ClosedClientRect),
        RectKey("ClosedSelectedRect", &C::ClosedSelectedRect),
        RectKey("ClosedDisabledRect", &C::ClosedDisabledRect),
        RectKey("RightOpenRect", &C::RightOpenRect),
        RectKey("RightOpenClientRect", &C::RightOpenClientRect),
        RectKey("RightOpenSelectedRect", &C::RightOpenSelectedRect),
        RectKey("RightOpenDisabledRect", &C::RightOpenDisabledRect),
        PointKey("LTLOPoint", &C::LTLOPoint),
        PointKey("RTLOPoint", &C::RTLOPoint),
        PointKey("LBLOPoint", &C::LBLOPoint),
        PointKey("RBLOPoint", &C::RBLOPoint),
        PointKey("LTCPoint", &C::LTCPoint),
        PointKey("RTCPoint", &C::RTCPoint),
        PointKey("LBCPoint", &C::LBCPoint),
        PointKey("RBCPoint", &C::RBCPoint),
        PointKey("LTROPoint", &C::LTROPoint),
        PointKey("RTROPoint", &C::RTROPoint),
        PointKey("LBROPoint", &C::LBROPoint),
        PointKey("RBROPoint", &C::RBROPoint),
        ColorKey("WaveColor", &C::WaveColor),
    });
    // A reference to the static is returned, so callers never copy the table.
    return table;
}
