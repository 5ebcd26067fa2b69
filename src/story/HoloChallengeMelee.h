/*
 * Declares a challenge that follows its targets by id, while target places and barriers come from
 * XML and outlast a reset.
 */
#pragma once
#include <set>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "story/HoloChallenge.h"

// The melee fight: armed holo targets at fixed places behind wall barriers;
// the challenger fights with a gun and his faction's melee weapon.
class HoloChallengeMelee : public HoloChallenge
{
public:
    void LoadXML(const XmlElement& element) override;
    void LoadState(const XmlElement& element) override;
    void SaveState(XmlElement& element) const override;
    void Reset() override;
    void PrepareChallenger(MID challenger) override;
    void BeginChallenge(MID challenger) override;
    void Update(int stage, float dt, MID challenger) override;
    bool IsChallengeFailed(MID challenger) const override { return HasFallenOff(challenger); }
    void OnSceneActivated() override;
    // Leaving the scene deletes the targets as well as forgetting them.
    void OnSceneDeactivated() override { RemoveTargets(); }
    void OnChallengeComplete(MID challenger) override { RemoveTargets(); }
    void OnChallengeFailed(MID challenger) override;

    const std::set<MID>& GetTargets() const { return m_targets; }
    const std::vector<Ogre::Vector3>& GetTargetPositions() const { return m_targetPositions; }
    const std::vector<Ogre::Vector3>& GetBarrierPositions() const { return m_barrierPositions; }
    const std::vector<Ogre::Quaternion>& GetBarrierOrientations() const { return m_barrierOrientations; }

private:
    void RemoveTargets();
    void ShowHints(MID challenger);

    // Ids of targets not yet found missing. A set, so that ids read from a save cannot double
    // those already held.
    std::set<MID> m_targets;
    std::vector<Ogre::Vector3> m_targetPositions;
    // Entry i belongs with entry i of m_barrierOrientations; BeginChallenge places no barriers
    // when the sizes differ.
    std::vector<Ogre::Vector3> m_barrierPositions;
    std::vector<Ogre::Quaternion> m_barrierOrientations;
    // This flag and the next limit their hints to one showing until Reset clears them.
    bool m_showedLowHealthHint = false;
    bool m_showedStoredEffectHint = false;
};
