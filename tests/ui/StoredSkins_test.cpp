/*
 * Checks the eleven compressed skins built into the program: each loads, reports its name in index
 * order, holds every entry the skinned controls look up, writes each stored key back with the same
 * value, and paints differently from the others. loadStored registers the system skin kinds before
 * decoding a blob, and every test gets its skin data through it. storedIni reads the raw skin.ini
 * of the same blob, so the stored keys can be compared with what the loaded entries write again.
 * The SkinModule fixture writes a scratch settings file before each TSkinData is built, because
 * the module picks its skin and language from those settings as it is constructed.
 */
#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "platform/skin/IniText.h"
#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/QtInterop.h"
#include "tests/support/PixelContrast.h"
#include "tests/support/SettingsTestSupport.h"
#include "ui/SkinControlList.h"
#include "ui/SkinDataModule.h"
#include "ui/StoredSkinsData.h"
#include "controls/lists/StaticListView.h"
#include "controls/timeline/TrimBarSkinData.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <iterator>
#include <set>
#include <sstream>

namespace {

// Registers the system skin kinds, then decodes the blob at the given index; at() throws
// std::out_of_range for an index past the table. A failed load is recorded as a non-fatal
// expectation that names the blob, and the TspSkinData is still returned, so the caller goes on
// with whatever was loaded.
std::unique_ptr<TspSkinData> loadStored(int index)
{
    RegisterSystemSkinKinds();
    const StoredSkinBlob& blob = StoredSkinBlobs().at(static_cast<std::size_t>(index));
    TspCompressedStoredSkin stored;
    // Copies the bytes by size rather than as a C string, so zero bytes inside the blob are kept.
    stored.SetData(std::string(reinterpret_cast<const char*>(blob.data), blob.size));
    auto skinData = std::make_unique<TspSkinData>();
    EXPECT_TRUE(skinData->LoadCompressedStoredSkin(stored)) << blob.name;
    return skinData;
}

// The stored skin's ini text as the generator wrote it.
std::unique_ptr<TMemIniFile> storedIni(int index)
{
    const StoredSkinBlob& blob = StoredSkinBlobs().at(static_cast<std::size_t>(index));
    const auto files = skin::UnpackSkinArchive(std::string(reinterpret_cast<const char*>(blob.data), blob.size));
    // If the blob does not unpack or has no skin.ini, the returned ini stays empty; the key test
    // then fails on an empty section rather than here.
    const skin::SkinArchiveFile* file = files ? skin::FindArchiveFile(*files, "skin.ini") : nullptr;
    auto ini = std::make_unique<TMemIniFile>();
    if (file)
        skin::SetIniText(*ini, file->data);
    return ini;
}

// A value's words, in any order: a list of names compares without regard to its order.
std::multiset<std::string> words(const std::string& value)
{
    // Splits on whitespace only: "b a  a" gives {a, a, b}, which equals the words of "a b a". A
    // reordered or respaced name list therefore compares equal, while a repeated name still counts
    // twice.
    std::istringstream in(value);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Expected names in blob order. The position of each name is the index that CurSkin selects, for
// example 7 is Tavrel and the default 4 is ombrel.
const char* const kSkinNames[] = {"Quarzel", "Verdanth", "Corvale", "Halvo",   "ombrel", "sarnet",
                                  "Ferrin",  "Tavrel",   "Moravel", "Dunmore", "Kestrin"};

} // namespace

TEST(StoredSkins, ElevenSkinsInIndexOrder)
{
    // ASSERT rather than EXPECT, so the loop never reads past a shorter table.
    ASSERT_EQ(StoredSkinBlobs().size(), std::size(kSkinNames));
    for (std::size_t i = 0; i < std::size(kSkinNames); ++i) {
        EXPECT_STREQ(StoredSkinBlobs()[i].name, kSkinNames[i]);
        // Both the table's label and the name the loaded skin reports must match, so a blob filed
        // under the wrong label fails.
        EXPECT_EQ(loadStored(static_cast<int>(i))->SkinName(), kSkinNames[i]);
    }
}

TEST(StoredSkins, EverySkinHoldsTheEntriesTheControlsAskFor)
{
    // Entry name and the keyword of the class the asking control expects.
    const std::pair<const char*, const char*> wanted[] = {
        {"form", "panel"},
        {"closebutton", "button"},
        {"maxbutton", "button"},
        {"minbutton", "button"},
        {"sysmenubutton", "button"},
        {"mainmenubar", "mainmenubar"},
        {"hint", "panel"},
        {"button", "button"},
        {"resizebutton", "button"},
        {"panel", "panel"},
        {"pressedpanel", "panel"},
        {"flatpanel", "panel"},
        {"groupbox", "panel"},
        {"label", "label"},
        {"stdlabel", "stdlabel"},
        {"edit", "edit"},
        {"combobox", "combobox"},
        {"checkbox", "checkradio"},
        {"radiobox", "checkradio"},
        {"gauge", "gauge"},
        {"bevel", "bevel"},
        {"hscrollbar", "scrollbar"},
        {"vscrollbar", "scrollbar"},
        {"trackbar", "trackbar"},
        {"listbox", "listbox"},
        {"listview", "listview"},
        {"treeview", "treeview"},
        {"vupdown", "updown"},
        {"KZMMultyTrim", "multytrim"},
        {"KZMTimeline", "timeline"},
        {"envelope", "envelope"},
        {"KZMScaleSlider3", "scaleslider3"},
        {"KZMSelection", "selection"},
        {"KZMLine", "line"},
        {"KZMGroupLine", "groupline"},
        {"KZMAudioSelection", "audioselection"},
        {"KZMAudioTransformDisplaySkinData", "audiotransformdisplay"},
        {"KZMTraffGraphic", "traffgraphic"},
        {"KZMExtTreeView", "trntreeview"},
        {"TRNExtTreeView", "trntreeview"},
        {"KZMPanelListView", "panellistview"},
    };
    for (int index = 0; index < static_cast<int>(std::size(kSkinNames)); ++index) {
        const auto skinData = loadStored(index);
        std::set<std::string> keywords;
        int ucpEntries = 0;
        for (int i = 0; i < skinData->ControlCount(); ++i) {
            keywords.insert(skinData->Control(i)->Keyword());
            // The bool adds 0 or 1. The ucpskindata entries are counted here because the keyword
            // set would only show that at least one exists.
            ucpEntries += skinData->Control(i)->Keyword() == "ucpskindata";
        }
        for (const auto& [name, keyword] : wanted) {
            const TspDataSkinControl* entry = skinData->Control(skinData->GetControlIndex(name));
            // Stops this skin's checks before Keyword() is read from an entry that was not found.
            ASSERT_NE(entry, nullptr) << kSkinNames[index] << " " << name;
            EXPECT_EQ(entry->Keyword(), keyword) << kSkinNames[index] << " " << name;
        }
        // Every system kind but the form shadow's: forms of the program keep no shadow.
        for (const std::string& keyword : SystemSkinKindKeywords()) {
            if (keyword != "formshadow")
                EXPECT_EQ(keywords.count(keyword), 1u) << kSkinNames[index] << " " << keyword;
        }
        EXPECT_EQ(ucpEntries, 2);
        // -1 is the not-found index; neither shadow entry may exist under these names.
        EXPECT_EQ(skinData->GetControlIndex("FormShadow"), -1);
        EXPECT_EQ(skinData->GetControlIndex("FormNoShadow"), -1);
        // Both pictures must exist; the trim check below measures against picture 0.
        ASSERT_NE(skinData->Picture(0), nullptr);
        ASSERT_NE(skinData->Picture(1), nullptr);
        const auto* trim = skinData->FindControl<TKZMMultyTrimSkinData>("KZMMultyTrim");
        ASSERT_NE(trim, nullptr);
        EXPECT_FALSE(trim->SelectionRect.IsEmpty());
        // Only the right edge of the trim's rectangle is checked against picture 0's width.
        EXPECT_LE(trim->SkinRect.right, skinData->Picture(0)->Width());
    }
}

// The generator spells the keys of the system's entries as texts; the kinds read them
// through their key tables. Every key a stored skin holds for an entry is one its kind
// reads: the entry, loaded and written again, writes the key with the same value. A
// misspelt key would leave its field at the default without a word.
TEST(StoredSkins, EveryStoredKeyIsOneItsKindReads)
{
    for (int index = 0; index < static_cast<int>(std::size(kSkinNames)); ++index) {
        const auto stored = storedIni(index);
        const auto skinData = loadStored(index);
        ASSERT_GT(skinData->ControlCount(), 0) << kSkinNames[index];
        for (int i = 0; i < skinData->ControlCount(); ++i) {
            const TspDataSkinControl* entry = skinData->Control(i);
            const std::string& section = entry->ControlName();
            TMemIniFile written;
            entry->SaveToFile(written);
            TStringList keys;
            stored->ReadSection(section, keys);
            EXPECT_GT(keys.Count(), 0) << kSkinNames[index] << " " << section;
            for (int k = 0; k < keys.Count(); ++k) {
                const std::string where = std::string(kSkinNames[index]) + " [" + section + "] " + keys[k];
                if (!written.ValueExists(section, keys[k])) {
                    ADD_FAILURE() << where << " is read by no key of its kind";
                    continue;
                }
                EXPECT_EQ(words(written.ReadString(section, keys[k], "")),
                          words(stored->ReadString(section, keys[k], "")))
                    << where;
            }
        }
    }
}

TEST(StoredSkins, SkinsLookDifferent)
{
    // Two skins with identical samples collapse into one element here, so the size check at the
    // end counts the distinct looks.
    std::set<std::vector<TColor>> looks;
    for (int index = 0; index < static_cast<int>(std::size(kSkinNames)); ++index) {
        const auto skinData = loadStored(index);
        std::vector<TColor> look;
        for (const char* name : {"button", "panel", "checkbox", "form"}) {
            const TRect r = skinData->Control(skinData->GetControlIndex(name))->SkinRect;
            // Centre of each entry's rectangle in picture 0; a rectangle (10,20)-(30,40) samples
            // (20,30).
            const TPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            look.push_back(skinData->Picture(0)->Canvas()->Pixel(p.x, p.y));
        }
        // The cBtnFace colour is a fifth value, so skins that share the four pixels still differ
        // if their button face differs.
        look.push_back(skinData->SkinColors().Get("cBtnFace"));
        looks.insert(look);
    }
    // One distinct look per skin means no two of the eleven skins share all five values.
    EXPECT_EQ(looks.size(), std::size(kSkinNames));
}

class SkinModule : public testing::Test {
protected:
    // Replaces the settings file with a single section under the program's key, holding the given
    // registry-style lines; an empty string leaves that section with no values.
    void Store(const std::string& values)
    {
        scratch.write("local-machine.settings", "[Software\\Brightmill\\Reelform]\n" + values);
    }
    settingstest::ScratchSettings scratch;
};

TEST_F(SkinModule, StartsWithTheSkinTheSettingsName)
{
    struct Case {
        const char* settings;
        int index;
        const char* name;
    };
    // Empty settings, or a CurSkin stored as a string, give the default index 4. A dword outside
    // 0..10, such as 11 or -1, falls back to 0.
    const Case cases[] = {
        {"", 4, "ombrel"},
        {"\"CurSkin\"=dword:7\n", 7, "Tavrel"},
        {"\"CurSkin\"=dword:0\n", 0, "Quarzel"},
        {"\"CurSkin\"=dword:11\n", 0, "Quarzel"},
        {"\"CurSkin\"=dword:-1\n", 0, "Quarzel"},
        {"\"CurSkin\"=sz:\"3\"\n", 4, "ombrel"},
    };
    for (const Case& c : cases) {
        Store(c.settings);
        // Built after Store so it reads the new settings. While it lives it is the global
        // SkinData; after each one is destroyed the global is null again, which is checked after
        // the loop.
        TSkinData module(nullptr);
        EXPECT_EQ(SkinData, &module);
        EXPECT_EQ(module.GlobalSkinData.SkinIndex(), c.index) << c.settings;
        EXPECT_EQ(module.GlobalSkinData.SkinName(), c.name) << c.settings;
        EXPECT_EQ(module.GlobalSkinData.SkinList()->Count(), 11);
    }
    EXPECT_EQ(SkinData, nullptr);
}

TEST_F(SkinModule, LanguageSetsTheCharacterSetOfTheSkinTexts)
{
    // CurLang values with the charset each must give; 0, 2 and -1 give DEFAULT_CHARSET.
    const std::pair<int, int> cases[] = {{0, DEFAULT_CHARSET}, {1, 204}, {2, DEFAULT_CHARSET}, {6, 238},
                                         {7, ANSI_CHARSET},    {8, 162}, {-1, DEFAULT_CHARSET}};
    for (const auto& [curLang, charset] : cases) {
        Store("\"CurLang\"=dword:" + std::to_string(curLang) + "\n");
        TSkinData module(nullptr);
        EXPECT_EQ(module.GlobalResourceData.Charset, charset) << curLang;
        // The skin data must point at the module's own resource data, which is how the charset
        // reaches the skin texts.
        EXPECT_EQ(module.GlobalSkinData.ResourceStrData(), &module.GlobalResourceData);
    }
}

// A skinned button, panel and check box painted side by side in each stored skin:
// eleven different pictures.
TEST(StoredSkins, SkinnedControlsLookDifferentInEverySkin)
{
    std::vector<std::vector<TColor>> pictures;
    for (int index = 0; index < static_cast<int>(std::size(kSkinNames)); ++index) {
        const auto skinData = loadStored(index);
        TspSkinButton button(nullptr);
        TspSkinPanel panel(nullptr);
        TspSkinCheckRadioBox check(nullptr);
        button.SetCaption("OK");
        panel.SetCaption("Panel");
        check.SetCaption("Check");
        check.SetChecked(true);
        // A 300x50 row, with each control drawn 100 pixels to the right of the one before it.
        TBitmap row(300, 50);
        int x = 0;
        for (TspSkinControl* control : std::initializer_list<TspSkinControl*>{&button, &panel, &check}) {
            control->SetSkinData(skinData.get());
            // ASSERT before painting, so a skin without the entry for this control stops the test
            // for that skin.
            ASSERT_NE(control->SkinEntry(), nullptr) << kSkinNames[index];
            TBitmap image;
            control->PaintToBitmap(&image);
            row.Canvas()->Draw(x, 0, &image);
            x += 100;
        }
        std::vector<TColor> pixels;
        // Every second pixel in both directions: 150 x 25 = 3750 samples per skin.
        for (int y = 0; y < row.Height(); y += 2)
            for (int px = 0; px < row.Width(); px += 2)
                pixels.push_back(row.Canvas()->Pixel(px, y));
        // Each skin is compared with every earlier one, so all 55 pairs among the eleven skins are
        // checked.
        for (std::size_t other = 0; other < pictures.size(); ++other)
            EXPECT_NE(pictures[other], pixels) << kSkinNames[index] << " looks like " << kSkinNames[other];
        pictures.push_back(std::move(pixels));
    }
}

// A check box and a radio button on a skinned panel: around their mark and caption they
// show the panel, gradient or not, in every stored skin.
TEST(StoredSkins, CheckBoxesShowThePanelBehindThem)
{
    for (int index = 0; index < static_cast<int>(std::size(kSkinNames)); ++index) {
        const auto skinData = loadStored(index);
        for (const bool radio : {false, true}) {
            TspSkinPanel panel(nullptr);
            panel.SetBounds(0, 0, 240, 64);
            panel.SetCaption("");
            TspSkinCheckRadioBox check(nullptr);
            check.SetParent(&panel);
            check.SetRadio(radio);
            check.SetBounds(40, 22, 120, 20);
            check.SetCaption("Check");
            panel.SetSkinData(skinData.get());
            check.SetSkinData(skinData.get());
            ASSERT_NE(check.SkinEntry(), nullptr) << kSkinNames[index];
            TBitmap behind, image;
            // The check box sits at (40,22) in the panel, so its pixel (x,y) corresponds to the
            // panel's pixel (40+x, 22+y).
            panel.PaintToBitmap(&behind);
            check.PaintToBitmap(&image);
            // Above and below the mark, between the mark and the caption, after the caption.
            const TRect mark = check.SkinEntry()->SkinRect;
            // The mark is centred vertically: a height of 20 and a mark of 13 give markTop 3, so
            // rows 3..15 hold the mark.
            const int markTop = (check.Height() - mark.Height()) / 2;
            int differing = 0;
            for (int y = 0; y < image.Height(); ++y) {
                const bool besideMark = y < markTop || y >= markTop + mark.Height();
                for (int x = 0; x < image.Width(); ++x) {
                    // Three regions are compared: the mark's columns outside the mark's rows, a
                    // 4-pixel gap after the mark, and every column from 100 on. The caption in
                    // between is left out.
                    if ((x < mark.Width() && besideMark) || (x >= mark.Width() && x < mark.Width() + 4) || x >= 100)
                        differing += image.Canvas()->Pixel(x, y) != behind.Canvas()->Pixel(40 + x, 22 + y);
                }
            }
            EXPECT_EQ(differing, 0) << kSkinNames[index] << (radio ? " radio button" : " check box");
        }
    }
}

TEST(StoredSkins, EverySkinFramesAForm)
{
    for (int index = 0; index < static_cast<int>(std::size(kSkinNames)); ++index) {
        const auto skinData = loadStored(index);
        TForm form(nullptr);
        form.SetCaption("Reelform");
        form.SetBounds(0, 0, 320, 200);
        // The button gives the form something to paint in its client area besides the frame.
        auto* button = new TspSkinButton(&form);
        button->SetParent(&form);
        button->SetBounds(20, 20, 80, 24);
        button->SetCaption("Start");
        auto* skinner = new TspDynamicSkinForm(&form);
        skinner->SetSkinData(skinData.get());
        ASSERT_TRUE(skinner->SkinsFrame()) << kSkinNames[index];
        // Insets as left, top, right, bottom: 4 pixels at the sides and bottom and a 26-pixel
        // caption band, the same in every skin.
        EXPECT_EQ(skinner->FrameInsets(), TRect(4, 26, 4, 4));
        EXPECT_FALSE(skinner->CaptionButtonRect(TspDynamicSkinForm::cbClose).IsEmpty());
        EXPECT_FALSE(skinner->CaptionButtonRect(TspDynamicSkinForm::cbSystemMenu).IsEmpty());
        TBitmap picture(form.Width(), form.Height());
        form.PaintTo(picture.Canvas(), 0, 0);
        // x = 2 lies inside the 4-pixel left frame and x = 100 in the client area, so the two
        // pixels must differ when the frame is drawn.
        EXPECT_NE(picture.Canvas()->Pixel(2, 100), picture.Canvas()->Pixel(100, 100)) << kSkinNames[index];
    }
}

TEST(StoredSkins, CheckMarksHaveEveryStateAndVariant)
{
    for (int index = 0; index < static_cast<int>(std::size(kSkinNames)); ++index) {
        const auto skinData = loadStored(index);
        for (const char* name : {"checkbox", "radiobox"}) {
            const auto* e = dynamic_cast<TspDataSkinStdControl*>(skinData->Control(skinData->GetControlIndex(name)));
            ASSERT_NE(e, nullptr) << kSkinNames[index] << " " << name;
            std::set<std::pair<int, int>> corners;
            // Three states, each with normal, active and disabled variants. Every one of the nine
            // must have a rectangle, and their top-left corners must all differ, so no two
            // variants share a picture.
            for (int state = 0; state < 3; ++state) {
                for (const auto& [active, enabled] : {std::pair{false, true}, {true, true}, {false, false}}) {
                    const TRect r = e->CheckImageRect(state, active, enabled);
                    EXPECT_FALSE(r.IsEmpty()) << kSkinNames[index] << " " << name << state;
                    corners.insert({r.left, r.top});
                }
            }
            EXPECT_EQ(corners.size(), 9u) << kSkinNames[index] << " " << name; // nine distinct pictures
        }
    }
}

// A form's picture shows what the typed text entry shows on the screen: its text, readable
// on the entry's ground, in the plain look and in every stored skin.
TEST(StoredSkins, AnEditPaintedIntoAPictureShowsItsText)
{
    // Index -1 is the plain look with no skin data; indexes 0..10 are the stored skins.
    for (int index = -1; index < static_cast<int>(std::size(kSkinNames)); ++index) {
        const char* look = index < 0 ? "plain" : kSkinNames[index];
        const auto skinData = index < 0 ? nullptr : loadStored(index);
        TForm form(nullptr);
        form.SetBounds(0, 0, 240, 60);
        auto* edit = new TspSkinEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(10, 10, 200, 24);
        edit->SetSkinData(skinData.get());
        // Each call sets the text and repaints the whole form into a new bitmap, so the empty and
        // written pictures differ only by the text.
        const auto picture = [&form, edit](const std::string& text) {
            edit->SetText(text);
            auto image = std::make_unique<TBitmap>(form.Width(), form.Height());
            form.PaintTo(image->Canvas(), 0, 0);
            return image;
        };
        const auto empty = picture("");
        const auto written = picture("Holiday 2026");
        // The inner editor's geometry is relative to the edit; offsetting it by the edit's
        // position gives form coordinates.
        TRect line = FromQRect(edit->Editor()->geometry());
        OffsetRect(&line, edit->Left(), edit->Top());
        // The ground colour is taken at the line's centre in the empty picture, where no text can
        // cover it.
        const TColor ground = empty->Canvas()->Pixel(line.left + line.Width() / 2, (line.top + line.bottom) / 2);
        // The ink must span at least 80% of the text's expected width (100 pixels of text needs
        // 80) and reach a contrast of at least 4.5.
        EXPECT_GE(pixel_contrast::WidestInk(*written, line, ground),
                  pixel_contrast::InkWidth("Holiday 2026", edit->Font()) * 8 / 10)
            << look;
        EXPECT_GE(pixel_contrast::Strongest(*written, line, ground), 4.5) << look;
    }
}

// A list's selected row keeps its caption readable while the list has not the focus, on the
// selection's unfocused brush, in the plain look and in every stored skin.
TEST(StoredSkins, AnUnfocusedListSelectionReadsInEveryLook)
{
    for (int index = -1; index < static_cast<int>(std::size(kSkinNames)); ++index) {
        const char* look = index < 0 ? "plain" : kSkinNames[index];
        const auto skinData = index < 0 ? nullptr : loadStored(index);
        TStaticListView list(nullptr);
        list.SetBounds(0, 0, 200, 60);
        list.SetSkinData(skinData.get());
        // With HideSelection off the selected row is still drawn while unfocused; the list is
        // never given focus here.
        list.SetHideSelection(false);
        list.SetViewStyle(vsReport);
        list.SetRowSelect(true);
        list.Columns()->Add()->SetWidth(180);
        list.Items()->Add()->SetCaption("Wipe");
        list.Items()->Item(0)->SetSelected(true);
        const auto picture = [&list](const std::string& caption) {
            list.Items()->Item(0)->SetCaption(caption);
            auto image = std::make_unique<TBitmap>(list.Width(), list.Height());
            list.PaintTo(image->Canvas(), 0, 0);
            return image;
        };
        // The picture with an empty caption is the ground. TextOnGround compares it with the
        // captioned picture inside the label rectangle, which isolates the text.
        const auto ground = picture("");
        const auto written = picture("Wipe");
        EXPECT_TRUE(pixel_contrast::ReadsOnGround(
            pixel_contrast::TextOnGround(*written, *ground, list.Items()->Item(0)->DisplayRect(drLabel)), "Wipe",
            "list view's unfocused selected row", look));
    }
}
