/*
 * Opens a raw H.264 stream through the reader created by name. It checks that the stream is typed
 * as a stream both when probed and when opened, that seeking is off and refused, and that its
 * frames still read in order from the start.
 */
#include "platform/engine/VideoFile3.h"
#include "tests/support/engine/ReaderHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestClip.h"

#include <gtest/gtest.h>

namespace {

TEST(StreamFile, ARawStreamIsTypeFourAndReadsWithoutSeeking)
{
    testsupport::TempDir dir;
    testmedia::ClipRecipe recipe;
    recipe.container = testmedia::Container::RawH264;
    recipe.audio = false;
    ASSERT_EQ(testmedia::makeClip(dir.file("clip.h264"), recipe), "");

    KZMComPtr<IVideoFile3> r;
    ASSERT_EQ(KZMCreateInstance("CVideoFile3", r), S_OK);
    std::int32_t type = 0;
    EXPECT_EQ(r->GetFileType(dir.file("clip.h264"), &type), S_OK);
    EXPECT_EQ(type, kzmFileStream);
    ASSERT_EQ(r->OpenFile(dir.file("clip.h264")), S_OK);
    r->get_VideoFileType(&type);
    EXPECT_EQ(type, kzmFileStream);
    VARIANT_BOOL seek = VARIANT_TRUE;
    r->get_SeekEnabled(&seek);
    EXPECT_EQ(seek, VARIANT_FALSE);
    EXPECT_EQ(r->Seek(500.0), E_FAIL);
    // With seeking refused, the frames come by reading on from the start. The harness counts 25
    // with 100 as its limit.
    EXPECT_EQ(readertest::readFrames(r.get(), 100), 25);
}

} // namespace
