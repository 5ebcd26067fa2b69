// The aliens' arena on the home world's own ground: the terrain the build
// generates, on the real physics world. Every place of the fight (the summon
// points and the one used instead, the player's spot and the battle
// master's) lies over the arena's flat floor, none below where a person
// stands on it: the battle master is set standing on it, the others a little
// higher, and a person of the game's templates set there comes to rest on
// the floor where he was set. The arena's trigger lies on that floor around
// where a person stands.
#include <gtest/gtest.h>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ai/TaskSummon.h"
#include "core/OptionSystem.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/World.h"
#include "story/AlienHomeSceneScript.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonHudWorld.h"
#include "support/RenderTestFiles.h"
#include "support/SceneSupport.h"
#include "world/Landscape.h"
#include "world/TriggerDesc.h"
#include "world/UniverseSystem.h"

namespace
{
const std::string kArenaStage = std::string(TALMIREK_STAGE_DIR) + "/media/landscape/";
// A person's middle stands half its capsule's height and its radius above
// the ground (the game's persons: 1 high, radius 0.5).
constexpr float kArenaStandingHeight = 1.0f;
constexpr float kArenaFrame = 1.0f / 60.0f;

// The value of a key of the staged terrain configuration, empty when absent.
std::string ArenaTerrainKey(const std::string& key)
{
    std::ifstream config(kArenaStage + "alien_home_terrain.cfg");
    std::string line;
    while (std::getline(config, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return std::string();
}

const std::vector<unsigned char>& ArenaHeightMap()
{
    static const std::vector<unsigned char> bytes = [] {
        std::ifstream raw(kArenaStage + ArenaTerrainKey("Heightmap.image"), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

unsigned ArenaSample(int column, int row)
{
    const std::vector<unsigned char>& raw = ArenaHeightMap();
    const size_t at = (size_t(row) * 513 + size_t(column)) * 2;
    return at + 1 < raw.size() ? unsigned(raw[at]) | (unsigned(raw[at + 1]) << 8) : 0u;
}

float ArenaMaxHeight()
{
    const std::string text = ArenaTerrainKey("MaxHeight");
    return text.empty() ? 0.0f : std::stof(text);
}

// The home world's ground, with its story script, the game's person
// templates and the player watched by the game camera.
class AlienArenaFloor : public ::testing::Test
{
protected:
    AlienArenaFloor()
        : m_terrain(m_world.GetSceneManager(), *m_world.GetScene().AsLandscape(), 513, 2048.0f, ArenaMaxHeight(),
                    ArenaSample)
    {
        OptionSystem::Get()->m_alwaysRecalcLandscapePhysics = true;
        m_ground = PhysicsFactory::Get()->CreateLandscapeActor(m_world.GetScene().AsLandscape());
        ActionDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/action.xml", "action_maps"));
        m_world.LoadGameTemplates();
        // The dust its file has every walker's feet raise.
        AddGeneratedModels(m_sceneEffects, {"scene_effects.particle"}, "ArenaEffects");
        // The home world's own file: its name, story script and triggers.
        m_world.GetScene().Scene::LoadXML(XML::OpenDocument(kArenaStage + "cinder_hollow.xml", "landscape"));
        m_world.GetSceneManager()->getRootSceneNode()->createChildSceneNode("SkyBoxNode");
        m_world.StartCamera();
    }
    ~AlienArenaFloor() override
    {
        StoryCamSystem::Get()->ResetState();
        DeleteFromScene(m_world.GetScene(), m_spawned);
    }

    AlienHomeSceneScript* Script() const
    {
        return dynamic_cast<AlienHomeSceneScript*>(m_world.GetScene().GetSceneScript());
    }
    // The ground under (x, z): where a ray straight down strikes the terrain.
    bool Ground(float x, float z, float& height) const
    {
        physics::RaycastHit hit;
        physics::QueryFilter terrain;
        terrain.groups = 1u << CollisionGroup_CollidableTerrain;
        const bool struck = m_world.GetScene().GetPhysicsScene()->RaycastClosest(
            physics::Vec3(x, 200.0f, z), physics::Vec3(0.0f, -1.0f, 0.0f), 400.0f, terrain, hit);
        height = hit.point.y;
        return struck && hit.actor == m_ground;
    }
    void Run(float seconds) const { m_world.Run(seconds, kArenaFrame); }

    TempDir m_sceneEffects;
    PersonHudWorld m_world{Scene::KindLandscape};
    LandscapeTestTerrain m_terrain;
    physics::Actor* m_ground = nullptr;
    std::vector<MID> m_spawned;
};
}

TEST_F(AlienArenaFloor, EverySpotOfTheFightLiesWhereAPersonStandsStillOnTheGround)
{
    ASSERT_EQ(ArenaTerrainKey("PageSize"), "513");
    ASSERT_EQ(ArenaTerrainKey("PageWorldX"), "2048");
    ASSERT_EQ(ArenaHeightMap().size(), size_t(513) * 513 * 2);
    ASSERT_NE(m_ground, nullptr);
    ASSERT_NE(Script(), nullptr);

    // The battle master comes and the player is set before him, as the
    // arena's sequence does it.
    Person* player = m_world.Spawn("ostravine pilot", Ogre::Vector3(455.0f, 60.0f, 1790.0f));
    ASSERT_NE(player, nullptr);
    player->SetFaction(Faction_Ostravine);
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    m_world.Watch(player);
    m_world.Control(player);
    const MID masterMid = Script()->SpawnBattleMaster();
    ASSERT_NE(masterMid, 0);
    m_spawned.push_back(masterMid);
    Script()->PlacePlayerInArena();
    Mobile* master = UniverseSystem::Get()->GetMobile(masterMid);
    ASSERT_NE(master, nullptr);

    struct Spot
    {
        std::string name;
        Ogre::Vector3 at;
        Mobile* stander;
    };
    std::vector<Spot> spots;
    for (int summoned = 0; summoned < 4; ++summoned)
        spots.push_back({"summon point " + std::to_string(summoned), TaskSummon::GetSummonPoint(summoned), nullptr});
    spots.push_back({"fallback summon point", TaskSummon::GetFallbackSummonPoint(), nullptr});
    spots.push_back({"player", player->GetPosition(), player});
    spots.push_back({"battle master", master->GetPosition(), master});

    // Each spot lies over the arena's flat floor, which reaches a little way
    // around it, at a standing height or up to two units higher; the battle
    // master stands on it at once.
    float floor = 0.0f;
    ASSERT_TRUE(Ground(455.0f, 1770.0f, floor));
    EXPECT_NEAR(floor, 39.0f, 0.05f);
    EXPECT_NEAR(master->GetPosition().y, floor + kArenaStandingHeight, 0.1f);
    EXPECT_NEAR(player->GetPosition().y, floor + kArenaStandingHeight + 0.5f, 0.1f);
    for (const Spot& spot : spots)
    {
        SCOPED_TRACE(spot.name);
        float ground = 0.0f;
        ASSERT_TRUE(Ground(spot.at.x, spot.at.z, ground));
        EXPECT_GT(spot.at.y - kArenaStandingHeight, ground - 0.1f);
        EXPECT_LT(spot.at.y - kArenaStandingHeight, ground + 2.0f);
        EXPECT_NEAR(ground, floor, 0.05f);
        for (const Ogre::Vector2& offset :
             {Ogre::Vector2(2, 0), Ogre::Vector2(-2, 0), Ogre::Vector2(0, 2), Ogre::Vector2(0, -2)})
        {
            ASSERT_TRUE(Ground(spot.at.x + offset.x, spot.at.z + offset.y, ground)) << offset;
            EXPECT_NEAR(ground, floor, 0.1f) << offset;
        }
    }

    // The legion summoned there, the player and the battle master come to
    // rest standing on the floor where they were set: nobody sinks into the
    // ground or slides away.
    for (Spot& spot : spots)
        if (!spot.stander)
        {
            Person* legionary = m_world.Spawn("alienlegion", spot.at);
            ASSERT_NE(legionary, nullptr);
            spot.stander = legionary;
        }
    Run(1.0f);
    for (const Spot& spot : spots)
    {
        SCOPED_TRACE(spot.name);
        const Ogre::Vector3 at = PersonTestWorld::ControllerPosition(static_cast<Person*>(spot.stander));
        EXPECT_NEAR(at.y, floor + kArenaStandingHeight, 0.15f);
        EXPECT_LT(Ogre::Vector2(at.x - spot.at.x, at.z - spot.at.z).length(), 0.15f);
    }

    // The arena's trigger lies on the floor: the ground under its middle and
    // its corners is the floor, and a person standing there is inside it.
    const TriggerDesc* arena = nullptr;
    for (const TriggerDesc& desc : m_world.GetScene().GetSceneTriggerDescs())
        if (desc.m_function == TriggerFunction_AlienArenaFight)
            arena = &desc;
    ASSERT_NE(arena, nullptr);
    const Ogre::Vector3 half = arena->m_size * 0.5f;
    for (const Ogre::Vector2& corner :
         {Ogre::Vector2(0, 0), Ogre::Vector2(half.x, half.z), Ogre::Vector2(-half.x, half.z),
          Ogre::Vector2(half.x, -half.z), Ogre::Vector2(-half.x, -half.z)})
    {
        float ground = 0.0f;
        ASSERT_TRUE(Ground(arena->m_position.x + corner.x, arena->m_position.z + corner.y, ground)) << corner;
        EXPECT_NEAR(ground, floor, 0.05f) << corner;
    }
    const float standing = floor + kArenaStandingHeight;
    EXPECT_GT(standing, arena->m_position.y - half.y);
    EXPECT_LT(standing, arena->m_position.y + half.y);
    EXPECT_EQ(m_world.NewAsserts(), 0) << m_world.LogText();
}
