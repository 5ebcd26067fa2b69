#pragma once
#include "core/XML.h"

class Mobile;
class Ship;
class SpaceTurret;

// The brain of a space turret: every second or so it draws a hostile ship
// in range (and in the turret's cone) by a weighted lottery, keeps it for
// three seconds, leads it by the bullet's flight time and fires in bursts.
// A side outnumbered in the fight around the mounting ship fires longer
// bursts with steadier leads.
class SpaceTurretAutoControl
{
public:
    explicit SpaceTurretAutoControl(SpaceTurret* turret);

    void Update();
    // Recomputes the distance bands from the turret's weapon.
    void UpdateDistanceThresholds();

    // Whether there is a target after the (at most once a second) choice.
    bool UpdateTarget();
    bool IsValidTarget(Ship* mountingShip, Mobile* candidate, float squaredRange) const;
    int GetTargetWeight(Mobile* candidate, Ship* mountingShip) const;
    // Opens a new burst window when the last one ran out; true while the
    // window's shots are used up.
    bool IsBurstSpent();
    // The last line-of-fire answer, tested again at most once a second.
    int UpdateLineOfFire();
    // Leads the target and fires when the gun has reloaded.
    void Fire();
    // The mounting side's strength against its enemies, fetched every 4 to
    // 5 seconds.
    float GetForceRatio();
    // How far the lead may stray (1 at even odds or better) and how much
    // longer bursts get (1 to 2), from a force ratio.
    static float GetLeadJitterFactor(float forceRatio);
    static float GetBurstFactor(float forceRatio);
    // Shots in one burst window.
    static int GetBurstLimit(float forceRatio, bool powerResearched);

    MID GetTarget() const { return m_target; }
    int GetLineOfFire() const { return m_lineOfFire; }

private:
    // The mounting ship in the active scene; null when it is not there.
    Ship* GetMountingShip() const;
    // A line-of-fire test from the muzzle, the mounting ship's shapes left
    // out when the turret asks for it.
    int TestLineOfFire(Ship* mountingShip, Mobile* target) const;

    SpaceTurret* m_turret;
    MID m_target = 0;
    float m_nextTargetCheck = -1.0f;
    float m_targetAcquired = -1.0f;
    float m_tooClose = 0.0f;
    float m_quarterRange = 0.0f;
    float m_halfRange = 0.0f;
    float m_threeQuarterRange = 0.0f;
    float m_burstStart = -1.0f;
    float m_burstLength = -1.0f;
    int m_burstShots = 0;
    float m_nextLineCheck = -1.0f;
    int m_lineOfFire = 0;
    float m_forceRatio = 1.0f;
    float m_nextForceRatio = -1.0f;
};
