/*
 * Keeps the state of a mobile's actions, nearly all of it keyed by action type. RequestAction
 * notes a wish, StartAction picks the animation and makes the action current, and FinishAction
 * turns it into a finishing time, against which the reset interval is measured. Beside these runs
 * at most one charge, from SetChargeAction through AddChargeProgress and SetUnleashingChargeup to
 * ClearCharge. Requests, starts and interval checks depend on FindAction knowing the type. Fields
 * is the common list for loading, saving and copying from a template.
 */
#include "objects/ActionData.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "objects/Action.h"

namespace
{
// Two keys that pair up by position, kept in a map by action type; saved,
// the type's key and the value's key alternate. Read, unequal lengths are
// reported, entries of either list without a partner are left out, and the
// pairs are added to the map.
template <class Io, class Value>
void ActionPairs(Io& io, const char* typeKey, const char* valueKey, std::map<int, Value>& pairs)
{
    // Three types with two values are reported and give two pairs; for a type listed twice the
    // later value stays. An Io that neither reads nor writes matches no branch, so the map is left
    // as it is.
    if constexpr (Io::kReading)
    {
        std::vector<int> types;
        std::vector<Value> values;
        io.EnumList(typeKey, types, ActionTypeName);
        io.List(valueKey, values);
        if (types.size() != values.size())
            GAME_BAD_DATA(std::string("\"") + typeKey + "\" and \"" + valueKey + "\" do not pair up");
        for (size_t i = 0; i < types.size() && i < values.size(); ++i)
            pairs[types[i]] = values[i];
    }
    else if constexpr (Io::kWriting)
        for (auto& entry : pairs)
        {
            // The keys of a map are const, so Enum is given a copy.
            int type = entry.first;
            io.Enum(typeKey, type, ActionTypeName);
            io.Field(valueKey, entry.second);
        }
}
}

ActionData::ActionData(Mobile* owner) : MobileData(MobileData_Action)
{
    m_owner = owner;
}

ActionData::ActionData(const ActionData& tmpl, Mobile* owner) : MobileData(MobileData_Action)
{
    // The owner is the one passed in; Fields has no entry for it, so the field list does not carry
    // over the template's owner.
    m_owner = owner;
    FieldCopier::Copy(*this, tmpl);
}

// The saved state: what runs, what is asked for, when actions last
// finished, a charge under way, speed factors and the powered-down state. The
// action map and the damage-reaction settings are the template's and only
// read.
template <class Io>
void ActionData::Fields(Io& io)
{
    io.Field("action_map", m_actionMap, kReadOnly);
    ActionPairs(io, "current_action", "current_animation", m_current);
    // The set travels as a list and is put back only in reading, so a copy does not take over the
    // template's requests.
    std::vector<int> requested(m_requested.begin(), m_requested.end());
    io.EnumList("requested_action", requested, ActionTypeName);
    if constexpr (Io::kReading)
        m_requested = std::set<int>(requested.begin(), requested.end());
    ActionPairs(io, "finished_action", "finished_action_time", m_finished);
    // A charge is saved whole while one is under way.
    if (Io::kReading || m_chargeAction != ActionType_None)
    {
        // Reading comes here whatever the present charge is, since only the element can tell
        // whether one was saved.
        io.Enum("charge_action", m_chargeAction, ActionTypeName);
        io.Field("charge_progress", m_chargeProgress);
        io.Field("unleashing_chargeup", m_unleashingChargeup);
    }
    io.Field("m_fMinDamageForDamagedAction", m_fMinDamageForDamagedAction, kReadOnly);
    io.Field("m_bIgnoreDamageActionForMelee", m_bIgnoreDamageActionForMelee, kReadOnly);
    io.Field("m_bIgnoreDamageActionForBullets", m_bIgnoreDamageActionForBullets, kReadOnly);
    io.Field("m_bCanRunWhileInvokePower", m_bCanRunWhileInvokePower, kReadOnly);
    ActionPairs(io, "action_speedup", "action_speedup_mult", m_speedups);
    io.Field("m_bPoweredDown", m_bPoweredDown, Omit(false));
    io.Copied("attack_speed_multiplier", m_attackSpeedMultiplier);
}

void ActionData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement ActionData::SaveXML(const std::string& name)
{
    return FieldWriter<ActionData>::Save(*this, name);
}

bool ActionData::RequestAction(int type)
{
    // A type without an action is refused and leaves no request. Asking again for one already
    // requested changes nothing, as the requests are a set.
    if (!FindAction(type))
        return false;
    m_requested.insert(type);
    return true;
}

