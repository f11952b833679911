#include "controls/lists/ExtTreeView.h"
#include "controls/lists/TreeViewSkinData.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/skin/SkinKinds.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "tests/controls/lists/StoredSkinFixture.h"
#include "tests/support/BoxOutline.h"
#include "tests/support/PixelContrast.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Node = TKZMExtTreeViewNode;

// A stored skin that tools/skingen drew into the build tree.
std::unique_ptr<TspSkinData> storedSkin(const std::string& name)
{
    // The program registers its controls' kinds at start; the tests stand in for it.
    RegisterSkinKind(TKZMExtTreeViewSkinData::kKeyword,
                     [](const std::string& entry) { return std::make_unique<TKZMExtTreeViewSkinData>(entry); });
    TspCompressedStoredSkin stored;
    auto skin = std::make_unique<TspSkinData>();
    EXPECT_TRUE(stored.LoadFromCompressFile(testsupport::StoredSkinFile(name)));
    EXPECT_TRUE(skin->LoadCompressedStoredSkin(stored));
    return skin;
}

// Paints the whole control onto a picture first filled with a colour the tree never uses.
struct Painted {
    explicit Painted(TKZMExtTreeView& tree) : image(tree.Width(), tree.Height())
    {
        image.Canvas()->Brush()->SetColor(kUnpainted);
        image.Canvas()->FillRect({0, 0, tree.Width(), tree.Height()});
        tree.DrawItems(&image);
    }
    TColor at(int x, int y) { return image.Canvas()->Pixel(x, y); }
    // Whether any pixel of the rectangle is dark (a line, a frame or a letter).
    bool anyDark(const TRect& r)
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const TColor c = at(x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96)
                    return true;
            }
        return false;
    }
    static constexpr TColor kUnpainted = 0x00FF00; // pure green
    TBitmap image;
};

struct PaintedTree : ::testing::Test {
    TKZMExtTreeView tree{nullptr};
    TKZMExtTreeViewNodes* nodes = tree.Nodes();
    Node* parent = nodes->Add(nullptr, "Parent with a long name that is clipped");
    Node* child = nodes->AddChild(parent, "child");
    Node* second = nodes->Add(nullptr, "second");
    int rowTop(Node* n) { return tree.HeaderShown() + tree.GetItemPosition(n); }
};

} // namespace

TEST_F(PaintedTree, RowBandsAlternateAndFillToTheBottomPixel)
{
    tree.SetItemHeight(10);
    Painted p(tree);
    const auto& colors = tree.ItemColors();
    EXPECT_EQ(p.at(190, rowTop(parent)), ColorToRGB(colors.ItemSecond));
    EXPECT_EQ(p.at(190, rowTop(second)), ColorToRGB(colors.Item));
    // Empty bands continue the alternation down to the control's last pixel row.
    EXPECT_EQ(p.at(190, 17 + 25), ColorToRGB(colors.ItemSecond));
    for (int x : {0, 100, 199})
        EXPECT_NE(p.at(x, 199), Painted::kUnpainted) << x;
    EXPECT_EQ(p.at(100, 199), ColorToRGB(colors.ItemSecond)); // band 18 of 10 px
}

TEST_F(PaintedTree, SelectedRowsAndTheDropTargetAreHighlighted)
{
    second->SetSelected(true);
    Painted p(tree);
    EXPECT_EQ(p.at(190, rowTop(second) + 5), ColorToRGB(tree.ItemColors().ItemActive));
    parent->SetUseBGColor(true);
    parent->SetBGColor(0x123456);
    Painted q(tree);
    EXPECT_EQ(q.at(190, rowTop(parent)), 0x123456);
}

TEST_F(PaintedTree, TextsAreClippedBeforeTheColumnEdge)
{
    tree.SetSectionWidth(0, 90);
    tree.AddSection("next");
    tree.SetSectionWidth(1, 100);
    second->SubItems()->Add("sub-item text");
    Painted p(tree);
    const int top = rowTop(parent);
    EXPECT_TRUE(p.anyDark({20, top + 2, 88, top + 14}));                        // the clipped text
    EXPECT_FALSE(p.anyDark({88, top + 1, 100, top + 15}));                      // nothing reaches the next column
    EXPECT_TRUE(p.anyDark({93, rowTop(second) + 2, 180, rowTop(second) + 14})); // the sub-item
}

