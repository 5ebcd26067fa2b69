// Scripted objects benchmark: 300 objects of the game's device templates
// with custom scripts (signal beacons, runes of the sun and of the void,
// alien portals and kit turrets) stand in a scene run by the alien home world's script among 100
// hostile persons walking about, on real Bullet, with the game's particle
// scripts and the game's layout on CEGUI's Null renderer. Prints the
// milliseconds per frame that the scripted objects' updates take (without
// the physics step and without rendering), and what the scripts did.
#include <OgreResourceGroupManager.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "core/XML.h"
#include "objects/ActionDirectory.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "physics/PhysicsSystem.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"

namespace
{
constexpr float kDt = 1.0f / 60.0f;
constexpr int kScripted = 300;
constexpr int kHostiles = 100;
constexpr int kFrames = 600;
constexpr float kSpacing = 12.0f;
// The mix, one after the other along the rows: beacons, two runes, a portal
// and a kit turret in every five.
const char* const kKinds[] = {"signal beacon", "Rune of the Sun", "Rune of the Void", "AlienPortal",
                              "ZidConstructedTurret"};
// Plain stand-ins for the looks of the kit gun's shots and flash, which an
// engine without a window cannot load.
const char* const kShots = R"(<bullets>
  <bullet><name>rifle shot</name><head_material>BaseWhiteNoLighting</head_material></bullet>
</bullets>)";
const char* const kFlash = "material bullet/muzzle_flash_orange\n{\n technique\n {\n  pass\n  {\n  }\n }\n}\n";

double MeanOf(const std::vector<double>& values)
{
    double total = 0.0;
    for (double v : values)
        total += v;
    return values.empty() ? 0.0 : total / values.size();
}

// A device of a template put down at a point as the scene puts one down.
Device* Place(Scene& scene, const std::string& templateName, const Ogre::Vector3& at)
{
    Device* device = DeviceFactory::Get()->Instantiate(templateName);
    if (!device)
    {
        std::fprintf(stderr, "no device template %s\n", templateName.c_str());
        return nullptr;
    }
    device->SetStoredPosition(at);
    PutInScene(scene, device);
    device->AddToScene(&scene);
    SceneSystem::PlaceMobile(device, at, Ogre::Quaternion::IDENTITY);
    device->SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
    device->OnSceneActivated(&scene);
    return device;
}
}

int main()
{
    PersonHudWorld world(Scene::KindNone);
    TempDir media;
    const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    for (const char* file : {"object_effects.particle", "runes.material"})
        media.Write(file, ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/" + file));
    media.Write("flash.material", kFlash);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(media.Path(), "FileSystem", "ScriptBench");
    groups.initialiseResourceGroup("ScriptBench");
    world.LoadGameTemplates();
    DeviceFactory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "device.xml", "devices"));
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "action.xml", "action_maps"));
    world.LoadUsages();
    BulletSystem::Get()->m_descriptionPath = media.Write("shots.xml", kShots);
    BulletSystem::Get()->Init();
    Scene& scene = world.GetScene();
    scene.Scene::LoadXML(
        ParseXml("<landscape><name>bench scene</name><scene_script>AlienHome</scene_script></landscape>"));
    world.AddGround(0.0f, 300.0f);
    TimeSystem::Get()->SetGameTime(100.0f);
    Person* player = world.AddPlayer(Faction_Zid, Ogre::Vector3(0.0f, 0.0f, 240.0f));

    std::set<const Mobile*> before;
    for (const auto& entry : scene.GetMobiles())
        before.insert(entry.second);
    // 300 objects on a grid of 20 by 15, 12 m apart.
    std::vector<Device*> scripted;
    for (int i = 0; i < kScripted; ++i)
    {
        const Ogre::Vector3 at(-114.0f + kSpacing * (i % 20), 0.0f, -84.0f + kSpacing * (i / 20));
        if (Device* device = Place(scene, kKinds[i % 5], at))
        {
            device->SetFaction(Faction_Zid);
            scripted.push_back(device);
        }
    }
    // The hostiles, colonists turned pirate, walk among them between the rows.
    std::vector<Person*> hostiles;
    for (int i = 0; i < kHostiles; ++i)
    {
        const Ogre::Vector3 at(-120.0f + 12.0f * (i % 20), 0.5f, -90.0f + 36.0f * (i / 20));
        Person* person = world.Spawn("colonist", at);
        person->SetPosition(at);
        person->SetFaction(Faction_Pirate);
        hostiles.push_back(person);
    }

    std::vector<double> times;
    PhysicsSystem& physics = *PhysicsSystem::Get();
    for (int f = 0; f < kFrames; ++f)
    {
        if (f % 60 == 0)
            for (size_t i = 0; i < hostiles.size(); ++i)
            {
                physics.ApplyPersonMovement(hostiles[i], Movement_Forward, 1.0f, 1.0f, false);
                physics.ApplyPersonMovement(hostiles[i], (i + f) % 2 ? Movement_Left : Movement_Right, 0.3f, 1.0f,
                                            false);
            }
        TimeSystem::Get()->AddGameTime(kDt);
        const auto frameStart = bench::Clock::now();
        for (Device* device : scripted)
            device->Update(kDt);
        times.push_back(bench::Seconds(frameStart) * 1000.0);
        physics.Tick(kDt);
        BulletSystem::Get()->Update(kDt);
    }

    // What the scripts did: shots of the kit turrets, legionaries summoned.
    std::set<MID> turrets;
    for (const Device* device : scripted)
        if (device->GetTemplateName() == "ZidConstructedTurret")
            turrets.insert(device->GetMID());
    int shots = 0;
    for (const Bullet* bullet : BulletSystem::Get()->GetBullets())
        shots += turrets.count(bullet->m_shooterMID) ? 1 : 0;
    int summoned = 0;
    for (const auto& entry : scene.GetMobiles())
        summoned += !before.count(entry.second) && entry.second->GetTemplateName() == "alienlegion" ? 1 : 0;

    const double worst = *std::max_element(times.begin(), times.end());
    const auto over = std::count_if(times.begin(), times.end(), [](double ms) { return ms >= 1.0; });
    std::printf("%zu scripted objects (beacons, runes, alien portals, kit turrets), %d hostile persons, "
                "%d frames of 1/60 s\n",
                scripted.size(), kHostiles, kFrames);
    std::printf("scripted objects: mean %7.3f ms  median %7.3f ms  worst %7.3f ms per frame (target: under 1 ms)\n",
                MeanOf(times), bench::Median(times), worst);
    std::printf("frames of 1 ms or more: %ld, the first at frame %ld\n", static_cast<long>(over),
                static_cast<long>(std::find_if(times.begin(), times.end(), [](double ms) { return ms >= 1.0; }) -
                                  times.begin()));
    std::printf("kit turret shots in flight at the end: %d; legionaries summoned: %d; assertions: %d\n", shots,
                summoned, world.NewAsserts());

    // Everything the bench and the scripts brought in goes; the world
    // deletes its own persons.
    BulletSystem::Get()->DestroyAllBullets();
    std::set<const Mobile*> keep(before);
    keep.insert(hostiles.begin(), hostiles.end());
    keep.insert(player);
    for (const auto& entry : std::map<MID, Mobile*>(scene.GetMobiles()))
    {
        if (keep.count(entry.second))
            continue;
        entry.second->RemoveFromScene();
        TakeFromScene(scene, entry.second);
        delete entry.second;
    }
    PhysicsSystem::Get()->HandleDeletionList();
    return 0;
}
