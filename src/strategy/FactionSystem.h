#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Factions, relations and resources.
class FactionSystem : public XML, public Singleton<FactionSystem>
{
public:
    FactionSystem();
    ~FactionSystem() override;

    void Init();
};
