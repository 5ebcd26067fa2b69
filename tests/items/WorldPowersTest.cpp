// The powers that reach into the world, on the real libraries (Bullet
// physics, an Ogre terrain without a window): a creature summoned in front
// of the player, or on walkable ground near there, unless a static object
// stands over the spot, and the energy drain that heals its originator and
// hurts only his enemies, and the runes of the final battle used before
// their time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/ActivityData.h"
#include "ai/PathSystem.h"
#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "core/FieldReader.h"
#include "core/TextDirectory.h"
#include "items/EffectSystem.h"
#include "items/EnergyDrainEffect.h"
#include "core/TimeSystem.h"
#include "objects/ActionDirectory.h"
#include "missions/SkillDirectory.h"
#include "story/IntroSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/ItemFactory.h"
#include "physics/PhysicsFactory.h"
#include "platform/particles/ParticleEffect.h"
#include "physics/PhysicsSystem.h"
#include "screens/UITextMessage.h"
#include "strategy/Faction.h"
#include "support/ItemPlayer.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonHudWorld.h"
#include "support/RenderTestFiles.h"
#include "support/SceneSupport.h"
#include "world/Landscape.h"

namespace
{
// The modifier of 20 is the amount of the drain in the tests below: the originator goes from 50 to
// 70 and an enemy from 100 to 80.
const char* const kWorldPowersEffects = R"(<effects>
    <effect><ID>summon</ID><type>Summoning</type></effect>
    <effect><ID>drain</ID><type>EnergyDrain</type><modifier>20</modifier></effect>
</effects>)";

// Round numbers make the factors easy to read in the results: health of 100 becomes 150, a detect
// radius of 40 becomes 120. The faction differs from the player's, so that a creature taking his
// side shows as a change.
const char* const kCreatures = R"(<people><person><template>cheyenosaur</template><mesh>Person.mesh</mesh>
    <faction>Wild</faction>
    <health_data><base_health>100</base_health><max_health>100</max_health></health_data>
    <combat_data><detect_radius>40</detect_radius></combat_data>
</person></people>)";

constexpr float kWorldPowersGround = landscapetest::kFlatHeight;

using GroundSample = std::function<unsigned(int column, int row)>;

// A planet surface, flat unless told otherwise, with its path map and the
// player standing on it facing -Z.
class WorldPowers : public ::testing::Test
{
protected:
    // The shape of the ground comes in through the constructor because the terrain is built in the
    // initializer list, before SetUp runs. A fixture with other ground passes its own function, as
    // the ridge below does.
    explicit WorldPowers(const GroundSample& ground = [](int, int) { return landscapetest::kFlatSample; })
        : m_terrain(m_world.GetSceneManager(), *m_world.GetScene().AsLandscape(), landscapetest::kSize,
                    landscapetest::kWorldSize, landscapetest::kMaxHeight, ground)
    {
    }
    // The body of the destructor runs before the members are destroyed, so the path system lets go
    // of the landscape while the terrain and the world still exist.
    ~WorldPowers() override { PathSystem::Get()->OnLandscapeDeactivated(); }
    void SetUp() override
    {
        AddGeneratedModels(m_effects, {"power_effects.particle"}, "PowerEffects");
        EffectSystem::Get()->LoadXML(ParseXml(kWorldPowersEffects));
        m_world.LoadTemplates(kCreatures);
        m_player = m_world.AddPlayer(Faction_Ostravine, kPlayerAt);
        Landscape* landscape = m_world.GetScene().AsLandscape();
        // The path map is built first, so that the path system is handed a landscape that already
        // has one. Both come after the terrain, which the constructor has put in place by now.
        landscape->BuildPathMap();
        PathSystem::Get()->OnLandscapeActivated(landscape);
    }
    void TearDown() override
    {
        // Creatures returns a list of its own, so taking persons out of the scene does not disturb
        // the loop. Some tests also call TearDown themselves to clear the field between two
        // summons; the run at the end of the test then deals only with creatures summoned since.
        for (Person* creature : Creatures())
        {
            creature->RemoveFromScene();
            TakeFromScene(m_world.GetScene(), creature);
            delete creature;
        }
    }

