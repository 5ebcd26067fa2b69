#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Context-sensitive use interactions.
class UsageSystem : public XML, public Singleton<UsageSystem>
{
public:
    UsageSystem();
    ~UsageSystem() override;

};
