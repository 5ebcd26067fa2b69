#pragma once
#include <set>
#include <string>
#include <vector>

#include "core/XML.h"
#include "objects/AnimHook.h"

// The kinds of behaviour a person performs; the value is the index in
// ActionTypeName.
enum ActionType
{
    ActionType_None = 0,
    ActionType_Walk = 1,
    ActionType_Run = 2,
    ActionType_WalkBackward = 3,
    ActionType_TurnLeft = 4,
    ActionType_TurnRight = 5,
    ActionType_TurnLeftManual = 6,
    ActionType_TurnRightManual = 7,
    ActionType_StrafeLeft = 8,
    ActionType_StrafeRight = 9,
    ActionType_Jump = 10,
    ActionType_RunJump = 11,
    ActionType_FastAttack = 12,
    ActionType_SlowAttack = 13,
    ActionType_FastRepeatingWeapon = 14,
    ActionType_NonRepeatingWeapon = 15,
    ActionType_SlowChargedWeapon = 16,
    ActionType_TendrilWeapon = 17,
    ActionType_DeflectionOrb = 18,
    ActionType_ShieldGun = 19,
    ActionType_Reload = 20,
    ActionType_ReloadAlt = 21,
    ActionType_SpecialAttack1 = 22,
    ActionType_SpecialAttack2 = 23,
    ActionType_SpecialAttack3 = 24,
    ActionType_SpecialAttack4 = 25,
    ActionType_Idle = 26,
    ActionType_IdleAlternate = 27,
    ActionType_Damaged = 28,
    ActionType_Die = 29,
    ActionType_InvokePower = 30,
    ActionType_WakeUp = 31,
    ActionType_Sleep = 32,
    ActionType_Roar = 33,
    ActionType_Construct = 34,
    ActionType_Count = 35,
};

extern const char* const ActionTypeName[];

// How an action moves or turns a person each frame while it is current; the
// values are those of the physics system's movement directions.
enum SteerCommand
{
    SteerCommand_None = 0,
    SteerCommand_Left = 1,
    SteerCommand_Right = 2,
    SteerCommand_StrafeLeft = 3,
    SteerCommand_StrafeRight = 4,
    SteerCommand_StrafeUp = 5,
    SteerCommand_StrafeDown = 6,
    SteerCommand_Up = 7,
    SteerCommand_Down = 8,
    SteerCommand_Clockwise = 9,
    SteerCommand_CounterClockwise = 10,
    SteerCommand_Forward = 11,
    SteerCommand_Backward = 12,
    SteerCommand_Center = 13,
    SteerCommand_ForwardUp = 14,
};

extern const char* const SteerCommandName[];

// How one kind of character performs one action: its animations, how it
// blends, loops, holds and charges, how it steers, what blocks it and the
// hooks its animation fires. Read from an "action" element of action.xml.
class Action : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // The animation to play: the combat override in combat, else the no-gun
    // override without a gun, else one of the list at random (empty, with an
    // assertion, when the list is empty).
    std::string GetAnimationName(bool inCombat, bool hasGun) const;

    int GetType() const { return m_type; }
    const std::set<int>& GetOverriddenBy() const { return m_overriddenBy; }
    const std::vector<std::string>& GetAnimations() const { return m_animation; }
    float GetAnimationSpeed() const { return m_animationSpeed; }
    float GetAnimationStartTime() const { return m_animationStartTime; }
    float GetMaxBlendFactor() const { return m_maxBlendFactor; }
    bool GetPlayFullAnim() const { return m_playFullAnim; }
    bool GetLoop() const { return m_loop; }
    bool GetHoldAtEnd() const { return m_holdAtEnd; }
    bool IsLowerBodyAnim() const { return m_lowerBodyAnim; }
    bool IsUpperBodyAnim() const { return m_upperBodyAnim; }
    float GetResetInterval() const { return m_resetInterval; }
    bool IsOneTimeActionRequest() const { return m_oneTimeActionRequest; }
    bool IsImmediateOnly() const { return m_immediateOnly; }
    float GetChargeUpTime() const { return m_chargeUpTime; }
    float GetAnimHoldChargeTime() const { return m_animHoldChargeTime; }
    float GetAnimHoldWhileRequested() const { return m_animHoldWhileRequested; }
    int GetSteer() const { return m_steer; }
    const std::vector<AnimHook>& GetHooks() const { return m_hooks; }
    const std::set<std::string>& GetSuppressAnimation() const { return m_suppressAnimation; }
    bool GetUseSplineInterpolation() const { return m_useSplineInterpolation; }

private:
    int m_type = ActionType_None;
    std::set<int> m_overriddenBy;
    std::vector<std::string> m_animation;
    std::string m_animationCombatOverride;
    std::string m_animationNoGunOverride;
    float m_animationSpeed = 1.0f;
    float m_animationStartTime = 0.0f;
    float m_maxBlendFactor = 1.0f;
    bool m_playFullAnim = false;
    bool m_loop = false;
    bool m_holdAtEnd = false;
    bool m_lowerBodyAnim = false;
    bool m_upperBodyAnim = false;
    float m_resetInterval = 0.0f;
    bool m_oneTimeActionRequest = false;
    bool m_immediateOnly = false;
    float m_chargeUpTime = 0.0f;
    float m_animHoldChargeTime = -1.0f;
    float m_animHoldWhileRequested = -1.0f;
    int m_steer = SteerCommand_None;
    std::vector<AnimHook> m_hooks;
    std::set<std::string> m_suppressAnimation;
    bool m_useSplineInterpolation = false;
};
