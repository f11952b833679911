/*
 * Tests of SWFProfile: its starting state, its typed setters and getters, file type handling,
 * loading, saving, AdditionalParam and CopyFrom. Width, rate and codec values live in the video
 * and audio format objects, so a profile whose formats are dropped reads zeros and ignores
 * setters. Loading works from text built by the ProfileTestSupport helpers. Saving is checked
 * against exact or searched XML text.
 */
#include "profiles/SWFProfile.h"

#include <gtest/gtest.h>

#include <memory>

#include "profiles/XMLAttributes.h"
#include "tests/profiles/ProfileTestSupport.h"

using namespace profiletest;

namespace {

// The XML text is returned even when saving fails, so a test can check what a failed save leaves
// in the string.
std::string SavedXML(ZQ3::XMLProfile& profile, bool expected = true)
{
    std::string xml;
    EXPECT_EQ(profile.SaveToXML(xml), expected);
    return xml;
}

// The input XML is printed when the result differs. The profile is returned in either case.
std::unique_ptr<ZQ3::SWFProfile> Loaded(const std::string& xml, bool expected = true)
{
    auto profile = std::make_unique<ZQ3::SWFProfile>();
    EXPECT_EQ(profile->LoadFromXML(xml), expected) << xml;
    return profile;
}

// Nulling both formats sends the profile down its formatless paths.
void DropFormats(ZQ3::AVProfile& profile)
{
    profile.VideoHandler.Format = nullptr;
    profile.AudioHandler.Format = nullptr;
}

TEST(SWFProfile, NewProfileStartsFromTheCatalogue)
{
    ZQ3::SWFProfile profile;
    EXPECT_EQ(profile.Name, "New profile");
    // A new profile uses file type 7, which maps to ".swf".
    EXPECT_EQ(profile.GetFileType(), 7);
    EXPECT_EQ(profile.GetExtension(), ".swf");
    ASSERT_TRUE(profile.VideoHandler.Format);
    ASSERT_TRUE(profile.AudioHandler.Format);

    // Each profile holds a private copy of the catalogue's first formats.
    ZQ3::SWFProfile other;
    // The pointers differ, so the two profiles do not share a format object.
    EXPECT_NE(profile.VideoHandler.Format.get(), other.VideoHandler.Format.get());
    const int width = other.GetWidth();
    // If the formats were shared, widening one profile by 16 would also change the other profile
    // and any new profile.
    profile.SetWidth(width + 16);
    EXPECT_EQ(other.GetWidth(), width);
    EXPECT_EQ(ZQ3::SWFProfile().GetWidth(), width);
}

TEST(SWFProfile, TypedValuesLiveInTheFormats)
{
    ZQ3::SWFProfile profile;
    profile.SetWidth(640);
    profile.SetHeight(360);
    profile.SetFrameRate(29.97);
    profile.SetVideoBitrate(800000);
    profile.SetAspectRatioX(16);
    profile.SetAspectRatioY(9);
    profile.SetSampleRate(22050);
    profile.SetChannels(1);
    // Values are read back from the format object itself, not through the profile's getters, which
    // shows the setters wrote into the format.
    const KZMVideoFormatValues video = VideoValues(profile.VideoHandler.Format.get());
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 360);
    EXPECT_DOUBLE_EQ(video.frameRate, 29.97);
    EXPECT_EQ(video.bitrate, 800000);
    EXPECT_EQ(video.aspectX, 16);
    EXPECT_EQ(video.aspectY, 9);
    EXPECT_EQ(profile.GetSampleRate(), 22050);
    EXPECT_EQ(profile.GetChannels(), 1);
    EXPECT_EQ(AudioValues(profile.AudioHandler.Format.get()).sampleRate, 22050);
}

