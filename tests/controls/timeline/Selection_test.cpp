#include "controls/timeline/Selection.h"

#include "ItemTestSupport.h"
#include "controls/timeline/Line.h"
#include "controls/timeline/SelectionSkinData.h"
#include "platform/vcl/GdiPlus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <memory>
#include <vector>

using timeline_test::Block;

namespace {

// A line 800 x 60 at the container's top (head 81 pixels, one position unit per pixel)
// with one selection over 100..300.
struct OneSelection {
    OneSelection()
    {
        // The line has to take the block's parameters before its draw rect is set and a selection
        // is added.
        line.SetParam(&block.Param);
        line.SetDrawRect(TRect(0, 0, 800, 60), false);
        s = line.AddSelection();
        s->SetPos(100, 300);
        // Only the change type is recorded; the positions passed in are ignored.
        s->ChangedCallback = [this](TObject*, TKZMTLSelChanging type, TKZMLine3*, TKZMSelection3*, double, double,
                                    double, double) { changes.push_back(int(type)); };
    }
    // The invariants of a selection's range and fades.
    static void expectInvariants(const TKZMSelection3* s)
    {
        EXPECT_TRUE(std::isfinite(s->StartPos()) && std::isfinite(s->EndPos()));
        EXPECT_GE(s->FadeIn(), 0);
        EXPECT_GE(s->FadeOut(), 0);
        // The 1e-9 slack lets fades that add up to exactly the length pass despite floating-point
        // rounding.
        EXPECT_LE(s->FadeIn() + s->FadeOut(), s->EndPos() - s->StartPos() + 1e-9);
    }
    Block block;
    TKZMLine3 line;
    TKZMSelection3* s = nullptr;
    std::vector<int> changes;
};

} // namespace

TEST(Selection, PlacedInPixelsFromItsPositions)
{
    OneSelection f;
    // Rows 2..57 of the 60-pixel line; the paint rect moves right by the 81-pixel head, and the
    // timeline rect is also 20 lower.
    EXPECT_EQ(f.s->DrawRect(), TRect(100, 2, 300, 57));
    EXPECT_EQ(f.s->GetRectForPaint(), TRect(181, 2, 381, 57));
    EXPECT_EQ(f.s->GetItemRect(true), TRect(181, 22, 381, 77)) << "the timeline's coordinates";
    f.block.View.StartView = 150;
    f.s->Zoom();
    // Starting the view at 150 shifts the selection left: 100 - 150 = -50 and 300 - 150 = 150.
    EXPECT_EQ(f.s->DrawRect(), TRect(-50, 2, 150, 57));
    EXPECT_EQ(f.s->ViewRect(), TRect(0, 2, 150, 57)) << "clipped to the visible part";
}

