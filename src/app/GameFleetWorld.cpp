/*
 * Answers the station fleets' questions about ships, pilots, missions and screens, and carries out
 * their orders, by passing each on to the game system that owns the matter. Methods that need a
 * person take a plain Mobile and narrow it through FleetPilotOf, which turns everything else into
 * null. From there the reads fall back to a neutral value, while the writes fail an assert and
 * change nothing. Orders to the screens and the event queue are dropped quietly when those are not
 * there. No method here keeps anything between calls, so each answer is as fresh as the system
 * behind it.
 */
#include "app/GameFleetWorld.h"

#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "ai/PilotData.h"
#include "combat/CombatData.h"
#include "core/LogSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/RankSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "items/PossessionData.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "render/CameraSystem.h"
#include "story/ConversationSystem.h"
#include "story/EventDesc.h"
#include "story/EventQueue.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "travel/WormholeSystem.h"
#include "ui/UIMessage.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "world/SceneShipIndex.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// Null and objects that are not persons both give null, so callers test once. The const_cast lets
// the const queries share this helper; they should go on holding the result as a const Person.
Person* FleetPilotOf(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? const_cast<Mobile*>(mobile)->AsPerson() : nullptr;
}
}

void GameFleetWorld::Install()
{
    // The local static is built on the first call and found ready on later ones, so calling
    // Install again changes nothing. The object lives until the program ends.
    static GameFleetWorld world;
}

// --- Ships and pilots ---------------------------------------------------------------------------

Ship* GameFleetWorld::MakeShip(const std::string& templateName, const std::string& name) const
{
    // An empty template name means that no ship is wanted: the factory is not asked and the caller
    // gets null, which it must expect.
    return templateName.empty() ? nullptr : ShipFactory::Get()->InstantiateNamed(templateName, name);
}

Mobile* GameFleetWorld::MakePerson(const std::string& templateName, const std::string& name) const
{
    return templateName.empty() ? nullptr : PersonFactory::Get()->InstantiateNamed(templateName, name, -1);
}

std::string GameFleetWorld::FormatShipName(int faction, const std::string& planet, int level) const
{
    return CommandSystem::FormatUpgradedShipName(FactionSystem::Get()->GetFaction(faction, false), planet, level);
}

std::string GameFleetWorld::FormatPilotName(int faction, const std::string& shipName) const
{
    return CommandSystem::FormatShipName(FactionSystem::Get()->GetFaction(faction, false), shipName);
}

int GameFleetWorld::DrawFleetShipRank(int& counter) const
{
    const RankSystem* ranks = RankSystem::Get();
    // The player's rank is read at each draw, so a fleet made after a promotion is drawn against
    // the new rank.
    return ranks->GetFleetShipRank(counter, ranks->GetPlayerRank());
}

void GameFleetWorld::ApplyShipUpgrade(Ship* ship, int level) const
{
    CommandSystem::Get()->ApplyShipUpgrade(ship, level);
}

bool GameFleetWorld::IsFlightInstructorShip(const Ship* ship) const
{
    const MID instructor = TutorialSystem::Get()->GetFlightInstructorMID();
    // The instructor's MID may name the ship itself or the pilot in it, so both are compared. The
    // test for 0 matters: a ship without a pilot has pilot MID 0 and would otherwise match an
    // instructor that is not set.
    return ship && instructor != 0 && (ship->GetMID() == instructor || ship->GetPilotMID() == instructor);
}

// --- Pilots -------------------------------------------------------------------------------------

Mobile* GameFleetWorld::GetPilot(const Ship* ship, bool aboardOnly) const
{
    return FlightSystem::Get()->GetPilotOfShip(ship, aboardOnly);
}

void GameFleetWorld::BindPilot(Ship* ship, Mobile* pilot) const
{
    Person* person = FleetPilotOf(pilot);
    // Everything is checked before the first write, so a failed call never leaves a link that runs
    // one way only.
    if (!ship || !person || !person->GetPossessionData())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The link is kept on both sides, the ship's MID with the person and the person's MID with the
    // ship. GameFlightWorld::GetShipOfPerson asserts that the two agree, so change them together.
    person->GetPossessionData()->SetShipMID(ship->GetMID());
    ship->SetPilotMID(person->GetMID());
    FlightSystem::Get()->AssignRandomPilotTraits(person);
}

int GameFleetWorld::GetActivity(const Mobile* person) const
{
    const Person* p = FleetPilotOf(person);
    const ActivityData* activity = p ? p->GetActivityData() : nullptr;
    // Activity_None also stands for an object that is no person and for a person without activity
    // data; the caller cannot tell these from an idle pilot.
    return activity ? activity->GetActivityType() : ActivityData::Activity_None;
}

void GameFleetWorld::StartActivity(Mobile* person, int activity) const
{
    Person* p = FleetPilotOf(person);
    // The pointer is null both for a wrong object and for a person without activity data, and
    // either one ends in the assert.
    if (ActivityData* data = p ? p->GetActivityData() : nullptr)
        data->StartActivity(activity);
    else
        GAME_ASSERT_FAIL();
}

void GameFleetWorld::SetActivityTarget(Mobile* person, MID target) const
{
    Person* p = FleetPilotOf(person);
    if (ActivityData* data = p ? p->GetActivityData() : nullptr)
        data->SetTarget(target);
    else
        GAME_ASSERT_FAIL();
}

void GameFleetWorld::SetFlightRoute(Mobile* person, const std::vector<MID>& route) const
{
    Person* p = FleetPilotOf(person);
    if (PilotData* data = p ? p->GetPilotData() : nullptr)
        data->SetWormholeRoute(route);
    else
        GAME_ASSERT_FAIL();
}

