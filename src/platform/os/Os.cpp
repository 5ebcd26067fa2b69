/*
 * Finds the user's folders, ends the process and starts helper programs. The data and documents
 * folders fall back on GetHomeFolder, and an empty string means that nothing was found. Helpers
 * get an argument array instead of a shell line. Each one that starts is also waited for, in place
 * by XdgUserDir or on a detached thread by OpenWebAddress, so that it does not linger as a zombie.
 */
#include "platform/os/Os.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; both helpers receive the environment through it.
extern char** environ;

namespace os
{
namespace
{
// The output of `xdg-user-dir KIND`, run without a shell; empty when the
// program is missing or fails.
std::string XdgUserDir(const char* kind)
{
    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child. The copy that dup2 makes on
    // stdout lacks the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char program[] = "xdg-user-dir";
    std::string kindText = kind;
    char* argv[] = {program, kindText.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Must come before the reading: while this process holds a write end, read() would never
    // report the end of the output.
    close(fds[1]);

    std::string result;
    if (spawned == 0)
    {
        char buffer[1024];
        for (;;)
        {
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            // A read interrupted by a signal is tried again; the end of the output or another
            // error ends the loop.
            if (got > 0)
                result.append(buffer, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR)
                break;
            if (result.size() > 65536)
                break;
        }
    }
    // Closed before the wait, so that a child still writing after the size limit gets a broken
    // pipe instead of blocking for good.
    close(fds[0]);
    if (spawned != 0)
        return {};
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // Some systems report a program that could not be run only through exit code 127, which ends
    // here too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

bool IsWebAddress(const std::string& address)
{
    for (const char* scheme : {"http://", "https://"})
        if (address.compare(0, std::char_traits<char>::length(scheme), scheme) == 0 &&
            address.size() > std::char_traits<char>::length(scheme))
            return address.find_first_of(" \t\r\n") == std::string::npos;
    return false;
}

// "/data//" becomes "/data", while "/" stays as it is.
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
}

std::string GetHomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return WithoutTrailingSlashes(home);
    // The entry's strings live in this buffer, so it must outlast the use of pw_dir. A user
    // without an entry gives result 0 and a null found.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return WithoutTrailingSlashes(found->pw_dir);
    return {};
}

std::string GetLocalDataFolder()
{
    // The XDG base directory rules ignore a relative XDG_DATA_HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return WithoutTrailingSlashes(data);
    const std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string GetDocumentsFolder()
{
    // Both this and the answer of xdg-user-dir have lost their trailing slashes, so the comparison
    // below is exact.
    const std::string home = GetHomeFolder();
    // xdg-user-dir expands "$HOME/..." from the environment: without HOME its
    // answer would be wrong.
    const char* homeVariable = std::getenv("HOME");
    const bool haveHome = homeVariable && homeVariable[0] == '/';
    const std::string documents = haveHome ? XdgUserDir("DOCUMENTS") : std::string();
    // xdg-user-dir answers the home folder itself when no documents folder is
    // configured; the game's folder then goes to ~/Documents.
    if (!documents.empty() && documents[0] == '/' && documents != "/" && documents != home)
        return documents;
    return home.empty() ? std::string() : home + "/Documents";
}

// _Exit need not flush anything itself. The C++ streams go first, since they may write into the C
// buffers that fflush then empties.
void ExitProcess(int code)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

// The default action is restored before the signal is raised; otherwise OnFatalSignal would run
// and write a report.
void Abort()
{
    std::cout.flush();
    std::cerr.flush();
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void SleepMilliseconds(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The leading colon makes the C library read the named file. This changes the environment of the
// whole process, so call it before other threads use it.
void FixLocalTimeZone()
{
    if (!std::getenv("TZ"))
        ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

bool IsDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The number starts after the 10 characters of "TracerPid:"; atoi skips the tab, so
    // "TracerPid:\t0" gives false.
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::atoi(line.c_str() + 10) != 0;
    return false;
}

// True means only that the opener was started, not that a page was shown.
bool OpenWebAddress(const std::string& address)
{
    // The address is handed over as one argument: no shell sees it, and a
    // leading "-" cannot pass for an option since only web schemes go through.
    if (!IsWebAddress(address))
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char program[] = "xdg-open";
    std::string argument = address;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    // The opener is reaped on its own thread, so the game never waits for it.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}
}
