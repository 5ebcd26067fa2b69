/*
 * Connects the career rules to the systems that own factions, persons, health, events and
 * tutorials. The object holds no state of its own: a call fetches the system concerned and reads
 * or changes it there, so answers reflect the moment of the call. Queries about a person or object
 * that may be absent answer with null, zero, false or an empty string. The calls that grant
 * something, such as the player's ship or control of the faction, change several systems in one
 * go.
 */
#include "app/GameCareerWorld.h"

#include "combat/CombatData.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/TimeSystem.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "story/EventQueue.h"
#include "story/IntroSystem.h"
#include "story/SceneScript.h"
#include "story/StoryCamSystem.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "world/UniverseSystem.h"

void GameCareerWorld::Install()
{
    // Built on the first call and kept until the program ends, so further calls construct nothing.
    static GameCareerWorld world;
}

const std::vector<RankEntry>* GameCareerWorld::GetRankTable(int faction) const
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction, false);
    // The pointer leads into the faction's own record, not to a copy, and is null for an unknown
    // faction.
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
    // Both output values stay untouched on failure, so the caller must check the result before
    // using them.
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
    // The delay is relative but the queue gets an absolute game time: a delay of 5 at game time
    // 100 triggers at 105.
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
    // Both are checked before anything is written, so a failure never leaves the ship and the
    // player half linked.
    if (!player || !ship)
        return false;
    // Ownership and piloting are two separate links. A player without possession data still
    // becomes the ship's pilot, and the call still succeeds.
    if (player->GetPossessionData())
        player->GetPossessionData()->SetShipMID(ship->GetMID());
    ship->SetPilotMID(player->GetMID());
    TutorialSystem::Get()->QueueFlightInstruction();
    return true;
}

void GameCareerWorld::HandFactionToPlayer()
{
    // Automation ends even when the faction has no resource record to reset.
    StrategySystem::Get()->SetPlayerFactionStrategyAutomated(false);
    FactionResources* stock = FactionSystem::Get()->GetFactionResources(GetPlayerFaction());
    if (stock)
        stock->ResetResources();
}

std::string GameCareerWorld::GetMobileName(const Mobile* mobile) const
{
    return mobile ? mobile->GetName() : std::string();
}

bool GameCareerWorld::IsPlayer(const Mobile* mobile) const
{
    return mobile && mobile->GetMID() == IntroSystem::Get()->GetPlayerMID();
}

void GameCareerWorld::TellSceneScriptOfStoryFlag(Mobile* person, int flag)
{
    // A null person and a scene without a script both end here quietly.
    if (SceneScript* script = person ? SceneScript::Of(person->GetScene()) : nullptr)
        script->OnStoryFlagAdded(person, flag);
}

const MissionData* GameCareerWorld::GetPlayerPersonMissionData() const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    return player ? player->GetMissionData() : nullptr;
}

bool GameCareerWorld::HasPlayerChosenSun() const
{
    return StoryCamSystem::Get()->HasPlayerChosenSun();
}

bool GameCareerWorld::IsHoloChallengeUnderWay() const
{
    const TutorialSystem* tutorial = TutorialSystem::Get();
    // Either sign is enough: with no active challenge but a stage still set, the answer is true.
    return tutorial &&
           (tutorial->GetActiveHoloChallenge() != HoloChallenge_None || tutorial->GetHoloStage() != HoloStage_None);
}

MissionData* GameCareerWorld::GetMissionData(Mobile* mobile) const
{
    // The type test guards the static cast; other kinds of object get null.
    return mobile && mobile->IsMobileType(MobileType_Person) ? static_cast<Person*>(mobile)->GetMissionData() : nullptr;
}

int GameCareerWorld::GetUnitKind(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return UnitKind_None;
    }
    switch (mobile->GetMobileType())
    {
    case MobileType_Building:
        return UnitKind_Building;
    case MobileType_Flier:
        return UnitKind_Flier;
    case MobileType_Turret:
        return UnitKind_Turret;
    case MobileType_Person:
    {
        const CombatData* combat = static_cast<const Person*>(mobile)->GetCombatData();
        // The mech test comes first, so a person marked as both mech and troop counts as a mech.
        // One who is neither, or has no combat data, has no unit kind.
        if (combat && combat->IsMech())
            return UnitKind_Mech;
        return combat && combat->IsTroop() ? UnitKind_Troop : UnitKind_None;
    }
    case MobileType_Ship:
    {
        const Ship* ship = static_cast<const Ship*>(mobile);
        // Station is tested before battleship, so a ship that answers to both is ranked as a
        // station.
        if (ship->IsStation())
            return UnitKind_Station;
        // The template name matters just for battleships. Whatever is neither station nor
        // battleship falls through to fighter.
        if (ship->IsBattleship())
            return ship->GetTemplateName() == "AlienSpacePortal" ? UnitKind_AlienSpacePortal : UnitKind_BattleShip;
        return UnitKind_FighterShip;
    }
    default:
        return UnitKind_None;
    }
}
