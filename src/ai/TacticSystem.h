#pragma once
#include <map>
#include <utility>
#include <vector>

#include "ai/TacticType.h"
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Scene;
class Tactic;
class TacticSequence;

// Gives AI persons their combat behaviour. Each frame a person's update asks
// whether tactics run for it now; when they do, the system keeps,
// interrupts, replaces or ends the person's tactic kind and runs the chosen
// kind's steps and the person's concurrent kinds through the tasks. It also
// holds a small table of time-limited multipliers that discourage a kind for
// a while (saved), the per-faction clock of rockets and bombs, and the
// measures the kinds and tasks share: distance bands, the odds of a fight and
// the fire scales.
class TacticSystem : public XML, public SavedSystem, public Singleton<TacticSystem>
{
public:
    TacticSystem();
    ~TacticSystem() override;

    // Makes the system; when one exists already that is reported and the
    // one there stays.
    static TacticSystem* Create()
    {
        if (Get())
        {
            ReportSingletonAssert(__FILE__, __LINE__);
            return Get();
        }
        return Singleton<TacticSystem>::Create();
    }

    void Init();

    // The person's frame of tactics; true when tactics ran for it.
    bool Update(Mobile* person, float dt);
    // Ends the person's running kind, if any.
    void EndCurrentTactic(Mobile* person);
    // The attacker hurt the person: one fighting someone else reconsiders
    // its target within half a second.
    void OnDamaged(Mobile* person, MID attacker);

    float GetTacticMultiplier(TacticType type);
    void SetChargeTargetMultiplier(float multiplier, float seconds);
    void ClearMultipliers() { m_multipliers.clear(); }

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    XmlElement SaveState() override { return SaveXML("TacticSystem"); }
    void LoadState(const XmlElement& element) override { LoadXML(element); }
    // Before a load: no multipliers, and the rocket clock starts afresh, as
    // stamps of the game left behind would hold the loaded game's rockets
    // back.
    void ResetState() override;

    // --- Choosing -----------------------------------------------------------
    bool ShouldRunTactics(Mobile* person);
    void Think(Mobile* person, float dt);
    void ChooseTactic(Mobile* person);
    bool CheckShouldStop(Mobile* person, Scene* scene);
    TacticType CheckInterrupt(Mobile* person, Scene* scene, const std::vector<int>& list);
    TacticType ChooseBestTactic(Mobile* person, Scene* scene, const std::vector<int>& list);

    // --- Running steps ----------------------------------------------------
    void RunCurrentTactic(Mobile* person, float dt);
    void RunConcurrentTactics(Mobile* person, float dt);
    std::vector<TacticSequence*> GetConcurrentTactics(Mobile* person);
    bool IsTaskThrottled(Mobile* person, const Tactic& step);
    bool AreConditionsMet(Mobile* person, const Tactic& step);
    bool IsConditionTrue(Mobile* person, int condition);
    bool IsOnlyTacticChoice(Mobile* person);

    // --- Measures -----------------------------------------------------------
    // The band the target's distance falls in (the surface distance goes to
    // distance when given); 0 without both.
    DistanceBand GetDistanceBand(Mobile* person, Mobile* target, float* distance);
    // Friends over enemies of the last enemy query; 100 without enemies.
    float GetOdds(Mobile* person);
    // A losing fighter fires longer bursts (1 to 2) and pauses less (1 to 0.5).
    float GetFireBurstScale(Mobile* person);
    float GetFireDelayScale(Mobile* person);
    // When the faction last began a rocket or bomb tactic; -1 never.
    float GetLastRocketTime(int faction) const;
    void SetLastRocketTime(int faction);

    // The person's kinds for the scene kind it fights in.
    const std::vector<int>* GetCandidates(Mobile* person, int sceneKind) const;

private:
    std::map<int, float> m_lastRocketTimes;
    // kind -> (multiplier, expiry time)
    std::map<int, std::pair<float, float>> m_multipliers;
};
