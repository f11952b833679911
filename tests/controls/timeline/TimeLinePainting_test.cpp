// A ruler and a timeline with groups, lines, a head control, selections with fades and
// envelopes, markers and the moving cursor, painted in a form plain and in a stored skin:
// the pixels where a misplaced child, a lost query or a wrong colour would show.
#include "controls/timeline/TimeLine.h"

#include "ItemTestSupport.h"
#include "controls/timeline/Envelope.h"
#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/ScaleSlider.h"
#include "controls/timeline/SelectionSkinData.h"
#include "controls/timeline/TimelineSkinData.h"
#include "foundation/DrawingHelpers.h"
#include "platform/skin/SkinKinds.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "tests/support/PicturePixels.h"
#include "tests/support/Looks.h"
#include "tests/support/PixelContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kHead = 81;

// 800 x 400 with the ruler attached: 719 ruler pixels over 7190 units, ten units a pixel.
struct Scene {
    explicit Scene(TspSkinData* skin)
    {
        form.SetBounds(50, 50, 800, 400);
        timeline = new TKZMTimeLine3(&form);
        timeline->SetParent(&form);
        timeline->SetBounds(0, 0, 800, 400);
        ruler = new TKZMScaleSlider3(&form);
        ruler->SetHeight(30);
        if (skin) {
            timeline->SetSkinData(skin);
            ruler->SetSkinData(skin);
        }
        timeline->SetScale(ruler);
        ruler->SetMaxPos(7190);
        ruler->ZoomFull();

        group = timeline->AddGroup();
        group->SetCaption("Video");
        first = timeline->AddLine(group);
        first->SetCaption("Camera");
        head = new TPanel(nullptr); // the line frees its head controls
        head->SetColor(clRed);
        head->SetBounds(0, 0, 20, 20);
        first->AddControl(head);
        second = timeline->AddLine(nullptr);
        clip = second->AddSelection();
        clip->SetPos(1000, 3000);
        clip->SetFadeIn(500);
        clip->SetFadeOut(500);
        clip->SetCaption("Clip");
        envelope = clip->AddEnvelope(etPolyLine, 0.5, 0.5);
        envelope->AddPoint(1000, envelope->MaxY());
        ruler->Markers.AddMarker(5000)->SetFullDraw(true);
        ruler->Markers.SetActivedMarker(0);
        ruler->SetSelectPos(4000);
        form.Show();
    }
    ~Scene() { form.Hide(); }
    TBitmap& shot()
    {
        image.SetSize(800, 400);
        form.PaintTo(image.Canvas(), 0, 0);
        return image;
    }
    TColor at(int x, int y) { return shot().Canvas()->Pixel(x, y); }
    int rowsTop() const { return timeline->Container()->Top(); }
    // A colour the lines' y range shows at the column, in the row area of the second line.
    bool columnHas(int x, TColor color)
    {
        TBitmap& s = shot();
        const TRect r = second->DrawRect();
        for (int y = rowsTop() + r.top + 1; y < rowsTop() + r.bottom - 1; ++y)
            if (s.Canvas()->Pixel(x, y) == color)
                return true;
        return false;
    }

    TForm form{nullptr};
    TKZMTimeLine3* timeline = nullptr;
    TKZMScaleSlider3* ruler = nullptr;
    TKZMLineGroup3* group = nullptr;
    TKZMLine3* first = nullptr;
    TKZMLine3* second = nullptr;
    TPanel* head = nullptr;
    TKZMSelection3* clip = nullptr;
    TKZMEnvelope3* envelope = nullptr;
    TBitmap image;
};

// A child in the timeline's picture looks as it paints itself, at its place.
void expectChildInPlace(Scene& s, TspSkinControl* child)
{
    TBitmap alone;
    child->PaintToBitmap(&alone);
    TBitmap& shot = s.shot();
    int differing = 0;
    for (int y = 0; y < alone.Height(); y += 2)
        for (int x = 0; x < alone.Width(); x += 2)
            differing += shot.Canvas()->Pixel(child->Left() + x, child->Top() + y) != alone.Canvas()->Pixel(x, y);
    EXPECT_EQ(differing, 0) << child->Left() << "," << child->Top();
}

