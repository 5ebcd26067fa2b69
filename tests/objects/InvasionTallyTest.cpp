// The tally of a ground battle: a building, turret or flier destroyed on the
// planet where an invasion force has landed counts for that force when it
// belongs to the force's target faction, and only then.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "objects/Flier.h"
#include "objects/FlierFactory.h"
#include "objects/Planet.h"
#include "objects/Turret.h"
#include "objects/TurretFactory.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"

namespace
{
// One minimal template per factory, indexed by Kind: the constructor reads entry 0 as buildings, 1
// as turrets and 2 as fliers. The strings must keep the order of the enum, and Place asks for
// their template names hut, gun and bat.
const char* const kTemplates[] = {
    "<buildings><building><template>hut</template><name>Hut</name><mesh>Beacon.mesh</mesh>"
    "<building_type>Barracks</building_type></building></buildings>",
    "<turrets><turret><template>gun</template><name>Gun</name><mesh>Beacon.mesh</mesh>"
    "<weapon_stats><fire_type>Bullet</fire_type><damage>5</damage><damage_type>Impact</damage_type>"
    "<bullet_desc>bolt</bullet_desc><speed>300</speed><range>400</range><fire_delay>0.2</fire_delay>"
    "</weapon_stats></turret></turrets>",
    "<fliers><flier><template>bat</template><name>Bat</name><mesh>ShipFighter.mesh</mesh>"
    "<weapon_stats><fire_type>Bullet</fire_type><damage>5</damage><damage_type>Impact</damage_type>"
    "<bullet_desc>bolt</bullet_desc><speed>300</speed><range>400</range><fire_delay>0.2</fire_delay>"
    "</weapon_stats></flier></fliers>"};

// Doubles as the index into kTemplates, so a new kind needs its entry at the same place. It also
// shows as a plain number in the failure trace.
enum Kind
{
    Kind_Building,
    Kind_Turret,
    Kind_Flier
};

class InvasionTally : public ::testing::Test
{
protected:
    InvasionTally()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        BuildingFactory::Get()->LoadXML(ParseElement(kTemplates[Kind_Building]));
        TurretFactory::Get()->LoadXML(ParseElement(kTemplates[Kind_Turret]));
        FlierFactory::Get()->LoadXML(ParseElement(kTemplates[Kind_Flier]));
        world.AddGround();
        // The planet whose surface the test landscape is.
        m_planet->LoadXML(ParseElement("<planet><name>test scene</name><MID>600</MID><planet_type>rocky</planet_type>"
                                       "<planet_size_type>tiny moon</planet_size_type></planet>"));
        // MID 601 gives the wrong-planet case a planet that exists, so its zero tally comes from
        // the force being elsewhere and not from an unknown target.
        m_otherPlanet->LoadXML(ParseElement("<planet><name>elsewhere</name><MID>601</MID>"
                                            "<planet_type>rocky</planet_type></planet>"));
    }

    // An object of the kind and faction standing in the landscape.
    Mobile* Place(Kind kind, int faction)
    {
        Mobile* mobile = nullptr;
        if (kind == Kind_Building)
            mobile = BuildingFactory::Get()->Instantiate("hut");
        else if (kind == Kind_Turret)
            mobile = TurretFactory::Get()->InstantiateNamed("gun", "gun");
        else
            mobile = FlierFactory::Get()->Instantiate("bat");
        // Faction and position are set while the object is still outside the scene. PutInScene and
        // AddToScene then follow as separate steps, which Destroy undoes in reverse.
        mobile->SetFaction(faction);
        mobile->SetStoredPosition(Ogre::Vector3(0.0f, kind == Kind_Flier ? 20.0f : 0.0f, 0.0f));
        PutInScene(world.GetScene(), mobile);
        mobile->AddToScene(&world.GetScene());
        return mobile;
    }

    // Takes the object down in the reverse order of Place and frees it, so the pointer must not be
    // used afterwards.
    static void Destroy(Scene& scene, Mobile* mobile)
    {
        mobile->RemoveFromScene();
        TakeFromScene(scene, mobile);
        delete mobile;
    }

    PersonTestWorld world{Scene::KindLandscape};
    std::unique_ptr<Planet> m_planet = std::make_unique<Planet>();
    std::unique_ptr<Planet> m_otherPlanet = std::make_unique<Planet>();
};
}

