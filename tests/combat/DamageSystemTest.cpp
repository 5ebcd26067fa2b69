// The single damage entry in a current star system: what is refused, how the
// difficulty and the rules of balance scale a hit, and melee and blast
// geometry, and the ship kills of pilots.
#include <gtest/gtest.h>

#include <functional>

#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DamageRecord.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "missions/MissionData.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "support/SceneSupport.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "world/Stellar.h"

using scenetest::MakeObject;
using scenetest::SceneWorld;

namespace
{
// Fixture for hits in space: a universe of one star system, made the current scene, to which tests
// add ships by id and faction. Damage goes in through Hit and is read back through Health or the
// target's damage record. Each test gets a fixture of its own, so ids such as 2002 can be used
// again.
class DamageTest : public ::testing::Test
{
protected:
    // The order matters: the star system can be looked up only once the universe is loaded, and it
    // has to be the current scene before ships enter it and are hit.
    DamageTest()
    {
        world.LoadUniverse("<universe><stellar><name>Velmora</name><galaxy>Inner Reach</galaxy>"
                           "<skybox>Sky/Test</skybox><allow_pirates>true</allow_pirates></stellar></universe>");
        stellar = UniverseSystem::Get()->GetStellar("Velmora", true);
        SceneSystem::Get()->ActivateScene(stellar);
    }

    // A ship with 1000 health in the star system.
    Ship* AddShip(MID mid, const std::string& faction)
    {
        // The test gives up ownership here, so callers keep a plain pointer and do not delete it.
        // The id doubles as the x coordinate, which keeps ships apart: 2001 stands at x = 2001,
        // 2002 one unit further.
        Ship* ship = MakeObject<Ship>("<MID>" + std::to_string(mid) + "</MID><faction>" + faction +
                                      "</faction><health_data><health>1000</health><max_health>1000</max_health>"
                                      "</health_data>")
                         .release();
        SceneSystem::Get()->EnterScene(ship, stellar, Ogre::Vector3(static_cast<float>(mid), 0, 0));
        return ship;
    }
    float Health(const Mobile* mobile) const { return mobile->GetHealthData()->m_health; }
    // Sends one hit through the same entry the game uses. The attacker is just an id, a kind and a
    // faction, so no such object need exist; the hit lands at the target's own position.
    void Hit(Mobile* target, float damage, MID attacker, int attackerFaction, int attackerKind = MobileType_Ship)
    {
        DamageSystem::Get()->ApplyDamage(target, damage, 1, attacker, attackerKind, attackerFaction, false,
                                         target->GetPosition(), Ogre::ColourValue::White, nullptr);
    }

    SceneWorld world{true, true};
    // Points at the system held by the universe; not owned here.
    Scene* stellar = nullptr;
};
}

TEST_F(DamageTest, HitsBetweenComputerShipsInSpaceCountThreeQuarters)
{
    Ship* target = AddShip(2001, "Zid");
    AddShip(2002, "Pirate");
    Hit(target, 100.0f, 2002, Faction_Pirate);
    // 100 * 0.75 = 75, and 1000 - 75 = 925. The record below must hold the scaled 75 too, not the
    // 100 asked for.
    EXPECT_FLOAT_EQ(Health(target), 925.0f);
    const DamageRecordEntry* entry = target->GetHealthData()->GetDamageRecord().GetMostRecentEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->m_damage, 75.0f);
    EXPECT_EQ(entry->m_damager, 2002);
    EXPECT_EQ(entry->m_damagerFaction, Faction_Pirate);

    // An Alien on either side takes or deals the whole hit.
    Ship* alien = AddShip(2003, "Alien");
    // The same pirate and the same 100, but the target is an Alien, so nothing is taken off: 1000
    // - 100 = 900.
    Hit(alien, 100.0f, 2002, Faction_Pirate);
    EXPECT_FLOAT_EQ(Health(alien), 900.0f);
}

TEST_F(DamageTest, RefusedHitsChangeNothing)
{
    // One reason for refusal, with the change that brings it about on an otherwise ordinary ship.
    struct Case
    {
        const char* what;
        std::function<void(Ship*)> prepare;
    };
    const Case cases[] = {
        {"queued for deletion", [](Ship* s) { s->SetDeleteQueued(true); }},
        {"cannot be damaged", [](Ship* s) { s->GetHealthData()->m_canBeDamaged = false; }},
        {"at 0 health", [](Ship* s) { s->GetHealthData()->m_health = 0.0f; }},
        {"immune to the attacker's faction",
         [](Ship* s) {
             s->GetHealthData()->LoadXML(
                 scenetest::Parse("<health_data><m_eImmuneToDamageFromFaction>Pirate</m_eImmuneToDamageFromFaction>"
                                  "</health_data>"));
         }},
    };
    MID mid = 2100;
    for (const Case& c : cases)
    {
        // A new ship for each case, 2101 to 2104, so that neither the state nor the damage record
        // of one case can reach the next.
        Ship* target = AddShip(++mid, "Zid");
        c.prepare(target);
        // Read after the preparation, since a case may itself change the health: the third starts
        // from 0 and must stay there.
        const float before = Health(target);
        Hit(target, 100.0f, 2002, Faction_Pirate);
        EXPECT_EQ(Health(target), before) << c.what;
        EXPECT_EQ(target->GetHealthData()->GetDamageRecord().GetMostRecentEntry(), nullptr) << c.what;
        // Takes back the mark of the first case, so that its ship does not stay queued for
        // deletion; for the other ships this changes nothing.
        target->SetDeleteQueued(false);
    }
}

