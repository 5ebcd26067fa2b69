#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Combat behaviours scored per target.
class TacticSystem : public XML, public Singleton<TacticSystem>
{
public:
    TacticSystem();
    ~TacticSystem() override;

    void Init();
};
