#pragma once
#include <string>

// Our thin layer over the operating system: user folders, fatal messages,
// sleeping, the debugger test and the crash handler.
namespace os
{
// The user's home folder: $HOME when set, else the password database's entry;
// empty when neither gives one.
std::string GetHomeFolder();
// The user's local data folder ($XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share); empty when no home folder can be found.
std::string GetLocalDataFolder();
// The user's documents folder (xdg-user-dir DOCUMENTS, else ~/Documents);
// empty when no home folder can be found.
std::string GetDocumentsFolder();

// Shows a fatal message to the player: the caption and the text go to stderr
// as one line, then, when a display can be opened, a message box captioned
// CAPTION with an error sign, the text and an OK button stays above every
// other window until the player dismisses it (OK, Enter, Escape, Space or its
// close button). Without a display it returns after the stderr line.
void ShowFatalMessage(const std::string& caption, const std::string& text);
// Flushes the standard streams and ends the process at once with the code
// (no static destructors run).
[[noreturn]] void ExitProcess(int code);

// Aborts the process (SIGABRT) as a deliberate end, not a crash: the crash
// handler writes no report for it.
[[noreturn]] void Abort();

void SleepMilliseconds(unsigned milliseconds);

// Opens a web address in the user's browser: runs "xdg-open ADDRESS" without a
// shell and without waiting for it. Only "http://" and "https://" addresses
// are opened; false when the address is refused or the program cannot start.
bool OpenWebAddress(const std::string& address);

// Reads the local time zone once for the rest of the run. Without it the C
// library looks at /etc/localtime again each time a local time is asked for,
// which every log line's time stamp does. Does nothing when TZ is set.
void FixLocalTimeZone();

// True when a debugger (a tracer) is attached to this process: the TracerPid
// of /proc/self/status is not 0.
bool IsDebuggerAttached();

// Installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT that write
// "crash_report.txt" with a backtrace (demangled where possible) into the
// given folder and end the process with exit code 255 (-1).
void InstallCrashHandler(const std::string& reportFolder);
// Moves the crash report to another folder (the log's, once it is known);
// does nothing unless the handler is installed.
void SetCrashReportFolder(const std::string& reportFolder);
// A function the crash handler calls once the report's backtrace is on disk,
// to write out what a buffered file still holds. It runs inside the signal
// handler: async-signal-safe calls only. Null for none.
void SetCrashFlush(void (*flush)());
// The full path of the crash report; empty unless the handler is installed.
std::string GetCrashReportPath();

// The readable form of a C++ symbol name ("_ZN4Ogre4Math10UnitRandomEv" gives
// "Ogre::Math::UnitRandom()"); a name that is not mangled comes back as it is.
std::string DemangleSymbol(const std::string& symbol);
}
