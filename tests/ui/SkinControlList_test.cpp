/*
 * Tests how a skin reads and writes its [SKINCONTROLS] list. Each line index=Name:keyword becomes
 * an entry of the class the keyword names, each entry reads its own section, and WriteCtrls writes
 * the list and the sections back. read loads ini text into a new TspSkinData once SetUp has
 * registered the keywords, and names and keysOf turn the results into plain vectors for
 * comparison. The cases cover keyword matching, counts, lookup by name and type, default values,
 * key spelling and order, and a write-read-write round trip.
 */
#include "platform/skin/SkinData.h"
#include "platform/skin/IniText.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinKinds.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Strings.h"
#include "controls/audio/SliderSkinData.h"
#include "controls/timeline/SelectionSkinData.h"
#include "controls/timeline/TimelineSkinData.h"
#include "ui/SkinControlList.h"

#include <gtest/gtest.h>

namespace {

class SkinControlList : public testing::Test {
protected:
    // Registers the keyword table that ReadCtrls uses to turn a keyword into an entry.
    void SetUp() override { RegisterSystemSkinKinds(); }

    // A skin object whose control list is read from the ini text.
    std::unique_ptr<TspSkinData> read(const std::string& text)
    {
        // Sets the shared ini's text, then builds a new skin object from it for each call.
        skin::SetIniText(ini, text);
        auto skinData = std::make_unique<TspSkinData>();
        skinData->ReadCtrls(ini);
        return skinData;
    }

    // The keys of one section in the order the file holds them, for the order checks.
    std::vector<std::string> keysOf(const TMemIniFile& file, const std::string& section)
    {
        TStringList keys;
        file.ReadSection(section, keys);
        std::vector<std::string> result;
        for (int i = 0; i < keys.Count(); ++i)
            result.push_back(keys[i]);
        return result;
    }

    TMemIniFile ini{""};
};

// Each entry as name:keyword in list order, so a skipped line shows up as a missing item.
std::vector<std::string> names(const TspSkinData& skinData)
{
    std::vector<std::string> result;
    for (int i = 0; i < skinData.ControlCount(); ++i)
        result.push_back(skinData.Control(i)->ControlName() + ":" + skinData.Control(i)->Keyword());
    return result;
}

} // namespace

TEST_F(SkinControlList, KeywordsOutsideTheTableAreSkipped)
{
    struct Case {
        const char* lines;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"0=A:timeline\n1=B:nosuchkind\n2=C:line\n", {"A:timeline", "C:line"}},
        {"0=A:nosuchkind\n1=B:envelope\n", {"B:envelope"}},
        {"0=A:x:timeline\n1=B:selection\n", {"B:selection"}},
        {"0=A:Timeline\n1=B:relationtv\n2=C:relationTV\n", {"C:relationTV"}},
        {"0=no colon\n1=:button\n", {":button"}},
        {"1=B:gauge\n2=C:edit\n", {"B:gauge", "C:edit"}},
    };
    for (const Case& c : cases) {
        const auto skinData = read(std::string("[SKINCONTROLS]\ncount=3\n") + c.lines);
        EXPECT_EQ(names(*skinData), c.expected) << c.lines;
    }
}

TEST_F(SkinControlList, MissingZeroOrNegativeCountGivesAnEmptyList)
{
    for (const char* text : {"", "[SKINCONTROLS]\n0=A:timeline\n", "[SKINCONTROLS]\ncount=0\n0=A:timeline\n",
                             "[SKINCONTROLS]\ncount=-4\n0=A:timeline\n", "[SKINCONTROLS]\ncount=x\n0=A:timeline\n"}) {
        const auto skinData = read(text);
        EXPECT_EQ(skinData->ControlCount(), 0) << text;
        EXPECT_EQ(skinData->GetControlIndex("A"), -1);
    }
}

TEST_F(SkinControlList, AHugeCountReadsOnlyTheLinesPresent)
{
    const auto skinData = read("[SKINCONTROLS]\ncount=2147483647\n0=A:timeline\n2000000000=B:line\n07=C:line\n");
    EXPECT_EQ(names(*skinData), (std::vector<std::string>{"A:timeline", "B:line"}));
}

