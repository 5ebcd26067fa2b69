// Persons acting benchmark: 200 persons of the game's templates and action
// maps, each with two or three current actions (walking or running while
// shooting, reloading or idling, upper and lower body blended apart) whose
// animations fire their hooks. Prints the milliseconds per frame of the
// actions and the animation of all 200 (no rendering, no physics) at 60
// frames per second, and fails when a frame takes 1 ms or more.
#include <cstdio>
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>

#include "BenchTiming.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/AnimationSystem.h"
#include "objects/PersonFactory.h"
#include "support/PersonTestWorld.h"
#include "support/TestSupport.h"

namespace
{
constexpr int kPersons = 200;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;
constexpr double kLimitMs = 1.0;

// What each person asks for, by its index, as a held control asks again
// each frame: legs and arms busy apart.
const std::vector<std::vector<int>> kRequests = {
    {ActionType_Walk, ActionType_FastRepeatingWeapon},
    {ActionType_Run, ActionType_Reload},
    {ActionType_WalkBackward, ActionType_TurnLeft, ActionType_FastRepeatingWeapon},
    {ActionType_StrafeLeft, ActionType_FastRepeatingWeapon, ActionType_Idle},
};

void Request(Person* person, int index)
{
    for (int type : kRequests[index % kRequests.size()])
        person->GetActionData()->RequestAction(type);
}
}

int main()
{
    // Ogre without a window, the generated person mesh with its skeleton and
    // the particle effects the hooks start.
    PersonTestWorld world;
    TimeSystem::Get()->SetGameTime(100.0f);
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    TempDir scripts;
    scripts.Write("person_effects.particle",
                  ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/person_effects.particle"));
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(scripts.Path(), "FileSystem", "BenchEffects");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("BenchEffects");
    const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "action.xml", "action_maps"));
    world.LoadGameTemplates();

    std::vector<Person*> persons;
    for (int i = 0; i < kPersons; ++i)
    {
        const Person* tmpl = PersonFactory::Get()->FindTemplate(i % 2 ? "marine" : "colonist");
        Person* person =
            tmpl ? world.AddPerson(*tmpl, Ogre::Vector3(float(i % 20) * 3.0f, 1.0f, float(i / 20) * 3.0f)) : nullptr;
        if (!person || !person->GetEntity())
        {
            std::fprintf(stderr, "person %d was not made\n", i);
            return 1;
        }
        persons.push_back(person);
    }

    ActionSystem& actions = *ActionSystem::Get();
    AnimationSystem& animation = *AnimationSystem::Get();
    std::vector<double> times;
    times.reserve(kFrames);
    int current = 0;
    for (int frame = 0; frame < kWarmUpFrames + kFrames; ++frame)
    {
        // Requests last one frame; those of a held control are made anew.
        for (size_t i = 0; i < persons.size(); ++i)
            Request(persons[i], static_cast<int>(i));
        TimeSystem::Get()->AddGameTime(kFrame);
        const bench::Clock::time_point start = bench::Clock::now();
        for (Person* person : persons)
        {
            actions.Update(person, kFrame);
            animation.Update(person, kFrame);
        }
        if (frame >= kWarmUpFrames)
            times.push_back(bench::Seconds(start) * 1000.0);
    }
    for (size_t i = 0; i < persons.size(); ++i)
    {
        current += static_cast<int>(persons[i]->GetActionData()->GetCurrent().size());
        if (i < 8)
        {
            std::printf("person %zu:", i);
            for (const auto& entry : persons[i]->GetActionData()->GetCurrent())
                std::printf(" %s", entry.second.c_str());
            std::printf("\n");
        }
    }
    const double median = bench::Median(times);
    double mean = 0.0;
    for (double t : times)
        mean += t;
    mean /= times.size();
    std::printf("persons %d, current actions %.2f per person\n", kPersons, double(current) / kPersons);
    std::printf("actions and animation: mean %.3f ms  median %.3f ms per frame (limit %.1f ms)\n", mean, median,
                kLimitMs);
    if (current < 2 * kPersons)
    {
        std::fprintf(stderr, "fewer than two current actions per person\n");
        return 1;
    }
    return median < kLimitMs ? 0 : 1;
}