TEST_F(PaintedTree, ExpandButtonsAndCheckBoxesAreCutAtTheColumnEdge)
{
    tree.SetShowLines(false);
    tree.SetShowCheckBoxes(true);
    tree.SetMinSectionWidth(5);
    tree.AddSection("next");
    // The button spans 3..11; column 0 ends at 8.
    tree.SetSectionWidth(0, 8);
    Painted p(tree);
    const int top = rowTop(parent) + tree.GetExpandRect(parent).top;
    EXPECT_TRUE(p.anyDark({3, top, 4, top + 9}));
    EXPECT_FALSE(p.anyDark({8, top, 20, top + 9}));
    // The check box spans 15..25; column 0 ends at 20.
    tree.SetSectionWidth(0, 20);
    parent->SetChecked(1);
    Painted q(tree);
    const int boxTop = rowTop(parent) + tree.GetCheckRect(parent).top;
    EXPECT_TRUE(q.anyDark({15, boxTop, 16, boxTop + 11}));
    EXPECT_FALSE(q.anyDark({20, boxTop, 30, boxTop + 11}));
    EXPECT_EQ(tree.GetCheckRect(parent).right, 20);
}

TEST_F(PaintedTree, TheEmbeddedControlIsCutToTheRowsArea)
{
    TCustomControl editor(nullptr);
    editor.SetHeight(40);
    tree.SetControl(&editor);
    nodes->BeginUpdate();
    for (int i = 0; i < 20; ++i)
        nodes->Add(nullptr, "row " + std::to_string(i));
    nodes->EndUpdate();
    second->SetSelected(true); // row 1: rows 16..57
    tree.VScrollBar()->SetPosition(26);
    Painted p(tree);
    EXPECT_TRUE(editor.Visible());
    EXPECT_EQ(editor.Top(), 17 - 10);
    ASSERT_TRUE(tree.ControlRegion().has_value());
    EXPECT_EQ(tree.ControlRegion()->top, 10);
    EXPECT_EQ(tree.ControlRegion()->bottom, 40);
    tree.VScrollBar()->SetPosition(0);
    Painted q(tree);
    EXPECT_EQ(editor.Top(), 17 + 16);
    EXPECT_FALSE(tree.ControlRegion().has_value());
    tree.VScrollBar()->SetPosition(200);
    Painted r(tree);
    EXPECT_FALSE(editor.Visible());
    tree.SetControl(nullptr);
}

TEST_F(PaintedTree, BothBarsLeaveTheCornerInTheItemColour)
{
    tree.AddSection("wide");
    tree.SetSectionWidth(1, 400);
    nodes->BeginUpdate();
    for (int i = 0; i < 20; ++i)
        nodes->Add(nullptr, "row " + std::to_string(i));
    nodes->EndUpdate();
    tree.ChangeScrollSize();
    ASSERT_TRUE(tree.VScrollBar()->Visible() && tree.HScrollBar()->Visible());
    Painted p(tree);
    EXPECT_EQ(p.at(199, 199), ColorToRGB(tree.ItemColors().Item));
}

TEST_F(PaintedTree, AStoredSkinPaintsFromItsEntry)
{
    const std::unique_ptr<TspSkinData> skin = storedSkin("Quarzel");
    Painted plain(tree);
    tree.SetSkinData(skin.get());
    ASSERT_NE(tree.SkinEntry(), nullptr);
    const auto* entry = skin->FindControl<TKZMExtTreeViewSkinData>("KZMExtTreeView");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(tree.ItemColors().ItemSecond, entry->ItemSecondColor);
    tree.SetShowCheckBoxes(true);
    parent->SetChecked(1);
    Painted p(tree);
    EXPECT_EQ(p.at(190, rowTop(parent)), ColorToRGB(entry->ItemSecondColor));
    EXPECT_EQ(p.at(190, rowTop(second)), ColorToRGB(entry->ItemColor));
    for (int x : {0, 199})
        EXPECT_NE(p.at(x, 199), Painted::kUnpainted);
    // The header comes from the button entry's picture, not the plain face.
    EXPECT_NE(p.at(100, 8), plain.at(100, 8));
    // The skin's expand picture, cut at a narrow column 0.
    tree.SetMinSectionWidth(5);
    tree.AddSection("next");
    tree.SetSectionWidth(0, 8);
    Painted q(tree);
    const TRect expand = tree.GetExpandRect(parent);
    EXPECT_EQ(expand.right, 8);
    const int top = rowTop(parent);
    for (int y = top; y < top + tree.ItemHeight(); ++y)
        for (int x = 8; x < 14; ++x)
            ASSERT_EQ(q.at(x, y), ColorToRGB(entry->ItemSecondColor)) << x << "," << y;
    // Without the skin the last skin's colours stay, the drawing is the plain one.
    tree.SetSkinData(nullptr);
    EXPECT_EQ(tree.ItemColors().ItemSecond, entry->ItemSecondColor);
    EXPECT_EQ(tree.GetExpandRect(parent).Width(), 5);
}