TEST(SWFProfile, WithoutFormatsGettersGiveZeroAndSettersDoNothing)
{
    ZQ3::SWFProfile profile;
    DropFormats(profile);
    profile.SetWidth(100);
    profile.SetFrameRate(30);
    profile.SetSampleRate(44100);
    EXPECT_EQ(profile.GetWidth(), 0);
    EXPECT_EQ(profile.GetHeight(), 0);
    EXPECT_EQ(profile.GetFrameRate(), 0.0);
    EXPECT_EQ(profile.GetVideoBitrate(), 0);
    EXPECT_EQ(profile.GetAspectRatioX(), 0);
    EXPECT_EQ(profile.GetSampleRate(), 0);
    EXPECT_EQ(profile.GetAudioBitrate(), 0);
    EXPECT_EQ(profile.VideoHandler.GetCodecName(), "");
    EXPECT_EQ(profile.VideoHandler.GetFccHandler(), 0u);
    EXPECT_EQ(profile.AudioHandler.GetFormatTag(), 0);
    // A null format is refused whichever flag is passed.
    EXPECT_FALSE(profile.SetVideoFormat(nullptr, true));
    EXPECT_FALSE(profile.SetAudioFormat(nullptr, false));
}

struct FileTypeCase {
    // A non-null value is appended straight after "<videoinfo", so it starts with a space.
    const char* videoInfoAttributes; // nullptr: no "videoinfo" at all
    int fileType;
    const char* extension;
};

class FileTypeOnLoad : public testing::TestWithParam<FileTypeCase> {};

// Only a value that reads as 10 gives FLV, and " 10 " counts because the surrounding spaces are
// accepted. "flv", "12", an empty attribute, a missing attribute or a missing element all give 7.
TEST_P(FileTypeOnLoad, ReadsSevenOrTen)
{
    const FileTypeCase& c = GetParam();
    const std::string audio = AudioElement(Mp3());
    auto profile =
        Loaded(ProfileElement("", c.videoInfoAttributes, c.videoInfoAttributes ? "" : nullptr, audio.c_str()));
    EXPECT_EQ(profile->GetFileType(), c.fileType);
    EXPECT_EQ(profile->GetExtension(), c.extension);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileTypeOnLoad,
                         testing::Values(FileTypeCase{" filetype=\"10\"", 10, ".flv"},
                                         FileTypeCase{" filetype=\"7\"", 7, ".swf"},
                                         FileTypeCase{" filetype=\"flv\"", 7, ".swf"}, FileTypeCase{"", 7, ".swf"},
                                         FileTypeCase{nullptr, 7, ".swf"}, FileTypeCase{" filetype=\"12\"", 7, ".swf"},
                                         FileTypeCase{" filetype=\" 10 \"", 10, ".flv"}));

TEST(SWFProfile, SetFileTypeTakesOnlySevenAndTen)
{
    ZQ3::SWFProfile profile;
    // After 10 is set, the values 3, 0, -1 and 11 are each ignored, so 10 remains.
    for (int type : {10, 3, 0, -1, 11})
        profile.SetFileType(type);
    EXPECT_EQ(profile.GetFileType(), 10);
    EXPECT_EQ(profile.GetExtension(), ".flv");
    profile.SetFileType(7);
    EXPECT_EQ(profile.GetExtension(), ".swf");
}

TEST(SWFProfile, ElementWithoutAttributesLoadsEmptyTexts)
{
    // Replacing the `<profile name="x"` prefix with `<profile` leaves an element with no
    // attributes. Missing texts then load as empty strings, not as the default "New profile".
    auto profile = Loaded(FlvProfile("x").replace(0, std::string("<profile name=\"x\"").size(), "<profile"));
    EXPECT_EQ(profile->Name, "");
    EXPECT_EQ(profile->Description, "");
    EXPECT_EQ(profile->Comment, "");
}

TEST(SWFProfile, OneReadableFormatIsEnough)
{
    ZQ3::SWFProfile fresh;
    const KZMVideoFormatValues catalogueVideo = VideoValues(fresh.VideoHandler.Format.get());
    const std::string audio = AudioElement(Mp3(22050, 1, 32000));
    // The video element is empty and only the audio is readable. The video then keeps the
    // catalogue default, which matches a fresh profile's.
    auto profile = Loaded(ProfileElement("name=\"a\"", " filetype=\"10\"", "", audio.c_str()));
    EXPECT_EQ(VideoValues(profile->VideoHandler.Format.get()), catalogueVideo);
    EXPECT_EQ(profile->GetSampleRate(), 22050);
    EXPECT_EQ(profile->GetChannels(), 1);
}

