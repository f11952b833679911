/*
 * Tests of the skinned controls against small skins built in memory. pictureBytes paints a strip
 * of 10x10 squares in known colours, and testSkin packs it with an ini whose button, check box,
 * panel and gauge entries each point at those squares. Painted pixels are then compared with
 * kSquares. The tests cover state pictures, the plain look without an entry, following loads and
 * failed loads of the skin object, controls showing their parent through them, gauges, scroll
 * bars, edits, combo boxes, the form skinner's frame, the menu bar, hint colours and the order of
 * skin messages.
 */
#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinMenuBar.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"
#include "tests/support/MenuReading.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>

namespace {

// A picture of coloured 10x10 squares: normal, active, down, disabled (button), then
// unchecked, checked (check box), then panel, gauge trough and gauge bar.
constexpr TColor kSquares[] = {0x0000C0, 0x00C000, 0xC00000, 0x808080, 0xFFFFFF,
                               0x000000, 0x00C0C0, 0xC0C0C0, 0xC000C0};

// Fills a 90 by 10 bitmap with the nine squares side by side, square i at x from 10i to 10i+10.
// The bitmap is saved in a temporary directory and its file bytes are returned, so an archive can
// hold them as p.bmp.
std::string pictureBytes()
{
    testsupport::TempDir dir;
    TBitmap picture(10 * static_cast<int>(std::size(kSquares)), 10);
    for (std::size_t i = 0; i < std::size(kSquares); ++i) {
        picture.Canvas()->Brush()->SetColor(kSquares[i]);
        picture.Canvas()->FillRect({static_cast<int>(i) * 10, 0, static_cast<int>(i) * 10 + 10, 10});
    }
    picture.SaveToFile(dir.file("p.bmp"));
    return testsupport::readFile(dir.file("p.bmp"));
}

// Gives the rectangle text of square i; for example, square(2) is "20,0,30,10".
std::string square(int i) { return std::to_string(i * 10) + ",0," + std::to_string(i * 10 + 10) + ",10"; }

// Builds a skin with one picture, cBtnFace set to face written as a decimal number, and four
// control entries. Every entry has corners at 2 and 8 and a client area inside its square.
// buttonKind sets the kind of the "button" entry, so a caller can give it a kind that a button
// does not accept. The archive is packed with skin.ini and p.bmp, the names the ini uses.
TspCompressedStoredSkin testSkin(const std::string& buttonKind = "button", TColor face = 0x123456)
{
    const std::string corners = "lefttoppoint=2,2\nrighttoppoint=8,2\nleftbottompoint=2,8\nrightbottompoint=8,8\n"
                                "clientrect=2,2,8,8\npictureindex=0\n";
    const std::string ini = "[PICTURES]\ncount=1\n0=p.bmp\n[SKINCOLORS]\ncBtnFace=" + std::to_string(face) +
                            "\n[SKINCONTROLS]\ncount=4\n0=button:" + buttonKind +
                            "\n1=checkbox:checkradio\n2=panel:panel\n3=gauge:gauge\n"
                            "[button]\n" +
                            corners + "skinrect=" + square(0) + "\nactiveskinrect=" + square(1) +
                            "\ndownskinrect=" + square(2) + "\ndisabledskinrect=" + square(3) + "\n" + "[checkbox]\n" +
                            corners + "skinrect=" + square(4) + "\ncheckedskinrect=" + square(5) + "\n[panel]\n" +
                            corners + "skinrect=" + square(6) + "\n" + "[gauge]\n" + corners + "skinrect=" + square(7) +
                            "\nitemrect=" + square(8) + "\nitemlefttoppoint=2,2\nitemrightbottompoint=8,8\n";
    TspCompressedStoredSkin stored;
    stored.SetData(skin::PackSkinArchive({{"skin.ini", ini}, {"p.bmp", pictureBytes()}}));
    return stored;
}

// Reads the pixel at the middle of the control's painted image. The middle comes from the inner
// part of a square, whose colour is the same throughout.
TColor centre(TspSkinControl& control)
{
    TBitmap image;
    control.PaintToBitmap(&image);
    return image.Canvas()->Pixel(image.Width() / 2, image.Height() / 2);
}

// A skinned parent whose picture differs in every pixel and stretches with its height, as
// a gradient panel's does.
class TGradientParent : public TspSkinCustomControl {
public:
    explicit TGradientParent(TComponent* owner) : TspSkinCustomControl(owner) { SetBounds(0, 0, 200, 60); }
    // Red is x, green is y scaled to 0..240 by the height, and blue is fixed. For example, with a
    // height of 60, (115, 30) gives green 120; after a resize to 120 the same point gives 60. So a
    // stale picture or a wrong offset shows up as a different colour.
    TColor At(int x, int y) const { return RGB(x, y * 240 / Height(), 0x80); }

protected:
    // Every pixel of the default image comes from At, so the parent's picture has no areas of one
    // colour.
    void CreateControlDefaultImage(TBitmap* bitmap) override
    {
        for (int y = 0; y < bitmap->Height(); ++y)
            for (int x = 0; x < bitmap->Width(); ++x)
                bitmap->Canvas()->SetPixel(x, y, At(x, y));
    }
};

} // namespace

