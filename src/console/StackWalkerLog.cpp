/*
 * Turns each frame reported by the stack walker into one line of text and sends it to the error
 * log. ShowCallstack drives the walk and calls back into the overrides here, which format into
 * fixed buffers of kLineSize bytes.
 */
#include "console/StackWalkerLog.h"

#include <cstdio>

#include <unistd.h>

#include "core/LogSystem.h"

StackWalkerLog::StackWalkerLog() : stackwalk::StackWalker(static_cast<int>(getpid()), nullptr) {}

void StackWalkerLog::WriteCallStack()
{
    StackWalkerLog walker;
    walker.ShowCallstack();
}

std::string StackWalkerLog::FormatEntry(const stackwalk::CallstackEntry& entry)
{
    std::string function = "(function-name not available)";
    // The last non-empty name wins, so the fully undecorated one is preferred, then the
    // undecorated one, then the raw one. With all three empty the placeholder stays.
    for (const std::string* name : {&entry.name, &entry.undecoratedName, &entry.fullyUndecoratedName})
        if (!name->empty())
            function = *name;
    // Names may each be as long as the line; the line is cut to its buffer.
    char line[kLineSize];
    // Without a source file the address and module still let the frame be located.
    if (!entry.lineFileName.empty())
        std::snprintf(line, sizeof(line), "%s (%d): %s", entry.lineFileName.c_str(), entry.lineNumber,
                      function.c_str());
    else
    {
        const char* module = entry.moduleName.empty() ? "(module-name not available)" : entry.moduleName.c_str();
        std::snprintf(line, sizeof(line), "%p (%s): %s: %s", entry.address, module, "(filename not available)",
                      function.c_str());
    }
    return line;
}

void StackWalkerLog::OnCallstackEntry(CallstackEntryType type, const stackwalk::CallstackEntry& entry)
{
    // An entry without an address gives no line, whatever its type.
    if (type == lastEntry || !entry.address)
        return;
    LogErr(FormatEntry(entry), 3);
}

void StackWalkerLog::OnDbgHelpErr(const char* function, int lastError, const void* address)
{
    char line[kLineSize];
    std::snprintf(line, sizeof(line), "ERROR: %s, GetLastError: %d (Address: %p)", function, lastError, address);
    LogErr(line, 3);
}
