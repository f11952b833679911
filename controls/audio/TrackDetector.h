#pragma once
// Selects an audio-CD track on a worker thread, since finding it waits for the drive.
// The drive is the detector's while it runs; Terminate makes it stop between drive steps.
#include "platform/engine/CoreDWDrive.h"
#include "platform/vcl/Threads.h"

#include <atomic>
#include <functional>
#include <string>

class TTrackDetectorThread : public TThread {
public:
    // The creator keeps the drive alive until the thread has ended.
    TTrackDetectorThread(bool createSuspended, int trackNumber, std::string driveLetter, ICoreDWDrive* drive);
    ~TTrackDetectorThread() override;

    // True once Execute has selected the track (read in OnTerminate or after WaitFor).
    bool Result() const { return result_; }
    // Called on the detector's thread when the selection has ended, before the thread
    // ends: a creator that must not wait inside OnTerminate posts itself a message here.
    std::function<void()> OnDone;

protected:
    void Execute() override;

private:
    const std::string letter_;
    const int number_;
    ICoreDWDrive* const drive_;
    std::atomic<bool> result_{false};
};
