// phswriter FOLDER: writes the game's physics-editor files into FOLDER.
#include <cstdio>
#include <string>

#include "PhsWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: phswriter FOLDER\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/ship_beam_cylinder.phs";
    if (!phswriter::WriteFile(path, phswriter::BoardingBeam()))
    {
        std::fprintf(stderr, "phswriter: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
