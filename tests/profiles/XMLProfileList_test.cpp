/*
 * Tests of XMLProfileList: loading a "profileset" of profiles made from a prototype, skipping what
 * cannot be read, reading and writing the set version, and editing by index. Failed loads and
 * saves must leave both the list and any existing file untouched. Sets are built as text with Set
 * and the ProfileTestSupport helpers. Filled supplies a known starting list so tests can show what
 * a call changed. A seeded random damage test and a 3000-profile set check robustness.
 */
#include "profiles/XMLProfileList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "profiles/SWFProfile.h"
#include "tests/profiles/ProfileTestSupport.h"
#include "tests/support/TempDir.h"

using namespace profiletest;

namespace {

// The root attributes are inserted verbatim, so they must start with a space or be empty.
std::string Set(const std::string& inner, const std::string& rootAttributes = " ver=\"1\"")
{
    return "<profileset" + rootAttributes + ">" + inner + "</profileset>";
}

std::vector<std::string> Names(ZQ3::XMLProfileList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetProfile(i)->Name);
    return names;
}

// A list holding the profiles "a" and "b" of version 5.
std::unique_ptr<ZQ3::XMLProfileList> Filled()
{
    // Version 5 differs from the default "1" of Set, so tests can see whether a load or a query
    // changed the version.
    auto list = std::make_unique<ZQ3::XMLProfileList>(new ZQ3::SWFProfile);
    EXPECT_TRUE(list->LoadFromXML(Set(FlvProfile("a") + FlvProfile("b"), " ver=\"5\"")));
    return list;
}

TEST(XMLProfileList, SavedSetReadsBackTheSame)
{
    testsupport::TempDir dir;
    auto list = Filled();
    auto* cyrillic = static_cast<ZQ3::SWFProfile*>(list->Add());
    cyrillic->SetName("\u041f\u0440\u043e\u0444\u0438\u043b\u044c \u30d7\u30ed\u30d5\u30a1\u30a4\u30eb");
    cyrillic->SetComment("\u2603");
    ASSERT_TRUE(cyrillic->SetAdditionalParam("<AdditionalParam k=\"v\"/>"));
    const std::string path = dir.file("set.xml");
    ASSERT_TRUE(list->SaveToFile(path));

    ZQ3::XMLProfileList again(new ZQ3::SWFProfile);
    ASSERT_TRUE(again.LoadFromFile(path));
    EXPECT_EQ(Names(again), Names(*list));
    EXPECT_EQ(again.GetSetVersion(), 5);
    std::string first, second;
    ASSERT_TRUE(list->SaveToXML(first));
    ASSERT_TRUE(again.SaveToXML(second));
    EXPECT_EQ(first, second);
    // Index 2 is the profile added after "a" and "b".
    EXPECT_EQ(static_cast<ZQ3::SWFProfile*>(again.GetProfile(2))->GetAdditionalParam(), "<AdditionalParam k=\"v\"/>");
}

TEST(XMLProfileList, SkipsWhatIsNoReadableProfile)
{
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    const std::string formatless = ProfileElement("name=\"none\"", " filetype=\"10\"", "", "");
    ASSERT_TRUE(list.LoadFromXML(
        Set("<!-- shipped -->\n  " + FlvProfile("one") + formatless + "<foreign/>text" + FlvProfile("three"))));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"one", "three"}));
}

struct BadSet {
    const char* what;
    std::string content; // written to a file; "<missing>" for no file at all
};

class BadSetFile : public testing::TestWithParam<BadSet> {};

