// otar_pack FOLDER ARCHIVE: packs a folder into a scrambled zip archive that
// the game's "OTAR" resource locations read.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "ZipWriter.h"
#include "render/OTZipArchiveScramble.h"

// Builds the whole archive in memory, scrambles it in place and writes it to a temporary file that
// is then renamed to the target. Scrambling comes last, so the zip checksums and offsets describe
// the plain bytes.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: otar_pack FOLDER ARCHIVE\n");
        return 2;
    }
    try
    {
        std::string bytes = ZipWriter::Build(ZipWriter::CollectFolder(argv[1]));
        ScrambleBytes(bytes.data(), bytes.size());
        const std::string target = argv[2];
        const std::string temporary = target + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Flushing before the test brings out errors still held in the buffer; the block then
            // closes the file ahead of the rename.
            if (!out.flush())
            {
                std::fprintf(stderr, "otar_pack: cannot write %s\n", temporary.c_str());
                return 1;
            }
        }
        std::filesystem::rename(temporary, target);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "otar_pack: %s\n", e.what());
        return 1;
    }
    return 0;
}
