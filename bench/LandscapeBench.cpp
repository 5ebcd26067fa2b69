// Planet surface benchmark (in a window, under Xvfb): Velmora Prime's
// terrain built as the landscape activates it (the 513 x 513 height map, the
// ground material's programs and the collision), then 1,000,000 terrain
// height queries at random places. Targets: under 3 s and under 100 ms.
#include <chrono>
#include <cstdio>

#include <OgreMaterial.h>
#include <OgreResourceGroupManager.h>
#include <Terrain/OgreTerrain.h>

#include "core/MathUtil.h"
#include "support/PersonTestWorld.h"
#include "world/Landscape.h"

namespace
{
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}

int main()
{
    TempDir local;
    ScopedEnv env{"XDG_DATA_HOME", local.Path()};
    PersonTestWorld world{Scene::KindLandscape, -9.81f, true};
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    const std::string media = std::string(TALMIREK_STAGE_DIR) + "/media/";
    resources.addResourceLocation(media + "landscape", "FileSystem", Ogre::RGN_DEFAULT);
    resources.addResourceLocation(media + "textures", "FileSystem", Ogre::RGN_DEFAULT);
    resources.addResourceLocation(media + "terrain", "FileSystem", "CG");
    resources.initialiseAllResourceGroups();

    Landscape* landscape = world.GetScene().AsLandscape();
    landscape->LoadXML(XML::OpenDocument(media + "landscape/velmora_prime.xml", "landscape"));
    auto start = std::chrono::steady_clock::now();
    landscape->CreateTerrain();
    // The ground's material and its programs are built when first asked for.
    Ogre::Terrain* terrain = landscape->GetTerrain();
    const Ogre::MaterialPtr material = terrain ? terrain->getMaterial() : Ogre::MaterialPtr();
    const double activation = Seconds(start);
    if (!terrain || !landscape->GetActor() || !material || material->getNumTechniques() != 4)
    {
        std::fprintf(stderr, "the terrain was not built\n");
        return 1;
    }

    constexpr int kQueries = 1000000;
    const float size = landscape->GetTerrainWorldSize();
    MathUtil::SeedRandom(1);
    std::vector<float> places(2 * kQueries);
    for (float& place : places)
        place = MathUtil::Random01() * size;
    double sum = 0.0;
    int hits = 0;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kQueries; ++i)
    {
        float height = 0.0f;
        if (landscape->InqTerrainHeight(places[2 * i], places[2 * i + 1], height))
        {
            sum += height;
            ++hits;
        }
    }
    const double queries = Seconds(start);

    std::printf("terrain activation (513 x 513, material, collision): %.3f s (target < 3 s)\n", activation);
    std::printf("%d height queries: %.1f ms (target < 100 ms), %d on the terrain, mean height %.1f\n", kQueries,
                queries * 1000.0, hits, hits ? sum / hits : 0.0);
    return activation < 3.0 && queries < 0.1 ? 0 : 2;
}
