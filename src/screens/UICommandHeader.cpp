#include "screens/UICommandHeader.h"

#include "core/LogSystem.h"
#include "strategy/Colony.h"
#include "strategy/Faction.h"

UICommandHeader::UICommandHeader() : UIScreen(ScreenAlign_KeepCentre, kType, "CommandHeader", false, false) {}

void UICommandHeader::Init() {}

void UICommandHeader::Update(float dt) {}

void UICommandHeader::SetActive(bool show, bool runHooks)
{
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

float UICommandHeader::GetColonyIncomeRate(const Colony* colony)
{
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    if (!colony->HasBuilding(Building_Extractor))
        return 0.0f;
    return colony->HasBuilding(Building_Refinery) ? 1.0f : 0.5f;
}
