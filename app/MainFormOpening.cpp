// The main window's side of opening a source: the engine's progress reports and its
// question whether an unindexed file is to be indexed first.
#include "app/MainForm.h"

void TfrmMain::SourceOpenProgress(std::int32_t, std::int16_t& cancel)
{
    if (openCancelled_)
        cancel = 1;
}

void TfrmMain::CloseOpeningProgress() {}

void TfrmMain::IndexingConfirm(bool& confirm)
{
    if (Ask(Text("MsgIndexingConfirm"), mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrNo)
        confirm = false;
}