TEST(SkinControls, ButtonPaintsTheEntryOfItsState)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin()));
    TspSkinButton button(nullptr);
    button.SetSkinData(&skinData);
    // Normal draws square 0, and a mouse enter switches to the active square 1.
    EXPECT_EQ(centre(button), kSquares[0]);
    button.Perform(CM_MOUSEENTER);
    EXPECT_EQ(centre(button), kSquares[1]);
    int clicks = 0;
    button.OnClick = [&](TObject*) { ++clicks; };
    // While pressed the button shows the down square 2; the release fires exactly one click.
    button.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(centre(button), kSquares[2]);
    button.Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(clicks, 1);
    button.Perform(CM_MOUSELEAVE);
    button.SetEnabled(false);
    EXPECT_EQ(centre(button), kSquares[3]);
}

TEST(SkinControls, WithoutAnEntryOfTheirClassControlsDrawTheirPlainLook)
{
    TspSkinButton button(nullptr);
    // An empty caption keeps text off the centre pixel, so it reads the face colour.
    button.SetCaption("");
    EXPECT_EQ(centre(button), ColorToRGB(clBtnFace));

    TspSkinData skinData;
    // With "panel" as the kind of the "button" entry, the button finds no entry of its class. It
    // still takes the skin's face colour 0x123456 instead of the system clBtnFace, and an unknown
    // entry name does the same.
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin("panel")));
    button.SetSkinData(&skinData);
    EXPECT_EQ(button.SkinEntry(), nullptr);
    EXPECT_EQ(centre(button), 0x123456);
    button.SetSkinDataName("nosuchentry");
    EXPECT_EQ(centre(button), 0x123456);
}

TEST(SkinControls, ControlsFollowASkinChange)
{
    TspSkinData skinData;
    TspSkinPanel panel(nullptr);
    // The skin object is attached while still empty: the panel has no entry until the load, and
    // then finds one without being set again.
    panel.SetSkinData(&skinData);
    EXPECT_EQ(panel.SkinEntry(), nullptr);
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin()));
    ASSERT_NE(panel.SkinEntry(), nullptr);
    EXPECT_EQ(centre(panel), kSquares[6]);

    // A load that fails leaves no entry behind: the panel falls back to its plain look.
    TspCompressedStoredSkin broken;
    // The data cannot be unpacked, so the load reports false.
    broken.SetData("damaged");
    EXPECT_FALSE(skinData.LoadCompressedStoredSkin(broken));
    EXPECT_EQ(panel.SkinEntry(), nullptr);
    EXPECT_EQ(centre(panel), ColorToRGB(clBtnFace));
    // A load after a failed one works again; the different face colour does not affect the panel's
    // picture square.
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin("button", 0x654321)));
    EXPECT_EQ(centre(panel), kSquares[6]);
}

TEST(SkinControls, CheckBoxRunsItsClickHandlerOnEveryAssignment)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin()));
    TspSkinCheckRadioBox box(nullptr);
    box.SetSkinData(&skinData);
    box.SetBounds(0, 0, 40, 10);
    int clicks = 0;
    box.OnClick = [&](TObject*) { ++clicks; };
    // Point (5, 5) lies in the mark at the box's left end: square 4 unchecked, square 5 checked.
    const auto mark = [&] {
        TBitmap image;
        box.PaintToBitmap(&image);
        return image.Canvas()->Pixel(5, 5);
    };
    EXPECT_EQ(mark(), kSquares[4]);
    // Three assignments, two of them repeating the state, give three clicks. The mouse click below
    // toggles the box back to unchecked and adds the fourth.
    box.SetChecked(false);
    box.SetChecked(true);
    box.SetChecked(true);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(mark(), kSquares[5]);
    box.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    box.Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 4);
    // A radio box looks for the "radiobox" entry, which the test skin lacks.
    box.SetRadio(true);
    EXPECT_EQ(box.SkinDataName(), "radiobox");
    EXPECT_EQ(box.SkinEntry(), nullptr);
}

TEST(SkinControls, ControlsWithoutABackgroundPictureShowTheirParent)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin()));
    TGradientParent parent(nullptr);
    TspSkinCheckRadioBox check(nullptr), radio(nullptr);
    radio.SetRadio(true); // the test skin has no "radiobox": the plain look
    TspSkinStdLabel label(nullptr);
    TspSkinBevel bevel(nullptr);
    bevel.SetSkinDataName("nosuchentry");
    // The four controls: a check box with its own entry, a radio box and a bevel without one, and
    // a label.
    const std::pair<const char*, TspSkinControl*> controls[] = {
        {"check box", &check}, {"plain radio button", &radio}, {"label", &label}, {"plain bevel", &bevel}};
    for (const auto& [name, control] : controls) {
        control->SetSkinData(&skinData);
        control->SetCaption("");
        control->SetBounds(30, 20, 60, 20);
        TBitmap image;
        control->PaintToBitmap(&image);
        // Without a parent, the point (55, 10) inside the 60 by 20 control shows the skin's face
        // colour.
        EXPECT_EQ(image.Canvas()->Pixel(55, 10), 0x123456) << name << " without a parent";
        control->SetParent(&parent);
        // Two left positions prove that the background follows the control: pixel x 55 of the
        // control is parent pixel left + 55, and y 10 inside a control at top 20 is parent row 30.
        for (const int left : {30, 110}) {
            control->SetLeft(left);
            control->PaintToBitmap(&image);
            EXPECT_EQ(image.Canvas()->Pixel(55, 10), parent.At(left + 55, 30)) << name << " at " << left;
        }
    }
    // The check box did use its skin entry above, and still showed its parent behind the mark.
    EXPECT_EQ(check.SkinEntry(), skinData.Control(skinData.GetControlIndex("checkbox")));

    // In a window the check box paints again when it moves or its parent changes size.
    const auto shown = [&] {
        const QColor c = WidgetOf(&check)->grab().toImage().pixelColor(55, 10);
        return RGB(c.red(), c.green(), c.blue());
    };
    EXPECT_EQ(shown(), parent.At(check.Left() + 55, 30));
    check.SetLeft(60);
    EXPECT_EQ(shown(), parent.At(60 + 55, 30));
    // Doubling the parent's height changes the green at row 30 from 120 to 60, so this passes only
    // if the check box paints again.
    parent.SetHeight(120);
    EXPECT_EQ(shown(), parent.At(60 + 55, 30));
}

