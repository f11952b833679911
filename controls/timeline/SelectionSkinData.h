/*
 * Declares four skin-entry classes for timeline items. Each one ties a keyword string, a
 * CheckDataCorrect test and a key table of its fields to the CRTP base SkinDataClass<Self, Base>.
 * TKZMSelectionSkinData builds on TspDataSkinCustomControl. The other three name
 * TKZMSelectionSkinData as their base, so each also carries its rectangles and fade colours.
 */
#pragma once
// Skin entries of timeline selections ("selection") and of the classes built on
// them: lines ("line"), line groups ("groupline") and audio selections
// ("audioselection"). Each class saves only when its CheckDataCorrect agrees.
#include "platform/skin/SkinDataControls.h"

class TKZMSelectionSkinData : public SkinDataClass<TKZMSelectionSkinData, TspDataSkinCustomControl> {
public:
    // The keyword string identifies this entry type; the derived classes each declare their own.
    static constexpr const char* kKeyword = "selection";
    explicit TKZMSelectionSkinData(std::string name);
    // Unconditionally true, so no value of these fields stops an entry from being saved.
    bool CheckDataCorrect() const { return true; }

    // The members declared here have no initializers; the constructor's ApplyOwnDefaults call is
    // what runs on them after construction.
    TRect ActivedRect, DisabledRect;
    TColor FadeColor, SelectFadeColor, DisabledFadeColor;

    // Defined in SelectionSkinData.cpp; the returned table is one static object shared by every
    // instance.
    static const skin::SkinKeyTable<TKZMSelectionSkinData>& Keys();
};

// Inherits the selection fields through its base and adds header, line and offset fields with a
// 21-key table.
class TKZMLineSkinData : public SkinDataClass<TKZMLineSkinData, TKZMSelectionSkinData> {
public:
    static constexpr const char* kKeyword = "line";
    explicit TKZMLineSkinData(std::string name);
    bool CheckDataCorrect() const { return true; }

    TRect HeaderRect, HeaderClientRect, HeaderSelectedRect, HeaderDisabledRect;
    TPoint LTHPoint, RTHPoint, LBHPoint, RBHPoint;
    TRect LeftLineRect;
    TPoint LLLTPoint, LLRBPoint;
    TRect DisLeftLineRect, SelLeftLineRect, RightLineRect;
    TPoint RLLTPoint, RLRBPoint;
    TRect DisRightLineRect, SelRightLineRect;
    // The three offsets are plain ints with no initializer here.
    int TopSelectionOffset, BottomSelectionOffset, DrawOffset;

    static const skin::SkinKeyTable<TKZMLineSkinData>& Keys();
};

// Adds closed and open header rectangles and its own DrawOffset, independent of the line class's
// one.
class TKZMGroupLineSkinData : public SkinDataClass<TKZMGroupLineSkinData, TKZMSelectionSkinData> {
public:
    static constexpr const char* kKeyword = "groupline";
    explicit TKZMGroupLineSkinData(std::string name);
    bool CheckDataCorrect() const { return true; }

    TRect HeaderRect, HeaderSelectedRect, HeaderDisabledRect, OpenHeaderRect, OpenHeaderSelectedRect,
        OpenHeaderDisabledRect;
    int DrawOffset;

    static const skin::SkinKeyTable<TKZMGroupLineSkinData>& Keys();
};

// Adds rectangles and points for left-open, closed and right-open states plus a wave colour.
class TKZMAudioSelectionSkinData : public SkinDataClass<TKZMAudioSelectionSkinData, TKZMSelectionSkinData> {
public:
    static constexpr const char* kKeyword = "audioselection";
    explicit TKZMAudioSelectionSkinData(std::string name);
    bool CheckDataCorrect() const { return true; }

    TRect LeftOpenRect, LeftOpenClientRect, LeftOpenSelectedRect, LeftOpenDisabledRect;
    TRect ClosedRect, ClosedClientRect, ClosedSelectedRect, ClosedDisabledRect;
    TRect RightOpenRect, RightOpenClientRect, RightOpenSelectedRect, RightOpenDisabledRect;
    TPoint LTLOPoint, RTLOPoint, LBLOPoint, RBLOPoint, LTCPoint, RTCPoint, LBCPoint, RBCPoint;
    TPoint LTROPoint, RTROPoint, LBROPoint, RBROPoint;
    TColor WaveColor;

    static const skin::SkinKeyTable<TKZMAudioSelectionSkinData>& Keys();
};
