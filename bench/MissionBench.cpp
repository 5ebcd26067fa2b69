// Mission benchmark: 1,000 missions of the kinds the game makes (bounties,
// invasions, space battles; unassigned and under way), each with full
// statistics (weapon damage, items used, kills of every kind, badges), whose
// targets all still stand. Prints the milliseconds of one progress update of
// the mission system (every mission's goal asked) and of a save of all
// missions to text and its load back. Fails when the median update takes
// 2 ms or more, the median save and load 150 ms or more, or when the load
// gives back another document than was saved.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>

#include "BenchTiming.h"
#include "core/TimeSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "objects/Ship.h"
#include "platform/xml/XmlDocument.h"
#include "story/IntroSystem.h"
#include "support/PersonTestWorld.h"
#include "support/SceneSupport.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr int kMissions = 1000;
constexpr int kWarmUpUpdates = 10;
constexpr int kUpdates = 200;
constexpr int kSaves = 21;
constexpr double kUpdateLimitMs = 2.0;
constexpr double kSaveLoadLimitMs = 150.0;
constexpr int kFactionOstravine = 2;

// The score of a hard fight, as a mission keeps it.
void FillStatistics(Mission& mission, int i)
{
    for (const char* weapon : {"laser rifle", "plasma rifle", "rocket launcher", "combat blade", "grenade"})
        mission.AddWeaponDamage(weapon, 10.0f + float(i % 7));
    for (const char* stim : {"medkit", "shield stim", "speed stim"})
        mission.AddStimUse(stim);
    for (int kind = UnitKind_Building; kind <= UnitKind_AlienSpacePortal; ++kind)
    {
        mission.AddDestroyed(kind, false, true);
        mission.AddDestroyed(kind, true, false);
    }
    mission.AddDamageTaken(120.0f);
    mission.AddDamageInflicted(900.0f, true);
    mission.AddDamageInflicted(400.0f, false);
    mission.SetShotsFired(300 + i % 50);
    mission.SetShotsHit(150);
    mission.SetShotsFriendlyFire(3);
    mission.SetNumShieldReflection(12);
    mission.SetNumFriendlyUnits(6);
    mission.UpdateLowestHealth(0.35f);
    mission.SetBadges({{1, BadgeMetal_Gold}, {2, BadgeMetal_Silver}, {3, BadgeMetal_Bronze}});
}
}

int main()
{
    PersonTestWorld world;
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    TimeSystem::Get()->SetGameTime(100.0f);
    const auto tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    Person* player = world.AddPerson(*tmpl, Ogre::Vector3::ZERO);
    player->SetFaction(kFactionOstravine);
    Person* pirate = world.AddPerson(*tmpl, Ogre::Vector3(10.0f, 0.0f, 0.0f));
    Person* officer = world.AddPerson(*tmpl, Ogre::Vector3(-10.0f, 0.0f, 0.0f));
    Ship playerShip;
    Ship target;
    xmlp::ParseError error;
    playerShip.LoadXML(xmlp::ParseDocument("<ship><MID>2000</MID><name>Kestrel</name></ship>", error));
    target.LoadXML(xmlp::ParseDocument("<ship><MID>2001</MID><name>Zid Hold</name></ship>", error));
    UniverseSystem::Get()->AddMobile(&playerShip);
    UniverseSystem::Get()->AddMobile(&target);
    // The fight is where the player is.
    PutInScene(world.GetScene(), &playerShip);
    PutInScene(world.GetScene(), &target);
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), playerShip.GetMID());

    MissionSystem& missions = *MissionSystem::Get();
    const int types[] = {MissionType_Bounty, MissionType_Invasion, MissionType_SpaceBattle};
    for (int i = 0; i < kMissions; ++i)
    {
        auto mission = std::make_unique<Mission>(types[i % 3], kFactionOstravine);
        mission->SetTitle("Mission " + std::to_string(i));
        mission->SetPriority(1 + i % 9);
        mission->SetContact(officer->GetMID());
        mission->SetContactName(officer->GetName());
        mission->SetTargetPerson(pirate->GetMID(), "Vask");
        mission->SetTargetShip(target.GetMID(), "Zid Hold");
        mission->SetTargetStellar("Ashkar");
        mission->AddKnownInfo(std::make_unique<MissionInfo>("Last seen near the gate."));
        FillStatistics(*mission, i);
        Mission* kept = missions.RegisterMission(std::move(mission));
        // A tenth of them under way for the player.
        if (i % 10 == 0)
        {
            kept->SetAssignedTo(player->GetMID());
            kept->SetStage(MissionStage_AssignedUnderway);
            player->GetMissionData()->AddMission(kept);
        }
    }

    std::vector<double> updates;
    for (int update = 0; update < kWarmUpUpdates + kUpdates; ++update)
    {
        // The update runs once every three seconds of game time.
        TimeSystem::Get()->AddGameTime(MissionSystem::kProgressInterval);
        const bench::Clock::time_point start = bench::Clock::now();
        missions.Tick();
        if (update >= kWarmUpUpdates)
            updates.push_back(bench::Seconds(start) * 1000.0);
    }
    if (missions.GetMissions().size() != size_t(kMissions))
    {
        std::fprintf(stderr, "%zu missions are left of %d\n", missions.GetMissions().size(), kMissions);
        return 1;
    }

    std::vector<double> saveLoads;
    std::string first;
    for (int round = 0; round < kSaves; ++round)
    {
        const bench::Clock::time_point start = bench::Clock::now();
        const std::string text = xmlp::FormatDocument(missions.SaveState());
        const XmlElement root = xmlp::ParseDocument(text, error);
        missions.LoadState(root);
        saveLoads.push_back(bench::Seconds(start) * 1000.0);
        if (round == 0)
            first = text;
        else if (text != first)
        {
            size_t at = 0;
            while (at < text.size() && at < first.size() && text[at] == first[at])
                ++at;
            std::fprintf(stderr, "the load gave back another document, from: %s\n",
                         text.substr(at > 200 ? at - 200 : 0, 400).c_str());
            return 1;
        }
    }
    if (missions.GetMissions().size() != size_t(kMissions))
    {
        std::fprintf(stderr, "the load kept %zu missions of %d\n", missions.GetMissions().size(), kMissions);
        return 1;
    }

    const double updateMedian = bench::Median(updates);
    const double saveLoadMedian = bench::Median(saveLoads);
    std::printf("missions %d with full statistics, a tenth under way (%zu bytes saved)\n", kMissions, first.size());
    std::printf("progress update: median %.3f ms (limit %.1f ms)\n", updateMedian, kUpdateLimitMs);
    std::printf("save and load of every mission: median %.1f ms (limit %.0f ms)\n", saveLoadMedian, kSaveLoadLimitMs);
    missions.DeleteAllMissions();
    TakeFromScene(world.GetScene(), &target);
    TakeFromScene(world.GetScene(), &playerShip);
    UniverseSystem::Get()->RemoveMobile(&target);
    UniverseSystem::Get()->RemoveMobile(&playerShip);
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    return updateMedian < kUpdateLimitMs && saveLoadMedian < kSaveLoadLimitMs ? 0 : 1;
}
