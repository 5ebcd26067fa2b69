#pragma once
#include <map>
#include <set>
#include <string>

#include "objects/MobileData.h"

class Action;

// A person's actions: which are current and with which animation, which are
// requested, when each last finished, the charge of a charging weapon
// action, speed factors, the powered-down state of a machine and the
// template's damage-reaction settings.
class alignas(64) ActionData : public MobileData
{
public:
    explicit ActionData(Mobile* owner);
    // A new person's part: the template's settings, nothing running.
    ActionData(const ActionData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    // Requests.
    // Requests the type when the owner's action map defines it.
    bool RequestAction(int type);
    void CancelRequest(int type) { m_requested.erase(type); }
    bool IsActionRequested(int type) const { return m_requested.count(type) != 0; }
    const std::set<int>& GetRequested() const { return m_requested; }
    std::set<int>& GetRequested() { return m_requested; }

    // Current actions.
    bool IsActionCurrent(int type) const { return type != 0 && m_current.count(type) != 0; }
    // Makes the type current with an animation chosen for the context and
    // answers the animation; empty (with an assertion) when it is current
    // already or the map lacks it.
    std::string StartAction(int type, bool inCombat, bool hasGun);
    std::string GetCurrentAnimation(int type) const;
    void SetCurrentAnimation(int type, const std::string& name);
    const std::map<int, std::string>& GetCurrent() const { return m_current; }
    // Ends a current action at game time now (ActionSystem's stop).
    void FinishAction(int type, float now);
    bool HasCurrentActions() const { return !m_current.empty(); }

    // Timing.
    // Game time of the last stop; -1 when it never stopped.
    float GetFinishedActionTime(int type) const;
    bool IsResetIntervalElapsed(int type) const;

    // Charging.
    void SetChargeAction(int type);
    void SetUnleashingChargeup(int type);
    void ClearCharge();
    int GetChargeAction() const { return m_chargeAction; }
    float GetChargeProgress(int type) const;
    float AddChargeProgress(int type, float delta);
    bool IsCharging(int type) const;
    bool IsUnleashingChargeup() const { return m_unleashingChargeup; }

    // Speed.
    void AddActionSpeedup(int type, float multiplier);
    void RemoveActionSpeedup(int type) { m_speedups.erase(type); }
    const std::map<int, float>& GetSpeedups() const { return m_speedups; }
    float GetActionSpeed(int type, bool withAttackMultiplier) const;
    void SetAttackSpeedMultiplier(float value) { m_attackSpeedMultiplier = value; }
    float GetAttackSpeedMultiplier() const { return m_attackSpeedMultiplier; }

    // When a hook sound last played for this person; -1 when never.
    float GetSoundTime(const std::string& name) const;
    void SetSoundTime(const std::string& name, float time) { m_soundTimes[name] = time; }

    // Settings and flags.
    float GetMinDamageForDamagedAction() const { return m_fMinDamageForDamagedAction; }
    bool IgnoresDamageActionForMelee() const { return m_bIgnoreDamageActionForMelee; }
    bool IgnoresDamageActionForBullets() const { return m_bIgnoreDamageActionForBullets; }
    bool CanRunWhileInvokePower() const { return m_bCanRunWhileInvokePower; }
    const std::string& GetActionMapName() const { return m_actionMap; }
    bool HasActionMap() const { return !m_actionMap.empty(); }
    bool IsPoweredDown() const { return m_bPoweredDown; }
    void SetPoweredDown(bool poweredDown) { m_bPoweredDown = poweredDown; }

private:
    // The owner's definition of the type (through the action directory).
    const Action* FindAction(int type) const;

    // What the AI ticks read each frame first (the map their requests are
    // checked against, the requests, the current actions).
    std::string m_actionMap;
    std::set<int> m_requested;
    std::map<int, std::string> m_current;
    std::map<int, float> m_finished;
    int m_chargeAction = 0;
    float m_chargeProgress = 0.0f;
    bool m_unleashingChargeup = false;
    float m_fMinDamageForDamagedAction = 0.0f;
    bool m_bIgnoreDamageActionForMelee = false;
    bool m_bIgnoreDamageActionForBullets = false;
    bool m_bCanRunWhileInvokePower = false;
    std::map<int, float> m_speedups;
    float m_attackSpeedMultiplier = 1.0f;
    std::map<std::string, float> m_soundTimes;
    bool m_bPoweredDown = false;
};
