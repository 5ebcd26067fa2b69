// Bomb and flame guns of persons on the real libraries (Bullet physics, an
// Ogre terrain in a window under Xvfb): the thrown bomb leaves the hand,
// flies its arc to where it was aimed, blasts who stands there and scorches
// the ground; the flame setting alight the persons
// in front of the gun at each of its pulses.
#include <gtest/gtest.h>

#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "core/OptionSystem.h"
#include "items/EffectSystem.h"
#include "items/Effect.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/ItemFactory.h"
#include "items/Gun.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "physics/PhysicsFactory.h"
#include "platform/particles/ParticleEffect.h"
#include "strategy/FactionSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonWorld.h"
#include "support/TestItems.h"
#include "world/Landscape.h"

namespace
{
constexpr float kBombsAndFlamesGround = 20.0f;

const char* const kDescriptions = R"(<bullets>
  <bullet><name>lob</name><head_material>BaseWhiteNoLighting</head_material>
    <trail_material>BaseWhiteNoLighting</trail_material></bullet>
</bullets>)";

// A bomb gun thrown from the right hand (20 units a second at most, 60 far,
// a blast 6 wide of 50 at its centre) and a flame gun of four pulses in 2 s.
const char* const kBombsAndFlamesGuns = R"(<items>
  <gun><name>lobber</name><description>lobber</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bomb</fire_type><damage>0</damage><damage_type>Fire</damage_type>
      <attack_action>NonRepeatingWeapon</attack_action>
      <bullet_desc>lob</bullet_desc><speed>20</speed><range>60</range><bullet_radius>0.3</bullet_radius>
      <degrees_inaccuracy>0</degrees_inaccuracy>
      <explosion_radius>6</explosion_radius><explosion_damage>50</explosion_damage>
      <blast_decal_material>Test/Scorch</blast_decal_material><blast_decal_size>6</blast_decal_size>
      <blast_decal_duration>30</blast_decal_duration>
      <bomb_particles>Test/Bomb</bomb_particles><bomb_attach_bone>RightHand</bomb_attach_bone>
      <bomb_max_render_distance>100</bomb_max_render_distance>
      <max_ammo>5</max_ammo><ammo>5</ammo></weapon_stats></gun>
  <gun><name>handless lobber</name><description>lobber</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bomb</fire_type><damage>0</damage><damage_type>Fire</damage_type>
      <bullet_desc>lob</bullet_desc><speed>20</speed><range>60</range><bullet_radius>0.3</bullet_radius>
      <bomb_particles>Test/Bomb</bomb_particles><bomb_attach_bone>NoSuchHand</bomb_attach_bone>
      <bomb_max_render_distance>100</bomb_max_render_distance>
      <max_ammo>5</max_ammo><ammo>5</ammo></weapon_stats></gun>
  <gun><name>torch</name><description>torch</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Flame</fire_type><damage>0</damage><damage_type>Fire</damage_type>
      <degrees_inaccuracy>0</degrees_inaccuracy>
      <flame_particles>Test/Flame</flame_particles><flame_spread_degrees>15</flame_spread_degrees>
      <flame_distance>25</flame_distance><flame_duration_sec>2</flame_duration_sec>
      <flame_detect_pulses>4</flame_detect_pulses><max_ammo>0</max_ammo></weapon_stats></gun>
</items>)";

const char* const kEffects = R"(<effects>
  <effect><ID>Ion Flame Effect</ID><type>Flame</type><modifier>6</modifier><duration>30</duration></effect>
</effects>)";

