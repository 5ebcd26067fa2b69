/*
 * Tells the player how the search for the alien star system stands and decides when it is over.
 * The text follows the story flag the player holds, while solving depends on where the player is.
 * MissionWorld must exist, as both methods read it.
 */
#include "missions/PathToAlienStellarProgress.h"

#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"

std::string PathToAlienStellarProgress::GetProgressText() const
{
    const MID player = MissionWorld::Get()->GetPlayerMID();
    if (MissionWorld::Get()->GetMobileType(player) != MobileType_Person)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const TextDirectory* texts = TextDirectory::Get();
    std::string text;
    // The sun flag is tested first, so a player holding both gets the sun text.
    if (MissionSystem::HoldsStoryFlag(player, kStoryFlagRuneOfTheSun))
        text = texts->LookupText("PATH_TO_ALIEN_STELLAR_SUN_MISSION_DESCRIPTION");
    else if (MissionSystem::HoldsStoryFlag(player, kStoryFlagRuneOfTheVoid))
        text = texts->LookupText("PATH_TO_ALIEN_STELLAR_VOID_MISSION_DESCRIPTION");
    else
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    texts->InsertVarText(text, "$STELLAR$", GetMission()->GetTargetStellar());
    return text;
}

bool PathToAlienStellarProgress::CheckSolved()
{
    // Once reached, it stays solved even if the player leaves again.
    if (m_solved)
        return true;
    const MissionWorld* world = MissionWorld::Get();
    const MID player = world->GetPlayerMID();
    // A mission held by someone else is quietly unsolved.
    if (player == 0 || GetMission()->GetAssignedTo() != player || !world->Exists(player))
        return false;
    if (!world->IsInScene(player))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (world->IsInAlienStellar(player))
        m_solved = true;
    return m_solved;
}
