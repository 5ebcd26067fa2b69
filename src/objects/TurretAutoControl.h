#pragma once
#include "core/XML.h"

class Mobile;
class Turret;

// The brain of a ground turret. Every two seconds or so it draws a hostile
// object in range by a weighted lottery (large, close objects and the last
// attacker first), keeps it for six seconds, swings the swivel and tilts the
// lift onto it and fires when the guns point at it. With nothing to shoot
// at it sweeps the swivel left and right at random.
class TurretAutoControl
{
public:
    explicit TurretAutoControl(Turret* turret);

    void Update(float dt);
    void SetLastAttacker(MID attacker) { m_lastAttacker = attacker; }
    // Recomputes the distance bands from the range.
    void UpdateDistanceThresholds();

    // Whether there is a target after the (at most every two seconds) choice.
    bool UpdateTarget();
    bool IsValidTarget(Mobile* candidate, float squaredRange) const;
    int GetTargetWeight(Mobile* candidate) const;
    // Steers towards the target; true when the guns are on it.
    bool Aim(float dt);
    void Fire();
    void IdleSweep(float dt);

    MID GetTarget() const { return m_target; }
    float GetRange() const { return m_range; }

private:
    Mobile* FindTarget() const;

    Turret* m_turret;
    MID m_target = 0;
    float m_nextTargetCheck = -1.0f;
    float m_targetAcquired = -1.0f;
    float m_range = 250.0f;
    // Closer than 15 units a target earns no distance weight.
    float m_tooCloseSquared = 225.0f;
    float m_quarterRange = 0.0f;
    float m_halfRange = 0.0f;
    float m_threeQuarterRange = 0.0f;
    MID m_lastAttacker = 0;
    int m_sweep = 0;
    float m_nextSweepChange = -1.0f;
};
