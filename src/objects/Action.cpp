#include "objects/Action.h"

#include "core/MathUtil.h"

const char* const ActionTypeName[] = {"None",
                                      "Walk",
                                      "Run",
                                      "WalkBackward",
                                      "TurnLeft",
                                      "TurnRight",
                                      "TurnLeftManual",
                                      "TurnRightManual",
                                      "StrafeLeft",
                                      "StrafeRight",
                                      "Jump",
                                      "RunJump",
                                      "FastAttack",
                                      "SlowAttack",
                                      "FastRepeatingWeapon",
                                      "NonRepeatingWeapon",
                                      "SlowChargedWeapon",
                                      "TendrilWeapon",
                                      "DeflectionOrb",
                                      "ShieldGun",
                                      "Reload",
                                      "ReloadAlt",
                                      "SpecialAttack1",
                                      "SpecialAttack2",
                                      "SpecialAttack3",
                                      "SpecialAttack4",
                                      "Idle",
                                      "IdleAlternate",
                                      "Damaged",
                                      "Die",
                                      "InvokePower",
                                      "WakeUp",
                                      "Sleep",
                                      "Roar",
                                      "Construct",
                                      ""};

const char* const SteerCommandName[] = {
    "None",      "Left", "Right",     "StrafeLeft",       "StrafeRight", "StrafeUp", "StrafeDown",
    "Up",        "Down", "Clockwise", "CounterClockwise", "Forward",     "Backward", "Center",
    "ForwardUp", ""};

void Action::LoadXML(const XmlElement& e)
{
    if (!ReadEnum(e, "type", m_type, ActionTypeName, true))
        GAME_BAD_DATA("an action has no \"type\"");
    const std::string typeName = ActionTypeName[m_type];
    for (const XmlElement animation : e.Children("animation"))
    {
        std::string name;
        if (!animation.GetText(name) || name.empty())
            GAME_BAD_DATA("action " + typeName + " has an \"animation\" without a name");
        m_animation.push_back(name);
    }
    ReadStdString(e, "animation_combat_override", m_animationCombatOverride, false);
    ReadStdString(e, "animation_no_gun_override", m_animationNoGunOverride, false);
    ReadFloat(e, "animation_speed", m_animationSpeed, false);
    ReadFloat(e, "animation_start_time", m_animationStartTime, false);
    ReadFloat(e, "max_blend_factor", m_maxBlendFactor, false);
    ReadBool(e, "play_full_anim", m_playFullAnim, true);
    ReadBool(e, "loop", m_loop, true);
    ReadBool(e, "hold_at_end", m_holdAtEnd, false);
    ReadBool(e, "lower_body_anim", m_lowerBodyAnim, false);
    ReadBool(e, "upper_body_anim", m_upperBodyAnim, false);
    ReadFloat(e, "reset_interval", m_resetInterval, false);
    ReadBool(e, "one_time_action_request", m_oneTimeActionRequest, false);
    ReadBool(e, "immediate_only", m_immediateOnly, false);
    ReadFloat(e, "charge_up_time", m_chargeUpTime, false);
    ReadFloat(e, "anim_hold_charge_time", m_animHoldChargeTime, false);
    ReadFloat(e, "anim_hold_while_requested", m_animHoldWhileRequested, false);
    ReadEnum(e, "steer", m_steer, SteerCommandName, false);
    for (const XmlElement hook : e.Children("hook"))
    {
        m_hooks.emplace_back();
        m_hooks.back().LoadXML(hook);
    }
    std::vector<int> overriders;
    ReadEnumVector(e, "overridden_by", overriders, ActionTypeName, false);
    m_overriddenBy.clear();
    m_overriddenBy.insert(overriders.begin(), overriders.end());
    ReadStringSet(e, "suppress_animation", m_suppressAnimation);
    ReadBool(e, "use_spline_interpolation", m_useSplineInterpolation, false);

    // A charging action waits at its hold time while the charge is held.
    if (m_chargeUpTime > 0.0f && m_animHoldChargeTime == -1.0f)
        GAME_BAD_DATA("action " + typeName + " charges but has no \"anim_hold_charge_time\"");
}

std::string Action::GetAnimationName(bool inCombat, bool hasGun) const
{
    if (inCombat && !m_animationCombatOverride.empty())
        return m_animationCombatOverride;
    if (!hasGun && !m_animationNoGunOverride.empty())
        return m_animationNoGunOverride;
    if (m_animation.empty())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return m_animation[MathUtil::RandomIndex(static_cast<unsigned>(m_animation.size()))];
}
