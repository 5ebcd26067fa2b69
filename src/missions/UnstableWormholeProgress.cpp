/*
 * Judges the wormhole investigation by story flags that MissionWorld names, not by progress of its
 * own. CheckSolved and GetProgressText both fetch those flags anew on each call and stop with an
 * assertion when there are none. The upload flag solves the mission, while the dream sequence flag
 * leads to the hail and to the text about the cartographer. The two signature values are only
 * loaded, saved and handed out here.
 */
#include "missions/UnstableWormholeProgress.h"

#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"

void UnstableWormholeProgress::LoadXML(const XmlElement& element)
{
    MissionProgress::LoadXML(element);
    ReadFloat(element, "energy_signature_progress", m_energySignatureProgress, false);
    ReadFloat(element, "time_last_signature_progress", m_timeLastSignatureProgress, false);
}

XmlElement UnstableWormholeProgress::SaveXML(const std::string& name)
{
    XmlElement e = MissionProgress::SaveXML(name);
    if (m_energySignatureProgress != 0.0f)
        WriteFloat(e, "energy_signature_progress", m_energySignatureProgress);
    // The starting value -1 is left out of the save, whereas a time of 0 is written; the progress
    // above is left out at 0.
    if (m_timeLastSignatureProgress != -1.0f)
        WriteFloat(e, "time_last_signature_progress", m_timeLastSignatureProgress);
    return e;
}

std::string UnstableWormholeProgress::GetProgressText() const
{
    const MissionWorld* world = MissionWorld::Get();
    MissionWorld::UnstableWormholeFlags flags;
    if (!world->GetUnstableWormholeFlags(flags))
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const MID player = world->GetPlayerMID();
    if (world->GetMobileType(player) != MobileType_Person)
        return std::string();
    const TextDirectory* texts = TextDirectory::Get();
    // Both parts are needed: while the dream sequence still runs, the player keeps seeing the
    // general text below.
    if (MissionSystem::HoldsStoryFlag(player, flags.dreamSequenceBegin) && !world->IsDreamSequenceRunning())
        return texts->LookupText("UNSTABLE_WORMHOLE_TALK_TO_CARTOGRAPHER");
    std::string text = texts->LookupText("UNSTABLE_WORMHOLE_PROGRESS");
    texts->InsertVarText(text, "$STELLAR$", GetMission()->GetTargetStellar());
    return WithSolvedSuffix(text);
}

bool UnstableWormholeProgress::CheckSolved()
{
    if (m_solved)
        return true;
    if (!IsPlayersTurn())
        return false;
    const MissionWorld* world = MissionWorld::Get();
    const MID player = world->GetPlayerMID();
    MissionWorld::UnstableWormholeFlags flags;
    if (!world->GetUnstableWormholeFlags(flags))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The uploaded reading answers for the mission; the flag is the record.
    if (MissionSystem::HoldsStoryFlag(player, flags.uploadEnergyReading))
        return true;
    // Reached on each check on the player's turn until the reading is uploaded.
    OfferHail(flags.dreamSequenceBegin, true);
    return false;
}
