// Persons' guns on the real libraries (Bullet physics, Ogre without a window,
// OpenAL on the loopback device): shots from the selected gun at the
// shooter's target, the magazine, the barrels fired in turn, the charged
// shot and the reload with its sound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "ai/TacticData.h"
#include "combat/DamageRecord.h"
#include "combat/HealthData.h"
#include "items/Effect.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/Gun.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "platform/audio/AudioTestSupport.h"
#include "sound/SoundSystem.h"
#include "strategy/FactionSystem.h"
#include "core/MathUtil.h"
#include "input/InputSystem.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "objects/Flier.h"
#include "objects/FlierFactory.h"
#include "input/PersonController.h"
#include "render/PersonCam.h"
#include "support/PersonWorld.h"
#include "world/SceneCameraWorld.h"
#include "support/TestItems.h"
#include "support/LoopbackSound.h"
#include "support/TestSupport.h"

namespace
{
// Fires guns held by test persons through the real CombatSystem and checks what comes of it: live
// bullets, rounds left, health lost, aim, camera kick and saved data. The fixture loads factions,
// bullet looks and a small item table. Its guns share damage, speed and range and differ in the
// one trait a test needs. A test adds a shooter and target, calls Fire or FireChargedGun, then
// either inspects the bullets before time moves or steps the game until they land. The systems are
// singletons, so what a test or loop pass leaves in them has to be cleared before the next.
const char* const kPersonGunsDescriptions = R"(<bullets>
  <bullet><name>slug</name><head_material>BaseWhiteNoLighting</head_material>
    <trail_material>BaseWhiteNoLighting</trail_material><trail_length>2</trail_length>
    <trail_initial_length>1</trail_initial_length></bullet>
</bullets>)";

// Accurate guns whose shots fly at 200 units a second.
const char* const kPersonGunsGuns = R"(<items>
  <gun><name>rifle</name><description>rifle</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><damage>25</damage><damage_type>Impact</damage_type>
      <bullet_desc>slug</bullet_desc><speed>200</speed><range>300</range><degrees_inaccuracy>0</degrees_inaccuracy>
      <max_ammo>3</max_ammo><ammo>3</ammo><sound_reload>weapon/reload.wav</sound_reload></weapon_stats></gun>
  <gun><name>endless</name><description>endless</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><damage>25</damage><damage_type>Impact</damage_type>
      <bullet_desc>slug</bullet_desc><speed>200</speed><range>300</range><degrees_inaccuracy>0</degrees_inaccuracy>
      <max_ammo>0</max_ammo></weapon_stats></gun>
  <gun><name>lance</name><description>lance</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><damage>25</damage><damage_type>Impact</damage_type>
      <bullet_desc>slug</bullet_desc><speed>200</speed><range>300</range><degrees_inaccuracy>0</degrees_inaccuracy>
      <attack_action>SlowChargedWeapon</attack_action><need_full_charge_to_fire>true</need_full_charge_to_fire>
      <max_ammo>5</max_ammo><ammo>5</ammo></weapon_stats></gun>
  <gun><name>kicker</name><description>kicker</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><damage>25</damage><damage_type>Impact</damage_type>
      <bullet_desc>slug</bullet_desc><speed>200</speed><range>300</range><degrees_inaccuracy>0</degrees_inaccuracy>
      <degrees_recoil>1</degrees_recoil><added_pitch_recoil_per_sec>2</added_pitch_recoil_per_sec>
      <max_pitch_recoil>3</max_pitch_recoil><added_heading_recoil_per_sec>2</added_heading_recoil_per_sec>
      <max_heading_recoil>3</max_heading_recoil></weapon_stats></gun>
  <gun><name>scatter</name><description>scatter</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><damage>25</damage><damage_type>Impact</damage_type>
      <bullet_desc>slug</bullet_desc><speed>200</speed><range>300</range><degrees_inaccuracy>20</degrees_inaccuracy>
      <max_ammo>0</max_ammo></weapon_stats></gun>
  <gun><name>launcher</name><description>launcher</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Rocket</fire_type><damage>25</damage><damage_type>Impact</damage_type>
      <bullet_desc>slug</bullet_desc><speed>200</speed><range>300</range><degrees_inaccuracy>0</degrees_inaccuracy>
      <max_ammo>0</max_ammo></weapon_stats></gun>
  <gun><name>mortar</name><description>mortar</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Rocket</fire_type><damage>25</damage><damage_type>Impact</damage_type>
      <bullet_desc>slug</bullet_desc><speed>200</speed><range>300</range><degrees_inaccuracy>0</degrees_inaccuracy>
      <attack_action>SlowChargedWeapon</attack_action><max_ammo>0</max_ammo></weapon_stats></gun>
  <gun><name>mechbuster</name><description>mechbuster</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><damage>25</damage><damage_type>Impact</damage_type>
      <bullet_desc>slug</bullet_desc><speed>200</speed><range>300</range><degrees_inaccuracy>0</degrees_inaccuracy>
      <mech_damage_multiplier>2</mech_damage_multiplier><max_ammo>0</max_ammo></weapon_stats></gun>
  <weapon><name>knife</name><description>knife</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Melee</fire_type><damage>10</damage></weapon_stats></weapon>
</items>)";

