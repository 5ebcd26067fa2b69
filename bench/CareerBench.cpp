// Career benchmark: 200 persons holding 12 skills each, asked every frame
// for the factors their skills give in combat (damage), on the belt (slots
// and stim capacity) and in their actions (speed); and a store of every
// statistic and achievement to the player's statistics file, read back.
// Prints the milliseconds per frame of the questions and per store. Fails
// when the median frame takes 0.2 ms or more, the median store 20 ms or more,
// or the file reads back other values than were stored.
#include <cstdio>
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>

#include "BenchTiming.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "missions/SteamworksSystem.h"
#include "objects/Action.h"
#include "support/PersonTestWorld.h"
#include "support/TestSupport.h"

namespace
{
constexpr int kPersons = 200;
constexpr int kSkills = 12;
// These frames ask the same questions and count in the checked sum, but their times are dropped,
// so first-use costs such as cold caches stay out of the median.
constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;
// Also the value that two statistics must hold at the end, since each round raises them by one
// step.
constexpr int kStores = 21;
constexpr double kFrameLimitMs = 0.2;
constexpr double kStoreLimitMs = 20.0;

// Twelve skills of every kind the questions read.
std::string SkillSheet()
{
    // The array must hold exactly kSkills rows: with fewer, the rest would be null pointers, which
    // the loop below would append to a string. The modifiers and multipliers here feed the
    // expected sum in main, so the two change together.
    const char* const rows[kSkills] = {
        "<name>Critical Shot</name><modifier>1.5</modifier>",
        "<name>Berserk</name><modifier>1.25</modifier>",
        "<name>Stim Capacity +1</name>",
        "<name>Stim Capacity +2</name>",
        "<name>Stim Capacity +3</name>",
        "<name>Stim Capacity +4</name>",
        "<name>Extra Pouch</name><additional_belt_slot>true</additional_belt_slot>",
        "<name>Second Pouch</name><additional_belt_slot>true</additional_belt_slot>",
        "<name>Quick Hands</name><action>Reload</action><action_speed_multiplier>1.5</action_speed_multiplier>",
        "<name>Fast Feet</name><action>Run</action><action_speed_multiplier>1.2</action_speed_multiplier>",
        "<name>Thick Skin</name><is_health_bonus>true</is_health_bonus><modifier>0.25</modifier>",
        "<name>Accuracy</name>",
    };
    std::string xml = "<skills>";
    // The rows give only what sets a skill apart; the fields shared by every skill are added here.
    for (const char* row : rows)
        xml += std::string("<skill>") + row +
               "<description>d</description><icon>i</icon><icon_disabled>i</icon_disabled><ui_slot>s</ui_slot></skill>";
    return xml + "</skills>";
}
}

