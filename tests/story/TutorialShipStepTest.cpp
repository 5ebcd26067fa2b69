// A tutorial step of the flight lesson on the player's own scout of the
// game's templates: full engine speed counts only above nine tenths of the
// engine's top speed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/EnumMap.h"
#include "core/TimeSystem.h"
#include "objects/Engine.h"
#include "objects/Ship.h"
#include "story/TutorialFunction.h"
#include "story/TutorialSystem.h"
#include "support/ShipWorld.h"
#include "world/Stellar.h"

namespace
{
// The velocity whose fraction of the top speed is exactly the given one, as
// the engine computes it.
float VelocityAtFraction(float fraction, float top)
{
    float v = fraction * top;
    while (v / top > fraction)
        v = std::nextafter(v, 0.0f);
    while (v / top < fraction)
        v = std::nextafter(v, std::numeric_limits<float>::max());
    return v;
}
}

TEST(TutorialShipStep, FullEngineSpeedIsSolvedAboveNineTenthsOfTopSpeedAndNotAtThem)
{
    shiptest::ShipWorld world;
    Stellar* space = world.MakeScene<Stellar>("Velmora", true);
    space->SetActive(true);
    Ship* ship = world.MakeShip("scout", space);
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(ship->GetEngine(), nullptr);
    world.MakePlayers(ship);
    const float top = ship->GetEngine()->GetMaxSpeed();
    ASSERT_GT(top, 0.0f);
    TutorialSystem* tutorial = TutorialSystem::Get();
    const struct
    {
        float fraction;
        bool solved;
    } cases[] = {{0.5f, false}, {0.9f, false}, {0.91f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fraction);
        tutorial->Reset();
        tutorial->SetTutorialStepDirect(0, GetEnum(TutorialFunctionName, "FullEngineSpeed"), "", 1, 0);
        ship->Body().SetVelocity(VelocityAtFraction(c.fraction, top));
        ASSERT_EQ(ship->GetEngine()->GetSpeedFraction(), c.fraction);
        TimeSystem::Get()->AddGameTime(0.05f);
        tutorial->Tick(0.05f);
        EXPECT_EQ(tutorial->IsStepWaitingForSolution(), !c.solved);
    }
    tutorial->Reset();
}