// Members are built before the constructor body and destroyed after the destructor body. The world
// therefore already stands when the data is loaded, and still stands when the bullets are
// destroyed.
class PersonGuns : public ::testing::Test
{
protected:
    // Far from the 300 Hz of the hum, so that ToneLevel can pick out the reload while dozens of
    // hums play.
    static constexpr double kReloadHz = 1100.0;
    PersonGuns()
    {
        // Who is hostile to whom comes from the game's own faction table, so the tests that rely
        // on Ostravine and the aliens being enemies depend on that data.
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        // Each gun in the item table names "slug" as its bullet_desc, and this is where that
        // description comes from.
        BulletSystem::Get()->m_descriptionPath = m_files.Write("media/bullet.xml", kPersonGunsDescriptions);
        BulletSystem::Get()->Init();
        LoadTestItems(kPersonGunsGuns);
        m_template = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    }
    ~PersonGuns() override
    {
        // Bullets belong to a singleton and would outlive the fixture, so they are destroyed here,
        // while the world they fly in still exists.
        BulletSystem::Get()->DestroyAllBullets();
        CameraSystem::Get()->SetWatchedMID(0);
        InputSystem::Get()->SetControlledMID(0);
        // Empty unless StartSound ran. The working directory is restored here because m_files, the
        // directory the sound test works with, is destroyed only after this body.
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }

    // A person of the faction at a point, facing -Z, with full health.
    Person* Add(int faction, const Ogre::Vector3& at)
    {
        Person* person = m_world.AddPerson(*m_template, at);
        person->SetPosition(at);
        person->SetFaction(faction);
        // A full health of 100 lets a test read the damage taken as 100 minus the health left.
        person->GetHealthData()->m_maxHealth = 100.0f;
        person->GetHealthData()->m_health = 100.0f;
        return person;
    }

    // A shooter at the origin holding the gun, aimed at a hostile person
    // 20 units ahead.
    Person* AddShooter(const std::string& gun)
    {
        // Each call adds a new pair at the same two points and points m_target at the new target;
        // earlier pairs stay in the world. A loop that lets its shots fly must first move the old
        // pair out of the line of fire.
        Person* shooter = Add(Faction_Ostravine, Ogre::Vector3::ZERO);
        EquipmentData* equipment = shooter->GetEquipmentData();
        equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem(gun));
        equipment->SetSelectedWeaponSlot(1);
        m_target = Add(FactionSystem::kFactionAlien, Ogre::Vector3(0.0f, 0.0f, -20.0f));
        shooter->GetCombatData()->SetTarget(m_target->GetMID());
        return shooter;
    }

    // Reads slot 1, the slot AddShooter fills. The cast is unchecked, so the slot must hold a gun;
    // a person with the knife or with nothing there must not be passed. The reference is to the
    // gun's own stats, so a change through it changes the gun.
    static WeaponStats& Stats(Person* person)
    {
        return static_cast<Gun*>(person->GetEquipmentData()->GetItem(1))->GetWeaponStats();
    }
    // The vector is a copy, but the pointers are to the live bullets. Take the list anew after a
    // shot or an update, and keep no pointer past DestroyAllBullets or a Run in which the bullet
    // may land.
    static std::vector<Bullet*> Shots() { return BulletSystem::Get()->GetBullets(); }

    // Game frames of physics and shots.
    void Run(int frames, float dt = 1.0f / 60.0f) const
    {
        // The clock moves first, so physics and bullets both see the new time. Thirty frames of
        // 1/60 are half a second, in which a shot at 200 units a second covers 100 units, five
        // times the distance to the usual target.
        for (int i = 0; i < frames; ++i)
        {
            TimeSystem::Get()->AddGameTime(dt);
            PhysicsSystem::Get()->Tick(dt);
            BulletSystem::Get()->Update(dt);
        }
    }

    // The level of a tone in the next tenth of a second of the mix.
    static double ToneLevel(double hz)
    {
        // Rendering moves the mix onward, so two calls in a row measure two successive stretches
        // of sound and not the same one twice.
        return audiotest::ToneLevel(audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410), hz);
    }

    // The sound system on the loopback device, with a tone as the reload
    // and another as a hum.
    void StartSound()
    {
        const std::vector<char> reload = audiotest::MakeToneFile(kReloadHz, 2.0, 0.5f);
        m_files.Write("media/sound/weapon/reload.wav", std::string(reload.begin(), reload.end()));
        const std::vector<char> hum = audiotest::MakeToneFile(300.0, 4.0, 0.5f);
        m_files.Write("media/sound/weapon/hum.wav", std::string(hum.begin(), hum.end()));
        // The returned directory is the one to go back to; the destructor takes a value here as
        // the sign that the directory was changed.
        m_oldCwd = StartLoopbackSound(m_files);
    }

    TempDir m_files;
    std::string m_oldCwd;
    PersonWorld m_world;
    std::unique_ptr<Person> m_template;
    Person* m_target = nullptr;
};
}

// Follows one round from trigger to wound. The first checks run before any time passes, while the
// bullet is still in the list; after Run it must be gone, with the target hurt and the shooter
// not.
TEST_F(PersonGuns, AShotAtTheTargetFliesHitsItAndUsesOneRound)
{
    Person* shooter = AddShooter("rifle");
    ASSERT_EQ(3, Stats(shooter).GetAmmo());
    CombatSystem::Get()->Fire(shooter);

    ASSERT_EQ(1u, Shots().size());
    EXPECT_EQ(shooter->GetMID(), Shots()[0]->m_shooterMID);
    EXPECT_EQ(m_target->GetMID(), Shots()[0]->m_targetMID);
    // The z part of a unit vector below -0.99 means within about 8 degrees of straight ahead,
    // which leaves room for a muzzle that is not level with the point aimed at.
    EXPECT_LT(Shots()[0]->m_velocity.normalisedCopy().z, -0.99f);
    EXPECT_EQ(2, Stats(shooter).GetAmmo());
    Run(30);
    EXPECT_TRUE(Shots().empty());
    EXPECT_LT(m_target->GetHealthData()->m_health, 100.0f);
    EXPECT_FLOAT_EQ(100.0f, shooter->GetHealthData()->m_health);
}

