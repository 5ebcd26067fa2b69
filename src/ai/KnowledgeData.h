#pragma once
#include "objects/MobileData.h"

// What a person knows about others and the world. Facts come with the AI;
// until then a person knows nothing.
class KnowledgeData : public EmptyMobileData
{
public:
    explicit KnowledgeData(Mobile* owner) : EmptyMobileData(MobileData_Knowledge, owner) {}
    KnowledgeData(const KnowledgeData& tmpl, Mobile* owner) : KnowledgeData(owner) {}
};