TEST_F(SkinControlList, LookupIsExactAndFindsTheFirstOfTwoNames)
{
    // Lookup compares names exactly, case included. With two Twin entries it returns the first, a
    // timeline, so asking for an envelope named Twin gives null.
    const auto skinData = read("[SKINCONTROLS]\ncount=3\n0=KZMTimeline:timeline\n1=Twin:timeline\n2=Twin:envelope\n");
    EXPECT_EQ(skinData->GetControlIndex("KZMTimeline"), 0);
    EXPECT_EQ(skinData->GetControlIndex("kzmtimeline"), -1);
    EXPECT_EQ(skinData->GetControlIndex("Twin"), 1);
    EXPECT_EQ(skinData->GetControlIndex(""), -1);
    EXPECT_NE(skinData->FindControl<TKZMTimelineSkinData>("Twin"), nullptr);
    EXPECT_EQ(skinData->FindControl<TKZMEnvelopeSkinData>("Twin"), nullptr);
}

TEST_F(SkinControlList, AnEntryOfAnotherClassCountsAsMissing)
{
    // FindControl returns an entry only when it has the requested class; S, read as an ozu slider,
    // counts as missing when asked for as a KZM slider.
    const auto skinData = read("[SKINCONTROLS]\ncount=2\n0=S:ozuslider\n1=L:line\n[S]\nFrameSize=3\n");
    EXPECT_EQ(skinData->FindControl<TKZMSliderSkinData>("S"), nullptr);
    ASSERT_NE(skinData->FindControl<TOZUSliderSkinData>("S"), nullptr);
    EXPECT_EQ(skinData->FindControl<TOZUSliderSkinData>("S")->FrameSize, 3);
    EXPECT_EQ(skinData->FindControl<TKZMSelectionSkinData>("L"), nullptr);
}

TEST_F(SkinControlList, WritingRenumbersAndDropsUnknownLines)
{
    // The unknown line B is dropped on read, so writing numbers the remaining three 0, 1 and 2 and
    // sets count to 3.
    const auto skinData = read("[SKINCONTROLS]\ncount=4\n0=A:line\n1=B:bogus\n2=C:multytrim\n3=D:button\n");
    TMemIniFile out("");
    skinData->WriteCtrls(out);
    EXPECT_EQ(out.ReadInteger("SKINCONTROLS", "count", -1), 3);
    EXPECT_EQ(out.ReadString("SKINCONTROLS", "0", ""), "A:line");
    EXPECT_EQ(out.ReadString("SKINCONTROLS", "1", ""), "C:multytrim");
    EXPECT_EQ(out.ReadString("SKINCONTROLS", "2", ""), "D:button");
    EXPECT_FALSE(out.ValueExists("SKINCONTROLS", "3"));
}

TEST_F(SkinControlList, TwoEntriesOfOneNameLeaveTheLaterKeysInTheirSection)
{
    // Both entries share section Twin. LineColor survives, while HeaderRect, which the line entry
    // writes, does not.
    const auto skinData = read("[SKINCONTROLS]\ncount=2\n0=Twin:line\n1=Twin:envelope\n");
    TMemIniFile out("");
    skinData->WriteCtrls(out);
    EXPECT_TRUE(out.ValueExists("Twin", "LineColor"));
    EXPECT_FALSE(out.ValueExists("Twin", "HeaderRect"));
}

