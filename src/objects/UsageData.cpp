/*
 * Keeps the list of uses open to a mobile and picks the one to make. Entries are added without
 * duplicates and leave by explicit removal, by timeout or, for some kinds, when the scene is left.
 * The order of the list matters, since the later of two equal priorities wins. The rules of a
 * kind, such as its priority, are not stored here but looked up in UsageDirectory.
 */
#include "objects/UsageData.h"

#include "core/GameRun.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSequence.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"

UsageData::UsageData(Mobile* owner) : MobileData(MobileData_Usage)
{
    m_owner = owner;
}

void UsageData::LoadXML(const XmlElement& e)
{
    const xmlp::ChildRange entries = e.Children("context_sensitive_usage");
    // Without saved entries the present list stays as it is; otherwise the saved ones replace it.
    if (entries.Empty())
        return;
    m_entries.clear();
    for (const XmlElement entry : entries)
    {
        m_entries.emplace_back();
        m_entries.back().LoadXML(entry);
    }
}

XmlElement UsageData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    for (ContextSensitiveUsageEntry& entry : m_entries)
    {
        XmlElement node = entry.SaveXML("context_sensitive_usage");
        e.AttachChild(node);
    }
    return e;
}

void UsageData::AddEntry(int type, MID target, float timeout, const std::string& textOverride)
{
    // An entry already there keeps its old timeout and text. Since target 0 matches any target, an
    // entry for target 0 is not added while the kind has any entry at all.
    if (!HasUsage(type, target))
        m_entries.emplace_back(type, target, timeout, textOverride);
}

bool UsageData::HasUsage(int type, MID target) const
{
    for (const ContextSensitiveUsageEntry& entry : m_entries)
        if (entry.GetType() == type && (target == 0 || entry.GetTarget() == target))
            return true;
    return false;
}

void UsageData::RemoveUsage(int type, MID target)
{
    m_entries.remove_if([&](const ContextSensitiveUsageEntry& entry) {
        return entry.GetType() == type && (target == 0 || entry.GetTarget() == target);
    });
}

void UsageData::ExpireUsages()
{
    const float now = TimeSystem::Get()->GetGameTime();
    m_entries.remove_if([now](const ContextSensitiveUsageEntry& entry) {
        // A timeout of -1 never expires. Others are points in game time, and an entry lasts
        // through the exact moment of its timeout.
        return entry.GetTimeout() != -1.0f && entry.GetTimeout() < now;
    });
}

void UsageData::RemoveSceneBoundUsages()
{
    if (GameRun::Get()->ShouldQuit())
        return;
    UsageDirectory* directory = UsageDirectory::Get();
    m_entries.remove_if([directory](const ContextSensitiveUsageEntry& entry) {
        const UsageSequence* sequence = directory->GetUsageSequence(entry.GetType());
        // A kind without rules is kept, as nothing says that it ends with the scene.
        return sequence && sequence->IsRemovedOnSceneSwitch();
    });
}

// The outputs are valid only when this returns true: an entry of priority 0 still writes them.
// Timeouts are not looked at, so an entry past its time counts until ExpireUsages drops it.
// Priorities 1, 3, 3, 2 select the third entry.
bool UsageData::GetBestUsage(int& type, MID& target, std::string& textOverride) const
{
    UsageDirectory* directory = UsageDirectory::Get();
    StorySystem* story = StorySystem::Get();
    UniverseSystem* universe = UniverseSystem::Get();
    IntroSystem* intro = IntroSystem::Get();
    int best = 0;
    for (const ContextSensitiveUsageEntry& entry : m_entries)
    {
        const int kind = entry.GetType();
        const bool officerCall = kind == UsageType_HailRequest || kind == UsageType_MissionContact;
        // Calls and news that cannot be taken now are passed over, not removed, so they can win
        // again later.
        if ((officerCall || kind == UsageType_GalacticNews) && story->IsPlayerOnNonResourcePlanet())
            continue;
        if (officerCall)
        {
            // The officer must be in the player's star system.
            Mobile* player = universe->GetMobile(intro->GetPlayerMID());
            if (player && !player->IsMobileType(MobileType_Person))
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            // The systems are compared by name, and for the player rather than for this data's
            // owner. A missing player or officer rules the call out.
            if (!player || !universe->GetMobile(entry.GetTarget()) ||
                universe->GetStellarNameOfMobile(entry.GetTarget()) !=
                    universe->GetStellarNameOfMobile(player->GetMID()))
                continue;
        }
        const UsageSequence* sequence = directory->GetUsageSequence(kind);
        if (!sequence)
            continue;
        if (sequence->GetPriority() >= best)
        {
            type = kind;
            target = entry.GetTarget();
            textOverride = entry.GetUsageTextOverride();
            best = sequence->GetPriority();
        }
    }
    return best != 0;
}