TEST_F(PersonGuns, TheMagazineLimitsTheShotsUnlessItIsEndless)
{
    struct Case
    {
        const char* gun;
        int triggers;
        size_t shots;
    };
    // The rifle holds 3 rounds, so five triggers give 3 shots and leave 0. The endless gun has a
    // max_ammo of 0, which means no limit: all five triggers fire and its count simply stays at 0.
    for (const Case& c : {Case{"rifle", 5, 3}, Case{"endless", 5, 5}})
    {
        SCOPED_TRACE(c.gun);
        Person* shooter = AddShooter(c.gun);
        // No game time passes between the triggers, so no bullet lands and the list holds every
        // shot fired. It also shows that Fire itself imposes no wait between shots.
        for (int i = 0; i < c.triggers; ++i)
            CombatSystem::Get()->Fire(shooter);
        EXPECT_EQ(c.shots, Shots().size());
        EXPECT_EQ(0, Stats(shooter).GetAmmo());
        // The next case counts its shots from an empty list.
        BulletSystem::Get()->DestroyAllBullets();
    }
}

TEST_F(PersonGuns, WithoutAGunSelectedNothingIsFired)
{
    Person* shooter = Add(Faction_Ostravine, Ogre::Vector3::ZERO);
    // The knife is a weapon in the selected slot but not a gun, while the second person has
    // nothing at all. Fire has to cope with both and make no bullet.
    shooter->GetEquipmentData()->AddItemToSlot(1, ItemFactory::Get()->CreateItem("knife"));
    shooter->GetEquipmentData()->SetSelectedWeaponSlot(1);
    CombatSystem::Get()->Fire(shooter);
    Person* unarmed = Add(Faction_Ostravine, Ogre::Vector3(10.0f, 0.0f, 0.0f));
    CombatSystem::Get()->Fire(unarmed);
    EXPECT_TRUE(Shots().empty());
}

TEST_F(PersonGuns, BarrelsFireInTurnFromTheirOffsets)
{
    Person* shooter = AddShooter("endless");
    // Three barrels at x of -1, 0 and 1. Four shots use barrels 0, 1, 2 and then 0 again, so the
    // start points move to one side three times and the fourth equals the first.
    shooter->GetCombatData()->LoadXML(ParseXml("<combat_data><bullet_offset>-1 1 -1</bullet_offset>"
                                               "<bullet_offset>0 1 -1</bullet_offset>"
                                               "<bullet_offset>1 1 -1</bullet_offset></combat_data>"));
    std::vector<float> sides;
    for (int i = 0; i < 4; ++i)
    {
        CombatSystem::Get()->Fire(shooter);
        sides.push_back(Shots().back()->m_startPosition.x);
    }
    ASSERT_EQ(4u, sides.size());
    EXPECT_LT(sides[0], sides[1]);
    EXPECT_LT(sides[1], sides[2]);
    EXPECT_NEAR(sides[0], sides[3], 1e-3f);
    // Asking where the next shot leaves does not move on to the next barrel.
    const WeaponStats& stats = Stats(shooter);
    // The third argument is what makes this a mere question. With it true the turn stays where it
    // is, so two calls in a row give the same point although the shooter has several barrels.
    const Ogre::Vector3 next = CombatSystem::Get()->GetBulletOrigin(shooter, stats, true, false);
    EXPECT_EQ(next, CombatSystem::Get()->GetBulletOrigin(shooter, stats, true, false));
}

TEST_F(PersonGuns, AChargedShotNeedsNearlyFullCharge)
{
    struct Case
    {
        float charge;
        size_t shots;
        int ammo;
    };
    // The two charges close in on the limit from both sides: 0.96 gives no shot and keeps all 5
    // rounds, 0.97 fires one and leaves 4. A change of the limit beyond this gap fails one of the
    // cases.
    for (const Case& c : {Case{0.96f, 0, 5}, Case{0.97f, 1, 4}})
    {
        SCOPED_TRACE(c.charge);
        Person* shooter = AddShooter("lance");
        ActionData* actions = shooter->GetActionData();
        // The action is set first, as the progress is then added for that same action.
        actions->SetChargeAction(ActionType_SlowChargedWeapon);
        actions->AddChargeProgress(ActionType_SlowChargedWeapon, c.charge);
        CombatSystem::Get()->FireChargedGun(shooter);
        EXPECT_EQ(c.shots, Shots().size());
        EXPECT_EQ(c.ammo, Stats(shooter).GetAmmo());
        // The charge is used up either way.
        EXPECT_EQ(ActionType_None, actions->GetChargeAction());
        BulletSystem::Get()->DestroyAllBullets();
    }
}

