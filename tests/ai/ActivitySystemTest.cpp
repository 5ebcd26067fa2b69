// A person's activity, tick by tick: the end of its task list (ended or
// begun again), failures (repeated or restarted), who runs no activity (the
// player, everyone in what he steers, the contained, those in other scenes
// or scene kinds), the task directory's ids, the save as differences from the
// template, a load without a task index, bad activity files and saves, and
// who answers a roar.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "ai/Activity.h"
#include "ai/ActivityData.h"
#include "ai/ActivityDirectory.h"
#include "ai/ActivitySystem.h"
#include "ai/Task.h"
#include "ai/TaskDirectory.h"
#include "combat/HealthData.h"
#include "objects/Action.h"
#include "core/MathUtil.h"
#include "objects/ActionData.h"
#include "strategy/Faction.h"
#include "support/PersonWorld.h"

namespace
{
// A task that answers what its script says, one answer a tick (the last
// answer repeats), and counts where it ran.
class ScriptedTask : public Task
{
public:
    // Takes at least one answer: Next indexes up to the size minus one, which wraps round for an
    // empty script and would read past the vector.
    ScriptedTask(int id, std::vector<int> answers) : Task(id), m_answers(std::move(answers)) {}
    int Run(Mobile*, float) override
    {
        ++inScene;
        return Next();
    }
    // Shares the script position with Run, so a tick off scene uses up an answer just as one in
    // the scene does; only the counters tell the two apart.
    int RunOffScene(Mobile*, float) override
    {
        ++offScene;
        return Next();
    }
    int inScene = 0;
    int offScene = 0;

private:
    int Next()
    {
        // Clamps the call number to the last answer. With {failed, done} the first call gives
        // failed and the second and later ones give done; a script of one answer gives it for
        // good.
        const int answer = m_answers[std::min<size_t>(m_calls, m_answers.size() - 1)];
        ++m_calls;
        return answer;
    }
    std::vector<int> m_answers;
    size_t m_calls = 0;
};

// The tasks and flags are ready XML that goes in unchanged, so either may be empty; a flag left
// out of the row takes whatever default the activity reader has.
std::string ActivityRow(const char* type, const std::string& tasks, const std::string& flags)
{
    return std::string("<activity><type>") + type + "</type>" + tasks + flags + "</activity>";
}

// In this order the names stand for the task ids 1, 2 and 3, the ids under which the tests
// register their scripts. Another order would run the scripts in another order and upset the
// expected call counts.
const std::string kThreeTasks = "<task>EnterShip</task><task>ExitShip</task><task>EnterStation</task>";

const std::string kActivityMaps = "<action_maps><action_map><template>beast</template>"
                                  "<action><type>Roar</type><animation>Roar</animation>"
                                  "<play_full_anim>true</play_full_anim><loop>false</loop></action>"
                                  "</action_map></action_maps>";

class ActivityTest : public ::testing::Test
{
protected:
    // Sets up two kinds of person: a crewman with no faction, roar or action map of its own, and a
    // wild beast whose roar action, broadcast flag and 20 second roar period come from its
    // template.
    ActivityTest()
    {
        world.LoadMaps(kActivityMaps);
        world.LoadTemplates("<people><person><template>crewman</template><mesh>Person.mesh</mesh>"
                            "<person_movement_data></person_movement_data></person>"
                            "<person><template>beast</template><mesh>Person.mesh</mesh><faction>Wild</faction>"
                            "<action_data><action_map>beast</action_map></action_data>"
                            "<activity_data><is_broadcast_roar>true</is_broadcast_roar>"
                            "<sec_min_roar_period>20</sec_min_roar_period></activity_data>"
                            "<person_movement_data></person_movement_data></person></people>");
        person = world.Spawn("crewman", Ogre::Vector3(0, 1, 0));
    }

