/*
 * Tests TextPresetFile's savePreset and loadPresets through real files in a temporary folder. Each
 * ViewType writes and reads a different part of a preset: draw-only files have no animation
 * element and read animation back as fixed values, while animation-only files have no font element
 * and read the drawing part as a new record. The loader accepts another root element, missing
 * attributes and unreadable numbers, falling back field by field. It refuses missing, empty,
 * malformed, badly encoded or deeply nested files and empties its output. savePreset must answer
 * whether a file was actually written.
 */
#include "controls/lists/TextPresetFile.h"
#include "tests/support/TempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using TextListView::Category;
using TextListView::TextPreset;
using TextListView::ViewType;

// A preset whose every field differs from the new record.
TextPreset customPreset(const std::string& name)
{
    // Every field is set away from the new-record values, so any field that is not round-tripped
    // shows as a mismatch; the texture file need not exist.
    TextPreset p;
    p.name = name;
    Text::Settings& s = p.settings;
    s.font = {"Liberation Serif", 12.75, 1, 1, 0, 1, 2, 0};
    s.brush = {1, 255, 16711680, 200, 100, 50, 0, "/no/such/texture.png"};
    s.shadow = {0, 0.005, -0.25, 123, 77, 0.0125};
    s.edge = {0, 0.02, 4242, 33};
    s.animation = {4, 6, 0.25, 0.6};
    return p;
}

std::vector<Category> sampleCategories()
{
    Category builtIn;
    builtIn.name = "Built in";
    builtIn.presets = {customPreset("One"), customPreset("Two")};
    Category mine;
    // Category and preset names contain quotes, angle brackets and an ampersand, so saving must
    // escape them for the file to read back equal.
    mine.name = "Mine \"<quoted>\" & more";
    mine.type = 1;
    mine.presets = {customPreset("He said \"<hi>\"")};
    return {builtIn, mine};
}

// Font size is compared with 12 because the written 12.75 comes back as 12: the fraction is cut,
// not rounded.
void expectDrawPart(const Text::Settings& read, const Text::Settings& written)
{
    EXPECT_EQ(read.font.name, written.font.name);
    EXPECT_EQ(read.font.size, 12.0) << "the size is kept in whole points";
    EXPECT_EQ(read.font.bold, written.font.bold);
    EXPECT_EQ(read.font.strikeout, written.font.strikeout);
    EXPECT_EQ(read.font.alignedVertical, written.font.alignedVertical);
    EXPECT_EQ(read.brush.type, written.brush.type);
    EXPECT_EQ(read.brush.color2, written.brush.color2);
    EXPECT_EQ(read.brush.texturepath, written.brush.texturepath);
    EXPECT_EQ(read.brush.texturemode, written.brush.texturemode);
    EXPECT_EQ(read.shadow.visible, written.shadow.visible);
    EXPECT_EQ(read.shadow.distancex, written.shadow.distancex);
    EXPECT_EQ(read.shadow.distancey, written.shadow.distancey);
    EXPECT_EQ(read.shadow.blursize, written.shadow.blursize);
    EXPECT_EQ(read.shadow.alpha, written.shadow.alpha);
    EXPECT_EQ(read.edge.dist, written.edge.dist);
    EXPECT_EQ(read.edge.color, written.edge.color);
}

// A default-constructed Settings is what an animation-only load leaves in the drawing part, so a
// sample of its fields is compared.
void expectNewRecordDrawPart(const Text::Settings& read)
{
    const Text::Settings fresh;
    EXPECT_EQ(read.font.name, fresh.font.name);
    EXPECT_EQ(read.font.size, fresh.font.size);
    EXPECT_EQ(read.brush.type, fresh.brush.type);
    EXPECT_EQ(read.shadow.distancex, fresh.shadow.distancex);
    EXPECT_EQ(read.edge.color, fresh.edge.color);
}

