#pragma once
#include <map>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

// What a badge type looks like: its name and description (text ids), its
// icon and the faction whose people show it (0: every faction).
class MissionBadge : public XML
{
public:
    void LoadXML(const XmlElement& element) override;

    const std::string& GetName() const { return m_name; }
    int GetType() const { return m_type; }
    const std::string& GetIcon() const { return m_icon; }
    const std::string& GetDescription() const { return m_description; }
    int GetFaction() const { return m_faction; }
    // Whether the people of the faction show this badge.
    bool IsForFaction(int faction) const { return m_faction == 0 || m_faction == faction; }

private:
    std::string m_name;
    int m_type = 0;
    std::string m_icon;
    std::string m_description;
    int m_faction = 0;
};

// Mission badges by type, loaded from mission_badge.xml.
class MissionBadgeDirectory : public XML, public Singleton<MissionBadgeDirectory>
{
public:
    MissionBadgeDirectory();
    ~MissionBadgeDirectory() override;

    void Load();
    // Reads every badge row; a second row of a type replaces the first.
    void LoadXML(const XmlElement& element) override;
    // The badge of a type; null, with an assertion, when there is none.
    const MissionBadge* GetBadge(int type) const;
    // Every badge, by type.
    const std::map<int, MissionBadge>& GetBadges() const { return m_badges; }

private:
    std::map<int, MissionBadge> m_badges;
};
