#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Missions and their progress.
class MissionSystem : public XML, public Singleton<MissionSystem>
{
public:
    MissionSystem();
    ~MissionSystem() override;

    void Init();
    void Tick();
};