    // Goes by the template name, so the player and persons placed by a test are not counted.
    std::vector<Person*> Creatures() const
    {
        std::vector<Person*> found;
        for (const auto& entry : m_world.GetScene().GetMobiles())
            if (entry.second->GetTemplateName() == "cheyenosaur")
                found.push_back(entry.second->AsPerson());
        return found;
    }
    // An empty result means that no text is on show, which lets a test compare with an empty
    // string where it expects silence.
    std::string Message() const
    {
        auto* message = m_world.GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : "";
    }

    const Ogre::Vector3 kPlayerAt{40.0f, kWorldPowersGround + 1.0f, 64.0f};
    // Eight units ahead of the player, on the ground.
    const Ogre::Vector3 kSpot{40.0f, kWorldPowersGround, 56.0f};
    TempDir m_effects;
    // The order of these members matters: the terrain takes its scene manager and landscape from
    // the world, so the world has to be built before it and destroyed after it.
    PersonHudWorld m_world{Scene::KindLandscape};
    LandscapeTestTerrain m_terrain;
    Person* m_player = nullptr;
};

// A wall of rock one sample wide runs north to south through the spot ahead
// of the player (x = 40); the ground either side of it is flat.
class WorldPowersByARidge : public WorldPowers
{
protected:
    // Column 20 is the one at x = 40, and 65535 is the highest value a 16-bit sample can hold. The
    // player and the spot ahead share that x, so a step along z stays on the rock and only a step
    // along x leaves it.
    WorldPowersByARidge()
        : WorldPowers([](int column, int) { return column == 20 ? 65535u : landscapetest::kFlatSample; })
    {
    }
};
}