class BombsAndFlames : public ::testing::Test
{
protected:
    BombsAndFlames()
    {
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        BulletSystem::Get()->m_descriptionPath = m_files.Write("media/bullet.xml", kDescriptions);
        BulletSystem::Get()->Init();
        LoadTestItems(kBombsAndFlamesGuns);
        EffectSystem::Get()->LoadXML(ParseElement(kEffects));
        Ogre::MaterialPtr scorch = Ogre::MaterialManager::getSingleton().create("Test/Scorch", Ogre::RGN_DEFAULT);
        scorch->getTechnique(0)->getPass(0)->createTextureUnitState();
        for (const char* name : {"Test/Bomb", "Test/Flame"})
            Ogre::ParticleSystemManager::getSingleton()
                .createTemplate(name, Ogre::RGN_DEFAULT)
                ->addEmitter("Point")
                ->setEmissionRate(20);
        m_template = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
        TimeSystem::Get()->SetGameTime(100.0f);
        // The ground's physics shape, which the bombs' hit ray meets.
        OptionSystem::Get()->m_alwaysRecalcLandscapePhysics = true;
        PhysicsFactory::Get()->CreateLandscapeActor(m_world.GetScene().AsLandscape());
    }
    ~BombsAndFlames() override
    {
        BulletSystem::Get()->DestroyAllBullets();
        CombatSystem::Get()->OnSceneDeactivated();
        InputSystem::Get()->SetControlledMID(0);
        m_world.GetScene().AsLandscape()->DestroyTerrainDecals();
        Ogre::MaterialManager::getSingleton().remove("Test/Scorch", Ogre::RGN_DEFAULT);
        Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    }

    // A person of the faction standing on the ground at (x, z), facing -Z.
    Person* Add(int faction, float x, float z)
    {
        const Ogre::Vector3 at(x, kBombsAndFlamesGround + 1.0f, z);
        Person* person = m_world.AddPerson(*m_template, at);
        person->SetPosition(at);
        person->SetFaction(faction);
        person->GetHealthData()->m_maxHealth = 100.0f;
        person->GetHealthData()->m_health = 100.0f;
        return person;
    }

    Person* Armed(const std::string& gun, float x, float z)
    {
        Person* person = Add(Faction_Ostravine, x, z);
        EquipmentData* equipment = person->GetEquipmentData();
        equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem(gun));
        equipment->SetSelectedWeaponSlot(1);
        return person;
    }

    // The scorch marks on the ground.
    std::vector<Ogre::ManualObject*> Scorches() const
    {
        std::vector<Ogre::ManualObject*> decals;
        for (const auto& object : m_world.GetSceneManager()->getMovableObjects("ManualObject"))
        {
            const auto* manual = static_cast<Ogre::ManualObject*>(object.second);
            if (object.first.rfind("TerrainDecal #", 0) == 0 && manual->getNumSections() > 0 &&
                manual->getSection(0)->getMaterialName() != "" && manual->getRenderQueueGroup() != 66)
                decals.push_back(static_cast<Ogre::ManualObject*>(object.second));
        }
        return decals;
    }

    // Frames of shots until the bombs are gone; the bomb's highest point.
    float FlyUntilLanded(float& landedAfter)
    {
        const float start = TimeSystem::Get()->GetGameTime();
        float highest = -1e9f;
        landedAfter = -1.0f;
        for (int i = 0; i < 600 && !BulletSystem::Get()->GetBullets().empty(); ++i)
        {
            for (const Bullet* bomb : BulletSystem::Get()->GetBullets())
                highest = std::max(highest, bomb->GetPosition().y);
            TimeSystem::Get()->AddGameTime(1.0f / 60.0f);
            PhysicsSystem::Get()->Tick(1.0f / 60.0f);
            BulletSystem::Get()->Update(1.0f / 60.0f);
            if (landedAfter < 0.0f && !Scorches().empty())
                landedAfter = TimeSystem::Get()->GetGameTime() - start;
        }
        return highest;
    }

    TempDir m_files;
    PersonTestWorld m_world{Scene::KindLandscape, 0.0f, true};
    // Flat ground at 20, 128 a side.
    LandscapeTestTerrain m_terrain{
        m_world.GetSceneManager(),      *m_world.GetScene().AsLandscape(), 65, 128.0f, 100.0f,
        [](int, int) { return 13107u; }};
    std::unique_ptr<Person> m_template;
};
}

