#pragma once
// A scripted optical drive: sessions of audio ('A') and data ('D') tracks, a drive that
// stays busy for a number of polls after every call, and failing reads.
#include "platform/engine/CoreDWDrive.h"

#include <atomic>
#include <string>
#include <vector>

namespace audiotest {

class FakeDrive final : public kzm::Object<ICoreDWDrive, ICoreDWReaderCD> {
public:
    // Sessions such as {"AAD", "A"}; each track 100 sectors long, one after the other.
    FakeDrive(std::string letter, std::vector<std::string> sessions)
        : letter_(std::move(letter)), sessions_(std::move(sessions))
    {
    }

    std::atomic<int> busyPolls{0}; // get_operation answers busy this many times after each call
    std::atomic<int> polls{0};     // every get_operation
    std::atomic<int> calls{0};     // every call that changes the drive's state
    std::atomic<bool> failReads{false};
    std::atomic<int> failReadsFrom{1 << 30}; // reads from this sector on fail
    std::atomic<int> driveCount{1};          // drives listed (the first has the letter)

    HRESULT DetectDrives() override { return step(); }
    HRESULT ReleaseDrives() override
    {
        ++released;
        return step();
    }
    HRESULT Refresh() override { return step(); }
    HRESULT get_operation(std::int32_t* value) override
    {
        ++polls;
        *value = busyLeft_ > 0 ? (--busyLeft_, 1) : 0;
        return S_OK;
    }
    HRESULT get_driveCount(std::int32_t* value) override { return KZMCopyOut(value, std::int32_t(driveCount)); }
    HRESULT set_driveNum(std::int32_t value) override
    {
        drive_ = value;
        return step();
    }
    HRESULT get_driveLetter(std::string* value) override
    {
        return KZMCopyOut(value, drive_ == 0 ? letter_ : "/dev/other" + std::to_string(drive_));
    }
    HRESULT get_discType(std::int32_t* value) override { return KZMCopyOut(value, 1); }
    HRESULT get_ICDReader(IUnknown** reader) override
    {
        return QueryInterface(ICoreDWReaderCD::iid, reinterpret_cast<void**>(reader));
    }
    HRESULT AddImageDrive(const std::string&) override { return E_INVALIDARG; }

    HRESULT RefreshCD() override { return step(); }
    HRESULT get_cdSessionCount(std::int32_t* value) override
    {
        return KZMCopyOut(value, std::int32_t(sessions_.size()));
    }
    HRESULT set_cdSessionNum(std::int32_t value) override
    {
        session_ = value;
        return step();
    }
    HRESULT get_cdSessionTrackCount(std::int32_t* value) override
    {
        return KZMCopyOut(value, std::int32_t(sessions_[std::size_t(session_)].size()));
    }
    HRESULT set_cdSessionTrackNum(std::int32_t value) override
    {
        track_ = value;
        return step();
    }
    HRESULT get_cdSessionTrackType(std::int32_t* value) override
    {
        return KZMCopyOut(value, sessions_[std::size_t(session_)][std::size_t(track_)] == 'A' ? 1 : 2);
    }
    HRESULT get_cdSessionTrackBeginSector(std::int32_t* value) override { return KZMCopyOut(value, index() * 100); }
    HRESULT get_cdSessionTrackEndSector(std::int32_t* value) override { return KZMCopyOut(value, index() * 100 + 99); }
    HRESULT get_cdSessionTrackSectorSize(std::int32_t* value) override { return KZMCopyOut(value, 2352); }
    HRESULT ReadCDSectors(std::int32_t first, std::int32_t end, std::int32_t) override
    {
        data_.clear();
        if (failReads || first >= failReadsFrom)
            return E_FAIL;
        for (std::int32_t s = first; s < end; ++s)
            data_.insert(data_.end(), 2352, std::uint8_t(s));
        return step();
    }
    HRESULT get_cdSectorsData(KZMSampleArray* data) override
    {
        data->bytes = data_;
        return data_.empty() ? E_FAIL : S_OK;
    }

    // The selected track, counted across sessions from 0.
    std::int32_t index() const
    {
        std::int32_t n = 0;
        for (std::int32_t s = 0; s < session_; ++s)
            n += std::int32_t(sessions_[std::size_t(s)].size());
        return n + track_;
    }
    std::int32_t session() const { return session_; }
    std::int32_t track() const { return track_; }
    std::atomic<int> released{0};

private:
    HRESULT step()
    {
        ++calls;
        busyLeft_ = busyPolls.load();
        return S_OK;
    }
    std::string letter_;
    std::vector<std::string> sessions_;
    std::int32_t drive_ = 0, session_ = 0, track_ = 0;
    std::atomic<int> busyLeft_{0};
    std::vector<std::uint8_t> data_;
};

} // namespace audiotest
