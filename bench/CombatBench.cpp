// A beam fight in a star system without rendering: 100 ships of the game's
// ship.xml on their Bullet actors, each holding its beam trigger toward the
// middle of the field, their energy banks kept full. A frame is what the
// game runs for them: each ship's update (its beam fires pairs of bolts
// through CombatSystem::FireBeam, flight, shield), the physics step, and
// BulletSystem::Update moving and ray-testing every bolt and dealing the
// hits. Far above the field, 20 creatures hold tendril guns with three
// tendrils latched onto hostile persons before them; their frame is
// CombatSystem::UpdateTendrils (prey, chains with their ray tests, drain
// pulses). Reports the median time per frame over the rounds.
//
//   CombatBench [repeats]     (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <OgreMaterialManager.h>

#include "BenchTiming.h"
#include "ShotWorld.h"
#include "combat/BulletSystem.h"
#include "combat/CombatSystem.h"
#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "items/EquipmentData.h"
#include "items/ItemFactory.h"
#include "objects/Person.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsSystem.h"
#include "strategy/FactionSystem.h"
#include "core/TimeSystem.h"
#include "support/SceneSupport.h"
#include "objects/Beam.h"
#include "objects/EnergyBank.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kShips = 100;
constexpr int kFrames = 120;
constexpr float kDt = 1.0f / 60.0f;
constexpr double kTargetMs = 3.0;
const char* const kTemplates[] = {"scout", "fighter"};
constexpr int kCreatures = 20;
const char* const kTendrilGun = R"(<items>
  <gun><name>bench tendril gun</name><description>bench tendril gun</description><item_type>equipment</item_type>
    <cost>1</cost><weapon_stats><fire_type>Tendril</fire_type><damage>1</damage><damage_type>Energy</damage_type>
      <max_tendrils>3</max_tendrils><sec_tendril_pulse>0.5</sec_tendril_pulse><degrees_recoil>0</degrees_recoil>
      <max_ammo>0</max_ammo></weapon_stats></gun>
</items>)";