TEST(SWFProfile, UnreadableFormatsRefuseTheProfile)
{
    // Refused inputs: both infos empty, both absent, formats with unparsable numbers, a root named
    // "Profile" (names are case-sensitive), and an unclosed tag.
    for (const std::string& xml :
         {ProfileElement("name=\"n\"", "", "", ""), ProfileElement("name=\"n\"", nullptr, nullptr, nullptr),
          ProfileElement("name=\"n\"", "", "<format width=\"abc\"/>", "<format samplerate=\"1e\"/>"),
          std::string("<Profile name=\"n\"/>"), std::string("<profile")}) {
        Loaded(xml, false);
    }
}

TEST(SWFProfile, SavesAndLoadsEveryItem)
{
    ZQ3::SWFProfile profile;
    profile.SetFileType(10);
    // Non-ASCII text, XML special characters and a newline must all survive the escaping and
    // reading round trip.
    profile.SetName("\u0412\u0438\u0434\u0435\u043e \u0434\u043b\u044f \u0441\u0430\u0439\u0442\u0430 \u52d5\u753b");
    profile.SetDescription("\u30c6\u30b9\u30c8 & <quotes> \"'");
    profile.SetComment("line\none");
    profile.SetWidth(480);
    profile.SetHeight(272);
    profile.SetFrameRate(23.976);
    ASSERT_TRUE(profile.SetAdditionalParam("<AdditionalParam a=\"1\"><x>t</x></AdditionalParam>"));
    XML::XMLDocumentWrapper actions;
    actions.LoadXML("<final_actions><final_action type=\"copy\"><target name=\"/a\"/></final_action></final_actions>");
    profile.FinalActions.LoadFrom(actions.GetRootNode());

    auto copy = Loaded(SavedXML(profile));
    EXPECT_EQ(copy->Name, profile.Name);
    EXPECT_EQ(copy->Description, profile.Description);
    EXPECT_EQ(copy->Comment, profile.Comment);
    EXPECT_EQ(copy->GetFileType(), 10);
    EXPECT_EQ(VideoValues(copy->VideoHandler.Format.get()), VideoValues(profile.VideoHandler.Format.get()));
    EXPECT_EQ(AudioValues(copy->AudioHandler.Format.get()), AudioValues(profile.AudioHandler.Format.get()));
    EXPECT_EQ(copy->GetAdditionalParam(), profile.GetAdditionalParam());
    ASSERT_EQ(copy->FinalActions.GetCount(), 1);
    EXPECT_EQ(copy->FinalActions.GetAction(0)->GetType(), "copy");
    EXPECT_EQ(copy->FinalActions.GetAction(0)->GetTarget(0), "/a");
    // Saving the reloaded copy must give byte-identical XML.
    EXPECT_EQ(SavedXML(*copy), SavedXML(profile));
}

TEST(SWFProfile, SavesChildrenInOrder)
{
    ZQ3::SWFProfile profile;
    ASSERT_TRUE(profile.SetAdditionalParam("<AdditionalParam/>"));
    const std::string xml = SavedXML(profile);
    const size_t video = xml.find("<videoinfo filetype=\"7\"><format");
    const size_t audio = xml.find("<audioinfo><format");
    const size_t actions = xml.find("<final_actions/>");
    const size_t additional = xml.find("<AdditionalParam/>");
    // The attributes are written in the order name, description, comment.
    EXPECT_NE(xml.find("<profile name=\"New profile\" description=\"\" comment=\"\">"), std::string::npos) << xml;
    ASSERT_NE(video, std::string::npos) << xml;
    // The expected child order is videoinfo, audioinfo, final_actions, then AdditionalParam.
    EXPECT_LT(video, audio);
    EXPECT_LT(audio, actions);
    EXPECT_LT(actions, additional);
}

TEST(SWFProfile, SavingWithoutFormatsWritesTheSkeletonAndReportsFalse)
{
    ZQ3::SWFProfile profile;
    DropFormats(profile);
    // A formatless profile reports failure, and SaveToXML leaves an empty string.
    const std::string xml = SavedXML(profile, false);
    EXPECT_EQ(xml, "");
    XML::XMLDocumentWrapper document;
    XML::XMLNodeWrapper node = document.AppendNode("profile");
    // SaveTo on a node still writes the attributes and empty children, yet returns false.
    EXPECT_FALSE(profile.SaveTo(node));
    std::string written;
    node.GetXML(written);
    EXPECT_EQ(written, "<profile name=\"New profile\" description=\"\" comment=\"\"><videoinfo filetype=\"7\"/>"
                       "<audioinfo/><final_actions/></profile>");
}

