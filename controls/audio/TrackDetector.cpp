/*
 * Runs KZMMediaFileInfo::SetTrack on the worker thread with Terminated as its stop test, then
 * calls OnDone.
 */
#include "controls/audio/TrackDetector.h"

#include "controls/audio/MediaFileInfo.h"

TTrackDetectorThread::TTrackDetectorThread(bool createSuspended, int trackNumber, std::string driveLetter,
                                           ICoreDWDrive* drive)
    : TThread(createSuspended), letter_(std::move(driveLetter)), number_(trackNumber), drive_(drive)
{
}

TTrackDetectorThread::~TTrackDetectorThread()
{
    // Terminate comes before WaitFor, so the stop test fires and destruction does not wait out a
    // whole selection.
    Terminate();
    WaitFor();
}

void TTrackDetectorThread::Execute()
{
    result_ = false;
    result_ = KZMMediaFileInfo::SetTrack(drive_, letter_, number_, [this] { return Terminated(); });
    if (OnDone)
        OnDone();
}
