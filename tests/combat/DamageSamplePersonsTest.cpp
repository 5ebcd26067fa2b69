// Hits on and blows by the game's own person templates (person.xml with its
// action maps and factions), on real persons standing in a physics scene:
// which hits make a person flinch, what an unarmed person's fist does, and
// the sparks a hurt mech strikes.
#include <gtest/gtest.h>

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>

#include "combat/BulletSystem.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DamageRecord.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/TimeSystem.h"
#include "items/EquipmentSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "physics/PersonMovementData.h"
#include "strategy/FactionSystem.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/TestSupport.h"

namespace
{
constexpr float kDamageSamplePersonsHealth = 1000.0f;

class SamplePersonsTest : public ::testing::Test
{
protected:
    SamplePersonsTest()
    {
        const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        FactionSystem::Get()->LoadXML(XML::OpenDocument(sheets + "faction.xml", "factions"));
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "action.xml", "action_maps"));
        world.LoadGameTemplates();
        world.GetScene().SetActive(true);
        // No difficulty: hits land as dealt.
        CombatSystem::Get()->SetPlanetDifficulty(CombatSystem::DifficultyNone);
        TimeSystem::Get()->SetGameTime(50.0f);
        // The sparks a hurt mech strikes (the particle scripts are not read
        // here).
        Ogre::ParticleSystemManager& particles = Ogre::ParticleSystemManager::getSingleton();
        if (!particles.getTemplate("Explosion/Sparks"))
            particles.createTemplate("Explosion/Sparks", Ogre::RGN_DEFAULT)->addEmitter("Point")->setEmissionRate(20);
    }

    // A person of a game template, with health enough for every hit.
    Person* Add(const std::string& templateName, const Ogre::Vector3& at)
    {
        const Person* tmpl = PersonFactory::Get()->FindTemplate(templateName);
        EXPECT_NE(tmpl, nullptr) << templateName;
        if (!tmpl)
            return nullptr;
        Person* person = world.AddPerson(*tmpl, at);
        person->GetHealthData()->m_maxHealth = kDamageSamplePersonsHealth;
        person->GetHealthData()->m_health = kDamageSamplePersonsHealth;
        return person;
    }

    static float Lost(const Mobile* mobile) { return kDamageSamplePersonsHealth - mobile->GetHealthData()->m_health; }
    void Settle() const { world.Run(1.0f / 60.0f); }

    // Without gravity nobody falls while the steps run.
    PersonTestWorld world{Scene::KindNone, 0.0f};
};

WeaponStats WeaponOfType(int fireType, bool alwaysFlinch = false)
{
    WeaponStats weapon;
    if (alwaysFlinch)
        weapon.LoadXML(ParseElement("<weapon_stats><m_bAlwaysInvokeDamageAction>true</m_bAlwaysInvokeDamageAction>"
                                    "</weapon_stats>"));
    weapon.SetFireType(fireType);
    return weapon;
}
}

TEST_F(SamplePersonsTest, APersonFlinchesFromHitsOverItsThresholdSaveThoseItShrugsOff)
{
    // A colonist flinches from 5 up; a crawler ignores shots, a sentry mech
    // blows (fists, melee weapons, tendrils) whatever their size.
    const WeaponStats bullet = WeaponOfType(FireType_Bullet), reflected = WeaponOfType(FireType_Shield),
                      rocket = WeaponOfType(FireType_Rocket), blade = WeaponOfType(FireType_Melee),
                      tendril = WeaponOfType(FireType_Tendril), stunner = WeaponOfType(FireType_Bullet, true);
    struct Case
    {
        const char* what;
        const char* person;
        float damage;
        const WeaponStats* weapon;
        bool flinches;
    };
    const Case cases[] = {
        {"a colonist's scratch", "colonist", 4.0f, &bullet, false},
        {"a colonist's wound", "colonist", 5.0f, &bullet, true},
        {"a colonist punched", "colonist", 30.0f, nullptr, true},
        {"a crawler shot", "crawler", 30.0f, &bullet, false},
        {"a crawler hit by its reflected shot", "crawler", 30.0f, &reflected, false},
        {"a crawler hit by a rocket", "crawler", 30.0f, &rocket, true},
        {"a crawler cut", "crawler", 30.0f, &blade, true},
        {"a crawler shot by a stunning gun", "crawler", 1.0f, &stunner, true},
        {"a mech cut", "sentry mech", 30.0f, &blade, false},
        {"a mech punched", "sentry mech", 30.0f, nullptr, false},
        {"a mech drained", "sentry mech", 30.0f, &tendril, false},
        {"a mech shot", "sentry mech", 30.0f, &bullet, true},
    };
    Person* attacker = Add("ostravine pilot", Ogre::Vector3(0.0f, 0.0f, 40.0f));
    ASSERT_NE(attacker, nullptr);
    float x = 0.0f;
    for (const Case& c : cases)
    {
        Person* target = Add(c.person, Ogre::Vector3(x += 10.0f, 0.0f, 0.0f));
        ASSERT_NE(target, nullptr);
        ASSERT_FALSE(target->GetActionData()->IsActionRequested(ActionType_Damaged));
        DamageSystem::Get()->ApplyDamage(target, c.damage, DamageType_Impact, attacker->GetMID(), MobileType_Person,
                                         Faction_Alien, false, target->GetPosition(), Ogre::ColourValue::White,
                                         c.weapon);
        EXPECT_FLOAT_EQ(Lost(target), c.damage) << c.what << ": the hit landed";
        EXPECT_EQ(target->GetActionData()->IsActionRequested(ActionType_Damaged), c.flinches) << c.what;
    }
}

