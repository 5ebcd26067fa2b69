#pragma once
#include <list>
#include <string>

#include "objects/MobileData.h"
#include "objects/ContextSensitiveUsageEntry.h"

// The kinds of "use"; the value is the index in UsageTypeName.
enum UsageType
{
    UsageType_None = 0,
    UsageType_EnterShip = 1,
    UsageType_EnterDropShip = 2,
    UsageType_Talk = 3,
    UsageType_HailRequest = 4,
    UsageType_Hail = 5,
    UsageType_MissionContact = 6,
    UsageType_GalacticNews = 7,
    UsageType_StoredEffect = 8,
    UsageType_Device = 9,
    UsageType_Interact = 10,
    UsageType_ActivateRune = 11,
    UsageType_ComAccess = 12,
    UsageType_Scan = 13,
    UsageType_Count = 14,
};

extern const char* const UsageTypeName[];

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
    bool HasEntry(int type, MID target) const;
    void RemoveEntries(int type, MID target);
    // The use to make: of the highest priority, the later of equals. False
    // when none has a priority above 0.
    bool GetBestUsage(int& type, MID& target, std::string& textOverride) const;
    // Drops the entries whose time is up.
    void RemoveExpiredEntries();
    const std::list<ContextSensitiveUsageEntry>& GetEntries() const { return m_entries; }
    size_t GetNumEntries() const { return m_entries.size(); }

private:
    void RemoveSceneBoundUsages();

    std::list<ContextSensitiveUsageEntry> m_entries;
};
