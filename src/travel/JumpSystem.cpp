#include "travel/JumpSystem.h"

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/Engine.h"
#include "objects/Ship.h"

JumpSystem::JumpSystem() = default;

JumpSystem::~JumpSystem() = default;

void JumpSystem::Init()
{
    LogMsg("JumpSystem::Init", 3);
}

void JumpSystem::Update(float dt) {}

// The jump rules (engaging, travelling, leaving jump space) come with the
// jump drive; until then a pending jump simply waits.
void JumpSystem::UpdateShipJump(Ship* ship, float dt) {}

// The drive's rules (range, charge, blocking masses) come with the jump drive;
// until then a jump to any object of the ship's own scene is initiated.
bool JumpSystem::RequestJump(Mobile* target, Ship* ship)
{
    if (!target || !ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (target == ship || target->GetScene() != ship->GetScene())
        return false;
    ship->InitiateJump(target->GetMID(), target->GetPosition());
    return true;
}

void JumpSystem::EngageJump(Ship* ship)
{
    if (ship && ship->IsJumpPending())
        ship->SetTimeJumpEngage(TimeSystem::Get()->GetGameTime());
}

// The flash effect comes with the jump drive; the engine's sound plays now.
void JumpSystem::CreateJumpFlash(Ship* ship, bool entering)
{
    if (!ship || !ship->HasComponent(ShipComponent_Engine))
        return;
    if (entering)
        ship->GetEngine()->PlayJumpEnterSound();
    else
        ship->GetEngine()->PlayJumpExitSound();
}

// A jump stops 2000 short of the target's hull, half as far again before a
// wormhole.
bool JumpSystem::IsBeyondJumpThreshold(Mobile* ship, Mobile* target) const
{
    if (!ship || !target)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    float stop = 2000.0f;
    if (target->GetMID() != 0 && target->GetScene() && target->GetScene() == ship->GetScene())
    {
        stop = target->GetBoundingRadius() + 2000.0f;
        if (target->IsMobileType(MobileType_Wormhole))
            stop *= 1.5f;
    }
    return ship->GetPosition().distance(target->GetPosition()) > stop + 10000.0f;
}