TEST_F(SkinControlList, ValueKindsFollowTheirReadRules)
{
    // Each section tests one group of values: rectangles, booleans, integers with a $ or 0x prefix
    // or junk, an unknown stretch type, two spellings of one font-style key, and rectangle keys
    // that share a suffix.
    const auto skinData =
        read("[SKINCONTROLS]\ncount=3\n0=T:multytrim\n1=E:trntabcontrol\n2=L:line\n"
             "[T]\nskinrect=1,-5,7,8\nvertical=2\nbuttontransparent=true\nYForThumb=$FF\nTriangleColor=0xff\n"
             "YForMarker=abc\nstretchtype=weird\n"
             "[E]\nButtonTransparent=1\nButtonOffsetX=oops\nfontstyle=fsitalic fsbold\nFontStyle=fsitalic,fsbold\n"
             "[L]\nDisRightLineRect=1,1,1,1\nSelRightLineRect=2,2,2,2\nRightLineRect=3,3,3,3\n");
    const auto* trim = skinData->Control(0);
    const auto* trimData = dynamic_cast<const TspDataSkinTrackBarControl*>(trim);
    ASSERT_NE(trimData, nullptr);
    // A -5 in a skinrect is read as 5.
    EXPECT_EQ(trimData->SkinRect, TRect(1, 5, 7, 8));
    // Both 2 and the word true read as false, while ButtonTransparent=1 in E is kept as 1.
    EXPECT_FALSE(trimData->Vertical);
    EXPECT_FALSE(trimData->ButtonTransparent);
    EXPECT_EQ(trimData->StretchType(), spstHorz);

    TMemIniFile out("");
    skinData->WriteCtrls(out);
    // $FF and 0xff both read as 255 and abc reads as 0, but in E the value oops gives 2, not 0.
    EXPECT_EQ(out.ReadString("T", "YForThumb", ""), "255");
    EXPECT_EQ(out.ReadString("T", "TriangleColor", ""), "255");
    EXPECT_EQ(out.ReadString("T", "YForMarker", ""), "0");
    EXPECT_EQ(out.ReadString("E", "ButtonTransparent", ""), "1");
    EXPECT_EQ(out.ReadString("E", "ButtonOffsetX", ""), "2");
    // The two spellings name one key, and the set is written as fsbold before fsitalic.
    EXPECT_EQ(out.ReadString("E", "FontStyle", ""), "fsbold,fsitalic");
    const auto* line = skinData->FindControl<TKZMLineSkinData>("L");
    ASSERT_NE(line, nullptr);
    // Keys are matched whole, so RightLineRect does not overwrite the Dis and Sel rectangles whose
    // names end the same way.
    EXPECT_EQ(line->DisRightLineRect, TRect(1, 1, 1, 1));
    EXPECT_EQ(line->SelRightLineRect, TRect(2, 2, 2, 2));
    EXPECT_EQ(out.ReadString("L", "SelRightLineRect", ""), "2,2,2,2");
}

