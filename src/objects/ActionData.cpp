#include "objects/ActionData.h"

#include <algorithm>
#include <vector>

#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "objects/Action.h"
#include "objects/ActionDirectory.h"

namespace
{
// Reads two lists that pair up by position. Unequal lengths are reported;
// entries of either list without a partner are left out.
template <class Second, class Reader>
std::vector<std::pair<int, Second>> ReadPairs(const XmlElement& e, const char* typeKey, const char* valueKey,
                                              Reader readSecond)
{
    std::vector<int> types;
    std::vector<Second> values;
    XML::ReadEnumVector(e, typeKey, types, ActionTypeName, false);
    readSecond(e, valueKey, values);
    if (types.size() != values.size())
        GAME_BAD_DATA(std::string("\"") + typeKey + "\" and \"" + valueKey + "\" do not pair up");
    std::vector<std::pair<int, Second>> pairs;
    for (size_t i = 0; i < types.size() && i < values.size(); ++i)
        pairs.emplace_back(types[i], values[i]);
    return pairs;
}

void ReadFloats(const XmlElement& e, const char* key, std::vector<float>& values)
{
    XML::ReadFloatVector(e, key, values, false);
}

void ReadStrings(const XmlElement& e, const char* key, std::vector<std::string>& values)
{
    XML::ReadStringVector(e, key, values, false);
}
}

ActionData::ActionData(Mobile* owner) : MobileData(MobileData_Action)
{
    m_owner = owner;
}

ActionData::ActionData(const ActionData& tmpl, Mobile* owner)
    : MobileData(MobileData_Action), m_fMinDamageForDamagedAction(tmpl.m_fMinDamageForDamagedAction),
      m_bIgnoreDamageActionForMelee(tmpl.m_bIgnoreDamageActionForMelee),
      m_bIgnoreDamageActionForBullets(tmpl.m_bIgnoreDamageActionForBullets),
      m_bCanRunWhileInvokePower(tmpl.m_bCanRunWhileInvokePower), m_attackSpeedMultiplier(tmpl.m_attackSpeedMultiplier),
      m_actionMap(tmpl.m_actionMap), m_bPoweredDown(tmpl.m_bPoweredDown)
{
    m_owner = owner;
}

void ActionData::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "action_map", m_actionMap, false);
    for (const auto& pair : ReadPairs<std::string>(e, "current_action", "current_animation", ReadStrings))
        m_current[pair.first] = pair.second;
    std::vector<int> requested;
    ReadEnumVector(e, "requested_action", requested, ActionTypeName, false);
    if (e.CountChildren("requested_action") > 0)
    {
        m_requested.clear();
        m_requested.insert(requested.begin(), requested.end());
    }
    for (const auto& pair : ReadPairs<float>(e, "finished_action", "finished_action_time", ReadFloats))
        m_finished[pair.first] = pair.second;
    ReadEnum(e, "charge_action", m_chargeAction, ActionTypeName, false);
    ReadFloat(e, "charge_progress", m_chargeProgress, false);
    ReadBool(e, "unleashing_chargeup", m_unleashingChargeup, false);
    ReadFloat(e, "m_fMinDamageForDamagedAction", m_fMinDamageForDamagedAction, false);
    ReadBool(e, "m_bIgnoreDamageActionForMelee", m_bIgnoreDamageActionForMelee, false);
    ReadBool(e, "m_bIgnoreDamageActionForBullets", m_bIgnoreDamageActionForBullets, false);
    ReadBool(e, "m_bCanRunWhileInvokePower", m_bCanRunWhileInvokePower, false);
    for (const auto& pair : ReadPairs<float>(e, "action_speedup", "action_speedup_mult", ReadFloats))
        m_speedups[pair.first] = pair.second;
    ReadBool(e, "m_bPoweredDown", m_bPoweredDown, false);
}

XmlElement ActionData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    for (const auto& entry : m_current)
    {
        WriteEnum(e, "current_action", entry.first, ActionTypeName);
        WriteStdString(e, "current_animation", entry.second);
    }
    for (int type : m_requested)
        WriteEnum(e, "requested_action", type, ActionTypeName);
    for (const auto& entry : m_finished)
    {
        WriteEnum(e, "finished_action", entry.first, ActionTypeName);
        WriteFloat(e, "finished_action_time", entry.second);
    }
    if (m_chargeAction != ActionType_None)
    {
        WriteEnum(e, "charge_action", m_chargeAction, ActionTypeName);
        WriteFloat(e, "charge_progress", m_chargeProgress);
        WriteBool(e, "unleashing_chargeup", m_unleashingChargeup);
    }
    for (const auto& entry : m_speedups)
    {
        WriteEnum(e, "action_speedup", entry.first, ActionTypeName);
        WriteFloat(e, "action_speedup_mult", entry.second);
    }
    if (m_bPoweredDown)
        WriteBool(e, "m_bPoweredDown", true);
    return e;
}

const Action* ActionData::FindAction(int type) const
{
    return ActionDirectory::Get()->GetAction(m_owner, type);
}

bool ActionData::RequestAction(int type)
{
    if (!FindAction(type))
        return false;
    m_requested.insert(type);
    return true;
}

std::string ActionData::StartAction(int type, bool inCombat, bool hasGun)
{
    const Action* action = FindAction(type);
    if (!action || IsActionCurrent(type))
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const std::string name = action->GetAnimationName(inCombat, hasGun);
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
    m_current.erase(type);
    m_finished[type] = now;
}

float ActionData::GetFinishedActionTime(int type) const
{
    auto it = m_finished.find(type);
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
    return it == m_finished.end() || it->second + action->GetResetInterval() <= TimeSystem::Get()->GetGameTime();
}

void ActionData::SetChargeAction(int type)
{
    GAME_ASSERT(m_chargeAction == ActionType_None);
    m_chargeProgress = 0.0f;
    m_chargeAction = type;
    m_unleashingChargeup = false;
}

void ActionData::SetUnleashingChargeup(int type)
{
    GAME_ASSERT(type == m_chargeAction);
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
    if (m_chargeAction == ActionType_None)
        return 0.0f;
    GAME_ASSERT(type == m_chargeAction);
    return m_chargeProgress;
}

float ActionData::AddChargeProgress(int type, float delta)
{
    GAME_ASSERT(type == m_chargeAction);
    GAME_ASSERT(delta >= 0.0f);
    m_chargeProgress = MathUtil::Clamp(m_chargeProgress + delta, 0.0f, 1.0f);
    return m_chargeProgress;
}

bool ActionData::IsCharging(int type) const
{
    return type == m_chargeAction && IsActionRequested(type) && !m_unleashingChargeup;
}

void ActionData::AddActionSpeedup(int type, float multiplier)
{
    GAME_ASSERT(m_speedups.count(type) == 0);
    m_speedups[type] = multiplier;
}

float ActionData::GetActionSpeed(int type, bool withAttackMultiplier) const
{
    auto it = m_speedups.find(type);
    float speed = it != m_speedups.end() ? it->second : 1.0f;
    if (withAttackMultiplier && (type == ActionType_FastAttack || type == ActionType_FastRepeatingWeapon))
        speed *= m_attackSpeedMultiplier;
    return speed;
}

float ActionData::GetSoundTime(const std::string& name) const
{
    auto it = m_soundTimes.find(name);
    return it != m_soundTimes.end() ? it->second : -1.0f;
}
