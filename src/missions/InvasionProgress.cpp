/*
 * Judges an invasion by who still holds the target planet, going from the colony to single objects
 * on the surface, and records the conquest there on success. The progress line names the planet
 * and the enemy faction.
 */
#include "missions/InvasionProgress.h"

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "missions/Mission.h"
#include "missions/MissionWorld.h"

std::string InvasionProgress::GetProgressText() const
{
    const Mission* mission = GetMission();
    const TextDirectory* texts = TextDirectory::Get();
    std::string text = texts->LookupText("INVASION_PROGRESS");
    TextDirectory::InsertVar(text, "$PLANET$", mission->GetTargetPlanetName());
    texts->InsertVarText(text, "$ENEMY_FACTION$", EnumMap::GetEnumName(EnumMap::Faction, mission->GetTargetFaction()));
    return WithSolvedSuffix(text);
}

bool InvasionProgress::CheckSolved()
{
    if (m_solved)
        return true;
    // Comes before the waiting returns below, so that it runs on each check of an unsolved
    // invasion.
    WatchHomeStation();
    Mission* mission = GetMission();
    MissionWorld* world = MissionWorld::Get();
    const MID planet = mission->GetTargetPlanetMID();
    if (world->GetColonyFactionOnPlanet(planet) == mission->GetTargetFaction())
        return false;
    const int kind = world->GetMobileType(planet);
    // A planet without a known type leaves the mission open without an assertion, unlike an object
    // of the wrong type.
    if (kind == MobileType_None)
        return false;
    if (kind != MobileType_Planet || !world->HasLandscape(planet))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // One soldier, turret or building of the defenders still holds it.
    if (world->LandscapeHasFaction(planet, mission->GetTargetFaction()))
        return false;
    // Once this is set, later checks return at the top, so the surface is stamped a single time.
    m_solved = true;
    world->StampColonyDestroyed(planet, mission->GetFaction(), mission->GetTargetFaction());
    return true;
}