    // Tasks 1, 2 and 3 answer their scripts.
    std::vector<ScriptedTask*> RegisterScripts(const std::vector<std::vector<int>>& scripts)
    {
        // The task directory takes over the tasks, and the tests keep plain pointers only to read
        // the counters. Each pointer must be taken before the move, and none may be used once the
        // directory lets its task go.
        std::vector<ScriptedTask*> tasks;
        for (size_t i = 0; i < scripts.size(); ++i)
        {
            // Ids begin at 1 because 0 stands for no task, so script 0 answers for task 1.
            auto task = std::make_unique<ScriptedTask>(int(i) + 1, scripts[i]);
            tasks.push_back(task.get());
            TaskDirectory::Get()->Register(std::move(task));
        }
        return tasks;
    }

    void LoadActivities(const std::string& rows) const
    {
        ActivityDirectory::Get()->LoadXML(ParseXml("<activities>" + rows + "</activities>"));
    }

    // Without an argument this means the fixture's own person. The result is dereferenced
    // unchecked, so the person must have activity data.
    ActivityData& Data(Person* who = nullptr) const { return *(who ? who : person)->GetActivityData(); }

    // Updates this one person directly, so one call is one tick of its activity and nobody else's
    // tasks add to the counters. It does not move the game clock; tests that need time to pass add
    // it themselves.
    void Tick(Person* who = nullptr) const { ActivitySystem::Get()->UpdateMobile(who ? who : person, 0.1f); }

    PersonWorld world;
    Person* person = nullptr;
};
}

