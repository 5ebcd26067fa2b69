#include "objects/UsageSystem.h"

#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "core/TimeSystem.h"
#include "objects/UsageData.h"

UsageSystem::UsageSystem() = default;

UsageSystem::~UsageSystem() = default;

void UsageSystem::AddUsage(Mobile* mobile, int usageType, MID target, float timeout, const std::string& text)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    UsageData::Entry entry;
    entry.usage_type = usageType;
    entry.target_MID = target;
    if (timeout >= 0.0f)
        entry.expiry_time = TimeSystem::Get()->GetGameTime() + timeout;
    entry.text_id = text;
    mobile->GetUsageData()->AddEntry(entry);
}

void UsageSystem::RemoveUsage(Mobile* mobile, int usageType, MID target)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    mobile->GetUsageData()->RemoveEntries(usageType, target);
}
