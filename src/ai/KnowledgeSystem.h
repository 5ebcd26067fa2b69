#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Typed facts that objects know.
class KnowledgeSystem : public XML, public Singleton<KnowledgeSystem>
{
public:
    KnowledgeSystem();
    ~KnowledgeSystem() override;

    void Init();
};