TEST_F(PersonGuns, EveryRocketGoneCountsInTheShootersTacticsButBulletsDoNot)
{
    struct Case
    {
        const char* gun;
        bool charged;
        int counted;
    };
    // Rockets and bullets are each fired both plainly and charged. The count thus has to follow
    // the gun's fire_type on both paths, Fire and FireChargedGun.
    for (const Case& c :
         {Case{"launcher", false, 2}, Case{"mortar", true, 2}, Case{"endless", false, 0}, Case{"lance", true, 0}})
    {
        SCOPED_TRACE(c.gun);
        TimeSystem::Get()->SetGameTime(50.0f);
        Person* shooter = AddShooter(c.gun);
        TacticData* tactic = shooter->GetTacticData();
        ASSERT_NE(nullptr, tactic);
        for (int i = 0; i < 2; ++i)
        {
            // The clock starts at 50 and moves a second before each shot, so the shots leave at 51
            // and 52. No bullet update runs in between, which keeps both in the list.
            TimeSystem::Get()->AddGameTime(1.0f);
            if (c.charged)
            {
                shooter->GetActionData()->SetChargeAction(ActionType_SlowChargedWeapon);
                shooter->GetActionData()->AddChargeProgress(ActionType_SlowChargedWeapon, 1.0f);
                CombatSystem::Get()->FireChargedGun(shooter);
            }
            else
                CombatSystem::Get()->Fire(shooter);
        }
        EXPECT_EQ(2u, Shots().size());
        EXPECT_EQ(c.counted, tactic->m_numRocketsFired);
        // The time kept is that of the last rocket, 52 and not 51. A shooter that has fired none
        // still holds -1, which no game time here can equal.
        EXPECT_FLOAT_EQ(c.counted ? 52.0f : -1.0f, tactic->m_timeLastRocketFired);
        BulletSystem::Get()->DestroyAllBullets();
    }
}

TEST_F(PersonGuns, AGunMadeAgainstMechsHitsAMechByItsFactorAndAnyoneElsePlainly)
{
    struct Case
    {
        const char* gun;
        bool mech;
        float damage;
    };
    // The factor needs both the gun and the mech: 25 times 2 is 50 for the mechbuster at a mech,
    // while the same gun at a trooper and a plain gun at a mech both stay at 25.
    for (const Case& c :
         {Case{"mechbuster", true, 50.0f}, Case{"mechbuster", false, 25.0f}, Case{"endless", true, 25.0f}})
    {
        SCOPED_TRACE(std::string(c.gun) + (c.mech ? " at a mech" : " at a trooper"));
        Person* shooter = AddShooter(c.gun);
        if (c.mech)
            m_target->GetCombatData()->LoadXML(ParseXml("<combat_data><is_mech>true</is_mech></combat_data>"));
        ASSERT_EQ(c.mech, m_target->GetCombatData()->IsMech());
        CombatSystem::Get()->Fire(shooter);
        Run(30);
        ASSERT_TRUE(Shots().empty());
        // The target is new in each case, so its latest damage entry can only come from this
        // case's shot.
        const DamageRecordEntry* hit = m_target->GetHealthData()->GetDamageRecord().GetMostRecentEntry();
        ASSERT_NE(nullptr, hit);
        EXPECT_EQ(shooter->GetMID(), hit->m_damager);
        EXPECT_FLOAT_EQ(c.damage, hit->m_damage);
        // The next pair is added at the same points, so this one is moved far below, where it can
        // neither stop the next shot nor be hit by it.
        m_target->SetPosition(Ogre::Vector3(0.0f, -100.0f, 0.0f));
        shooter->SetPosition(Ogre::Vector3(40.0f, -100.0f, 0.0f));
    }
}

TEST_F(PersonGuns, AWildAnimalTurnsOnWhoeverHurtItForTwentyFiveSeconds)
{
    FactionSystem* factions = FactionSystem::Get();
    // Even a side at peace with the wild is fought back for a while.
    factions->AddAlliance(Faction_Wild, Faction_Ostravine);
    Person* hunter = AddShooter("rifle");
    // AddShooter has put an alien where the animal is to stand; it has to leave, or it would take
    // the shot.
    m_target->SetPosition(Ogre::Vector3(50.0f, 0.0f, 0.0f));
    Person* animal = Add(Faction_Wild, Ogre::Vector3(0.0f, 0.0f, -20.0f));
    Person* other = Add(Faction_Wild, Ogre::Vector3(5.0f, 0.0f, -20.0f));
    hunter->GetCombatData()->SetTarget(animal->GetMID());
    TimeSystem::Get()->SetGameTime(100.0f);
    CombatSystem* combat = CombatSystem::Get();
    // Establishes that the alliance holds beforehand, so the hostility found after the shot can
    // only come from the wound.
    EXPECT_FALSE(combat->IsHostile(animal, hunter));
    CombatSystem::Get()->Fire(hunter);
    Run(30);
    ASSERT_LT(animal->GetHealthData()->m_health, 100.0f);
    EXPECT_TRUE(combat->IsHostile(animal, hunter));
    // Only the hurt animal bears the grudge, and only against the hunter.
    EXPECT_FALSE(combat->IsHostile(other, hunter));
    EXPECT_FALSE(combat->IsHostile(animal, other));
    // The shot lands about 0.1 seconds after 100 and Run ends at 100.5. Adding 24 gives 124.5,
    // still within 25 seconds of the hit; adding 2 more gives 126.5, which is past it.
    TimeSystem::Get()->AddGameTime(24.0f);
    EXPECT_TRUE(combat->IsHostile(animal, hunter));
    TimeSystem::Get()->AddGameTime(2.0f);
    EXPECT_FALSE(combat->IsHostile(animal, hunter));
    // The alliance lives in the shared FactionSystem, so it is taken back rather than left for
    // whatever uses the system next.
    factions->RemoveAlliance(Faction_Wild, Faction_Ostravine);
}