TEST(SkinControls, GaugeFillsItsShareOfTheTrough)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin()));
    TspSkinGauge gauge(nullptr);
    gauge.SetSkinData(&skinData);
    // With the value at 50, the filled bar (square 8) covers x = 10 and the empty trough (square
    // 7) shows at x = 90 of the 104-pixel gauge.
    gauge.SetBounds(0, 0, 104, 10);
    gauge.SetValue(50);
    TBitmap image;
    gauge.PaintToBitmap(&image);
    EXPECT_EQ(image.Canvas()->Pixel(10, 5), kSquares[8]);
    EXPECT_EQ(image.Canvas()->Pixel(90, 5), kSquares[7]);
    // An empty range of 10..10 is refused, and the maximum stays 100; a value of 1000 is clamped
    // to that maximum.
    gauge.SetRange(10, 10);
    EXPECT_EQ(gauge.MaxValue(), 100);
    gauge.SetValue(1000);
    EXPECT_EQ(gauge.Value(), 100);
}

TEST(SkinControls, ScrollBarPagesDragsAndKeepsItsRange)
{
    TspSkinScrollBar bar(nullptr);
    bar.SetBounds(0, 0, 110, 10);
    bar.SetPageSize(10);
    int changes = 0;
    bar.OnChange = [&](TObject*) { ++changes; };
    // Arrow buttons of 10 at both ends leave a track of 90: the thumb is 90 * 10 / 101.
    EXPECT_EQ(bar.ThumbRect(), TRect(10, 0, 18, 10));
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5)); // in the trough: one page on
    bar.Perform(WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
    EXPECT_EQ(bar.Position(), 10);
    const TRect thumb = bar.ThumbRect();
    // Dragging the thumb from just inside its left edge to x = 1000 takes the position to its top
    // value of 100. The page step and the drag give the two changes.
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(thumb.left + 2, 5));
    bar.Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1000, 5));
    bar.Perform(WM_LBUTTONUP, 0, MAKELPARAM(1000, 5));
    EXPECT_EQ(bar.Position(), 100);
    EXPECT_EQ(changes, 2);
    // A range whose minimum lies above its maximum is refused, leaving Min at 0. A position of 500
    // is clamped to the new maximum of 200.
    bar.SetParams(5, 50, 10);
    EXPECT_EQ(bar.Min(), 0);
    bar.SetParams(500, 0, 200);
    EXPECT_EQ(bar.Position(), 200);
    // Changing the kind renames the skin entry and swaps the sides, so the old width of 110
    // becomes the height.
    bar.SetKind(sbVertical);
    EXPECT_EQ(bar.SkinDataName(), "vscrollbar");
    EXPECT_EQ(bar.Height(), 110);
}

TEST(SkinControls, EditKeepsItsTextAndTheLineEditTogether)
{
    TspSkinEdit edit(nullptr);
    int changes = 0;
    edit.OnChange = [&](TObject*) { ++changes; };
    edit.SetText("before");
    // Before the handle exists there is no line edit; the text is kept and handed to the editor
    // when it is made.
    EXPECT_EQ(edit.Editor(), nullptr);
    edit.HandleNeeded();
    ASSERT_NE(edit.Editor(), nullptr);
    EXPECT_EQ(edit.Editor()->text().toStdString(), "before");
    // The line edit sits 2 pixels in from each side; its 117 by 17 size matches a default edit of
    // 121 by 21.
    EXPECT_EQ(edit.Editor()->geometry(), QRect(2, 2, 117, 17));
    edit.SetText("after");
    EXPECT_EQ(edit.Editor()->text().toStdString(), "after");
    edit.Editor()->setFocus();
    edit.Editor()->insert("!");
    // insert alone does not emit textEdited, so the test emits it. Two SetText calls and this edit
    // make the three changes.
    emit edit.Editor()->textEdited(edit.Editor()->text());
    EXPECT_EQ(edit.Text(), "after!");
    EXPECT_EQ(changes, 3);
    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.Editor()->isReadOnly());
}

TEST(SkinControls, ComboBoxPicksFromItsDropDownList)
{
    TspSkinComboBox combo(nullptr);
    combo.Items()->Add("one");
    combo.Items()->Add("two");
    combo.Items()->Add("three");
    int changes = 0;
    combo.OnChange = [&](TObject*) { ++changes; };
    // Index 5 is out of range and leaves -1. Setting an index by code fires no OnChange; only the
    // triggered pick does.
    combo.SetItemIndex(5);
    EXPECT_EQ(combo.ItemIndex(), -1);
    combo.SetItemIndex(0);
    EXPECT_EQ(changes, 0);
    combo.HandleNeeded();
    combo.DropDown();
    ASSERT_NE(combo.DropDownMenu(), nullptr);
    ASSERT_EQ(combo.DropDownMenu()->actions().size(), 3);
    combo.DropDownMenu()->actions().at(2)->trigger();
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
    WORD up = VK_UP;
    combo.Perform(WM_KEYDOWN, up);
    EXPECT_EQ(combo.ItemIndex(), 1);
    // Clearing the items resets the index to -1.
    combo.Items()->Clear();
    EXPECT_EQ(combo.ItemIndex(), -1);
}