TEST_F(InvasionTally, AnObjectOfTheTargetFactionKilledWhereTheForceLandedCountsForItsKindOnly)
{
    const struct
    {
        const char* what;
        MID target;
        int targetFaction;
        // Time of landing; a negative value, -1 in the third case, stands for a force that has not
        // disembarked.
        float disembarked;
        int objectFaction;
        bool counts;
    } cases[] = {
        {"landed here, the target faction's", 600, Faction_Ostravine, 5.0f, Faction_Ostravine, true},
        {"landed here, another faction's", 600, Faction_Ostravine, 5.0f, Faction_Zid, false},
        {"not landed yet", 600, Faction_Ostravine, -1.0f, Faction_Ostravine, false},
        {"landed on another planet", 601, Faction_Ostravine, 5.0f, Faction_Ostravine, false},
    };
    for (const auto& c : cases)
    {
        for (Kind kind : {Kind_Building, Kind_Turret, Kind_Flier})
        {
            SCOPED_TRACE(std::string(c.what) + ", kind " + std::to_string(kind));
            // A new system per round drops the force of the round before. Otherwise earlier landed
            // forces would stay, and a kill could be credited to one of them, as the lookup takes
            // the first match in id order.
            DropShipSystem::Destroy();
            DropShipSystem::Create();
            DropShipSystem* drops = DropShipSystem::Get();
            TroopInvasionForce* force =
                drops->GetTroopInvasionForce(drops->CreateTroopInvasionForce(77, Faction_Pirate));
            ASSERT_TRUE(force);
            force->SetTarget(c.target, c.targetFaction);
            force->SetDisembarkTime(c.disembarked);

            Mobile* mobile = Place(kind, c.objectFaction);
            // One hit far above what these objects withstand. The assertion after it makes sure a
            // zero tally means the kill was not counted, not that the object survived.
            mobile->TakeDamage(1.0e6f, 0, 0, Faction_Pirate);
            ASSERT_TRUE(mobile->IsDestroyed());
            // The other two counters are checked as well: a turret killed in the first case must
            // give 0 buildings, 1 turret and 0 fliers.
            const int expected = c.counts ? 1 : 0;
            EXPECT_EQ(force->GetEnemyBuildingDestroyed(), kind == Kind_Building ? expected : 0);
            EXPECT_EQ(force->GetEnemyTurretDestroyed(), kind == Kind_Turret ? expected : 0);
            EXPECT_EQ(force->GetEnemyFlierDestroyed(), kind == Kind_Flier ? expected : 0);
            Destroy(world.GetScene(), mobile);
        }
    }
}

TEST_F(InvasionTally, ForcesGetIdsInTurnAndOnlyALandedOneIsFoundOnItsPlanet)
{
    DropShipSystem* drops = DropShipSystem::Get();
    const int first = drops->CreateTroopInvasionForce(77, Faction_Pirate);
    const int second = drops->CreateTroopInvasionForce(78, Faction_Zid);
    EXPECT_EQ(second, first + 1);
    Landscape* landscape = world.GetScene().AsLandscape();
    // Neither force has been given a target or a landing time yet, so nothing is found.
    EXPECT_EQ(drops->FindTroopInvasionForceOnPlanet(landscape), nullptr);
    drops->GetTroopInvasionForce(first)->SetTarget(600, Faction_Ostravine);
    drops->GetTroopInvasionForce(second)->SetTarget(600, Faction_Ostravine);
    // Both forces now aim at planet 600 but the second alone has disembarked, so it is found
    // despite its higher id.
    drops->GetTroopInvasionForce(second)->SetDisembarkTime(3.0f);
    EXPECT_EQ(drops->FindTroopInvasionForceOnPlanet(landscape), drops->GetTroopInvasionForce(second));
    // The first force lands later, at 4 against 3, and still wins: the id decides, not the landing
    // time.
    drops->GetTroopInvasionForce(first)->SetDisembarkTime(4.0f);
    EXPECT_EQ(drops->FindTroopInvasionForceOnPlanet(landscape), drops->GetTroopInvasionForce(first))
        << "the first in id order";
}
