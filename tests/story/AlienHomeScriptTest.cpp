// The alien home world's story script on the game's person templates, in a
// landscape with the player watched by the game camera: the moon turning
// the short way, the arena's sequence bringing the battle master and
// setting the player and his followers before him, the arena's stones
// rising with their bodies, and the saved state.
#include <gtest/gtest.h>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <string>
#include <vector>

#include "ai/ActivityData.h"
#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "missions/MissionData.h"
#include "objects/UsageData.h"
#include "objects/UsageSystem.h"
#include "objects/UsageType.h"
#include "platform/physics/Actor.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/World.h"
#include "core/TextDirectory.h"
#include "screens/UITextMessage.h"
#include "story/AlienHomeSceneScript.h"
#include "story/StoryCamSystem.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "world/DecorMovable.h"

namespace
{
constexpr float kDt = 0.1f;

// The moon's rotations of the home world's file, by direction.
const char* const kSceneFile = "<landscape><name>test scene</name><scene_script>AlienHome</scene_script>"
                               "<scene_script_data><moon_rotation>-170</moon_rotation>"
                               "<moon_rotation>190</moon_rotation><moon_rotation>530</moon_rotation>"
                               "<moon_rotation>-190</moon_rotation><moon_rotation>100</moon_rotation>"
                               "</scene_script_data></landscape>";

class AlienHome : public ::testing::Test
{
protected:
    AlienHome()
    {
        m_world.LoadGameTemplates();
        m_world.GetScene().Scene::LoadXML(ParseXml(kSceneFile));
        m_sky = m_world.GetSceneManager()->getRootSceneNode()->createChildSceneNode("SkyBoxNode");
        m_player = m_world.AddPlayer(Faction_Ostravine, Ogre::Vector3(440.0f, 40.0f, 1760.0f));
        m_world.StartCamera();
    }
    ~AlienHome() override
    {
        StoryCamSystem::Get()->ResetState();
        DeleteFromScene(m_world.GetScene(), m_spawned);
    }

    AlienHomeSceneScript* Script() const
    {
        return dynamic_cast<AlienHomeSceneScript*>(m_world.GetScene().GetSceneScript());
    }
    // Frames of the script at game time + dt.
    void Frames(float seconds) const
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt)
        {
            TimeSystem::Get()->AddGameTime(kDt);
            Script()->Update(kDt);
        }
    }
    float SkyDegrees() const
    {
        Ogre::Radian angle;
        Ogre::Vector3 axis;
        m_sky->getOrientation().ToAngleAxis(angle, axis);
        return angle.valueDegrees() * (axis.y < 0.0f ? -1.0f : 1.0f);
    }

    PersonHudWorld m_world;
    Ogre::SceneNode* m_sky = nullptr;
    Person* m_player = nullptr;
    std::vector<MID> m_spawned;
};
}

