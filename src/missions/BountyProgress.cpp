/*
 * Tracks a bounty through two conditions checked in turn, first the target pilot and then his
 * band, and words its progress line from the mission's target names.
 */
#include "missions/BountyProgress.h"

#include "core/TextDirectory.h"
#include "missions/Mission.h"
#include "missions/MissionWorld.h"

std::string BountyProgress::GetProgressText() const
{
    const Mission* mission = GetMission();
    std::string text = TextDirectory::Get()->LookupText("BOUNTY_PROGRESS");
    TextDirectory::InsertVar(text, "$BOUNTY$", mission->GetTargetPersonName());
    TextDirectory::InsertVar(text, "$PILOT$", mission->GetTargetPersonName());
    TextDirectory::InsertVar(text, "$SHIP$", mission->GetTargetShipName());
    return WithSolvedSuffix(text);
}

bool BountyProgress::CheckSolved()
{
    if (m_solved)
        return true;
    const MissionWorld* world = MissionWorld::Get();
    if (world->Exists(GetMission()->GetTargetPersonMID()))
        return false;
    // The pilot is gone; his band is hunted down to its last ship.
    bool anyShipLeft = false;
    // A band that cannot be found counts as wiped out, so only a known band with a ship left keeps
    // the bounty open.
    if (world->FindPirateBand(GetMission()->GetTargetPirateBand(), anyShipLeft) && anyShipLeft)
        return false;
    m_solved = true;
    return true;
}