// The ruler right of the head column, the head buttons left of it.
void expectTopRow(Scene& s)
{
    EXPECT_EQ(s.ruler->Left(), kHead);
    expectChildInPlace(s, s.ruler);
    for (int i = 0; i < 3; ++i)
        expectChildInPlace(s, s.timeline->HeadButton(i));
    // Captions and ticks: the ruler shows more than its face.
    TBitmap& shot = s.shot();
    const TColor face = shot.Canvas()->Pixel(kHead + 30, s.ruler->Height() / 2);
    int marks = 0;
    for (int x = kHead; x < 800; ++x)
        marks += shot.Canvas()->Pixel(x, s.ruler->Height() / 2) != face;
    EXPECT_GT(marks, 20);
}

void expectLines(Scene& s, TColor cursor, TColor activeMarker)
{
    // The cursor line and marker 0's line cross the rows at HeadWidth + their pixel.
    EXPECT_TRUE(s.columnHas(kHead + 400, ColorToRGB(cursor)));
    EXPECT_TRUE(s.columnHas(kHead + 500, ColorToRGB(activeMarker)));
    EXPECT_FALSE(s.columnHas(kHead + 450, ColorToRGB(activeMarker)));
}

} // namespace

// The rows are drawn where the container placed them: the group above its line, the
// selection's body on the second line, dotted fade marks at its fade-in and fade-out.
void expectRows(Scene& s)
{
    TBitmap& shot = s.shot();
    auto px = [&](int x, int y) { return shot.Canvas()->Pixel(x, y); };
    const int top = s.rowsTop();
    const TColor empty = px(400, top + s.second->DrawRect().bottom + 20);
    const int groupY = top + (s.group->DrawRect().top + s.group->DrawRect().bottom) / 2;
    int groupPixels = 0;
    for (int x = kHead; x < 300; ++x)
        groupPixels += px(x, groupY) != empty;
    EXPECT_GT(groupPixels, 100);

    // Inside the selection the column differs from the line outside it (frame, body,
    // envelope); at the fade marks a dotted line crosses it.
    const TRect line = s.second->DrawRect();
    auto differences = [&](int x, int reference) {
        int n = 0;
        for (int y = top + line.top + 1; y < top + line.bottom - 1; ++y)
            n += px(x, y) != px(reference, y);
        return n;
    };
    EXPECT_GT(differences(kHead + 120, kHead + 50), 2);
    EXPECT_EQ(differences(kHead + 50, kHead + 40), 0);
    for (int fade : {kHead + 150, kHead + 250}) {
        int marks = 0;
        for (int x = fade - 1; x <= fade + 1; ++x)
            marks = std::max(marks, differences(x, fade - 6));
        EXPECT_GT(marks, 2) << fade;
    }
}

TEST(TimeLinePainting, PlainScene)
{
    Scene s(nullptr);
    // Rows first: the first picture after the ruler's redraws must already show them.
    expectRows(s);
    expectTopRow(s);
    expectLines(s, clGreen, clRed);
    // The head control sits in its line's head.
    TBitmap& shot = s.shot();
    EXPECT_EQ(shot.Canvas()->Pixel(s.head->Left() + 5, s.rowsTop() + s.head->Top() + 5), ColorToRGB(clRed));
    EXPECT_GE(s.head->Top(), s.first->DrawRect().top);
    EXPECT_LE(s.head->Top() + s.head->Height(), s.first->DrawRect().bottom);
}

TEST(TimeLinePainting, EnvelopePointsShowWhileSelected)
{
    Scene s(nullptr);
    // The inner point lies at MaxY, 1000 units (100 pixels) into the selection.
    const TRect line = s.second->DrawRect();
    auto box = [&] {
        TBitmap& shot = s.shot();
        std::vector<TColor> pixels;
        for (int y = s.rowsTop() + line.top; y < s.rowsTop() + line.top + 10; ++y)
            for (int x = kHead + 195; x <= kHead + 205; ++x)
                pixels.push_back(shot.Canvas()->Pixel(x, y));
        return pixels;
    };
    box();
    const std::vector<TColor> before = box();
    EXPECT_EQ(box(), before);
    s.envelope->SetSelected(true);
    const std::vector<TColor> after = box();
    int differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    EXPECT_GT(differing, 5);
}

