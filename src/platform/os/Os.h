#pragma once
#include <string>

// Our thin layer over the operating system: user folders, fatal messages,
// sleeping, the debugger test and the crash handler.
namespace os
{
// The user's local data folder ($XDG_DATA_HOME or ~/.local/share); empty when
// no home folder can be found.
std::string GetLocalDataFolder();
// The user's documents folder (xdg-user-dir DOCUMENTS, else ~/Documents);
// empty when no home folder can be found.
std::string GetDocumentsFolder();

// Shows a fatal message to the player. Never blocks: the text goes to stderr.
void ShowFatalMessage(const std::string& caption, const std::string& text);
[[noreturn]] void ExitProcess(int code);

void SleepMilliseconds(unsigned milliseconds);

// True when a debugger (a tracer) is attached to this process.
bool IsDebuggerAttached();

// Installs signal handlers that write a crash report with a backtrace into
// the given folder and end the process with exit code 255 (-1).
void InstallCrashHandler(const std::string& reportFolder);
}