TEST_F(WorldPowers, ASummonIsBlockedByStaticObjectsAboveTheSpotButNotByPersonsOrTheTerrain)
{
    struct Case
    {
        const char* what;
        int group;     // of a box over the spot; 0 for none
        float height;  // of the box above the ground
        bool personOnSpot;
        bool blocked;
    };
    // The heights mark the reach of the check above the spot: a box at 990 still blocks, one at
    // 1010 no longer does. The terrain piece hangs at the same height of 3 as the first static
    // object, so the collision group alone makes the difference between them.
    const Case cases[] = {
        {"nothing", 0, 0.0f, false, false},
        {"a static object just above", CollisionGroup_CollidableNonMovable, 3.0f, false, true},
        {"environment high above", CollisionGroup_CollidableEnvironment, 500.0f, false, true},
        {"a triangle mesh near the top of the cast", CollisionGroup_TriangleMesh, 990.0f, false, true},
        {"a static object beyond the cast", CollisionGroup_CollidableNonMovable, 1010.0f, false, false},
        {"a terrain piece", CollisionGroup_CollidableTerrain, 3.0f, false, false},
        {"a person on the spot", 0, 0.0f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        physics::Actor* box = nullptr;
        if (c.group != 0)
            box = m_world.AddBox(kSpot + Ogre::Vector3(0.0f, c.height, 0.0f), Ogre::Vector3(2.0f, 0.5f, 2.0f),
                                 uint32_t(c.group));
        // This person is not taken away after its case, since TearDown removes only the summoned
        // creatures. The case stands last for that reason to hold no other case back; one added
        // behind it would find the spot occupied.
        if (c.personOnSpot)
            m_world.Add(Faction_Zid, kSpot + Ogre::Vector3(0.0f, 1.0f, 0.0f));
        // Removes the text of the case before, so that a message found below comes from this
        // summon.
        UITextMessage::Show("", 0.0f);

        // A blocked summon shows in three ways that must agree: the effect reports failure, no
        // creature appears, and the player is told why.
        EXPECT_EQ(!c.blocked, EffectSystem::Get()->ApplyEffect(m_player, "summon", m_player->GetMID(), 0));
        EXPECT_EQ(c.blocked ? 0u : 1u, Creatures().size());
        EXPECT_EQ(c.blocked ? TextDirectory::Get()->LookupText("SUMMON_AREA_BLOCKED") : std::string(), Message());

        // Without this the creature would still be in the scene in the next case and be counted
        // there a second time.
        TearDown();
        if (box)
            PhysicsFactory::Get()->ReleaseActor(box);
        // Handled after the release of the box, so that nothing of this case is left over the spot
        // when the next one looks up from it.
        PhysicsSystem::Get()->HandleDeletionList();
    }
}

TEST_F(WorldPowers, TheSummonedCreatureStandsAheadFacingThePlayerStrongerAndFollowingHim)
{
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_player, "summon", m_player->GetMID(), 0));
    const std::vector<Person*> creatures = Creatures();
    ASSERT_EQ(1u, creatures.size());
    Person* creature = creatures.front();
    const Ogre::Vector3 at = creature->GetPosition();
    // The player stands at z = 64 and faces -Z, so eight units ahead is z = 56. The height is only
    // required to be above the ground, because a person's position does not lie at its feet.
    EXPECT_NEAR(kSpot.x, at.x, 1e-3f);
    EXPECT_NEAR(kSpot.z, at.z, 1e-3f);
    EXPECT_GT(at.y, kWorldPowersGround);
    // It faces the player: its forward (-Z) points back to him.
    const Ogre::Vector3 forward = creature->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // The player looks along -Z, so a creature facing him looks along +Z. The dot product of two
    // unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(1.0f, forward.dotProduct(Ogre::Vector3::UNIT_Z), 1e-4f);
    EXPECT_EQ(m_player->GetFaction(), creature->GetFaction());
    EXPECT_EQ(11, creature->GetActivityData()->GetActivityType());
    EXPECT_EQ(m_player->GetMID(), creature->GetActivityData()->GetLeader());
    const HealthData& health = *creature->GetHealthData();
    // Half as strong again.
    EXPECT_FLOAT_EQ(150.0f, health.m_baseHealth);
    EXPECT_FLOAT_EQ(150.0f, health.m_maxHealth);
    // Current health is raised together with the maximum, so the creature arrives unhurt and not
    // with 100 of 150.
    EXPECT_FLOAT_EQ(150.0f, health.m_health);

    // It arrives in a flash where it stands.
    const auto& flashes = m_world.GetScene().Particles().GetAllSceneParticles();
    // There must be exactly one particle effect in the scene, which is why the first entry can be
    // taken as the flash.
    ASSERT_EQ(1u, flashes.size());
    const Scene::SceneParticles& flash = *flashes.begin()->second;
    EXPECT_EQ("TeleportToHoloRoom", flash.m_particleSystemTemplate);
    EXPECT_TRUE(flash.m_position.positionEquals(at, 1e-3f));
    ASSERT_NE(nullptr, flash.m_particleSystem);
    EXPECT_TRUE(flash.m_particleSystem->IsEmitting());
}

// Summons twice on the same ground with the same template, before and after the landscape becomes
// a resource planet, so the two radii differ by that alone.
TEST_F(WorldPowers, OnAResourcePlanetTheSummonedCreatureWatchesThreeTimesAsFar)
{
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_player, "summon", m_player->GetMID(), 0));
    ASSERT_EQ(1u, Creatures().size());
    EXPECT_FLOAT_EQ(40.0f, Creatures().front()->GetCombatData()->GetDetectRadius()) << "as its template elsewhere";
    // The first creature has to go, or the count after the second summon would be two.
    TearDown();

    // The same surface, now a planet with a colony's spots.
    std::string spots;
    // Writes one element for each spot, 7 + 5 + 20 = 32 in all, with the running number as x: the
    // third turret spot reads "2 0 0".
    for (const auto& [key, count] : {std::make_pair("building_spot", 7), {"turret_spot", 5}, {"troop_spot", 20}})
        for (int i = 0; i < count; ++i)
            spots += std::string("<") + key + ">" + std::to_string(i) + " 0 0</" + key + ">";
    Landscape& landscape = *m_world.GetScene().AsLandscape();
    // The fields are read into the landscape that is already active, so terrain, path map and
    // player stay as they are. The assertion that follows makes sure the flag has arrived before
    // the second summon relies on it.
    FieldReader::Load(landscape,
                      ParseXml("<landscape><entrance_position>0 0 0</entrance_position>"
                               "<landing_position>0 0 0</landing_position><resource_planet>true</resource_planet>"
                               "<depart_height_to_exit>800</depart_height_to_exit><colony_center>1 2 3</colony_center>"
                               "<max_height_diff_to_build>4</max_height_diff_to_build><mech_spot>5 6 7</mech_spot>" +
                               spots + "</landscape>"));
    ASSERT_TRUE(landscape.IsResourcePlanet());
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_player, "summon", m_player->GetMID(), 0));
    ASSERT_EQ(1u, Creatures().size());
    // Three times the 40 of the template.
    EXPECT_FLOAT_EQ(120.0f, Creatures().front()->GetCombatData()->GetDetectRadius());
}

