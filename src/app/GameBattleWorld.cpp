/*
 * Supplies battles that are worked out in numbers with their strengths and participants, and
 * carries their losses back into the game. In space, GatherBattleShips widens a side to whole
 * fleets, GetShipStrength rates the ships, LoseShip books each loss and FlushLosses carries out
 * the deletions it queued. On a planet, FindDefendingColony must succeed first, since it hands
 * over the colony's own reserve and counter for the battle to work on; LoseForceTroop and
 * LoseColony then apply the outcome. Ships, persons and colonies stay owned by the game's systems.
 */
#include "app/GameBattleWorld.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "fleets/StellarCombatBounds.h"
#include "combat/CombatData.h"
#include "missions/RankSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "strategy/Colony.h"
#include "story/IntroSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// On the same scale as upgrade levels: GetShipStrength returns the level itself for an ordinary
// ship, so a battleship weighs as much as 25 ships of level 1.
constexpr int kStationStrength = 15;
constexpr int kBattleshipStrength = 25;
// Factions of few stations or colonies fight harder.
constexpr int kUnderdogHoldings = 2;
constexpr float kUnderdogBonus = 0.3f;

// The mech value serves both the attacking force and the colony's reserve, so a mech weighs the
// same on either side.
constexpr int kMechStrength = 25;
constexpr int kFlierStrength = 6;
constexpr int kTurretStrength = 4;

// A troop counts its upgrade level, a mech 25, any other person nothing.
int PersonStrength(const Person* person)
{
    const CombatData* combat = person->GetCombatData();
    if (combat && combat->IsTroop())
        return person->GetUpgradeLevel();
    if (combat && combat->IsMech())
        return kMechStrength;
    // Reaching this point means a person without combat data, or one who is neither troop nor
    // mech, was counted as a fighter; the assert reports it and the sum goes on with 0.
    GAME_ASSERT_FAIL();
    return 0;
}

bool ListHolds(const StellarCombatBounds::ShipList& ships, MID mid)
{
    // An unset MID of 0 is turned away first, so it can't match a ship that has no MID either.
    return mid != 0 && std::any_of(ships.begin(), ships.end(), [mid](const Ship* s) { return s->GetMID() == mid; });
}
}

void GameBattleWorld::Install()
{
    static GameBattleWorld world;
}

int GameBattleWorld::GetShipStrength(const Ship* ship) const
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    // The player's own ship must not be rated here, so keep it out of the lists before asking for
    // strengths.
    GAME_ASSERT(ship != UniverseSystem::Get()->GetPlayerShip());
    if (ship->IsStation())
        return kStationStrength;
    if (ship->IsBattleship())
        return kBattleshipStrength;
    return ship->GetUpgradeLevel();
}

bool GameBattleWorld::IsStation(const Ship* ship) const
{
    return ship->IsStation();
}

bool GameBattleWorld::IsBattleship(const Ship* ship) const
{
    return ship->IsBattleship();
}

MID GameBattleWorld::GetShipMID(const Ship* ship) const
{
    return ship ? ship->GetMID() : 0;
}

std::string GameBattleWorld::GetStellarName(const Stellar* stellar) const
{
    return stellar ? stellar->GetName() : std::string();
}

bool GameBattleWorld::HoldsPlayerStation(const StellarCombatBounds::ShipList& ships) const
{
    // During a pending switch the current scene is about to be replaced, so it no longer tells
    // reliably where the player is.
    if (IsSceneSwitchPending())
        return false;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsStation())
        return false;
    // The lists hold ships, while the player is inside a station scene; the associated ship's MID
    // links the two.
    return ListHolds(ships, scene->AsStation()->GetAssociatedShipMID());
}

bool GameBattleWorld::HoldsStartStation(const StellarCombatBounds::ShipList& ships) const
{
    return ListHolds(ships, IntroSystem::Get()->GetStartStationMID());
}

bool GameBattleWorld::IsPlayerShipDocked() const
{
    const Ship* ship = UniverseSystem::Get()->GetPlayerShip();
    return ship && ship->GetOwnScene() && ship->GetOwnScene()->IsStation();
}

bool GameBattleWorld::IsBattleHeldUp() const
{
    const GameScreens* screens = GameScreens::Get();
    return IsSceneSwitchPending() || (screens && screens->IsScreenActive(UIScreen_Communicate));
}

