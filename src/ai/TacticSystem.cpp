/*
 * Picks and runs the combat behaviour of computer-controlled persons, on foot or at the controls
 * of a ship, one frame at a time. Update passes a person through a row of gates and then to Think,
 * which drops old action requests, settles which tactic is current, runs that tactic's steps and
 * finally those of the concurrent tactics. The person's TacticData carries the state between
 * frames: the current tactic, the bans on tactics and the throttles on tasks. Score multipliers
 * and rocket times live in the system itself and are shared by all persons. Times are compared
 * with the game clock, and -1 marks one that was never set.
 */
#include "ai/TacticSystem.h"

#include <algorithm>

#include "ai/ActivitySystem.h"
#include "ai/ActivityWorld.h"
#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "ai/PilotData.h"
#include "ai/TacticData.h"
#include "ai/TacticDirectory.h"
#include "ai/TacticSequence.h"
#include "ai/TacticWorld.h"
#include "ai/TargetQuery.h"
#include "ai/Task.h"
#include "ai/TaskDirectory.h"
#include "ai/TaskType.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/SceneType.h"
#include "core/TimeSystem.h"

namespace
{
// Seconds after the scene's activation during which a pilot runs no tactics.
constexpr float kPilotStartDelay = 7.0f;
// Seconds a tactic stays out of the choice after it asked to stop; the long ban applies when it
// asks for that, or when one of its tasks failed.
constexpr float kShortBan = 3.0f;
constexpr float kLongBan = 20.0f;
// Seconds since its last run are divided by this to give a cycling tactic its bonus, so the cap of
// 0.5 is reached after 150 seconds.
constexpr float kCyclingSeconds = 300.0f;
constexpr float kCyclingBonus = 0.5f;
// Upper end of the random amount added to each positive score, so tactics with nearly equal scores
// do not always come out in the same order.
constexpr float kChoiceRandom = 0.15f;
// The person's action of dying (ActionType_Die).
constexpr int kTacticDieAction = 29;

TacticData* TacticDataOf(const Mobile* person)
{
    return TacticWorld::Get()->GetTacticData(person);
}

// The ship the person pilots, when he sits in it.
Mobile* PilotedShip(Mobile* person)
{
    return FlightSystem::Get()->GetShipOfPilot(person, true);
}

// The lists and the saved data hold tactics as plain integers, hence the cast here. Callers treat
// a null result as a tactic to skip.
TacticSequence* SequenceOf(int type)
{
    return TacticDirectory::Get()->GetTacticSequence(static_cast<TacticType>(type));
}
}

TacticSystem::TacticSystem() = default;

TacticSystem::~TacticSystem() = default;

void TacticSystem::Init()
{
    LogMsg("TacticSystem::Init", 3);
}

// Neither multipliers nor rocket times belong to a person, so clearing person data would not
// remove them.
void TacticSystem::ResetState()
{
    ClearMultipliers();
    // The rocket clock is not saved, and a time stamped before a load is
    // often later than the loaded game's clock: kept, it would hold every
    // rocket and bomb of that faction back until the loaded game caught up.
    m_lastRocketTimes.clear();
}

// --- The frame ------------------------------------------------------------------

