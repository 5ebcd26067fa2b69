#pragma once
#include <list>
#include <string>

#include "core/MobileData.h"

// The uses an object offers to others (board, talk, ...), each with an
// optional expiry time.
class UsageData : public MobileData
{
public:
    struct Entry
    {
        int usage_type = 0;
        MID target_MID = 0;
        float expiry_time = -1.0f;  // game time; -1 for never
        std::string text_id;
    };

    explicit UsageData(Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    void AddEntry(const Entry& entry) { m_entries.push_back(entry); }
    // Drops the entries of that type and target.
    void RemoveEntries(int usageType, MID target)
    {
        m_entries.remove_if([&](const Entry& e) { return e.usage_type == usageType && e.target_MID == target; });
    }
    bool HasEntry(int usageType, MID target) const
    {
        for (const Entry& e : m_entries)
            if (e.usage_type == usageType && e.target_MID == target)
                return true;
        return false;
    }
    // Drops every entry whose expiry time has passed.
    void RemoveExpiredEntries();
    size_t GetNumEntries() const { return m_entries.size(); }

private:
    std::list<Entry> m_entries;
};
