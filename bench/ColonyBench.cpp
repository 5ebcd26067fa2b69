// Colony benchmark: 40 turrets of the game's templates, 20 buildings with
// two defence beams each and 30 devices stand on a landscape's terrain on
// real Bullet, 20 fliers patrol above, while 100 hostile persons walk among
// them. The turrets choose targets, swing, tilt and fire, the beams burn
// their attackers, the fliers follow their shared route and strafe, the
// devices' usage triggers see the persons come and go. Prints the
// milliseconds per frame of the colony's objects (without the physics step
// and without rendering) and of the whole frame with the physics (the
// devices' triggers among it) and the shots, and the time of 10,000 turret
// instantiations with the heap each turret takes.
#include <malloc.h>
#include <sys/resource.h>

#include <OgreMaterialManager.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "combat/BulletSystem.h"
#include "combat/HealthData.h"
#include "core/MathUtil.h"
#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/Flier.h"
#include "objects/FlierFactory.h"
#include "objects/UsageDirectory.h"
#include "objects/Turret.h"
#include "objects/TurretFactory.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "world/SceneSystem.h"

namespace
{
// The pages the process has faulted in so far (each new heap page is one).
long MinorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

constexpr float kDt = 1.0f / 60.0f;
constexpr int kTurrets = 40;
constexpr int kBuildings = 20;
constexpr int kFliers = 20;
constexpr int kDevices = 30;
constexpr int kPersons = 100;
// The colony stands around the middle of a flat terrain 1500 units a side (the fliers
// chase troops 300 units on past them).
constexpr float kTerrainSize = 1500.0f;
const Ogre::Vector3 kCentre(750.0f, 0.0f, 750.0f);
constexpr int kFrames = 600;
constexpr int kInstantiations = 10000;
constexpr int kInstantiationRounds = 5;

// The game's shot names with materials every Ogre has.
const char* const kBullets = R"(<bullets>
  <bullet><name>rifle shot</name><head_material>BaseWhiteNoLighting</head_material>
    <trail_material>BaseWhiteNoLighting</trail_material><trail_length>3</trail_length>
    <trail_initial_length>0.5</trail_initial_length></bullet>
</bullets>)";

const char* const kBuildingTemplates =
    "<buildings><building><template>tower</template><name>Tower</name>"
    "<mesh>Beacon.mesh</mesh><building_type>Barracks</building_type><offset_from_ground>0</offset_from_ground>"
    "<defense_beam><beam_origin>0 10 0</beam_origin><damage_per_pulse>10</damage_per_pulse></defense_beam>"
    "<defense_beam><beam_origin>0 12 0</beam_origin><damage_per_pulse>10</damage_per_pulse></defense_beam>"
    "</building></buildings>";

// Consoles whose use is offered within 3 units, and ones persons walk
// through.
const char* const kDeviceTemplates = R"(<devices>
  <device><template>console</template><name>Console</name><mesh>Beacon.mesh</mesh>
    <usage_radius>3</usage_radius></device>
  <device><template>hologram</template><name>Hologram</name><mesh>Beacon.mesh</mesh>
    <usage_radius>3</usage_radius><non_collidable>true</non_collidable></device>
</devices>)";

// Puts an object at a point of the scene the way the scene does it.
void Place(Scene& scene, Mobile* mobile, const Ogre::Vector3& at)
{
    mobile->SetStoredPosition(at);
    PutInScene(scene, mobile);
    mobile->AddToScene(&scene);
    SceneSystem::PlaceMobile(mobile, at, Ogre::Quaternion::IDENTITY);
    mobile->OnSceneActivated(&scene);
}

// Puts a building or turret, which never moves, at its place.
void PlaceBuilt(Scene& scene, Mobile* mobile, const Ogre::Vector3& at)
{
    mobile->SetStoredPosition(at);
    PutInScene(scene, mobile);
    mobile->AddToScene(&scene);
}

template <typename T>
void Remove(Scene& scene, const std::vector<T*>& objects)
{
    for (T* object : objects)
    {
        object->RemoveFromScene();
        TakeFromScene(scene, object);
        delete object;
    }
}

