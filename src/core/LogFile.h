#pragma once
#include <atomic>
#include <cstddef>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// The log's file, or its copy on the console. Lines gather in a buffer and
// reach the file when it is flushed (the game flushes once a frame, at once
// after a warning or an error, and when the log closes) or when the buffer is
// full, so that a line costs a copy instead of a system call. Lines may come
// from any thread.
class LogFile
{
public:
    static constexpr size_t kBufferSize = 64 * 1024;

    // Creates the file, or empties the one of that name. A file that cannot
    // be opened makes a log that writes nothing. Its lines are stamped.
    explicit LogFile(const std::string& path);
    // Writes to an open descriptor that stays open (the console), its lines
    // unstamped.
    explicit LogFile(int descriptor);
    // Flushes, and closes the file it opened.
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Appends "HH:MM:SS: <before><text><after>\n", the stamp in local time
    // and only for a file the log opened.
    void AppendLine(std::string_view text, std::string_view before = {}, std::string_view after = {});
    void Flush();
    // Writes what the buffer holds with nothing but write(2): for a fatal
    // signal's handler, which may have interrupted this file mid-line (the
    // line being appended is then lost, the lines before it are kept).
    void FlushFromSignal();

private:
    void WriteOut(const char* text, size_t size) const;

    int m_fd = -1;
    bool m_owned = true;
    std::mutex m_mutex;
    std::unique_ptr<char[]> m_buffer;
    // The bytes of m_buffer that hold whole appended texts.
    std::atomic<size_t> m_used{0};
    // The stamp of the last line and its second, made anew when the second changes.
    std::time_t m_stampTime = -1;
    char m_stamp[16] = {};
    size_t m_stampLength = 0;
};
