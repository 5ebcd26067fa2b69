#pragma once
#include "core/MobileData.h"

// A person's activity: what it does when it does not fight (wander, work,
// follow a leader...), one task at a time. Its activities come with the AI;
// until then a person has none.
class ActivityData : public EmptyMobileData
{
public:
    explicit ActivityData(Mobile* owner) : EmptyMobileData(MobileData_Activity, owner) {}
    ActivityData(const ActivityData& tmpl, Mobile* owner) : ActivityData(owner) {}
};