void GameBattleWorld::GatherBattleShips(StellarCombatBounds& side) const
{
    UniverseSystem* universe = UniverseSystem::Get();
    FleetSystem* fleets = FleetSystem::Get();
    std::set<const Fleet*> gathered;
    // A copy, because the loop adds ships to the side and would otherwise change the list it is
    // walking. Ships added on the way are not visited themselves.
    const StellarCombatBounds::ShipList ships = side.GetShips();
    for (Ship* ship : ships)
    {
        if (ship->IsStation())
        {
            Station* station = universe->GetStation(ship->GetName(), true);
            Fleet* fleet = fleets->FindFleetByHomeBase(ship->GetMID(), true);
            if (!station || !fleet)
                continue;
            // Has to come before the loop below, which looks the fleet's members up as mobiles in
            // the station's scene. Members that are elsewhere are not found there and are passed
            // over.
            fleets->InstantiateEntireFleet(station);
            for (MID mid : fleet->GetShips())
            {
                Mobile* member = station->GetMobile(mid);
                if (member && member->IsMobileType(MobileType_Ship) && !side.ContainsShip(member->AsShip()))
                    side.AddShip(member->AsShip());
            }
            continue;
        }
        const Fleet* fleet = fleets->GetShipFleet(ship);
        // The insert fails for a fleet already handled. With three ships of one fleet on the side,
        // the first brings in the rest and the other two are skipped.
        if (!fleet || !gathered.insert(fleet).second)
            continue;
        Scene* scene = ship->GetOwnScene();
        if (!scene || !scene->IsStellar())
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        for (MID mid : fleet->GetShips())
        {
            // Only members in the same star system as this ship join in, and ContainsShip keeps
            // those already on the side from being added twice.
            Mobile* member = scene->GetMobile(mid);
            if (member && member->IsMobileType(MobileType_Ship) && !side.ContainsShip(member->AsShip()))
                side.AddShip(member->AsShip());
        }
    }
}

bool GameBattleWorld::HasLandedInvasion(const StellarCombatBounds& side) const
{
    for (const Ship* ship : side.GetShips())
    {
        if (!ship->IsStation())
            continue;
        // A station on this side is expected to be the home base of an invasion force, hence the
        // assert; one landed force is enough for true.
        const TroopInvasionForce* force = DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(ship->GetMID(), true);
        GAME_ASSERT(force);
        if (force && force->IsLanded())
            return true;
    }
    return false;
}

void GameBattleWorld::BeginCombat(Stellar* stellar, int factionA, int factionB) const
{
    stellar->BeginCombat(factionA, factionB, GameNow());
}

float GameBattleWorld::GetUnderdogBonus(int faction, bool space) const
{
    // Once the player can command a faction, neither side gets the bonus.
    if (CommandSystem::Get()->PlayerCanCommandFaction())
        return 0.0f;
    const int holdings = space ? UniverseSystem::Get()->CountStationsOfFaction(faction)
                               : ColonySystem::Get()->CountFactionColonies(faction);
    // The limit is inclusive: two stations or colonies, or fewer, earn 0.3, and three earn
    // nothing. Stations count in space battles and colonies in planet battles.
    return holdings <= kUnderdogHoldings ? kUnderdogBonus : 0.0f;
}

void GameBattleWorld::LoseShip(Ship* victim, MID killer, int killerFaction) const
{
    if (victim->IsStation())
    {
        // A station's loss is also recorded on the landscape of the planet it orbits, with both
        // the killer's faction and the former owner. The station is found by the ship's name, so
        // this is done while the victim still exists.
        const Station* station = UniverseSystem::Get()->GetStation(victim->GetName(), true);
        Landscape* landscape = station ? UniverseSystem::Get()->GetPlanetLandscape(station->GetOrbitPlanet()) : nullptr;
        if (landscape)
        {
            landscape->SetStationDestroyed(GameNow(), killerFaction);
            landscape->SetDestroyedStationOwnedBy(victim->GetFaction());
        }
        else
            GAME_ASSERT_FAIL();
    }
    LogMsg("BattleSimSystem: " + victim->GetName() + " (MID:" + std::to_string(victim->GetMID()) +
               ") lost to MID:" + std::to_string(killer),
           3);
    // Booked while the ship is still in its star system, so that the battle
    // record finds where it fell; the record makes the news and counts the
    // battle once one side is gone from its box.
    FleetSystem::Get()->RecordSpaceBattleKill(victim, killer, killerFaction);
    // Only queued, so the deletion itself waits for the queue to be run, which FlushLosses does on
    // demand.
    SceneSystem::Get()->QueueDelete(victim, 0.0f);
}

void GameBattleWorld::FlushLosses() const
{
    SceneSystem::Get()->FlushDeleteQueues();
}

bool GameBattleWorld::IsSceneSwitchPending() const
{
    const SceneSystem* scenes = SceneSystem::Get();
    // A switch shows in two ways, a requested scene or a request to deactivate the present one;
    // either counts.
    return scenes->GetRequestedScene() != nullptr || scenes->IsDeactivateRequested();
}

bool GameBattleWorld::IsInStation() const
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    return scene && scene->IsStation();
}

// --- Planet battles -----------------------------------------------------------------------------