TEST_F(AlienHome, AMoonRequestIsKeptBetweenMinusAndPlus180AndOnlyThePlayerAsksForIt)
{
    const struct
    {
        int index;
        float requested;
    } cases[] = {{1, -170.0f}, {2, 170.0f}, {3, 170.0f}, {4, 100.0f}, {0, -170.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        Script()->Reset();
        Script()->RequestMoonRotation(c.index, m_player->GetMID());
        EXPECT_FLOAT_EQ(Script()->GetRequestedMoonRotation(), c.requested);
    }
    // Another walker turns no moon; a direction the file does not give is
    // reported.
    Script()->Reset();
    Person* other = m_world.Add(Faction_Ostravine, Ogre::Vector3(445.0f, 40.0f, 1760.0f));
    Script()->RequestMoonRotation(4, other->GetMID());
    EXPECT_FLOAT_EQ(Script()->GetRequestedMoonRotation(), -170.0f);
    const int before = m_world.Asserts();
    Script()->RequestMoonRotation(5, m_player->GetMID());
    EXPECT_GT(m_world.Asserts(), before);
    EXPECT_FLOAT_EQ(Script()->GetRequestedMoonRotation(), -170.0f);
}

TEST_F(AlienHome, TheMoonStartsTurningAFrameLaterEasesInAndTakesTheShortWayThrough180)
{
    Script()->RequestMoonRotation(2, m_player->GetMID());
    Frames(kDt);
    EXPECT_FLOAT_EQ(Script()->GetMoonRotation(), -170.0f) << "the turn begins on the next frame";
    // Over the first three seconds it speeds up to 5 degrees a second: the
    // second second turns it more than the first.
    Frames(1.0f);
    const float afterOne = -170.0f - Script()->GetMoonRotation();
    Frames(1.0f);
    const float afterTwo = -170.0f - Script()->GetMoonRotation();
    EXPECT_GT(afterOne, 0.0f);
    EXPECT_GT(afterTwo - afterOne, afterOne);
    EXPECT_LT(afterTwo, 10.0f);
    // From -170 to 170 it goes down through -180, never through 0, and the
    // sky turns with it.
    for (int i = 0; i < 100 && Script()->GetMoonRotation() != 170.0f; ++i)
    {
        Frames(kDt);
        const float now = Script()->GetMoonRotation();
        EXPECT_TRUE(now <= -170.0f || now >= 170.0f) << now;
    }
    EXPECT_FLOAT_EQ(Script()->GetMoonRotation(), 170.0f);
    EXPECT_NEAR(SkyDegrees(), 170.0f, 0.01f);
}

TEST_F(AlienHome, SteppingIntoTheArenaOnceBringsTheBattleMasterAndSetsThePlayerAndFollowersBeforeHim)
{
    // Three followers of the player, and a stranger who follows nobody.
    std::vector<Person*> followers;
    for (int i = 0; i < 3; ++i)
    {
        Person* follower = m_world.Spawn("alienlegion", Ogre::Vector3(420.0f + 3.0f * i, 40.0f, 1770.0f));
        ASSERT_TRUE(follower->GetActivityData());
        follower->GetActivityData()->SetLeader(m_player->GetMID());
        followers.push_back(follower);
    }
    Person* stranger = m_world.Spawn("alienlegion", Ogre::Vector3(400.0f, 40.0f, 1700.0f));

    Script()->EnterArena();
    EXPECT_TRUE(Script()->IsInArena());
    ASSERT_EQ(StoryCamSystem::Get()->GetCurrentSequence(), StoryCamSequence_AlienArena);
    EXPECT_NE(m_world.LogText().find("StoryCamSystem::BeginStoryCamSequence:  5"), std::string::npos);
    StoryCamSystem::Get()->UpdateSequence(kDt);

    const MID master = Script()->FindBattleMaster();
    ASSERT_NE(master, 0);
    m_spawned.push_back(master);
    const Mobile* battleMaster = UniverseSystem::Get()->GetMobile(master);
    EXPECT_EQ(battleMaster->GetScene(), &m_world.GetScene());
    EXPECT_TRUE(battleMaster->GetPosition().positionEquals(Ogre::Vector3(483.5f, 40.0f, 1804.0f), 0.01f));
    const Ogre::Vector3 arena(429.0f, 40.5f, 1739.0f);
    EXPECT_TRUE(m_player->GetPosition().positionEquals(arena, 0.01f)) << m_player->GetPosition();
    // The followers stand by turns 10 units to either side of him.
    const Ogre::Vector3 expected[] = {arena + Ogre::Vector3(10, 0, 0), arena + Ogre::Vector3(-10, 0, 0),
                                      arena + Ogre::Vector3(10, 0, 0)};
    for (size_t i = 0; i < followers.size(); ++i)
    {
        const Ogre::Vector3 at = followers[i]->GetPosition();
        EXPECT_NEAR(at.x, expected[i].x, 0.01f) << i;
        EXPECT_NEAR(at.z, expected[i].z, 0.01f) << i;
    }
    EXPECT_NEAR(stranger->GetPosition().x, 400.0f, 0.01f);
    EXPECT_NEAR(stranger->GetPosition().z, 1700.0f, 0.01f);

    // Stepping in again begins nothing more.
    StoryCamSystem::Get()->ResetState();
    Script()->EnterArena();
    EXPECT_FALSE(StoryCamSystem::Get()->IsSequenceRunning());
}

TEST_F(AlienHome, TheSavedStateKeepsWhatDiffersFromANewGameAndReadsItBack)
{
    Script()->RequestMoonRotation(4, m_player->GetMID());
    Frames(2.0f);
    Script()->RegisterAlienPortal(77, true);
    Script()->EnterMaze();
    const float entered = TimeSystem::Get()->GetGameTime();
    XmlElement saved = Script()->SaveState("scene_script");
    EXPECT_FALSE(saved.GetChild("m_tmEnterAlienArena")) << "the arena was not entered";
    EXPECT_TRUE(saved.GetChild("m_fDegCurMoonRotation"));
    EXPECT_TRUE(saved.GetChild("active_portal_mid"));

    const float moon = Script()->GetMoonRotation();
    Script()->Reset();
    EXPECT_FALSE(Script()->IsInMaze());
    Script()->LoadState(saved);
    EXPECT_FLOAT_EQ(Script()->GetMoonRotation(), moon);
    EXPECT_FLOAT_EQ(Script()->GetRequestedMoonRotation(), 100.0f);
    EXPECT_FLOAT_EQ(Script()->GetMazeEntryTime(), entered);
    EXPECT_TRUE(Script()->IsAlienPortalRegistered(77));

    // Portal lists that do not pair up are named and open no portal.
    Script()->Reset();
    Script()->LoadState(ParseXml("<scene_script><active_portal_mid>5</active_portal_mid>"
                                 "<active_portal_mid>6</active_portal_mid><portal_spawn_time>3</portal_spawn_time>"
                                 "<m_tmEnterAlienArena>12</m_tmEnterAlienArena></scene_script>"));
    EXPECT_FALSE(Script()->IsAlienPortalRegistered(5));
    EXPECT_NE(m_world.LogText().find("do not pair up"), std::string::npos);
    EXPECT_TRUE(Script()->IsInArena()) << "the rest of the state is read";
}

// The arena's stones lie 30 units down until it rises: raised fully they
// stand at their own places, and the real physics world stops a ray from
// above on their tops at the height they were moved to. The stone is the
// first of Cinder Hollow's own props file: a kinematic body on the rock
// wall's physics mesh, 7 high above its origin at its middle.
TEST_F(AlienHome, RaisingTheArenaMovesEachStoneAndItsBodyToItsPlaceLoweredByThirtyTimesWhatIsLeft)
{
    const Ogre::Vector3 home(455.0f, 40.0f, 1830.0f);
    const XmlElement props =
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/landscape/cinder_hollow_decor.xml", "decor_list");
    auto* stone = new DecorMovable();
    stone->LoadXML(props.GetChild("movable_decor"));
    ASSERT_TRUE(stone->Decor::GetPosition().positionEquals(home, 1e-3f));
    m_world.GetScene().AddDecorList({stone});
    m_world.GetScene().AddDecorsToScene();
    ASSERT_TRUE(stone->GetSceneNode());
    ASSERT_TRUE(stone->GetActor());
    EXPECT_TRUE(stone->GetActor()->IsKinematic());
    physics::World* physicsWorld = m_world.GetScene().GetPhysicsScene();
    ASSERT_TRUE(physicsWorld);
    // The top of the stone under a ray from high above it.
    auto topUnderRay = [&](float& top) {
        physics::RaycastHit hit;
        const bool struck =
            physicsWorld->RaycastClosest(physics::Vec3(home.x, home.y + 100.0f, home.z),
                                         physics::Vec3(0.0f, -1.0f, 0.0f), 200.0f, physics::QueryFilter(), hit);
        top = hit.point.y;
        return struck && hit.actor == stone->GetActor();
    };
    const struct
    {
        float fraction;
        float drop;
    } raises[] = {{0.0f, 30.0f}, {0.5f, 15.0f}, {1.0f, 0.0f}, {0.0f, 30.0f}};
    for (const auto& raise : raises)
    {
        SCOPED_TRACE(raise.fraction);
        Script()->RaiseArena(raise.fraction);
        EXPECT_NEAR(stone->GetSceneNode()->getPosition().y, home.y - raise.drop, 1e-3f);
        EXPECT_NEAR(stone->Decor::GetPosition().y, home.y, 1e-3f) << "its own place stays";
        float top = 0.0f;
        ASSERT_TRUE(topUnderRay(top));
        EXPECT_NEAR(top, home.y - raise.drop + 7.0f, 0.05f);
    }
    m_world.GetScene().ClearDecors();
}

// Fire erupts in the maze only after its first quiet 15 s and never once the
// arena is entered or the player is out of the maze.
TEST_F(AlienHome, FireIsDueInTheMazeFrom15SecondsInUntilTheArenaIsEntered)
{
    EXPECT_FALSE(Script()->IsFireEruptionDue()) << "outside the maze";
    Script()->EnterMaze();
    const float entered = TimeSystem::Get()->GetGameTime();
    const struct
    {
        float after;
        bool due;
    } timeline[] = {{0.0f, false}, {7.5f, false}, {14.9f, false}, {15.0f, true}, {40.0f, true}};
    for (const auto& moment : timeline)
    {
        SCOPED_TRACE(moment.after);
        TimeSystem::Get()->SetGameTime(entered + moment.after);
        EXPECT_EQ(Script()->IsFireEruptionDue(), moment.due);
    }
    // A second maze trigger entered keeps the first entry time.
    Script()->EnterMaze();
    EXPECT_FLOAT_EQ(Script()->GetMazeEntryTime(), entered);
    Script()->EnterArena();
    EXPECT_FALSE(Script()->IsFireEruptionDue()) << "the arena was entered";
}

// A home world whose file gives no moon turns: a moon request names what is
// missing and the script runs on.
TEST_F(AlienHome, WithoutMoonRotationsARequestIsNamedInTheLogAndTheScriptRunsOn)
{
    m_world.GetScene().DeleteSceneScript();
    m_world.GetScene().Scene::LoadXML(
        ParseXml("<landscape><name>test scene</name><scene_script>AlienHome</scene_script></landscape>"));
    ASSERT_TRUE(Script());
    const float before = Script()->GetRequestedMoonRotation();
    Script()->RequestMoonRotation(0, m_player->GetMID());
    EXPECT_NE(m_world.LogText().find("no moon_rotation 0"), std::string::npos);
    EXPECT_FLOAT_EQ(Script()->GetRequestedMoonRotation(), before);
    Frames(1.0f);
    Script()->EnterMaze();
    EXPECT_TRUE(Script()->IsInMaze()) << "the rest of the script still works";
}

// The battle master beaten below one point of health, the player is offered
// once the use of his path's rune, here the void's.
TEST_F(AlienHome, TheBeatenBattleMasterLeavesThePlayerTheUseOfHisPathsRuneOnce)
{
    m_world.LoadUsages();
    ASSERT_TRUE(m_player->GetMissionData());
    m_player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "RuneOfTheVoid"));
    const MID master = Script()->SpawnBattleMaster();
    ASSERT_NE(master, 0);
    m_spawned.push_back(master);
    Frames(0.5f);
    int type = 0;
    MID target = 0;
    std::string text;
    ASSERT_TRUE(m_player->GetUsageData());
    EXPECT_FALSE(m_player->GetUsageData()->GetBestUsage(type, target, text)) << "the master still stands";

    HealthData* health = UniverseSystem::Get()->GetMobile(master)->GetHealthData();
    health->SubtractHealth(health->GetHealth() - 0.5f);
    Frames(0.2f);
    ASSERT_TRUE(m_player->GetUsageData()->GetBestUsage(type, target, text));
    EXPECT_EQ(type, UsageType_ActivateRune);
    EXPECT_EQ(target, m_player->GetMID());
    EXPECT_EQ(text, "Activate Rune of the Void");
    EXPECT_TRUE(Script()->SaveState("scene_script").GetChild("m_bActivateRuneUsageComplete"));

    // Taken back, it is not offered again.
    m_player->GetUsageData()->RemoveUsage(UsageType_ActivateRune, m_player->GetMID());
    Frames(0.2f);
    EXPECT_FALSE(m_player->GetUsageData()->GetBestUsage(type, target, text));
}