TEST_F(SamplePersonsTest, AnUnarmedPersonOfEachFightingKindHurtsAFoeAheadWithItsFist)
{
    // Each attacker is the player's person (who strikes whoever stands in
    // front), with a foe two paces ahead and another behind, far from the
    // other pairs.
    struct Case
    {
        const char* attacker;
        int foeFaction;
    };
    const Case cases[] = {
        {"ostravine pilot", Faction_Alien},  {"sentry mech", Faction_Alien},     {"crawler", Faction_Ostravine},
        {"swamp lizard", Faction_Ostravine}, {"alienlegion", Faction_Ostravine},
    };
    float x = 0.0f;
    for (const Case& c : cases)
    {
        const Ogre::Vector3 at(x += 30.0f, 0.0f, 0.0f);
        Person* attacker = Add(c.attacker, at);
        ASSERT_NE(attacker, nullptr);
        // Unarmed.
        ASSERT_EQ(EquipmentSystem::Get()->GetEquippedWeapon(attacker), nullptr) << c.attacker;
        Person* foe = Add("colonist", at + Ogre::Vector3(0.0f, 0.0f, -2.0f));
        Person* behind = Add("colonist", at + Ogre::Vector3(0.0f, 0.0f, 2.0f));
        foe->SetFaction(c.foeFaction);
        behind->SetFaction(c.foeFaction);
        world.Control(attacker);
        Settle();
        DamageSystem::Get()->ApplyMeleeAttack(attacker);

        const CombatData& fists = *PersonFactory::Get()->FindTemplate(c.attacker)->GetCombatData();
        EXPECT_GT(fists.GetMeleeDamage(), 0.0f) << c.attacker;
        EXPECT_FLOAT_EQ(Lost(foe), fists.GetMeleeDamage()) << c.attacker;
        EXPECT_FLOAT_EQ(Lost(behind), 0.0f) << c.attacker;
        const DamageRecordEntry* entry = foe->GetHealthData()->GetDamageRecord().GetMostRecentEntry();
        ASSERT_NE(entry, nullptr) << c.attacker;
        EXPECT_EQ(entry->m_damager, attacker->GetMID());
        // A struck person shows the tint its own kind shows under blows.
        EXPECT_EQ(entry->m_colour, foe->GetCombatData()->GetMeleeDamageShaderColour()) << c.attacker;
        EXPECT_NE(entry->m_colour, Ogre::ColourValue::White) << c.attacker;
    }
}