TEST(SkinControls, FormSkinnerLinksTheFormsSkinnedControls)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin()));
    // The skinner is owned by the same form as the buttons. It hands its skin object to controls
    // of that form, skips one that already has its own, and paints the form in the skin's face
    // colour, again after each reload.
    TCustomControl form(nullptr);
    auto* button = new TspSkinButton(&form);
    TspSkinData other;
    auto* keeps = new TspSkinButton(&form);
    keeps->SetSkinData(&other);
    auto* skinner = new TspDynamicSkinForm(&form);
    skinner->SetSkinData(&skinData);
    EXPECT_EQ(button->SkinData(), &skinData);
    EXPECT_NE(button->SkinEntry(), nullptr);
    EXPECT_EQ(keeps->SkinData(), &other);
    EXPECT_EQ(form.Color(), 0x123456);
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin("button", 0x0000FF)));
    EXPECT_EQ(form.Color(), 0x0000FF);
}

TEST(SkinControls, HintWindowTakesTheSkinsHintColours)
{
    TspSkinData skinData;
    TspCompressedStoredSkin stored;
    // The colours are TColor values written as decimals, with red in the low byte: 255 is pure red
    // and 65280 pure green, as the palette checks show.
    stored.SetData(
        skin::PackSkinArchive({{"skin.ini", "[SKINCOLORS]\ncInfoBk=255\ncInfoText=65280\n[SKINCONTROLS]\ncount=0\n"}}));
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(stored));
    TspSkinHint hint(nullptr);
    hint.SetSkinData(&skinData);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 0, 0));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), QColor(0, 255, 0));
    // Taking the skin away restores the system hint background.
    hint.SetSkinData(nullptr);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), ToQColor(clInfoBk));
}

TEST(SkinControls, ControlsOutliveTheirSkinObject)
{
    TspSkinButton button(nullptr);
    TspSkinHint hint(nullptr);
    {
        TspSkinData skinData;
        ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin()));
        // The skin object dies at the end of this block; the controls drop their pointers to it
        // and its entry, and the button falls back to the plain look.
        button.SetSkinData(&skinData);
        hint.SetSkinData(&skinData);
        EXPECT_NE(button.SkinEntry(), nullptr);
    }
    EXPECT_EQ(button.SkinData(), nullptr);
    EXPECT_EQ(button.SkinEntry(), nullptr);
    EXPECT_EQ(hint.SkinData(), nullptr);
    button.SetCaption("");
    EXPECT_EQ(centre(button), ColorToRGB(clBtnFace));
}

namespace {
// Records the skin object's messages as the control's message handling sees them.
class MessageProbe : public TspSkinCustomControl {
public:
    using TspSkinCustomControl::TspSkinCustomControl;
    std::vector<std::string> seen;

protected:
    // Records only messages in the skin-change range, with their LParam and whether the control
    // holds an entry at that moment, then passes them on so the normal handling still runs.
    void Dispatch(TMessage& message) override
    {
        if (message.Msg >= SP_BEFORECHANGESKINDATA && message.Msg <= SP_AFTERCHANGESKINDATA)
            seen.push_back(std::to_string(message.Msg) + ":" + std::to_string(message.LParam) + ":" +
                           (SkinEntry() ? "entry" : "none"));
        TspSkinCustomControl::Dispatch(message);
    }
};
} // namespace

TEST(SkinControls, SkinMessagesPassThroughTheControlsMessageHandling)
{
    TspSkinData skinData;
    MessageProbe probe(nullptr);
    probe.SetBounds(0, 0, 20, 20);
    probe.SetSkinDataName("panel");
    // The entry name and skin object are set before any load, so every message comes from a load.
    probe.SetSkinData(&skinData);
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin()));
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin()));
    // Each load sends three messages. On the first, the entry appears only at the last one. On the
    // second, the old entry is still held at the first message and gone at the second.
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"1225:1000:none", "1226:1000:none", "1227:1000:entry",
                                                    "1225:1000:entry", "1226:1000:none", "1227:1000:entry"}));
    EXPECT_EQ(centre(probe), kSquares[6]);
    // A custom control also accepts the button entry: its centre shows square 0.
    probe.SetSkinDataName("button"); // a standard entry is a custom-control entry too
    EXPECT_EQ(centre(probe), kSquares[0]);
}

