#pragma once
// Shows a file to the user in the desktop's file manager, selected in its folder.
#include <functional>
#include <string>

// Asks the file manager through its D-Bus interface (org.freedesktop.FileManager1,
// ShowItems) to show the file selected; when no file manager answers, the file's folder
// is opened with the desktop's opener. False when neither worked.
bool ShowFileInFolder(const std::string& path);

// Replaces how the file is shown (tests watch it); an empty function restores the desktop's way.
void SetShowInFolderHandler(std::function<bool(const std::string& path)> handler);