TEST(TextPresetFile, RoundTripsPerStyle)
{
    testsupport::TempDir dir;
    const std::vector<Category> written = sampleCategories();
    for (const ViewType style :
         {TextListView::viewGeneral, TextListView::viewDrawOnly, TextListView::viewAnimationOnly}) {
        SCOPED_TRACE(style);
        // Each style gets its own file under sub/folder, which does not exist yet, so savePreset
        // must create nested folders.
        const std::string path = dir.file("sub/folder/presets" + std::to_string(style) + ".xml");
        ASSERT_TRUE(TextPresetFile::savePreset(path, style, written));
        const std::string xml = testsupport::readFile(path);
        // The raw text shows which elements each style writes: draw-only writes no animation and
        // animation-only writes no font.
        EXPECT_EQ(xml.find("<animation") != std::string::npos, style != TextListView::viewDrawOnly);
        EXPECT_EQ(xml.find("<font") != std::string::npos, style != TextListView::viewAnimationOnly);
        std::vector<Category> read;
        ASSERT_TRUE(TextPresetFile::loadPresets(path, style, read));
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[1].name, written[1].name);
        EXPECT_EQ(read[1].type, 1);
        ASSERT_EQ(read[1].presets.size(), 1u);
        EXPECT_EQ(read[1].presets[0].name, written[1].presets[0].name);
        // Category 0, preset 1 ("Two") is compared; both sample presets have the same settings.
        const Text::Settings& got = read[0].presets[1].settings;
        const Text::Settings& put = written[0].presets[1].settings;
        if (style == TextListView::viewAnimationOnly)
            expectNewRecordDrawPart(got);
        else
            expectDrawPart(got, put);
        // A draw-only read ignores the animation element, leaving 0, 0, 0.3 and 0.7 instead of the
        // written 4, 6, 0.25 and 0.6.
        if (style == TextListView::viewDrawOnly) {
            EXPECT_EQ(got.animation.startid, 0);
            EXPECT_EQ(got.animation.endid, 0);
            EXPECT_EQ(got.animation.fadein, 0.3);
            EXPECT_EQ(got.animation.fadeout, 0.7);
        } else {
            EXPECT_EQ(got.animation.startid, 4);
            EXPECT_EQ(got.animation.endid, 6);
            EXPECT_EQ(got.animation.fadein, 0.25);
            EXPECT_EQ(got.animation.fadeout, 0.6);
        }
    }
}

TEST(TextPresetFile, ReadsWhatTheFileHoldsAndDefaultsTheRest)
{
    testsupport::TempDir dir;
    // The root is not textpresets, and the attributes mix missing, overflowing and malformed
    // values so that each field's fallback is checked on its own.
    const std::string path = dir.write(
        "p.xml",
        R"(<other><category><item name="bare"/><item><font size="1e999" bold="257"/>)"
        R"(<shadow distancex="nan" distancey=" 0.5" blursize="-2" alpha="12abc" color="99999999999"/>)"
        R"(<animation startid="-3" fadein="inf"/></item></category><!-- a note --><category type="7" name=""/></other>)");
    std::vector<Category> read;
    ASSERT_TRUE(TextPresetFile::loadPresets(path, TextListView::viewGeneral, read));
    ASSERT_EQ(read.size(), 2u) << "comments are no categories";
    EXPECT_EQ(read[0].name, "") << "a category without a name has an empty one";
    EXPECT_EQ(read[0].type, 0);
    EXPECT_EQ(read[1].type, 7);
    ASSERT_EQ(read[0].presets.size(), 2u);
    EXPECT_EQ(read[0].presets[0].name, "bare");
    EXPECT_EQ(read[0].presets[0].settings.font.name, "") << "no font element: an empty font name";
    const Text::Settings& s = read[0].presets[1].settings;
    // 1e999 overflows a double, so the size falls back to 10. bold="257" keeps its low byte, 1.
    // "nan" falls back to 0.02, the leading space before 0.5 is skipped, and a negative blur size
    // is kept.
    EXPECT_EQ(s.font.size, 10.0);
    EXPECT_EQ(s.font.bold, 1) << "a flag keeps the low byte";
    EXPECT_EQ(s.shadow.distancex, 0.02);
    EXPECT_EQ(s.shadow.distancey, 0.5);
    EXPECT_EQ(s.shadow.blursize, -2.0);
    // "12abc" is read up to its last digit, giving 12. 99999999999 does not fit in 32 bits, so
    // color becomes 0. startid -3 is kept, and fadein "inf" falls back to 0.3.
    EXPECT_EQ(s.shadow.alpha, 12);
    EXPECT_EQ(s.shadow.color, 0) << "a number past 32 bits is unreadable";
    EXPECT_EQ(s.animation.startid, -3);
    EXPECT_EQ(s.animation.fadein, 0.3);
}

