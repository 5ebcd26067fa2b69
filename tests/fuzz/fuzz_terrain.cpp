// Terrain configurations and their raw height maps: the input up to its
// first zero byte is the configuration, the rest the height map that the
// name "fuzz.raw" gives. The landscape reads the configuration as it does
// when it builds its terrain, and a terrain it defines is prepared as the
// terrain group prepares it before it loads it for drawing. The staged
// landscapes' folder is found too, so that the game's own configurations
// (the seeds) read their own height maps.
#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "support/PersonTestWorld.h"
#include "world/HeightmapTerrainPageSource.h"
#include "world/Landscape.h"

namespace
{
void WriteTerrainFile(const std::string& name, const char* data, size_t size)
{
    std::ofstream out(fuzz::ScratchFolder() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

// The landscape's own sizes, which a configuration without them keeps.
const char* const kTerrainLandscape =
    "<landscape><name>Fuzzed</name><entrance_position>1 1 1</entrance_position>"
    "<landing_position>1 1 1</landing_position><resource_planet>false</resource_planet>"
    "<sun_light_direction>1 -1 0</sun_light_direction><mapSize>65</mapSize><worldSize>128</worldSize>"
    "<terrain>fuzz_terrain.cfg</terrain></landscape>";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PersonTestWorld* world = [] {
        auto* made = new PersonTestWorld(Scene::KindLandscape, -50.0f);
        fuzz::MuteConsoleLog();
        // Both files exist before their folder is indexed.
        WriteTerrainFile("fuzz_terrain.cfg", "", 0);
        WriteTerrainFile("fuzz.raw", "", 0);
        Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
        resources.addResourceLocation(fuzz::ScratchFolder(), "FileSystem", Ogre::RGN_DEFAULT);
        resources.addResourceLocation(fuzz::StageFolder() + "/media/landscape", "FileSystem", Ogre::RGN_DEFAULT);
        resources.initialiseResourceGroup(Ogre::RGN_DEFAULT);
        xmlp::ParseError error;
        made->GetScene().AsLandscape()->LoadXML(xmlp::ParseDocument(kTerrainLandscape, error));
        // Kept for the rest of the run, as the game keeps its own.
        OGRE_NEW Ogre::TerrainGlobalOptions();
        return made;
    }();
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* zero = static_cast<const char*>(std::memchr(bytes, 0, size));
    const size_t configSize = zero ? size_t(zero - bytes) : size;
    WriteTerrainFile("fuzz_terrain.cfg", bytes, configSize);
    const size_t rawStart = zero ? configSize + 1 : size;
    WriteTerrainFile("fuzz.raw", bytes + rawStart, size - rawStart);

    Landscape& landscape = *world->GetScene().AsLandscape();
    landscape.SetTerrainSize(65);
    landscape.SetTerrainWorldSize(128.0f);
    try
    {
        if (HeightmapTerrainPageSource::loadHeightmap(landscape))
        {
            const Ogre::TerrainGroup::TerrainSlotDefinition* slot =
                landscape.GetTerrainGroup()->getTerrainDefinition(0, 0);
            if (slot && slot->importData)
            {
                Ogre::Terrain terrain(world->GetSceneManager());
                terrain.prepare(*slot->importData);
            }
        }
    }
    catch (const Ogre::Exception&)
    {
        // Refused, as the landscape refuses it.
    }
    delete landscape.GetTerrainGroup();
    landscape.SetTerrainGroup(nullptr);
    return 0;
}