TEST_F(DamageTest, TheDifficultyScalesHitsOnAndByThePlayer)
{
    Ship* player = AddShip(2001, "Ostravine");
    Ship* enemy = AddShip(2002, "Zid");
    Ship* ally = AddShip(2003, "Ostravine");
    // The player flies his ship; his person names the player's faction.
    std::unique_ptr<Person> pilot = MakeObject<Person>("<MID>2010</MID><faction>Ostravine</faction>");
    // The player is known by two ids, person and ship. The cases below name the ship, 2001, when
    // the player is the attacker.
    IntroSystem::Get()->SetPlayerMIDs(pilot->GetMID(), player->GetMID());
    Station station;
    // These two stand in a station instead of space, to show that the place changes the factor.
    // They need no health, as only their multiplier is asked for.
    Ship* allyInStation = MakeObject<Ship>("<MID>2004</MID><faction>Ostravine</faction>").release();
    PutInScene(station, allyInStation);
    Ship* enemyInStation = MakeObject<Ship>("<MID>2005</MID><faction>Zid</faction>").release();
    PutInScene(station, enemyInStation);

    struct Case
    {
        int level;
        const Mobile* target;
        MID attacker;
        float factor;
    };
    // On easy the player's hit on an enemy counts 1.5 in space but 2.0 in a station. An enemy's
    // hit of 100 on the player counts 55 on easy, 75 on medium and the full 100 on hard. An ally's
    // hit on an enemy on hard is not scaled.
    const Case cases[] = {
        {CombatSystem::DifficultyEasy, player, 2002, 0.55f},
        {CombatSystem::DifficultyMedium, player, 2002, 0.75f},
        {CombatSystem::DifficultyHard, player, 2002, 1.0f},
        {CombatSystem::DifficultyEasy, enemy, 2001, 1.5f},
        {CombatSystem::DifficultyEasy, enemyInStation, 2001, 2.0f},
        {CombatSystem::DifficultyEasy, ally, 2002, 0.9f},
        {CombatSystem::DifficultyHard, allyInStation, 2002, 0.95f},
        {CombatSystem::DifficultyHard, enemy, 2003, 1.0f},
        {CombatSystem::DifficultyNone, player, 2002, 1.0f},
    };
    for (const Case& c : cases)
    {
        CombatSystem::Get()->SetSpaceDifficulty(c.level);
        EXPECT_FLOAT_EQ(DamageSystem::Get()->GetDifficultyMultiplier(c.target, c.attacker), c.factor)
            << c.level << " " << c.target->GetMID() << " by " << c.attacker;
    }
    // The player's hit of 100 on an enemy ship in space on easy deals 150.
    CombatSystem::Get()->SetSpaceDifficulty(CombatSystem::DifficultyEasy);
    // With the attacking ship under the player's control, the three quarters for computer ships
    // must not come in as well: 1000 - 150 = 850, where 112.5 would leave 887.5.
    InputSystem::Get()->SetControlledMID(player->GetMID());
    Hit(enemy, 100.0f, player->GetMID(), Faction_Ostravine);
    EXPECT_FLOAT_EQ(Health(enemy), 850.0f);
    InputSystem::Get()->SetControlledMID(0);
    // The station is a local that does not outlive the test, and these ships belong to the test:
    // they leave the scene first and are deleted after.
    TakeFromScene(station, allyInStation);
    TakeFromScene(station, enemyInStation);
    delete allyInStation;
    delete enemyInStation;
}