// Entries with rectangles outside their picture, pictures that do not exist or
// corner points that do not fit: every control draws something, never crashes.
TEST(SkinControls, AbsurdEntriesFallBackToAPlainPicture)
{
    // Picture indexes that do not exist, rectangles beyond or inside out of the 90 by 10 picture,
    // corners that cross, an item rectangle far too wide, and coordinates at the largest int. Each
    // painted image must still be non-empty.
    const char* const entries[] = {
        "pictureindex=57\nskinrect=0,0,10,10\n",
        "pictureindex=-5\nskinrect=0,0,10,10\n",
        "pictureindex=0\nskinrect=0,0,99999,99999\n",
        "pictureindex=0\nskinrect=5,5,5,5\n",
        "pictureindex=0\nskinrect=0,0,10,10\nlefttoppoint=50,50\nrightbottompoint=2,2\nclientrect=9,9,1,1\n",
        "pictureindex=0\nskinrect=0,0,10,10\nitemrect=0,0,70000,3\nitemlefttoppoint=9,9\n",
        "pictureindex=0\nskinrect=2147483647,2147483647,2147483647,2147483647\n",
    };
    for (const char* entry : entries) {
        std::string ini = "[PICTURES]\ncount=1\n0=p.bmp\n[SKINCONTROLS]\ncount=6\n0=button:button\n1=panel:panel\n"
                          "2=checkbox:checkradio\n3=gauge:gauge\n4=hscrollbar:scrollbar\n5=combobox:combobox\n";
        for (const char* name : {"button", "panel", "checkbox", "gauge", "hscrollbar", "combobox"})
            ini += std::string("[") + name + "]\n" + entry;
        TspCompressedStoredSkin stored;
        stored.SetData(skin::PackSkinArchive({{"skin.ini", ini}, {"p.bmp", pictureBytes()}}));
        TspSkinData skinData;
        ASSERT_TRUE(skinData.LoadCompressedStoredSkin(stored));
        TspSkinButton button(nullptr);
        TspSkinPanel panel(nullptr);
        TspSkinCheckRadioBox check(nullptr);
        TspSkinGauge gauge(nullptr);
        TspSkinScrollBar bar(nullptr);
        TspSkinComboBox combo(nullptr);
        // A value of 50 makes the gauge draw its bar as well as its trough.
        gauge.SetValue(50);
        for (TspSkinControl* control :
             std::initializer_list<TspSkinControl*>{&button, &panel, &check, &gauge, &bar, &combo}) {
            control->SetSkinData(&skinData);
            TBitmap image;
            control->PaintToBitmap(&image);
            EXPECT_FALSE(image.Empty()) << entry;
        }
    }
}

namespace {
// A frame of 3-pixel sides, an 8-pixel caption and a 1-pixel bottom, with a 6x6 close button.
TspCompressedStoredSkin frameSkin()
{
    // The form entry uses square 6 (x 60..70). Its client rectangle 3,8,7,9 leaves borders of 3
    // left, 8 top, 10 - 7 = 3 right and 10 - 9 = 1 bottom. The close button uses square 0, or
    // square 1 when active.
    const std::string ini =
        "[PICTURES]\ncount=1\n0=p.bmp\n[SKINCONTROLS]\ncount=2\n0=form:panel\n1=closebutton:button\n"
        "[form]\npictureindex=0\nskinrect=60,0,70,10\nclientrect=3,8,7,9\nlefttoppoint=3,8\n"
        "righttoppoint=7,8\nleftbottompoint=3,9\nrightbottompoint=7,9\n"
        "[closebutton]\npictureindex=0\nskinrect=0,0,6,6\nactiveskinrect=10,0,16,6\n";
    TspCompressedStoredSkin stored;
    stored.SetData(skin::PackSkinArchive({{"skin.ini", ini}, {"p.bmp", pictureBytes()}}));
    return stored;
}
} // namespace

TEST(SkinControls, FormSkinnerDrawsTheWindowFrame)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(frameSkin()));
    TForm form(nullptr);
    form.SetBorderIcons(TBorderIcons() << biSystemMenu);
    form.SetBounds(0, 0, 200, 100);
    auto* button = new TspSkinButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 10, 50, 20);
    auto* bottom = new TspSkinPanel(&form);
    bottom->SetParent(&form);
    bottom->SetAlign(alBottom);
    bottom->SetBounds(0, 0, 10, 20);
    auto* skinner = new TspDynamicSkinForm(&form);
    skinner->SetSkinData(&skinData);

    ASSERT_TRUE(skinner->SkinsFrame());
    EXPECT_EQ(form.BorderStyle(), bsNone);
    // The frame is added around the old client area: 200 + 3 + 3 = 206 wide and 100 + 8 + 1 = 109
    // high. The button moves by the left and top borders to (13, 18).
    EXPECT_EQ(form.BoundsRect(), TRect(0, 0, 206, 109));
    EXPECT_EQ(button->BoundsRect(), Bounds(13, 18, 50, 20));
    // Bottom-aligned controls span the whole width, as aligned controls do.
    EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 88, 206, 20));
    const TRect close = skinner->CaptionButtonRect(TspDynamicSkinForm::cbClose);
    EXPECT_EQ(close, Bounds(195, 1, 6, 6));
    // Only the system menu icon was set, so there is no maximize button.
    EXPECT_TRUE(skinner->CaptionButtonRect(TspDynamicSkinForm::cbMaximize).IsEmpty());

    TBitmap picture(form.Width(), form.Height());
    form.PaintTo(picture.Canvas(), 0, 0);
    // The left border, the bottom row and the caption all draw from square 6; the close button's
    // middle is square 0.
    EXPECT_EQ(picture.Canvas()->Pixel(1, 50), kSquares[6]);
    EXPECT_EQ(picture.Canvas()->Pixel(100, 108), kSquares[6]);
    EXPECT_EQ(picture.Canvas()->Pixel(100, 4), kSquares[6]);
    EXPECT_EQ(picture.Canvas()->Pixel(close.left + 3, close.top + 3), kSquares[0]);

    // A click on the close button closes the form.
    TControl* caption = nullptr;
    // The caption is found as the form's top-aligned control; if several are top-aligned, the last
    // one wins.
    for (int i = 0; i < form.ControlCount(); ++i)
        if (form.Controls(i)->Align() == alTop)
            caption = form.Controls(i);
    ASSERT_NE(caption, nullptr);
    int closes = 0;
    form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    caption->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(close.left + 2, close.top + 2));
    caption->Perform(WM_LBUTTONUP, 0, MAKELPARAM(close.left + 2, close.top + 2));
    EXPECT_EQ(closes, 1);

    // Without the skin the form gets its own frame back.
    skinner->SetSkinData(nullptr);
    EXPECT_FALSE(skinner->SkinsFrame());
    EXPECT_EQ(form.BorderStyle(), bsSizeable);
    EXPECT_EQ(form.BoundsRect(), TRect(0, 0, 200, 100));
    EXPECT_EQ(button->BoundsRect(), Bounds(10, 10, 50, 20));
    EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 80, 200, 20));
    skinner->SetSkinData(&skinData); // freed framed, with the form
}

