#pragma once
// Call stacks of the current thread, from glibc's backtrace with the names
// the dynamic linker knows, demangled. A subclass decides where each frame
// and each failure goes.
#include <string>

namespace stackwalk
{
// One frame of a walk. Names are empty when unknown.
struct CallstackEntry
{
    const void* address = nullptr;
    std::string moduleName;
    // The symbol as the linker holds it, the demangled name without its
    // argument list, and the full demangled name.
    std::string name;
    std::string undecoratedName;
    std::string fullyUndecoratedName;
    std::string lineFileName;
    int lineNumber = 0;
};

// Demangles a symbol name; the name itself when it is not a C++ one.
std::string Demangle(const std::string& symbol, bool withArguments);

class StackWalker
{
public:
    enum CallstackEntryType
    {
        firstEntry,
        nextEntry,
        lastEntry
    };

    // The process to walk; only the calling process's own threads can be
    // walked here, so the two are kept for the reports.
    StackWalker(int processId, void* process);
    virtual ~StackWalker();
    StackWalker(const StackWalker&) = delete;
    StackWalker& operator=(const StackWalker&) = delete;

    // Walks the calling thread: one entry per frame (this walker's own frames
    // left out), then a last entry. False when nothing could be captured.
    bool ShowCallstack();

protected:
    virtual void OnSymInit(const char* searchPath, int options, const char* userName);
    virtual void OnLoadModule(const char* image, const char* module, const void* baseAddress);
    virtual void OnCallstackEntry(CallstackEntryType type, const CallstackEntry& entry);
    virtual void OnDbgHelpErr(const char* function, int lastError, const void* address);
    virtual void OnOutput(const char* text);

private:
    int m_processId;
    void* m_process;
};
}
