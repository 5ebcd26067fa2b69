#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// The developer console.
class ConsoleSystem : public XML, public Singleton<ConsoleSystem>
{
public:
    ConsoleSystem();
    ~ConsoleSystem() override;

    void Init();
    void Tick();
};