bool TacticSystem::Update(Mobile* person, float dt)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    Scene* scene = world.GetSceneOf(person);
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The returns from here down to the ShouldRunTactics call leave the current tactic as it is:
    // it is paused, not ended, and goes on once the gates open again.
    if (ActivitySystem::Get()->IsAIDisabled() || world.IsGone(person))
        return false;
    TacticData* data = world.GetTacticData(person);
    const int kind = world.GetSceneKind(scene);
    // A person without kinds of either sort has nothing to ask its scene.
    if (!data || data->m_tacticsDisabled || (data->m_groundTactics.empty() && data->m_pilotTactics.empty()) ||
        !data->HasTacticSequences(kind))
        return false;
    // A person may sit inside something else, so the scene test applies to the outermost holder
    // rather than to the person.
    Mobile* root = people.GetOutermost(person);
    if (!root || !people.IsInCurrentScene(root))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // In a station tactics run only while the holo challenge does.
    if (kind == SceneType_Station && !world.IsHoloChallengeRunning())
        return false;
    if (people.IsPlayerControlled(person) || people.IsPlayerControlled(root))
        return false;
    if (world.IsActionCurrent(person, kTacticDieAction))
        return false;
    if (world.IsPlayerCommunicatingOnPlanet())
        return false;
    // Stays null for a person on foot. Anyone with a parent must be the pilot of a ship that flies
    // in the current stellar scene, has no stable points and has no jump engaged; a mere passenger
    // gets no tactics.
    Mobile* ship = nullptr;
    if (people.GetParent(person))
    {
        ship = PilotedShip(person);
        if (!ship || !people.IsInCurrentScene(ship) || kind != SceneType_Stellar || world.HasStablePoints(ship) ||
            FlightWorld::Get()->IsJumpEngaged(ship))
            return false;
    }
    // Unlike the gates above, a no here ends the tactic and withdraws its action requests, so the
    // person does not keep acting on a fight that is over. Call this once a frame at most, because
    // a yes can push the next detection time forward.
    if (!ShouldRunTactics(person))
    {
        EndCurrentTactic(person);
        people.CancelActionRequests(person);
        return false;
    }
    Think(person, dt);
    if (ship)
    {
        // Checked after Think, because the tasks may have changed the target this frame. Without a
        // target, a ship with a beam weapon stops charging it.
        PilotData* pilot = FlightWorld::Get()->GetPilotData(person);
        if (pilot && !pilot->GetTargetQuery().HasTarget() && FlightWorld::Get()->GetWeapons(ship).hasBeam)
            FlightWorld::Get()->SetBeamCharging(ship, false);
    }
    return true;
}

// Decides whether there is reason to fight. Pilots depend on detected hostiles; persons on foot
// depend on a valid target or, lacking one, on a periodic look for enemies.
bool TacticSystem::ShouldRunTactics(Mobile* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const TacticWorld& world = *TacticWorld::Get();
    const float now = GameNow();
    if (PilotedShip(person))
    {
        if (world.GetSceneTimeActivated(person) + kPilotStartDelay > now)
            return false;
        PilotData* pilot = FlightWorld::Get()->GetPilotData(person);
        return pilot && pilot->AreHostilesDetected();
    }
    // With a valid target the tactics run every frame and the detection clock is left alone.
    TargetQuery* target = world.GetCombatTargetQuery(person);
    if (target && target->HasValidTarget())
        return true;
    TacticData* data = TacticDataOf(person);
    if (!data)
        return false;
    // Without a target a person gets a single frame of tactics about every two seconds, in which a
    // target can be found. At time 100 the next look falls between 101.8 and 102.2; the random
    // part spreads the looks of many persons over different frames. Summon is exempt and runs on
    // every frame.
    if (now >= data->m_timeNextEnemyDetect || data->GetCurrentTactic() == TacticType_Summon)
    {
        data->m_timeNextEnemyDetect = now + 1.8f + MathUtil::RangeRandom(0.0f, 0.4f);
        return true;
    }
    return false;
}

// The order matters: requests of the previous frame must go before the tasks make new ones, and
// the tactic must be settled before its steps run.
void TacticSystem::Think(Mobile* person, float dt)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ActivityWorld::Get()->CancelActionRequests(person);
    ChooseTactic(person);
    RunCurrentTactic(person, dt);
    RunConcurrentTactics(person, dt);
}

// --- Choosing ---------------------------------------------------------------------