double MeanOf(const std::vector<double>& values)
{
    double total = 0.0;
    for (double v : values)
        total += v;
    return values.empty() ? 0.0 : total / values.size();
}
}

int main()
{
    TempDir files;
    PersonTestWorld world(Scene::KindLandscape);
    FactionSystem::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
    TurretFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/turret.xml", "turrets"));
    BuildingFactory::Get()->LoadXML(ParseElement(kBuildingTemplates));
    FlierFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/flier.xml", "fliers"));
    DeviceFactory::Get()->LoadXML(ParseElement(kDeviceTemplates));
    UsageDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/usage.xml", "usage"));
    BulletSystem::Get()->m_descriptionPath = files.Write("bullet.xml", kBullets);
    BulletSystem::Get()->Init();
    // The turrets' muzzle flash, a plain stand-in.
    Ogre::MaterialManager::getSingleton().getByName("BaseWhiteNoLighting")->clone("bullet/muzzle_flash_ship");
    CommandSystem::Get()->UnlockTech(TechType_BuildingDefenseBeam);
    TimeSystem::Get()->SetGameTime(100.0f);
    MathUtil::SeedRandom(7);
    Flier::ResetSharedWaypoints();
    TestTerrain terrain(
        world, world.GetSceneManager(), [](float, float) { return 0.0f; }, kTerrainSize);
    Scene& scene = world.GetScene();
    scene.AsLandscape()->SetTerrainWorldSize(kTerrainSize);
    scene.SetActive(true);

    // Instantiations alone, deleted again: the first round on fresh memory
    // (the process's heap grows), then rounds on the memory given back.
    const std::vector<Turret*>& templates = TurretFactory::Get()->GetTemplates();
    std::vector<double> rounds;
    size_t heapPerTurret = 0;
    long firstRoundPageFaults = 0;
    for (int round = 0; round < kInstantiationRounds; ++round)
    {
        std::vector<Turret*> made;
        made.reserve(kInstantiations);
        const size_t heapBefore = mallinfo2().uordblks;
        const long faultsBefore = MinorPageFaults();
        const auto madeStart = bench::Clock::now();
        for (int i = 0; i < kInstantiations; ++i)
            made.push_back(
                TurretFactory::Get()->InstantiateNamed(templates[i % templates.size()]->GetTemplateName(), "t"));
        rounds.push_back(bench::Seconds(madeStart) * 1000.0);
        if (round == 0)
        {
            heapPerTurret = (mallinfo2().uordblks - heapBefore) / kInstantiations;
            firstRoundPageFaults = MinorPageFaults() - faultsBefore;
        }
        for (Turret* turret : made)
            delete turret;
    }
    const double firstRound = rounds.front();
    const double bestRound = *std::min_element(rounds.begin() + 1, rounds.end());

    std::vector<Turret*> turrets;
    for (int i = 0; i < kTurrets; ++i)
    {
        Turret* turret = TurretFactory::Get()->InstantiateNamed(templates[i % templates.size()]->GetTemplateName(),
                                                                "turret " + std::to_string(i));
        turret->SetFaction(Faction_Ostravine);
        Place(scene, turret, kCentre + Ogre::Vector3(-175.0f + 50.0f * (i % 8), 0.0f, -100.0f + 50.0f * (i / 8)));
        turrets.push_back(turret);
    }
    std::vector<Building*> buildings;
    for (int i = 0; i < kBuildings; ++i)
    {
        Building* building = BuildingFactory::Get()->Instantiate("tower");
        building->SetFaction(Faction_Ostravine);
        PlaceBuilt(scene, building,
                   kCentre + Ogre::Vector3(-180.0f + 40.0f * (i % 10), 0.0f, -125.0f + 250.0f * (i / 10)));
        buildings.push_back(building);
    }
    std::vector<Flier*> fliers;
    for (int i = 0; i < kFliers; ++i)
    {
        Flier* flier = FlierFactory::Get()->Instantiate("colony flier");
        flier->SetFaction(Faction_Ostravine);
        Place(scene, flier, kCentre + Ogre::Vector3(-95.0f + 10.0f * i, 30.0f, 40.0f));
        fliers.push_back(flier);
    }
    std::vector<Device*> devices;
    for (int i = 0; i < kDevices; ++i)
    {
        Device* device = DeviceFactory::Get()->Instantiate(i % 3 ? "console" : "hologram");
        PlaceBuilt(scene, device,
                   kCentre + Ogre::Vector3(-185.0f + 19.0f * (i % 20), 0.0f, -110.0f + 100.0f * (i / 20)));
        device->OnSceneActivated(&scene);
        devices.push_back(device);
    }
    std::unique_ptr<Person> walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    std::vector<Person*> persons;
    for (int i = 0; i < kPersons; ++i)
    {
        Person* person = world.AddPerson(
            *walker, kCentre + Ogre::Vector3(-190.0f + 19.0f * (i % 20), 1.0f, -120.0f + 50.0f * (i / 20)));
        person->SetFaction(Faction_Pirate);
        persons.push_back(person);
    }
    // Every building was hurt by a few of them, so the beams answer.
    for (size_t i = 0; i < buildings.size(); ++i)
        for (size_t k = 0; k < 2; ++k)
            buildings[i]->GetHealthData()->OnDamaged(persons[(i * 5 + k) % persons.size()]->GetMID(), Faction_Pirate,
                                                     20.0f, 0, Ogre::ColourValue::Red);

    std::vector<double> objectTimes;
    std::vector<double> frameTimes;
    PhysicsSystem& physics = *PhysicsSystem::Get();
    // One step puts the persons where they stand before the fliers plan
    // their route over them.
    physics.Tick(kDt);
    for (int f = 0; f < kFrames; ++f)
    {
        if (f % 60 == 0)
            for (size_t i = 0; i < persons.size(); ++i)
            {
                physics.ApplyPersonMovement(persons[i], Movement_Forward, 1.0f, 1.0f, false);
                physics.ApplyPersonMovement(persons[i], (i + f) % 2 ? Movement_Left : Movement_Right, 0.3f, 1.0f,
                                            false);
            }
        TimeSystem::Get()->AddGameTime(kDt);
        const auto frameStart = bench::Clock::now();
        for (Turret* turret : turrets)
            turret->Update(kDt);
        for (Building* building : buildings)
            building->Update(kDt);
        for (Flier* flier : fliers)
            flier->Update(kDt);
        for (Device* device : devices)
            device->Update(kDt);
        objectTimes.push_back(bench::Seconds(frameStart) * 1000.0);
        physics.Tick(kDt);
        BulletSystem::Get()->Update(kDt);
        frameTimes.push_back(bench::Seconds(frameStart) * 1000.0);
    }
    size_t shots = BulletSystem::Get()->GetBullets().size();
    int firing = 0;
    for (const Turret* turret : turrets)
        firing += turret->GetTimeLastFire() > 0.0f || turret->IsFiring() ? 1 : 0;

    std::printf("%d turrets, %d two-beam buildings, %d fliers, %d devices, %d hostile persons, %d frames of 1/60 s\n",
                kTurrets, kBuildings, kFliers, kDevices, kPersons, kFrames);
    std::printf("colony objects:          mean %7.3f ms  median %7.3f ms per frame\n", MeanOf(objectTimes),
                bench::Median(objectTimes));
    std::printf("with physics and shots:  mean %7.3f ms  median %7.3f ms per frame\n", MeanOf(frameTimes),
                bench::Median(frameTimes));
    std::printf("shots in flight at the end: %zu; turrets firing at the end: %d\n", shots, firing);
    std::printf("%d turret instantiations: %.2f ms on fresh memory, best of %d more rounds %.2f ms; "
                "%zu heap bytes a turret, %ld pages the first round faulted in\n",
                kInstantiations, firstRound, kInstantiationRounds - 1, bestRound, heapPerTurret, firstRoundPageFaults);

    BulletSystem::Get()->DestroyAllBullets();
    Remove(scene, turrets);
    Remove(scene, buildings);
    Remove(scene, fliers);
    Remove(scene, devices);
    Flier::ResetSharedWaypoints();
    return 0;
}
