/*
 * Turns a folder into the bytes of a zip file in memory. CollectFolder reads the tree into a
 * sorted entry list, and Build makes two passes' worth of output in one loop: headers with data go
 * to the archive, matching directory records to a second string. That string is appended last,
 * followed by the end record that locates it.
 */
#include "ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{
void Put16(std::string& out, uint32_t value)
{
    out.push_back(char(value & 0xff));
    out.push_back(char((value >> 8) & 0xff));
}

// Low half first, so the value is little-endian on any host: 0x04034b50 becomes the bytes 50 4b 03
// 04.
void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// The fields that the local header and the central directory share.
void PutCommon(std::string& out, const ZipWriter::Entry& entry, uint32_t crc)
{
    Put16(out, 10);    // version needed
    Put16(out, 0);     // flags
    Put16(out, 0);     // stored
    Put16(out, 0);     // time
    // The fixed time and date keep the archive's bytes independent of when the files were changed.
    Put16(out, 0x21);  // date: 1980-01-01
    Put32(out, crc);
    // The size goes in twice, as compressed and uncompressed size, which are equal for stored
    // data.
    Put32(out, uint32_t(entry.data.size()));
    Put32(out, uint32_t(entry.data.size()));
    Put16(out, uint32_t(entry.name.size()));
    Put16(out, 0);  // extra field length
}
}

std::string ZipWriter::Build(const std::vector<Entry>& entries)
{
    std::string zip;
    std::string directory;
    for (const Entry& entry : entries)
    {
        // Sizes and offsets have 32-bit fields, so this must come before the casts below, which
        // would cut larger values.
        if (entry.data.size() > 0xffffffffu || zip.size() > 0xffffffffu)
            throw std::runtime_error("zip64 is not supported: " + entry.name);
        const uint32_t crc = uint32_t(
            crc32(0L, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
        // Taken before the header is appended, because the directory points at the header's start.
        // A first entry "a/" takes 30 + 2 bytes, so the second gets offset 32.
        const uint32_t offset = uint32_t(zip.size());
        Put32(zip, 0x04034b50);
        PutCommon(zip, entry, crc);
        zip += entry.name;
        zip += entry.data;

        Put32(directory, 0x02014b50);
        Put16(directory, 20);  // made by
        PutCommon(directory, entry, crc);
        Put16(directory, 0);                                    // comment length
        Put16(directory, 0);                                    // disk number
        Put16(directory, 0);                                    // internal attributes
        // 0x10 is the DOS folder attribute; back() needs a name that is not empty.
        Put32(directory, entry.name.back() == '/' ? 0x10 : 0);  // external attributes
        Put32(directory, offset);
        directory += entry.name;
    }
    const uint32_t directoryOffset = uint32_t(zip.size());
    zip += directory;
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, uint32_t(entries.size()));
    Put16(zip, uint32_t(entries.size()));
    Put32(zip, uint32_t(directory.size()));
    Put32(zip, directoryOffset);
    Put16(zip, 0);
    return zip;
}

std::vector<ZipWriter::Entry> ZipWriter::CollectFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(folder))
    {
        std::string name = fs::relative(item.path(), folder).generic_string();
        if (item.is_directory())
            name += '/';
        else if (!item.is_regular_file())
            continue;
        names.push_back(name);
    }
    // Directory iteration has no fixed order. With its '/' already added, "a/" is a prefix of
    // "a/b" and so sorts before it.
    std::sort(names.begin(), names.end());
    std::vector<Entry> entries;
    for (const std::string& name : names)
    {
        Entry entry{name, {}};
        if (name.back() != '/')
        {
            std::ifstream file(fs::path(folder) / name, std::ios::binary);
            std::ostringstream text;
            text << file.rdbuf();
            entry.data = text.str();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}
