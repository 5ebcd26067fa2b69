#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Station interiors built from rooms.
class RoomSystem : public XML, public Singleton<RoomSystem>
{
public:
    RoomSystem();
    ~RoomSystem() override;

    void Init();
    void Tick();
};