const std::vector<int>* TacticSystem::GetCandidates(Mobile* person, int sceneKind) const
{
    // The returned pointer refers to the list inside the person's data, so it is valid only as
    // long as that data is. Null means no data or an unsuitable scene kind, which differs from an
    // empty list; stations share the ground list.
    const TacticData* data = TacticDataOf(person);
    if (!data)
        return nullptr;
    if (sceneKind == SceneType_Stellar)
        return &data->m_pilotTactics;
    if (sceneKind == SceneType_Landscape || sceneKind == SceneType_Station)
        return &data->m_groundTactics;
    return nullptr;
}

void TacticSystem::ChooseTactic(Mobile* person)
{
    TacticData* data = TacticDataOf(person);
    if (!person || !data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const TacticWorld& world = *TacticWorld::Get();
    Scene* scene = world.GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        data->ClearCurrentTactic();
        return;
    }
    // Must come before the current tactic is read below, since it may end and ban that tactic,
    // which then opens the full choice in the same frame.
    CheckShouldStop(person, scene);
    TacticSequence* current = data->HasCurrentTactic() ? SequenceOf(data->GetCurrentTactic()) : nullptr;
    const bool timedOut = current && current->HasTimedOut(person);
    const int kind = world.GetSceneKind(scene);
    const std::vector<int>* candidates = GetCandidates(person, kind);
    TacticType chosen = TacticType_None;
    // A tactic that has not timed out does not compete on score again; only an interrupt can
    // displace it. Without one, or after its timeout, the full choice is made, except in a
    // station, where StandAndFire is taken without scoring.
    if (data->HasCurrentTactic() && !timedOut)
    {
        if (!candidates)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        chosen = CheckInterrupt(person, scene, *candidates);
        if (chosen == TacticType_None)
            return;
    }
    else if ((kind == SceneType_Stellar || kind == SceneType_Landscape) && candidates)
        chosen = ChooseBestTactic(person, scene, *candidates);
    else if (kind == SceneType_Station)
        chosen = TacticType_StandAndFire;
    else
        GAME_ASSERT_FAIL();

    // Nothing scored, so the bans are lifted as well. A person whose useful tactics were all
    // banned can thus choose them again at the next choice instead of standing idle until the bans
    // run out.
    if (chosen == TacticType_None)
    {
        EndCurrentTactic(person);
        data->ClearTacticBans();
        return;
    }
    TacticSequence* next = SequenceOf(chosen);
    if (!next)
        return;
    // The timed-out tactic won again: it gets a new timeout but no End and Begin, so whatever it
    // has set up stays in place.
    if (chosen == data->GetCurrentTactic())
    {
        next->StartTimeout(person);
        return;
    }
    // The old tactic must end first, because EndCurrentTactic finds it through the current tactic
    // that the next line replaces. Dropping the target throttle at the end lets the new tactic
    // choose a target without waiting out the old pause.
    EndCurrentTactic(person);
    data->SetCurrentTactic(chosen);
    next->Begin(person);
    next->StartTimeout(person);
    data->ClearChooseTargetThrottle();
}

// Asks the running tactic whether it wants to stop, and if so ends it and bans it for 3 seconds,
// or 20 when the tactic sets the long flag. The type is kept in a local because ending clears the
// current tactic.
bool TacticSystem::CheckShouldStop(Mobile* person, Scene* scene)
{
    TacticData* data = TacticDataOf(person);
    if (!person || !scene || !data)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!data->HasCurrentTactic())
        return false;
    const TacticType type = data->GetCurrentTactic();
    TacticSequence* sequence = SequenceOf(type);
    if (!sequence)
        return false;
    bool longBan = false;
    if (!sequence->ShouldStop(person, scene, longBan))
        return false;
    EndCurrentTactic(person);
    data->SetTacticBanTime(type, GameNow() + (longBan ? kLongBan : kShortBan));
    return true;
}

