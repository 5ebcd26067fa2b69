#include "story/AlienHomeSceneScript.h"

#include <vector>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"

namespace
{
// A portal opened now first summons this long after it opens: its time
// stamp lies this far short of a whole summon interval in the past.
constexpr float kFirstSummonStamp = -15.0f + 4.0f;
}

void AlienHomeSceneScript::OnSceneDeactivated()
{
    m_alienPortals.clear();
}

void AlienHomeSceneScript::Reset()
{
    m_alienPortals.clear();
}

void AlienHomeSceneScript::RegisterAlienPortal(MID portal, bool add)
{
    if (!add)
    {
        m_alienPortals.erase(portal);
        return;
    }
    m_alienPortals.emplace(portal, TimeSystem::Get()->GetGameTime() + kFirstSummonStamp);
}

float AlienHomeSceneScript::GetAlienPortalSpawnTime(MID portal) const
{
    auto found = m_alienPortals.find(portal);
    if (found == m_alienPortals.end())
    {
        GAME_ASSERT_FAIL();
        return -1.0f;
    }
    return found->second;
}

void AlienHomeSceneScript::SetAlienPortalSpawnTime(MID portal, float time)
{
    auto found = m_alienPortals.find(portal);
    if (found == m_alienPortals.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    found->second = time;
}

XmlElement AlienHomeSceneScript::SaveState(const std::string& name)
{
    XmlElement element = XmlElement::Create(name);
    for (const auto& portal : m_alienPortals)
    {
        WriteMID(element, "active_portal_mid", portal.first);
        WriteFloat(element, "portal_spawn_time", portal.second);
    }
    return element;
}

void AlienHomeSceneScript::LoadState(const XmlElement& element)
{
    std::vector<MID> portals;
    std::vector<float> times;
    ReadMIDVector(element, "active_portal_mid", portals, false);
    ReadFloatVector(element, "portal_spawn_time", times, false);
    if (portals.size() != times.size())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_alienPortals.clear();
    for (size_t i = 0; i < portals.size(); ++i)
        m_alienPortals[portals[i]] = times[i];
}
