/*
 * Keeps the solved flag that the progress kinds share, and the checks they make before they act
 * towards the player. The flag is loaded and saved as XML and decides whether a progress text gets
 * the solved note. The other helpers read the mission and the MissionWorld afresh on each call and
 * store nothing in the object. OfferHail recognises an earlier request by the usage it put on the
 * player.
 */
#include "missions/MissionProgress.h"

#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"

namespace
{
constexpr float kHomeStationAlarmSeconds = 300.0f;
}

void MissionProgress::LoadXML(const XmlElement& element)
{
    ReadBool(element, "solved", m_solved, true);
}

XmlElement MissionProgress::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    WriteBool(e, "solved", m_solved);
    return e;
}

std::string MissionProgress::WithSolvedSuffix(std::string text) const
{
    if (m_solved)
        text += TextDirectory::Get()->LookupText("APPEND_SOLVED");
    return text;
}

void MissionProgress::WatchHomeStation() const
{
    if (m_mission->GetStage() != MissionStage_AssignedReportToContact)
        return;
    const MissionWorld* world = MissionWorld::Get();
    const MID home = m_mission->GetHomeStationMID();
    // A home that is no ship mobile at the moment ends the check quietly; a ship that is no
    // station ship is a broken mission and asserts.
    if (world->GetMobileType(home) != MobileType_Ship)
        return;
    if (!world->IsStationShip(home))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (world->AreHostilesDetected(home))
        m_mission->SetExpiry(GameNow() + kHomeStationAlarmSeconds);
}

bool MissionProgress::IsPlayersTurn() const
{
    const MissionWorld* world = MissionWorld::Get();
    const MID player = world->GetPlayerMID();
    if (player == 0 || m_mission->GetAssignedTo() != player || !world->Exists(player))
        return false;
    // Without a screens object, or with no screens up, nothing can be in the way and the answer is
    // true.
    const GameScreens* screens = GameScreens::Get();
    return !(screens && screens->HasScreens() &&
             (screens->IsFading() || screens->IsScreenActive(UIScreen_Communicate)));
}

void MissionProgress::OfferHail(int triggerFlag, bool isUnstableWormhole) const
{
    MissionWorld* world = MissionWorld::Get();
    const MID player = world->GetPlayerMID();
    if (world->GetMobileType(player) != MobileType_Person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!MissionSystem::HoldsStoryFlag(player, triggerFlag))
        return;
    MissionWorld::UnstableWormholeFlags open;
    // The parameter picks the one obstacle tested: true looks for a running dream sequence, false
    // for an open unstable wormhole. The flags filled into the local are not used.
    if (isUnstableWormhole ? world->IsDreamSequenceRunning() : world->GetUnstableWormholeFlags(open))
        return;
    const MID contact = m_mission->GetContact();
    // A hail already waits for the player: never a second one.
    if (world->HasUsage(player, MissionSystem::kUsageHailRequest, contact))
        return;
    const GameScreens* screens = GameScreens::Get();
    if (screens && screens->HasScreens() && screens->IsScreenActive(UIScreen_Communicate))
        return;
    if (world->GetMobileType(contact) != MobileType_Person)
        return;
    world->AddUsage(player, MissionSystem::kUsageHailRequest, contact, -1.0f);
}