// A sentry mech's bullet box stands square round its body: a shot past the
// top of its rounded capsule, at its shoulder, still strikes it and takes
// the damage off; the same body without the box lets that shot fly by, and
// is struck where its capsule is.
TEST_F(SamplePersonsTest, AShotAtAMechsShoulderPastItsCapsuleStrikesItsBulletBox)
{
    TempDir files;
    BulletSystem::Get()->m_descriptionPath =
        files.Write("bullet.xml", "<bullets><bullet><name>bolt</name><head_material>BaseWhiteNoLighting</head_material>"
                                  "<trail_material>BaseWhiteNoLighting</trail_material><trail_length>10</trail_length>"
                                  "<trail_initial_length>1</trail_initial_length></bullet></bullets>");
    BulletSystem::Get()->Init();
    WeaponStats weapon;
    weapon.LoadXML(ParseElement("<weapon_stats><fire_type>Bullet</fire_type><damage>30</damage>"
                                "<damage_type>Energy</damage_type><bullet_desc>bolt</bullet_desc><speed>300</speed>"
                                "<range>1000</range><fire_delay>0.2</fire_delay><sound_impact>weapon/ray/"
                                "Electricity 8003_04_1.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol>"
                                "<sound_dist_impact_full_vol>10</sound_dist_impact_full_vol></weapon_stats>"));
    const int asserts = world.Asserts();
    const Person* mechTemplate = PersonFactory::Get()->FindTemplate("sentry mech");
    ASSERT_NE(mechTemplate, nullptr);
    ASSERT_TRUE(mechTemplate->GetMovementData()->HasExtendedBulletBox());
    Person boxless(*mechTemplate);
    boxless.GetMovementData()->extended_bullet_physics_box = Ogre::Vector3::ZERO;

    // Heights and sides from the body's centre: the capsule (radius 0.6,
    // 1.0 between its caps) is 0.24 wide at 1.05 up, the box 0.6 everywhere.
    const Ogre::Vector2 shoulder(1.05f, 0.5f), chest(0.0f, 0.0f);
    struct Case
    {
        const char* what;
        const Person* body;
        Ogre::Vector2 aim;
        bool struck;
    };
    const Case cases[] = {
        {"the mech at its shoulder", mechTemplate, shoulder, true},
        {"the mech without its box at its shoulder", &boxless, shoulder, false},
        {"the mech without its box in the chest", &boxless, chest, true},
    };
    float z = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Ogre::Vector3 at(0.0f, 0.0f, z += 20.0f);
        Person* target = world.AddPerson(*c.body, at);
        target->GetHealthData()->m_maxHealth = kDamageSamplePersonsHealth;
        target->GetHealthData()->m_health = kDamageSamplePersonsHealth;
        Person* shooter = Add("ostravine pilot", at + Ogre::Vector3(-20.0f, 0.0f, 4.0f));
        ASSERT_NE(shooter, nullptr);
        shooter->SetFaction(Faction_Alien);
        Settle();

        const Ogre::Vector3 from = at + Ogre::Vector3(-10.0f, c.aim.x, c.aim.y);
        ASSERT_NE(
            BulletSystem::Get()->FireBullet(shooter, from, Ogre::Vector3::UNIT_X, target, weapon, 1.0f, false, true),
            nullptr);
        // Half a second takes the shot well past where the body stands.
        for (int frame = 0; frame < 30; ++frame)
        {
            TimeSystem::Get()->AddGameTime(1.0f / 60.0f);
            PhysicsSystem::Get()->Tick(1.0f / 60.0f);
            BulletSystem::Get()->Update(1.0f / 60.0f);
        }
        EXPECT_EQ(Lost(target) > 0.0f, c.struck) << "lost " << Lost(target);
        BulletSystem::Get()->DestroyAllBullets();
    }
    EXPECT_EQ(world.Asserts(), asserts);
}

// The sample's sentry mech strikes sparks where an energy shot hurts it, one
// effect for every such hit, and none from a blow.
TEST_F(SamplePersonsTest, AnEnergyShotStrikesTheSentryMechsSparksAndABlowDoesNot)
{
    Person* mech = Add("sentry mech", Ogre::Vector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(mech, nullptr);
    HealthData& health = *mech->GetHealthData();
    const auto sparksOn = [&] {
        int count = 0;
        for (const auto& entry : world.GetSceneManager()->getMovableObjectIterator("ParticleSystem"))
        {
            const auto* system = static_cast<const Ogre::ParticleSystem*>(entry.second);
            count += system->getName().find("Damage Particles: Energy") != std::string::npos &&
                     system->getName().find(mech->GetDebugName()) != std::string::npos;
        }
        return count;
    };
    const int asserts = world.Asserts();
    EXPECT_EQ(health.GetDamageParticles(DamageType_Impact), nullptr) << "a blow strikes no sparks";
    particles::ParticleEffect* sparks = health.GetDamageParticles(DamageType_Energy);
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(health.GetDamageParticles(DamageType_Energy), sparks) << "the next shot's sparks are the same effect";
    EXPECT_EQ(sparksOn(), 1);
    EXPECT_EQ(world.Asserts(), asserts);
}
