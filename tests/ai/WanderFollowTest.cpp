// Persons on foot with nothing to fight, on flat ground with real Bullet
// controllers and the game's activity.xml: wanderers roam near where they
// were put and play a queued roar answer once, a swamp lizard beyond a wall
// of rock walks home round it, a passenger does nothing,
// followers walk or run to their leader's side (the wild to his left), and
// a ghost follows the player near its haunt, goes home when he leaves it and
// roars at him from close by at most every 10 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ai/ActivityData.h"
#include "ai/ActivityDirectory.h"
#include "ai/ActivitySystem.h"
#include "ai/PathSystem.h"
#include "ai/Task.h"
#include "ai/TaskDirectory.h"
#include "core/TimeSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "physics/PhysicsSystem.h"
#include "story/IntroSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "sound/SoundSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/LoopbackSound.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/PersonWorld.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

namespace
{
// The tests share one fixture that sets up the singleton systems and a flat, walkable landscape
// for each case, with a lizard and a hiker template to make persons from. A test puts persons
// down, sets their spawn, activity, leader or queued roar, then steps the game by hand in fixed
// frames. Time moves only when a test moves it, so runs are repeatable and limits can be given in
// frames. Results are read from positions, requested and current actions, and the times kept in
// the activity data, often by a callback after each frame. The singletons outlive a test, so
// whatever a case sets in them has to be put back.
constexpr float kWanderDt = 1.0f / 30.0f;

// The members are built before the constructor body and destroyed after the destructor body, so
// the landscape exists for the whole of both.
class WanderFollowTest : public ::testing::Test
{
protected:
    // The path map is built before the path system is told of the landscape. The lizard gets
    // Wander from its template; the hiker has no activity data of its own there, so a test that
    // needs it to act starts an activity itself.
    WanderFollowTest()
    {
        Landscape* landscape = world.GetScene().AsLandscape();
        landscape->SetActive(true);
        landscape->BuildPathMap();
        PathSystem::Get()->OnLandscapeActivated(landscape);
        // The game's action maps: the creature's and the human's walking,
        // turning and roaring.
        ActionDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/action.xml", "action_maps"));
        // Both templates share this movement, so differences between lizard and hiker in these
        // tests do not come from size or speed.
        const std::string movement = "<person_movement_data><capsule_radius>0.5</capsule_radius><capsule_height>1"
                                     "</capsule_height><walk_speed>4</walk_speed><run_speed>8</run_speed>"
                                     "</person_movement_data>";
        PersonFactory::Get()->LoadXML(ParseElement(PersonWorld::WithRequiredMovement(
            "<people><person><template>lizard</template><faction>Wild</faction><mesh>Creature.mesh</mesh>"
            "<action_data><action_map>creature</action_map></action_data>" +
            movement +
            "<activity_data><activity>Wander</activity><is_broadcast_roar>true</is_broadcast_roar></activity_data>"
            "</person><person><template>hiker</template><faction>Ostravine</faction><mesh>Person.mesh</mesh>"
            "<action_data><action_map>human</action_map></action_data>" +
            movement + "</person></people>")));
        ActivityDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/activity.xml", "activities"));
        TaskDirectory::Get()->RegisterTasks();
        world.AddGround(landscapetest::kFlatHeight);
    }
    // Clears the player that the ghost test sets and detaches the path system from the landscape
    // while that landscape still exists; otherwise the next test would start with references into
    // a world that is gone.
    ~WanderFollowTest() override
    {
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        PathSystem::Get()->OnLandscapeDeactivated();
    }

    // Gives null for an unknown template, so callers assert the result before using it.
    Person* Add(const char* templateName, const Ogre::Vector3& position)
    {
        const Person* tmpl = PersonFactory::Get()->FindTemplate(templateName);
        return tmpl ? world.AddPerson(*tmpl, position) : nullptr;
    }
    // The second argument is the world's z, not its height. The point lies 1.5 above the flat
    // ground so that a person does not start sunk into it.
    static Ogre::Vector3 Ground(float x, float z) { return Ogre::Vector3(x, landscapetest::kFlatHeight + 1.5f, z); }