TEST(TimeLinePainting, MovingCursorLine)
{
    Scene s(nullptr);
    s.timeline->BeginMoveCursor();
    s.timeline->DrawMoveCursor(6000);
    EXPECT_TRUE(s.columnHas(kHead + 600, ColorToRGB(clGreen)));
    s.timeline->EndMoveCursor();
    EXPECT_FALSE(s.columnHas(kHead + 600, ColorToRGB(clGreen)));
}

TEST(TimeLinePainting, HeadControlsClipUnderFixedRows)
{
    Scene s(nullptr);
    for (int i = 0; i < 8; ++i)
        s.timeline->AddLine(nullptr);
    s.timeline->SetFixedLines(1); // the group and its line stay
    const int fixedBottom = s.first->DrawRect().bottom;
    s.timeline->VScrollBar()->SetPosition(70);
    // The second line's head would now reach under the fixed block.
    auto* other = new TPanel(nullptr);
    other->SetColor(clBlue);
    other->SetBounds(0, 0, 30, 50);
    s.second->AddControl(other);
    TBitmap& shot = s.shot();
    const int x = other->Left() + 5, y = s.rowsTop() + fixedBottom;
    EXPECT_NE(shot.Canvas()->Pixel(x, y - 3), ColorToRGB(clBlue));  // cut away under the fixed rows
    EXPECT_EQ(shot.Canvas()->Pixel(x, y + 10), ColorToRGB(clBlue)); // shown below them
}

TEST(TimeLinePainting, StoredSkinScene)
{
    RegisterSkinKind(TKZMScaleSliderSkinData3::kKeyword,
                     [](const std::string& name) { return std::make_unique<TKZMScaleSliderSkinData3>(name); });
    TspSkinData skin;
    ASSERT_TRUE(timeline_test::LoadStoredSkin(skin));
    Scene s(&skin);
    const TKZMTimelineSkinData* entry = s.timeline->TimelineSkin();
    ASSERT_NE(entry, nullptr);
    expectRows(s);
    expectTopRow(s);
    expectLines(s, entry->CursorColor, entry->ActivedMarkerColor);

    // The head buttons are skinned: not their plain face.
    Scene plain(nullptr);
    TBitmap skinned, bare;
    s.timeline->HeadButton(0)->PaintToBitmap(&skinned);
    plain.timeline->HeadButton(0)->PaintToBitmap(&bare);
    int differing = 0;
    for (int y = 0; y < skinned.Height(); ++y)
        for (int x = 0; x < skinned.Width(); ++x)
            differing += skinned.Canvas()->Pixel(x, y) != bare.Canvas()->Pixel(x, y);
    EXPECT_GT(differing, 0);

    // Below the last row the container shows the timeline's skin picture, not a plain fill.
    const int below = s.rowsTop() + s.second->DrawRect().bottom + 20;
    EXPECT_NE(s.at(400, below), plain.at(400, below));
}

namespace {

std::unique_ptr<TspSkinData> lookSkin(const std::string& name)
{
    if (name.empty())
        return nullptr;
    RegisterSkinKind(TKZMScaleSliderSkinData3::kKeyword,
                     [](const std::string& entry) { return std::make_unique<TKZMScaleSliderSkinData3>(entry); });
    auto skin = std::make_unique<TspSkinData>();
    EXPECT_TRUE(timeline_test::LoadStoredSkin(*skin, name)) << name;
    return skin;
}

// The row's pixels across the columns [from, to) at its middle that differ from the first.
int marksAcross(TBitmap& shot, int from, int to, int top, int bottom)
{
    int marks = 0;
    for (int y = top + 3; y < bottom - 3; ++y)
        for (int x = from; x < to; ++x)
            marks += shot.Canvas()->Pixel(x, y) != shot.Canvas()->Pixel(from, y);
    return marks;
}

} // namespace