TEST_F(WorldPowersByARidge, ACreatureThatCannotStandAheadIsSummonedToTheNearestWalkableGround)
{
    // Makes sure that the ridge really closes the spot. On walkable ground the creature would
    // simply stand there, and the search for another place would not be tested.
    ASSERT_FALSE(PathSystem::Get()->IsPositionWalkable(kSpot, m_player));
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_player, "summon", m_player->GetMID(), 0));
    const std::vector<Person*> creatures = Creatures();
    ASSERT_EQ(1u, creatures.size());
    // Ahead and behind along the ridge is rock too: ten units to the west.
    const Ogre::Vector3 at = creatures.front()->GetPosition();
    // The spot is at x = 40, so the creature stands at x = 30 with z still 56: it has moved
    // sideways off the ridge and not along it.
    EXPECT_NEAR(kSpot.x - 10.0f, at.x, 1e-3f);
    EXPECT_NEAR(kSpot.z, at.z, 1e-3f);
    EXPECT_GT(at.y, kWorldPowersGround);
    EXPECT_LT(at.y, kWorldPowersGround + 5.0f) << "on the flat ground, not the rock";
}

// Builds its own world because the fixture above always comes with a planet surface. The refusal
// raises one assert, and the single mobile left in the scene is the player.
TEST(WorldPowersIndoors, ASummonOutsideAPlanetSurfaceIsRefused)
{
    PersonHudWorld world(Scene::KindStation);
    EffectSystem::Get()->LoadXML(ParseXml(kWorldPowersEffects));
    world.LoadTemplates(kCreatures);
    Person* player = world.AddPlayer();
    const int asserts = world.Asserts();
    EXPECT_FALSE(EffectSystem::Get()->ApplyEffect(player, "summon", player->GetMID(), 0));
    EXPECT_EQ(asserts + 1, world.Asserts());
    EXPECT_EQ(1u, world.GetScene().GetMobiles().size());
}

