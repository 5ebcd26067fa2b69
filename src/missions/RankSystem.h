#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Ranks of the player.
class RankSystem : public XML, public Singleton<RankSystem>
{
public:
    RankSystem();
    ~RankSystem() override;

    void Init();
};