// Looks for a tactic that may break into the running one. The first in list order whose weighted
// score exceeds its own minimum wins, not the highest, so the order of the list is a priority.
TacticType TacticSystem::CheckInterrupt(Mobile* person, Scene* scene, const std::vector<int>& list)
{
    TacticData* data = TacticDataOf(person);
    if (!person || !scene || !data)
    {
        GAME_ASSERT_FAIL();
        return TacticType_None;
    }
    const float now = GameNow();
    for (int type : list)
    {
        TacticSequence* sequence = SequenceOf(type);
        if (!sequence || !sequence->HasInterruptCheck() || type == data->GetCurrentTactic())
            continue;
        // These two tactics each have a clock on the person that limits how often they are scored
        // here.
        float* clock = nullptr;
        if (type == TacticType_StandAndMelee)
            clock = &data->m_timeLastStandAndMeleeInterruptCheck;
        else if (type == TacticType_UseShieldGun)
            clock = &data->m_timeLastUseShieldGunInterruptCheck;
        else
            GAME_ASSERT_FAIL();
        // The clock is stamped before scoring, so a failed attempt also has to wait out the
        // interval.
        if (clock)
        {
            if (*clock + sequence->GetInterruptCheck() > now)
                continue;
            *clock = now;
        }
        const float value = sequence->Score(person, scene) * GetTacticMultiplier(static_cast<TacticType>(type));
        if (value > sequence->GetInterruptMinEval())
            return static_cast<TacticType>(type);
    }
    return TacticType_None;
}

// Scores every listed tactic that is neither concurrent nor banned and returns the highest, or
// none when no score is above zero.
TacticType TacticSystem::ChooseBestTactic(Mobile* person, Scene* scene, const std::vector<int>& list)
{
    TacticData* data = TacticDataOf(person);
    if (!person || !scene || !data)
    {
        GAME_ASSERT_FAIL();
        return TacticType_None;
    }
    if (list.empty())
        return TacticType_None;
    const TacticWorld& world = *TacticWorld::Get();
    // For troops on a landscape the enemy positions are queried before any tactic is scored. The
    // call bypasses the throttles and its result is ignored.
    if (world.GetSceneKind(scene) == SceneType_Landscape && world.GetCombat(person).isTroop)
        if (Task* query = TaskDirectory::Get()->GetTask(TaskType_QueryEnemyPositions))
            query->Run(person, 0.1f);
    const float now = GameNow();
    float best = 0.0f;
    TacticType bestType = TacticType_None;
    for (int type : list)
    {
        TacticSequence* sequence = SequenceOf(type);
        if (!sequence || sequence->IsConcurrentTactic())
            continue;
        const TacticType kind = static_cast<TacticType>(type);
        if (data->GetTacticBanTime(kind) > now)
            continue;
        float value = sequence->Score(person, scene) * GetTacticMultiplier(kind);
        // Random part and bonus go only to tactics that already score above zero, so neither can
        // lift an unsuitable tactic into the choice.
        if (value > 0.0f)
        {
            value += MathUtil::RangeRandom(0.0f, kChoiceRandom);
            // Favours tactics that have not run for a while. One never finished gets the full 0.5;
            // one finished 60 seconds ago gets 60 / 300 = 0.2. The tactic being replaced gets
            // nothing.
            if (sequence->EncouragesTacticCycling() && kind != data->GetCurrentTactic())
            {
                const float finished = data->GetTacticFinishedTime(kind);
                value += finished == -1.0f ? kCyclingBonus
                                           : std::clamp((now - finished) / kCyclingSeconds, 0.0f, kCyclingBonus);
            }
        }
        // As best starts at zero and the comparison is strict, a score of zero never wins and a
        // tie stays with the tactic listed first.
        if (value > best)
        {
            best = value;
            bestType = kind;
        }
    }
    return bestType;
}