TEST_F(PersonGuns, ANeutralMobileFightsNobodyAndNobodyFightsIt)
{
    Person* statue = Add(Faction_Neutral, Ogre::Vector3::ZERO);
    Person* alien = Add(FactionSystem::kFactionAlien, Ogre::Vector3(0.0f, 0.0f, -20.0f));
    Person* soldier = Add(Faction_Ostravine, Ogre::Vector3(5.0f, 0.0f, -20.0f));
    CombatSystem* combat = CombatSystem::Get();
    // Hostility is asked in both directions, since IsHostile looks from one person at another and
    // one answer need not imply the other.
    for (Person* other : {alien, soldier})
    {
        EXPECT_FALSE(combat->IsHostile(statue, other));
        EXPECT_FALSE(combat->IsHostile(other, statue));
    }
    // The counter-check: the same alien and soldier are enemies of each other, so the peace above
    // is due to the neutral side alone.
    EXPECT_TRUE(combat->IsHostile(soldier, alien));
    EXPECT_TRUE(combat->IsHostile(alien, soldier));
}

TEST_F(PersonGuns, AReloadFillsTheMagazineAndIsHeardUnlessTooManySoundsPlay)
{
    StartSound();
    Person* shooter = AddShooter("rifle");
    Stats(shooter).SetAmmo(0);
    SoundSystem* sound = SoundSystem::Get();
    CombatSystem::Get()->AddAmmoToGun(shooter);
    EXPECT_EQ(3, Stats(shooter).GetAmmo());
    EXPECT_GT(ToneLevel(kReloadHz), 0.01);
    // Three seconds of the mix are drawn and thrown away so that the first reload has died out and
    // cannot be mistaken for the next one.
    audiotest::Render(*sound->GetDevice(), 3 * 44100);

    // With 33 other positional sounds playing, a reload nobody watches is
    // silent; the watched person's is still heard.
    for (int i = 0; i < 33; ++i)
        EXPECT_NE(0, sound->PlaySound3DAt("weapon/hum.wav", Ogre::Vector3::ZERO, 2.0f, 1.0f, 0.05f, true, 0.0f, 0.0f));
    // The magazine is already full from the first reload, and still the sound is decided anew on
    // each call. That lets the same shooter be tried unwatched and then watched, with nothing else
    // changed.
    CombatSystem::Get()->AddAmmoToGun(shooter);
    EXPECT_LT(ToneLevel(kReloadHz), 0.005);
    CameraSystem::Get()->SetWatchedMID(shooter->GetMID());
    CombatSystem::Get()->AddAmmoToGun(shooter);
    EXPECT_GT(ToneLevel(kReloadHz), 0.01);
}

TEST_F(PersonGuns, AnAimFarOffTheFacingTurnsOnlyPartOfTheWay)
{
    const Ogre::Vector3 facing = Ogre::Vector3::NEGATIVE_UNIT_Z;
    struct Case
    {
        float degrees;
        float turned;
    };
    // Within 15 degrees the aim is taken as it is; beyond, the facing and the
    // aim are mixed 15/a to a.
    for (const Case& c : {Case{10.0f, 10.0f}, Case{15.0f, 15.0f}, Case{40.0f, 14.8008f}, Case{90.0f, 11.3099f}})
    {
        SCOPED_TRACE(c.degrees);
        const Ogre::Vector3 wanted = Ogre::Quaternion(Ogre::Degree(c.degrees), Ogre::Vector3::UNIT_Y) * facing;
        // The aim is passed seven times too long on purpose of the check below: its length must
        // not count in the mix, and the result must be a unit vector all the same.
        const Ogre::Vector3 aim = CombatSystem::BlendAim(facing, wanted * 7.0f);
        EXPECT_NEAR(1.0f, aim.length(), 1e-4f);
        EXPECT_NEAR(c.turned, facing.angleBetween(aim).valueDegrees(), 0.01f);
        // It turns toward the aim, in the plane of the two.
        EXPECT_LT(aim.x, 0.0f);
        EXPECT_NEAR(0.0f, aim.y, 1e-5f);
    }
}

TEST_F(PersonGuns, ThePlayersViewKicksMoreTheLongerFireIsHeldUpToTheCap)
{
    Person* shooter = AddShooter("kicker");
    // The scene is activated before the camera is made, and the shooter is both controlled and
    // watched, which yields the PersonCam whose pitch is read below. The end of the test undoes
    // these steps.
    m_world.GetScene().SetActive(true);
    SceneCameraWorld::OnSceneActivated(&m_world.GetScene());
    CameraSystem* cameras = CameraSystem::Get();
    cameras->CreateCamera(CameraSystem::CameraType_Basic);
    m_world.Control(shooter);
    cameras->Watch(shooter->GetMID());
    ASSERT_NE(nullptr, cameras->GetCurrentOperator());
    ASSERT_EQ(CameraOperator_Person, cameras->GetCurrentOperator()->GetType());
    PersonCam* cam = static_cast<PersonCam*>(cameras->GetCurrentOperator());
    InputSystem::Get()->SetController(InputSystem::ControllerPerson);
    auto* controller = static_cast<PersonController*>(InputSystem::Get()->GetActiveController());

    struct Case
    {
        float held;
        float kick;
    };
    // 1 degree, growing by 2 a second held, at most 3.
    for (const Case& c : {Case{0.25f, 1.5f}, Case{5.0f, 3.0f}})
    {
        SCOPED_TRACE(c.held);
        controller->StartAttack(ActionType_FastRepeatingWeapon);
        TimeSystem::Get()->AddGameTime(c.held);
        // Pitch and facing are read after the hold and right before the shot, so the differences
        // below contain this one kick and nothing of the case before.
        const float pitch = cam->GetPitch();
        const Ogre::Vector3 facing = shooter->GetDirection();
        CombatSystem::Get()->Fire(shooter);
        EXPECT_FALSE(Shots().empty());
        EXPECT_NEAR(c.kick, std::fabs(cam->GetPitch() - pitch), 1e-3f);
        // The sideways kick turns the person itself while the upward one goes to the camera. The
        // gun has equal values for both, hence the same expected angle.
        EXPECT_NEAR(c.kick, facing.angleBetween(shooter->GetDirection()).valueDegrees(), 0.01f);
        // Ends the hold, so the next case is timed from its own StartAttack.
        controller->StopAttack();
    }
    // The controller goes first, then the camera, and the scene last, so that nothing is left
    // working on a scene that is no longer active.
    InputSystem::Get()->SetController(InputSystem::ControllerNone);
    cameras->DestroyCamera();
    SceneCameraWorld::OnSceneDeactivated();
    m_world.GetScene().SetActive(false);
}