// The rune used while the battle master still stands is refused with the
// player's message, stays offered, and takes effect once he is beaten. The
// game offers the rune only once he is down, so an earlier use is reported.
TEST_F(AlienHome, TheRuneUsedWhileTheBattleMasterStandsIsRefusedAndWorksOnceHeIsBeaten)
{
    m_world.LoadUsages();
    ASSERT_TRUE(m_player->GetMissionData());
    m_player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "RuneOfTheVoid"));
    const MID master = Script()->SpawnBattleMaster();
    ASSERT_NE(master, 0);
    m_spawned.push_back(master);
    Frames(0.5f);
    const int asserts = m_world.Asserts();
    UsageData* usages = m_player->GetUsageData();
    ASSERT_TRUE(usages);
    usages->AddEntry(UsageType_ActivateRune, m_player->GetMID(), -1.0f, "Activate Rune of the Void");

    EXPECT_TRUE(UsageSystem::Get()->Use(m_player));
    EXPECT_EQ(m_world.GetScreen<UITextMessage>()->GetText(), TextDirectory::Get()->LookupText("USE_RUNE_NOT_YET_TIME"));
    EXPECT_TRUE(usages->HasUsage(UsageType_ActivateRune, m_player->GetMID())) << "kept for a later try";
    EXPECT_FALSE(StoryCamSystem::Get()->HasQueuedSequence());
    EXPECT_EQ(m_world.Asserts(), asserts + 1) << m_world.LogText();

    HealthData* health = UniverseSystem::Get()->GetMobile(master)->GetHealthData();
    health->SubtractHealth(health->GetHealth() - 0.5f);
    Frames(0.2f);
    EXPECT_TRUE(UsageSystem::Get()->Use(m_player));
    EXPECT_FALSE(usages->HasUsage(UsageType_ActivateRune, m_player->GetMID()));
    EXPECT_EQ(StoryCamSystem::Get()->GetQueuedSequence(), StoryCamSequence_BattleMasterDeath);
}