// The selected row stands out from the others and its text from the highlight, in the plain
// look (no skin) and in every stored skin.
TEST_F(PaintedTree, TheSelectedRowAndItsTextAreReadableInEveryLook)
{
    for (const std::string& look : testsupport::EveryLook()) {
        std::unique_ptr<TspSkinData> skin = look.empty() ? nullptr : storedSkin(look);
        tree.SetSkinData(skin.get());
        second->SetSelected(true);
        tree.SetShowCheckBoxes(true);
        second->SetChecked(1);
        Painted p(tree);
        const int top = rowTop(second);
        const TColor ground = p.at(195, top + tree.ItemHeight() / 2);
        EXPECT_EQ(ground, ColorToRGB(tree.ItemColors().ItemActive)) << testsupport::LookName(look);
        const int textLeft = tree.GetItemOffSet(second, 0);
        EXPECT_GE(
            pixel_contrast::Strongest(p.image, {textLeft, top + 1, textLeft + 40, top + tree.ItemHeight() - 1}, ground),
            pixel_contrast::kTextReadable)
            << "text on the selection in the " << testsupport::LookName(look) << " look";
        const TRect box = tree.GetCheckRect(second);
        if (look.empty()) { // a skin draws its own check-box pictures
            EXPECT_GE(
                pixel_contrast::Strongest(p.image, {box.left, top + box.top, box.right, top + box.bottom}, ground),
                pixel_contrast::kMarkVisible)
                << "check box on the selection";
        }
        tree.SetSkinData(nullptr);
    }
}

// The connector lines show the tree's structure: they stand out 3:1 from every row they
// cross, the plain and the alternate bands and the selected row, in the plain look and
// every stored skin (lines lost on a dark skin's rows, or not drawn, fail).
TEST_F(PaintedTree, TheConnectorLinesShowOnEveryRowInEveryLook)
{
    nodes->AddChild(parent, "another child");
    parent->Expand(false);
    second->SetSelected(true);
    for (const std::string& look : testsupport::EveryLook()) {
        std::unique_ptr<TspSkinData> skin = look.empty() ? nullptr : storedSkin(look);
        tree.SetSkinData(skin.get());
        tree.SetShowLines(true);
        Painted with(tree);
        tree.SetShowLines(false);
        Painted without(tree);
        for (Node* row : {parent, child, second}) {
            const TRect band(0, rowTop(row), tree.GetSectionWidth(0), rowTop(row) + tree.ItemHeight());
            const pixel_contrast::MarkShowing lines = pixel_contrast::MarkOnGround(with.image, without.image, band);
            EXPECT_TRUE(lines.StandsOut())
                << "the lines across '" << row->Text() << "' in the " << testsupport::LookName(look)
                << " look stand out " << lines.contrast << ":1 (" << lines.markPixels << " pixels drawn)";
        }
        tree.SetSkinData(nullptr);
    }
}

