#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "objects/MobileData.h"

class Mission;

// The story flags the mission rules read themselves: the rune the player
// chose at the altar.
constexpr int kStoryFlagRuneOfTheSun = 58;
constexpr int kStoryFlagRuneOfTheVoid = 59;

// A person's career in missions and the story: the missions it holds now
// (by mission id, in the order taken), the titles of those it solved, the
// badges it earned (per badge type and metal) and the story flags it
// carries.
class MissionData : public MobileData
{
public:
    explicit MissionData(Mobile* owner);
    // A new person starts with its template's missions, badges and flags.
    MissionData(const MissionData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    // An element without children when there is nothing to keep (the
    // person leaves it out of its save).
    XmlElement SaveXML(const std::string& name) override;
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    // Story flags (EnumMap::StoryFlag values); flag 0 is no flag.
    bool HasStoryFlag(int flag) const { return m_storyFlags.count(flag) > 0; }
    // True for an empty list.
    bool HasAllStoryFlags(const std::vector<int>& flags) const;
    // False for an empty list.
    bool HasAnyStoryFlag(const std::vector<int>& flags) const;
    // Adds the flag (again or not), logs it, lets the owner's scene script
    // react (never from inside its own reaction) and counts it towards the
    // player's accomplishments.
    void AddStoryFlag(int flag);
    void RemoveStoryFlag(int flag) { m_storyFlags.erase(flag); }
    const std::set<int>& GetStoryFlags() const { return m_storyFlags; }

    const std::vector<int>& GetMissions() const { return m_missions; }
    bool HasMission(int id) const;
    // A mission is held once: a second add asserts and changes nothing.
    void AddMission(const Mission* mission);
    // Asserts when the id is not held.
    void RemoveMission(int id);

    // Solved missions by title, in the order solved (a title may repeat).
    void AddSolvedMission(const std::string& title) { m_solved.push_back(title); }
    bool HasSolvedMission(const std::string& title) const;
    const std::vector<std::string>& GetSolvedMissions() const { return m_solved; }

    // Earned badges per badge type.
    void AddGoldBadge(int type) { ++m_gold[type]; }
    void AddSilverBadge(int type) { ++m_silver[type]; }
    void AddBronzeBadge(int type) { ++m_bronze[type]; }
    int GetGoldBadgeCount(int type) const { return Count(m_gold, type); }
    int GetSilverBadgeCount(int type) const { return Count(m_silver, type); }
    int GetBronzeBadgeCount(int type) const { return Count(m_bronze, type); }

private:
    static int Count(const std::map<int, int>& badges, int type);

    std::vector<int> m_missions;
    std::vector<std::string> m_solved;
    std::map<int, int> m_gold;
    std::map<int, int> m_silver;
    std::map<int, int> m_bronze;
    std::set<int> m_storyFlags;
};
