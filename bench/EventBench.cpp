// Timed-event benchmark (no rendering): 1,000 queued events of every
// trigger, none of them due (far game times, rank points and ranks out of
// reach, the tutorials not done, another faction's), with the player on
// foot. Measures the event step of a frame (the due-event test, then the
// sweep of fired events) over 200 test passes, one every 3.06 s of game
// time, and over the 2,000 frames between them. Fails when the median test
// pass takes 1 ms or more, the median frame between them 10 us or more, or
// an event fired.
#include <cstdio>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>

#include "BenchTiming.h"
#include "core/TimeSystem.h"
#include "objects/Person.h"
#include "story/EventSystem.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "support/PersonTestWorld.h"

namespace
{
constexpr int kEvents = 1000;
constexpr int kChecks = 200;
constexpr int kFramesBetween = 10;
constexpr float kFrameSeconds = EventSystem::kCheckPeriod / float(kFramesBetween + 1);
constexpr double kCheckLimitMs = 1.0;
constexpr double kFrameLimitUs = 10.0;

EventDesc MakeEvent(int i)
{
    EventDesc event;
    const int kinds[] = {EventType_Dialog,    EventType_UnlockComAccess,   EventType_NewTech,
                         EventType_Promotion, EventType_EnergyFluctuation, EventType_SoundEffect};
    event.m_type = kinds[i % 6];
    event.m_delay = float(i % 3);
    switch (i % 6)
    {
    case 0:
        event.m_trigger = EventTrigger_GameTime;
        event.m_gameTime = 1e9f;
        break;
    case 1:
        event.m_trigger = EventTrigger_RankPoints;
        event.m_triggerData = 1000000000;
        break;
    case 2:
        event.m_trigger = EventTrigger_AchievedRank;
        event.m_triggerData = 99;
        break;
    case 3:
        event.m_trigger = EventTrigger_FinishedCombatTutorial;
        break;
    case 4:
        event.m_trigger = EventTrigger_FinishedSpaceTutorial;
        break;
    default:
        // Due at once, but only while the player is of another faction.
        event.m_faction = Faction_Zid;
        break;
    }
    return event;
}
}

int main()
{
    PersonTestWorld world;
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    const auto tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    Person* player = world.AddPerson(*tmpl, Ogre::Vector3::ZERO);
    player->SetFaction(Faction_Ostravine);
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);

    EventSystem* events = EventSystem::Get();
    for (int i = 0; i < kEvents; ++i)
        events->AddEvent(MakeEvent(i));
    TimeSystem* time = TimeSystem::Get();
    std::vector<double> checks;
    std::vector<double> frames;
    for (int pass = 0; pass < kChecks; ++pass)
    {
        const bench::Clock::time_point start = bench::Clock::now();
        events->CheckEvents();
        events->RemoveFiredEvents();
        checks.push_back(bench::Seconds(start) * 1e3);
        for (int frame = 0; frame < kFramesBetween; ++frame)
        {
            time->AddGameTime(kFrameSeconds);
            const bench::Clock::time_point between = bench::Clock::now();
            events->CheckEvents();
            events->RemoveFiredEvents();
            frames.push_back(bench::Seconds(between) * 1e6);
        }
        time->AddGameTime(kFrameSeconds + 0.001f);
    }
    const size_t left = events->SaveState().CountChildren("event");
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    const double check = bench::Median(checks);
    const double frame = bench::Median(frames);
    std::printf("events: %d queued, %zu left\n", kEvents, left);
    std::printf("test pass: median %.3f ms (limit %.1f ms)\n", check, kCheckLimitMs);
    std::printf("other frames: median %.3f us (limit %.1f us)\n", frame, kFrameLimitUs);
    if (left != size_t(kEvents))
    {
        std::fprintf(stderr, "an event fired\n");
        return 1;
    }
    return check < kCheckLimitMs && frame < kFrameLimitUs ? 0 : 1;
}
