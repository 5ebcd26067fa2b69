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
    // The player person's rank; 1 when there is no player.
    int GetPlayerRank() const;
    // The rank shown for any object (its power on the scan details), 0..10.
    int GetMobileRank(const Mobile* mobile) const;
    // The reputation level, 0 to 10, earned by that many ship kills.
    static int GetRepLevel(int shipKills);
};
