#pragma once
#include <OgreVector.h>

#include "story/HoloChallenge.h"

// The race: a glowing target appears on the platform, the challenger runs
// into it, the next one appears a moment later somewhere else.
class HoloChallengeRace : public HoloChallenge
{
public:
    void LoadState(const XmlElement& element) override;
    void SaveState(XmlElement& element) const override;
    void Reset() override;
    void Update(int stage, float dt, MID challenger) override;
    bool IsChallengeFailed(MID challenger) const override { return HasFallenOff(challenger); }
    void OnSceneDeactivated() override;
    void OnTargetDestroyed() override;
    void OnChallengeComplete(MID challenger) override { RemoveTarget(); }
    void OnChallengeFailed(MID challenger) override { RemoveTarget(); }

    // Where the next target stands: the first one at its fixed place, the
    // others drawn from the platform's places (one fewer on easy) more than
    // 5 from the challenger.
    Ogre::Vector3 PickTargetPosition(MID challenger) const;
    const Ogre::Vector3& GetTargetPosition() const { return m_targetPosition; }
    bool HasTarget() const { return m_hasTarget; }

private:
    void PlaceTarget(MID challenger);
    void CreateTarget(bool withSound);
    void RemoveTarget();

    bool m_hasTarget = false;
    Ogre::Vector3 m_targetPosition = Ogre::Vector3::ZERO;
    float m_timeLastTargetPickUp = -1.0f;
};
