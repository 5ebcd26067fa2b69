#pragma once
#include "core/MobileData.h"

// The missions a person holds. Missions come with the mission system; until
// then a person holds none.
class MissionData : public EmptyMobileData
{
public:
    explicit MissionData(Mobile* owner) : EmptyMobileData(MobileData_Mission, owner) {}
    MissionData(const MissionData& tmpl, Mobile* owner) : MissionData(owner) {}
};
