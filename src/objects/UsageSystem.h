#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;

// Context-sensitive use interactions.
class UsageSystem : public XML, public Singleton<UsageSystem>
{
public:
    UsageSystem();
    ~UsageSystem() override;

    // Offers the object a usage of the target; timeout -1 for none.
    void AddUsage(Mobile* mobile, int usageType, MID target, float timeout, const std::string& text);
    // Withdraws the object's offers of that type and target.
    void RemoveUsage(Mobile* mobile, int usageType, MID target);
};
