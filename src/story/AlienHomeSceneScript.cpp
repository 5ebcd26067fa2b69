#include "story/AlienHomeSceneScript.h"

#include <vector>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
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

// The saved state: each open portal and when it spawns, as pairs of keys.
// Lists that do not pair up are not read.
template <class Io>
void AlienHomeSceneScript::Fields(Io& io)
{
    if constexpr (Io::kWriting)
    {
        for (auto& [portal, time] : m_alienPortals)
        {
            MID mid = portal;
            io.Mid("active_portal_mid", mid);
            io.Field("portal_spawn_time", time);
        }
    }
    else if constexpr (Io::kReading)
    {
        std::vector<MID> portals;
        std::vector<float> times;
        io.MidList("active_portal_mid", portals);
        io.List("portal_spawn_time", times);
        if (portals.size() != times.size())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        m_alienPortals.clear();
        for (size_t i = 0; i < portals.size(); ++i)
            m_alienPortals[portals[i]] = times[i];
    }
}

XmlElement AlienHomeSceneScript::SaveState(const std::string& name)
{
    return FieldWriter<AlienHomeSceneScript>::Save(*this, name);
}

void AlienHomeSceneScript::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
