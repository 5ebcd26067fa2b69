#include "screens/UIBountyList.h"

#include <algorithm>

#include "core/LogSystem.h"
#include "fleets/PirateBand.h"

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
    return std::clamp(static_cast<int>(band->ships.size()), 1, 10);
}
