#include "app/GameSystem.h"
#include "app/LoadSaveSystem.h"
#include "platform/os/Os.h"

int main(int, char**)
{
    // Command-line arguments are not read. Without a debugger attached, a
    // crash writes a report with a backtrace next to the log and ends the
    // process with exit code -1.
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