    // Frames of the game for the persons: their updates (activity, actions,
    // movement), then the physics.
    void Run(const std::vector<Person*>& persons, float seconds, const std::function<void()>& eachFrame = {}) const
    {
        // The frame count is cut to a whole number, so a run can end up to one frame short of the
        // seconds asked for.
        for (int i = 0; i < int(seconds / kWanderDt); ++i)
        {
            // The clock moves first, so the updates and the callback of one frame all see the same
            // time. A time stamped during an update can therefore equal GameNow() in that frame's
            // callback.
            TimeSystem::Get()->AddGameTime(kWanderDt);
            for (Person* person : persons)
                person->Update(kWanderDt);
            PhysicsSystem::Get()->Tick(kWanderDt);
            if (eachFrame)
                eachFrame();
        }
    }

    static bool Requested(const Person* person, int action)
    {
        return person->GetActionData()->IsActionRequested(action);
    }

    // Must stay declared before the terrain, whose initializer takes the scene manager and
    // landscape from it.
    PersonTestWorld world{Scene::KindLandscape, -50.0f};
    // The sampler gives the same sample for every point, which makes the ground flat and lets
    // Ground() use one height everywhere.
    LandscapeTestTerrain terrain{world.GetSceneManager(),   *world.GetScene().AsLandscape(),
                                 landscapetest::kSize,      landscapetest::kWorldSize,
                                 landscapetest::kMaxHeight, [](int, int) { return landscapetest::kFlatSample; }};
};
}

TEST_F(WanderFollowTest, AWandererRoamsNearItsSpawnAndPlaysAQueuedRoarOnceWhenItsTimeComes)
{
    const Ogre::Vector3 spawn = Ground(64, 64);
    Person* lizard = Add("lizard", spawn);
    ASSERT_TRUE(lizard);
    lizard->SetSpawnPosition(spawn);
    ActivityData& data = *lizard->GetActivityData();
    ASSERT_EQ(data.GetActivityType(), ActivityData::Activity_Wander);
    const float due = GameNow() + 2.0f;
    data.SetTimeQueuedRoar(due);
    // A negative time means that no roar has been seen yet.
    float farthest = 0.0f, roaredAt = -1.0f;
    int roars = 0;
    Run({lizard}, 25.0f, [&] {
        // Keeps the largest distance of the whole run, so a wanderer that is back at its spawn at
        // the end still counts as having moved.
        farthest = std::max(farthest, spawn.distance(lizard->GetPosition()));
        if (lizard->GetActionData()->IsActionCurrent(ActionType_Roar) && roaredAt < 0.0f)
        {
            roaredAt = GameNow();
            ++roars;
        }
    });
    EXPECT_GT(farthest, 2.0f) << "the wanderer stood still";
    EXPECT_LT(farthest, 30.0f) << "the wanderer left its spawn behind";
    EXPECT_EQ(roars, 1);
    EXPECT_GE(roaredAt, due);
    // Two frames are about 0.067 s, which leaves room for the first frame at or after the due time
    // and one more for the action to become current.
    EXPECT_LE(roaredAt, due + 2.0f * kWanderDt);
    EXPECT_FALSE(data.IsTimeQueuedRoarSet());
    EXPECT_GE(data.GetTimeLastRoar(), due);
    EXPECT_LE(data.GetTimeLastRoar(), roaredAt);
}