bool GameBattleWorld::FindDefendingColony(TroopInvasionForce& force, DefendingColony& colony) const
{
    UniverseSystem* universe = UniverseSystem::Get();
    // The player is taken out of the force before anything else, so he is neither added to its
    // strength nor picked as a loss. This stands even if the method goes on to return false.
    if (Person* player = universe->GetPlayerPerson())
        if (force.HasTroop(player->GetMID()))
            DropShipSystem::Get()->RemoveTroopFromForce(&force, player);
    Colony* target = ColonySystem::Get()->GetColonyOnPlanet(force.GetTargetPlanetMID());
    Landscape* landscape = target ? universe->GetPlanetLandscape(force.GetTargetPlanetMID()) : nullptr;
    // A planet that is the current scene is refused, because its battle is not to be worked out in
    // numbers while the surface is being played.
    if (!target || !landscape || SceneSystem::Get()->IsCurrentScene(landscape))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The battle runs on the colony's reserve.
    if (!target->GetBuildings().empty() || !target->GetFliers().empty() || !target->GetMechs().empty() ||
        !target->GetTroops().empty() || !target->GetTurrets().empty())
    {
        GAME_ASSERT_FAIL();
        // Live units and buildings are handed back before the reserve is taken below, since the
        // battle would not see them otherwise.
        ColonySystem::Get()->UninstantiateColony(landscape);
    }
    // These point into the colony itself and are not copies, so changes made during the battle
    // reach it directly. They must not be used once the colony is removed.
    colony.reserve = &target->GetReserves();
    colony.faction = target->GetFaction();
    colony.counter = &target->PseudoRandomCounter();
    colony.planet = force.GetTargetPlanetMID();
    colony.landscape = landscape->GetName();
    return true;
}

int GameBattleWorld::GetForceTroopsStrength(const TroopInvasionForce& force) const
{
    int strength = 0;
    // Troops of level 3 and 5 with one mech give 3 + 5 + 25 = 33. A MID that finds no person trips
    // the assert and adds nothing.
    for (MID mid : force.GetTroopSet())
    {
        const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
        if (mobile && mobile->IsMobileType(MobileType_Person))
            strength += PersonStrength(const_cast<Mobile*>(mobile)->AsPerson());
        else
            GAME_ASSERT_FAIL();
    }
    return strength;
}

// Answers 1 for a troop, 2 for a mech and 0 for anything else, including an unknown template;
// GetReserveUnitStrength switches on these numbers.
int GameBattleWorld::GetPersonTemplateKind(const std::string& templateName) const
{
    const Person* person = PersonFactory::Get()->FindTemplate(templateName);
    const CombatData* combat = person ? person->GetCombatData() : nullptr;
    if (combat && combat->IsTroop())
        return 1;
    if (combat && combat->IsMech())
        return 2;
    return 0;
}

int GameBattleWorld::GetReserveUnitStrength(int type, const std::string& templateName, int faction, int& counter) const
{
    switch (type)
    {
    case MobileType_Flier:
        return kFlierStrength;
    case MobileType_Turret:
        return kTurretStrength;
    // Buildings and drop ships may be in the reserve but do not fight, so their 0 is a proper
    // answer; the 0 at the end goes with an assert.
    case MobileType_Building:
    case MobileType_DropShip:
        return 0;
    case MobileType_Person:
        switch (GetPersonTemplateKind(templateName))
        {
        case 1:
            // A reserve troop is known only by its template name and has no upgrade level to read,
            // so the rank system supplies one from the colony's counter, the faction and the
            // player's rank.
            return RankSystem::Get()->GetUnitRank(counter, faction, GetPlayerRank());
        case 2:
            return kMechStrength;
        default:
            break;
        }
        break;
    default:
        break;
    }
    GAME_ASSERT_FAIL();
    return 0;
}

int GameBattleWorld::GetPlayerRank() const
{
    return RankSystem::Get()->GetPlayerRank();
}

bool GameBattleWorld::LoseForceTroop(MID troop, int& strength, int& faction) const
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(troop);
    if (!mobile || !mobile->IsMobileType(MobileType_Person))
        return false;
    // Strength and faction are read before the troop is queued for deletion. On false both outputs
    // keep their old values.
    strength = PersonStrength(mobile->AsPerson());
    faction = mobile->GetFaction();
    SceneSystem::Get()->QueueDelete(mobile, 0.0f);
    return true;
}

void GameBattleWorld::LoseColony(const DefendingColony& colony, int attacker) const
{
    // The colony is looked up again by its planet instead of through the pointers in the argument.
    // The surface is marked even if the colony is already gone, using the owner noted by
    // FindDefendingColony.
    Colony* target = ColonySystem::Get()->GetColonyOnPlanet(colony.planet);
    Landscape* landscape = UniverseSystem::Get()->GetPlanetLandscape(colony.planet);
    if (landscape)
    {
        landscape->SetColonyDestroyed(GameNow(), attacker);
        landscape->SetDestroyedColonyOwnedBy(colony.faction);
    }
    if (target)
        ColonySystem::Get()->RemoveColony(target);
}
