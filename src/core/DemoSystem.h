#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// The demonstration mode that cycles through prepared saves.
class DemoSystem : public XML, public Singleton<DemoSystem>
{
public:
    DemoSystem();
    ~DemoSystem() override;

    void Init();
    void Tick();
};
