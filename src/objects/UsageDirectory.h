#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Usage entries, loaded from usage.xml.
class UsageDirectory : public XML, public Singleton<UsageDirectory>
{
public:
    UsageDirectory();
    ~UsageDirectory() override;

    void Load();
};