bool GameFleetWorld::IsInCombat(const Mobile* person) const
{
    const Person* p = FleetPilotOf(person);
    const CombatData* combat = p ? p->GetCombatData() : nullptr;
    return combat && combat->IsInCombat();
}

MID GameFleetWorld::GetFlightTarget(const Mobile* person) const
{
    const Person* p = FleetPilotOf(person);
    PilotData* pilot = p ? p->GetPilotData() : nullptr;
    // 0 means no target, and is also the answer for anything without pilot data.
    return pilot ? pilot->GetTargetQuery().GetTargetMID() : 0;
}

// --- The player ---------------------------------------------------------------------------------

int GameFleetWorld::GetPlayerRank() const
{
    return RankSystem::Get()->GetPlayerRank();
}

bool GameFleetWorld::HasPlayerSpaceBattleMission() const
{
    return MissionSystem::Get()->FindPlayerMissionOfType(MissionType_SpaceBattle, true) != nullptr;
}

// Closes the space battle mission against the given target and returns its id, or -1 when none was
// closed. A mission already solved is paid out first; one at any other stage is removed without a
// reward.
int GameFleetWorld::EndSpaceBattleMission(MID target, MID homeBase, const std::string& fleetData) const
{
    MissionSystem* missions = MissionSystem::Get();
    Mission* found = nullptr;
    // The first match ends the search. The mission is removed after the loop and not inside it,
    // since that would change the container being walked.
    for (const auto& entry : missions->GetMissions())
        if (entry.second->GetMissionType() == MissionType_SpaceBattle && entry.second->GetTargetShipMID() == target)
        {
            found = entry.second.get();
            break;
        }
    if (!found)
        return -1;
    // The mission belongs to the mission system's entry, and found only borrows it. The id is
    // copied now because found must not be used once RemoveMission has run.
    const int id = found->GetMissionId();
    // A mission that has the right target but another home station belongs to some other fleet's
    // affairs: it is logged and left standing, and the caller gets -1 as if none were found.
    if (found->GetHomeStationMID() != homeBase)
    {
        LogErr("FleetSystem::CancelFleetMission error\nFleet Mission: " + found->GetTitle() +
                   " MissionID:" + std::to_string(id) +
                   " Home Station MID:" + std::to_string(found->GetHomeStationMID()) + "\n" + fleetData,
               3);
        GAME_ASSERT_FAIL();
        return -1;
    }
    Person* player = UniverseSystem::Get()->GetPlayerPerson();
    const int stage = found->GetStage();
    if (player && (stage == MissionStage_SolvedAwaitingSummary || stage == MissionStage_SolvedAwaitingReward))
    {
        // A mission still waiting for its summary skips it and moves on to the reward stage, so
        // GiveReward meets the same stage in both cases.
        if (stage != MissionStage_SolvedAwaitingReward)
            found->SetStage(MissionStage_SolvedAwaitingReward);
        missions->GiveReward(player, found);
    }
    // Removal comes last because the reward is still worked out from the mission.
    missions->RemoveMission(id);
    return id;
}

bool GameFleetWorld::IsPlayerIdleInSpace() const
{
    return ConversationSystem::Get()->IsPlayerIdleInSpace();
}

MID GameFleetWorld::GetWatchedMID() const
{
    return CameraSystem::Get()->GetWatchedMID();
}

const std::vector<Ship*>& GameFleetWorld::GetShipsInOrder(const Stellar* stellar) const
{
    return SceneShipIndex::GetShips(stellar);
}

std::string GameFleetWorld::GetDisplayName(const Mobile* mobile) const
{
    return GetMobileName(mobile);
}

std::string GameFleetWorld::GetSceneName(Scene* scene) const
{
    // The leading :: picks the free function. Without it the name would find this method and call
    // itself without end.
    return ::GetSceneName(scene);
}

std::string GameFleetWorld::GetWormholeNameBetween(const Stellar* from, const Stellar* to) const
{
    const Wormhole* wormhole = WormholeSystem::Get()->FindWormholeBetween(from, to);
    // An empty name tells the caller that no wormhole joins the two places directly.
    return wormhole ? ::GetWormholeName(wormhole) : std::string();
}

void GameFleetWorld::RewardStationDefense(MID stationShip) const
{
    MissionSystem::Get()->OnPlayerStationDefense(stationShip);
}

// --- Battles ------------------------------------------------------------------------------------

int GameFleetWorld::GetUnitKind(const Mobile* mobile) const
{
    return MissionSystem::Get()->GetUnitKind(mobile);
}

// --- The lead pilot's words ---------------------------------------------------------------------

void GameFleetWorld::HoldMessages(float seconds) const
{
    UISystem* ui = UISystem::Get();
    // The screens may not exist yet, and then the hold is dropped, not remembered for later.
    if (UIMessage* messages = ui && ui->HasScreens() ? ui->GetScreen<UIMessage>() : nullptr)
        messages->SetQueueHold(seconds);
}

void GameFleetWorld::QueueHint(FleetHint hint, float gameTime) const
{
    EventDesc event;
    // Every hint other than FleetHint_Dock becomes the jump hint, so a new kind of hint needs its
    // own case here.
    event.m_type = hint == FleetHint_Dock ? EventType_DockHint : EventType_EngageJumpHint;
    event.m_trigger = EventTrigger_GameTime;
    // The time is handed on as the game time of the trigger; a caller that thinks in delays has to
    // add the current time itself.
    event.m_gameTime = gameTime;
    if (EventQueue* events = EventQueue::Get())
        events->AddEvent(event);
}

void GameFleetWorld::SelectTarget(Mobile* target) const
{
    UISystem* ui = UISystem::Get();
    UISelection* selection = ui && ui->HasScreens() ? ui->GetScreen<UISelection>() : nullptr;
    if (selection && target)
        selection->SetTarget(target->GetMID(), true);
}