// Does nothing when no tactic is current, so callers need not check first. End runs before the
// clear, while the data still names the tactic as current.
void TacticSystem::EndCurrentTactic(Mobile* person)
{
    TacticData* data = TacticDataOf(person);
    if (!person || !data)
    {
        GAME_ASSERT(person);
        return;
    }
    if (!data->HasCurrentTactic())
        return;
    if (TacticSequence* sequence = SequenceOf(data->GetCurrentTactic()))
    {
        sequence->End(person);
        data->ClearCurrentTactic();
    }
}

// A hit from someone other than the current target hastens the next target choice instead of
// switching directly to the attacker.
void TacticSystem::OnDamaged(Mobile* person, MID attacker)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    TacticData* data = TacticDataOf(person);
    if (!data || ActivityWorld::Get()->IsPlayerControlled(person))
        return;
    const TargetQuery* target = TacticWorld::Get()->GetCombatTargetQuery(person);
    if (target && target->GetTargetMID() == attacker)
        return;
    // The wait is only ever shortened: with 3 seconds left it is cut to 0.5, with 0.2 left it
    // stays as it is.
    const float soon = GameNow() + 0.5f;
    if (data->GetTaskThrottleTime(TaskType_ChooseTarget) > soon)
        data->SetChooseTargetThrottle(0.5f);
}

// --- Multipliers ------------------------------------------------------------------

float TacticSystem::GetTacticMultiplier(TacticType type)
{
    // Entries hold a factor and the game time at which it lapses. Lapsed ones are removed on
    // lookup, which is why reading a multiplier can change the map; a tactic without an entry
    // counts as 1.
    const auto it = m_multipliers.find(type);
    if (it == m_multipliers.end())
        return 1.0f;
    if (it->second.second < GameNow())
    {
        m_multipliers.erase(it);
        return 1.0f;
    }
    return it->second.first;
}

// Applies to everyone who scores ChargeTarget, as the map has no person in its key. A call with 10
// seconds at time 100 holds through 110, and a later call replaces the earlier one.
void TacticSystem::SetChargeTargetMultiplier(float multiplier, float seconds)
{
    m_multipliers[TacticType_ChargeTarget] = {multiplier, GameNow() + seconds};
}

// The three lists run in parallel, entry i of each forming one multiplier. If their lengths
// differ, nothing is taken over. Timeouts are read as absolute game times, matching what SaveXML
// writes.
void TacticSystem::LoadXML(const XmlElement& e)
{
    std::vector<int> types;
    std::vector<float> multipliers;
    std::vector<float> timeouts;
    XML::ReadEnumVector(e, "tactic", types, TacticTypeName, false);
    XML::ReadFloatVector(e, "multiplier", multipliers, false);
    XML::ReadFloatVector(e, "timeout", timeouts, false);
    if (types.size() != multipliers.size() || types.size() != timeouts.size())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (size_t i = 0; i < types.size(); ++i)
        m_multipliers[types[i]] = {multipliers[i], timeouts[i]};
}

XmlElement TacticSystem::SaveXML(const std::string& name)
{
    XmlElement element = XmlElement::Create(name);
    // Each entry must write all three values, or the lists would no longer line up on loading.
    for (const auto& [type, entry] : m_multipliers)
    {
        XML::WriteEnum(element, "tactic", type, TacticTypeName);
        XML::WriteFloat(element, "multiplier", entry.first);
        XML::WriteFloat(element, "timeout", entry.second);
    }
    return element;
}

// --- Running steps ------------------------------------------------------------------

