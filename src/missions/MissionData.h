#pragma once
#include <algorithm>
#include <set>
#include <vector>

#include "objects/MobileData.h"

// The missions a person holds (by mission id, in the order taken) and the
// story flags the person has earned.
class MissionData : public EmptyMobileData
{
public:
    explicit MissionData(Mobile* owner) : EmptyMobileData(MobileData_Mission, owner) {}
    MissionData(const MissionData& tmpl, Mobile* owner) : MissionData(owner) {}

    // Story flags (EnumMap::StoryFlag values); flag 0 is no flag.
    bool HasStoryFlag(int flag) const { return m_storyFlags.count(flag) > 0; }
    void AddStoryFlag(int flag) { m_storyFlags.insert(flag); }

    const std::vector<int>& GetMissions() const { return m_missions; }
    bool HasMission(int id) const { return std::find(m_missions.begin(), m_missions.end(), id) != m_missions.end(); }
    // A mission is held once.
    void AddMission(int id)
    {
        if (!HasMission(id))
            m_missions.push_back(id);
    }
    void RemoveMission(int id)
    {
        m_missions.erase(std::remove(m_missions.begin(), m_missions.end(), id), m_missions.end());
    }

private:
    std::vector<int> m_missions;
    std::set<int> m_storyFlags;
};
