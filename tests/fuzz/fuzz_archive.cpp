// Scrambled archives: the directory, every entry opened and read to its end
// (textures through the mip level drop), as the engine reads them. An input
// that starts like a plain zip file is scrambled first, so that both plain
// seeds and the game's own archives serve.
#include <OgreException.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "render/GraphicsSystem.h"
#include "render/OTZipArchive.h"
#include "render/OTZipArchiveScramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz::QuietLog();
        GraphicsSystem::Create();
        GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureLow);
        return true;
    }();
    (void)ready;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.compare(0, 2, "PK") == 0)
        ScrambleBytes(&bytes[0], bytes.size());
    const std::string path =
        fuzz::WriteScratchFile("input.otar", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());

    OTZipArchive archive(path, "OTAR");
    try
    {
        archive.load();
        archive.find("*.dds", true, false);
        const Ogre::FileInfoListPtr entries = archive.listFileInfo(true, false);
        for (const Ogre::FileInfo& info : *entries)
        {
            Ogre::DataStreamPtr stream = archive.open(info.filename);
            if (!stream)
                continue;
            char piece[4096];
            while (!stream->eof() && stream->read(piece, sizeof piece) == sizeof piece)
            {
            }
            stream->seek(0);
            stream->read(piece, 16);
        }
    }
    catch (const Ogre::Exception&)
    {
        // A damaged archive is refused with an engine exception, as designed.
    }
    return 0;
}
