#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Wormholes.
class WormholeSystem : public XML, public Singleton<WormholeSystem>
{
public:
    WormholeSystem();
    ~WormholeSystem() override;

    void Init();
};