TEST_P(BadSetFile, FailsAndKeepsTheListInUse)
{
    testsupport::TempDir dir;
    const BadSet& c = GetParam();
    // The "<missing>" case names a file that is never written.
    const std::string path = c.content == "<missing>" ? dir.file("absent.xml") : dir.write("set.xml", c.content);
    auto list = Filled();
    // A failed load must leave the names and the version from Filled unchanged.
    EXPECT_FALSE(list->LoadFromFile(path));
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list->GetSetVersion(), 5);
    // The same content is also refused as a string. For "<missing>" that string is an element with
    // the wrong root.
    EXPECT_FALSE(list->LoadFromXML(c.content));
    EXPECT_EQ(list->GetCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSetFile,
    testing::Values(BadSet{"missing", "<missing>"}, BadSet{"empty", ""}, BadSet{"not xml", "profiles: none\n"},
                    BadSet{"binary", std::string("\0\x01\xff\xfe<", 5)},
                    BadSet{"truncated", Set(FlvProfile("a") + FlvProfile("b")).substr(0, 300)},
                    BadSet{"wrong root", "<profiles>" + FlvProfile("a") + "</profiles>"},
                    BadSet{"root in other case", "<ProfileSet>" + FlvProfile("a") + "</ProfileSet>"},
                    BadSet{"no profiles", Set("")},
                    BadSet{"only unreadable formats", Set(ProfileElement("name=\"x\"", "", "<format width=\"wide\"/>",
                                                                         "<format channels=\"\"/>"))}),
    [](const testing::TestParamInfo<BadSet>& info) {
        // Characters that are not letters or digits become underscores, so "not xml" names the
        // case "not_xml".
        std::string name = info.param.what;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(XMLProfileList, AbsurdValuesLoadAsWritten)
{
    // Negative size, a 1e9 frame rate and a zero bitrate are stored as written.
    KZMVideoFormatValues video = Sorenson(-320, -240, 1e9, 0);
    KZMVideoFormatValues unknown = Sorenson(320, 240);
    unknown.codecName = "Nonesuch";
    unknown.fccHandler = KZMFourCC('N', 'O', 'N', 'E');
    unknown.internalCodecType = 99;
    const std::string absurd = VideoElement(video);
    const std::string foreign = VideoElement(unknown);
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    // Filetype -10 is not 10, so the first profile falls back to 7.
    ASSERT_TRUE(list.LoadFromXML(Set(ProfileElement("name=\"absurd\"", " filetype=\"-10\"", absurd.c_str(), "") +
                                     ProfileElement("name=\"unknown\"", " filetype=\"10\"", foreign.c_str(), ""))));
    ASSERT_EQ(list.GetCount(), 2);
    auto* profile = static_cast<ZQ3::SWFProfile*>(list.GetProfile(0));
    EXPECT_EQ(profile->GetFileType(), 7);
    EXPECT_EQ(profile->GetFrameRate(), 1e9);
    KZMComPtr<IUnknown> adapted;
    // Adapting such a format to a null source still succeeds.
    EXPECT_EQ(profile->GetVideoFormatFor(adapted.put(), nullptr), S_OK);
    EXPECT_EQ(static_cast<ZQ3::SWFProfile*>(list.GetProfile(1))->VideoHandler.GetCodecName(), "Nonesuch");
}

TEST(XMLProfileList, VersionIsReadAndWrittenBack)
{
    testsupport::TempDir dir;
    for (const auto& [attributes, expected] : std::vector<std::pair<std::string, int>>{
             {"", 0}, {" ver=\"x\"", 0}, {" ver=\"3\"", 3}, {" ver=\" 12abc\"", 12}}) {
        ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
        ASSERT_TRUE(list.LoadFromXML(Set(FlvProfile("p"), attributes)));
        EXPECT_EQ(list.GetSetVersion(), expected) << attributes;
        std::string xml;
        ASSERT_TRUE(list.SaveToXML(xml));
        EXPECT_NE(xml.find("<profileset ver=\"" + std::to_string(expected) + "\">"), std::string::npos) << xml;

        const std::string path = dir.write("v.xml", xml);
        int32_t version = -1;
        auto other = Filled();
        // GetVersion reads a file's version without loading it, so the list keeps its 2 profiles
        // and version 5.
        EXPECT_TRUE(other->GetVersion(path, version));
        EXPECT_EQ(version, expected);
        EXPECT_EQ(other->GetSetVersion(), 5);
        EXPECT_EQ(other->GetCount(), 2);
    }
    int32_t version = -1;
    // A root that is not "profileset" fails and sets the version to 0. This works even for a list
    // with no prototype.
    EXPECT_FALSE(ZQ3::XMLProfileList(nullptr).GetVersion(dir.write("bad.xml", "<x ver=\"4\"/>"), version));
    EXPECT_EQ(version, 0);
}

TEST(XMLProfileList, IndexesOutsideTheListAreAnsweredSoftly)
{
    auto list = Filled();
    EXPECT_EQ(list->GetProfile(-1), nullptr);
    EXPECT_EQ(list->GetProfile(2), nullptr);
    // Out-of-range deletes are ignored silently.
    list->Delete(2);
    list->Delete(-1);
    EXPECT_EQ(list->GetCount(), 2);
    // Insert throws std::out_of_range for 3 on a list of 2, and for -1.
    EXPECT_THROW(list->Insert(3), std::out_of_range);
    EXPECT_THROW(list->Insert(-1), std::out_of_range);
    ZQ3::XMLProfile* inserted = list->Insert(1);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a", "New profile", "b"}));
    list->Delete(0);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"New profile", "b"}));
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    // Clear empties the list but keeps the set version.
    EXPECT_EQ(list->GetSetVersion(), 5);
    EXPECT_NE(list->Add(), nullptr);
}

