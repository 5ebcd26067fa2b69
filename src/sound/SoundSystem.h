#pragma once
#include <set>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

// Sound effects, streams, events and the user's volumes.
class SoundSystem : public XML, public Singleton<SoundSystem>
{
public:
    enum ChannelGroup { Group3D = 1, GroupVoice = 2, GroupVoiceNoPause = 3, GroupUI = 4, GroupCutscene = 5,
                        GroupSoundtrack = 6 };

    SoundSystem();
    ~SoundSystem() override;

    void Init();
    void Tick(float dt);

    void PauseChannelGroup(int group, bool pause);
    bool IsChannelGroupPaused(int group) const;
    void PauseEventCategory(const std::string& category, bool pause);
    bool IsEventCategoryPaused(const std::string& category) const;
    bool IsSoundTypePlaying(int soundType) const;

private:
    std::set<int> m_pausedGroups;
    std::set<std::string> m_pausedCategories;
};
