#pragma once
// The main window's file dialogs: an open or a save dialog, set up before each use, with
// the filter written as "Description|*.a;*.b|Description|*.c".
#include <functional>
#include <string>
#include <vector>

struct TFileDialog {
    enum TKind { fdOpen, fdSave };

    TKind Kind = fdOpen;
    std::string Title;
    std::string Filter;
    // The filter shown first, counted from 1 (0 shows the first too).
    int FilterIndex = 1;
    // Given to a name typed without extension (".flv").
    std::string DefaultExt;
    std::string InitialDir;
    // In: the name proposed. Out: the chosen file.
    std::string FileName;

    // Shows the dialog modally; false when it was cancelled.
    bool Execute();
};

// Replaces how the dialogs are shown (tests answer them); an empty runner restores the
// desktop's dialogs.
using TFileDialogRunner = std::function<bool(TFileDialog& dialog)>;
void SetFileDialogRunner(TFileDialogRunner runner);

// The filter's groups as "Description (*.a *.b)".
std::vector<std::string> FileDialogNameFilters(const std::string& filter);
