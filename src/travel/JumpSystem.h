#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Ship;

// Jump drive rules and jump effects.
class JumpSystem : public XML, public Singleton<JumpSystem>
{
public:
    JumpSystem();
    ~JumpSystem() override;

    void Init();
    void Update(float dt);
    // Advances a ship's pending or engaged jump (engage, travel, exit).
    void UpdateShipJump(Ship* ship, float dt);
    // The flash of a ship entering or leaving jump space, with the engine's
    // jump sound.
    void CreateJumpFlash(Ship* ship, bool entering);
    // The player asks the ship to jump to a target of its scene: true when
    // the jump is initiated toward it.
    bool RequestJump(Mobile* target, Ship* ship);
    // Engages the ship's pending jump.
    void EngageJump(Ship* ship);
    // Ends the jumps under way when their scene is left. A jump is kept by
    // the jumping ship's engine, which goes with the scene: the system has
    // no records of its own to drop.
    void Reset() {}
    // Whether the ship is farther from the target than 10000 beyond where a
    // jump to it would stop: only then is a jump worth it.
    bool IsBeyondJumpThreshold(Mobile* ship, Mobile* target) const;
};
