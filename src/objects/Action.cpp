/*
 * Holds the settings of one kind of action and picks the animation it plays. A single list,
 * Fields, serves for reading, writing and copying; the constants of its Io decide at compile time
 * which checks and conversions take part. LoadXML hands the object to FieldReader, and the checks
 * for bad data run in reading only. GetAnimationName then chooses among the names that were
 * loaded.
 */
#include "objects/Action.h"

#include "core/FieldReader.h"
#include "core/MathUtil.h"

// Indexed by ActionType, so the order must follow the enum: entry 10 is "Jump", as ActionType_Jump
// is 10. A new type needs its name at the same position, before the empty string, which stands at
// ActionType_Count.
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

// Indexed by SteerCommand in the same way, for instance 11 for "Forward"; the empty string follows
// the last command, 14.
const char* const SteerCommandName[] = {
    "None",      "Left", "Right",     "StrafeLeft",       "StrafeRight", "StrafeUp", "StrafeDown",
    "Up",        "Down", "Clockwise", "CounterClockwise", "Forward",     "Backward", "Center",
    "ForwardUp", ""};

// Every animation named must have a name; the hooks and the overriding
// actions replace the action's own (a new action has none).
template <class Io>
void Action::Fields(Io& io)
{
    // The type comes first because the messages further down name the action by it.
    if (!io.Enum("type", m_type, ActionTypeName, kRequired))
    {
        if constexpr (Io::kReading)
            GAME_BAD_DATA("an action has no \"type\"");
    }
    const std::string typeName = ActionTypeName[m_type];
    io.List("animation", m_animation);
    if constexpr (Io::kReading)
    {
        for (const std::string& name : m_animation)
            if (name.empty())
                GAME_BAD_DATA("action " + typeName + " has an \"animation\" without a name");
    }
    io.Field("animation_combat_override", m_animationCombatOverride);
    io.Field("animation_no_gun_override", m_animationNoGunOverride);
    io.Field("animation_speed", m_animationSpeed);
    io.Field("animation_start_time", m_animationStartTime);
    io.Field("max_blend_factor", m_maxBlendFactor);
    io.Field("play_full_anim", m_playFullAnim, kRequired);
    io.Field("loop", m_loop, kRequired);
    io.Field("hold_at_end", m_holdAtEnd);
    io.Field("lower_body_anim", m_lowerBodyAnim);
    io.Field("upper_body_anim", m_upperBodyAnim);
    io.Field("reset_interval", m_resetInterval);
    io.Field("one_time_action_request", m_oneTimeActionRequest);
    io.Field("immediate_only", m_immediateOnly);
    io.Field("charge_up_time", m_chargeUpTime);
    io.Field("anim_hold_charge_time", m_animHoldChargeTime);
    io.Field("anim_hold_while_requested", m_animHoldWhileRequested);
    io.Enum("steer", m_steer, SteerCommandName);
    io.Records("hook", m_hooks);
    // Sets, listed in their order; a list without any overriding action
    // leaves none.
    std::vector<int> overriders;
    // Writing and copying start from the present set. Reading starts from an empty list, so
    // overriding actions held before do not mix with those of the element.
    if constexpr (!Io::kReading)
        overriders.assign(m_overriddenBy.begin(), m_overriddenBy.end());
    io.EnumList("overridden_by", overriders, ActionTypeName);
    std::vector<std::string> suppressed(m_suppressAnimation.begin(), m_suppressAnimation.end());
    io.List("suppress_animation", suppressed);
    // Only reading and copying change the members; writing leaves both sets alone. Going through a
    // set also drops duplicates, so an action listed twice blocks once.
    if constexpr (Io::kReading || Io::kCopying)
    {
        m_overriddenBy = std::set<int>(overriders.begin(), overriders.end());
        m_suppressAnimation = std::set<std::string>(suppressed.begin(), suppressed.end());
    }
    io.Field("use_spline_interpolation", m_useSplineInterpolation);

    // A charging action waits at its hold time while the charge is held.
    if constexpr (Io::kReading)
    {
        // The hold time starts at -1, which here means that none was given. A charge-up time of
        // 1.5 with no hold time is reported, while a charge-up time of 0 needs none.
        if (m_chargeUpTime > 0.0f && m_animHoldChargeTime == -1.0f)
            GAME_BAD_DATA("action " + typeName + " charges but has no \"anim_hold_charge_time\"");
    }
}

void Action::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

std::string Action::GetAnimationName(bool inCombat, bool hasGun) const
{
    // The order decides when both overrides apply: in combat without a gun, the combat override
    // wins. An empty override counts as none and falls through to the next choice.
    if (inCombat && !m_animationCombatOverride.empty())
        return m_animationCombatOverride;
    if (!hasGun && !m_animationNoGunOverride.empty())
        return m_animationNoGunOverride;
    if (m_animation.empty())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    // Drawn anew on each call, so two calls can give different names. A caller that needs the same
    // name later has to keep it, as ActionData::StartAction does.
    return m_animation[MathUtil::RandomIndex(static_cast<unsigned>(m_animation.size()))];
}