TEST(SkinControls, FormSkinnerLeavesBorderlessFormsAndFramelessSkinsAlone)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(frameSkin()));
    TForm borderless(nullptr);
    // A form without a border gets no frame and keeps its width.
    borderless.SetBorderStyle(bsNone);
    borderless.SetBounds(0, 0, 100, 50);
    auto* skinner = new TspDynamicSkinForm(&borderless);
    skinner->SetSkinData(&skinData);
    EXPECT_FALSE(skinner->SkinsFrame());
    EXPECT_EQ(borderless.Width(), 100);

    TForm unskinnable(nullptr);
    // A skin object with SkinnableForm false frames no form; the flag is set back so the later
    // forms use it.
    skinData.SkinnableForm = false;
    auto* plain = new TspDynamicSkinForm(&unskinnable);
    plain->SetSkinData(&skinData);
    EXPECT_FALSE(plain->SkinsFrame());
    skinData.SkinnableForm = true;

    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 50);
    auto* other = new TspDynamicSkinForm(&form);
    other->SetSkinData(&skinData);
    EXPECT_TRUE(other->SkinsFrame());
    // Loading a skin without a form entry takes the frame off a framed form and restores its size
    // and sizeable border.
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(testSkin())); // a skin without a frame
    EXPECT_FALSE(other->SkinsFrame());
    EXPECT_EQ(form.BoundsRect(), TRect(0, 0, 100, 50));
    EXPECT_EQ(form.BorderStyle(), bsSizeable);
}

TEST(SkinControls, MenuBarOpensTheMenuOfTheClickedCaption)
{
    TspSkinMainMenuBar bar(nullptr);
    bar.SetBounds(0, 0, 300, 22);
    bar.HandleNeeded();
    QMenu file, view;
    file.addAction("Open");
    view.addAction("Skin");
    bar.AddItem("File", &file);
    bar.AddItem("View", &view);
    // Captions are laid out from left to right without gaps; an index past the last item gives an
    // empty rectangle.
    const TRect first = bar.ItemRect(0), second = bar.ItemRect(1);
    EXPECT_GT(first.Width(), 16);
    EXPECT_EQ(second.left, first.right);
    EXPECT_TRUE(bar.ItemRect(2).IsEmpty());
    // Hovering sets the hot item, painted in the highlight colour while the other caption keeps
    // the menu colour.
    bar.Perform(WM_MOUSEMOVE, 0, MAKELPARAM(second.left + 3, 5));
    EXPECT_EQ(bar.HotItem(), 1);
    TBitmap image;
    bar.PaintToBitmap(&image);
    EXPECT_EQ(image.Canvas()->Pixel(second.left + 1, 2), ColorToRGB(clHighlight));
    EXPECT_EQ(image.Canvas()->Pixel(first.left + 1, 2), ColorToRGB(clMenu));
    // A press opens only the clicked caption's menu; closing that menu clears the hot item.
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.left + 3, 5));
    EXPECT_TRUE(view.isVisible());
    EXPECT_FALSE(file.isVisible());
    view.hide();
    EXPECT_EQ(bar.HotItem(), -1);
}

// In the plain look too, the bar's captions read at rest, and every item of the menu one opens
// reads at rest and under the pointer, the checked one as well.
TEST(SkinControls, MenuBarCaptionsAndTheItemsOfTheirMenusReadInThePlainLook)
{
    TspSkinMainMenuBar bar(nullptr);
    bar.SetBounds(0, 0, 300, 22);
    bar.HandleNeeded();
    QMenu view;
    QAction* toolbar = view.addAction("Toolbar");
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    view.addAction("Status bar");
    // A caption without a menu is still laid out and must read.
    bar.AddItem("File", nullptr);
    bar.AddItem("View", &view);
    TBitmap picture;
    bar.PaintToBitmap(&picture);
    // Each caption's text is checked against the backgrounds of its own rows in the painted bar.
    for (int item = 0; item < bar.ItemCount(); ++item)
        EXPECT_TRUE(pixel_contrast::ReadsOnGround(
            pixel_contrast::TextOnRowGrounds(picture, pixel_contrast::TextPlace(bar.ItemRect(item))),
            bar.ItemCaption(item), "menu bar at rest", ""));
    const TRect shown = bar.ItemRect(1);
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(shown.left + 3, 5));
    ASSERT_TRUE(view.isVisible());
    pixel_contrast::ExpectMenuItemsRead(view, "View menu", "");
    view.hide();
}

TEST(SkinControls, ScrollBarArrowButtonsStepAndTellTheirClicks)
{
    TspSkinScrollBar bar(nullptr);
    bar.SetBounds(0, 0, 110, 10);
    // Each arrow button is as long as the bar is thick: 10 pixels at each end.
    EXPECT_EQ(bar.UpButtonRect(), TRect(0, 0, 10, 10));
    EXPECT_EQ(bar.DownButtonRect(), TRect(100, 0, 110, 10));
    int ups = 0, downs = 0;
    bar.OnUpButtonClick = [&](TObject*) { ++ups; };
    bar.OnDownButtonClick = [&](TObject*) { ++downs; };
    const auto press = [&](int x) {
        bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
        bar.Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
    };
    // Two presses on the down arrow step the position to 2, and one on the up arrow steps it back
    // to 1; each press fires its own button event once.
    press(105);
    press(105);
    EXPECT_EQ(bar.Position(), 2);
    press(3);
    EXPECT_EQ(bar.Position(), 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 2);
    // Plain arrows: a dark triangle in the middle of each button.
    TBitmap image;
    bar.PaintToBitmap(&image);
    EXPECT_EQ(image.Canvas()->Pixel(5, 5), ColorToRGB(clBtnText));
    EXPECT_EQ(image.Canvas()->Pixel(105, 5), ColorToRGB(clBtnText));
    // A bar shorter than two buttons shares its length between them.
    bar.SetBounds(0, 0, 12, 10);
    EXPECT_EQ(bar.UpButtonRect(), TRect(0, 0, 6, 10));
    bar.SetKind(sbVertical);
    EXPECT_EQ(bar.DownButtonRect(), TRect(0, 6, 10, 12));
}

