#pragma once
// Small fixtures shared by the tests.
#include <string>

// A fresh folder under /tmp, removed with everything in it at the end.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Writes a file below the folder (creating its parent folders) and
    // answers its full path.
    std::string Write(const std::string& relativePath, const std::string& text) const;

private:
    std::string m_path;
};

std::string ReadTextFile(const std::string& path);
// The text of "talmirek.log" in a folder, after the running log (if any) has
// written out its buffered lines.
std::string ReadLogFile(const std::string& folder);
int CountOccurrences(const std::string& text, const std::string& needle);

// A LogSystem writing into a temporary folder for the length of a test.
class ScopedLog
{
public:
    ScopedLog();
    ~ScopedLog();
    // The log file's text so far.
    std::string Text() const;
    const std::string& Folder() const { return m_dir.Path(); }

private:
    TempDir m_dir;
};

// Sets (or, with nullptr, removes) an environment variable for a scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value);
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

// A log as LogSystem::Init leaves it (initialised, so that the readers'
// error lines are written), in a temporary folder given through the
// developer setting log_directory. Creates OptionSystem for its length.
class InitialisedLog
{
public:
    InitialisedLog();
    ~InitialisedLog();
    std::string Text() const;
    int Asserts() const;
    int Errors() const;

private:
    TempDir m_dir;
};