// Each case runs a three-task list for a fixed number of ticks, then compares the activity, the
// task index, the target and destination, and how often each task was called.
TEST(ActivityTableTest, TheLastTaskEndsOrBeginsAgainAndFailuresRepeatOrRestart)
{
    struct Case
    {
        const char* name;
        std::string flags;
        std::vector<std::vector<int>> scripts;
        int ticks;
        int activityAfter;
        int taskAfter;
        // Whether the target and destination outlive the ticks. They are dropped when the list
        // reaches its end, even if it loops, but kept when one task follows another and when a
        // failure repeats or restarts.
        bool targetKept;
        std::vector<int> callsPerTask;
    };
    const int done = TaskResult_Complete, going = TaskResult_Ongoing, failed = TaskResult_Failed;
    // A completed task moves the index on, and the next task first runs on the following tick. In
    // "running, stays" tick 1 completes task 0 and ticks 2 to 5 run task 1, hence calls of 1, 4
    // and 0. In the looped case ticks 1 to 3 use up the list and tick 4 completes task 0 again,
    // which leaves the index at 1 and the calls at 2, 1 and 1.
    const Case cases[] = {
        {"ends after its last task", "", {{done}, {done}, {done}}, 3, ActivityData::Activity_None, 0, false, {1, 1, 1}},
        {"looped, wraps to its first task",
         "<looped>true</looped>",
         {{done}, {done}, {done}},
         4,
         ActivityData::Activity_Wander,
         1,
         false,
         {2, 1, 1}},
        {"running, stays", "", {{done}, {going}, {done}}, 5, ActivityData::Activity_Wander, 1, true, {1, 4, 0}},
        {"a failure repeats the task",
         "",
         {{done}, {failed}, {done}},
         4,
         ActivityData::Activity_Wander,
         1,
         true,
         {1, 3, 0}},
        {"a failure restarts the list",
         "<restart_on_failure>true</restart_on_failure>",
         {{done}, {failed, done}, {done}},
         2,
         ActivityData::Activity_Wander,
         0,
         true,
         {1, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case gets its own world and newly made tasks, so the call counters and script
        // positions begin at zero.
        PersonWorld fresh;
        fresh.LoadTemplates("<people><person><template>crewman</template><mesh>Person.mesh</mesh>"
                            "<person_movement_data></person_movement_data></person></people>");
        Person* walker = fresh.Spawn("crewman", Ogre::Vector3(0, 1, 0));
        ActivityDirectory::Get()->LoadXML(
            ParseXml("<activities>" +
                     ActivityRow("Wander", kThreeTasks, "<active_scene_only>true</active_scene_only>" + c.flags) +
                     "</activities>"));
        std::vector<ScriptedTask*> tasks;
        for (size_t i = 0; i < c.scripts.size(); ++i)
        {
            auto task = std::make_unique<ScriptedTask>(int(i) + 1, c.scripts[i]);
            tasks.push_back(task.get());
            TaskDirectory::Get()->Register(std::move(task));
        }
        ActivityData& data = *walker->GetActivityData();
        data.StartActivity(ActivityData::Activity_Wander);
        // Set after the activity has started, so that whatever becomes of them is the work of the
        // ticks and not of the start.
        data.SetTarget(77);
        data.SetDestination("galley");
        for (int i = 0; i < c.ticks; ++i)
            ActivitySystem::Get()->UpdateMobile(walker, 0.1f);
        EXPECT_EQ(data.GetActivityType(), c.activityAfter);
        EXPECT_EQ(data.GetTask(), c.taskAfter);
        EXPECT_EQ(data.GetTarget(), c.targetKept ? 77 : 0);
        EXPECT_EQ(data.GetDestination(), c.targetKept ? "galley" : "");
        for (size_t i = 0; i < tasks.size(); ++i)
            EXPECT_EQ(tasks[i]->inScene, c.callsPerTask[i]) << "task " << i + 1;
    }
}

// One person is led through the situations in turn, and the counters are never reset: each
// expected number is the total so far, and an unchanged total means that the tick ran nothing. The
// steps therefore depend on their order.
TEST_F(ActivityTest, OnlyPersonsFreeOfThePlayerAndInAllowedPlacesRunTheirActivity)
{
    // The three rows differ in one permission or another. Wander needs the current scene but, by
    // default, may run while contained; Worker is the reverse; WanderStation adds a limit on the
    // kind of scene.
    LoadActivities(ActivityRow("Wander", "<task>EnterShip</task>", "<active_scene_only>true</active_scene_only>") +
                   ActivityRow("Worker", "<task>EnterShip</task>",
                               "<active_scene_only>false</active_scene_only>"
                               "<perform_while_contained>false</perform_while_contained>") +
                   ActivityRow("WanderStation", "<task>EnterShip</task>",
                               "<active_scene_only>true</active_scene_only>"
                               "<allowed_scene_type>station</allowed_scene_type>"));
    // The task never completes, so no activity runs out during the test and each permitted tick
    // adds exactly one call.
    ScriptedTask* task = RegisterScripts({{TaskResult_Ongoing}})[0];
    Person* vehicle = world.Spawn("crewman", Ogre::Vector3(5, 1, 0));

    // Free, in the current scene: runs.
    Data().StartActivity(ActivityData::Activity_Wander);
    Tick();
    EXPECT_EQ(task->inScene, 1);
    // The player's own person, or with the AI off: nothing.
    world.Control(person);
    Tick();
    // Control passes to the vehicle so that the person is free again, and the disabled AI alone
    // must stop the next tick.
    world.Control(vehicle);
    ActivitySystem::Get()->SetAIDisabled(true);
    Tick();
    // Switched back on at once, as otherwise the later ticks would be stopped by this switch and
    // not by the rule they are meant to show.
    ActivitySystem::Get()->SetAIDisabled(false);
    EXPECT_EQ(task->inScene, 1);
    // A passenger of what the player steers: nothing, whatever its activity allows.
    SceneSystem::Get()->EnterMobile(vehicle, person);
    // The vehicle is still the controlled one here. Wander itself would allow a contained person
    // to run, so it is the player's control that holds the passenger back.
    Tick();
    EXPECT_EQ(task->inScene, 1);
    // Contained in something else: runs only when its activity allows it.
    InputSystem::Get()->SetControlledMID(0);
    // The person still sits in the vehicle, but nobody controls it now, so Wander's permission
    // counts and the total rises to 2.
    Tick();
    EXPECT_EQ(task->inScene, 2);
    Data().StartActivity(ActivityData::Activity_Worker);
    Tick();
    // Both counters are added up because Worker may also run off scene: the contained person must
    // not get its tick that way either.
    EXPECT_EQ(task->inScene + task->offScene, 2);
    SceneSystem::Get()->EnterScene(person, &world.GetScene(), Ogre::Vector3(0, 1, 0));

    // Off the current scene: paused (state kept) or run off-scene.
    Person* other = world.Spawn("crewman", Ogre::Vector3(-5, 1, 0));
    Data(other).StartActivity(ActivityData::Activity_Wander);
    Data(other).SetTarget(12);
    // With no current scene, the one the person stands in is no longer current, although the
    // person has not moved.
    SceneSystem::Get()->SetCurrentScene(nullptr);
    Tick(other);
    EXPECT_EQ(task->inScene + task->offScene, 2);
    EXPECT_EQ(Data(other).GetTarget(), 12);
    Data(other).StartActivity(ActivityData::Activity_Worker);
    Tick(other);
    EXPECT_EQ(task->offScene, 1);
    // The scene is made current again so that only the allowed scene kind can stop WanderStation,
    // which would otherwise already fail on needing the current scene. The total of 3 is two calls
    // in the scene and one off it.
    SceneSystem::Get()->SetCurrentScene(&world.GetScene());

    // Only in stations: not in this scene.
    Data(other).StartActivity(ActivityData::Activity_WanderStation);
    Tick(other);
    EXPECT_EQ(task->inScene + task->offScene, 3);
}

// Two ways to have nothing to run: Wander has a row, but its task has no class, and Worker has no
// row at all. Both report once per tick and keep the activity and task index as they were, instead
// of ending or skipping ahead.
TEST_F(ActivityTest, MissingActivitiesAndClasslessTasksAssertEveryTickAndLeaveThePersonIdle)
{
    LoadActivities(ActivityRow("Wander", "<task>ReturnHome</task>", "<active_scene_only>true</active_scene_only>"));
    for (int activity : {int(ActivityData::Activity_Wander), int(ActivityData::Activity_Worker)})
    {
        Data().StartActivity(activity);
        const float started = Data().GetTaskStartTime();
        const int before = world.Asserts();
        Tick();
        Tick();
        EXPECT_EQ(world.Asserts() - before, 2) << activity;
        EXPECT_EQ(Data().GetActivityType(), activity);
        EXPECT_EQ(Data().GetTask(), 0);
        EXPECT_EQ(Data().GetTaskStartTime(), started);
    }
}

TEST_F(ActivityTest, TheActivityFileReadsItsRowsAndTheLaterOfTwoTypesWins)
{
    const int before = world.Asserts();
    // Four rows: Wander twice, one without a type, and Worker with no tasks. The second Wander
    // replaces the first whole, as the task count and the changed scene flag show. The empty
    // Worker list is accepted silently here and reported only when a task is asked of it.
    LoadActivities(ActivityRow("Wander", "<task>Wander</task>", "<active_scene_only>true</active_scene_only>") +
                   ActivityRow("Wander", "<task>FollowLeader</task><task>Wander</task>",
                               "<active_scene_only>false</active_scene_only><looped>TRUE</looped>"
                               "<allowed_scene_type>landscape</allowed_scene_type>"
                               "<allowed_scene_type>station</allowed_scene_type>") +
                   "<activity><task>Wander</task><active_scene_only>true</active_scene_only></activity>" +
                   ActivityRow("Worker", "", "<active_scene_only>true</active_scene_only>"));
    EXPECT_EQ(world.Asserts() - before, 2) << "the duplicate and the missing type";
    const Activity* wander = ActivityDirectory::Get()->FindActivity(ActivityData::Activity_Wander);
    ASSERT_NE(wander, nullptr);
    EXPECT_EQ(wander->GetTaskCount(), 2);
    EXPECT_EQ(wander->GetTaskType(0), TaskType_FollowLeader);
    EXPECT_FALSE(wander->IsActiveSceneOnly());
    EXPECT_TRUE(wander->IsPerformWhileContained());
    // The row spells the flag in capitals, so this also checks that letter case does not matter.
    EXPECT_TRUE(wander->IsLooped());
    EXPECT_FALSE(wander->IsRestartOnFailure());
    EXPECT_FALSE(wander->IsLastTask(0));
    EXPECT_TRUE(wander->IsLastTask(1));
    EXPECT_FALSE(wander->AllowsSceneType(1));
    EXPECT_TRUE(wander->AllowsSceneType(3));
    // Without a type the row is kept under none, which nobody starts.
    EXPECT_NE(ActivityDirectory::Get()->FindActivity(0), nullptr);
    // An empty list: its first task is none, after an assertion; every
    // scene kind is allowed.
    const Activity* worker = ActivityDirectory::Get()->FindActivity(ActivityData::Activity_Worker);
    ASSERT_NE(worker, nullptr);
    const int beforeEmpty = world.Asserts();
    EXPECT_EQ(worker->GetTaskType(0), TaskType_None);
    EXPECT_EQ(world.Asserts() - beforeEmpty, 1);
    // The last index is the task count minus one: 1 for the two tasks of Wander and -1 for an
    // empty list.
    EXPECT_TRUE(worker->IsLastTask(-1));
    for (int kind = 0; kind <= 3; ++kind)
        EXPECT_TRUE(worker->AllowsSceneType(kind));
    EXPECT_EQ(ActivityDirectory::Get()->FindActivity(ActivityData::Activity_FollowLeader), nullptr);
}

TEST_F(ActivityTest, EveryTaskIdNamesItsOwnTaskAndTasksWithoutAnOffSceneRunFailThere)
{
    TaskDirectory::Get()->RegisterTasks();
    // Ids that exist in the task list but have no class behind them; the directory must give null
    // for each, and ReturnHome is among them.
    const std::set<int> classless = {0, 8, 28, 29, 30, 40, 42};
    // The tasks the game has now; every other id of a class comes with its
    // own system. The ship tasks (1 to 16) run wherever their pilots are; the
    // walks through stations and over the ground only on screen.
    const std::set<int> inSceneOnly = {26, 27, 31, 32, 33, 34, 73, 74};
    for (int id = 1; id <= 16; ++id)
    {
        if (id != TaskType_ReturnHome)
        {
            EXPECT_NE(TaskDirectory::Get()->GetTask(id), nullptr) << id;
        }
    }
    EXPECT_STREQ(TaskTypeName[TaskType_LobeFlayerGhostStare], "LobeFlayerGhostStare");
    EXPECT_STREQ(TaskTypeName[TaskType_Count], "");
    // An id may give null without being listed as classless, and is then skipped. Null is an error
    // only for the ids known to run in the scene, so a new task class can be added without
    // touching this loop, unless it takes an id from the classless set.
    for (int id = 0; id < TaskType_Count; ++id)
    {
        // Counted from before the look-up, so the single assertion allowed below covers both
        // finding the task and running it off scene.
        const int before = world.Asserts();
        Task* task = TaskDirectory::Get()->GetTask(id);
        if (classless.count(id) || !task)
        {
            EXPECT_FALSE(classless.count(id) == 0 && inSceneOnly.count(id)) << id;
            EXPECT_EQ(task, nullptr) << id;
            continue;
        }
        EXPECT_EQ(task->GetId(), id);
        if (inSceneOnly.count(id))
        {
            EXPECT_EQ(task->RunOffScene(person, 0.1f), TaskResult_Failed) << id;
            EXPECT_EQ(world.Asserts() - before, 1) << id;
        }
    }
    EXPECT_EQ(TaskDirectory::Get()->GetTask(75), nullptr);
}

TEST_F(ActivityTest, ASaveHoldsWhatDiffersFromTheTemplateAndALoadStartsTheActivityOver)
{
    // A beast and not a crewman, because its template sets roar values of its own: the save must
    // leave those out as well.
    Person* beast = world.Spawn("beast", Ogre::Vector3(0, 1, 4));
    // Equal to its template: nothing.
    EXPECT_EQ(Data(beast).SaveXML("activity_data").CountAllChildren(), 0);
    Data(beast).SetLeader(person->GetMID());
    // Moves the clock on from the spawn, so that the activity's start time differs from the
    // template's and has to be written.
    TimeSystem::Get()->AddGameTime(1.0f);
    Data(beast).StartActivity(ActivityData::Activity_FollowLeader);
    Data(beast).SetTimeLastRoar(90.0f);
    const XmlElement saved = Data(beast).SaveXML("activity_data");
    std::string text;
    EXPECT_TRUE(saved.GetChild("activity").GetText(text));
    EXPECT_EQ(text, "FollowLeader");
    EXPECT_TRUE(saved.GetChild("leader"));
    EXPECT_TRUE(saved.GetChild("time_last_roar"));
    EXPECT_TRUE(saved.GetChild("time_task_start"));
    EXPECT_FALSE(saved.GetChild("is_broadcast_roar"));
    EXPECT_FALSE(saved.GetChild("sec_min_roar_period"));
    // The index is still 0, as in the template, so it is left out. A load must therefore read a
    // missing index as task 0.
    EXPECT_FALSE(saved.GetChild("task"));

    // Read back into a fresh beast, a while later: the same values.
    TimeSystem::Get()->AddGameTime(5.0f);
    // The clock has moved on 5 seconds since the save, so a start time taken at the load would not
    // match the saved one checked below.
    Person* copy = world.Spawn("beast", Ogre::Vector3(3, 1, 4));
    Data(copy).LoadXML(saved);
    EXPECT_EQ(Data(copy).GetActivityType(), ActivityData::Activity_FollowLeader);
    EXPECT_EQ(Data(copy).GetLeader(), person->GetMID());
    EXPECT_EQ(Data(copy).GetTimeLastRoar(), 90.0f);
    EXPECT_EQ(Data(copy).GetTaskStartTime(), Data(beast).GetTaskStartTime());
    // This value is not in the save; it reaches the copy from its own template.
    EXPECT_EQ(Data(copy).GetMinRoarPeriod(), 20.0f);

    // Where a ship's route stands is kept too: its stage, the gate it lines
    // up for and its pause before a jump.
    Data(beast).SetNavigationStage(NavigationStage_FlyingToWormhole);
    Data(beast).SetEnteringWormhole(4321);
    Data(beast).SetTimeDelayTaskUntil(GameNow() + 7.0f);
    Person* pilot = world.Spawn("beast", Ogre::Vector3(6, 1, 4));
    Data(pilot).LoadXML(Data(beast).SaveXML("activity_data"));
    EXPECT_EQ(Data(pilot).GetNavigationStage(), NavigationStage_FlyingToWormhole);
    EXPECT_EQ(Data(pilot).GetEnteringWormhole(), MID(4321));
    EXPECT_EQ(Data(pilot).GetTimeDelayTaskUntil(), GameNow() + 7.0f);

    // A save of a running task without its index: task 0, begun at the load.
    Data(copy).NextTask();
    Data(copy).SetTarget(55);
    // The save gives neither task, target nor leader. The first two belong to the running activity
    // and are reset, while the leader set by the earlier load stays.
    Data(copy).LoadXML(ParseXml("<activity_data><activity>Wander</activity></activity_data>"));
    EXPECT_EQ(Data(copy).GetTask(), 0);
    EXPECT_EQ(Data(copy).GetTaskStartTime(), GameNow());
    EXPECT_EQ(Data(copy).GetTarget(), 0);
    EXPECT_EQ(Data(copy).GetLeader(), person->GetMID());

    // A save naming an activity the game does not know: none, after an assertion.
    const int before = world.Asserts();
    Data(copy).LoadXML(ParseXml("<activity_data><activity>Juggle</activity><task>2</task></activity_data>"));
    EXPECT_GE(world.Asserts() - before, 1);
    EXPECT_EQ(Data(copy).GetActivityType(), ActivityData::Activity_None);
}

// Each listener is a fresh beast with one condition changed, then hears a roar. Those that may
// answer get a queued roar time a little ahead; for the others the time must stay exactly as it
// was.
TEST_F(ActivityTest, OnlyHealthyRestedWildPersonsWithARoarAnswerOneAndOnlyOnce)
{
    world.AddGround(0.0f);
    Person* roarer = world.Spawn("beast", Ogre::Vector3(0, 1, 10));
    struct Case
    {
        const char* name;
        std::function<void(Person*)> change;
        bool answers;
    };
    // The template's period is 20 seconds: a roar 10 seconds ago is too recent, while one exactly
    // 20 seconds ago is long enough, so the limit itself counts as rested. The last case points
    // the action data at a map that the fixture does not load, which leaves the beast without a
    // roar.
    const Case cases[] = {
        {"a rested wild beast", [](Person*) {}, true},
        {"not wild", [](Person* p) { p->SetFaction(Faction_Ostravine); }, false},
        {"below half health", [](Person* p) { p->GetHealthData()->SetHealthFraction(0.4f); }, false},
        {"roared lately", [](Person* p) { p->GetActivityData()->SetTimeLastRoar(GameNow() - 10.0f); }, false},
        {"rested long enough", [](Person* p) { p->GetActivityData()->SetTimeLastRoar(GameNow() - 20.0f); }, true},
        {"an answer queued", [](Person* p) { p->GetActivityData()->SetTimeQueuedRoar(GameNow() + 30.0f); }, false},
        {"about to roar", [](Person* p) { p->GetActionData()->RequestAction(ActionType_Roar); }, false},
        {"without a roar",
         [](Person* p) { p->GetActionData()->LoadXML(ParseXml("<a><action_map>x</action_map></a>")); }, false},
    };
    float x = 4.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Person* listener = world.Spawn("beast", Ogre::Vector3(x, 1, 10));
        x += 3.0f;
        // The maximum is set before the health is filled, so that every listener starts at 100 of
        // 100 and the case at a fraction of 0.4 is clearly below half.
        listener->GetHealthData()->SetMaxHealth(100.0f);
        listener->GetHealthData()->SetHealthToMax();
        // Read before the change, since one case queues an answer itself; -1 means that none is
        // queued.
        const float queuedBefore = Data(listener).GetTimeQueuedRoar();
        c.change(listener);
        // Read again after the change, as the value that a refused roar must leave alone: for the
        // case with an answer already queued, 30 seconds ahead and not -1.
        const float queued = Data(listener).GetTimeQueuedRoar();
        // The delay of an answer is drawn at random between 2 and 4 seconds; the same seed for
        // every case keeps the runs repeatable.
        MathUtil::SeedRandom(7);
        ActivitySystem::Get()->BroadcastRoar(roarer);
        if (c.answers)
        {
            EXPECT_EQ(queuedBefore, -1.0f);
            EXPECT_GE(Data(listener).GetTimeQueuedRoar(), GameNow() + 2.0f);
            EXPECT_LE(Data(listener).GetTimeQueuedRoar(), GameNow() + 4.0f);
            // A second roar changes nothing while the answer waits.
            const float first = Data(listener).GetTimeQueuedRoar();
            ActivitySystem::Get()->BroadcastRoar(roarer);
            EXPECT_EQ(Data(listener).GetTimeQueuedRoar(), first);
        }
        else
            EXPECT_EQ(Data(listener).GetTimeQueuedRoar(), queued);
    }
}