TEST_F(PersonGuns, APersonSavesOnlyTheCombatValuesThatDifferFromItsTemplate)
{
    m_world.LoadTemplates("<people><person><template>gunner</template><mesh>Person.mesh</mesh><combat_data>"
                          "<bullet_offset>0 1 -1</bullet_offset><bullet_offset>1 1 -1</bullet_offset>"
                          "<fire_bone>Hand</fire_bone></combat_data></person></people>");
    Person* gunner = m_world.Spawn("gunner");
    ASSERT_NE(nullptr, gunner);
    const std::string same = xmlp::FormatDocument(gunner->GetCombatData()->SaveXML("combat_data"));
    // The bare names are searched for, so "bullet_offset" also catches the two longer names that
    // contain it. A person that has never fired must save none of them.
    for (const char* key : {"bullet_offset", "fire_bone", "next_bullet_offset", "charged_gun_bullet_offset"})
        EXPECT_EQ(std::string::npos, same.find(key)) << key << " in " << same;

    // Having fired once, the next shot leaves the second barrel, after a
    // load too.
    gunner->GetCombatData()->GetBulletOffset(nullptr, false, false);
    const XmlElement saved = gunner->GetCombatData()->SaveXML("combat_data");
    // Here the full tag is searched for: the bare name would also match next_bullet_offset, which
    // may now be saved because the turn has moved on from the template's.
    EXPECT_EQ(std::string::npos, xmlp::FormatDocument(saved).find("<bullet_offset>"));
    Person* loaded = m_world.Spawn("gunner", Ogre::Vector3(5.0f, 0.0f, 0.0f));
    loaded->GetCombatData()->LoadXML(saved);
    // The barrels of the loaded person come from its template and the turn from the saved data;
    // together they give the second barrel, 1 1 -1. Passing true asks without moving the turn.
    EXPECT_EQ(Ogre::Vector3(1.0f, 1.0f, -1.0f), loaded->GetCombatData()->GetBulletOffset(nullptr, true, false));
}

namespace
{
// A skill row of the skill file with only what the shot reads.
std::string SkillRow(const char* name, const char* modifier)
{
    // The texts are pasted in as they are, so they must not contain characters that XML treats as
    // markup.
    return std::string("<skill><name>") + name +
           "</name><description>d</description><icon>i</icon>"
           "<icon_disabled>i</icon_disabled><ui_slot>s</ui_slot><modifier>" +
           modifier + "</modifier></skill>";
}
}

TEST_F(PersonGuns, TheAccuracySkillNarrowsEveryShotsSpreadByItsModifier)
{
    SkillDirectory::Get()->LoadXML(ParseXml("<skills>" + SkillRow("Accuracy", "4") + "</skills>"));
    Person* shooter = AddShooter("scatter");
    // The line from the muzzle to the target's aim point is the path of a shot with no spread.
    // Each shot's stray is its angle to this line, so it has to start at the muzzle and not at the
    // person's position.
    const Ogre::Vector3 origin = CombatSystem::Get()->GetBulletOrigin(shooter, Stats(shooter), true, false);
    const Ogre::Vector3 aim = (m_target->GetPosition() + m_target->GetAimOffset() - origin).normalisedCopy();
    // The same random draws with and without the skill: each shot strays a
    // quarter as far with it.
    const auto strays = [&]() {
        // Reseeding makes shot i of both runs use the same draws, so the runs can be compared shot
        // by shot. Anything that draws an extra random number in only one of them would break the
        // pairing.
        MathUtil::SeedRandom(11);
        std::vector<float> degrees;
        for (int i = 0; i < 12; ++i)
        {
            CombatSystem::Get()->Fire(shooter);
            degrees.push_back(aim.angleBetween(Shots().back()->m_velocity.normalisedCopy()).valueDegrees());
        }
        BulletSystem::Get()->DestroyAllBullets();
        return degrees;
    };
    const std::vector<float> unskilled = strays();
    shooter->GetSkillData()->LoadXML(ParseXml("<skill_data><skill>Accuracy</skill></skill_data>"));
    ASSERT_TRUE(SkillSystem::Get()->HasSkill(shooter, "Accuracy"));
    const std::vector<float> skilled = strays();
    ASSERT_EQ(unskilled.size(), skilled.size());
    float widest = 0.0f;
    for (size_t i = 0; i < skilled.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_LE(unskilled[i], 20.01f);
        // The modifier of 4 divides the spread: a shot that strays 12 degrees without the skill
        // strays 3 with it.
        EXPECT_NEAR(unskilled[i] / 4.0f, skilled[i], 0.02f);
        widest = std::max(widest, unskilled[i]);
    }
    // Guards the comparison above, which would hold trivially if all the draws were close to zero.
    EXPECT_GT(widest, 8.0f) << "the draws spread the shots";
}