TEST(SkinControls, EditHandsItsKeysAndFocusLossToItsWindowProc)
{
    std::vector<UINT> seen; // outlives the edit, whose window still gets messages while it goes
    TspSkinEdit edit(nullptr);
    edit.HandleNeeded();
    QLineEdit* line = edit.Editor();
    ASSERT_NE(line, nullptr);
    const TWndMethod original = edit.WindowProc;
    // The edit's own method is held by value: the edit outlives this scope's later locals.
    edit.WindowProc = [&seen, original](TMessage& m) {
        seen.push_back(m.Msg);
        original(m);
    };
    int exits = 0;
    edit.OnExit = [&](TObject*) { ++exits; };
    std::u32string pressed;
    // Setting the key to 0 drops the character, so "x" never reaches the text; "d" is dropped by
    // the limit of 3.
    edit.OnKeyPress = [&](TObject*, char32_t& key) {
        pressed += key;
        if (key == U'x')
            key = 0; // taken: it never reaches the text
    };
    edit.SetMaxLength(3);
    const auto type = [&](char ch) {
        // Letters are sent as Qt::Key_A plus their offset from 'a', with the character as the
        // event's text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (ch - 'a'), Qt::NoModifier, QString(QChar(ch)));
        QApplication::sendEvent(line, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (ch - 'a'), Qt::NoModifier, QString(QChar(ch)));
        QApplication::sendEvent(line, &release);
    };
    for (char ch : std::string("abxcd"))
        type(ch);
    EXPECT_EQ(pressed, U"abxcd");
    EXPECT_EQ(line->text().toStdString(), "abc"); // x taken, d beyond the limit
    EXPECT_EQ(edit.Text(), "abc");
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_KEYDOWN), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_CHAR), seen.end());
    // A focus-out on the line edit reaches the window procedure as WM_KILLFOCUS and fires OnExit
    // once.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(line, &out);
    EXPECT_NE(std::find(seen.begin(), seen.end(), WM_KILLFOCUS), seen.end());
    EXPECT_EQ(exits, 1);
    edit.Perform(CM_CANCELMODE);
    EXPECT_EQ(seen.back(), CM_CANCELMODE);
    // Text set by code passes the limit and stays whole.
    edit.SetText("longer text");
    EXPECT_EQ(line->text().toStdString(), "longer text");
    // A limit of 0 becomes 32767 in the line edit.
    edit.SetMaxLength(0);
    EXPECT_EQ(line->maxLength(), 32767);
}

TEST(SkinControls, CheckRadioEntryHasGrayedAndDisabledMarks)
{
    // The ini has no pictures: only the rectangles read from the keys are compared.
    const std::string ini = "[SKINCONTROLS]\ncount=2\n0=checkbox:checkradio\n1=button:button\n"
                            "[checkbox]\nskinrect=0,0,10,10\ncheckedskinrect=10,0,20,10\n"
                            "grayedskinrect=20,0,30,10\nactivegrayedskinrect=30,0,40,10\n"
                            "disabledcheckedskinrect=40,0,50,10\n"
                            "[button]\nskinrect=0,0,10,10\ngrayedskinrect=20,0,30,10\n";
    TspCompressedStoredSkin stored;
    stored.SetData(skin::PackSkinArchive({{"skin.ini", ini}}));
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(stored));
    const auto* check = dynamic_cast<TspDataSkinStdControl*>(skinData.Control(skinData.GetControlIndex("checkbox")));
    ASSERT_NE(check, nullptr);
    struct Case {
        int state;
        bool active, enabled;
        TRect expected;
    };
    // State 2 with active uses the active grayed key. State 1 while disabled uses the
    // disabled-checked key. State 2 while disabled, state 0 active and state 1 active fall back to
    // the grayed, normal and checked keys, which have no active or disabled forms here.
    for (const Case& c : {Case{2, false, true, {20, 0, 30, 10}}, Case{2, true, true, {30, 0, 40, 10}},
                          Case{1, false, false, {40, 0, 50, 10}}, Case{2, false, false, {20, 0, 30, 10}},
                          Case{0, true, true, {0, 0, 10, 10}}, Case{1, true, true, {10, 0, 20, 10}}}) {
        EXPECT_EQ(check->CheckImageRect(c.state, c.active, c.enabled), c.expected) << c.state << c.active << c.enabled;
    }
    // Only the checkradio kind reads the keys.
    const auto* button = dynamic_cast<TspDataSkinStdControl*>(skinData.Control(skinData.GetControlIndex("button")));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->GrayedSkinRect.IsEmpty());
}

