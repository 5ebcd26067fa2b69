#pragma once
#include "platform/stackwalk/StackWalker.h"

// Writes the current thread's call stack into the game's log, one error line
// per frame; the walker's own chatter is dropped. Lives on the stack for one
// walk: StackWalkerLog().ShowCallstack(), or WriteCallStack().
class StackWalkerLog : public stackwalk::StackWalker
{
public:
    static constexpr size_t kLineSize = 1024;

    StackWalkerLog();

    // Writes the calling thread's stack to the log.
    static void WriteCallStack();

    // The log line of one frame: "file (line): function" with source,
    // else "address (module): (filename not available): function".
    static std::string FormatEntry(const stackwalk::CallstackEntry& entry);

protected:
    void OnCallstackEntry(CallstackEntryType type, const stackwalk::CallstackEntry& entry) override;
    void OnDbgHelpErr(const char* function, int lastError, const void* address) override;
    void OnOutput(const char* text) override {}
};