TEST_F(PersonGuns, CriticalShotMakesEveryShotHitHarderAndBerserkOnlyWhileItsEffectRuns)
{
    SkillDirectory::Get()->LoadXML(ParseXml("<skills>" + SkillRow("Critical Shot", "1.5") + SkillRow("Berserk", "1.4") +
                                            SkillRow("Accuracy", "1") + "</skills>"));
    EffectSystem::Get()->LoadXML(
        ParseXml("<effects><effect><ID>rage</ID><type>Berserk</type><duration>100</duration></effect></effects>"));
    // One shot of a shooter with those skills at a hostile of its own, in a
    // lane of its own: what the hostile lost.
    float lane = 0.0f;
    // Each call adds a fresh pair 5 units further along x, so no wound, skill or effect from an
    // earlier call reaches the next, and old targets stand outside the new line of fire.
    const auto shotDamage = [&](const std::string& skills, bool berserk) {
        lane += 5.0f;
        Person* shooter = Add(Faction_Ostravine, Ogre::Vector3(lane, 0.0f, 0.0f));
        shooter->GetEquipmentData()->AddItemToSlot(1, ItemFactory::Get()->CreateItem("endless"));
        shooter->GetEquipmentData()->SetSelectedWeaponSlot(1);
        Person* target = Add(FactionSystem::kFactionAlien, Ogre::Vector3(lane, 0.0f, -20.0f));
        shooter->GetCombatData()->SetTarget(target->GetMID());
        if (!skills.empty())
            shooter->GetSkillData()->LoadXML(ParseXml("<skill_data>" + skills + "</skill_data>"));
        if (berserk)
        {
            // Only a person with a cannon (a rapid-fire gun) goes berserk.
            std::unique_ptr<Item> cannon = ItemFactory::Get()->CreateItem("endless");
            // Changes the stats of this one item only. It goes into slot 2 while slot 1 stays
            // selected, so it merely makes the person fit for the effect, and the measured shot
            // still comes from the unchanged gun.
            static_cast<Gun*>(cannon.get())->GetWeaponStats().m_handling.m_attackAction =
                ActionType_FastRepeatingWeapon;
            shooter->GetEquipmentData()->AddItemToSlot(2, std::move(cannon));
            EXPECT_TRUE(EffectSystem::Get()->ApplyEffect(shooter, "rage", 0, 0));
        }
        CombatSystem::Get()->Fire(shooter);
        Run(30);
        EXPECT_TRUE(Shots().empty());
        return 100.0f - target->GetHealthData()->m_health;
    };
    // The factors are measured against this plain shot, so the cases hold whatever the base damage
    // is, as long as the strongest shot does not use up the 100 health.
    const float plain = shotDamage("", false);
    ASSERT_GT(plain, 0.0f);
    struct Case
    {
        const char* skills;
        bool berserk;
        float factor;
    };
    // The bonuses add up instead of multiplying: 1 + 0.5 + 0.4 is 1.9, where 1.5 * 1.4 would give
    // 2.1.
    const Case cases[] = {
        {"<skill>Critical Shot</skill>", false, 1.5f},
        {"<skill>Berserk</skill>", false, 1.0f},
        {"<skill>Berserk</skill>", true, 1.4f},
        {"<skill>Critical Shot</skill><skill>Berserk</skill>", true, 1.9f},
        // The effect without the skill changes nothing.
        {"", true, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.skills + std::string(c.berserk ? " berserk" : ""));
        EXPECT_NEAR(plain * c.factor, shotDamage(c.skills, c.berserk), 0.01f);
    }
}

TEST_F(PersonGuns, APersonKeepsTheSkillsOfItsTemplateAndSavesOnlyThoseItLearnedBeyond)
{
    SkillDirectory::Get()->LoadXML(
        ParseXml("<skills>" + SkillRow("Accuracy", "2") + SkillRow("Fast Regen", "1.5") + "</skills>"));
    m_world.LoadTemplates("<people><person><template>marksman</template><mesh>Person.mesh</mesh>"
                          "<skill_data><skill>Accuracy</skill></skill_data></person></people>");
    Person* marksman = m_world.Spawn("marksman");
    ASSERT_NE(nullptr, marksman);
    EXPECT_TRUE(SkillSystem::Get()->HasSkill(marksman, "Accuracy"));
    EXPECT_FALSE(SkillSystem::Get()->HasSkill(marksman, "Fast Regen"));
    // The one skill it has comes from the template, so nothing is written although HasSkill is
    // true.
    EXPECT_EQ(std::string::npos, xmlp::FormatDocument(marksman->GetSkillData()->SaveXML("skill_data")).find("<skill>"));

    // Learned beyond the template: saved, and back after a load.
    marksman->GetSkillData()->LoadXML(
        ParseXml("<skill_data><skill>Accuracy</skill><skill>Fast Regen</skill></skill_data>"));
    const XmlElement saved = marksman->GetSkillData()->SaveXML("skill_data");
    Person* loaded = m_world.Spawn("marksman", Ogre::Vector3(5.0f, 0.0f, 0.0f));
    // Shows that a fresh spawn lacks the skill, so finding it after the load proves it came from
    // the saved data.
    EXPECT_FALSE(SkillSystem::Get()->HasSkill(loaded, "Fast Regen"));
    loaded->GetSkillData()->LoadXML(saved);
    EXPECT_TRUE(SkillSystem::Get()->HasSkill(loaded, "Fast Regen"));
    // Loading has to add to the template's skills and not replace them, since the saved data
    // leaves those out.
    EXPECT_TRUE(SkillSystem::Get()->HasSkill(loaded, "Accuracy"));
}