// The value each class gives a key missing from its section, in written form.
TEST_F(SkinControlList, MissingKeysTakeTheirDefaults)
{
    struct Case {
        const char* keyword;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"multytrim", "SelectionRect", "0,0,0,0"},
        {"multytrim", "LTSelPoint", "0,0"},
        {"multytrim", "YBetweenScale", "0"},
        {"multytrim", "TransparentColor", "0"},
        {"multytrim", "buttontransparentcolor", "0"},
        {"multytrim", "stretchtype", "stfull"},
        {"multytrim", "cursorindex", "-1"},
        {"multytrim", "pictureindex", "-1"},
        {"formshadow", "FormImageIndex", "-1"},
        {"timeline", "MoveRectColor", "0"},
        {"envelope", "SelectedPointColor", "0"},
        {"scaleslider3", "YForMarker", "0"},
        {"line", "DrawOffset", "0"},
        {"line", "FadeColor", "0"},
        {"groupline", "OpenHeaderRect", "0,0,0,0"},
        {"audioselection", "WaveColor", "0"},
        {"ucpskindata", "FontName", "Arial"},
        {"ucpskindata", "FontHeight", "12"},
        {"ucpskindata", "RgbaSupport", "0"},
        {"scaleslider", "TransparentColor", "0"},
        {"boundlessslider", "ThumbLT", "0,0"},
        {"edittrackbar", "SkinEditName", "edit"},
        {"edittrackbar", "FontHeight", "12"},
        {"kzmslider", "MaskButtonPicture", "-1"},
        {"kzmslider", "OrientationType", "-1"},
        {"ozuslider", "FrameSize", "0"},
        {"audiotransformdisplay", "EnvelopePointSize", "4"},
        {"audiotransformdisplay", "EnvelopeLineSize", "1"},
        {"traffgraphic", "AxisColor", "32768"},
        {"traffgraphic", "GridColor", "8421504"},
        {"traffgraphic", "AxisWidth", "1"},
        {"traffgraphic", "FontHeight", "14"},
        {"simplediagram", "FontColor", "16777215"},
        {"simplediagram", "AxisColor", "65535"},
        {"simplediagram", "ActiveSectionColor", "3289650"},
        {"simplediagram", "LineSectionColor", "12632256"},
        {"exttreeview", "SkinHeaderName", "resizebutton"},
        {"exttreeview", "ActiveLineColor", "-16777197"},
        {"exttreeview", "Transparent", "16711935"},
        {"exttreeview", "FontActiveColor", "16711680"},
        {"exttreeview", "fontname", "Arial"},
        {"exttreeview", "fontheight", "14"},
        {"trntreeview", "SkinCheckBoxName", "checkbox"},
        {"trntreeview", "ItemColor", "16777215"},
        {"trntreeview", "RootItemFontHeight", "12"},
        {"treecombobox", "SkinExtTreeViewName", "TRNExtTreeView"},
        {"treecombobox", "LeftOffset", "1"},
        {"treecombobox", "SkinPanelName", "panel"},
        {"panellistview", "SkinVScrollName", "vscrollbar"},
        {"trntabcontrol", "ScrollButtonSkinName", ""},
        {"trntabcontrol", "ButtonOffsetY", "2"},
        {"trntabcontrol", "SelectedFontColor", "16777215"},
        {"maskspin", "SkinUpDownName", "vupdown"},
        {"maskspin", "ButtonSkin", "button"},
        {"maskspin", "fontheight", "14"},
        {"storyboard", "CaptionFontHeight", "14"},
        {"storyboard", "DisCaptionRBPoint", "0,0"},
        {"thumbnailbrowser", "LeftButtonSkinDataName", "button"},
        {"thumbnailbrowser", "PLFontHeight1", "14"},
        {"diskinfo", "fontheight", "14"},
        {"diskinfoview", "UsedRect", "0,0,0,0"},
        {"relationTV", "RBBPoint", "0,0"},
        {"videodevice", "AspectX", "0"},
        {"panel", "alignment", "tacenter"},
        {"button", "fontname", "Arial"},
    };
    for (const Case& c : cases) {
        // Each case creates one entry with an empty section. The key must still be written, with
        // its default in written form.
        const auto skinData = read(std::string("[SKINCONTROLS]\ncount=1\n0=E:") + c.keyword + "\n");
        ASSERT_EQ(skinData->ControlCount(), 1) << c.keyword;
        TMemIniFile out("");
        skinData->WriteCtrls(out);
        EXPECT_TRUE(out.ValueExists("E", c.key)) << c.keyword << " " << c.key;
        EXPECT_EQ(out.ReadString("E", c.key, "<missing>"), c.expected) << c.keyword << " " << c.key;
    }
}

TEST_F(SkinControlList, EveryKeywordOfTheTableCreatesItsEntry)
{
    // CreateSkinEntry must build an entry for each of the 63 registered keywords, and that entry
    // must report the same keyword back.
    const std::vector<std::string> keywords = SkinKindKeywords();
    EXPECT_EQ(keywords.size(), 63u);
    for (const std::string& keyword : keywords) {
        auto entry = CreateSkinEntry(keyword, "E");
        ASSERT_NE(entry, nullptr) << keyword;
        EXPECT_EQ(entry->Keyword(), keyword);
    }
}

// Written sections list the base keys first and the class keys in write order.
TEST_F(SkinControlList, SectionsAreWrittenInWriteOrder)
{
    struct Case {
        const char* keyword;
        std::vector<std::string> inOrder;
    };
    const Case cases[] = {
        {"multytrim",
         {"pictureindex", "skinrect", "lefttoppoint", "stretchtype", "activeskinrect", "buttontransparentcolor",
          "SmallButtonRect", "ActiveSmallButtonRect", "YForThumb", "ResizeBorderRect", "YBetweenScale"}},
        {"scaleslider3",
         {"RBSAPoint", "CursorRect", "SmallCursorRect", "YForSmallCursor", "BigSelectAreaRect", "RBCSPoint",
          "CriticalLabelRect", "MoveCursorRect"}},
        {"traffgraphic", {"FontName", "FontStyle", "FontHeight", "FontColor", "AxisColor", "GridWidth"}},
        {"trntreeview", {"FontName", "FontHeight", "FontStyle", "RootItemFontHeight", "RootItemFontStyle"}},
        {"audiotransformdisplay", {"GainColor", "PostAmplifyColor", "FontName", "FontHeight", "FontStyle"}},
        {"ucpskindata", {"skinrect", "FontName", "FontHeight", "FontStyle", "FontColor", "RgbaSupport", "RectNames"}},
        {"line", {"clientrect", "ActivedRect", "DisabledFadeColor", "HeaderRect", "DrawOffset"}},
        {"maskspin", {"ButtonSkin", "SkinUpDownName", "SkinButtonName"}},
        {"diskinfo", {"fontname", "fontheight", "fontstyle", "fontcolor", "UsedLRect"}},
    };
    for (const Case& c : cases) {
        const auto skinData = read(std::string("[SKINCONTROLS]\ncount=1\n0=E:") + c.keyword + "\n");
        TMemIniFile out("");
        skinData->WriteCtrls(out);
        const std::vector<std::string> keys = keysOf(out, "E");
        // at moves past each key found, so a key that comes before the previous one fails the
        // check. Keys that are not listed may lie between the listed ones.
        std::size_t at = 0;
        for (const std::string& key : c.inOrder) {
            const auto found = std::find(keys.begin() + static_cast<long>(at), keys.end(), key);
            ASSERT_NE(found, keys.end()) << c.keyword << ": " << key << " missing or out of order";
            at = static_cast<std::size_t>(found - keys.begin()) + 1;
        }
    }
}

