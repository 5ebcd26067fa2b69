// The crash handler: on a fatal signal, write a crash report with a
// backtrace next to the log and end the process with exit code -1 (255).
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "platform/os/Os.h"

namespace
{
char g_reportPath[4096];

void WriteText(int fd, const char* text)
{
    ssize_t ignored = write(fd, text, strlen(text));
    (void)ignored;
}

void OnFatalSignal(int signal)
{
    // Only async-signal-safe calls from here on.
    const int fd = open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0)
    {
        WriteText(fd, "Crash report: fatal signal ");
        WriteText(fd, strsignal(signal));
        WriteText(fd, "\nBacktrace:\n");
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    WriteText(STDERR_FILENO, "The game crashed; a crash report was written to ");
    WriteText(STDERR_FILENO, g_reportPath);
    WriteText(STDERR_FILENO, "\n");
    _exit(255);
}
}

namespace os
{
void InstallCrashHandler(const std::string& reportFolder)
{
    const std::string path = reportFolder + "/crash_report.txt";
    strncpy(g_reportPath, path.c_str(), sizeof g_reportPath - 1);
    // backtrace() loads its unwinder on first use; do that now, not in the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    {
        struct sigaction action = {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}
}