TEST_F(WanderFollowTest, ASwampLizardPutBeyondAWallOfRockWalksHomeRoundIt)
{
    // The game's swamp lizard on its box controller (which reports no
    // bumps); a wall of rock 20 long and 3 thick stands between it and home.
    world.LoadGameTemplates();
    const Person* tmpl = PersonFactory::Get()->FindTemplate("swamp lizard");
    ASSERT_TRUE(tmpl);
    const Ogre::Vector3 home = Ground(64, 40);
    // The wall covers x from 54 to 74 and z from 51.5 to 54.5, between the starts at z 66 and home
    // at z 40.
    constexpr float kWallZ = 53.0f, kWallHalfLength = 10.0f, kWallHalfThickness = 1.5f;
    physics::Actor* wall =
        world.AddBox(Ogre::Vector3(64, landscapetest::kFlatHeight + 2.0f, kWallZ),
                     Ogre::Vector3(kWallHalfLength, 4.0f, kWallHalfThickness), CollisionGroup_CollidableNonMovable);
    // The path map was built in the fixture's constructor, before this box existed, so its cells
    // have to be blocked here for paths to lead round it.
    PathSystem::Get()->BlockActorCells(world.GetScene().AsLandscape(), wall, MID(0));
    // Straight behind the middle of the wall, behind one end, and off to one
    // side behind the other.
    for (const float x : {64.0f, 70.0f, 57.0f})
    {
        SCOPED_TRACE(x);
        Person* lizard = world.AddPerson(*tmpl, Ground(x, 66));
        ASSERT_TRUE(lizard);
        lizard->SetSpawnPosition(home);
        float homeAt = -1.0f;
        bool through = false;
        const float start = GameNow();
        Run({lizard}, 12.0f, [&] {
            const Ogre::Vector3 at = lizard->GetPosition();
            // Keeps only the first arrival; later wandering near home does not change it.
            if (homeAt < 0.0f && at.distance(home) < 10.5f)
                homeAt = GameNow() - start;
            // Once set it stays set, so a single frame inside the wall fails the case. At 30
            // frames a second, a body would need over 90 units a second to cross the 3 units of
            // thickness unseen.
            through =
                through || (std::fabs(at.x - 64.0f) < kWallHalfLength && std::fabs(at.z - kWallZ) < kWallHalfThickness);
        });
        EXPECT_GE(homeAt, 0.0f) << "the lizard did not get home; it stands at " << lizard->GetPosition();
        EXPECT_FALSE(through) << "the lizard went through the wall";
        // Out of the way of the next one.
        SceneSystem::PlaceMobile(lizard, Ground(120, 120), Ogre::Quaternion::IDENTITY);
        // The spawn moves along with the lizard, so its new place counts as home and it has no
        // reason to walk back into the next case.
        lizard->SetSpawnPosition(Ground(120, 120));
    }
}

TEST_F(WanderFollowTest, AWandererInsideAnotherObjectDoesNothing)
{
    Person* lizard = Add("lizard", Ground(60, 60));
    Person* carrier = Add("hiker", Ground(70, 60));
    ASSERT_TRUE(lizard && carrier);
    SceneSystem::Get()->EnterMobile(carrier, lizard);
    TimeSystem::Get()->AddGameTime(10.0f);
    // The roar is already a second overdue, so waiting for its time cannot be why it is not
    // played.
    lizard->GetActivityData()->SetTimeQueuedRoar(GameNow() - 1.0f);
    Task* wander = TaskDirectory::Get()->GetTask(TaskType_Wander);
    ASSERT_TRUE(wander);
    // The task is run directly, without the rest of the person's update, so the empty request list
    // and the still queued roar below are its own doing.
    EXPECT_EQ(wander->Run(lizard, kWanderDt), TaskResult_Ongoing);
    EXPECT_TRUE(lizard->GetActionData()->GetRequested().empty());
    EXPECT_TRUE(lizard->GetActivityData()->IsTimeQueuedRoarSet());
    // Takes the lizard out of its carrier and back into the scene before the fixture is torn down.
    SceneSystem::Get()->EnterScene(lizard, &world.GetScene(), Ground(60, 60));
}

