#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Activities, loaded from activity.xml.
class ActivityDirectory : public XML, public Singleton<ActivityDirectory>
{
public:
    ActivityDirectory();
    ~ActivityDirectory() override;

    void Load();
};
