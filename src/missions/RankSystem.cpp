#include "missions/RankSystem.h"

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "world/UniverseSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"

RankSystem::RankSystem() = default;

RankSystem::~RankSystem() = default;

void RankSystem::Init()
{
    LogMsg("RankSystem::Init", 3);
}

int RankSystem::GetPlayerRank() const
{
    const UniverseSystem* universe = UniverseSystem::Get();
    const Person* player = universe->GetPlayerPerson();
    const RankData* rank = player ? player->GetRankData() : nullptr;
    return rank ? rank->GetRank() : 1;
}

int RankSystem::GetMobileRank(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return 1;
    }
    if (mobile->IsMobileType(MobileType_Person))
    {
        const UniverseSystem* universe = UniverseSystem::Get();
        if (universe->GetPlayerPerson() == mobile)
            return GetPlayerRank();
        return mobile->AsPerson()->GetUpgradeLevel();
    }
    if (mobile->IsMobileType(MobileType_Ship))
    {
        const Ship* ship = mobile->AsShip();
        const UniverseSystem* universe = UniverseSystem::Get();
        if (universe->GetPlayerShip() != ship)
            return ship->GetUpgradeLevel();
        // The player's ship: the average tech level of its engine, beam,
        // missile bay, EMP, shield, shield generator, energy bank and reactor.
        int sum = 0;
        int count = 0;
        for (const auto& [kind, component] : ship->GetComponents())
        {
            if (kind < 2 || kind > 9 || !component)
                continue;
            if (component->GetTechLevel() <= 0)
                GAME_ASSERT_FAIL();
            sum += component->GetTechLevel();
            ++count;
        }
        return count == 0 ? 0 : static_cast<int>(static_cast<float>(sum) / static_cast<float>(count) + 0.5f);
    }
    return GetMobileKind(mobile->GetMobileType()).rank;
}

int RankSystem::GetRepLevel(int shipKills)
{
    // The first ship kills that reach levels 1 to 10.
    static const int kLevelKills[] = {5, 10, 20, 35, 55, 80, 110, 135, 175, 220};
    int level = 0;
    for (int kills : kLevelKills)
        if (shipKills >= kills)
            ++level;
    return level;
}
