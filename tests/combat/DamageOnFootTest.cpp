// Hits among persons on a planet and in a station, on real persons with the
// game's factions and the UI: the landscape's factor on the player's hits,
// and the message a killing blow on the player's own side shows.
#include <gtest/gtest.h>

#include <memory>

#include "combat/CombatSystem.h"
#include "combat/DamageRecord.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/TextDirectory.h"
#include "world/UniverseSystem.h"
#include "screens/UITextMessage.h"
#include "support/LandscapeTestFile.h"
#include "support/PersonHudWorld.h"

namespace
{
// Each case builds its own Fight, a scene with the UI and a player of 100 health, so no wounds or
// messages carry over. Hits go through ApplyDamage under the attacker's faction, and the tests
// read back the lost health, the damage record or the message on screen. The healing test skips
// the hits and drives UpdateRegeneration itself. Where the scene is a landscape whose factors
// matter, its planet data must be loaded before the hit or the healing.
constexpr float kDamageOnFootHealth = 100.0f;

// The player and the persons he fights in a scene of a kind.
class Fight
{
public:
    explicit Fight(int kind) : m_world(kind)
    {
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
        // With no difficulty in play, the factors in the tables below are what changes a hit.
        CombatSystem::Get()->SetPlanetDifficulty(CombatSystem::DifficultyNone);
        m_player = Person_(m_world.AddPlayer(Faction_Ostravine));
        // The story knows the player's person through the universe.
        UniverseSystem::Get()->AddMobile(m_player);
    }
    // The player leaves the universe here, while m_world still exists. Members are destroyed after
    // this body, so the universe is not left holding a person whose world is gone.
    ~Fight() { UniverseSystem::Get()->RemoveMobile(m_player); }

    Person* Add(int faction, const Ogre::Vector3& at)
    {
        Person* person = Person_(m_world.Add(faction, at));
        return person;
    }
    // The faction is read from the attacker at the moment of the hit, so SetFaction must come
    // before this call.
    static void Hit(Mobile* target, const Mobile* attacker, float damage)
    {
        DamageSystem::Get()->ApplyDamage(target, damage, DamageType_Impact, attacker->GetMID(),
                                         attacker->GetMobileType(), attacker->GetFaction(), false,
                                         target->GetPosition(), Ogre::ColourValue::White, nullptr);
    }
    static float Lost(const Mobile* mobile) { return kDamageOnFootHealth - mobile->GetHealthData()->m_health; }
    // The text the message screen shows, empty while it is hidden.
    std::string Message() const
    {
        auto* message = m_world.GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : "";
    }

    PersonHudWorld m_world;
    Person* m_player = nullptr;

private:
    // Gives the person 100 maximum and current health, the figure Lost subtracts from, and hands
    // the same pointer back so that it can wrap the call that adds him.
    static Person* Person_(Person* person)
    {
        person->GetHealthData()->m_maxHealth = kDamageOnFootHealth;
        person->GetHealthData()->m_health = kDamageOnFootHealth;
        return person;
    }
};

// A planet of the story whose factors favour each side differently.
std::string StoryPlanet(bool resourcePlanet)
{
    std::string file = LandscapeTestFile("<m_fDamMultFreeNations>1.5</m_fDamMultFreeNations>"
                                         "<m_fDamMultOstravine>2.5</m_fDamMultOstravine>"
                                         "<m_fDamMultZid>0.5</m_fDamMultZid>"
                                         "<m_fDamMultDroneUnity>2</m_fDamMultDroneUnity>");
    // The 22 is the length of the text searched for, up to the end of "false". If the landscape
    // file lacked that text, find would return npos and replace would throw.
    if (resourcePlanet)
        file.replace(file.find("<resource_planet>false"), 22, "<resource_planet>true");
    return file;
}
}

TEST(DamageOnFoot, ThePlayersHitsOnAStoryPlanetTakeItsFactorForHisSide)
{
    struct Case
    {
        const char* what;
        int kind;
        bool resourcePlanet;
        bool byPlayer;
        int faction;
        float lost;
    };
    // Each hit deals 10, so the loss shows the factor: 2.5 for Ostravine gives 25, 0.5 for Zid
    // gives 5. Dade Ruvizuz goes by the Free Nations factor and Zozar Ovizo by that of the Drone
    // Unity. The 9.3 in the last row is the ground factor of 0.93, which the player of that side
    // escapes.
    const Case cases[] = {
        {"the player of Dade Ruvizuz", Scene::KindLandscape, false, true, Faction_DadeRuvizuz, 15.0f},
        {"the player of Ostravine", Scene::KindLandscape, false, true, Faction_Ostravine, 25.0f},
        {"the player of Zid", Scene::KindLandscape, false, true, Faction_Zid, 5.0f},
        // The player is spared the ground factor of his side.
        {"the player of Zozar Ovizo", Scene::KindLandscape, false, true, Faction_ZozarOvizo, 20.0f},
        {"the player of a side without a factor", Scene::KindLandscape, false, true, Faction_Pirate, 10.0f},
        {"the player on a resource planet", Scene::KindLandscape, true, true, Faction_Ostravine, 10.0f},
        {"the player in a station", Scene::KindStation, false, true, Faction_Ostravine, 10.0f},
        {"somebody else of Ostravine", Scene::KindLandscape, false, false, Faction_Ostravine, 10.0f},
        {"somebody else of Zozar Ovizo", Scene::KindLandscape, false, false, Faction_ZozarOvizo, 9.3f},
    };
    for (const Case& c : cases)
    {
        Fight fight(c.kind);
        // The cast holds for a landscape scene alone, so the station case must skip it.
        if (c.kind == Scene::KindLandscape)
            static_cast<Landscape&>(fight.m_world.GetScene()).LoadXML(ParseXml(StoryPlanet(c.resourcePlanet)));
        Person* attacker = c.byPlayer ? fight.m_player : fight.Add(c.faction, Ogre::Vector3(-3, 0, 0));
        // The player joins every Fight as Ostravine, so the case's faction is set on him before
        // the hit reads it.
        attacker->SetFaction(c.faction);
        Person* foe = fight.Add(Faction_Alien, Ogre::Vector3(3, 0, 0));
        Fight::Hit(foe, attacker, 10.0f);
        EXPECT_NEAR(Fight::Lost(foe), c.lost, 1e-4f) << c.what;
        const DamageRecordEntry* entry = foe->GetHealthData()->GetDamageRecord().GetMostRecentEntry();
        ASSERT_NE(entry, nullptr) << c.what;
        // The record keeps the damage after the factor, the same amount the health lost.
        EXPECT_NEAR(entry->m_damage, c.lost, 1e-4f) << c.what;
    }
}

