#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// The registry of every game object by MID, and the universe file.
class UniverseSystem : public XML, public Singleton<UniverseSystem>
{
public:
    UniverseSystem();
    ~UniverseSystem() override;

    void Init();
    void Tick(float step);
};
