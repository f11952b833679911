#pragma once
// The save dialog of the desktop: the user picks a file name to write.
//
//   TSaveDialog dialog(this);
//   dialog.Title = "Save as"; dialog.InitialDir = folder; dialog.FileName = "clip.flv";
//   if (dialog.Execute()) use(dialog.FileName);
#include "platform/vcl/Component.h"

#include <functional>
#include <string>

class TSaveDialog : public TComponent {
public:
    explicit TSaveDialog(TComponent* owner);

    std::string Title;
    // The folder the dialog opens in (the desktop's choice when empty).
    std::string InitialDir;
    // In: the name proposed (a bare name, or a path whose folder the dialog opens). Out:
    // the chosen file's full path.
    std::string FileName;

    // Shows the dialog modally over the active form; false when it was cancelled (the
    // file name then stays as it was).
    bool Execute();
};

// Replaces how save dialogs are shown (tests answer them: the runner may change the
// dialog's FileName and answers whether it was accepted); an empty runner gives the
// desktop's dialog back.
using TSaveDialogRunner = std::function<bool(TSaveDialog& dialog)>;
void SetSaveDialogRunner(TSaveDialogRunner runner);
