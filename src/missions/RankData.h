#pragma once
#include "core/MobileData.h"

// A person's military rank. Ranks come with the career system; until then a
// person has none.
class RankData : public EmptyMobileData
{
public:
    explicit RankData(Mobile* owner) : EmptyMobileData(MobileData_Rank, owner) {}
    RankData(const RankData& tmpl, Mobile* owner) : RankData(owner) {}
};