// A track's caption names it in the head column, readable there; the body shows only its
// clips, so the free stretch of the row carries no text.
TEST(TimeLinePainting, TheHeadShowsTheTracksCaption)
{
    for (const std::string& look : testsupport::EveryLook()) {
        const auto skin = lookSkin(look);
        Scene s(skin.get());
        const std::string caption = s.first->Caption();
        s.first->SetCaption("");
        TBitmap bare;
        bare.Assign(&s.shot());
        s.first->SetCaption(caption);
        TBitmap& shot = s.shot();
        const TRect r = s.first->DrawRect();
        const int top = s.rowsTop() + r.top, bottom = s.rowsTop() + r.bottom;
        // Right of the line's head control, inside the head's frame.
        EXPECT_TRUE(pixel_contrast::ReadsOnGround(
            pixel_contrast::TextOnGround(shot, bare, {24, top + 5, kHead - 6, bottom - 5}), caption,
            "timeline track's head", look, pixel_contrast::kTextReadable));
        // Up to the cursor (+400) the plain track's body, without clips, is bare.
        if (look.empty()) {
            EXPECT_EQ(marksAcross(shot, kHead + 2, kHead + 390, top, bottom), 0);
        }
    }
}

// The zoom buttons show their signs: no two are alike, and each sign stands out.
TEST(TimeLinePainting, TheHeadButtonsShowTheirSigns)
{
    for (const std::string& look : testsupport::EveryLook()) {
        const auto skin = lookSkin(look);
        Scene s(skin.get());
        std::vector<std::unique_ptr<TBitmap>> faces;
        for (int i = 0; i < 3; ++i) {
            faces.push_back(std::make_unique<TBitmap>());
            s.timeline->HeadButton(i)->PaintToBitmap(faces.back().get());
            TBitmap& face = *faces.back();
            const TColor ground = face.Canvas()->Pixel(3, face.Height() / 2);
            EXPECT_GE(pixel_contrast::Strongest(face, {3, 3, face.Width() - 3, face.Height() - 3}, ground),
                      pixel_contrast::kMarkVisible)
                << "button " << i << " in the " << testsupport::LookName(look) << " look";
        }
        for (int i = 0; i < 3; ++i) {
            TBitmap& a = *faces[static_cast<std::size_t>(i)];
            TBitmap& b = *faces[static_cast<std::size_t>((i + 1) % 3)];
            int differing = 0;
            for (int y = 0; y < std::min(a.Height(), b.Height()); ++y)
                for (int x = 0; x < std::min(a.Width(), b.Width()); ++x)
                    differing += a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y);
            EXPECT_GT(differing, 0) << i << " in the " << testsupport::LookName(look) << " look";
        }
    }
}

// The group's caption stands out from its row in every look.
TEST(TimeLinePainting, TheGroupCaptionStandsOutInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        const auto skin = lookSkin(look);
        Scene s(skin.get());
        TBitmap& shot = s.shot();
        const TRect group = s.group->DrawRect();
        const int top = s.rowsTop() + group.top, bottom = s.rowsTop() + group.bottom;
        const TColor ground = shot.Canvas()->Pixel(kHead + 390, top + 4);
        EXPECT_GE(pixel_contrast::Strongest(shot, {kHead + 290, top + 3, kHead + 390, bottom - 3}, ground),
                  pixel_contrast::kTextReadable)
            << testsupport::LookName(look);
    }
}