void TacticSystem::RunCurrentTactic(Mobile* person, float dt)
{
    // Walks the steps in order, so earlier steps take precedence: an exclusive one that is still
    // ongoing keeps the later ones from running this frame.
    TacticData* data = TacticDataOf(person);
    if (!person || !data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!data->HasCurrentTactic())
        return;
    const TacticType type = data->GetCurrentTactic();
    TacticSequence* sequence = SequenceOf(type);
    if (!sequence)
        return;
    const ActivityWorld& people = *ActivityWorld::Get();
    Mobile* root = people.GetOutermost(person);
    const bool diagnosed = root && people.IsDiagnosed(root);
    for (const Tactic& step : sequence->GetTactics())
    {
        if (IsTaskThrottled(person, step))
            continue;
        // Unmet conditions throttle the task just as a finished run does, so they are tested again
        // only after the step's pause.
        if (!AreConditionsMet(person, step))
        {
            data->ThrottleTask(step.GetTask(), step.GetThrottle());
            continue;
        }
        Task* task = TaskDirectory::Get()->GetTask(step.GetTask());
        if (!task)
            continue;
        const int result = task->Run(person, dt);
        // An ongoing task is not throttled and can go on in the next frame.
        if (result != TaskResult_Ongoing)
            data->ThrottleTask(step.GetTask(), step.GetThrottle());
        // A failed task ends the whole tactic and bans it for 20 seconds, unless the person has no
        // other tactic to turn to; then the remaining steps simply go on. The return is needed
        // because the sequence has just been ended.
        if (result == TaskResult_Failed && !IsOnlyTacticChoice(person))
        {
            EndCurrentTactic(person);
            data->SetTacticBanTime(type, GameNow() + kLongBan);
            return;
        }
        if (diagnosed)
            people.AddDiagnosis(std::string("Task: ") + TaskTypeName[step.GetTask()] + " (" +
                                TaskResultName[std::clamp(result, 0, 3)] + ") \n");
        if (step.IsExclusive() && result == TaskResult_Ongoing)
            return;
    }
}

// Runs whether or not there is a current tactic. Here a failed task only throttles itself, and no
// step blocks another.
void TacticSystem::RunConcurrentTactics(Mobile* person, float dt)
{
    TacticData* data = TacticDataOf(person);
    if (!person || !data)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (TacticSequence* sequence : GetConcurrentTactics(person))
        for (const Tactic& step : sequence->GetTactics())
        {
            if (IsTaskThrottled(person, step))
                continue;
            if (!AreConditionsMet(person, step))
            {
                data->ThrottleTask(step.GetTask(), step.GetThrottle());
                continue;
            }
            Task* task = TaskDirectory::Get()->GetTask(step.GetTask());
            if (task && task->Run(person, dt) != TaskResult_Ongoing)
                data->ThrottleTask(step.GetTask(), step.GetThrottle());
        }
}

// Collects the concurrent tactics from the person's list for the scene. They are never made
// current by ChooseBestTactic, so this is how their steps get to run; stations have none.
std::vector<TacticSequence*> TacticSystem::GetConcurrentTactics(Mobile* person)
{
    std::vector<TacticSequence*> concurrent;
    const TacticWorld& world = *TacticWorld::Get();
    Scene* scene = person ? world.GetSceneOf(person) : nullptr;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return concurrent;
    }
    const int kind = world.GetSceneKind(scene);
    if (kind == SceneType_Station)
        return concurrent;
    if (kind != SceneType_Stellar && kind != SceneType_Landscape)
    {
        GAME_ASSERT_FAIL();
        return concurrent;
    }
    if (const std::vector<int>* list = GetCandidates(person, kind))
        for (int type : *list)
            if (TacticSequence* sequence = SequenceOf(type))
                if (sequence->IsConcurrentTactic())
                    concurrent.push_back(sequence);
    return concurrent;
}

// Throttles are kept per task and person, not per step: two steps with the same task share one,
// even across the current and the concurrent tactics. Without data the answer is yes, so nothing
// runs.
bool TacticSystem::IsTaskThrottled(Mobile* person, const Tactic& step)
{
    const TacticData* data = TacticDataOf(person);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    const float time = data->GetTaskThrottleTime(step.GetTask());
    return time != -1.0f && time > GameNow();
}

