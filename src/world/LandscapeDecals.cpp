// The timed decals of a landscape: a queue by end time, the crowding rule
// for short-lived ones, and fading out.
#include <algorithm>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "world/Landscape.h"
#include "world/TerrainDecal.h"

namespace
{
// Decals lasting this long or longer are never refused.
constexpr float kLongDecalSeconds = 60.0f;
// At most this many short-lived decals of one material within half their size.
constexpr int kMaxCrowdedDecals = 3;
constexpr float kFadeSeconds = 5.0f;
}

TerrainDecal* Landscape::AddTerrainDecal(const std::string& material, const Ogre::Vector3& position, float size,
                                         float seconds)
{
    if (seconds < kLongDecalSeconds)
    {
        const long crowd = std::count_if(m_decalQueue.begin(), m_decalQueue.end(), [&](const TerrainDecal* decal) {
            return decal->GetMaterialName() == material && decal->GetPosition().distance(position) <= size * 0.5f;
        });
        if (crowd >= kMaxCrowdedDecals)
            return nullptr;
    }
    auto* decal = new TerrainDecal(position, material, size, seconds, false);
    m_decalQueue.push_back(decal);
    return decal;
}

void Landscape::UpdateTerrainDecals()
{
    const float now = TimeSystem::Get()->GetGameTime();
    // Only the oldest is looked at: a later end time holds back the rest.
    while (!m_decalQueue.empty() && m_decalQueue.front()->GetEndTime() <= now)
    {
        m_fadingDecals.push_back(m_decalQueue.front());
        m_decalQueue.pop_front();
    }
    for (auto it = m_fadingDecals.begin(); it != m_fadingDecals.end();)
    {
        TerrainDecal* decal = *it;
        GAME_ASSERT(decal->GetEndTime() != -1.0f);
        if (decal->GetEndTime() + kFadeSeconds >= now)
        {
            decal->Fade(kFadeSeconds);
            ++it;
        }
        else
        {
            delete decal;
            it = m_fadingDecals.erase(it);
        }
    }
}

void Landscape::DestroyTerrainDecals()
{
    for (TerrainDecal* decal : m_decalQueue)
        delete decal;
    m_decalQueue.clear();
    // Decals still fading go with the others, so that none outlives the
    // scene manager that holds its mesh.
    for (TerrainDecal* decal : m_fadingDecals)
        delete decal;
    m_fadingDecals.clear();
}