TEST(EnergyDrain, TheOriginatorIsHealedAndOnlyAHostileTargetWithHealthLeftIsHurt)
{
    struct Case
    {
        const char* what;
        int targetFaction;
        float targetHealth;
        bool originatorHere;
        float originatorAfter;
        float targetAfter;
    };
    // Healing and harm are decided apart from each other. The originator gains 20 even when the
    // target is a friend or already down, and a target at 0 stays at 0 instead of falling to -20.
    // With the originator gone nobody is healed, yet the enemy still drops from 100 to 80.
    const Case cases[] = {
        {"an enemy", Faction_Zid, 100.0f, true, 70.0f, 80.0f},
        {"a friend", Faction_Ostravine, 100.0f, true, 70.0f, 100.0f},
        {"an enemy already down", Faction_Zid, 0.0f, true, 70.0f, 0.0f},
        {"an enemy of an originator gone from the scene", Faction_Zid, 100.0f, false, 50.0f, 80.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PersonHudWorld world(Scene::KindNone);
        EffectSystem::Get()->LoadXML(ParseXml(kWorldPowersEffects));
        // An ally of the player drains (the player's own hits count by the difficulty).
        world.AddPlayer(Faction_Ostravine);
        Person* drainer = world.Add(Faction_Ostravine, Ogre::Vector3(-6.0f, 0.0f, 0.0f));
        Person* target = world.Add(c.targetFaction, Ogre::Vector3(6.0f, 0.0f, 0.0f));
        drainer->GetHealthData()->m_health = 50.0f;
        target->GetHealthData()->m_health = c.targetHealth;
        // An MID 1000 past the drainer's names an originator who is not in this small scene. The
        // drainer himself stays, so that his unchanged 50 can be read afterwards.
        const MID from = c.originatorHere ? drainer->GetMID() : drainer->GetMID() + 1000;

        // The faction is handed over beside the MID. When the MID leads to nobody, it still tells
        // that the target is an enemy, which the last case depends on.
        EXPECT_TRUE(EffectSystem::Get()->ApplyEffect(target, "drain", from, Faction_Ostravine));
        EXPECT_FLOAT_EQ(c.originatorAfter, drainer->GetHealthData()->m_health);
        EXPECT_FLOAT_EQ(c.targetAfter, target->GetHealthData()->m_health);
    }
}

TEST(EnergyDrain, TheDrainOnALavaBaronIsOfOneSizeWhateverItsBody)
{
    PersonHudWorld world(Scene::KindNone);
    // Both templates share a mesh, so the difference in scale comes from the template's name and
    // not from the size of the body.
    world.LoadTemplates("<people><person><template>lavabaron</template><mesh>Person.mesh</mesh></person>"
                        "<person><template>other</template><mesh>Person.mesh</mesh></person></people>");
    Person* baron = world.Spawn("lavabaron");
    Person* other = world.Spawn("other", Ogre::Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(3.0f, EnergyDrainEffect::DrainParticleScale(*baron));
    // Any other person must get a scale of its own that is above zero but not the baron's fixed 3.
    EXPECT_NE(3.0f, EnergyDrainEffect::DrainParticleScale(*other));
    EXPECT_GT(EnergyDrainEffect::DrainParticleScale(*other), 0.0f);
}

TEST(Runes, EitherRuneUsedBeforeItsBattleSaysItIsNotYetTimeAndStillCounts)
{
    for (const char* name : {"Rune of the Sun", "Rune of the Void"})
    {
        SCOPED_TRACE(name);
        // Each rune gets a fresh world, so the message left by the first cannot pass for that of
        // the second.
        PersonHudWorld world(Scene::KindLandscape);
        world.LoadUsages();
        Person* player = AddItemPlayer(world, Faction_Ostravine);
        const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        ItemFactory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "item.xml", "items"));
        EffectSystem::Get()->LoadTemplates(spreadsheets + "effect.xml");
        EquipmentSystem& equipment = *EquipmentSystem::Get();
        Item* rune = equipment.CreateItemInSlot(player, name, ItemType_Rune, EquipmentType_None,
                                                EquipmentSlot_Inventory1, 1, false);
        ASSERT_NE(nullptr, rune);
        // Noted before the use, so that the last check can tell that the same rune still lies in
        // the same slot.
        const int slot = player->GetEquipmentData()->GetSlotOfItem(rune);

        // The use succeeds although the rune only answers with a message; a caller cannot tell
        // from the result that it was too early.
        EXPECT_TRUE(equipment.UseItem(player, rune));
        auto* message = world.GetScreen<UITextMessage>();
        EXPECT_TRUE(message->IsActive());
        EXPECT_EQ(TextDirectory::Get()->LookupText("USE_RUNE_NOT_YET_TIME"), message->GetText());
        EXPECT_EQ(rune, player->GetEquipmentData()->GetItem(slot)) << "the rune is kept";
    }
}

