// Every text the main window shows fits its control, in each of the seven languages and in
// the fonts this machine has: captions are measured against their controls, the text
// entries against their font's line height, and no control covers another or runs out of
// its parent. Pictures of the window go to the build's test artefacts.
#include "app/preview/PreviewFrame.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinMenuBar.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/media/TestClip.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>

using apptest::MainWindowHarness;

namespace {

const std::string kTextArtifacts = REELFORM_ARTIFACT_DIR;

std::string describe(const TControl* control, int language)
{
    const TRect r = control->BoundsRect();
    return control->Name + " \"" + control->Caption() + "\" at (" + std::to_string(r.left) + ", " +
           std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " + std::to_string(r.bottom) + ") in language " +
           std::to_string(language);
}

// The caption of a label, button or check box fits the control.
void checkCaption(TControl* control, int language)
{
    auto* text = dynamic_cast<TspSkinStateControl*>(control);
    if (!text || text->Caption().empty() || dynamic_cast<TspSkinMainMenuBar*>(control))
        return;
    const TSize need = text->TextFitSize();
    const TSize one = text->CaptionExtent();
    EXPECT_GE(control->Width(), need.cx) << describe(control, language);
    EXPECT_GE(control->Height(), need.cy) << describe(control, language);
    // Whatever the control adds, the bare text fits.
    EXPECT_GE(control->Height(), one.cy) << describe(control, language);
}

// A text entry is tall enough for a line of its font (descenders such as "_" included).
void checkEntry(TControl* control, int language)
{
    auto* edit = dynamic_cast<TspSkinCustomEdit*>(control);
    if (!edit || !edit->Editor())
        return;
    const QLineEdit* line = edit->Editor();
    EXPECT_GE(line->height(), QFontMetrics(line->font()).height() + 2) << describe(control, language);
}

void checkChildren(TWinControl* parent, int language)
{
    std::vector<TControl*> shown;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (parent->Controls(i)->Visible())
            shown.push_back(parent->Controls(i));
    const TRect inside = parent->ClientRect();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        TControl* c = shown[i];
        const TRect r = c->BoundsRect();
        EXPECT_TRUE(r.left >= inside.left && r.top >= inside.top && r.right <= inside.right &&
                    r.bottom <= inside.bottom)
            << describe(c, language) << " runs out of " << parent->Name;
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            TRect both;
            const TRect other = shown[j]->BoundsRect();
            // Controls laid exactly over each other are layers of one place (the video
            // and the still picture that takes its place), not a crowded row.
            if (other == r)
                continue;
            EXPECT_FALSE(IntersectRect(&both, &r, &other))
                << describe(c, language) << " and " << describe(shown[j], language) << " overlap";
        }
        checkCaption(c, language);
        checkEntry(c, language);
        if (auto* windowed = dynamic_cast<TWinControl*>(c))
            checkChildren(windowed, language);
    }
}

} // namespace

TEST(MainWindowTexts, EveryTextFitsItsControlInEveryLanguage)
{
    for (int language = 0; language < 7; ++language) {
        MainWindowHarness harness;
        harness.SetMachineInteger("CurLang", language);
        testmedia::ClipRecipe recipe;
        recipe.seconds = 3.0;
        const std::string clip = harness.Files.file("h264_aac_720p.mp4");
        ASSERT_EQ(testmedia::makeClip(clip, recipe), "");
        TfrmMain& window = harness.Start({clip});
        // The position and length of the source under the preview.
        EXPECT_NE(window.SimplePlayerFrame->lblPlayTime->Caption().find("00:03"), std::string::npos)
            << window.SimplePlayerFrame->lblPlayTime->Caption();
        checkChildren(&window, language);
        // The menu bar's captions stay inside the bar.
        TspSkinMainMenuBar* bar = window.spMainMenuBar;
        EXPECT_LE(bar->ItemRect(bar->ItemCount() - 1).right, bar->Width()) << language;

        TBitmap look(window.ClientWidth(), window.ClientHeight());
        window.PaintTo(look.Canvas(), 0, 0);
        std::filesystem::create_directories(kTextArtifacts);
        look.SaveToFile(kTextArtifacts + "/main-window-texts-" + std::to_string(language) + ".bmp");
    }
}