// The group's expander is a mark a user must find and click, in every look and whether the
// group's header is selected or not: a tenth of its box at least stands out 3:1 from the row
// around it, its sign stands out 3:1 from the box, and the sign of a collapsed group differs
// from an expanded one's.
TEST(TimeLinePainting, TheGroupExpanderShowsAndTellsItsStateInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        const auto skin = lookSkin(look);
        Scene s(skin.get());
        for (const bool headerSelected : {false, true}) {
            s.group->SelectHeader(headerSelected);
            const std::string where = std::string("the expander in the ") + testsupport::LookName(look) + " look" +
                                      (headerSelected ? " with its header selected" : "");
            std::vector<TColor> signs[2];
            for (const bool expanded : {true, false}) {
                s.group->ExpandCollapse(expanded);
                TBitmap& shot = s.shot();
                const TRect row = s.group->DrawRect();
                TRect box = s.group->ExpanderRect();
                OffsetRect(&box, row.left, s.rowsTop() + row.top);
                const TColor ground = shot.Canvas()->Pixel(box.right + 2, box.top + 1);
                int standing = 0;
                for (int y = box.top; y < box.bottom; ++y)
                    for (int x = box.left; x < box.right; ++x) {
                        standing +=
                            pixel_contrast::Ratio(shot.Canvas()->Pixel(x, y), ground) >= pixel_contrast::kMarkVisible;
                        signs[expanded].push_back(shot.Canvas()->Pixel(x, y));
                    }
                EXPECT_GE(standing * 10, box.Width() * box.Height())
                    << where << (expanded ? ", expanded" : ", collapsed") << ": " << standing << " of "
                    << box.Width() * box.Height() << " pixels stand out 3:1 from the row";
                const TColor face = pixel_contrast::MostCommon(shot, box);
                EXPECT_GE(pixel_contrast::Strongest(shot, box, face), pixel_contrast::kMarkVisible)
                    << where << (expanded ? ", expanded" : ", collapsed") << ": its sign on the box";
            }
            EXPECT_NE(signs[0], signs[1]) << where << ": collapsed and expanded look alike";
        }
    }
}

// Every caption of the rows, the track heads' and the clips' (plain, selected, with fades),
// reads at 4.5:1 on the ground under it, in the plain look and in every stored skin: its
// colour against each pixel it is written over.
TEST(TimeLinePainting, EveryCaptionReadsOnItsGroundInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        const auto skin = lookSkin(look);
        Scene s(skin.get());
        s.second->SetCaption("Music");
        TKZMSelection3* chosen = s.first->AddSelection();
        chosen->SetPos(4200, 6200);
        chosen->SetCaption("Shot 2");
        chosen->SetSelected(true);
        TKZMSelection3* plain = s.first->AddSelection();
        plain->SetPos(1000, 3000);
        plain->SetCaption("Shot 1");
        const std::pair<const char*, TKZMDrawItem3*> texts[] = {{"group", s.group}, {"head", s.first},
                                                                {"head", s.second}, {"clip", plain},
                                                                {"clip", s.clip},   {"selected clip", chosen}};
        for (const auto& [what, item] : texts) {
            TBitmap withText;
            withText.Assign(&s.shot());
            const std::string caption = item->Caption();
            item->SetCaption("");
            EXPECT_TRUE(
                pixel_contrast::ReadsOnGround(pixel_contrast::TextOnGround(withText, s.shot(), {0, 0, 800, 400}),
                                              caption, std::string("timeline's ") + what, look));
            item->SetCaption(caption);
        }
    }
}

