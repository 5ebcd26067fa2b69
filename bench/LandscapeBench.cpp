// Planet surface benchmark (in a window, under Xvfb): Velmora Prime's
// terrain built as the landscape activates it (the 513 x 513 height map, the
// ground material's programs, the collision and the path map), then 1,000,000 terrain
// height queries at random places, 10,000 random trees placed with their
// clearance tests and actors, and the vegetation's update per frame while
// the camera runs across the surface. Targets: under 3 s, under 100 ms,
// under 1 s and under 1 ms a frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <OgreMaterial.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <Terrain/OgreTerrain.h>

#include "SurfaceMedia.h"
#include "ai/PathSystem.h"
#include "core/MathUtil.h"
#include "platform/particles/ExplosionEmitters.h"
#include "render/CameraSystem.h"
#include "sound/ParticleSoundEmitterFactory.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "world/Landscape.h"
#include "world/PagedGeometryDesc.h"
#include "world/SceneCameraWorld.h"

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
    const std::string media = bench::LoadSurfaceMedia();

    Landscape* landscape = world.GetScene().AsLandscape();
    landscape->LoadXML(XML::OpenDocument(media + "landscape/velmora_prime.xml", "landscape"));
    auto start = std::chrono::steady_clock::now();
    landscape->CreateTerrain();
    // The ground's material and its programs are built when first asked for.
    Ogre::Terrain* terrain = landscape->GetTerrain();
    const Ogre::MaterialPtr material = terrain ? terrain->getMaterial() : Ogre::MaterialPtr();
    // Then the walkability grid over the terrain.
    const auto pathStart = std::chrono::steady_clock::now();
    landscape->BuildPathMap();
    PathSystem::Get()->OnLandscapeActivated(landscape);
    const double pathMap = Seconds(pathStart);
    const double activation = Seconds(start);
    if (!terrain || !landscape->GetActor() || !material || material->getNumTechniques() != 4 ||
        !landscape->GetPathMap())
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

    // The sample's own vegetation (grass, trees, rocks) comes with the
    // activation; then 10,000 trees laid out by the random placement.
    landscape->SetActive(true);
    SceneCameraWorld::OnSceneActivated(landscape);
    CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic);
    Ogre::SceneNode* eye = CameraSystem::Get()->GetCameraNode();
    eye->setPosition(100.0f, 150.0f, 100.0f);
    start = std::chrono::steady_clock::now();
    landscape->CreateVegetation();
    const double vegetation = Seconds(start);
    PagedGeometryDesc many;
    many.LoadXML(ParseElement(
        "<paged_geometry><name>bench</name><page_size>128</page_size><use_random_placement>true"
        "</use_random_placement><copies>10000</copies><min_dist_separation>1</min_dist_separation>"
        "<mesh_entry><mesh>LandscapeTree.mesh</mesh><physics_mesh>LandscapeTree.mesh</physics_mesh></mesh_entry>"
        "<detail_level><page_type>batch</page_type><max_range>200</max_range><transition_length>20"
        "</transition_length></detail_level><detail_level><page_type>impostor</page_type><max_range>500"
        "</max_range><transition_length>0</transition_length></detail_level></paged_geometry>"));
    const size_t actorsBefore = landscape->GetVegetationActors().size();
    start = std::chrono::steady_clock::now();
    landscape->CreatePagedGeometryLayer(many);
    const double placing = Seconds(start);
    const size_t placed = landscape->GetVegetationActors().size() - actorsBefore;

    // The camera runs corner to corner over the surface, 20 units a frame.
    std::vector<double> frames;
    for (float t = 100.0f; t < size - 100.0f; t += 20.0f / std::sqrt(2.0f))
    {
        float ground = 0.0f;
        landscape->InqTerrainHeight(t, t, ground);
        eye->setPosition(t, ground + 2.0f, t);
        start = std::chrono::steady_clock::now();
        landscape->UpdateVegetation(1.0f / 60.0f);
        frames.push_back(Seconds(start));
    }
    double total = 0.0;
    for (double f : frames)
        total += f;
    const double mean = frames.empty() ? 0.0 : total / double(frames.size());
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    const double worst = sorted.empty() ? 0.0 : sorted.back();
    landscape->DestroyVegetation();
    CameraSystem::Get()->DestroyCamera();
    SceneCameraWorld::OnSceneDeactivated();

    std::printf("terrain activation (513 x 513, material, collision, path map): %.3f s (target < 3 s), of it the "
                "path map %.3f s\n",
                activation, pathMap);
    std::printf("%d height queries: %.1f ms (target < 100 ms), %d on the terrain, mean height %.1f\n", kQueries,
                queries * 1000.0, hits, hits ? sum / hits : 0.0);
    std::printf("sample vegetation (grass, trees, rocks): %.3f s; with the terrain %.3f s (target < 3 s)\n", vegetation,
                activation + vegetation);
    std::printf("10000 random trees with clearance tests: %zu placed in %.3f s (target < 1 s)\n", placed, placing);
    std::printf("vegetation update over %zu frames across the surface: mean %.3f ms, median %.3f ms, worst %.3f ms "
                "(target < 1 ms a frame)\n",
                frames.size(), mean * 1000.0, median * 1000.0, worst * 1000.0);
    return activation + vegetation < 3.0 && queries < 0.1 && placing < 1.0 && mean < 0.001 ? 0 : 2;
}
