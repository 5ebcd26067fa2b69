#pragma once
#include <vector>

#include "story/SceneScript.h"

// The star system of the alien mother ship: knows the ship and its arms,
// and opens the way to the wormhole once every arm is gone.
class AlienStellarSceneScript : public SceneScript
{
public:
    using SceneScript::SceneScript;

    void LoadState(const XmlElement& element) override;
    XmlElement SaveState(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    void Reset() override;
    // A space turret of the mother ship shot down hurts its nearest arm.
    void OnMobileKilled(Mobile* mobile, int sourceA, MID killer, int sourceB) override;

    MID GetMotherShip() const { return m_motherShip; }
    // The arm entry at the index (0 once that arm is destroyed); 0 with an
    // assertion for an index out of range.
    MID GetMotherShipArm(int index) const;
    // False without a mother ship, else whether every arm is gone.
    bool AreMotherShipArmsDestroyed() const;
    // The arm died: its entry becomes 0, and once every arm is gone the
    // mother ship's script opens the wormhole.
    void OnMotherShipArmDestroyed(MID arm);

    // One frame of the shield's fade: the shield's glow falls and the
    // wormhole's rises, half a step a second; true once both are through (a
    // missing material counts as through).
    bool LowerShieldStep(float dt);
    // The wormhole shows from now on (the time is saved; -1 while the
    // shield stands).
    void SetWormholeExposed();
    // The shield lit and the wormhole dark while the wormhole is hidden, the
    // other way round once it is exposed.
    void ShowShieldOrWormhole();

private:
    MID m_motherShip = 0;
    // In creation order; a destroyed arm's entry is 0.
    std::vector<MID> m_arms;
    float m_wormholeExposed = -1.0f;
};
