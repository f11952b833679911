// The program's own profile set, data/AppLocalized.dll.
#include <gtest/gtest.h>

#include <set>

#include "profiles/SWFProfile.h"
#include "profiles/XMLProfileList.h"
#include "tests/support/TempDir.h"

namespace {

// The set is read straight from the source tree.
const std::string kShippedSet = std::string(REELFORM_SOURCE_DIR) + "/data/AppLocalized.dll";

// Only direct children of the root named "profile" are counted; comments, text and other elements
// are not. The bool of each match adds 0 or 1.
int CountProfileElements(const std::string& path)
{
    XML::XMLDocumentWrapper document;
    EXPECT_TRUE(document.Load(path));
    int count = 0;
    for (XML::XMLNodeWrapper child = document.GetRootNode().GetNode(0); !child.IsEmpty();
         child = child.GetNextSibling()) {
        std::string name;
        count += child.GetName(name) && name == "profile";
    }
    return count;
}

TEST(ShippedSet, EveryProfileLoadsWithBothFormats)
{
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    ASSERT_TRUE(list.LoadFromFile(kShippedSet));
    // The counts match only if every profile element in the set loads, since unreadable ones are
    // skipped.
    EXPECT_EQ(list.GetCount(), CountProfileElements(kShippedSet));
    EXPECT_EQ(list.GetProfile(0)->Name, "Custom");

    std::set<std::string> names;
    std::set<std::string> videoCodecs;
    int swf = 0, keepsSource = 0, hd = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        auto* profile = static_cast<ZQ3::SWFProfile*>(list.GetProfile(i));
        SCOPED_TRACE(profile->Name);
        // insert() reports false for a name already in the set.
        EXPECT_TRUE(names.insert(profile->Name).second) << "names are unique";
        EXPECT_FALSE(profile->Description.empty());
        ASSERT_TRUE(profile->VideoHandler.Format);
        ASSERT_TRUE(profile->AudioHandler.Format);
        EXPECT_GT(profile->GetVideoBitrate(), 0);
        EXPECT_GT(profile->GetAudioBitrate(), 0);
        // Every profile stays within 1280 by 720, with even dimensions.
        EXPECT_LE(profile->GetWidth(), 1280);
        EXPECT_LE(profile->GetHeight(), 720);
        EXPECT_EQ(profile->GetWidth() % 2, 0);
        EXPECT_EQ(profile->GetHeight() % 2, 0);
        videoCodecs.insert(profile->VideoHandler.GetCodecName());
        swf += profile->GetFileType() == ZQ3::SWFProfile::kSWF;
        // A profile that keeps the source's size and rate stores zero width, height and frame
        // rate.
        keepsSource += profile->GetWidth() == 0 && profile->GetHeight() == 0 && profile->GetFrameRate() == 0.0;
        hd += profile->GetWidth() == 1280 && profile->GetHeight() == 720;

        // Every codec of the profile is one the engine offers for its file type.
        bool videoListed = false, audioListed = false;
        // This enumerates the codecs offered for the profile's file type. Each handler is created
        // only for the comparison and then deleted.
        for (int c = 0; c < profile->GetVideoFormatsCount(); ++c) {
            ZQ3::VideoFormatHandler* codec = nullptr;
            ASSERT_EQ(profile->CreateVideoFormatHandler(c, &codec), S_OK);
            videoListed = videoListed || profile->VideoHandler.IsSameCodec(codec);
            delete codec;
        }
        for (int c = 0; c < profile->GetAudioFormatsCount(); ++c) {
            ZQ3::AudioFormatHandler* codec = nullptr;
            ASSERT_EQ(profile->CreateAudioFormatHandler(c, &codec), S_OK);
            audioListed = audioListed || profile->AudioHandler.IsSameCodec(codec);
            delete codec;
        }
        EXPECT_TRUE(videoListed);
        EXPECT_TRUE(audioListed);
    }
    // The whole set uses exactly two distinct video codec names.
    EXPECT_EQ(videoCodecs.size(), 2u);
    EXPECT_GE(swf, 1);
    EXPECT_GE(keepsSource, 1);
    EXPECT_GE(hd, 1);
}

// The set is saved to text and to a file, reread from the file and saved again. The two texts must
// match byte for byte.
TEST(ShippedSet, SavesAndReadsBackUnchanged)
{
    testsupport::TempDir dir;
    ZQ3::XMLProfileList list(new ZQ3::SWFProfile);
    ASSERT_TRUE(list.LoadFromFile(kShippedSet));
    std::string original;
    ASSERT_TRUE(list.SaveToXML(original));
    ASSERT_TRUE(list.SaveToFile(dir.file("swfprofiles.xml")));
    ZQ3::XMLProfileList again(new ZQ3::SWFProfile);
    ASSERT_TRUE(again.LoadFromFile(dir.file("swfprofiles.xml")));
    std::string reread;
    ASSERT_TRUE(again.SaveToXML(reread));
    EXPECT_EQ(reread, original);
}

} // namespace
