// The crash handler: on a fatal signal, write "crash_report.txt" with a
// backtrace next to the log and end the process with exit code -1 (255).
//
// The report is written in two parts. First, with async-signal-safe calls
// only, the signal and the raw backtrace (module, mangled symbol, offset and
// address of each frame). Then the same frames with their symbols demangled,
// which needs the heap; should that part fault or hang (the crash may have
// broken the heap or left a lock taken), a re-entered handler or a watchdog
// alarm still ends the process with 255, and the raw part is already on disk.
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/os/Os.h"

namespace
{
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxFrames = 64;
constexpr unsigned kWatchdogSeconds = 10;
constexpr size_t kPathSize = 4096;
const char kReportName[] = "crash_report.txt";

// Two copies of the folder and the report path, so that moving the report
// never leaves a half-written path for a handler running at that moment.
struct ReportPaths
{
    char folder[kPathSize];
    char report[kPathSize + sizeof kReportName + 1];
};
ReportPaths g_paths[2];
std::atomic<int> g_currentPaths{0};
std::atomic<bool> g_installed{false};
std::atomic<long> g_handlingThread{0};
std::atomic<void (*)()> g_crashFlush{nullptr};

// An alternate signal stack, so that a stack overflow can still be reported.
alignas(16) char g_alternateStack[128 * 1024];

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "unknown signal";
    }
}

void WriteText(int fd, const char* text)
{
    size_t left = strlen(text);
    while (left > 0)
    {
        const ssize_t written = write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

// Writes a number in decimal, or in hexadecimal with "0x", without the heap.
void WriteNumber(int fd, uintptr_t value, bool hex)
{
    char digits[32];
    char* end = digits + sizeof digits;
    char* at = end;
    *--at = '\0';
    const unsigned base = hex ? 16 : 10;
    do
    {
        *--at = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    if (hex)
    {
        *--at = 'x';
        *--at = '0';
    }
    WriteText(fd, at);
}

bool SetPaths(const std::string& folder)
{
    if (folder.size() + 1 + sizeof kReportName >= kPathSize)
        return false;
    const int next = 1 - g_currentPaths.load();
    ReportPaths& paths = g_paths[next];
    memcpy(paths.folder, folder.c_str(), folder.size() + 1);
    std::string report = folder + "/" + kReportName;
    memcpy(paths.report, report.c_str(), report.size() + 1);
    g_currentPaths.store(next);
    return true;
}

void OnWatchdog(int)
{
    _exit(255);
}

// The demangled part of the report; uses the heap (see the file comment).
void WriteDemangledFrames(int fd, void* const* frames, int count)
{
    WriteText(fd, "\nBacktrace:\n");
    for (int i = 0; i < count; ++i)
    {
        WriteText(fd, "#");
        WriteNumber(fd, static_cast<uintptr_t>(i), false);
        WriteText(fd, " ");
        Dl_info info{};
        const uintptr_t address = reinterpret_cast<uintptr_t>(frames[i]);
        if (dladdr(frames[i], &info) != 0 && info.dli_fname)
        {
            WriteText(fd, info.dli_fname);
            WriteText(fd, "(");
            if (info.dli_sname && info.dli_saddr)
            {
                int status = -1;
                char* readable = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
                WriteText(fd, status == 0 && readable ? readable : info.dli_sname);
                free(readable);
                WriteText(fd, "+");
                WriteNumber(fd, address - reinterpret_cast<uintptr_t>(info.dli_saddr), true);
            }
            else
            {
                // No exported symbol: the offset in the module, for addr2line.
                WriteText(fd, "+");
                WriteNumber(fd, address - reinterpret_cast<uintptr_t>(info.dli_fbase), true);
            }
            WriteText(fd, ") ");
        }
        WriteText(fd, "[");
        WriteNumber(fd, address, true);
        WriteText(fd, "]\n");
    }
}

void OnFatalSignal(int signal, siginfo_t* info, void*)
{
    const long thread = syscall(SYS_gettid);
    long expected = 0;
    if (!g_handlingThread.compare_exchange_strong(expected, thread))
    {
        // A fault inside this handler ends the process at once; another
        // thread that crashes meanwhile waits for the first report.
        if (expected == thread)
            _exit(255);
        for (;;)
            pause();
    }

    struct sigaction watchdog = {};
    watchdog.sa_handler = OnWatchdog;
    sigemptyset(&watchdog.sa_mask);
    sigaction(SIGALRM, &watchdog, nullptr);
    alarm(kWatchdogSeconds);

    const ReportPaths& paths = g_paths[g_currentPaths.load()];
    mkdir(paths.folder, 0755);  // the folder may not exist yet early at start-up
    const int fd = open(paths.report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    WriteText(STDERR_FILENO, "The game crashed (");
    WriteText(STDERR_FILENO, SignalName(signal));
    WriteText(STDERR_FILENO, fd >= 0 ? "); a crash report was written to " : "); could not write a crash report to ");
    WriteText(STDERR_FILENO, paths.report);
    WriteText(STDERR_FILENO, "\n");
    if (fd < 0)
    {
        if (void (*flush)() = g_crashFlush.load())
            flush();
        _exit(255);
    }

    WriteText(fd, "Crash report\nSignal: ");
    WriteNumber(fd, static_cast<uintptr_t>(signal), false);
    WriteText(fd, " (");
    WriteText(fd, SignalName(signal));
    WriteText(fd, ")\n");
    if (info && info->si_code > 0)  // sent by the kernel for a faulting instruction
    {
        WriteText(fd, "Fault address: ");
        WriteNumber(fd, reinterpret_cast<uintptr_t>(info->si_addr), true);
        WriteText(fd, "\n");
    }

    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    WriteText(fd, "\nRaw backtrace:\n");
    backtrace_symbols_fd(frames, count, fd);
    fsync(fd);
    if (void (*flush)() = g_crashFlush.load())
        flush();

    WriteDemangledFrames(fd, frames, count);
    close(fd);
    _exit(255);
}
}

namespace os
{
void InstallCrashHandler(const std::string& reportFolder)
{
    SetPaths(reportFolder);

    // backtrace() loads its unwinder on first use; do that now, not in the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);

    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE))
    {
        stack_t alternate{};
        alternate.ss_sp = g_alternateStack;
        alternate.ss_size = sizeof g_alternateStack;
        sigaltstack(&alternate, nullptr);
    }

    for (int signal : kFatalSignals)
    {
        struct sigaction action = {};
        action.sa_sigaction = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigaction(signal, &action, nullptr);
    }
    g_installed.store(true);
}

void SetCrashReportFolder(const std::string& reportFolder)
{
    if (g_installed.load())
        SetPaths(reportFolder);
}

void SetCrashFlush(void (*flush)())
{
    g_crashFlush.store(flush);
}

std::string GetCrashReportPath()
{
    return g_installed.load() ? std::string(g_paths[g_currentPaths.load()].report) : std::string();
}

std::string DemangleSymbol(const std::string& symbol)
{
    int status = -1;
    char* readable = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    std::string result = status == 0 && readable ? readable : symbol;
    free(readable);
    return result;
}
}