TEST_F(WanderFollowTest, FollowersRunToTheLeadersSideFromAfarAndTheWildKeepToHisLeft)
{
    Person* leader = Add("hiker", Ground(64, 40));
    ASSERT_TRUE(leader);
    struct Case
    {
        // The side is the sign expected of the follower's x in the leader's own axes: 1 for his
        // right, -1 for his left.
        const char* templateName;
        float startZ;
        int firstMove;
        float side;
    };
    // The leader stands at z 40, so the hiker starts 60 away and has to run, while the lizard
    // starts 20 away and walks.
    const Case cases[] = {
        {"hiker", 100.0f, ActionType_Run, 1.0f},
        {"lizard", 60.0f, ActionType_Walk, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.templateName);
        Person* follower = Add(c.templateName, Ground(64, c.startZ));
        ASSERT_TRUE(follower);
        ActivityData& data = *follower->GetActivityData();
        data.StartActivity(ActivityData::Activity_FollowLeader);
        // Without a leader it stands.
        follower->GetActionData()->RequestAction(ActionType_Walk);
        // The walk requested by hand must be gone after this update, which shows that a follower
        // without a leader drops a move already asked for.
        follower->Update(kWanderDt);
        EXPECT_FALSE(Requested(follower, ActionType_Walk));
        EXPECT_FALSE(Requested(follower, ActionType_Run));

        data.SetLeader(leader->GetMID());
        TimeSystem::Get()->AddGameTime(kWanderDt);
        // Only the activity step runs here, so the request can be read before the actions and
        // movement of a full update act on it.
        ActivitySystem::Get()->UpdateMobile(follower, kWanderDt);
        EXPECT_TRUE(Requested(follower, c.firstMove));
        Run({follower}, 20.0f);
        // Turning the offset by the inverse of the leader's orientation gives it in his own axes,
        // so the check holds whichever way he faces. For the lizard, an x of -3 times a side of -1
        // gives 3, which passes.
        const Ogre::Vector3 local =
            leader->GetOrientation().Inverse() * (follower->GetPosition() - leader->GetPosition());
        EXPECT_LT(follower->GetPosition().distance(leader->GetPosition()), 16.0f);
        EXPECT_GT(local.x * c.side, 0.0f) << "on the wrong side: " << local;
        // Out of the way of the next follower.
        SceneSystem::PlaceMobile(follower, Ground(120, 120), Ogre::Quaternion::IDENTITY);
    }
}

TEST_F(WanderFollowTest, AGhostFollowsThePlayerNearItsHauntAndRoarsAtHimFromCloseByEveryTenSeconds)
{
    // The player starts 30 from the haunt, inside the 75. His later place at (120, 120) is about
    // 113 away, so the ghost must give up on him.
    const Ogre::Vector3 haunt = Ground(40, 40);
    Person* ghost = Add("lizard", haunt);
    Person* player = Add("hiker", Ground(40, 70));
    ASSERT_TRUE(ghost && player);
    ghost->SetSpawnPosition(haunt);
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    ghost->GetActivityData()->StartActivity(ActivityData::Activity_LobeFlayerGhostFollow);
    // Within 75 of the haunt: the ghost comes to him.
    Run({ghost}, 12.0f);
    EXPECT_LT(ghost->GetPosition().distance(player->GetPosition()), 20.0f);
    // He leaves: the ghost walks home.
    SceneSystem::PlaceMobile(player, Ground(120, 120), Ogre::Quaternion::IDENTITY);
    Run({ghost}, 15.0f);
    EXPECT_LT(ghost->GetPosition().distance(haunt), 12.0f);

    // Staring: a roar at a player within 5, not in its first 10 s in the
    // place, then at most every 10 s.
    ghost->GetActivityData()->StartActivity(ActivityData::Activity_LobeFlayerGhostStare);
    // Starts the 10 s wait now; the time already spent following would otherwise count towards it.
    ghost->SetTimeEnteredScene(GameNow());
    SceneSystem::PlaceMobile(player, ghost->GetPosition() + Ogre::Vector3(3, 0, 0), Ogre::Quaternion::IDENTITY);
    std::vector<float> roars;
    // Holds the previous frame's state, so a roar lasting many frames is recorded once, at its
    // start.
    bool roaring = false;
    Run({ghost}, 26.0f, [&] {
        const bool now = ghost->GetActionData()->IsActionCurrent(ActionType_Roar);
        if (now && !roaring)
            roars.push_back(GameNow());
        roaring = now;
    });
    // Stops the test when there was no roar, since the next line reads the first entry.
    ASSERT_GE(roars.size(), 1u);
    EXPECT_GT(roars[0] - ghost->GetTimeEnteredScene(), 10.0f);
    for (size_t i = 1; i < roars.size(); ++i)
        EXPECT_GT(roars[i] - roars[i - 1], 10.0f);
}