// Every check box, unchecked, checked and partly checked, shows on the row it sits on: on
// either band and on the selected row its four sides stand out 3:1 from the row, its mark 3:1
// from the box, and the text beside it reads 4.5:1; in the plain look and every stored skin.
TEST_F(PaintedTree, EveryCheckBoxAndItsMarkShowOnEveryRowInEveryLook)
{
    tree.SetShowCheckBoxes(true);
    const char* const stateNames[] = {"unchecked", "checked", "partly checked"};
    for (const std::string& look : testsupport::EveryLook()) {
        std::unique_ptr<TspSkinData> skin = look.empty() ? nullptr : storedSkin(look);
        tree.SetSkinData(skin.get());
        // A group of a checked and an unchecked child, partly checked itself, after as many
        // rows as put the box under test on one band or the other; selected, or not.
        for (const int state : {0, 1, 2})
            for (const int rowsBefore : {0, 1})
                for (const bool selected : {false, true}) {
                    nodes->Clear();
                    for (int i = 0; i < rowsBefore; ++i)
                        nodes->Add(nullptr, "before");
                    Node* group = nodes->Add(nullptr, "group");
                    Node* checked = nodes->AddChild(group, "checked");
                    Node* unchecked = nodes->AddChild(group, "unchecked");
                    group->Expand(false);
                    checked->SetChecked(1);
                    Node* row = state == 2 ? group : state == 1 ? checked : unchecked;
                    ASSERT_EQ(row->Checked(), state);
                    row->SetSelected(selected);
                    const std::string box = std::string(stateNames[state]) + " box on " +
                                            (selected ? "a selected" : "an unselected") + " row " +
                                            std::to_string(row->GetAbsoluteIndex());
                    const std::string where = box + " in the " + testsupport::LookName(look) + " look";
                    const int top = rowTop(row);
                    const TRect check = tree.GetCheckRect(row);
                    const TRect place(check.left, top + check.top, check.right, top + check.bottom);
                    Painted with(tree);
                    const auto rowGround = pixel_contrast::PlainGround(with.image, with.at(190, top + 1));
                    const pixel_contrast::OutlineShowing outline =
                        pixel_contrast::OutlineOnGround(with.image, *rowGround, place);
                    EXPECT_TRUE(outline.StandsOut()) << "the " << where << ": its " << outline.weakestSide
                                                     << " side stands out " << outline.contrast << ":1 from the row";
                    const std::string text = row->Text();
                    row->SetText("");
                    Painted bare(tree);
                    row->SetText(text);
                    const TRect beside(place.right, top, tree.GetSectionWidth(0), top + tree.ItemHeight());
                    EXPECT_TRUE(
                        pixel_contrast::ReadsOnGround(pixel_contrast::TextOnGround(with.image, bare.image, beside),
                                                      text, "tree beside the " + box, look));
                    if (state == 0)
                        continue;
                    checked->SetChecked(0); // the row's box, and the group's, without a mark
                    Painted empty(tree);
                    const pixel_contrast::MarkShowing mark =
                        pixel_contrast::MarkOnGround(with.image, empty.image, place);
                    EXPECT_TRUE(mark.StandsOut()) << "the mark of the " << where << " stands out " << mark.contrast
                                                  << ":1 from the box (" << mark.markPixels << " pixels drawn)";
                }
        tree.SetSkinData(nullptr);
    }
}

TEST_F(PaintedTree, TheSkinsCheckMarksShowTheThreeStates)
{
    const std::unique_ptr<TspSkinData> skin = storedSkin("Quarzel");
    tree.SetSkinData(skin.get());
    tree.SetShowCheckBoxes(true);
    Node* other = nodes->AddChild(parent, "other child");
    parent->Expand(false);
    Node* third = nodes->Add(nullptr, "third");
    other->SetChecked(1); // parent: grayed
    // Shown: parent, child, other, second, third; rows 0, 2 and 4 share their band colour.
    ASSERT_EQ(parent->Checked(), 2);
    Painted p(tree);
    const auto box = [&](Node* n) {
        const TRect r = tree.GetCheckRect(n);
        std::vector<TColor> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels.push_back(p.at(x, rowTop(n) + y));
        return pixels;
    };
    EXPECT_NE(box(parent), box(other));
    EXPECT_NE(box(parent), box(third));
    EXPECT_NE(box(other), box(third));
}

TEST_F(PaintedTree, AbsurdSkinRectanglesAndFreedImageListsPaintSafely)
{
    const std::unique_ptr<TspSkinData> skin = storedSkin("Verdanth");
    auto* entry = skin->FindControl<TKZMExtTreeViewSkinData>("KZMExtTreeView");
    ASSERT_NE(entry, nullptr);
    entry->Expand = {5000, 5000, -20, 90000};
    entry->NotExpand = {-7, -7, 100000, 3};
    tree.SetSkinData(skin.get());
    auto images = std::make_unique<TImageList>(nullptr);
    tree.SetImages(images.get());
    tree.SetHeaderImages(images.get());
    parent->SetImageIndex(3);
    tree.SetSectionImageIndex(0, 0);
    {
        Painted p(tree);
    }
    images.reset();
    EXPECT_EQ(tree.Images(), nullptr);
    EXPECT_EQ(tree.HeaderImages(), nullptr);
    tree.SetShowCheckBoxes(true);
    tree.FullExpand();
    Painted p(tree);
    EXPECT_NE(p.at(100, 199), Painted::kUnpainted);
}
