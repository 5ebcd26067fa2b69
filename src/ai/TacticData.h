#pragma once
#include <map>
#include <utility>
#include <vector>

#include <OgreVector.h>

#include "ai/TacticType.h"
#include "objects/MobileData.h"

// Everything tactics know about one person: the kinds it may use, the one
// running and since when, when each kind last ended or is banned until, when
// each task may run again, its picture of enemies and friends, the target
// settings the running kind made, and the scratch state of the kinds (cover,
// strafing, rockets, construction, summoning). Saved as its differences from
// the defaults; the kind lists and the wimp-out health come from the
// person's template and are never saved.
class TacticData : public MobileData
{
public:
    explicit TacticData(Mobile* owner);
    // A new person's data: the template's kinds and settings, nothing running.
    TacticData(const TacticData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene*) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    // Whether the person has kinds for a scene of that kind (a SceneType).
    bool HasTacticSequences(int sceneKind) const;

    // --- The running kind -------------------------------------------------
    TacticType GetCurrentTactic() const { return static_cast<TacticType>(m_currentTactic); }
    bool HasCurrentTactic() const { return m_currentTactic != TacticType_None; }
    // A kind running is first cleared (its finished time stamped); a kind
    // other than none then starts now, with no timeout.
    void SetCurrentTactic(TacticType type);
    void ClearCurrentTactic();
    float GetTimeCurrentTacticStarted() const { return m_timeCurrentTacticStarted; }
    float GetTimeCurrentTacticTimeout() const { return m_timeCurrentTacticTimeout; }
    void SetTimeCurrentTacticTimeout(float time) { m_timeCurrentTacticTimeout = time; }

    float GetTacticFinishedTime(TacticType type) const;
    void SetTacticFinishedTime(TacticType type, float time) { m_finished[type] = time; }
    float GetTacticBanTime(TacticType type) const;
    void SetTacticBanTime(TacticType type, float time) { m_bans[type] = time; }
    void ClearTacticBans() { m_bans.clear(); }

    // --- Task throttles ---------------------------------------------------
    float GetTaskThrottleTime(int task) const;
    // The task may run again after the seconds, give or take a quarter;
    // -1 leaves it free.
    void ThrottleTask(int task, float seconds);
    // The next target choice: after exactly the seconds, or at once.
    void SetChooseTargetThrottle(float seconds);
    void ClearChooseTargetThrottle();

    // --- Enemies and friends (the last enemy query) -------------------------
    using Sighting = std::pair<MID, float>;  // MID, squared distance
    MID GetNearestEnemy() const;
    float GetNearestEnemyDistance() const;
    // The entries with min^2 <= squared distance <= max^2.
    int CountEnemiesInRange(float min, float max) const;
    int CountFriendsInRange(float min, float max) const;

    // --- Reset groups -------------------------------------------------------
    void ResetTargetSettings();
    // Threshold 1 and share 0: a fresh test.
    void ResetObstacleState();
    void ResetWeaponChoice();
    void ResetDistanceBands();
    void ResetCover();
    void ResetRocketState();
    void ResetBulletsFiredState();
    void ResetConstructionState();

    // Counts of the last enemy query, by what they are.
    struct Counts
    {
        int enemyPersons = 0;
        int friendlyPersons = 0;
        int enemyTurrets = 0;
        int friendlyTurrets = 0;
        int enemyFliers = 0;
        int friendlyFliers = 0;
        int enemyMechs = 0;
        int friendlyMechs = 0;
    };

    // --- Template settings ------------------------------------------------
    bool m_tacticsDisabled = false;
    std::vector<int> m_groundTactics;
    std::vector<int> m_pilotTactics;
    float m_wimpOutHealthPercent = 0.4f;
    int m_meleeWeaponFireType = 7;
    bool m_bailOutIfFriendlyObstacle = false;

    // --- The enemy picture (not saved) ----------------------------------------
    float m_timeNextEnemyDetect = -1.0f;
    std::vector<Sighting> m_enemies;
    std::vector<Sighting> m_friends;
    Ogre::Vector3 m_threatDirection = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_enemyCentre = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_friendCentre = Ogre::Vector3::ZERO;
    Counts m_counts;

