/*
 * Gathers log lines in memory so that many of them share one system call. AppendLine puts a line
 * together from a cached time stamp and its parts, and WriteOut empties the buffer when a line no
 * longer fits or on Flush. Both work under the mutex, while FlushFromSignal relies on the atomic
 * fill count alone.
 */
#include "core/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

LogFile::LogFile(const std::string& path) : m_buffer(new char[kBufferSize])
{
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

LogFile::LogFile(int descriptor) : m_fd(descriptor), m_owned(false), m_buffer(new char[kBufferSize]) {}

LogFile::~LogFile()
{
    Flush();
    if (m_fd >= 0 && m_owned)
        ::close(m_fd);
}

void LogFile::WriteOut(const char* text, size_t size) const
{
    while (size > 0)
    {
        // write may take only part of the text, so the loop goes on from where it stopped.
        const ssize_t written = ::write(m_fd, text, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;  // a full disk loses the rest, as a stream would
        text += written;
        size -= static_cast<size_t>(written);
    }
}

void LogFile::AppendLine(std::string_view text, std::string_view before, std::string_view after)
{
    if (m_fd < 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unowned descriptor reuses m_stampTime, so the times match and the stamp stays empty.
    const std::time_t now = m_owned ? std::time(nullptr) : m_stampTime;
    if (now != m_stampTime)
    {
        std::tm local{};
        localtime_r(&now, &local);
        const int length =
            std::snprintf(m_stamp, sizeof m_stamp, "%02d:%02d:%02d: ", local.tm_hour, local.tm_min, local.tm_sec);
        m_stampLength = length > 0 ? static_cast<size_t>(length) : 0;
        m_stampTime = now;
    }
    const std::string_view parts[] = {std::string_view(m_stamp, m_stampLength), before, text, after, "\n"};
    size_t size = 0;
    for (std::string_view part : parts)
        size += part.size();

    size_t used = m_used.load(std::memory_order_relaxed);
    // With 65,000 bytes held, a 600-byte line would pass 65,536, so the older bytes go out first,
    // which keeps the order.
    if (used + size > kBufferSize)
    {
        WriteOut(m_buffer.get(), used);
        used = 0;
        m_used.store(0, std::memory_order_release);
    }
    if (size > kBufferSize)
    {
        for (std::string_view part : parts)
            WriteOut(part.data(), part.size());
        return;
    }
    for (std::string_view part : parts)
    {
        // An empty part may have no characters at all to copy from.
        if (part.empty())
            continue;
        std::memcpy(m_buffer.get() + used, part.data(), part.size());
        used += part.size();
    }
    // The line counts only once it is whole, for FlushFromSignal.
    m_used.store(used, std::memory_order_release);
}

void LogFile::Flush()
{
    if (m_fd < 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    WriteOut(m_buffer.get(), m_used.load(std::memory_order_relaxed));
    m_used.store(0, std::memory_order_release);
}

void LogFile::FlushFromSignal()
{
    if (m_fd < 0)
        return;
    // Takes no lock, as the interrupted thread may hold it. Zeroing the count keeps a later flush
    // from repeating these bytes.
    const size_t used = m_used.exchange(0, std::memory_order_acq_rel);
    WriteOut(m_buffer.get(), used);
}
