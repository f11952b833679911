#include "foundation/Help.h"

#include "foundation/FileUtils.h"

#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <initializer_list>
#include <vector>

extern char** environ;

namespace {

// The viewer is kept as a process handle: its pid is never reaped before we
// terminate it (so the id cannot pass to another process meanwhile), and where
// the kernel offers pid file descriptors the signal goes through one.
struct Viewer {
    pid_t pid = 0;
    int pidfd = -1;
};

struct HelpState {
    std::string filePath;
    KZMHelpType helpType = khtFileOnly;
    Viewer viewer;
    std::function<bool()> onlineCheck;
};

HelpState& state()
{
    static HelpState s;
    return s;
}

const char* const kOnlineHelpHost = "help.brightmill.com";
const char* const kNoConnectionPage = "::/NoConnection.htm";

bool onlineHelpReachable()
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(kOnlineHelpHost, "80", &hints, &found) != 0)
        return false;
    bool reached = false;
    for (addrinfo* a = found; a && !reached; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            reached = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t len = sizeof error;
            reached = poll(&p, 1, 3000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
        close(fd);
    }
    freeaddrinfo(found);
    return reached;
}

constexpr const char* kHelpPages = "help/index.html";

std::string findProgram(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path.toStdString();
    }
    return {};
}

// The system's CHM viewer when one is installed.
std::string findHelpFileViewer() { return findProgram({"xchm", "kchmviewer", "chmsee"}); }

// The desktop's opener, which hands a page to the browser.
std::string findOpener() { return findProgram({"xdg-open"}); }

// The first page of the help as HTML, beside the help file; empty when it is missing.
std::string helpPagesOf(const std::string& helpFile)
{
    const std::size_t slash = helpFile.rfind('/');
    const std::string page = (slash == std::string::npos ? std::string() : helpFile.substr(0, slash + 1)) + kHelpPages;
    return KZMUTILS::FileExists(page) == KZMUTILS::feFile ? page : std::string();
}

Viewer startViewer(const std::string& program, const std::string& argument)
{
    // The argument travels as one element of argv: no shell and no command line
    // ever sees it, so blanks and quotes in the path are harmless.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    Viewer v;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return v;
    v.pid = pid;
#ifdef SYS_pidfd_open
    v.pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (v.pidfd >= 0)
        fcntl(v.pidfd, F_SETFD, FD_CLOEXEC);
#endif
    return v;
}

void terminateViewer(Viewer& v)
{
    if (v.pid <= 0)
        return;
    bool signalled = false;
#ifdef SYS_pidfd_send_signal
    if (v.pidfd >= 0)
        signalled = syscall(SYS_pidfd_send_signal, v.pidfd, SIGKILL, nullptr, 0) == 0;
#endif
    if (!signalled)
        kill(v.pid, SIGKILL); // still our unreaped child, so the id is still its own
    while (waitpid(v.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (v.pidfd >= 0)
        close(v.pidfd);
    v = Viewer{};
}

} // namespace

namespace KZMHelp {

void Initialize(const std::string& helpFilePath, KZMHelpType helpType)
{
    state().filePath = helpFilePath;
    state().helpType = helpType;
}

void Show(const std::string& topic)
{
    Deinitialize();
    HelpState& s = state();
    if (KZMUTILS::FileExists(s.filePath) == KZMUTILS::feNone) // a folder of that name counts as present
        return;
    std::string viewer = findHelpFileViewer();
    if (viewer.empty()) {
        viewer = findOpener();
        // A browser would only download the help file: it gets the pages instead.
        const std::string pages = helpPagesOf(s.filePath);
        if (!viewer.empty() && !pages.empty()) {
            s.viewer = startViewer(viewer, pages);
            return;
        }
    }
    if (viewer.empty())
        return;
    std::string argument = s.filePath;
    bool online = true;
    if (s.helpType == khtOnline)
        online = s.onlineCheck ? s.onlineCheck() : onlineHelpReachable();
    if (!online)
        argument += kNoConnectionPage;
    else if (!topic.empty() && s.helpType != khtFileOnly)
        argument += "::" + topic;
    s.viewer = startViewer(viewer, argument);
}

void Deinitialize() { terminateViewer(state().viewer); }

std::string GetPath() { return state().filePath; }

int ViewerProcessId() { return state().viewer.pid; }

void SetOnlineCheck(std::function<bool()> check) { state().onlineCheck = std::move(check); }

} // namespace KZMHelp
