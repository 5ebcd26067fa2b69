#pragma once
#include <cstdint>

#include <OgreDataStream.h>

typedef struct zzip_file ZZIP_FILE;

// One file read out of an "OTAR" archive. The last 256 bytes read are kept, so
// that short seeks back (as codecs do after peeking at a header) never move
// the zip reader.
class OTZipDataStream : public Ogre::DataStream
{
public:
    static constexpr size_t kCacheSize = 256;

    OTZipDataStream(const Ogre::String& name, ZZIP_FILE* file, size_t uncompressedSize);
    ~OTZipDataStream() override;

    size_t read(void* buffer, size_t count) override;
    void skip(long count) override;
    void seek(size_t position) override;
    size_t tell() const override;
    bool eof() const override;
    void close() override;

    // The zip reader's own position; -1 on error.
    long FilePosition() const;

private:
    void ClearCache();
    void CacheBytes(const uint8_t* bytes, size_t count);

    ZZIP_FILE* m_file = nullptr;
    uint8_t m_cache[kCacheSize];
    size_t m_cacheValid = 0;
    size_t m_cachePosition = 0;
};
