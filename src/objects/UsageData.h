#pragma once
#include <list>
#include <string>

#include "objects/MobileData.h"
#include "objects/ContextSensitiveUsageEntry.h"
#include "objects/UsageType.h"

// The uses a mobile may make right now (enter that ship, talk to that
// officer, read the news ...), in the order they were offered, at most one
// per kind and target. Entries come and go with the opportunities; those
// whose kind says so go when the mobile leaves its scene.
class UsageData : public MobileData
{
public:
    explicit UsageData(Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override { RemoveSceneBoundUsages(); }
    void OnSceneCleared() override { RemoveSceneBoundUsages(); }

    // Offers a use (once per kind and target); a timeout other than -1
    // counts from now.
    void AddEntry(int type, MID target, float timeout, const std::string& textOverride);
    // Target 0 matches any target.
    bool HasUsage(int type, MID target) const;
    void RemoveUsage(int type, MID target);
    // The use to make: of the highest priority, the later of equals. False
    // when none has a priority above 0.
    bool GetBestUsage(int& type, MID& target, std::string& textOverride) const;
    // Drops the entries whose time is up.
    void ExpireUsages();
    const std::list<ContextSensitiveUsageEntry>& GetEntries() const { return m_entries; }
    size_t GetNumEntries() const { return m_entries.size(); }

private:
    void RemoveSceneBoundUsages();

    std::list<ContextSensitiveUsageEntry> m_entries;
};