std::string ActionData::StartAction(int type, bool inCombat, bool hasGun)
{
    const Action* action = FindAction(type);
    // A running action has to be finished before it can start again; otherwise its current
    // animation would be replaced midway.
    if (!action || IsActionCurrent(type))
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const std::string name = action->GetAnimationName(inCombat, hasGun);
    // The name is kept because the choice may be random: GetCurrentAnimation must give the one
    // that was started.
    m_current[type] = name;
    return name;
}

std::string ActionData::GetCurrentAnimation(int type) const
{
    auto it = m_current.find(type);
    if (it == m_current.end())
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    return it->second;
}

void ActionData::SetCurrentAnimation(int type, const std::string& name)
{
    auto it = m_current.find(type);
    if (it == m_current.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    it->second = name;
}

void ActionData::FinishAction(int type, float now)
{
    // Finishing an action that is not running still records the time, and a later finish replaces
    // an earlier one. The request, if there is one, stays in m_requested.
    m_current.erase(type);
    m_finished[type] = now;
}

float ActionData::GetFinishedActionTime(int type) const
{
    auto it = m_finished.find(type);
    // A time of -1 tells the caller that the action has not finished yet.
    return it != m_finished.end() ? it->second : -1.0f;
}

bool ActionData::IsResetIntervalElapsed(int type) const
{
    const Action* action = FindAction(type);
    if (!action)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    auto it = m_finished.find(type);
    // An action finished at 10 with an interval of 2.5 is ready from 12.5 on, that moment
    // included; one that never finished is ready at once. The time given to FinishAction must
    // therefore come from the game time used here.
    return it == m_finished.end() || it->second + action->GetResetInterval() <= TimeSystem::Get()->GetGameTime();
}

void ActionData::SetChargeAction(int type)
{
    // There is room for one charge only, so ClearCharge has to come before the next one starts.
    GAME_ASSERT(m_chargeAction == ActionType_None);
    m_chargeProgress = 0.0f;
    m_chargeAction = type;
    m_unleashingChargeup = false;
}

void ActionData::SetUnleashingChargeup(int type)
{
    GAME_ASSERT(type == m_chargeAction);
    // From here on IsCharging answers false, while the type and the progress remain readable until
    // ClearCharge.
    m_unleashingChargeup = true;
}

void ActionData::ClearCharge()
{
    m_chargeAction = ActionType_None;
    m_chargeProgress = 0.0f;
    m_unleashingChargeup = false;
}

float ActionData::GetChargeProgress(int type) const
{
    // Without a charge any type may be asked for and gets 0; during one, only the charging type
    // may be.
    if (m_chargeAction == ActionType_None)
        return 0.0f;
    GAME_ASSERT(type == m_chargeAction);
    return m_chargeProgress;
}

float ActionData::AddChargeProgress(int type, float delta)
{
    GAME_ASSERT(type == m_chargeAction);
    GAME_ASSERT(delta >= 0.0f);
    // The progress is a fraction that stops at full: 0.9 plus 0.25 gives 1, not 1.15.
    m_chargeProgress = MathUtil::Clamp(m_chargeProgress + delta, 0.0f, 1.0f);
    return m_chargeProgress;
}

bool ActionData::IsCharging(int type) const
{
    // Dropping the request is enough to end the charging, but the progress reached stays until it
    // is cleared.
    return type == m_chargeAction && IsActionRequested(type) && !m_unleashingChargeup;
}

void ActionData::AddActionSpeedup(int type, float multiplier)
{
    // Factors for one type do not stack; a second one would overwrite the first.
    GAME_ASSERT(m_speedups.count(type) == 0);
    m_speedups[type] = multiplier;
}

float ActionData::GetActionSpeed(int type, bool withAttackMultiplier) const
{
    auto it = m_speedups.find(type);
    float speed = it != m_speedups.end() ? it->second : 1.0f;
    // The attack multiplier touches these two types only. With a speedup of 1.5 and a multiplier
    // of 2, a fast attack runs at 3 and a slow attack stays at 1.5.
    if (withAttackMultiplier && (type == ActionType_FastAttack || type == ActionType_FastRepeatingWeapon))
        speed *= m_attackSpeedMultiplier;
    return speed;
}

float ActionData::GetSoundTime(const std::string& name) const
{
    auto it = m_soundTimes.find(name);
    // A name without an entry gives -1, the same mark as for an unfinished action.
    return it != m_soundTimes.end() ? it->second : -1.0f;
}
