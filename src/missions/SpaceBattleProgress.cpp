/*
 * Follows a mission to destroy one ship: it words the progress line and judges the battle whenever
 * CheckSolved is called. Victory is kept in m_solved, while failure and cancellation go into the
 * mission's stage and CheckSolved answers false. The mission names the target, and MissionWorld
 * tells whether it still exists and where the ships are.
 */
#include "missions/SpaceBattleProgress.h"

#include "core/EnumMap.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "missions/Mission.h"
#include "missions/MissionWorld.h"

namespace
{
// The fleet's coordination among the speaker messages.
constexpr int kFleetMessagePriority = 8;
}

std::string SpaceBattleProgress::GetProgressText() const
{
    const Mission* mission = GetMission();
    const MissionWorld* world = MissionWorld::Get();
    const TextDirectory* texts = TextDirectory::Get();
    const MID target = mission->GetTargetShipMID();
    const int kind = world->GetMobileType(target);
    // MobileType_None passes without an assert and gets the ordinary battle text; any other kind
    // that is not a ship asserts and gets that text too.
    if (kind != MobileType_None && kind != MobileType_Ship)
        GAME_ASSERT_FAIL();
    std::string text;
    if (kind == MobileType_Ship && world->GetTemplateName(target) == "AlienSpacePortal")
    {
        text = texts->LookupText("ALIEN_SPACE_PORTAL_MISSION_PROGRESS");
        TextDirectory::InsertVar(text, "$SCENE$", world->GetSceneDisplayName(target));
    }
    else
    {
        text = texts->LookupText("SPACE_BATTLE_PROGRESS");
        texts->InsertVarText(text, "$ENEMY_FACTION$",
                             EnumMap::GetEnumName(EnumMap::Faction, mission->GetTargetFaction()));
        TextDirectory::InsertVar(text, "$TARGET_SHIP$", mission->GetTargetShipName());
    }
    return WithSolvedSuffix(text);
}

bool SpaceBattleProgress::CheckSolved()
{
    // Victory is final: once it is set, losing the ship or leaving the scene is no longer judged.
    if (m_solved)
        return true;
    WatchHomeStation();
    Mission* mission = GetMission();
    MissionWorld* world = MissionWorld::Get();
    const MID playerShip = world->GetPlayerShipMID();
    if (world->GetMobileType(playerShip) != MobileType_Ship)
    {
        GAME_ASSERT_FAIL();
        mission->SetStage(MissionStage_CannotBeCompleted);
        return false;
    }
    const MID target = mission->GetTargetShipMID();
    if (!world->Exists(target))
    {
        // The target is gone. The player is credited when his ship is in a scene of the target's
        // star system; it need not be the very scene of the battle.
        if (world->IsInScene(playerShip) && world->GetStellarName(playerShip) == mission->GetTargetStellar())
        {
            m_solved = true;
            // A planet MID of 0 means there is no station to stamp. A failed stamp asserts, but
            // the mission stays solved, as m_solved is already set.
            if (mission->GetTargetPlanetMID() != 0 &&
                !world->StampStationDestroyed(mission->GetTargetPlanetMID(), mission->GetFaction(),
                                              mission->GetTargetFaction()))
                GAME_ASSERT_FAIL();
            return true;
        }
        // Somebody else destroyed it while the player was away.
        mission->SetStage(MissionStage_CannotBeCompleted);
        // The message needs a contact that is a person; without one, or without a Hud, the mission
        // is cancelled silently.
        if (Mobile* contact = world->GetMobileType(mission->GetContact()) == MobileType_Person
                                  ? world->GetMobile(mission->GetContact())
                                  : nullptr)
            if (Hud* hud = Hud::Get())
                hud->AddSpeakerMessage(contact,
                                       TextDirectory::Get()->LookupText("MISSION_CANCELLED_FLEET_TARGET_DESTROYED"),
                                       kFleetMessagePriority);
        return false;
    }
    // Leaving the fight without a fleet to cover for him fails the mission.
    const GameScreens* screens = GameScreens::Get();
    const bool fading = screens && screens->HasScreens() && screens->IsFading();
    // Reached only while the target exists. Fleet id 0 means no fleet. During a fade the judgement
    // is merely put off: a later call tests the scenes again.
    if (mission->GetStage() == MissionStage_AssignedUnderway && world->GetFleetId(playerShip) == 0 &&
        !world->AreInSameScene(target, playerShip) && !fading)
        mission->SetStage(MissionStage_Failed);
    return false;
}
