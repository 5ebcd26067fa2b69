#pragma once
#include "objects/MobileData.h"

// How a person flies a ship. Flying comes with the AI; until then a person
// keeps no piloting state.
class PilotData : public EmptyMobileData
{
public:
    explicit PilotData(Mobile* owner) : EmptyMobileData(MobileData_Pilot, owner) {}
    PilotData(const PilotData& tmpl, Mobile* owner) : PilotData(owner) {}
};
