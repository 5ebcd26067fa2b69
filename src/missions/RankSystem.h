#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;

// Ranks of the player.
class RankSystem : public XML, public Singleton<RankSystem>
{
public:
    RankSystem();
    ~RankSystem() override;

    void Init();
    // The player's rank; ranks come with the career, so every player is
    // at the first one.
    int GetPlayerRank() const { return 1; }
    // The rank shown for any object (its power on the scan details), 0..10.
    int GetMobileRank(const Mobile* mobile) const;
};
