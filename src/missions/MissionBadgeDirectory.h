#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Mission badges, loaded from mission_badge.xml.
class MissionBadgeDirectory : public XML, public Singleton<MissionBadgeDirectory>
{
public:
    MissionBadgeDirectory();
    ~MissionBadgeDirectory() override;

    void Load();
};