TEST_F(WanderFollowTest, AQueuedAnswerToARoarIsHeardFromTheCreatureThatAnswers)
{
    // The roar is a tone here, played by the sound system on the loopback
    // device; the creatures stand by the listener at the origin.
    constexpr double kRoarHz = 650.0;
    TempDir files;
    const std::vector<char> tone = audiotest::MakeToneFile(kRoarHz, 0.6, 0.5f);
    files.Write("media/sound/person/roar.ogg", std::string(tone.begin(), tone.end()));
    const std::string oldCwd = StartLoopbackSound(files);
    Person* caller = Add("lizard", Ground(4, 4));
    Person* answerer = Add("lizard", Ground(12, 4));
    ASSERT_TRUE(caller && answerer);
    caller->SetSpawnPosition(Ground(4, 4));
    answerer->SetSpawnPosition(Ground(12, 4));
    // The last roar is put far in the past, where its negative value also means not answered yet
    // in the callback below, and the repeat chance of 1 leaves the answer not to luck.
    answerer->GetActivityData()->LoadXML(
        ParseElement("<activity_data><time_last_roar>-100</time_last_roar><chance_repeat_roar>1</chance_repeat_roar></"
                     "activity_data>"));
    caller->GetActivityData()->SetTimeQueuedRoar(GameNow());

    SoundSystem* sound = SoundSystem::Get();
    // Looks through a range of instance ids, skips those without a record and keeps the ones that
    // play the roar's sample.
    const auto roarsPlaying = [sound] {
        std::vector<const Sound3DInstance*> found;
        for (int id = 1; id < 2000; ++id)
            if (const Sound3DInstance* record = sound->Get3DSound(id))
                if (record->sound == sound->GetSoundSample3D("person/roar.ogg"))
                    found.push_back(record);
        return found;
    };
    bool heardAnswer = false;
    float answerLevel = 0.0f;
    Run({caller, answerer}, 8.0f, [&] {
        sound->Tick(kWanderDt);
        const float answeredAt = answerer->GetActivityData()->GetTimeLastRoar();
        // Waits until 0.4 s after the answer's time stamp, then checks each frame until the roar
        // is found. The level measured in that frame is the one kept, as later frames return here.
        if (heardAnswer || answeredAt < 0.0f || GameNow() < answeredAt + 0.4f)
            return;
        // Just after the answer's hook: its roar sounds where the answerer is.
        for (const Sound3DInstance* playing : roarsPlaying())
            if (playing->GetWorldPosition().distance(answerer->GetPosition()) < 3.0f)
                heardAnswer = true;
        answerLevel = float(audiotest::ToneLevel(audiotest::Render(*sound->GetDevice(), 4410), kRoarHz));
    });
    const float calledAt = caller->GetActivityData()->GetTimeLastRoar();
    const float answeredAt = answerer->GetActivityData()->GetTimeLastRoar();
    EXPECT_GE(calledAt, 0.0f);
    EXPECT_GE(answeredAt - calledAt, 2.0f) << "the answer comes 2 to 4 s after the call";
    EXPECT_LE(answeredAt - calledAt, 4.5f);
    EXPECT_TRUE(heardAnswer);
    EXPECT_GT(answerLevel, 0.005f);
    // Replaces the sound system that uses the loopback device with a new one, so later tests do
    // not inherit it.
    SoundSystem::Destroy();
    SoundSystem::Create();
    EXPECT_EQ(0, chdir(oldCwd.c_str()));
}
