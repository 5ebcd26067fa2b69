/*
 * Reads one zip entry as an Ogre stream and keeps the last bytes the zip reader delivered. The
 * reader stands at the end of those cached bytes, so the stream's own position is the reader's
 * minus the bytes still ahead in the cache. Reading, skipping and telling all rest on that rule,
 * so a seek of the reader has to empty the cache first.
 */
#include "render/OTZipDataStream.h"

#include <OgreException.h>

#include <algorithm>
#include <cstring>

#include <zzip/zzip.h>

#include "core/LogSystem.h"

OTZipDataStream::OTZipDataStream(const Ogre::String& name, ZZIP_FILE* file, size_t uncompressedSize)
    : Ogre::DataStream(name, Ogre::DataStream::READ), m_file(file)
{
    mSize = uncompressedSize;
}

OTZipDataStream::~OTZipDataStream()
{
    close();
}

size_t OTZipDataStream::read(void* buffer, size_t count)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // After a step back the cached bytes go out first: with 256 valid, position 156 and count 150,
    // 100 come from here and 50 from the file.
    const size_t fromCache = std::min(count, m_cacheValid - m_cachePosition);
    std::memcpy(out, m_cache + m_cachePosition, fromCache);
    m_cachePosition += fromCache;
    if (fromCache == count || !m_file)
        return fromCache;

    const zzip_ssize_t fromFile = zzip_file_read(m_file, out + fromCache, count - fromCache);
    if (fromFile < 0)
    {
        GAME_ASSERT_FAIL();
        OGRE_EXCEPT(Ogre::Exception::ERR_INTERNAL_ERROR,
                    mName + " - error from zziplib: " + zzip_strerror_of(zzip_dirhandle(m_file)),
                    "OTZipDataStream::read");
    }
    CacheBytes(out + fromCache, static_cast<size_t>(fromFile));
    return fromCache + static_cast<size_t>(fromFile);
}

void OTZipDataStream::CacheBytes(const uint8_t* bytes, size_t count)
{
    if (count >= kCacheSize)
    {
        std::memcpy(m_cache, bytes + count - kCacheSize, kCacheSize);
        m_cacheValid = kCacheSize;
    }
    else
    {
        // With 200 bytes held and 100 new ones, the oldest 44 drop out, 156 move down and the
        // cache is full at 256.
        const size_t overflow = m_cacheValid + count > kCacheSize ? m_cacheValid + count - kCacheSize : 0;
        std::memmove(m_cache, m_cache + overflow, m_cacheValid - overflow);
        m_cacheValid -= overflow;
        std::memcpy(m_cache + m_cacheValid, bytes, count);
        m_cacheValid += count;
    }
    m_cachePosition = m_cacheValid;
}

void OTZipDataStream::ClearCache()
{
    m_cacheValid = 0;
    m_cachePosition = 0;
}

void OTZipDataStream::skip(long count)
{
    if (count == 0 || !m_file)
        return;
    const size_t ahead = m_cacheValid - m_cachePosition;
    if ((count > 0 && static_cast<size_t>(count) <= ahead) ||
        (count < 0 && static_cast<size_t>(-count) <= m_cachePosition))
    {
        m_cachePosition += count;
        return;
    }
    // The zip reader stands 'ahead' bytes beyond this stream's position.
    ClearCache();
    zzip_seek(m_file, static_cast<zzip_off_t>(count) - static_cast<zzip_off_t>(ahead), SEEK_CUR);
}

long OTZipDataStream::FilePosition() const
{
    return m_file ? static_cast<long>(zzip_tell(m_file)) : -1;
}

size_t OTZipDataStream::tell() const
{
    const long position = FilePosition();
    if (position < 0)
        return static_cast<size_t>(-1);
    return static_cast<size_t>(position) - (m_cacheValid - m_cachePosition);
}

void OTZipDataStream::seek(size_t position)
{
    // Going through skip lets a short seek stay inside the cache; the absolute seek below serves
    // only when the position is unknown.
    const size_t current = tell();
    if (current != static_cast<size_t>(-1))
    {
        skip(static_cast<long>(position) - static_cast<long>(current));
        return;
    }
    ClearCache();
    if (m_file)
        zzip_seek(m_file, static_cast<zzip_off_t>(position), SEEK_SET);
}

bool OTZipDataStream::eof() const
{
    // Once closed, tell gives the largest size_t, so this is true then too.
    return tell() >= mSize;
}

void OTZipDataStream::close()
{
    if (m_file)
    {
        // Clearing the pointer lets the destructor call this again after an explicit close.
        zzip_file_close(m_file);
        m_file = nullptr;
    }
    ClearCache();
}
