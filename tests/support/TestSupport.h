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