    // --- Target settings of the running kind ---------------------------------
    int m_currentTacticWeaponType = 0;
    bool m_correctWeaponEquipped = false;
    bool m_hasRadar = false;
    bool m_considerDirection = false;
    bool m_considerDistance = false;
    bool m_considerDamage = false;
    bool m_stickyTarget = false;
    float m_distPickClosestTargetThreshold = -1.0f;
    bool m_noNearbyFriendlies = false;
    float m_distNearCutoff = -1.0f;
    float m_distFarCutoff = -1.0f;
    float m_secUpdateTarget = 1.0f;
    Ogre::Vector3 m_findTargetNearPos = Ogre::Vector3::ZERO;
    // A score factor by the kind of the target (a MobileType).
    std::map<int, float> m_chanceMods;
    bool m_targetMech = true;
    bool m_noBuildingsIfTroopsPresent = false;
    int m_closeTargetReactionType = CloseTargetReaction_None;

    // --- Obstacles and distance bands ---------------------------------------
    float m_percentDistObstacleThreshold = 0.0f;
    float m_percentDistObstacle = 1.0f;
    float m_timeDistObstacleUpdated = -1.0f;
    float m_distTooClose = 0.0f;
    float m_distClose = 0.0f;
    float m_distFar = 0.0f;
    float m_distTooFar = 0.0f;

    // --- Cover ---------------------------------------------------------------
    // The cover claimed (zero: none).
    Ogre::Vector3 m_coverPosition = Ogre::Vector3::ZERO;
    float m_timeTookCover = -1.0f;
    float m_timeChoseCover = -1.0f;
    float m_secStayInCover = 0.0f;
    int m_strafeFromBehindCoverAction = 0;
    float m_timeAchievedTargetLos = -1.0f;

    // --- Fire ------------------------------------------------------------------
    bool m_useFireBurst = false;
    // The last line-of-fire result of the fire task (not saved).
    int m_lastLineOfFire = 0;

    // --- Strafing, rockets, incoming bullets ----------------------------------
    int m_strafeAction = 0;
    float m_timeStrafeBegan = -1.0f;
    int m_numRocketsFired = 0;
    float m_timeLastRocketFired = -1.0f;
    Ogre::Vector3 m_clearFirePosition = Ogre::Vector3::ZERO;
    MID m_clearFireMID = 0;
    Ogre::Vector3 m_posAvgBulletsFiredFrom = Ogre::Vector3::ZERO;
    float m_timeLastUpdatedBulletsFiredFrom = -1.0f;
    float m_timeLastDetectedBullets = -1.0f;

    // --- Turret construction ---------------------------------------------------
    Ogre::Vector3 m_posConstructedTurret = Ogre::Vector3::ZERO;
    bool m_arrivedAtConstructionSpot = false;
    bool m_constructionBegan = false;
    bool m_constructionComplete = false;

    // --- Ray and summoning ---------------------------------------------------------
    // When the person's ray first struck a shield and came back at it; -1 never.
    float m_timeRayReflectDamage = -1.0f;
    int m_numExecTacticSummon = 0;
    int m_numCreaturesToSummon = 0;
    int m_numCreaturesSummoned = 0;
    // Where the next summon is to appear (zero: not chosen yet).
    Ogre::Vector3 m_posSummon = Ogre::Vector3::ZERO;
    float m_timeSummonComplete = -1.0f;
    float m_healthPercentSummonComplete = 0.0f;

    // --- Interrupt clocks -----------------------------------------------------------
    float m_timeLastUseShieldGunInterruptCheck = -1.0f;
    float m_timeLastStandAndMeleeInterruptCheck = -1.0f;

    // A summon appeared: one more, and the place is used up.
    void CountSummon()
    {
        ++m_numCreaturesSummoned;
        m_posSummon = Ogre::Vector3::ZERO;
    }

private:
    int m_currentTactic = TacticType_None;
    float m_timeCurrentTacticStarted = -1.0f;
    float m_timeCurrentTacticTimeout = -1.0f;
    std::map<int, float> m_finished;
    std::map<int, float> m_bans;
    std::map<int, float> m_throttles;
};
