#include "app/GameCareerWorld.h"

#include "combat/CombatData.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/TimeSystem.h"
#include "items/PossessionData.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "story/EventQueue.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "world/UniverseSystem.h"

void GameCareerWorld::Install()
{
    static GameCareerWorld world;
}

const std::vector<RankEntry>* GameCareerWorld::GetRankTable(int faction) const
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction, false);
    return record ? &record->GetRankEntries() : nullptr;
}

int GameCareerWorld::GetPlayerFaction() const
{
    return FactionSystem::Get()->GetPlayerFaction();
}

int GameCareerWorld::GetPlayerShipKills() const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    return player && player->GetCombatData() ? player->GetCombatData()->GetShipKills() : 0;
}

MID GameCareerWorld::GetStartStationMID() const
{
    return IntroSystem::Get()->GetStartStationMID();
}

void GameCareerWorld::UpdateMaxHealth(Mobile* person)
{
    DamageSystem::Get()->UpdateMaxHealth(person);
}

bool GameCareerWorld::GetHealth(const Mobile* mobile, float& health, float& maxHealth) const
{
    const HealthData* data = mobile ? mobile->GetHealthData() : nullptr;
    if (!data)
        return false;
    health = data->m_health;
    maxHealth = data->m_maxHealth;
    return true;
}

int GameCareerWorld::GetUnitsRanked() const
{
    return FactionSystem::Get()->GetNumPlayerFactionTroopsCreated();
}

void GameCareerWorld::AddUnitRanked()
{
    FactionSystem::Get()->AddPlayerFactionTroopCreated();
}

void GameCareerWorld::AddGameTimeEvent(int type, float delay)
{
    EventDesc event;
    event.m_type = type;
    event.m_trigger = EventTrigger_GameTime;
    event.m_gameTime = GameNow() + delay;
    EventQueue::Get()->AddEvent(event);
}

void GameCareerWorld::UpgradeFactionUnits()
{
    CommandSystem* command = CommandSystem::Get();
    command->UpgradeAllTroops();
    command->UpgradeAllShips();
}

bool GameCareerWorld::GivePlayerHisShip()
{
    UniverseSystem* universe = UniverseSystem::Get();
    Person* player = universe->GetPlayerPerson();
    Ship* ship = universe->GetPlayerShip();
    if (!player || !ship)
        return false;
    if (player->GetPossessionData())
        player->GetPossessionData()->SetShipMID(ship->GetMID());
    ship->SetPilotMID(player->GetMID());
    TutorialSystem::Get()->m_bQueueFlightInstruction = true;
    return true;
}

void GameCareerWorld::HandFactionToPlayer(int resources)
{
    StrategySystem::Get()->SetPlayerFactionStrategyAutomated(false);
    FactionResources* stock = FactionSystem::Get()->GetFactionResources(GetPlayerFaction());
    if (stock)
        stock->AddResources(resources - stock->GetResources());
}
