#include "core/GameSystem.h"
#include "core/LoadSaveSystem.h"
#include "platform/os/Os.h"

int main(int, char** argv)
{
    // First of all the game restarts itself on the large-page heap; the
    // arguments are handed on, otherwise they are not read.
    os::UseLargePageHeap(os::GetExecutablePath(), argv);
    // Without a debugger attached, a crash writes a report with a backtrace
    // next to the log and ends the process with exit code -1.
    if (!os::IsDebuggerAttached())
    {
        os::InstallCrashHandler(os::GetLocalDataFolder() + "/" + kGameTitle);
        try
        {
            return RunGame();
        }
        catch (...)
        {
            return -1;
        }
    }
    return RunGame();
}
