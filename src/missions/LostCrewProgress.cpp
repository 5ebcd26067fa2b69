/*
 * Words the progress line of a lost crew mission from its target planet and adds no solving rule.
 */
#include "missions/LostCrewProgress.h"

#include "core/TextDirectory.h"
#include "missions/Mission.h"

std::string LostCrewProgress::GetProgressText() const
{
    std::string text = TextDirectory::Get()->LookupText("LOST_CREW_PROGRESS");
    TextDirectory::InsertVar(text, "$PLANET$", GetMission()->GetTargetPlanetName());
    return WithSolvedSuffix(text);
}
