// texgen FOLDER: writes the game's generated textures (decals, light flares,
// effect sprites) into FOLDER as DDS files with mip levels.
#include <cstdio>
#include <fstream>

#include "TextureImages.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: texgen FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const teximages::Image& image : teximages::MakeAll())
    {
        const std::vector<uint8_t> bytes = teximages::EncodeDds(image);
        const std::string path = folder + "/" + image.name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "texgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