TEST(SWFProfile, EachTextIsWrittenOnItsOwn)
{
    ZQ3::SWFProfile profile;
    // These bytes are not valid UTF-8, so the name cannot be written.
    profile.SetName("\xff\xfe not UTF-8");
    profile.SetDescription("kept");
    profile.SetComment("also kept");
    XML::XMLDocumentWrapper document;
    XML::XMLNodeWrapper node = document.AppendNode("profile");
    // The qualified call runs the base-class save of the texts alone. Each text is written on its
    // own, so one bad text fails the save but does not block the others.
    EXPECT_FALSE(profile.XMLProfile::Save(node));
    // The "missing" fallback proves that no name attribute was written.
    EXPECT_EQ(ZQ3::GetStringAttribute(node, "name", "missing"), "missing");
    EXPECT_EQ(ZQ3::GetStringAttribute(node, "description", ""), "kept");
    EXPECT_EQ(ZQ3::GetStringAttribute(node, "comment", ""), "also kept");
}

TEST(SWFProfile, AdditionalParamMustSurviveASave)
{
    ZQ3::SWFProfile profile;
    // A profile with no AdditionalParam writes no such element.
    EXPECT_EQ(SavedXML(profile).find("AdditionalParam"), std::string::npos);
    // Accepted text must be a well-formed single element named exactly "AdditionalParam"
    // (case-sensitive). After each refusal the stored value stays empty.
    for (const char* refused : {"<AdditionalParam>", "not xml", "<Other/>", "<additionalparam/>"}) {
        EXPECT_FALSE(profile.SetAdditionalParam(refused)) << refused;
        EXPECT_EQ(profile.GetAdditionalParam(), "");
    }
    EXPECT_TRUE(profile.SetAdditionalParam("<AdditionalParam><crop l=\"1\"/></AdditionalParam>"));
    // The stored element is written verbatim as the last child of the profile.
    EXPECT_NE(SavedXML(profile).find("<AdditionalParam><crop l=\"1\"/></AdditionalParam></profile>"),
              std::string::npos);
    // An empty string is accepted and clears the value, so nothing is written afterwards.
    EXPECT_TRUE(profile.SetAdditionalParam(""));
    EXPECT_EQ(SavedXML(profile).find("AdditionalParam"), std::string::npos);
}

TEST(SWFProfile, CopyFromRefusesNullAndFormatlessSources)
{
    ZQ3::SWFProfile target;
    target.SetName("keep");
    target.SetWidth(720);
    // Both refusals must leave the target's name and width as they were.
    EXPECT_FALSE(target.CopyFrom(nullptr));
    ZQ3::SWFProfile empty;
    empty.SetName("empty");
    DropFormats(empty);
    EXPECT_FALSE(target.CopyFrom(&empty));
    EXPECT_EQ(target.Name, "keep");
    EXPECT_EQ(target.GetWidth(), 720);
}

TEST(SWFProfile, CopyFromMirrorsTheSource)
{
    ZQ3::SWFProfile source;
    source.SetName("source");
    source.SetFileType(10);
    source.SetWidth(400);
    ZQ3::SWFProfile target;
    target.SetName("target");
    ASSERT_TRUE(target.SetAdditionalParam("<AdditionalParam stale=\"1\"/>"));
    ASSERT_TRUE(target.CopyFrom(&source));
    EXPECT_EQ(target.Name, "source");
    EXPECT_EQ(target.GetFileType(), 10);
    EXPECT_EQ(target.GetWidth(), 400);
    // The copy gets its own format objects rather than sharing the source's.
    EXPECT_NE(target.VideoHandler.Format.get(), source.VideoHandler.Format.get());
    // The source has no AdditionalParam: the copy keeps no stale one.
    EXPECT_EQ(target.GetAdditionalParam(), "");

    // An audio-only source gives an audio-only copy.
    source.VideoHandler.Format = nullptr;
    // A source with one format is accepted; only a source with no formats at all is refused.
    ASSERT_TRUE(target.CopyFrom(&source));
    EXPECT_FALSE(target.VideoHandler.Format);
    EXPECT_TRUE(target.AudioHandler.Format);
}

} // namespace
