#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Mission briefs, loaded from mission.xml.
class MissionBriefDirectory : public XML, public Singleton<MissionBriefDirectory>
{
public:
    MissionBriefDirectory();
    ~MissionBriefDirectory() override;

    void Load();
};
