#pragma once
// Opens the application's help file in a help viewer started as a separate process.
// At most one viewer started here runs at a time: showing help again closes the
// previous viewer first. A viewer keeps running when the application ends.
// Without a help-file viewer on the desktop, the help's pages ("help/index.html" beside
// the help file) open in the desktop's browser; the help file itself only when they are
// missing.
#include <functional>
#include <string>

// How Show treats topics and the online check.
enum KZMHelpType : int {
    khtFileOnly = 0, // the file is opened without topic
    khtTopics = 1,   // a topic is opened as "::" + topic inside the file
    khtOnline = 2,   // as khtTopics, but an unreachable online help opens "::/NoConnection.htm"
};

namespace KZMHelp {

void Initialize(const std::string& helpFilePath, KZMHelpType helpType);
// Closes a running viewer, then starts the viewer on the help file (and topic).
void Show(const std::string& topic);
// Terminates the viewer started last, if any.
void Deinitialize();
std::string GetPath();

// Process id of the viewer started last and not yet terminated; 0 when none.
int ViewerProcessId();

// The online-help reachability test used with khtOnline; tests replace it.
// An empty function restores the network check.
void SetOnlineCheck(std::function<bool()> check);

} // namespace KZMHelp
