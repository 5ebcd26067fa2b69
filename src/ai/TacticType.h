#pragma once

// The combat behaviours a person can follow (stored by the names of
// TacticTypeName; note the lower-case "none").
enum TacticType
{
    TacticType_None = 0,
    TacticType_MeleeMonster = 1,
    TacticType_ChargeTarget = 2,
    TacticType_TakeCoverAndAttack = 3,
    TacticType_PursueAndAttack = 4,
    TacticType_StandAndFire = 5,
    TacticType_StandAndMelee = 6,
    TacticType_StrafeAndFire = 7,
    TacticType_Flee = 8,
    TacticType_ShootRocket = 9,
    TacticType_ThrowBomb = 10,
    TacticType_UseStim = 11,
    TacticType_UseShieldGun = 12,
    TacticType_ConstructTurret = 13,
    TacticType_MechLaunchRocket = 14,
    TacticType_FireRing = 15,
    TacticType_FireLine = 16,
    TacticType_RayBeam = 17,
    TacticType_Summon = 18,
    TacticType_WatchSummonFight = 19,
    TacticType_FighterPilot = 20,
    TacticType_BattleShipPilot = 21,
    TacticType_Count = 22,
};
extern const char* const TacticTypeName[];

// What a tactic step may require before it runs.
enum TacticCondition
{
    TacticCondition_None = 0,
    TacticCondition_TakingDamage = 1,
    TacticCondition_ShipInsideHangar = 2,
    TacticCondition_HasObstacle = 3,
    TacticCondition_EngagedInSwoop = 4,
    TacticCondition_HasAttackTarget = 5,
    TacticCondition_Count = 6,
};
extern const char* const TacticConditionName[];

// How far a target stands, against the limits the running tactic set.
enum DistanceBand
{
    DistanceBand_Error = 0,
    DistanceBand_TooClose = 1,
    DistanceBand_Close = 2,
    DistanceBand_Medium = 3,
    DistanceBand_Far = 4,
    DistanceBand_TooFar = 5,
};

// A fighter's reaction to an enemy that suddenly stands close by.
enum CloseTargetReaction
{
    CloseTargetReaction_None = 0,
    CloseTargetReaction_Attack = 1,
    CloseTargetReaction_AttackIfInFront = 2,
    CloseTargetReaction_FailTaskIfInWay = 3,
};
extern const char* const CloseTargetReactionName[];