TEST_F(BombsAndFlames, AnAIBombFliesItsArcToItsTargetBlastsItAndScorchesTheGround)
{
    struct Case
    {
        float distance;
    };
    // Near, middling and at most the range: the scatter (an eighth of the
    // distance, at least 1) always leaves the target inside the blast.
    for (const Case c : {Case{8.0f}, Case{24.0f}, Case{40.0f}})
    {
        SCOPED_TRACE(c.distance);
        m_world.GetScene().AsLandscape()->DestroyTerrainDecals();
        Person* thrower = Armed("lobber", 30.0f, 110.0f);
        Person* target = Add(FactionSystem::kFactionAlien, 30.0f, 110.0f - c.distance);
        Person* bystander = Add(FactionSystem::kFactionAlien, 60.0f, 110.0f - c.distance);
        thrower->GetCombatData()->SetTarget(target->GetMID());
        PhysicsSystem::Get()->Tick(1.0f / 60.0f);
        CombatSystem::Get()->CreateHeldBomb(thrower);
        particles::ParticleEffect* held = thrower->GetCombatData()->GetHeldBomb();
        ASSERT_NE(nullptr, held);

        CombatSystem::Get()->Fire(thrower);
        // The bomb left the hand and flies with the shot.
        EXPECT_EQ(nullptr, thrower->GetCombatData()->GetHeldBomb());
        const std::vector<Bullet*> shots = BulletSystem::Get()->GetBullets();
        ASSERT_EQ(1u, shots.size());
        EXPECT_EQ(held, shots[0]->m_particles);
        EXPECT_EQ(shots[0]->m_node, held->GetSystem()->getParentSceneNode());
        EXPECT_EQ(target->GetMID(), shots[0]->m_targetMID);
        EXPECT_EQ(4, static_cast<Gun*>(thrower->GetEquipmentData()->GetItem(1))->GetWeaponStats().GetAmmo());
        const float start = shots[0]->GetPosition().y;

        float landedAfter = 0.0f;
        const float highest = FlyUntilLanded(landedAfter);
        // Up a quarter of the throw's length at the middle (the curve's top
        // lies about there), down on the ground after 1/1.05 of its time.
        const float speed = (c.distance * 0.6f / 60.0f + 0.4f) * 20.0f;
        EXPECT_GT(highest, start + c.distance * 0.15f);
        EXPECT_GT(landedAfter, 0.0f);
        EXPECT_NEAR(landedAfter, c.distance / speed / 1.05f, 0.15f);

        const std::vector<Ogre::ManualObject*> scorches = Scorches();
        ASSERT_EQ(1u, scorches.size());
        const Ogre::Vector3 centre = scorches[0]->getBoundingBox().getCenter();
        const float spread = std::max(1.0f, c.distance * 0.125f) + 1.0f;
        EXPECT_NEAR(target->GetPosition().x, centre.x, spread);
        EXPECT_NEAR(target->GetPosition().z, centre.z, spread);
        EXPECT_NEAR(kBombsAndFlamesGround, centre.y, 0.5f);
        EXPECT_LT(target->GetHealthData()->m_health, 100.0f);
        EXPECT_FLOAT_EQ(100.0f, bystander->GetHealthData()->m_health);
        EXPECT_FLOAT_EQ(100.0f, thrower->GetHealthData()->m_health);
        for (Person* person : {thrower, target, bystander})
            person->SetPosition(Ogre::Vector3(person->GetPosition().x + 200.0f, -50.0f, person->GetPosition().z));
    }
}

// A bomb gun chosen away from the current place shows no bomb there; asked
// for one anyway, the held bomb is refused and reported.
TEST_F(BombsAndFlames, AHeldBombIsMadeOnlyInTheCurrentPlace)
{
    Person away(*m_template);
    away.GetEquipmentData()->AddItemToSlot(1, ItemFactory::Get()->CreateItem("lobber"));
    const int before = m_world.Asserts();
    std::string message;
    bool show = false;
    EXPECT_TRUE(EquipmentSystem::Get()->SelectWeaponSlot(&away, 1, message, show));
    EXPECT_EQ(m_world.Asserts(), before) << "chosen away, no bomb is asked for";
    CombatSystem::Get()->CreateHeldBomb(&away);
    EXPECT_EQ(m_world.Asserts(), before + 1);
    EXPECT_EQ(nullptr, away.GetCombatData()->GetHeldBomb());
}

// The bomb hangs on its gun's bone; a skeleton without that bone holds none,
// and that is reported.
TEST_F(BombsAndFlames, AHeldBombNeedsItsBone)
{
    Person* holder = Armed("lobber", 30.0f, 100.0f);
    const int before = m_world.Asserts();
    CombatSystem::Get()->CreateHeldBomb(holder);
    EXPECT_NE(nullptr, holder->GetCombatData()->GetHeldBomb());
    EXPECT_EQ(m_world.Asserts(), before);
    Person* handless = Armed("handless lobber", 40.0f, 100.0f);
    CombatSystem::Get()->CreateHeldBomb(handless);
    EXPECT_EQ(nullptr, handless->GetCombatData()->GetHeldBomb());
    EXPECT_EQ(m_world.Asserts(), before + 1);
}

