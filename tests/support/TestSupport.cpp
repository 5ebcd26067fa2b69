/*
 * Gives tests temporary folders, text file helpers, a running log and changed environment
 * variables, each undone when its object goes. The two log fixtures hold a TempDir as a member,
 * which exists before their constructor opens the log in it and is removed only after their
 * destructor has shut the log down. Reading a log goes through ReadLogFile, which flushes first.
 */
#include "support/TestSupport.h"

#include <OgreLogManager.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"

namespace fs = boost::filesystem;

TempDir::TempDir()
{
    // A writable array, because mkdtemp puts the chosen name over the six X characters in place.
    char pattern[] = "/tmp/talmirek-test-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    boost::system::error_code ignored;
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    fs::remove_all(m_path, ignored);
}

std::string TempDir::Write(const std::string& relativePath, const std::string& text) const
{
    const fs::path path = fs::path(m_path) / relativePath;
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path.string(), std::ios::binary) << text;
    return path.string();
}

std::string ReadTextFile(const std::string& path)
{
    // A file that cannot be opened gives empty text, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReadLogFile(const std::string& folder)
{
    if (LogSystem* log = LogSystem::Get())
        log->Flush();
    return ReadTextFile(folder + "/talmirek.log");
}

int CountOccurrences(const std::string& text, const std::string& needle)
{
    int count = 0;
    // Matches do not overlap: "aa" is counted twice in "aaaa". The needle must not be empty, since
    // the search moves on by its length.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

ScopedLog::ScopedLog()
{
    LogSystem::Create();
    LogSystem::Get()->OpenLog(m_dir.Path(), false);
}

ScopedLog::~ScopedLog()
{
    LogSystem::Destroy();
}

std::string ScopedLog::Text() const
{
    return ReadLogFile(m_dir.Path());
}

// Only the pointer to the name is kept, so the name must outlive this object; the old value is
// copied.
ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    if (const char* old = std::getenv(name))
    {
        m_old = old;
        // Tells a variable that was set to empty text from one that was not set, which the
        // destructor has to remove again.
        m_had = true;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        setenv(m_name, m_old.c_str(), 1);
    else
        unsetenv(m_name);
}

InitialisedLog::InitialisedLog()
{
    OptionSystem::Create();
    // The folder has to be set before LogSystem's Init below.
    OptionSystem::Get()->m_logDirectory = m_dir.Path();
    OptionSystem::Get()->m_optionsPath = m_dir.Path() + "/no-options.cfg";
    LogSystem::Create();
    LogSystem::Get()->Init();
}

InitialisedLog::~InitialisedLog()
{
    // Goes in the reverse of the order of creation, the log before the options.
    LogSystem::Destroy();
    OptionSystem::Destroy();
}

std::string InitialisedLog::Text() const
{
    return ReadLogFile(m_dir.Path());
}

int InitialisedLog::Asserts() const
{
    return LogSystem::Get()->GetCountedAssertTotal();
}

int InitialisedLog::Errors() const
{
    return LogSystem::Get()->GetErrorCount();
}