// The game's own Rune of Summoning, used from the belt on a planet, calls
// the game's own cheyenosaur: the creature of the sample's person sheet,
// half as strong again and on the player's side; the rune answers once on
// each planet.
TEST_F(WorldPowers, TheSamplesRuneOfSummoningCallsTheSamplesCheyenosaur)
{
    const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    // Brings in the game's own persons after SetUp has loaded the small sheet, so the template
    // looked up below is the game's cheyenosaur. The player made in SetUp stays in use.
    m_world.LoadGameTemplates();
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "action.xml", "action_maps"));
    EffectSystem::Get()->LoadTemplates(spreadsheets + "effect.xml");
    const Person* creatureTemplate = PersonFactory::Get()->FindTemplate("cheyenosaur");
    ASSERT_NE(nullptr, creatureTemplate);
    EquipmentSystem& equipment = *EquipmentSystem::Get();
    Item* rune = equipment.CreateItemInSlot(m_player, "Rune of Summoning", ItemType_Rune, EquipmentType_None,
                                            EquipmentSlot_Inventory1, 1, false);
    ASSERT_NE(nullptr, rune);

    EXPECT_TRUE(equipment.UseItem(m_player, rune));
    const std::vector<Person*> creatures = Creatures();
    ASSERT_EQ(1u, creatures.size());
    EXPECT_EQ(m_player->GetFaction(), creatures.front()->GetFaction());
    // The expected value is worked out from the loaded template, so the check holds for whatever
    // health the sheet gives the creature.
    EXPECT_FLOAT_EQ(1.5f * creatureTemplate->GetHealthData()->m_maxHealth,
                    creatures.front()->GetHealthData()->m_maxHealth);

    // Once on each planet: a second call here is refused.
    UITextMessage::Show("", 0.0f);
    EXPECT_FALSE(equipment.UseItem(m_player, rune));
    // The count is still one: the refused call has neither added a creature nor removed the first.
    EXPECT_EQ(1u, Creatures().size());
    EXPECT_NE(std::string::npos, Message().find("can be activated only once on each planet")) << Message();
}

// The sample's Battle Trance, used from the belt, sends its user berserk;
// a rune's invoking gesture no longer does.
TEST(Runes, TheSamplesBattleTranceSendsItsUserBerserkAndARuneDoesNot)
{
    PersonHudWorld world(Scene::KindLandscape);
    const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    world.LoadGameTemplates();
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "action.xml", "action_maps"));
    EffectSystem::Get()->LoadTemplates(spreadsheets + "effect.xml");
    SkillDirectory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "skill.xml", "skills"));
    Person* player = world.AddPerson(*PersonFactory::Get()->FindTemplate("ostravine pilot"), Ogre::Vector3::ZERO);
    ASSERT_NE(nullptr, player);
    // This person is made straight from a template, so the test itself has to name it as the
    // player and then have the world watch and control it.
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    world.Watch(player);
    world.Control(player);
    EquipmentSystem& equipment = *EquipmentSystem::Get();
    ASSERT_NE(nullptr, equipment.CreateItemInSlot(player, "pulse rifle", ItemType_Equipment, EquipmentType_Gun,
                                                  EquipmentSlot_Weapon1, 1, false));

    Item* rune = equipment.CreateItemInSlot(player, "Rune of the Continuum", ItemType_Rune, EquipmentType_None,
                                            EquipmentSlot_Inventory1, 1, false);
    ASSERT_NE(nullptr, rune);
    ASSERT_TRUE(equipment.UseItem(player, rune));
    // The gesture plays out.
    for (int i = 0; i < 40; ++i)
    {
        TimeSystem::Get()->AddGameTime(0.05f);
        player->Update(0.05f);
    }
    // Besides ruling out the rune, this shows that the player is not berserk yet, so the effect
    // found at the end must come from the trance.
    EXPECT_FALSE(EffectSystem::Get()->HasEffect(player, EffectType_Berserk)) << "a rune's gesture";

    Item* trance = equipment.CreateItemInSlot(player, "Battle Trance SkillItem", ItemType_Skill, EquipmentType_None,
                                              EquipmentSlot_Inventory12, 1, false);
    ASSERT_NE(nullptr, trance);
    // Counted here, so that only the use of the trance is measured; on a failure the world's log
    // is printed to show what was raised.
    const int asserts = world.Asserts();
    EXPECT_TRUE(equipment.UseItem(player, trance));
    EXPECT_TRUE(EffectSystem::Get()->HasEffect(player, EffectType_Berserk));
    EXPECT_EQ(world.Asserts(), asserts) << world.LogText();
}