TEST_F(BombsAndFlames, TheFlameSetsAlightThePersonsInFrontAtEachPulse)
{
    Person* burner = Armed("torch", 30.0f, 100.0f);
    Person* ahead = Add(FactionSystem::kFactionAlien, 30.0f, 90.0f);
    Person* behind = Add(FactionSystem::kFactionAlien, 30.0f, 110.0f);
    Person* beyond = Add(FactionSystem::kFactionAlien, 30.0f, 60.0f);
    Person* late = Add(FactionSystem::kFactionAlien, 60.0f, 100.0f);
    PhysicsSystem::Get()->Tick(1.0f / 60.0f);
    const auto burning = [](const Person* person) { return EffectSystem::Get()->HasEffect(person, EffectType_Flame); };

    CombatSystem::Get()->Fire(burner);
    CombatData& combat = *burner->GetCombatData();
    ASSERT_TRUE(combat.IsFlameOn());
    ASSERT_NE(nullptr, combat.GetFlameParticles());
    EXPECT_TRUE(combat.GetFlameParticles()->GetEmitter(0)->getEnabled());

    // The first pulse comes at 0.5 s (a quarter of the 2 s flame).
    const float start = TimeSystem::Get()->GetGameTime();
    TimeSystem::Get()->SetGameTime(start + 0.45f);
    combat.UpdateFlame();
    EXPECT_FALSE(burning(ahead));
    TimeSystem::Get()->SetGameTime(start + 0.55f);
    combat.UpdateFlame();
    EXPECT_TRUE(burning(ahead));
    EXPECT_FALSE(burning(late));
    EXPECT_FALSE(burning(behind));
    EXPECT_FALSE(burning(beyond));
    EXPECT_FALSE(burning(burner));

    // At 2 s the flame goes out and catches no one after.
    TimeSystem::Get()->SetGameTime(start + 2.0f);
    combat.UpdateFlame();
    EXPECT_FALSE(combat.IsFlameOn());
    EXPECT_FALSE(combat.GetFlameParticles()->GetEmitter(0)->getEnabled());
    behind->SetPosition(Ogre::Vector3(30.0f, kBombsAndFlamesGround + 1.0f, 97.0f));
    PhysicsSystem::Get()->Tick(1.0f / 60.0f);
    TimeSystem::Get()->SetGameTime(start + 3.0f);
    combat.UpdateFlame();
    EXPECT_FALSE(burning(behind));
}

TEST_F(BombsAndFlames, EachLaterPulseCatchesWhoHasComeInFrontSinceThePulseBefore)
{
    Person* burner = Armed("torch", 30.0f, 100.0f);
    PhysicsSystem::Get()->Tick(1.0f / 60.0f);
    const auto burning = [](const Person* person) { return EffectSystem::Get()->HasEffect(person, EffectType_Flame); };
    CombatSystem::Get()->Fire(burner);
    CombatData& combat = *burner->GetCombatData();
    ASSERT_TRUE(combat.IsFlameOn());
    const float start = TimeSystem::Get()->GetGameTime();
    const auto at = [&](float seconds) {
        TimeSystem::Get()->SetGameTime(start + seconds);
        combat.UpdateFlame();
    };
    at(0.55f);

    struct Case
    {
        float pulse;
        float z;
    };
    // The later pulses of the 2 s flame of four come at 1, 1.5 and 2 s: a
    // person who arrives in front after one pulse is caught by the next.
    for (const Case& c : {Case{1.0f, 92.0f}, Case{1.5f, 88.0f}, Case{2.0f, 84.0f}})
    {
        SCOPED_TRACE(c.pulse);
        at(c.pulse - 0.4f);
        Person* arrival = Add(FactionSystem::kFactionAlien, 30.0f, c.z);
        PhysicsSystem::Get()->Tick(1.0f / 60.0f);
        at(c.pulse - 0.05f);
        EXPECT_FALSE(burning(arrival)) << "not before its pulse";
        at(c.pulse);
        EXPECT_TRUE(burning(arrival));
    }
    // The fourth pulse was the last: the flame is out.
    EXPECT_FALSE(combat.IsFlameOn());
}
