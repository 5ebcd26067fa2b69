// Every tactic kind, made once for the tactic directory.
#include "ai/TacticDirectory.h"
#include "ai/TacticBattleShipPilot.h"
#include "ai/TacticChargeTarget.h"
#include "ai/TacticConstructTurret.h"
#include "ai/TacticFighterPilot.h"
#include "ai/TacticFireLine.h"
#include "ai/TacticFireRing.h"
#include "ai/TacticFlee.h"
#include "ai/TacticMechLaunchRocket.h"
#include "ai/TacticMeleeMonster.h"
#include "ai/TacticPursueAndAttack.h"
#include "ai/TacticRayBeam.h"
#include "ai/TacticShootRocket.h"
#include "ai/TacticStandAndFire.h"
#include "ai/TacticStandAndMelee.h"
#include "ai/TacticStrafeAndFire.h"
#include "ai/TacticSummon.h"
#include "ai/TacticTakeCoverAndAttack.h"
#include "ai/TacticThrowBomb.h"
#include "ai/TacticUseShieldGun.h"
#include "ai/TacticUseStim.h"
#include "ai/TacticWatchSummonFight.h"

// Builds a fresh list of name and instance pairs on each call, and the caller owns the instances
// through the unique_ptrs. A new kind needs both its header above and an add line below; without
// the line it is missing from the list even though its class compiles.
std::vector<std::pair<std::string, std::unique_ptr<TacticSequence>>> TacticDirectory::MakeKinds()
{
    std::vector<std::pair<std::string, std::unique_ptr<TacticSequence>>> kinds;
    // Takes the kind by value, so each make_unique result passes straight into the lambda's
    // ownership. The list is captured by reference, since a copy would leave the returned one
    // empty.
    auto add = [&kinds](const char* name, std::unique_ptr<TacticSequence> kind) {
        // The move is required because a unique_ptr cannot be copied. The pair's string is built
        // from the literal here.
        kinds.emplace_back(name, std::move(kind));
    };
    add("BattleShipPilot", std::make_unique<TacticBattleShipPilot>());
    add("ChargeTarget", std::make_unique<TacticChargeTarget>());
    add("ConstructTurret", std::make_unique<TacticConstructTurret>());
    add("FighterPilot", std::make_unique<TacticFighterPilot>());
    add("FireLine", std::make_unique<TacticFireLine>());
    add("FireRing", std::make_unique<TacticFireRing>());
    // Listed like the others, yet each of its overrides asserts, and its score of 0 rules it out
    // of the choice.
    add("Flee", std::make_unique<TacticFlee>());
    add("MeleeMonster", std::make_unique<TacticMeleeMonster>());
    add("PursueAndAttack", std::make_unique<TacticPursueAndAttack>());
    add("RayBeam", std::make_unique<TacticRayBeam>());
    add("ShootRocket", std::make_unique<TacticShootRocket>());
    add("StandAndFire", std::make_unique<TacticStandAndFire>());
    add("StandAndMelee", std::make_unique<TacticStandAndMelee>());
    add("StrafeAndFire", std::make_unique<TacticStrafeAndFire>());
    add("Summon", std::make_unique<TacticSummon>());
    add("WatchSummonFight", std::make_unique<TacticWatchSummonFight>());
    add("TakeCoverAndAttack", std::make_unique<TacticTakeCoverAndAttack>());
    add("ThrowBomb", std::make_unique<TacticThrowBomb>());
    add("UseShieldGun", std::make_unique<TacticUseShieldGun>());
    add("UseStim", std::make_unique<TacticUseStim>());
    add("MechLaunchRocket", std::make_unique<TacticMechLaunchRocket>());
    return kinds;
}