TEST_F(SkinControlList, ASkinReadAndWrittenAgainReadsTheSame)
{
    // After one write and read, the text must be stable: writing the second object must give
    // exactly the text of the first write.
    const auto first = read("[SKINCONTROLS]\ncount=3\n0=KZMMultyTrim:multytrim\n1=KZMLine:line\n2=Diag:simplediagram\n"
                            "[KZMMultyTrim]\nskinrect=1,2,3,4\nFadeRect=5,6,7,8\nYForMarker=9\nvertical=1\n"
                            "[KZMLine]\nHeaderRect=1,1,2,2\nFadeColor=-16777197\n[Diag]\nFontStyle=fsunderline\n");
    TMemIniFile out("");
    first->WriteCtrls(out);
    auto second = std::make_unique<TspSkinData>();
    second->ReadCtrls(out);
    TMemIniFile again("");
    second->WriteCtrls(again);
    EXPECT_EQ(skin::IniText(out), skin::IniText(again));
    EXPECT_EQ(second->FindControl<TKZMSelectionSkinData>("KZMLine"), nullptr);
    // FadeColor -16777197 is read back as the system colour constant clInactiveCaptionText.
    EXPECT_EQ(second->FindControl<TKZMLineSkinData>("KZMLine")->FadeColor, clInactiveCaptionText);
}

TEST_F(SkinControlList, KeysKeepTheirOwnSpellingAndKind)
{
    // Each class writes a key in its own spelling, whatever spelling the file used; diskinfo
    // writes fontname even though FontName was read.
    const auto skinData = read("[SKINCONTROLS]\ncount=4\n0=T:exttreeview\n1=D:diskinfo\n2=A:audiotransformdisplay\n"
                               "3=M:multytrim\n"
                               "[T]\nTransparent=1\n[D]\nFontName=Verdana\nFontHeight=9\n"
                               "[A]\nGainColor=11\nPostAmplifyColor=22\n[M]\nDISABLESKINRECT=1,2,3,4\n");
    // out starts empty, so every key found in it was written by WriteCtrls.
    TMemIniFile out;
    skinData->WriteCtrls(out);
    EXPECT_EQ(out.ReadString("T", "Transparent", ""), "1");
    EXPECT_EQ(out.ReadString("D", "fontname", ""), "Verdana");
    EXPECT_EQ(out.ReadString("D", "fontheight", ""), "9");
    const std::vector<std::string> keys = keysOf(out, "D");
    EXPECT_NE(std::find(keys.begin(), keys.end(), "fontname"), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "FontName"), keys.end());
    EXPECT_EQ(out.ReadString("A", "GainColor", ""), "11");
    EXPECT_EQ(out.ReadString("A", "PostAmplifyColor", ""), "22");
    // Key names are read without regard to case; the track bar writes this one with a capital S and R.
    const std::vector<std::string> trackKeys = keysOf(out, "M");
    EXPECT_NE(std::find(trackKeys.begin(), trackKeys.end(), "disableSkinRect"), trackKeys.end());
    EXPECT_EQ(out.ReadString("M", "disableSkinRect", ""), "1,2,3,4");
}
