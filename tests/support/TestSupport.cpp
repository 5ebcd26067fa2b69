#include "support/TestSupport.h"

#include <OgreLogManager.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/LogSystem.h"

namespace fs = boost::filesystem;

TempDir::TempDir()
{
    char pattern[] = "/tmp/talmirek-test-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    boost::system::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempDir::Write(const std::string& relativePath, const std::string& text) const
{
    const fs::path path = fs::path(m_path) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path.string(), std::ios::binary) << text;
    return path.string();
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountOccurrences(const std::string& text, const std::string& needle)
{
    int count = 0;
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
    return ReadTextFile(m_dir.Path() + "/talmirek.log");
}