TEST(SkinControls, FormSkinnerCaptionDragIsNegotiated)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(frameSkin()));
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 100);
    auto* skinner = new TspDynamicSkinForm(&form);
    skinner->SetSkinData(&skinData);
    form.Show();
    TControl* caption = nullptr;
    for (int i = 0; i < form.ControlCount(); ++i)
        if (form.Controls(i)->Align() == alTop)
            caption = form.Controls(i);
    ASSERT_NE(caption, nullptr);
    std::vector<UINT> seen;
    // The watcher records only the move messages, in the order the drag sends them.
    const int watch = form.AddMessageWatcher(
        [&seen](TMessage& m) {
            if (m.Msg == WM_MOVING || m.Msg == WM_WINDOWPOSCHANGING || m.Msg == WM_EXITSIZEMOVE)
                seen.push_back(m.Msg);
        },
        nullptr);
    const TRect start = form.BoundsRect();
    // Dragging the caption from (50, 4) to (60, 14) moves the form by 10 both ways and keeps its
    // size.
    caption->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 4));
    caption->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 14));
    caption->Perform(WM_LBUTTONUP, 0, MAKELPARAM(60, 14));
    form.RemoveMessageWatcher(watch);
    EXPECT_EQ(form.BoundsRect(), Bounds(start.left + 10, start.top + 10, start.Width(), start.Height()));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_MOVING, WM_WINDOWPOSCHANGING, WM_EXITSIZEMOVE}));
}

TEST(SkinControls, FormSkinnerSizeableAndBorderIconsPickTheCaptionButtonsAndBorders)
{
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadCompressedStoredSkin(frameSkin()));
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 100);
    auto* skinner = new TspDynamicSkinForm(&form);
    skinner->SetSkinData(&skinData);
    form.Show();
    // A sizeable form shows a maximize button; when not sizeable, maximize goes but minimize
    // stays.
    EXPECT_FALSE(skinner->CaptionButtonRect(TspDynamicSkinForm::cbMaximize).IsEmpty());
    skinner->SetSizeable(false);
    EXPECT_TRUE(skinner->CaptionButtonRect(TspDynamicSkinForm::cbMaximize).IsEmpty());
    EXPECT_FALSE(skinner->CaptionButtonRect(TspDynamicSkinForm::cbMinimize).IsEmpty());
    // With only roll-up among the border icons, the close, system menu and minimize buttons all
    // go.
    skinner->SetBorderIcons(TspBorderIcons() << spbiRollUp);
    for (auto button : {TspDynamicSkinForm::cbClose, TspDynamicSkinForm::cbSystemMenu, TspDynamicSkinForm::cbMinimize})
        EXPECT_TRUE(skinner->CaptionButtonRect(button).IsEmpty()) << button;

    // The right border no longer sizes the window.
    TControl* right = nullptr;
    for (int i = 0; i < form.ControlCount(); ++i)
        if (form.Controls(i)->Align() == alRight)
            right = form.Controls(i);
    ASSERT_NE(right, nullptr);
    const TRect start = form.BoundsRect();
    // A 20-pixel drag on the right border leaves the bounds as they were.
    right->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 20));
    right->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(21, 20));
    right->Perform(WM_LBUTTONUP, 0, MAKELPARAM(21, 20));
    EXPECT_EQ(form.BoundsRect(), start);
}

TEST(SkinControls, PanelBorderStylesOfThePlainLook)
{
    TspSkinPanel panel(nullptr);
    panel.SetBounds(0, 0, 20, 10);
    panel.SetCaption("");
    // Each style draws the colours expected at the top-left and bottom-right corners, and the face
    // inside; bvNone draws the face at the corners too.
    const TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
    EXPECT_EQ(panel.BorderStyle(), TspSkinBorderStyle::bvRaised);
    const struct {
        TspSkinBorderStyle style;
        TColor topLeft, bottomRight;
    } cases[] = {{TspSkinBorderStyle::bvFrame, dark, dark},
                 {TspSkinBorderStyle::bvRaised, light, dark},
                 {TspSkinBorderStyle::bvLowered, dark, light},
                 {TspSkinBorderStyle::bvNone, face, face}};
    for (const auto& c : cases) {
        panel.SetBorderStyle(c.style);
        TBitmap image;
        panel.PaintToBitmap(&image);
        EXPECT_EQ(image.Canvas()->Pixel(0, 0), c.topLeft) << static_cast<int>(c.style);
        EXPECT_EQ(image.Canvas()->Pixel(19, 9), c.bottomRight) << static_cast<int>(c.style);
        EXPECT_EQ(image.Canvas()->Pixel(10, 5), face);
    }
}

TEST(SkinControls, LabelCentresItsWrappedLinesBothWays)
{
    TspSkinStdLabel label(nullptr);
    label.SetBounds(0, 0, 90, 90);
    label.SetCaption("one two three four five six");
    label.SetAlignment(taCenter);
    label.SetLayout(tlCenter);
    label.SetWordWrap(true);
    TBitmap image;
    label.PaintToBitmap(&image);
    const TColor back = image.Canvas()->Pixel(0, 0);
    // Finds the bounding box of every pixel that differs from the corner's background.
    int left = 90, right = -1, top = 90, bottom = -1;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 90; ++x) {
            if (image.Canvas()->Pixel(x, y) != back) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, 0);
    // The margins left and right of the text may differ by at most 3 pixels, and those above and
    // below by at most 4. A height of more than one and a half text lines shows the caption
    // wrapped.
    EXPECT_LE(std::abs(left - (89 - right)), 3) << "centred across";
    EXPECT_LE(std::abs(top - (89 - bottom)), 4) << "centred up and down";
    EXPECT_GT(bottom - top, 3 * image.Canvas()->TextHeight("A") / 2) << "wrapped onto several lines";
}
