// phswriter FOLDER: writes the game's physics-editor files into FOLDER.
#include <cstdio>
#include <string>
#include <utility>

#include "PhsWriter.h"

// Builds all the descriptions first, then writes them one by one under their fixed names. The
// first failed write ends the run with 1, and files written before it stay in place. A wrong
// argument count returns 2.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: phswriter FOLDER\n");
        return 2;
    }
    const std::pair<const char*, phswriter::File> files[] = {
        {"ship_beam_cylinder.phs", phswriter::BoardingBeam()},
        {"MonolithRoofCover.phs", phswriter::MonolithRoofCover()},
        {"StationCargoCrates.phs", phswriter::CargoCrates()},
    };
    for (const auto& [name, file] : files)
    {
        const std::string path = std::string(argv[1]) + "/" + name;
        if (!phswriter::WriteFile(path, file))
        {
            std::fprintf(stderr, "phswriter: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
