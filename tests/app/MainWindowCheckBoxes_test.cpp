// The main window's check boxes in every look, as the window paints them: a user sees each
// box on the window, whether it is ticked, and what it is for.
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/BoxOutline.h"
#include "tests/support/Looks.h"
#include "tests/support/PixelContrast.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using apptest::MainWindowHarness;

namespace {

// The panel that holds the check boxes, painted with everything on it.
std::unique_ptr<TBitmap> paintPanel(TfrmMain& window)
{
    auto picture = std::make_unique<TBitmap>(window.spSkinPanel1->Width(), window.spSkinPanel1->Height());
    window.spSkinPanel1->PaintTo(picture->Canvas(), 0, 0);
    return picture;
}

} // namespace

// Every enabled check box of the main window, unchecked and checked, stands out 3:1 on all four
// sides from the panel it sits on, its tick 3:1 from the box, and its caption reads 4.5:1; in
// every look the window shows: it always wears a stored skin (the first when the settings name
// none).
TEST(MainWindowCheckBoxes, EveryCheckBoxItsTickAndItsCaptionShowInEveryLook)
{
    MainWindowHarness harness;
    harness.SetUserInteger("BuldHTML", 1);
    TfrmMain& window = harness.Start();
    TspSkinCheckRadioBox* const boxes[] = {window.chCreateHTML, window.chLoopVideo, window.chAutostartVideo,
                                           window.chCropVideo, window.chAddImage};
    const std::string artifacts = REELFORM_ARTIFACT_DIR;
    std::filesystem::create_directories(artifacts);
    for (const std::string& look : testsupport::StoredSkinNames()) {
        harness.ChooseSkin(look);
        paintPanel(window)->SaveToFile(artifacts + "/main-window-check-boxes-" + look + ".bmp");
        for (TspSkinCheckRadioBox* box : boxes) {
            ASSERT_TRUE(box->Enabled()) << box->Caption();
            const bool wasChecked = box->Checked();
            const TRect mark = box->MarkRect();
            const TRect place(box->Left() + mark.left, box->Top() + mark.top, box->Left() + mark.right,
                              box->Top() + mark.bottom);
            const std::string named = "'" + box->Caption() + "' in the " + look + " look";
            box->SetChecked(false);
            const auto unchecked = paintPanel(window);
            box->SetChecked(true);
            const auto checked = paintPanel(window);
            box->SetVisible(false);
            const auto ground = paintPanel(window);
            box->SetVisible(true);
            for (const auto& [state, picture] : {std::pair{"unchecked", unchecked.get()}, {"checked", checked.get()}}) {
                const pixel_contrast::OutlineShowing outline =
                    pixel_contrast::OutlineOnGround(*picture, *ground, place);
                EXPECT_TRUE(outline.StandsOut())
                    << "the " << state << " box of " << named << ": its " << outline.weakestSide << " side stands out "
                    << outline.contrast << ":1 from the window";
            }
            const pixel_contrast::MarkShowing tick = pixel_contrast::MarkOnGround(*checked, *unchecked, place);
            EXPECT_TRUE(tick.StandsOut()) << "the tick of " << named << " stands out " << tick.contrast
                                          << ":1 from the box (" << tick.markPixels << " pixels drawn)";
            const std::string caption = box->Caption();
            box->SetCaption("");
            const auto bare = paintPanel(window);
            box->SetCaption(caption);
            const TRect beside(place.right, box->Top(), box->Left() + box->Width(), box->Top() + box->Height());
            EXPECT_TRUE(pixel_contrast::ReadsOnGround(pixel_contrast::TextOnGround(*checked, *bare, beside), caption,
                                                      "main window's check box", look));
            box->SetChecked(wasChecked);
        }
    }
}