namespace
{
const char* const kFliers =
    "<fliers><flier><template>bat</template><name>Bat</name><mesh>ShipFighter.mesh</mesh>"
    "<weapon_stats><fire_type>Bullet</fire_type><damage>5</damage><damage_type>Impact</damage_type>"
    "<bullet_desc>slug</bullet_desc><speed>300</speed><range>400</range><fire_delay>0.2</fire_delay>"
    "<degrees_inaccuracy>0</degrees_inaccuracy></weapon_stats></flier></fliers>";
}

TEST_F(PersonGuns, AShotAtAFlierLeadsItByTheFlightTimeGiveOrTakeARandomAmount)
{
    FlierFactory::Get()->LoadXML(ParseXml(kFliers));
    Flier* flier = FlierFactory::Get()->Instantiate("bat");
    ASSERT_NE(nullptr, flier);
    // 100 ahead and 10 up, flying along +X at 20 units a second: a shot at
    // 200 a second takes about half a second.
    const Ogre::Vector3 at(0.0f, 10.0f, -100.0f);
    // The flier is placed and given its speed once it is in the scene. A turn of -90 degrees about
    // Y points -Z along +X, which the check after it confirms. No physics step follows in this
    // test, so the flier keeps this position for all the shots.
    flier->SetStoredPosition(at);
    PutInScene(m_world.GetScene(), flier);
    ASSERT_TRUE(flier->AddToScene(&m_world.GetScene()));
    SceneSystem::PlaceMobile(flier, at, Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_Y));
    flier->Body().SetVelocity(20.0f);
    ASSERT_NEAR(1.0f, flier->GetDirection().x, 1e-4f);

    struct Case
    {
        int faction;
        float spread;
    };
    // The spread is the largest random shift of the lead in seconds, and it depends on the
    // shooter's side. With a flight of about 0.5 seconds the lead runs from -1 to 2 for Ostravine
    // and from -0.25 to 1.25 for the aliens; below zero the shot passes behind the flier.
    for (const Case& c : {Case{Faction_Ostravine, 1.5f}, Case{FactionSystem::kFactionAlien, 0.75f}})
    {
        SCOPED_TRACE(c.faction);
        Person* shooter = AddShooter("endless");
        shooter->SetFaction(c.faction);
        shooter->GetCombatData()->SetTarget(flier->GetMID());
        const Ogre::Vector3 aim = flier->GetPosition() + flier->GetAimOffset();
        const float flight = shooter->GetPosition().distance(aim) / 200.0f;
        MathUtil::SeedRandom(3);
        float sum = 0.0f;
        float lowest = 1e9f;
        float highest = -1e9f;
        const int shots = 40;
        for (int i = 0; i < shots; ++i)
        {
            CombatSystem::Get()->Fire(shooter);
            // The list is a temporary, but the bullet itself lives in the BulletSystem, so the
            // reference holds until DestroyAllBullets at the end of the pass.
            const Bullet& shot = *Shots().back();
            // Where the shot crosses the flier's line of flight, in seconds
            // of its flight.
            const Ogre::Vector3 v = shot.m_velocity.normalisedCopy();
            // Follows the shot until its z equals that of the flier. The gap in x there, divided
            // by the flier's 20 units a second, is the lead: crossing 10 units ahead means 0.5
            // seconds.
            const Ogre::Vector3 crossing = shot.m_startPosition + v * ((aim.z - shot.m_startPosition.z) / v.z);
            EXPECT_NEAR(aim.y, crossing.y, 0.2f);
            const float lead = (crossing.x - aim.x) / 20.0f;
            sum += lead;
            lowest = std::min(lowest, lead);
            highest = std::max(highest, lead);
            BulletSystem::Get()->DestroyAllBullets();
        }
        EXPECT_GE(lowest, flight - c.spread - 0.01f);
        EXPECT_LE(highest, flight + c.spread + 0.01f);
        // The range alone would also accept a fixed lead, so the shots must differ from each other
        // as well; the average below then has to lie near the plain flight time.
        EXPECT_GT(highest - lowest, c.spread) << "the random amount varies";
        EXPECT_NEAR(flight, sum / shots, c.spread / 3.0f);
        shooter->SetPosition(Ogre::Vector3(50.0f, -50.0f, 50.0f));
        m_target->SetPosition(Ogre::Vector3(-50.0f, -50.0f, 50.0f));
    }

    // A weapon whose shots have no speed aims where the flier is; a person
    // is never led.
    const Person* shooter = Add(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, 20.0f));
    WeaponStats still;
    const Ogre::Vector3 aim = flier->GetPosition() + flier->GetAimOffset();
    // The lead is distance over shot speed, which has no value at a speed of zero, so the aim
    // point must come back exactly as it went in.
    EXPECT_EQ(aim, CombatSystem::Get()->GetLeadAimPoint(shooter, *flier, aim, still));
    still.m_speed = 200.0f;
    EXPECT_NE(aim, CombatSystem::Get()->GetLeadAimPoint(shooter, *flier, aim, still));
    // The stats now have a speed, so it is the target being a person that leaves the point
    // unchanged.
    EXPECT_EQ(m_target->GetPosition(),
              CombatSystem::Get()->GetLeadAimPoint(shooter, *m_target, m_target->GetPosition(), still));

    // The test owns the flier, so it takes it out of the scene before deleting it; the scene must
    // not be left with a pointer to a deleted mobile.
    flier->RemoveFromScene();
    TakeFromScene(m_world.GetScene(), flier);
    delete flier;
}