// One true condition is enough, and a step without conditions may always run.
bool TacticSystem::AreConditionsMet(Mobile* person, const Tactic& step)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (step.GetConditions().empty())
        return true;
    for (int condition : step.GetConditions())
        if (IsConditionTrue(person, condition))
            return true;
    return false;
}

bool TacticSystem::IsConditionTrue(Mobile* person, int condition)
{
    if (!person || condition <= TacticCondition_None || condition >= TacticCondition_Count)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const TacticWorld& world = *TacticWorld::Get();
    FlightWorld& flight = *FlightWorld::Get();
    Mobile* ship = PilotedShip(person);
    PilotData* pilot = flight.GetPilotData(person);
    const float now = GameNow();
    switch (condition)
    {
    case TacticCondition_TakingDamage:
    {
        // On foot, any hit within the last 3 seconds counts, whatever the health.
        if (!ship)
        {
            const float last = world.GetHealth(person).timeLastDamage;
            return last != -1.0f && now - last < 3.0f;
        }
        const TacticHealth health = world.GetHealth(ship);
        const bool noRetreat = pilot && pilot->HasTrait(PilotTrait_NoRetreat);
        // For a ship the hit must be recent and the health fraction below a threshold set by the
        // pilot's traits. NoRetreat is tested first and its zero threshold keeps the condition
        // false for any health of zero or more.
        float threshold = 0.6f;
        if (noRetreat)
            threshold = 0.0f;
        else if (pilot && pilot->HasTrait(PilotTrait_DeathWish))
            threshold = 0.45f;
        else if (pilot && pilot->HasTrait(PilotTrait_Coward))
            threshold = 0.75f;
        // For 30 seconds after entering the scene or leaving a jump, whichever is later, the
        // threshold rises to 0.85, overriding the traits except NoRetreat.
        const FlightShipInfo info = flight.GetShipInfo(ship);
        if (!noRetreat && now - std::max(info.timeEnteredScene, info.timeJumpExit) < 30.0f)
            threshold = 0.85f;
        const Mobile* playerShip = flight.GetPlayerShip();
        if (flight.GetSpaceDifficulty() == 1 && playerShip &&
            health.lastDamager == flight.GetBody(const_cast<Mobile*>(playerShip)).mid)
            threshold *= 0.75f;
        // Below a third of the threshold a hit counts for twice as long. With 0.6 the mark is 0.2:
        // at health 0.15 a hit 2 seconds ago still counts, at 0.4 it does not.
        const float window = health.fraction < threshold / 3.0f ? 2.4f : 1.2f;
        return health.fraction < threshold && health.timeLastDamage != -1.0f && now - health.timeLastDamage < window;
    }
    case TacticCondition_ShipInsideHangar:
        return ship != nullptr;
    case TacticCondition_HasObstacle:
        return pilot && pilot->HasObstacle();
    case TacticCondition_EngagedInSwoop:
        return pilot && pilot->IsEngagedInSwoop();
    case TacticCondition_HasAttackTarget:
        // An obstacle comes first: while there is one, this is false even with a target.
        return pilot && !pilot->HasObstacle() && pilot->GetTargetQuery().HasTarget();
    default:
        GAME_ASSERT_FAIL();
        return false;
    }
}

