/*
 * Decides how a mission to free a planet from the aliens ends, and words its progress line.
 * CheckSolved first closes missions whose planet can no longer be judged, then waits while the
 * invasion lasts, and finally looks at where the player is.
 */
#include "missions/AlienPlanetInvasionProgress.h"

#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/Mission.h"
#include "missions/MissionWorld.h"

std::string AlienPlanetInvasionProgress::GetProgressText() const
{
    std::string text = TextDirectory::Get()->LookupText("ALIEN_PLANET_INVASION_PROGRESS");
    TextDirectory::InsertVar(text, "$PLANET$", GetMission()->GetTargetPlanetName());
    return WithSolvedSuffix(text);
}

bool AlienPlanetInvasionProgress::CheckSolved()
{
    if (m_solved)
        return true;
    Mission* mission = GetMission();
    const MissionWorld* world = MissionWorld::Get();
    const MID planet = mission->GetTargetPlanetMID();
    const int kind = world->GetMobileType(planet);
    // A planet that is gone or has no surface cannot be freed any more: the
    // mission ends as done.
    if (kind == MobileType_None)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (kind != MobileType_Planet)
    {
        GAME_ASSERT_FAIL();
        GAME_ASSERT_FAIL();
        return true;
    }
    if (!world->HasLandscape(planet))
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    const MID player = world->GetPlayerMID();
    // Without a player nobody can be placed on or off the planet, so the decision waits.
    if (!world->Exists(player))
        return false;
    if (world->GetInvadedPlanet() == planet)
        return false;
    // The aliens have left the planet.
    if (world->IsInLandscapeOf(player, planet))
    {
        AccomplishmentsSystem::Get()->AwardAccomplishment(Accomplishment_AlienBane);
        return true;
    }
    // The invasion ended while the player was elsewhere: his own mission fails, and one assigned
    // to anybody else becomes impossible to complete. SetStage accepts both from every stage.
    mission->SetStage(mission->GetAssignedTo() == player ? MissionStage_Failed : MissionStage_CannotBeCompleted);
    return false;
}
