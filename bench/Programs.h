#pragma once
// Other programs the benchmarks run (the ffmpeg command-line tool, the benchmark itself in a
// process of its own): started, waited for, their output discarded or caught.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace programs {

// Starts a program: its output, and its error output too, into the pipe's writing end when
// one is given; otherwise its output is discarded. Its process id, or -1.
inline pid_t start(const std::vector<std::string>& args, const int* pipeEnds = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeEnds) {
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// A program's exit status from what waitpid gave; -1 when it did not exit by itself.
inline int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Runs a program with its output discarded and waits for it: its exit status, or -1.
inline int run(const std::vector<std::string>& args)
{
    const pid_t pid = start(args);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0)
        return -1;
    return exitStatus(status);
}

// Runs a program, its output and error output caught: that output, and whether the program
// succeeded.
inline bool runCapturing(const std::vector<std::string>& args, std::string& output)
{
    output.clear();
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const pid_t pid = start(args, pipeEnds);
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, std::size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    return pid >= 0 && waitpid(pid, &status, 0) == pid && exitStatus(status) == 0;
}

} // namespace programs