// Goes by the length of the whole list for the scene kind, without regard to bans or scores.
bool TacticSystem::IsOnlyTacticChoice(Mobile* person)
{
    const TacticWorld& world = *TacticWorld::Get();
    const TacticData* data = TacticDataOf(person);
    Scene* scene = person ? world.GetSceneOf(person) : nullptr;
    if (!data || !scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const int kind = world.GetSceneKind(scene);
    if (kind == SceneType_Stellar)
        return data->m_pilotTactics.size() == 1;
    if (kind == SceneType_Landscape || kind == SceneType_Station)
        return data->m_groundTactics.size() == 1;
    GAME_ASSERT_FAIL();
    return false;
}

// --- Measures ---------------------------------------------------------------------------

DistanceBand TacticSystem::GetDistanceBand(Mobile* person, Mobile* target, float* distance)
{
    // Sorts the gap between two bodies into a band, using the limits in the person's data. These
    // must rise from too close to too far, as the first limit above the gap decides.
    const TacticData* data = TacticDataOf(person);
    if (!person || !target || !data)
    {
        GAME_ASSERT_FAIL();
        return DistanceBand_Error;
    }
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    float personWidth = 0.0f, personHeight = 0.0f, targetWidth = 0.0f, targetHeight = 0.0f;
    world.GetPhysicalSize(person, personWidth, personHeight);
    world.GetPhysicalSize(target, targetWidth, targetHeight);
    // Each position is lowered by half the body's height, so it is taken as the middle of the body
    // and the distance runs from foot to foot.
    const Ogre::Vector3 a = people.GetPosition(person) - Ogre::Vector3(0.0f, personHeight / 2.0f, 0.0f);
    const Ogre::Vector3 b = people.GetPosition(target) - Ogre::Vector3(0.0f, targetHeight / 2.0f, 0.0f);
    // Half of each width comes off, giving the gap between the bodies: 10 apart with widths 1 and
    // 3 leaves 8. Overlapping bodies give 0.
    const float d = std::max(a.distance(b) - personWidth / 2.0f - targetWidth / 2.0f, 0.0f);
    if (distance)
        *distance = d;
    // When both are taller than 4, all limits grow by half, so a close limit of 10 becomes 15. One
    // tall body alone does not change them.
    const float scale = personHeight > 4.0f && targetHeight > 4.0f ? 1.5f : 1.0f;
    if (d < data->m_distTooClose * scale)
        return DistanceBand_TooClose;
    if (d < data->m_distClose * scale)
        return DistanceBand_Close;
    if (d < data->m_distFar * scale)
        return DistanceBand_Medium;
    if (d < data->m_distTooFar * scale)
        return DistanceBand_Far;
    return DistanceBand_TooFar;
}

// Friends divided by enemies, with a mech counting as four. Two friendly persons and a mech
// against three enemy persons make 6 / 3 = 2. Without enemies the result is 100, which also avoids
// dividing by zero.
float TacticSystem::GetOdds(Mobile* person)
{
    const TacticData* data = TacticDataOf(person);
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    const TacticData::Counts& c = data->m_counts;
    const float enemies = float(c.enemyFliers + c.enemyTurrets + c.enemyPersons + 4 * c.enemyMechs);
    const float friends = float(c.friendlyFliers + c.friendlyTurrets + c.friendlyPersons + 4 * c.friendlyMechs);
    return enemies <= 0.0f ? 100.0f : friends / enemies;
}

// Grows from 1 towards 2 as the person's side is outnumbered: odds of 0.25 give 1.75. Even or
// better odds leave it at 1.
float TacticSystem::GetFireBurstScale(Mobile* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    const float odds = GetOdds(person);
    return odds >= 1.0f ? 1.0f : 1.0f + std::clamp(1.0f - odds, 0.0f, 1.0f);
}

// The counterpart for delays shrinks with the odds but not below 0.5: odds of 0.8 give 0.8, odds
// of 0.25 give 0.5.
float TacticSystem::GetFireDelayScale(Mobile* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    const float odds = GetOdds(person);
    return odds >= 1.0f ? 1.0f : std::clamp(odds, 0.5f, 1.0f);
}

// Returns -1 for a faction without a recorded launch, so callers must tell that apart from a real
// time.
float TacticSystem::GetLastRocketTime(int faction) const
{
    const auto it = m_lastRocketTimes.find(faction);
    return it == m_lastRocketTimes.end() ? -1.0f : it->second;
}

// One time per faction, so a launch by one member counts for all the others.
void TacticSystem::SetLastRocketTime(int faction)
{
    m_lastRocketTimes[faction] = GameNow();
}
