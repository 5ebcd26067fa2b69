// Effects benchmark: 200 persons with three running effects each (faster
// legs, armour and healing). Prints the milliseconds per frame of all their
// effect updates at 60 frames per second, and fails when the median frame
// takes 0.5 ms or more or an effect is missing.
#include <cstdio>
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>

#include "BenchTiming.h"
#include "combat/HealthData.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "support/PersonTestWorld.h"

namespace
{
constexpr int kPersons = 200;
constexpr float kFrame = 1.0f / 60.0f;
// The first 60 frames are run but not recorded, which keeps first-time costs out of the figures.
constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;
constexpr double kLimitMs = 0.5;

// The durations of 1000 far outlast the run: 660 frames of 1/60 add up to 11 seconds of game time,
// so every effect should still be there at the end. The IDs are the names that main applies.
const char* const kTemplates = R"(<effects>
    <effect><ID>legs</ID><type>Speed</type><modifier>0.5</modifier><duration>1000</duration></effect>
    <effect><ID>plates</ID><type>Armor</type><modifier>3</modifier><duration>1000</duration></effect>
    <effect><ID>mend</ID><type>Health</type><modifier>2</modifier><duration>1000</duration></effect>
</effects>)";
}

int main()
{
    PersonTestWorld world;
    TimeSystem::Get()->SetGameTime(100.0f);
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    EffectSystem& effects = *EffectSystem::Get();
    xmlp::ParseError error;
    effects.LoadXML(xmlp::ParseDocument(kTemplates, error));

    const auto tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    std::vector<Person*> persons;
    for (int i = 0; i < kPersons; ++i)
    {
        // Sets the persons out in ten rows of twenty, 3 apart: person 45 is in column 5 of row 2,
        // at x = 15 and z = 6.
        Person* person = world.AddPerson(*tmpl, Ogre::Vector3(float(i % 20) * 3.0f, 1.0f, float(i / 20) * 3.0f));
        for (const char* name : {"legs", "plates", "mend"})
        {
            if (!effects.ApplyEffect(person, name, 0, 0))
            {
                std::fprintf(stderr, "person %d: %s did not start\n", i, name);
                return 1;
            }
        }
        // Room to heal.
        person->GetHealthData()->m_health = 10.0f;
        persons.push_back(person);
    }

    std::vector<double> times;
    times.reserve(kFrames);
    for (int frame = 0; frame < kWarmUpFrames + kFrames; ++frame)
    {
        // Game time moves on before the clock starts, so only the effect updates are measured, and
        // each update sees a new time.
        TimeSystem::Get()->AddGameTime(kFrame);
        const bench::Clock::time_point start = bench::Clock::now();
        for (Person* person : persons)
            effects.UpdateEffects(person);
        if (frame >= kWarmUpFrames)
            times.push_back(bench::Seconds(start) * 1000.0);
    }
    // Counted after the last frame, because effects that ended on the way would make the later
    // frames cheaper and the median too good.
    size_t running = 0;
    for (Person* person : persons)
        running += person->GetEffectData()->GetEffects().size();
    // The median decides the result, so a few frames disturbed by the system do not fail the run;
    // the mean is only printed.
    const double median = bench::Median(times);
    double mean = 0.0;
    for (double t : times)
        mean += t;
    mean /= times.size();
    std::printf("persons %d, running effects %.2f per person, health of the first %.1f\n", kPersons,
                double(running) / kPersons, persons[0]->GetHealthData()->m_health);
    std::printf("effect updates: mean %.3f ms  median %.3f ms per frame (limit %.1f ms)\n", mean, median, kLimitMs);
    // Three effects on each of 200 persons make 600, and any other total fails whatever the time
    // was.
    if (running != size_t(3 * kPersons))
    {
        std::fprintf(stderr, "an effect ended early\n");
        return 1;
    }
    return median < kLimitMs ? 0 : 1;
}
