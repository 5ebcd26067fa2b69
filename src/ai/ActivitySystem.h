#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Activities made of task lists per object.
class ActivitySystem : public XML, public Singleton<ActivitySystem>
{
public:
    ActivitySystem();
    ~ActivitySystem() override;

    void Init();
};
