#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Actions that characters play.
class ActionSystem : public XML, public Singleton<ActionSystem>
{
public:
    ActionSystem();
    ~ActionSystem() override;

    void Init();
};
