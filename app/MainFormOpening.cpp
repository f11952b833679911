// The main window's side of opening a source: the progress window while the engine
// opens (or indexes) it, and the engine's question whether to index an unindexed file.
#include "app/MainForm.h"
#include "app/preview/OpeningProgressForm.h"

void TfrmMain::SourceOpenProgress(std::int32_t percent, std::int16_t& cancel)
{
    // Closed meanwhile, the window stops the open as Cancel does, and goes once it has ended.
    if (IsOpenProgressCancelled() || ClosePending()) {
        openCancelled_ = true;
        cancel = 1;
        return;
    }
    ShowOpenProgress(percent);
}

void TfrmMain::CloseOpeningProgress()
{
    openCancelled_ = openCancelled_ || IsOpenProgressCancelled();
    CloseOpenProgress();
}

void TfrmMain::IndexingConfirm(bool& confirm)
{
    if (Ask(Text("MsgIndexingConfirm"), mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrNo)
        confirm = false;
}