TEST_F(DamageTest, MeleeNeverReachesBehindAndARaisedShieldBlocksABlastItFaces)
{
    Person attacker;
    // Facing -z, the default.
    struct Case
    {
        Ogre::Vector3 where;
        bool inFront;
    };
    // Only the part along the facing counts. Exactly abeam, {2, 0, 0}, is still in front, while
    // 0.1 behind is not, however far up or to the side.
    const Case cases[] = {
        {{0, 0, -2}, true}, {{3, 0, -0.5f}, true}, {{2, 0, 0}, true}, {{0, 0, 2}, false}, {{-1, 5, 0.1f}, false},
    };
    for (const Case& c : cases)
    {
        Person candidate;
        candidate.SetStoredPosition(c.where);
        EXPECT_EQ(DamageSystem::IsInFront(&attacker, &candidate), c.inFront) << c.where;
    }

    Person shielded;
    // A blast from straight ahead gets through while the shield is down, so the blocked ones below
    // are due to the raised shield alone.
    EXPECT_FALSE(DamageSystem::IsBlastBlockedByShield(&shielded, Ogre::Vector3(0, 0, -5)));
    shielded.GetCombatData()->SetShieldRaised(true);
    EXPECT_TRUE(DamageSystem::IsBlastBlockedByShield(&shielded, Ogre::Vector3(0, 0, -5)));
    // Far to the side but one unit ahead is still blocked; the same point one unit behind, in the
    // next check, is not.
    EXPECT_TRUE(DamageSystem::IsBlastBlockedByShield(&shielded, Ogre::Vector3(4, 0, -1)));
    EXPECT_FALSE(DamageSystem::IsBlastBlockedByShield(&shielded, Ogre::Vector3(4, 0, 1)));
    EXPECT_FALSE(DamageSystem::IsBlastBlockedByShield(&shielded, Ogre::Vector3(0, 0, 5)));
}

TEST_F(DamageTest, ThePilotAboardTheKillerShipEarnsTheShipKillAndTheVictimsStoryFlag)
{
    const int flag = GetEnum(EnumMap::StoryFlag, "LittleJackKilled");
    // A ship whose destruction the story marks.
    auto marked = [this](MID mid) {
        Ship* ship = MakeObject<Ship>("<MID>" + std::to_string(mid) +
                                      "</MID><faction>Pirate</faction><m_eDeathStoryFlag>LittleJackKilled"
                                      "</m_eDeathStoryFlag><health_data><health>100</health><max_health>100"
                                      "</max_health></health_data>")
                         .release();
        SceneSystem::Get()->EnterScene(ship, stellar, Ogre::Vector3(static_cast<float>(mid), 0, 0));
        return ship;
    };
    Ship* fighter = AddShip(3001, "Zid");
    Person* pilot = MakeObject<Person>("<MID>3010</MID><faction>Zid</faction>").release();
    SceneSystem::Get()->EnterScene(pilot, stellar, Ogre::Vector3(0, 0, 50));
    // Being aboard and being named as pilot are two separate steps, and the kill is earned only
    // when both are done; the drone below has just the second.
    SceneSystem::Get()->EnterMobile(fighter, pilot);
    fighter->SetPilotMID(pilot->GetMID());

    // The hit names the fighter, not the pilot: the kill has to find its way from the ship to the
    // person flying it.
    Hit(marked(3002), 500.0f, fighter->GetMID(), Faction_Zid);
    EXPECT_EQ(pilot->GetCombatData()->GetShipKills(), 1);
    EXPECT_TRUE(pilot->GetMissionData()->HasStoryFlag(flag));
    Hit(marked(3003), 500.0f, fighter->GetMID(), Faction_Zid);
    EXPECT_EQ(pilot->GetCombatData()->GetShipKills(), 2) << "one more for each ship";

    // A wound is no kill; a ship whose pilot is not aboard earns nobody
    // anything.
    Ship* wounded = AddShip(3004, "Pirate");
    // 10 * 0.75 = 7.5 leaves 992.5 of 1000, so the count stays at 2.
    Hit(wounded, 10.0f, fighter->GetMID(), Faction_Zid);
    EXPECT_EQ(pilot->GetCombatData()->GetShipKills(), 2);
    Ship* drone = AddShip(3005, "Zid");
    Person* ashore = MakeObject<Person>("<MID>3011</MID><faction>Zid</faction>").release();
    SceneSystem::Get()->EnterScene(ashore, stellar, Ogre::Vector3(0, 0, 80));
    drone->SetPilotMID(ashore->GetMID());
    Hit(marked(3006), 500.0f, drone->GetMID(), Faction_Zid);
    EXPECT_EQ(ashore->GetCombatData()->GetShipKills(), 0);
    // The flag is kept per person: the first pilot has it by now, this one must not.
    EXPECT_FALSE(ashore->GetMissionData()->HasStoryFlag(flag));

    // The kill count goes with the pilot into the save, written against his
    // template.
    PersonFactory::Get()->LoadXML(
        ParseElement("<people><person><template>pilot</template><mesh>Person.mesh</mesh></person></people>"));
    pilot->SetTemplateName("pilot");
    const XmlElement saved = pilot->GetCombatData()->SaveXML("combat_data");
    // Made from an id alone, so the 2 kills read below can come only from the saved element.
    std::unique_ptr<Person> copy = MakeObject<Person>("<MID>3012</MID>");
    copy->GetCombatData()->LoadXML(saved);
    EXPECT_EQ(copy->GetCombatData()->GetShipKills(), 2);
}
