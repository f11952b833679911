/*
 * Tests how UcpSkinData reads and writes its list of named rectangles in an ini section, how it
 * looks them up, and how it builds an RGBA image from a picture and a mask. load parses the given
 * text under a section named U and loads a fresh entry from it. rectNames lists the names in the
 * order RectInfo returns them.
 */
#include "platform/skin/SkinData.h"
#include "platform/skin/IniText.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/IniFiles.h"
#include "tests/support/TempDir.h"
#include "ui/SkinControlList.h"
#include "ucp/UcpSkinData.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<UcpSkinData> load(const std::string& sectionText)
{
    TMemIniFile ini("");
    // The section header is added here, so each case passes only its key lines.
    skin::SetIniText(ini, "[U]\n" + sectionText);
    auto entry = std::make_unique<UcpSkinData>("U");
    entry->LoadFromFile(ini);
    return entry;
}

std::vector<std::string> rectNames(const UcpSkinData& entry)
{
    std::vector<std::string> result;
    for (int i = 0; i < entry.RectCount(); ++i)
        result.push_back(entry.RectInfo(i).Name);
    return result;
}

} // namespace

TEST(UcpSkinData, NamesAreSplitAtBlanksJoinedAcrossContinuationsAndSorted)
{
    struct Case {
        const char* section;
        std::vector<std::string> expected;
    };
    // Names are split on runs of blanks and sorted with case ignored (a before B). RectNames1
    // continues RectNames with no blank between the pieces, so "ab" and "c d" give abc and d. A
    // gap at RectNames1 stops reading, so RectNames2 is ignored, while RectNames1 alone still
    // counts.
    const Case cases[] = {
        {"RectNames=   B   a\n", {"a", "B"}},
        {"RectNames1=one two\n", {"one", "two"}},
        {"RectNames=ab\nRectNames1=c d\n", {"abc", "d"}},
        {"RectNames=x\nRectNames2=y\n", {"x"}},
        {"RectNames=Item.Long Item\n", {"Item", "Item.Long"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rectNames(*load(c.section)), c.expected) << c.section;
}

TEST(UcpSkinData, GetRectFindsNamesWithoutCaseAndClientRectanglesBySuffix)
{
    const auto entry = load("RectNames=Alpha Beta Gamma .Client Delta Eps\nAlpha=1,1,1,1\nBeta=2,2,2,2\n"
                            "Beta.Client=3,3,3,3\nGamma=4,4,4,4\n.Client=5,5,5,5\nDelta=6,6,6,6\nEps=7,7,7,7\n");
    struct Case {
        const char* name;
        TRect expected;
    };
    // Plain names are found with case ignored, but Beta.client does not find Beta.Client, because
    // the .Client suffix is matched as written. A missing or empty name gives an empty rectangle.
    const Case cases[] = {
        {"Beta", {2, 2, 2, 2}},
        {"BETA", {2, 2, 2, 2}},
        {"Beta.Client", {3, 3, 3, 3}},
        {"Beta.client", {}},
        {".Client", {5, 5, 5, 5}},
        {"Eps", {7, 7, 7, 7}},
        {"Alpha", {1, 1, 1, 1}},
        {"gamma", {4, 4, 4, 4}},
        {"delta", {6, 6, 6, 6}},
        {"Zeta", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry->GetRect(c.name), c.expected) << c.name;
    EXPECT_EQ(load("")->GetRect("x"), TRect());
    const auto single = load("RectNames=Only\nOnly=1,2,3,4\n");
    EXPECT_EQ(single->GetRect("only"), TRect(1, 2, 3, 4));
    EXPECT_EQ(single->GetRect("other"), TRect());
}

TEST(UcpSkinData, LongNameListsAreWrittenInPiecesOf2047)
{
    // A length of 2047 fits in one value, 2048 needs RectNames1, and 4100 needs RectNames2 but no
    // RectNames3, since (4100-1)/2047+1 = 3.
    for (const std::size_t length : {std::size_t{2047}, std::size_t{2048}, std::size_t{4100}}) {
        auto entry = std::make_unique<UcpSkinData>("U");
        // Names of 9 characters plus a blank; the last one fills up to the length.
        std::string names;
        // Adds names while the joined list plus one more 10-character piece stays under length -
        // 10, leaving room for the last name.
        for (int i = 0; names.size() + 10 <= length - 10; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "n%08d", i);
            entry->AddRect(name, {}, {});
            names += (names.empty() ? "" : " ") + std::string(name);
        }
        // Fills the rest: the length minus the list minus one separating blank, so the joined text
        // is exactly length characters.
        const std::string last(length - names.size() - 1, 'z');
        entry->AddRect(last, {}, {});
        TMemIniFile out("");
        entry->SaveToFile(out);
        const std::string first = out.ReadString("U", "RectNames", "");
        EXPECT_EQ(first.size(), std::min<std::size_t>(length, 2047));
        EXPECT_EQ(out.ValueExists("U", "RectNames1"), length > 2047);
        EXPECT_FALSE(out.ValueExists("U", "RectNames" + std::to_string((length - 1) / 2047 + 1)));
        auto reloaded = std::make_unique<UcpSkinData>("U");
        reloaded->LoadFromFile(out);
        EXPECT_EQ(reloaded->RectCount(), entry->RectCount()) << length;
    }
}

TEST(UcpSkinData, RgbaImageIsBuiltOnceFromPictureAndMask)
{
    testsupport::TempDir dir;
    // A 2x1 picture (white, white) and a mask whose blue bytes are 0 and 128.
    TBitmap picture(2, 1), mask(2, 1), other(3, 1);
    picture.Canvas()->SetPixel(0, 0, clWhite);
    picture.Canvas()->SetPixel(1, 0, clWhite);
    mask.Canvas()->SetPixel(0, 0, RGB(0, 0, 0));
    mask.Canvas()->SetPixel(1, 0, RGB(0, 0, 128));
    picture.SaveToFile(dir.file("p.bmp"));
    mask.SaveToFile(dir.file("m.bmp"));
    other.SaveToFile(dir.file("o.bmp"));
    // U pairs the picture with the matching 2x1 mask, V's mask is 3x1, and W has RgbaSupport off;
    // only U is expected to get an image.
    dir.write("skin.ini", "[PICTURES]\ncount=3\n0=p.bmp\n1=m.bmp\n2=o.bmp\n[SKINCONTROLS]\ncount=3\n"
                          "0=U:ucpskindata\n1=V:ucpskindata\n2=W:ucpskindata\n"
                          "[U]\npictureindex=0\nmaskpictureindex=1\nRgbaSupport=1\n"
                          "[V]\npictureindex=0\nmaskpictureindex=2\nRgbaSupport=1\n"
                          "[W]\npictureindex=0\nmaskpictureindex=1\nRgbaSupport=0\n");
    RegisterSystemSkinKinds();
    TspSkinData skinData;
    ASSERT_TRUE(skinData.LoadFromIniFile(dir.file("skin.ini")));
    auto* u = skinData.FindControl<UcpSkinData>("U");
    ASSERT_NE(u, nullptr);
    TCanvas* canvas = u->GetRgbaHdc(&skinData);
    ASSERT_NE(canvas, nullptr);
    // The white picture is scaled by the mask: blue 0 gives black and blue 128 gives grey 127.
    EXPECT_EQ(canvas->Pixel(0, 0), clBlack);
    EXPECT_EQ(canvas->Pixel(1, 0), static_cast<TColor>(RGB(127, 127, 127)));
    // A second call returns the same canvas: the image is built once and kept.
    EXPECT_EQ(u->GetRgbaHdc(&skinData), canvas);
    EXPECT_EQ(skinData.FindControl<UcpSkinData>("V")->GetRgbaHdc(&skinData), nullptr);
    EXPECT_EQ(skinData.FindControl<UcpSkinData>("W")->GetRgbaHdc(&skinData), nullptr);
    // Even with no skin data passed, the kept canvas is returned.
    EXPECT_EQ(u->GetRgbaHdc(nullptr), canvas);
}
