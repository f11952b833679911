#pragma once
// The optical drive (class "CoreDWDrive"): lists the machine's CD drives (and BIN/CUE
// images named to it), reads a disc's table of contents and raw audio sectors. Calls are
// synchronous: `get_operation` is always 0 (idle) afterwards.
#include "platform/engine/AudioData.h"
#include "platform/engine/Com.h"

#include <cstdint>
#include <string>

// Bytes of a raw audio sector: 1/75 s of 44100 Hz 16-bit stereo.
constexpr std::int32_t kzmCdAudioSectorSize = 2352;
// Track types of get_cdSessionTrackType.
constexpr std::int32_t kzmCdTrackAudio = 1;
constexpr std::int32_t kzmCdTrackData = 2;

class ICoreDWDrive : public IUnknown {
public:
    static constexpr KZMIID iid{"ICoreDWDrive"};
    // Lists the drives: the machine's CD devices, then the images added.
    virtual HRESULT DetectDrives() = 0;
    // Closes the discs the object holds open (the list stays).
    virtual HRESULT ReleaseDrives() = 0;
    // Reads the selected drive's disc again.
    virtual HRESULT Refresh() = 0;
    // 0: idle. (Every call here finishes before it returns.)
    virtual HRESULT get_operation(std::int32_t* value) = 0;
    virtual HRESULT get_driveCount(std::int32_t* value) = 0;
    virtual HRESULT set_driveNum(std::int32_t value) = 0;
    // The selected drive's device path (or the image's cue sheet path).
    virtual HRESULT get_driveLetter(std::string* value) = 0;
    // 0: no readable disc; 1: a disc with audio tracks; 2: a disc of data alone.
    virtual HRESULT get_discType(std::int32_t* value) = 0;
    // The disc reader of the selected drive (ICoreDWReaderCD).
    virtual HRESULT get_ICDReader(IUnknown** reader) = 0;
    // A cue sheet whose BIN/CUE image DetectDrives lists as one more drive.
    virtual HRESULT AddImageDrive(const std::string& cueSheetPath) = 0;

protected:
    ~ICoreDWDrive() = default;
};

class ICoreDWReaderCD : public IUnknown {
public:
    static constexpr KZMIID iid{"ICoreDWReaderCD"};
    // Reads the table of contents of the selected drive's disc.
    virtual HRESULT RefreshCD() = 0;
    // A disc is read as one session.
    virtual HRESULT get_cdSessionCount(std::int32_t* value) = 0;
    virtual HRESULT set_cdSessionNum(std::int32_t value) = 0;
    virtual HRESULT get_cdSessionTrackCount(std::int32_t* value) = 0;
    virtual HRESULT set_cdSessionTrackNum(std::int32_t value) = 0;
    virtual HRESULT get_cdSessionTrackType(std::int32_t* value) = 0;
    // The track's first and last sector (both inside the track).
    virtual HRESULT get_cdSessionTrackBeginSector(std::int32_t* value) = 0;
    virtual HRESULT get_cdSessionTrackEndSector(std::int32_t* value) = 0;
    virtual HRESULT get_cdSessionTrackSectorSize(std::int32_t* value) = 0;
    // Reads raw audio sectors first .. end - 1 (at most 1000); get_cdSectorsData gives them.
    virtual HRESULT ReadCDSectors(std::int32_t first, std::int32_t end, std::int32_t mode) = 0;
    // The bytes of the last read (empty after a failed one).
    virtual HRESULT get_cdSectorsData(KZMSampleArray* data) = 0;

protected:
    ~ICoreDWReaderCD() = default;
};