TEST(Selection, FadesMustFitAndLinkedFadesChangeTogether)
{
    struct Case {
        bool linked;
        double fadeOutBefore;
        double fadeIn;
        double expectIn, expectOut;
    };
    // The selection is 200 units long.
    const Case cases[] = {
        {true, 0, 80, 80, 80},    // 40 %: both
        {true, 0, 120, 0, 0},     // 60 %: neither
        {true, 0, 100, 100, 100}, // exactly half
        {false, 0, 150, 150, 0},
        {false, 60, 150, 0, 60},
        {false, 0, -1, 0, 0},
        {false, 0, std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {false, 0, std::numeric_limits<double>::infinity(), 0, 0},
    };
    for (const Case& c : cases) {
        OneSelection f;
        // The fade-out is set before LinkedFades is turned on, so it is set alone.
        f.s->SetFadeOut(c.fadeOutBefore);
        f.s->LinkedFades = c.linked;
        f.s->SetFadeIn(c.fadeIn);
        EXPECT_EQ(f.s->FadeIn(), c.expectIn) << c.linked << " " << c.fadeIn;
        EXPECT_EQ(f.s->FadeOut(), c.expectOut) << c.linked << " " << c.fadeIn;
        OneSelection::expectInvariants(f.s);
    }
}

// With start equal to end no fade fits, whether it is set in units or from screen pixels.
TEST(Selection, AZeroLengthSelectionTakesNoFade)
{
    OneSelection f;
    f.s->SetPos(100, 100);
    f.s->SetFadeIn(5);
    f.s->SetFadeOutFromScr(10);
    EXPECT_EQ(f.s->FadeIn(), 0);
    EXPECT_EQ(f.s->FadeOut(), 0);
    OneSelection::expectInvariants(f.s);
}

TEST(Selection, AFadeDragStopsAtTheOtherFade)
{
    OneSelection f;
    f.s->SetFadeOut(50);
    // The fade-out takes 50 of the 200 units, so a fade-in dragged to 190 stops at 150, which is
    // 150 pixels at one unit a pixel.
    f.s->SetFadeInFromScr(190);
    EXPECT_EQ(f.s->FadeIn(), 150);
    EXPECT_EQ(f.s->FadeInPx(), 150);
}

TEST(Selection, ShorteningBelowTheFadesMovesBackTheEdgeThatMoved)
{
    struct Case {
        double start, end;
        double expectStart, expectEnd;
    };
    // Fades 30 and 20 on 100..300.
    const Case cases[] = {{100, 120, 100, 150}, {290, 300, 250, 300}, {120, 280, 120, 280}, {310, 300, 250, 300}};
    for (const Case& c : cases) {
        OneSelection f;
        f.s->SetFadeIn(30);
        f.s->SetFadeOut(20);
        f.s->SetViewRect(c.start, c.end, true);
        EXPECT_EQ(f.s->StartPos(), c.expectStart) << c.start << ".." << c.end;
        EXPECT_EQ(f.s->EndPos(), c.expectEnd) << c.start << ".." << c.end;
        OneSelection::expectInvariants(f.s);
    }
}

TEST(Selection, ChangingHandlerCorrectionsByChangeType)
{
    OneSelection f;
    int calls = 0;
    f.s->ChangingCallback = [&](TObject*, TKZMTLSelChanging, TKZMLine3*, TKZMSelection3*, double& start, double& end,
                                double&, double&) {
        ++calls;
        start = 110;
        end = 290;
    };
    double start = 100, end = 300, fadeIn = 0, fadeOut = 0;
    // For an edge change the corrected 110 is written into the caller's variables and the
    // selection stays at 100.
    EXPECT_EQ(f.s->SendSelectionChanging(tlscStart, start, end, fadeIn, fadeOut, 1), kCorrectedRange);
    EXPECT_EQ(start, 110) << "an edge change hands the correction to its caller";
    EXPECT_EQ(f.s->StartPos(), 100);
    start = 100, end = 300;
    // For a fade change the handler's 110..290 is put on the selection at once.
    EXPECT_EQ(f.s->SendSelectionChanging(tlscFadeIn, start, end, fadeIn, fadeOut, 1), kCorrectedRange);
    EXPECT_EQ(f.s->StartPos(), 110) << "a fade change applies it at once";
    EXPECT_EQ(f.s->EndPos(), 290);
    EXPECT_EQ(calls, 2) << "without a second notification";
}

TEST(Selection, AbsurdCorrectionsKeepTheInvariants)
{
    struct Case {
        double start, end, fadeIn, fadeOut;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN start, reversed ends, a negative fade with one longer than the range, NaN fades and
    // values near the double limit: each must leave the invariants intact.
    const Case cases[] = {{nan, 300, 10, 10},
                          {400, 100, 10, 10},
                          {100, 300, -50, 500},
                          {100, 300, nan, nan},
                          {-1e300, 1e300, 1e300, 1e300}};
    for (const Case& c : cases) {
        OneSelection f;
        f.s->ChangingCallback = [&](TObject*, TKZMTLSelChanging, TKZMLine3*, TKZMSelection3*, double& start,
                                    double& end, double& fadeIn, double& fadeOut) {
            start = c.start, end = c.end, fadeIn = c.fadeIn, fadeOut = c.fadeOut;
        };
        double start = 100, end = 300, fadeIn = 0, fadeOut = 0;
        f.s->SendSelectionChanging(tlscFadeOut, start, end, fadeIn, fadeOut, 2);
        OneSelection::expectInvariants(f.s);
    }
}

TEST(Selection, AHandlerMayDeleteTheSelectionItReportsOn)
{
    OneSelection f;
    f.s->ChangingCallback = [&](TObject*, TKZMTLSelChanging, TKZMLine3* line, TKZMSelection3* s, double&, double&,
                                double&, double&) { line->DeleteSelection(s->Index); };
    // Sets the mouse state that MouseDown sets for a press on the fade-in handle, so the next fade
    // change goes through ChangingCallback.
    f.s->MouseState = 1;
    f.s->SetFadeInFromScr(20);
    EXPECT_EQ(f.line.GetSelectionCount(), 0);
}

TEST(Selection, HitCodes)
{
    struct Case {
        int x, y;
        int code;
    };
    // 100..300 with fades 40 and 30, line content coordinates.
    const Case cases[] = {
        {200, 20, kSelectionHitBody}, {140, 20, kSelectionHitFadeIn},  {145, 20, kSelectionHitFadeIn},
        {146, 20, kSelectionHitBody}, {270, 20, kSelectionHitFadeOut}, {265, 20, kSelectionHitFadeOut},
        {99, 20, kSelectionHitNone},  {300, 20, kSelectionHitNone},    {200, 58, kSelectionHitNone}};
    OneSelection f;
    f.s->SetFadeIn(40);
    f.s->SetFadeOut(30);
    for (const Case& c : cases)
        EXPECT_EQ(f.s->HitTest(TPoint(c.x, c.y), nullptr), c.code) << c.x << "," << c.y;
    // With fades off, the fade-in handle's place counts as body.
    f.s->SerFadeEnabled(false);
    EXPECT_EQ(f.s->HitTest(TPoint(140, 20), nullptr), kSelectionHitBody);
}

TEST(Selection, MouseGesturesOnFades)
{
    OneSelection f;
    std::vector<int> changing;
    f.s->ChangingCallback = [&](TObject*, TKZMTLSelChanging type, TKZMLine3*, TKZMSelection3*, double&, double&,
                                double&, double&) { changing.push_back(int(type)); };
    // The right button returns and stores state 5 and sends no changing event.
    EXPECT_EQ(f.s->MouseDown(mbRight, {}, 200, 20), 5) << "a right click takes no fade or envelope action";
    EXPECT_EQ(f.s->MouseState, 5);
    f.s->MouseUp(mbRight, {}, 200, 20);
    EXPECT_TRUE(changing.empty());
    // With no fade yet, the fade-in handle sits at the start, so a press at 102 catches it.
    EXPECT_EQ(f.s->MouseDown(mbLeft, {}, 102, 20), 1) << "the fade-in handle at the start";
    f.s->MouseMove({}, 150, 20, nullptr, f.s->CursorAccepted);
    f.s->MouseMove({}, 160, 20, nullptr, f.s->CursorAccepted);
    f.s->MouseUp(mbLeft, {}, 160, 20);
    // The release at 160 leaves a fade of 160 - 100 = 60; changing runs for each move and for the
    // release, between Begin and Finish, and Changed runs once.
    EXPECT_EQ(f.s->FadeIn(), 60);
    EXPECT_EQ(changing, (std::vector<int>{tlscBegin, tlscFadeIn, tlscFadeIn, tlscFadeIn, tlscFinish}));
    EXPECT_EQ(f.changes, std::vector<int>{tlscFadeIn});
}

TEST(Selection, EnvelopesListAndActiveEnvelope)
{
    OneSelection f;
    f.s->SetSelected(true);
    TKZMEnvelope3* a = f.s->AddEnvelope(etLine, 0.2, 0.8);
    TKZMEnvelope3* b = f.s->AddEnvelope(etPolyLine, 0, 1);
    // X 1 is the end of the envelope, and that is the selection's length, 300 - 100 = 200.
    EXPECT_EQ(a->GetValueX(1), 200) << "the end point at the selection's length";
    // Each added envelope becomes the active, selected one, and the one before loses its
    // selection.
    EXPECT_EQ(f.s->ActiveEnvelope(), b);
    EXPECT_TRUE(b->Selected());
    EXPECT_FALSE(a->Selected());
    EXPECT_EQ(f.s->GetEnvelope(2), nullptr);
    // Indexes -1 and 2 are out of range, so both calls leave the count at 2.
    f.s->DeleteEnvelope(-1);
    f.s->DeleteEnvelope(2);
    EXPECT_EQ(f.s->GetEnvelopeCount(), 2);
    f.s->DeleteEnvelope(1);
    // Deleting the active envelope makes the last one left active and selected.
    EXPECT_EQ(f.s->ActiveEnvelope(), a) << "the last one becomes active";
    EXPECT_TRUE(a->Selected());
    f.s->ClearEnvelope();
    EXPECT_EQ(f.s->ActiveEnvelope(), nullptr);
}

TEST(Selection, ResizingFromCodeStraightensItsPolylineAndTellsOfRemovedPoints)
{
    OneSelection f;
    std::vector<int> deleted;
    f.s->OnDeleteEnvelopePoint = [&](TObject*, TKZMLine3*, TKZMSelection3*, TKZMEnvelope3*, int i) {
        deleted.push_back(i);
    };
    TKZMEnvelope3* e = f.s->AddEnvelope(etPolyLine, 0, 0);
    e->AddPoint(100, 1);
    // Resizing the selection leaves only the polyline's two ends and reports index 1 as deleted.
    f.s->SetPos(100, 400);
    EXPECT_EQ(e->GetCountNew(), 2);
    EXPECT_EQ(deleted, std::vector<int>{1});
}

namespace {

// The line painted into a bitmap of its size.
std::unique_ptr<TBitmap> painted(TKZMLine3& line)
{
    auto bitmap = std::make_unique<TBitmap>(line.Width(), line.Height());
    bitmap->Canvas()->Brush()->SetColor(clWhite);
    bitmap->Canvas()->FillRect(TRect(0, 0, bitmap->Width(), bitmap->Height()));
    // The line and every selection are marked for rebuild, so each call draws everything afresh
    // instead of reusing a picture from an earlier call.
    line.NeedRebuild = true;
    for (int i = 0; i < line.GetSelectionCount(); ++i)
        line.GetSelection(i)->NeedRebuild = true;
    Gdiplus::Graphics graphics(bitmap->Canvas());
    line.Draw(bitmap.get(), &graphics);
    return bitmap;
}

} // namespace

TEST(SelectionPainting, FadeMarksPlainAndInAStoredSkin)
{
    OneSelection f;
    f.s->SetFadeIn(40);
    f.s->SetFadeOut(30);
    const auto plain = painted(f.line);
    // Content starts at 81: the fade-in mark at 181 + 40, the fade-out mark at 381 - 30 - 1.
    EXPECT_EQ(plain->Canvas()->Pixel(221, 6), ColorToRGB(clBtnShadow));
    EXPECT_EQ(plain->Canvas()->Pixel(350, 6), ColorToRGB(clBtnShadow));
    // The mark is dotted: row 6 is drawn and row 8 is not.
    EXPECT_EQ(plain->Canvas()->Pixel(221, 8), ColorToRGB(clBtnFace)) << "dotted";
    EXPECT_EQ(plain->Canvas()->Pixel(200, 30), ColorToRGB(clBtnFace)) << "the body";
    f.s->SerFadeEnabled(false);
    // With fades off, no mark is painted at 221.
    EXPECT_EQ(painted(f.line)->Canvas()->Pixel(221, 6), ColorToRGB(clBtnFace));

    TspSkinData skin;
    ASSERT_TRUE(timeline_test::LoadStoredSkin(skin));
    f.block.Container->SetSkinData(&skin);
    f.s->SerFadeEnabled(true);
    f.line.GetSkinData();
    const auto* entry = dynamic_cast<const TKZMSelectionSkinData*>(skin.Control(f.s->SkinIndex()));
    ASSERT_NE(entry, nullptr);
    const auto skinned = painted(f.line);
    // The line's skin moves its selections by its offsets and draw offset.
    const int top = f.line.GetRectForPaint().top + f.line.TopSelectionOffset();
    // With the skin, the fade mark takes the entry's fade colour, and the body takes the middle of
    // the entry's picture.
    EXPECT_EQ(skinned->Canvas()->Pixel(221, top + 4), ColorToRGB(entry->FadeColor));
    EXPECT_EQ(skinned->Canvas()->Pixel(200, top + 20),
              timeline_test::MiddleOf(skin, entry->PictureIndex, entry->SkinRect));
}

TEST(SelectionPainting, LaidOverEachOtherSelectionsAreTranslucent)
{
    OneSelection f;
    f.line.SetSuperposition(spInsertIn);
    f.line.SetTransparent(0.5);
    TKZMSelection3* over = f.line.AddSelection();
    over->SetPos(200, 400);
    f.s->SetSelected(true);
    const TColor face = ColorToRGB(clBtnFace), light = ColorChannelsChange(clBtnFace, 30);
    // Where they overlap (300..381) the later one lies on top; the second, translucent pass
    // lays the selected one over it at half strength, then the other one again.
    const int expected = (3 * GetRValue(face) + GetRValue(light)) / 4;
    EXPECT_NEAR(GetRValue(painted(f.line)->Canvas()->Pixel(331, 30)), expected, 2);
    // Container 231 is content 150, inside the selected selection only, so it shows the selected
    // colour at full strength.
    EXPECT_EQ(painted(f.line)->Canvas()->Pixel(231, 30), light) << "outside the overlap";
    f.line.SetTransparent(1);
    // At full opacity the later, unselected selection covers the overlap with the face colour.
    EXPECT_EQ(painted(f.line)->Canvas()->Pixel(331, 30), face) << "opaque";
    // Over black the alpha shows.
    TBitmap black(200, 60);
    black.Canvas()->Brush()->SetColor(clBlack);
    black.Canvas()->FillRect(TRect(0, 0, 200, 60));
    Gdiplus::Graphics graphics(black.Canvas());
    f.s->SetTransparency(0.5);
    f.s->DrawBitmap(&graphics, TRect(0, 0, 200, 55));
    // Half transparency over black halves the green channel of the selected colour.
    EXPECT_NEAR(GetGValue(black.Canvas()->Pixel(100, 30)), GetGValue(light) / 2, 2);
    f.line.SetSuperposition(spNone);
    f.s->DrawBitmap(&graphics, TRect(0, 0, 200, 55));
    // Outside spInsertIn the same draw is opaque, whatever the selection's transparency.
    EXPECT_EQ(black.Canvas()->Pixel(100, 30), light) << "opaque outside spInsertIn";
}

TEST(Selection, HugeAndEndlessPositionsSaturateInPixels)
{
    struct Case {
        double start, end;
        bool moves;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Finite ends as large as 1e300 are taken; an infinite end is refused and the selection stays
    // at 100..300.
    const Case cases[] = {{-1e15, 1e15, true}, {1e300, 2e300, true}, {-inf, 10, false}, {0, inf, false}};
    for (const Case& c : cases) {
        OneSelection f;
        f.s->SetPos(c.start, c.end);
        EXPECT_EQ(f.s->StartPos() == c.start, c.moves) << c.start;
        EXPECT_GE(f.s->DrawRect().Width(), 0) << c.start;
        EXPECT_LE(f.s->ViewRect().right, 1000) << "clipped to the view";
        OneSelection::expectInvariants(f.s);
    }
}

TEST(Selection, HoverAsksTheCursorQueryAndShowsItsCursor)
{
    struct Case {
        int x, y;
        TKZMTLTryChangeCursor type;
        TCursor cursor;
        bool fromEnvelope;
    };
    // 100..300 with fades 40 and 30 and a flat line envelope at half height (row 29 of 2..57).
    const Case cases[] = {{200, 10, tccSelBody, crTLHand, false},
                          {142, 10, tccFadeIn, crTLMoveR, false},
                          {268, 10, tccFadeOut, crTLMoveL, false},
                          {200, 29, tccEnvelopeCurve, crTLMoveV, true},
                          {100, 29, tccEnvelopePoint, crTLMove, true}};
    for (const Case& c : cases) {
        OneSelection f;
        f.s->SetFadeIn(40);
        f.s->SetFadeOut(30);
        TKZMEnvelope3* e = f.s->AddEnvelope(etLine, 0.5, 0.5);
        void* asked = nullptr;
        std::vector<int> types;
        const TKZMTryChangeCursorEvent query = [&](TObject*, void* sender, TKZMTLTryChangeCursor type, bool&) {
            asked = sender;
            types.push_back(type);
        };
        bool accept = true;
        f.s->MouseMove({}, c.x, c.y, query, accept);
        EXPECT_EQ(types, std::vector<int>{c.type}) << c.x << "," << c.y;
        // The query names the envelope as sender when the pointer is on the envelope, and the
        // selection otherwise.
        EXPECT_EQ(asked, c.fromEnvelope ? static_cast<void*>(e) : static_cast<void*>(f.s)) << c.x << "," << c.y;
        EXPECT_EQ(f.block.Container->Cursor(), c.cursor) << c.x << "," << c.y;
    }
    OneSelection refused;
    const TKZMTryChangeCursorEvent no = [](TObject*, void*, TKZMTLTryChangeCursor, bool& accept) { accept = false; };
    bool accept = true;
    refused.s->MouseMove({}, 200, 10, no, accept);
    // A refused query sets accept to false, keeps the default cursor, and the next press returns
    // and stores state 0.
    EXPECT_FALSE(accept);
    EXPECT_EQ(refused.block.Container->Cursor(), crDefault);
    EXPECT_EQ(refused.s->MouseDown(mbLeft, {}, 200, 10), 0);
    EXPECT_EQ(refused.s->MouseState, 0);
}

TEST(Selection, EditingAnEnvelopeWithTheMouse)
{
    OneSelection f;
    std::vector<std::string> log;
    const auto logged = [&log](const char* what) {
        return [&log, what](TObject*, TKZMLine3*, TKZMSelection3*, TKZMEnvelope3*, int i) {
            log.push_back(std::string(what) + " " + std::to_string(i));
        };
    };
    f.s->OnAddEnvelopePoint = logged("add");
    f.s->OnChangeEnvelopePoint = logged("change");
    TKZMEnvelope3* e = f.s->AddEnvelope(etPolyLine, 0.5, 0.5);
    // The envelope's rows 2..57 in the line: value 0.5 at row 29.
    EXPECT_EQ(f.s->MouseDown(mbLeft, {}, 200, 29), 4) << "on the curve";
    f.s->MouseUp(mbLeft, {}, 200, 29);
    EXPECT_TRUE(log.empty()) << "a press without a move changes nothing";
    f.s->MouseDown(mbLeft, {}, 150, 29);
    f.s->MouseMove({ssLeft}, 150, 39, nullptr, f.s->CursorAccepted);
    f.s->MouseUp(mbLeft, {}, 150, 39);
    EXPECT_LT(e->GetValueY(0), 0.5) << "the segment moved down";
    // Dragging 10 rows down at 150 moves the whole segment, so both points take the same lower
    // value, and both are reported changed.
    EXPECT_EQ(e->GetValueY(0), e->GetValueY(1));
    f.s->MouseDown(mbLeft, {ssCtrl}, 200, 39);
    // With Ctrl a press on the curve adds a point at index 1 and drags it.
    EXPECT_EQ(e->GetCountNew(), 3) << "Ctrl adds a point and drags it";
    f.s->MouseMove({ssLeft, ssCtrl}, 210, 10, nullptr, f.s->CursorAccepted);
    f.s->MouseUp(mbLeft, {}, 210, 10);
    // The new point ends at x 210 - 100 = 110 and near the top, above 0.8.
    EXPECT_EQ(e->GetValueX(1), 110);
    EXPECT_GT(e->GetValueY(1), 0.8);
    EXPECT_EQ(log, (std::vector<std::string>{"change 0", "change 1", "add 1", "change 1"}));
}

TEST(SelectionPainting, AScrolledSelectionShowsTheRightPartOfItsPicture)
{
    OneSelection f;
    TspSkinData skin;
    ASSERT_TRUE(timeline_test::LoadStoredSkin(skin));
    f.block.Container->SetSkinData(&skin);
    f.line.GetSkinData();
    painted(f.line);
    ASSERT_TRUE(f.s->HasSkinPicture());
    // The view-changed flag is cleared first, so the zoom below reads as a scroll.
    f.block.Param.ViewChanged = false;
    f.block.View.StartView = 150;
    f.s->Zoom();
    EXPECT_TRUE(f.s->HasSkinPicture()) << "a scroll keeps the picture";
    const auto scrolled = painted(f.line);
    const int top = f.line.GetRectForPaint().top + f.line.TopSelectionOffset();
    // The selection's right edge (its frame) now at content 150: container 231.
    const auto* entry = dynamic_cast<const TKZMSelectionSkinData*>(skin.Control(f.s->SkinIndex()));
    ASSERT_NE(entry, nullptr);
    TBitmap* picture = skin.Picture(entry->PictureIndex);
    // Container 230 is the last pixel before the right edge at 231, so it matches the right-hand
    // column of the skin rect.
    EXPECT_EQ(scrolled->Canvas()->Pixel(230, top + 20),
              picture->Canvas()->Pixel(entry->SkinRect.right - 1, entry->SkinRect.top + 8));
}
