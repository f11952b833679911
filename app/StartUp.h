#pragma once
// The program's start: the instance marker, the application object, the language and
// skin modules, the splash window while the main window and the dialogs are made, and
// the message loop.
#include <string>

// The application's title, also the main window's caption.
inline constexpr const char* kApplicationTitle = "Brightmill Reelform";

// Marks that a Reelform runs ("BrightmillMutex", a lock shared by every instance, held
// until the process ends); a second instance starts normally.
void HoldInstanceMutex();

// Makes the language module, the skin module, the main window, the message-dialog form
// and the About box, in this order, with the splash window up meanwhile. appPath: the
// installation data (the language file is read from there).
void CreateProgramWindows(const std::string& appPath);
// Frees everything CreateProgramWindows made.
void DestroyProgramWindows();

// The whole program: a Qt application, the windows, the message loop. Always 0.
int ReelformMain(int argc, char** argv);