TEST(TextPresetFile, RefusesFilesItCannotLoad)
{
    testsupport::TempDir dir;
    // 100000 nested <a> elements make a well-formed file whose depth the loader must still refuse.
    std::string opening, closing;
    for (int i = 0; i < 100000; ++i) {
        opening += "<a>";
        closing += "</a>";
    }
    const std::string nested = opening + closing;
    // In order: a missing file, an empty file, an unclosed category, a byte that is not valid
    // UTF-8 despite the declared encoding, the deep nesting, and a folder instead of a file.
    const std::string files[] = {
        dir.file("missing.xml"),
        dir.write("empty.xml", ""),
        dir.write("malformed.xml", "<textpresets><category name=\"x\"></textpresets>"),
        dir.write("latin1.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><textpresets><category name=\"caf\xE9\"/></textpresets>"),
        dir.write("nested.xml", "<textpresets><category>" + nested + "</category></textpresets>"),
        dir.path(),
    };
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        // The output starts with three entries, so a failed load is seen to clear it.
        std::vector<Category> read(3);
        EXPECT_FALSE(TextPresetFile::loadPresets(path, TextListView::viewGeneral, read));
        EXPECT_TRUE(read.empty());
    }
}

TEST(TextPresetFile, KeepsTenThousandPresetsAndLongNames)
{
    testsupport::TempDir dir;
    Category many;
    // A 100000-character category name and 10000 presets must survive a save and load intact, down
    // to the last preset's name.
    many.name = std::string(100000, 'n');
    for (int i = 0; i < 10000; ++i)
        many.presets.push_back(customPreset("preset " + std::to_string(i)));
    const std::string path = dir.file("many.xml");
    ASSERT_TRUE(TextPresetFile::savePreset(path, TextListView::viewGeneral, {many}));
    std::vector<Category> read;
    ASSERT_TRUE(TextPresetFile::loadPresets(path, TextListView::viewGeneral, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, many.name);
    ASSERT_EQ(read[0].presets.size(), 10000u);
    EXPECT_EQ(read[0].presets[9999].name, "preset 9999");
}

// Save answers false when nothing could be written: no folder part, a folder that cannot
// be made, or a final write that failed (it used to answer true and lose the presets).
TEST(TextPresetFile, SaveAnswersWhetherTheFileWasWritten)
{
    testsupport::TempDir dir;
    const std::string blocker = dir.write("blocker", "a file where a folder should be");
    mkdir(dir.file("taken.xml").c_str(), 0755);
    const std::vector<Category> categories = sampleCategories();
    // An empty path, a bare file name, a folder under a file and a path that is a folder must each
    // answer false; the path in the temporary folder after the loop answers true.
    for (const std::string& path :
         {std::string(), std::string("bare.xml"), blocker + "/sub/p.xml", dir.file("taken.xml")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(TextPresetFile::savePreset(path, TextListView::viewGeneral, categories));
    }
    EXPECT_TRUE(TextPresetFile::savePreset(dir.file("ok.xml"), TextListView::viewGeneral, categories));
}

} // namespace
