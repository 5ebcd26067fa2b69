/*
 * Words and settles a mission goal that is met when the target person no longer exists in the
 * mission world.
 */
#include "missions/SeekAndDestroyProgress.h"

#include "core/TextDirectory.h"
#include "missions/Mission.h"
#include "missions/MissionWorld.h"

std::string SeekAndDestroyProgress::GetProgressText() const
{
    std::string text = TextDirectory::Get()->LookupText("SEEK_AND_DESTROY_PROGRESS");
    TextDirectory::InsertVar(text, "$NAME$", GetMission()->GetTargetPersonName());
    return WithSolvedSuffix(text);
}

bool SeekAndDestroyProgress::CheckSolved()
{
    // Once m_solved is set the world is not asked again, so the goal stays solved.
    if (!m_solved && !MissionWorld::Get()->Exists(GetMission()->GetTargetPersonMID()))
        m_solved = true;
    return m_solved;
}
