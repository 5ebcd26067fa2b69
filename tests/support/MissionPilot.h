#pragma once
// A pilot seated in a ship with a mission he has looked at: the mission log
// opens for him (it stays shut for a character without missions).
#include <gtest/gtest.h>

#include <memory>

#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "screens/UIMission.h"
#include "world/SceneSystem.h"

namespace missiontest
{
// The scene owns the pilot.
inline void GivePilotAMission(Ship* ship)
{
    const Person blank;
    auto* seated = new Person(blank);
    seated->SetTemplate(false);
    SceneSystem::Get()->EnterMobile(ship, seated);
    ship->SetPilotMID(seated->GetMID());
    seated->GetPossessionData()->SetShipMID(ship->GetMID());
    Person* pilot = UIMission::GetWatchedCharacter();
    ASSERT_EQ(pilot, seated);
    auto made = std::make_unique<Mission>(MissionType_Bounty, Faction_Ostravine);
    made->SetViewedByPlayer(true);
    pilot->GetMissionData()->AddMission(MissionSystem::Get()->RegisterMission(std::move(made)));
}
}
