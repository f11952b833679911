/*
 * Drives the CD reader end to end on a generated cue/BIN image. Each test makes a drive object by
 * class name, registers the cue sheet as an image drive, rescans, selects the last listed drive
 * and refreshes its table of contents before reading. The tests then compare the track layout with
 * the fixture, check that sector reads match the image byte for byte, and check that ranges
 * outside the disc are refused. They also cover images that are broken or vanish while selected.
 * The reader is obtained from the drive and follows its selection, so the drive must be set up
 * before the reader is queried.
 */
#include "platform/engine/CoreDWDrive.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/AudioFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

KZMComPtr<ICoreDWDrive> newDrive()
{
    KZMComPtr<ICoreDWDrive> drive;
    EXPECT_EQ(KZMCreateInstance("CoreDWDrive", drive), S_OK);
    return drive;
}

KZMComPtr<ICoreDWReaderCD> readerOf(ICoreDWDrive* drive)
{
    KZMComPtr<IUnknown> reader;
    EXPECT_EQ(drive->get_ICDReader(reader.put()), S_OK);
    // The drive hands the reader out as IUnknown, and this query narrows it to the CD reader
    // interface the tests call.
    return KZMComPtr<ICoreDWReaderCD>::query(reader);
}

// Selects the image's drive (the last listed) and reads its table of contents.
bool selectImage(ICoreDWDrive* drive, const std::string& cue)
{
    // Both steps must succeed, and the rescan comes after the registration so that the count read
    // next includes the image.
    if (FAILED(drive->AddImageDrive(cue)) || FAILED(drive->DetectDrives()))
        return false;
    std::int32_t count = 0;
    drive->get_driveCount(&count);
    if (count < 1 || FAILED(drive->set_driveNum(count - 1)))
        return false;
    std::string letter;
    drive->get_driveLetter(&letter);
    // An image drive reports its cue path as its letter, so this comparison confirms that the
    // right drive was chosen before its contents are refreshed.
    return letter == cue && SUCCEEDED(readerOf(drive)->RefreshCD());
}

TEST(CoreDWDrive, ReadsTheTableOfContentsAndSectorsOfAnImage)
{
    testsupport::TempDir dir;
    const testmedia::CdImage image = testmedia::makeCdImage(dir.path());
    auto drive = newDrive();
    ASSERT_TRUE(selectImage(drive.get(), image.cue));
    std::int32_t operation = -1, discType = -1;
    drive->get_operation(&operation);
    drive->get_discType(&discType);
    EXPECT_EQ(operation, 0);
    EXPECT_EQ(discType, 1);
    auto reader = readerOf(drive.get());
    std::int32_t sessions = 0, tracks = 0;
    reader->get_cdSessionCount(&sessions);
    ASSERT_EQ(sessions, 1);
    ASSERT_EQ(reader->set_cdSessionNum(0), S_OK);
    reader->get_cdSessionTrackCount(&tracks);
    ASSERT_EQ(tracks, 3);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        const testmedia::CdImageTrack& expected = image.tracks[std::size_t(t)];
        ASSERT_EQ(reader->set_cdSessionTrackNum(t), S_OK);
        std::int32_t type = 0, begin = -1, end = -1, size = 0;
        reader->get_cdSessionTrackType(&type);
        reader->get_cdSessionTrackBeginSector(&begin);
        reader->get_cdSessionTrackEndSector(&end);
        reader->get_cdSessionTrackSectorSize(&size);
        EXPECT_EQ(type, expected.audio ? kzmCdTrackAudio : kzmCdTrackData);
        EXPECT_EQ(begin, expected.firstSector);
        // The end sector is inclusive: a track that starts at sector 0 and holds 300 sectors ends
        // at sector 299.
        EXPECT_EQ(end, expected.firstSector + expected.sectors - 1);
        // 2352 bytes is a raw audio sector, and 2048 bytes is the user data of a data sector.
        EXPECT_EQ(size, expected.audio ? 2352 : 2048);
    }
    // Sectors 150 up to 225 are read with the end excluded, as the refused empty range {10, 10}
    // below shows. That is 75 sectors, one second of CD audio, and they must match the image bytes
    // exactly and carry a 44100 Hz format.
    ASSERT_EQ(reader->ReadCDSectors(150, 225, 1), S_OK);
    KZMSampleArray data;
    ASSERT_EQ(reader->get_cdSectorsData(&data), S_OK);
    EXPECT_EQ(data.bytes, image.sectorBytes(150, 225));
    EXPECT_EQ(data.format.sampleRate, 44100);
    // The selected track stays selected across a refresh.
    reader->set_cdSessionTrackNum(1);
    // Refresh re-reads the drive, and the reader's track selection must survive it, so the begin
    // sector read next still belongs to track 1.
    drive->Refresh();
    std::int32_t begin = 0;
    reader->get_cdSessionTrackBeginSector(&begin);
    EXPECT_EQ(begin, image.tracks[1].firstSector);
}

