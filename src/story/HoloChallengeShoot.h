#pragma once
#include <OgreVector.h>

#include "story/HoloChallenge.h"

// The shooting gallery: one unarmed holo target at a time appears on the
// platform facing the challenger; each one shot down brings the next.
class HoloChallengeShoot : public HoloChallenge
{
public:
    void LoadState(const XmlElement& element) override;
    void SaveState(XmlElement& element) const override;
    void Reset() override { m_shootTargetMID = 0; }
    void PrepareChallenger(MID challenger) override;
    void BeginChallenge(MID challenger) override { SpawnTarget(challenger); }
    void Update(int stage, float dt, MID challenger) override;
    bool IsChallengeFailed(MID challenger) const override { return HasFallenOff(challenger); }
    void OnSceneDeactivated() override { RemoveTarget(); }
    void OnChallengeComplete(MID challenger) override { RemoveTarget(); }
    void OnChallengeFailed(MID challenger) override { RemoveTarget(); }

    // A place drawn from the platform's five, at the height of a person of
    // the scene's scale.
    static Ogre::Vector3 PickTargetPosition();
    MID GetShootTargetMID() const { return m_shootTargetMID; }

private:
    void CheckTarget(MID challenger);
    void SpawnTarget(MID challenger);
    void RemoveTarget();

    MID m_shootTargetMID = 0;
};
