/*
 * Captures the calling thread's stack with backtrace, looks the addresses up with dladdr and hands
 * the results to overridable hooks. ShowCallstack drives it: OnSymInit once, OnLoadModule for the
 * module of the first reported frame, OnCallstackEntry for the frames in order, then a closing
 * lastEntry. Demangle turns linker symbols into readable C++ names. The default hooks send their
 * text through OnOutput, which writes to stderr, so overriding OnOutput alone redirects the
 * report.
 */
#include "platform/stackwalk/StackWalker.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

namespace stackwalk
{
namespace
{
constexpr int kMaxFrames = 128;
// ShowCallstack and the capture itself.
constexpr int kOwnFrames = 1;
}

std::string Demangle(const std::string& symbol, bool withArguments)
{
    if (symbol.empty())
        return std::string();
    int status = 0;
    // __cxa_demangle allocates the text with malloc, so free has to release it, not delete.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status),
                                                std::free);
    if (status != 0 || !text)
        return symbol;
    std::string name = text.get();
    if (!withArguments)
    {
        // The argument list is the last balanced pair of parentheses.
        int depth = 0;
        // Scanning from the end finds the outer pair even when an argument has parentheses of its
        // own: "ns::f(void (*)(int))" becomes "ns::f". Whatever follows the list, such as "
        // const", goes with it.
        for (size_t i = name.size(); i-- > 0;)
        {
            if (name[i] == ')')
                ++depth;
            else if (name[i] == '(' && --depth == 0)
            {
                name.erase(i);
                break;
            }
        }
    }
    return name;
}

StackWalker::StackWalker(int processId, void* process) : m_processId(processId), m_process(process) {}

StackWalker::~StackWalker() = default;

bool StackWalker::ShowCallstack()
{
    OnSymInit("", 0, "");
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    if (count <= 0)
    {
        OnDbgHelpErr("backtrace", errno, nullptr);
        return false;
    }
    for (int i = kOwnFrames; i < count; ++i)
    {
        CallstackEntry entry;
        entry.address = frames[i];
        Dl_info info;
        std::memset(&info, 0, sizeof(info));
        // A frame that belongs to no loaded module is still reported as an entry, with its address
        // alone.
        if (dladdr(frames[i], &info) == 0)
            OnDbgHelpErr("dladdr", 0, frames[i]);
        else
        {
            if (info.dli_fname)
            {
                entry.moduleName = info.dli_fname;
                if (i == kOwnFrames)
                    OnLoadModule(info.dli_fname, info.dli_fname, info.dli_fbase);
            }
            // dladdr can find the module but no symbol for the address; the names then stay empty.
            if (info.dli_sname)
            {
                entry.name = info.dli_sname;
                entry.undecoratedName = Demangle(entry.name, false);
                entry.fullyUndecoratedName = Demangle(entry.name, true);
            }
        }
        OnCallstackEntry(i == kOwnFrames ? firstEntry : nextEntry, entry);
    }
    OnCallstackEntry(lastEntry, CallstackEntry());
    return true;
}

void StackWalker::OnSymInit(const char* searchPath, int options, const char* userName)
{
    char text[256];
    std::snprintf(text, sizeof(text), "walking process %d (%p)\n", m_processId, m_process);
    OnOutput(text);
}

void StackWalker::OnLoadModule(const char* image, const char* module, const void* baseAddress)
{
    char text[1024];
    std::snprintf(text, sizeof(text), "%s:%s (%p)\n", image, module, baseAddress);
    OnOutput(text);
}

void StackWalker::OnCallstackEntry(CallstackEntryType type, const CallstackEntry& entry)
{
    // The closing entry has a null address and only marks the end for overrides.
    if (type == lastEntry || !entry.address)
        return;
    char text[1024];
    std::snprintf(text, sizeof(text), "%p %s\n", entry.address, entry.fullyUndecoratedName.c_str());
    OnOutput(text);
}

void StackWalker::OnDbgHelpErr(const char* function, int lastError, const void* address)
{
    char text[1024];
    std::snprintf(text, sizeof(text), "ERROR: %s, error %d (%p)\n", function, lastError, address);
    OnOutput(text);
}

void StackWalker::OnOutput(const char* text)
{
    std::fputs(text, stderr);
}
}