// Every check returns 1 before any figure is printed, so medians appear only for a run whose
// factors and stored values were right.
int main()
{
    PersonTestWorld world;
    TempDir folder;
    // Needs Ogre's log manager to exist, so it comes after the world.
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    xmlp::ParseError error;
    // Must come before the persons are made: their skill lists are built from the directory's
    // entries.
    SkillDirectory::Get()->LoadXML(xmlp::ParseDocument(SkillSheet(), error));
    const SkillSystem& skills = *SkillSystem::Get();

    const auto tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    std::vector<Person*> persons;
    std::string learned;
    for (const auto& entry : SkillDirectory::Get()->GetSkills())
        learned += "<skill>" + entry.first + "</skill>";
    for (int i = 0; i < kPersons; ++i)
    {
        // Rows of 20, 3 units apart: person 45 stands at x = 5 * 3 = 15 and z = 2 * 3 = 6.
        Person* person = world.AddPerson(*tmpl, Ogre::Vector3(float(i % 20) * 3.0f, 1.0f, float(i / 20) * 3.0f));
        person->GetSkillData()->LoadXML(xmlp::ParseDocument("<skill_data>" + learned + "</skill_data>", error));
        // Also catches a skill sheet or a person's list that did not load, which would otherwise
        // make the frames look cheaper than they are.
        if (person->GetSkillData()->GetSkills().size() != size_t(kSkills))
        {
            std::fprintf(stderr, "a person holds %zu skills\n", person->GetSkillData()->GetSkills().size());
            return 1;
        }
        persons.push_back(person);
    }

    std::vector<double> frames;
    // Adding up every answer lets the results be checked and keeps the compiler from dropping the
    // questions as unused.
    double sink = 0.0;
    for (int frame = 0; frame < kWarmUpFrames + kFrames; ++frame)
    {
        const bench::Clock::time_point start = bench::Clock::now();
        for (const Person* person : persons)
        {
            sink += skills.GetDamageMultiplier(person);
            sink += skills.GetBeltSlotCount(person) + skills.GetStimCapacity(person);
            sink += skills.GetActionSpeedMultiplier(person, ActionType_Reload);
        }
        if (frame >= kWarmUpFrames)
            frames.push_back(bench::Seconds(start) * 1000.0);
    }
    // 1.5 damage, 3 belt slots, capacity 13 and reload 1.5 per person and frame.
    const double expected = double(kPersons) * (kWarmUpFrames + kFrames) * (1.5 + 3 + 13 + 1.5);
    // An exact comparison works because 1.5 and the whole numbers have exact binary forms: 200
    // persons * 660 frames * 19 = 2,508,000. A factor such as 1.2 in the sum could round and would
    // need a tolerance.
    if (sink != expected)
    {
        std::fprintf(stderr, "the factors summed to %f instead of %f\n", sink, expected);
        return 1;
    }

    // Every statistic raised, every achievement set, then stored and read back.
    const std::string path = folder.Path() + "/stats.txt";
    SteamworksSystem& steam = *SteamworksSystem::Get();
    // The statistics are asked for once the store is open, and the callbacks must run before the
    // answer is looked at.
    steam.OpenStore(path);
    steam.RequestStats();
    steam.RunCallbacks();
    if (!steam.HaveStatsBeenReceived())
    {
        std::fprintf(stderr, "the store did not answer\n");
        return 1;
    }
    // Starts past Accomplishment_None, which stands for no achievement, so Accomplishment_Count -
    // 1 are set.
    for (int type = Accomplishment_None + 1; type < Accomplishment_Count; ++type)
        steam.SetAchievement(AccomplishmentsSystem::GetAccomplishmentName(type));
    std::vector<double> stores;
    for (int round = 0; round < kStores; ++round)
    {
        // The values change before each store, outside the timed part, so that every round has
        // something new to write.
        steam.AddShipDestroyed();
        steam.AddRuneDiscovered();
        steam.RaiseStellarsVisited(round + 1);
        const bench::Clock::time_point start = bench::Clock::now();
        if (!steam.Store())
        {
            std::fprintf(stderr, "the store failed\n");
            return 1;
        }
        stores.push_back(bench::Seconds(start) * 1000.0);
    }
    // Goes through the same three steps as the first opening, so the checks below look at what the
    // file gives back.
    steam.OpenStore(path);
    steam.RequestStats();
    steam.RunCallbacks();
    // Ships destroyed grows by one a round, while stellars visited is raised to 1, 2 and so on up
    // to 21. Both must end at 21; adding up the raised values instead would give 231.
    if (steam.GetStat(SteamworksSystem::Stat_ShipsDestroyed) != kStores ||
        steam.GetStat(SteamworksSystem::Stat_StellarsVisited) != kStores || !steam.IsAchievementSet("PathOfTheVoid"))
    {
        std::fprintf(stderr, "the file read back other values than were stored\n");
        return 1;
    }

    const double frameMedian = bench::Median(frames);
    const double storeMedian = bench::Median(stores);
    std::printf("persons %d, %d skills each\n", kPersons, kSkills);
    std::printf("combat, belt and action factors: median %.4f ms per frame (limit %.1f ms)\n", frameMedian,
                kFrameLimitMs);
    std::printf("store of 13 statistics and %d achievements, synced: median %.2f ms (limit %.0f ms)\n",
                Accomplishment_Count - 1, storeMedian, kStoreLimitMs);
    // A median exactly at its limit fails too.
    return frameMedian < kFrameLimitMs && storeMedian < kStoreLimitMs ? 0 : 1;
}
