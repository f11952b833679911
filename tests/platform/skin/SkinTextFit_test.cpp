// Skinned controls grow to what their text needs in the font's real metrics: labels,
// buttons and check boxes to their caption, a wrapping check box in height, an edit to its
// font's line. They never shrink.
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Forms.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A form whose font is much larger than the sizes the controls are placed at.
class SkinTextFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetBounds(100, 100, 600, 300);
        form.Font()->SetHeight(-24);
    }
    template <class Control>
    Control* place(int left, int top, int width, int height)
    {
        auto* control = new Control(&form);
        control->SetBounds(left, top, width, height);
        control->SetParent(&form);
        return control;
    }
    TForm form{nullptr};
};

} // namespace

TEST_F(SkinTextFit, LabelsAndButtonsGrowToTheirCaption)
{
    auto* label = place<TspSkinStdLabel>(10, 10, 40, 13);
    label->SetCaption("Source File Name");
    const TSize text = label->CaptionExtent();
    EXPECT_GT(text.cx, 40);
    EXPECT_EQ(label->Width(), text.cx);
    EXPECT_EQ(label->Height(), text.cy);
    EXPECT_EQ(label->Left(), 10);
    // About its centre line.
    EXPECT_EQ(label->Top(), 10 - (text.cy - 13) / 2);

    // Anchored on the right only, it keeps its right edge.
    auto* time = place<TspSkinStdLabel>(200, 50, 40, 16);
    time->SetAnchors(TAnchors() << akRight << akBottom);
    time->SetCaption("00:03 / 00:04");
    EXPECT_EQ(time->BoundsRect().right, 240);
    EXPECT_GE(time->Width(), time->CaptionExtent().cx);

    auto* button = place<TspSkinButton>(10, 100, 72, 21);
    button->SetCaption("Open web page");
    EXPECT_GE(button->Width(), button->CaptionExtent().cx + 8);
    EXPECT_GE(button->Height(), button->CaptionExtent().cy);
    // A short caption keeps the placed size: controls never shrink.
    button->SetCaption("OK");
    EXPECT_GE(button->Width(), 72);
}

TEST_F(SkinTextFit, AWrappingCheckBoxTakesMoreLinesOtherwiseItWidens)
{
    const char* caption = "Loop video (start video playback automatically when it ends)";
    auto* wrapping = place<TspSkinCheckRadioBox>(10, 10, 300, 20);
    wrapping->SetWordWrap(true);
    wrapping->SetCaption(caption);
    EXPECT_EQ(wrapping->Width(), 300);
    const TSize line = wrapping->CaptionExtent();
    EXPECT_GE(wrapping->Height(), 2 * line.cy);
    EXPECT_GE(wrapping->Height(), wrapping->TextFitSize().cy);

    auto* single = place<TspSkinCheckRadioBox>(10, 100, 300, 20);
    single->SetCaption(caption);
    EXPECT_GT(single->Width(), line.cx);
    EXPECT_GE(single->Height(), line.cy);
}

TEST_F(SkinTextFit, AnEditIsTallEnoughForALineOfItsFont)
{
    auto* edit = place<TspSkinEdit>(10, 10, 300, 21);
    edit->SetText("h264_aac_720p.mp4");
    edit->HandleNeeded();
    ASSERT_NE(edit->Editor(), nullptr);
    const QLineEdit* line = edit->Editor();
    EXPECT_GE(line->height(), QFontMetrics(line->font()).height() + 2);
    EXPECT_GT(edit->Height(), 21);
}