TEST(DamageOnFoot, KillingOneOfHisOwnShowsThePlayerFriendlyFireForThreeSeconds)
{
    struct Case
    {
        const char* what;
        int victimFaction;
        bool byPlayer;
        float damage;
        bool shown;
    };
    // Against 100 health, 150 kills and 50 leaves the victim at 50. Every row but the first
    // changes one condition, and each change alone keeps the message away.
    const Case cases[] = {
        {"the player kills one of his side", Faction_Ostravine, true, 150.0f, true},
        {"the player only wounds one of his side", Faction_Ostravine, true, 50.0f, false},
        {"the player kills a foe", Faction_Alien, true, 150.0f, false},
        {"somebody else kills one of the player's side", Faction_Ostravine, false, 150.0f, false},
    };
    for (const Case& c : cases)
    {
        Fight fight(Scene::KindLandscape);
        Person* victim = fight.Add(c.victimFaction, Ogre::Vector3(3, 0, 0));
        const Person* attacker = c.byPlayer ? fight.m_player : fight.Add(Faction_Alien, Ogre::Vector3(-3, 0, 0));
        Fight::Hit(victim, attacker, c.damage);
        const std::string expected = c.shown ? TextDirectory::Get()->LookupText("FRIENDLY_FIRE") : "";
        EXPECT_EQ(fight.Message(), expected) << c.what;
        // The timing below applies to a message that is up, so the other cases end here.
        if (!c.shown)
            continue;
        EXPECT_FALSE(expected.empty()) << "the game has words for it";
        // 29 frames of 0.1 s reach 2.9 s, just short of the three seconds. The 25 that follow
        // bring it to 5.4 s, leaving ample time for the fade.
        fight.m_world.Frames(29, 0.1f);
        EXPECT_EQ(fight.Message(), expected) << "still up before three seconds";
        fight.m_world.Frames(25, 0.1f);
        EXPECT_EQ(fight.Message(), "") << "gone after three seconds and the fade";
    }

    // On the Wild side killing one's own is no friendly fire.
    Fight wild(Scene::KindLandscape);
    wild.m_player->SetFaction(Faction_Wild);
    Person* beast = wild.Add(Faction_Wild, Ogre::Vector3(3, 0, 0));
    Fight::Hit(beast, wild.m_player, 150.0f);
    // Makes sure the beast died, since a mere wound would show no message either.
    EXPECT_LE(beast->GetHealthData()->m_health, 0.0f);
    EXPECT_EQ(wild.Message(), "");
}

TEST(DamageOnFoot, ThePlayerHealsTwiceAsFastOnAStoryPlanet)
{
    struct Case
    {
        const char* what;
        int kind;
        bool resourcePlanet;
        float perSecond;  // a bar of 150 filled in 300 s by the player
    };
    // The plain rate is 150 / 300 = 0.5 a second, doubled to 1 on a story planet. Over the two
    // seconds below, health rises from 100 to 102 there and to 101 elsewhere.
    const Case cases[] = {
        {"on a story planet", Scene::KindLandscape, false, 1.0f},
        {"on a resource planet", Scene::KindLandscape, true, 0.5f},
        {"in a station", Scene::KindStation, false, 0.5f},
    };
    for (const Case& c : cases)
    {
        Fight fight(c.kind);
        if (c.kind == Scene::KindLandscape)
            static_cast<Landscape&>(fight.m_world.GetScene()).LoadXML(ParseXml(StoryPlanet(c.resourcePlanet)));
        HealthData& health = *fight.m_player->GetHealthData();
        // The expected rates rest on this fill time of 300 s, so the test stops here if the
        // player's differs.
        ASSERT_FLOAT_EQ(health.GetSecFullHealthRegen(), 300.0f);
        // The maximum is raised above the current health to leave room for healing; at 100 of 100
        // no gain could be seen.
        health.m_maxHealth = 150.0f;
        health.m_health = 100.0f;
        DamageSystem::Get()->UpdateRegeneration(fight.m_player, 2.0f);
        EXPECT_FLOAT_EQ(health.m_health, 100.0f + 2.0f * c.perSecond) << c.what;
    }
}