TEST(CoreDWDrive, RefusesReadsOutsideTheDisc)
{
    testsupport::TempDir dir;
    const testmedia::CdImage image = testmedia::makeCdImage(dir.path(), 1.0);
    auto drive = newDrive();
    ASSERT_TRUE(selectImage(drive.get(), image.cue));
    auto reader = readerOf(drive.get());
    KZMSampleArray data;
    // The ranges are a negative start, an empty range, a reversed range, and two ranges that reach
    // past the last sector of this image.
    for (auto [first, end] : {std::pair{-1, 10}, {10, 10}, {20, 10}, {0, 5000}, {300, 400}}) {
        SCOPED_TRACE(first);
        EXPECT_TRUE(FAILED(reader->ReadCDSectors(first, end, 1)));
        // A refused read leaves no sector data behind, so the getter fails as well and the array
        // stays empty.
        EXPECT_TRUE(FAILED(reader->get_cdSectorsData(&data)));
        EXPECT_TRUE(data.empty());
    }
}

TEST(CoreDWDrive, BrokenImagesGiveNoDisc)
{
    testsupport::TempDir dir;
    const testmedia::CdImage image = testmedia::makeCdImage(dir.path(), 1.0);
    auto drive = newDrive();
    // A cue sheet whose BIN file is missing.
    const std::string orphan =
        dir.write("orphan.cue", "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    // A cue sheet whose BIN is missing is refused, and the drive then reports disc type 0 rather
    // than the 1 seen for a readable image.
    EXPECT_FALSE(selectImage(drive.get(), orphan));
    std::int32_t discType = -1;
    drive->get_discType(&discType);
    EXPECT_EQ(discType, 0);
    // Indexes beyond the BIN file, and backwards.
    const std::string absurd = dir.write("absurd.cue", "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 "
                                                       "00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 99:59:74\n");
    auto other = newDrive();
    // The sheet may be refused or accepted. If it is accepted, 99:59:74 lies 99*60*75 + 59*75 + 74
    // = 449999 sectors in, far past the short BIN. At most two tracks may then be listed, and a
    // read at sector 449000 must fail.
    if (selectImage(other.get(), absurd)) {
        auto reader = readerOf(other.get());
        std::int32_t tracks = 0;
        reader->get_cdSessionTrackCount(&tracks);
        EXPECT_LE(tracks, 2);
        KZMSampleArray data;
        EXPECT_TRUE(FAILED(reader->ReadCDSectors(449000, 449075, 1)));
    }
    // The image removed while in use: reads fail, nothing crashes.
    auto live = newDrive();
    ASSERT_TRUE(selectImage(live.get(), image.cue));
    // The BIN is deleted under a selected drive, and after the refresh reads must fail without a
    // crash.
    std::filesystem::remove(image.bin);
    live->Refresh();
    auto reader = readerOf(live.get());
    EXPECT_TRUE(FAILED(reader->ReadCDSectors(0, 75, 1)));
    // A cue sheet that was never written is reported as not found rather than as a generic
    // failure.
    EXPECT_EQ(live->AddImageDrive(dir.file("none.cue")), KZM_E_NOTFOUND);
}

} // namespace