TEST(XMLProfileList, WithoutPrototypeNothingIsMade)
{
    ZQ3::XMLProfileList list(nullptr);
    EXPECT_EQ(list.Add(), nullptr);
    EXPECT_EQ(list.Insert(0), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.LoadFromXML(Set(FlvProfile("a"))));
    // The file name is stored even though the list cannot make profiles.
    list.SetFileName("/x/y.xml");
    EXPECT_EQ(list.GetFileName(), "/x/y.xml");
}

TEST(XMLProfileList, LoadAppendsToTheList)
{
    auto list = Filled();
    XML::XMLDocumentWrapper document;
    ASSERT_TRUE(document.LoadXML(Set(FlvProfile("c"), " ver=\"9\"")));
    // Load on a document appends to the existing profiles and takes the document's version.
    EXPECT_TRUE(list->Load(document));
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list->GetSetVersion(), 9);
    // An empty document fails and leaves all 3 profiles.
    EXPECT_FALSE(list->Load(XML::XMLDocumentWrapper()));
    EXPECT_EQ(list->GetCount(), 3);
}

TEST(XMLProfileList, NothingToWriteWritesNoFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.write("kept.xml", "previous set");
    ZQ3::XMLProfileList empty(new ZQ3::SWFProfile);
    EXPECT_FALSE(empty.SaveToFile(path));
    std::string xml = "unchanged";
    // A failed save leaves the caller's string as it was.
    EXPECT_FALSE(empty.SaveToXML(xml));
    EXPECT_EQ(xml, "unchanged");

    auto* formatless = static_cast<ZQ3::SWFProfile*>(empty.Add());
    formatless->VideoHandler.Format = nullptr;
    formatless->AudioHandler.Format = nullptr;
    // A list whose only profile cannot be saved also fails, and the old file keeps its content.
    EXPECT_FALSE(empty.SaveToFile(path));
    EXPECT_EQ(testsupport::readFile(path), "previous set");
    EXPECT_FALSE(Filled()->SaveToFile(dir.file("missing/folder/set.xml")));
    EXPECT_FALSE(Filled()->SaveToFile(""));
}

TEST(XMLProfileList, ReplacingAFileLeavesNoTemporaryBehind)
{
    testsupport::TempDir dir;
    const std::string path = dir.write("set.xml", "old");
    ASSERT_TRUE(Filled()->SaveToFile(path));
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    ASSERT_TRUE(list.LoadFromFile(path));
    EXPECT_EQ(list.GetCount(), 2);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    // After the replace, the set file is the only entry left in the folder.
    EXPECT_EQ(files, 1);
}

TEST(XMLProfileList, DamagedSetsNeverBreakTheList)
{
    // The second profile has zero width and height.
    const std::string valid = Set(FlvProfile("a") + FlvProfile("b", 0, 0));
    // The fixed seed makes all 400 rounds repeat the same way on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        std::string damaged = valid;
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // The reset to "<" below keeps the string non-empty, so this modulo never divides by
            // zero.
            const size_t at = random() % damaged.size();
            switch (random() % 3) {
            // Each edit overwrites one byte, erases 1 to 16 bytes, or inserts a copy of 1 to 24
            // bytes taken from elsewhere in the text.
            case 0: damaged[at] = static_cast<char>(random() % 256); break;
            case 1: damaged.erase(at, 1 + random() % 16); break;
            default: damaged.insert(at, damaged.substr(random() % damaged.size(), 1 + random() % 24)); break;
            }
            if (damaged.empty())
                damaged = "<";
        }
        auto list = Filled();
        if (list->LoadFromXML(damaged)) {
            ASSERT_GT(list->GetCount(), 0);
            std::string xml;
            // The save result is not checked; saving a list after a damaged load only has to
            // complete.
            list->SaveToXML(xml);
        } else {
            // A refused load must keep exactly the two profiles from Filled.
            ASSERT_EQ(list->GetCount(), 2) << damaged;
        }
    }
}

TEST(XMLProfileList, ThousandsOfProfilesLoad)
{
    std::string inner;
    const std::string one = FlvProfile("p");
    // 3000 copies of one profile, all with the same name "p".
    for (int i = 0; i < 3000; ++i)
        inner += one;
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    ASSERT_TRUE(list.LoadFromXML(Set(inner)));
    EXPECT_EQ(list.GetCount(), 3000);
}

} // namespace
