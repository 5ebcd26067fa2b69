#pragma once
#include <set>

#include "objects/MobileData.h"

// The missions a person holds and the story flags the person has earned.
// Missions come with the mission system; until then a person holds none.
class MissionData : public EmptyMobileData
{
public:
    explicit MissionData(Mobile* owner) : EmptyMobileData(MobileData_Mission, owner) {}
    MissionData(const MissionData& tmpl, Mobile* owner) : MissionData(owner) {}

    // Story flags (EnumMap::StoryFlag values); flag 0 is no flag.
    bool HasStoryFlag(int flag) const { return m_storyFlags.count(flag) > 0; }
    void AddStoryFlag(int flag) { m_storyFlags.insert(flag); }

private:
    std::set<int> m_storyFlags;
};
