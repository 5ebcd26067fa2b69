/*
 * Builds, places and removes pirate ships, and answers questions about stellars, leaders and
 * bounties. MakeCrewedShip makes a ship with its pilot aboard but puts it in no scene. After that
 * PlaceShip enters it into a stellar, or DeleteUnplaced destroys it; DeleteShip goes through the
 * scene system's queue instead. Callers hold MIDs, which are looked up again on each call, so a
 * ship that has vanished in between is found missing.
 */
#include "app/GamePirateWorld.h"

#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/UIScreenType.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/RankSystem.h"
#include "objects/ComponentFactory.h"
#include "objects/Hull.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "strategy/Faction.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// The galaxy bands gather in.
const char* const kPirateGalaxy = "Virgo";
}

void GamePirateWorld::Install()
{
    static GamePirateWorld world;
}

int GamePirateWorld::GetPlayerRank() const
{
    return RankSystem::Get()->GetPlayerRank();
}

bool GamePirateWorld::GetShipTemplateLevel(const std::string& templateName, int& level) const
{
    // The level is read from the template itself, so no ship has to be made to learn it.
    const Ship* ship = ShipFactory::Get()->FindTemplate(templateName);
    if (!ship)
        return false;
    level = ship->GetUpgradeLevel();
    return true;
}

std::vector<std::string> GamePirateWorld::GetStellarNames() const
{
    std::vector<std::string> names;
    for (const Stellar* stellar : UniverseSystem::Get()->GetStellars())
        names.push_back(stellar->GetName());
    return names;
}

bool GamePirateWorld::TakesPirates(const std::string& name) const
{
    const Stellar* stellar = UniverseSystem::Get()->GetStellar(name, true);
    // An unknown name gives false too. The current scene is refused, so the answer for one stellar
    // can change as play moves on and shouldn't be stored.
    return stellar && stellar->GetAllowPirates() && stellar->IsRevealed() &&
           !SceneSystem::Get()->IsCurrentScene(stellar) && stellar->GetGalaxy() == kPirateGalaxy;
}

std::string GamePirateWorld::GetPersonStellar(MID person) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(person);
    // An empty name covers three cases: no such mobile, a mobile that isn't a person, and a person
    // in no scene.
    if (!mobile || !mobile->IsMobileType(MobileType_Person))
        return std::string();
    const Scene* scene = mobile->GetScene();
    return scene ? scene->GetName() : std::string();
}

bool GamePirateWorld::MakeCrewedShip(const CrewedShip& what, MID& pilot, MID& ship) const
{
    Person* person = PersonFactory::Get()->InstantiateNamed(what.personTemplate, what.personName, -1);
    if (!person)
        return false;
    Ship* vessel = ShipFactory::Get()->InstantiateNamed(what.shipTemplate, what.shipName);
    if (!vessel)
    {
        // The person isn't aboard any ship yet, so nothing else would delete it. The caller's
        // pilot and ship ids stay unchanged.
        delete person;
        return false;
    }
    person->SetFaction(Faction_Pirate);
    if (ActivityData* activity = person->GetActivityData())
        activity->StartActivity(ActivityData::Activity_IdleShip);
    vessel->SetFaction(Faction_Pirate);
    // With no override, or when CreateHull returns null, the ship goes on with what its template
    // gave it; neither case fails the call.
    if (!what.hullOverride.empty())
        if (Hull* hull = ComponentFactory::Get()->CreateHull(what.hullOverride))
            vessel->AddComponent(hull);
    if (PossessionData* possessions = person->GetPossessionData())
        possessions->SetShipMID(vessel->GetMID());
    // Person and ship are tied together in three places: the possessions name the ship, the ship
    // names its pilot, and the person is entered into the ship. DeleteUnplaced depends on the last
    // of these to remove the pilot as well.
    vessel->SetPilotMID(person->GetMID());
    SceneSystem::Get()->EnterMobile(vessel, person);
    vessel->SetDeathStoryFlag(what.deathStoryFlag);
    pilot = person->GetMID();
    ship = vessel->GetMID();
    return true;
}

void GamePirateWorld::PlaceShip(MID ship, const std::string& stellar, const Ogre::Vector3& position) const
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(ship);
    Stellar* scene = UniverseSystem::Get()->GetStellar(stellar, false);
    // If the ship or the stellar is missing nothing happens, and the caller isn't told.
    if (mobile && scene)
        SceneSystem::Get()->EnterScene(mobile, scene, position);
}

// Deletes at once, without the scene system, so it is only for ships that PlaceShip hasn't entered
// into a scene. An id that finds nothing is harmless, as deleting null does nothing.
void GamePirateWorld::DeleteUnplaced(const std::vector<MID>& ships) const
{
    // A ship takes its passengers, the pilot among them, with it.
    for (MID mid : ships)
        delete UniverseSystem::Get()->GetMobile(mid);
}

bool GamePirateWorld::DeleteShip(MID mid) const
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    // A ship already gone counts as deleted, so false is left to mean that the id belongs to
    // something other than a ship.
    if (!mobile)
        return true;
    if (!mobile->IsMobileType(MobileType_Ship))
        return false;
    // The removal is queued, so true doesn't promise that the ship has gone by the time this
    // returns.
    SceneSystem::Get()->QueueDelete(mobile, 0.0f);
    return true;
}

PirateWorld::Leader GamePirateWorld::GetLeader(MID leader) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(leader);
    if (!mobile)
        return Leader::Gone;
    // A leader that exists but isn't a person is reported apart from one that is gone, so the
    // caller can treat the two differently.
    return mobile->IsMobileType(MobileType_Person) ? Leader::Person : Leader::NotPerson;
}

MID GamePirateWorld::GetLeaderShip(MID leader) const
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(leader);
    const Mobile* ship = mobile ? FlightSystem::Get()->GetShipOfPilot(mobile, true) : nullptr;
    // Zero means no ship, whether the leader is missing or just isn't piloting one.
    return ship ? ship->GetMID() : 0;
}

bool GamePirateWorld::IsBountyListOpen() const
{
    const GameScreens* screens = GameScreens::Get();
    // Asking before the screens exist is treated as a caller's mistake: it trips the assertion,
    // with false as the fallback answer.
    if (!screens || !screens->HasScreens())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return screens->IsScreenActive(UIScreen_BountyList);
}

bool GamePirateWorld::IsInCurrentScene(MID ship) const
{
    return SceneSystem::Get()->IsMobileInCurrentSceneByMID(ship);
}

bool GamePirateWorld::IsBountyTarget(MID ship) const
{
    // Zero is the id for no ship. Let through, it would match any bounty mission whose target id
    // is also 0.
    if (ship == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Searches the missions until one fits; both the bounty type and the target must match, so a
    // ship targeted by another kind of mission gives false.
    for (const auto& [id, mission] : MissionSystem::Get()->GetMissions())
        if (mission->GetMissionType() == MissionType_Bounty && mission->GetTargetShipMID() == ship)
            return true;
    return false;
}