// A person of the person mesh standing in the scene at a point, facing -Z,
// who does not die.
Person* AddPerson(const Person& tmpl, Scene& scene, const Ogre::Vector3& at, int faction)
{
    Person* person = new Person(tmpl);
    person->SetTemplate(false);
    person->SetStoredPosition(at);
    PutInScene(scene, person);
    person->AddToScene(&scene);
    person->SetPosition(at);
    person->SetFaction(faction);
    person->GetHealthData()->m_maxHealth = 100.0f;
    person->GetHealthData()->m_health = 100.0f;
    person->GetHealthData()->m_neverDie = true;
    return person;
}
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::ShotWorld shots("CombatBench");
    shiptest::ShipWorld& world = shots.world;
    Stellar* stellar = shots.stellar;
    if (!Ogre::MaterialManager::getSingleton().resourceExists(CombatSystem::kShipMuzzleFlash))
        Ogre::MaterialManager::getSingleton().create(CombatSystem::kShipMuzzleFlash, Ogre::RGN_DEFAULT);
    BulletSystem* bullets = shots.bullets;

    // Two rings of ships, every one facing the middle of the field.
    std::vector<Ship*> ships;
    for (int i = 0; i < kShips; ++i)
    {
        const float angle = Ogre::Math::TWO_PI * static_cast<float>(i) / kShips;
        const float radius = i % 2 ? 700.0f : 500.0f;
        const Ogre::Vector3 at(radius * std::cos(angle), static_cast<float>(i % 5) * 40.0f, radius * std::sin(angle));
        Ship* ship = world.EnterShip(kTemplates[i % 2], stellar, at);
        if (!ship || !ship->Body().GetActor() || !ship->HasComponent(ShipComponent_Beam))
        {
            std::printf("ship %d did not enter the star system with its actor and beam\n", i);
            return 1;
        }
        ship->SetFaction(i % 2 ? Faction_Pirate : Faction_Ostravine);
        ship->SetOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(-at.normalisedCopy()));
        // Nothing dies during the run: the bolts keep meeting whole ships.
        ship->GetHealthData()->m_neverDie = true;
        ship->GetBeam()->SetCharging(true);
        ships.push_back(ship);
    }

    // The creatures, each with three hostile persons 6 to 10 ahead of it.
    xmlp::ParseError error;
    ItemFactory::Get()->LoadXML(xmlp::ParseDocument(kTendrilGun, error));
    Person walker;
    walker.SetTemplate(true);
    walker.LoadXML(xmlp::ParseDocument("<person><template>walker</template><mesh>Person.mesh</mesh></person>", error));
    walker.GetMovementData()->capsule_radius = 0.4f;
    walker.GetMovementData()->capsule_height = 1.0f;
    std::vector<Person*> creatures;
    std::vector<Person*> persons;
    for (int i = 0; i < kCreatures; ++i)
    {
        const Ogre::Vector3 at(static_cast<float>(i) * 60.0f - 600.0f, 3000.0f, 0.0f);
        Person* creature = AddPerson(walker, *stellar, at, FactionSystem::kFactionAlien);
        EquipmentData* equipment = creature->GetEquipmentData();
        equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem("bench tendril gun"));
        equipment->SetSelectedWeaponSlot(1);
        creatures.push_back(creature);
        persons.push_back(creature);
        for (const Ogre::Vector3& ahead :
             {Ogre::Vector3(-3.0f, 0.0f, -6.0f), Ogre::Vector3(3.0f, 0.0f, -8.0f), Ogre::Vector3(0.0f, 0.0f, -10.0f)})
            persons.push_back(AddPerson(walker, *stellar, at + ahead, Faction_Ostravine));
    }
    PhysicsSystem::Get()->Tick(kDt);
    for (Person* creature : creatures)
        CombatSystem::Get()->StartTendril(creature);
    // The tips reach their prey before the timing starts.
    for (int frame = 0; frame < 60; ++frame)
    {
        TimeSystem::Get()->AddGameTime(kDt);
        PhysicsSystem::Get()->Tick(kDt);
        for (Person* creature : creatures)
            CombatSystem::Get()->UpdateTendrils(creature, kDt);
    }
    int latched = 0;
    for (Person* creature : creatures)
        for (int t = 0; t < CombatData::kTendrils; ++t)
            latched += creature->GetCombatData()->IsTendrilLatched(t) ? 1 : 0;

    const int assertsBefore = world.Asserts();
    std::vector<double> ms;
    size_t mostBolts = 0;
    for (int round = 0; round < repeats; ++round)
    {
        double total = 0.0;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            for (Ship* ship : ships)
                ship->GetEnergyBank()->SetEnergy(1000.0f);
            const auto begin = Clock::now();
            world.RunFrames(1, kDt);
            bullets->Update(kDt);
            for (Person* creature : creatures)
                CombatSystem::Get()->UpdateTendrils(creature, kDt);
            total += Seconds(begin);
            mostBolts = std::max(mostBolts, bullets->GetBullets().size());
        }
        ms.push_back(total * 1000.0 / kFrames);
    }
    bullets->DestroyAllBullets();
    int stillLatched = 0;
    for (Person* creature : creatures)
        for (int t = 0; t < CombatData::kTendrils; ++t)
            stillLatched += creature->GetCombatData()->IsTendrilLatched(t) ? 1 : 0;
    for (Person* person : persons)
    {
        person->RemoveFromScene();
        TakeFromScene(*stellar, person);
        delete person;
    }

    const double median = Median(ms);
    std::printf("%d ships holding their beams, up to %zu bolts in flight, %d creatures with %d tendrils latched "
                "(%d at the end): %.3f ms per frame (median of %d rounds of %d frames; target under %.1f ms)\n",
                kShips, mostBolts, kCreatures, latched, stillLatched, median, repeats, kFrames, kTargetMs);
    if (latched != kCreatures * CombatData::kTendrils || stillLatched != latched)
    {
        std::printf("not every creature held three latched tendrils\n");
        return 1;
    }
    if (mostBolts == 0)
    {
        std::printf("no bolt was fired\n");
        return 1;
    }
    if (world.Asserts() != assertsBefore)
    {
        std::printf("%d assertions during the run\n", world.Asserts() - assertsBefore);
        return 1;
    }
    return median < kTargetMs ? 0 : 2;
}
