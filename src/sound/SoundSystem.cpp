#include "sound/SoundSystem.h"

#include "core/LogSystem.h"
#include "core/StringUtil.h"

SoundSystem::SoundSystem() = default;

SoundSystem::~SoundSystem() = default;

void SoundSystem::Init()
{
    LogMsg("SoundSystem::Init", 3);
}

void SoundSystem::Tick(float dt)
{
}

void SoundSystem::PauseChannelGroup(int group, bool pause)
{
    if (pause)
        m_pausedGroups.insert(group);
    else
        m_pausedGroups.erase(group);
}

bool SoundSystem::IsChannelGroupPaused(int group) const
{
    return m_pausedGroups.count(group) != 0;
}

void SoundSystem::PauseEventCategory(const std::string& category, bool pause)
{
    if (pause)
        m_pausedCategories.insert(ToLower(category));
    else
        m_pausedCategories.erase(ToLower(category));
}

bool SoundSystem::IsEventCategoryPaused(const std::string& category) const
{
    return m_pausedCategories.count(ToLower(category)) != 0;
}

bool SoundSystem::IsSoundTypePlaying(int soundType) const
{
    return false;
}