// Clips stand out from their track and the selected clip from the others, in every look.
// In a skin each is its entry's picture (the selected one's for the selected clip) stretched
// whole: its left edge and bottom-left corner as the picture draws them, no stub of another.
TEST(TimeLinePainting, ClipsStandOutFromTheirTrackAndTheSelectedOneFromTheOthers)
{
    for (const std::string& look : testsupport::EveryLook()) {
        const auto skin = lookSkin(look);
        Scene s(skin.get());
        TKZMSelection3* other = s.second->AddSelection();
        other->SetPos(5200, 5900);
        TKZMSelection3* chosen = s.second->AddSelection();
        chosen->SetPos(6200, 6900);
        chosen->SetSelected(true);
        TBitmap& shot = s.shot();
        const auto px = [&](int x, int y) { return shot.Canvas()->Pixel(x, y); };
        const TRect a = other->GetItemRect(true), b = chosen->GetItemRect(true);
        const int y = (a.top + a.bottom) / 2;
        const TColor track = px((a.right + b.left) / 2, y), clip = px(a.left + 10, y), selected = px(b.left + 10, y);
        EXPECT_NE(clip, track) << testsupport::LookName(look);
        EXPECT_NE(selected, clip) << testsupport::LookName(look);
        if (!skin)
            continue;
        EXPECT_NE(selected, track) << testsupport::LookName(look);
        const auto* entry =
            dynamic_cast<const TKZMSelectionSkinData*>(skin->Control(skin->GetControlIndex(other->SkinName())));
        ASSERT_NE(entry, nullptr) << testsupport::LookName(look);
        TCanvas* picture = skin->Picture(entry->PictureIndex)->Canvas();
        const auto inPart = [&](TColor c, const TRect& part) {
            for (int py = part.top; py < part.bottom; ++py)
                for (int x = part.left; x < part.right; ++x)
                    if (picture->Pixel(x, py) == c)
                        return true;
            return false;
        };
        const auto leftColumn = [](const TRect& r) { return TRect(r.left, r.top, r.left + 1, r.bottom); };
        EXPECT_TRUE(inPart(clip, entry->SkinRect)) << testsupport::LookName(look);
        EXPECT_TRUE(inPart(selected, entry->ActivedRect)) << testsupport::LookName(look);
        EXPECT_TRUE(inPart(px(a.left, y), leftColumn(entry->SkinRect))) << testsupport::LookName(look);
        // The clip's last row: the lane shows below it. Its bottom-left corner continues the
        // clip's edges, no stub of another colour.
        int bottom = y;
        while (bottom < a.bottom + 5 && px(a.left + 10, bottom + 1) != track)
            ++bottom;
        const TColor corner = px(a.left, bottom);
        EXPECT_TRUE(corner == px(a.left, y) || corner == px(a.left + 10, bottom)) << testsupport::LookName(look);
        // The lane of a track left unselected begins with its picture's left edge too.
        const auto* lane =
            dynamic_cast<const TKZMSelectionSkinData*>(skin->Control(skin->GetControlIndex(s.first->SkinName())));
        ASSERT_NE(lane, nullptr) << testsupport::LookName(look);
        const int firstY = s.rowsTop() + (s.first->DrawRect().top + s.first->DrawRect().bottom) / 2;
        EXPECT_TRUE(inPart(px(kHead, firstY), leftColumn(lane->SkinRect))) << testsupport::LookName(look);
    }
}

// A row zoomed out of view, brought into view and scrolled sideways inside one update,
// shows its clips as one kept in view through the same steps: no skin picture of the
// former scale survives the zoom.
TEST(TimeLinePainting, ARowZoomedOutOfViewShowsNoPictureOfTheFormerScale)
{
    for (const char* look : {"Kestrin", "Verdanth", "Corvale"}) {
    const std::unique_ptr<TspSkinData> skin = lookSkin(look);
    const auto lastRowsAfterSteps = [&skin](bool scrolledDownBeforeZoom) {
        Scene s(skin.get());
        for (int i = 0; i < 8; ++i)
            s.timeline->AddLine(nullptr)->AddSelection()->SetPos(500 + 300 * i, 2500 + 300 * i);
        s.ruler->SetViewRange(0, 3000);
        TspSkinScrollBar* bar = s.timeline->VScrollBar();
        bar->SetPosition(bar->Max());
        s.shot(); // every row has been painted at the first scale
        if (!scrolledDownBeforeZoom) {
            bar->SetPosition(0);
            s.shot();
        }
        s.timeline->BeginUpdate();
        s.ruler->SetViewRange(0, 6000);
        bar->SetPosition(bar->Max());
        s.ruler->Scrolling(300);
        s.timeline->EndUpdate();
        auto rows = std::make_unique<TBitmap>();
        rows->Assign(&s.shot());
        return rows;
    };
    EXPECT_TRUE(testsupport::SamePicture(*lastRowsAfterSteps(true), *lastRowsAfterSteps(false))) << testsupport::LookName(look);
    }
}
