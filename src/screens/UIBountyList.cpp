#include "screens/UIBountyList.h"

#include <algorithm>

#include "core/LogSystem.h"
#include "fleets/PirateBand.h"
#include "missions/RankSystem.h"
#include "objects/Ship.h"
#include "world/UniverseSystem.h"

UIBountyList::UIBountyList() : UIScreen(ScreenAlign_KeepCentre, kType, "BountyList", true, false) {}

void UIBountyList::Init() {}

void UIBountyList::Update(float dt) {}

void UIBountyList::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

int UIBountyList::GetPiratePower(const PirateBand* band)
{
    if (!band)
    {
        GAME_ASSERT_FAIL();
        return 1;
    }
    // The leader's ship counts in full, every follower a fifth.
    float sum = 0.0f;
    for (MID mid : band->ships)
    {
        const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
        if (!mobile || !mobile->IsMobileType(MobileType_Ship))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const int rank = RankSystem::Get()->GetMobileRank(mobile);
        sum += mobile->AsShip()->GetPilotMID() == band->leader ? static_cast<float>(rank)
                                                               : static_cast<float>(rank) / 5.0f;
    }
    return std::clamp(static_cast<int>(sum + 0.5f), 1, 10);
}
