#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"
#include "story/MirrorDesc.h"

class Mobile;
namespace Ogre
{
class Light;
}
namespace particles
{
class ParticleEffect;
}

// The light-beam puzzle of the monolith: a grid of mirror devices that the
// player turns, a statue the beam must reach, and the puzzle's progress. Its
// layout comes with the saved state of the scene script that hosts it.
class MirrorPuzzle : public XML
{
public:
    template <class Io>
    void Fields(Io& io);
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

    // The player walked into the monolith: the first call starts the puzzle
    // and shows its mirrors facing their directions.
    void Begin();
    bool IsBegun() const { return m_timeActivated != -1.0f; }
    // Game time at which the puzzle began; -1 before.
    float GetTimeActivated() const { return m_timeActivated; }
    // Seconds from the beginning until the roof is open and the beam falls.
    float GetStartDelay() const { return m_startDelay; }
    bool IsSolved() const { return m_solved; }
    bool IsRewardGiven() const { return m_rewardGiven; }
    MID GetStatueMID() const { return m_statueMID; }

    // The device's mirror turns to its next direction, which is answered;
    // None when it cannot turn (a solved puzzle, a stuck mirror).
    int UseMirrorDevice(const Mobile* device);
    // The direction the device's mirror faces; None with an assertion for a
    // device that is no mirror of the puzzle.
    int GetMirrorDirection(const Mobile* device) const;
    // A turning mirror arrived: the beam is to be worked out again.
    void RequestBeamUpdate() { m_beamUpdateRequested = true; }
    bool IsBeamUpdateRequested() const { return m_beamUpdateRequested; }
    // The scene came back: a begun puzzle shows its mirrors again.
    void OnSceneActivated();
    // Each frame of the scene: the beam is worked out again when asked, 6 s
    // after the puzzle began at the earliest, until the reward is given.
    void Update();
    // The scene went: the beam and the statue's glow go with its graphics.
    void ClearBeamData();

    // The mirror device of a cell (rows 1..4 from the north, columns 1..5
    // from the west); null outside the grid.
    Mobile* GetMirrorAt(int row, int column) const;
    // The beam's way from the sky onto the source mirror and from mirror to
    // mirror; true when it differs from the beam shown.
    bool ComputeBeam();
    // One effect per point of the beam, each aimed at the next point.
    void ShowBeam();
    void DestroyBeam();
    const std::vector<Ogre::Vector3>& GetBeamPoints() const { return m_beamPoints; }
    size_t GetBeamEffectCount() const { return m_beamEffects.size(); }
    // Where a beam travelling in the direction leaves a mirror facing the
    // other (MirrorDirection); None when the mirror stops it.
    static int Reflect(int beam, int mirror);

    // The statue wakes (glow and light) and may talk; the beam is done.
    void ActivateStatue();
    void DeactivateStatue();
    // The Rune of Summoning is laid out for the player.
    void GiveRuneOfSummoning();
    bool IsStatueActive() const { return m_statueCurrentlyActivated; }

private:
    MirrorDesc* FindMirror(MID device);
    void SetUpMirrorDevices();

    float m_timeActivated = -1.0f;
    bool m_solved = false;
    std::vector<MirrorDesc> m_mirrors;
    MID m_statueMID = 0;
    bool m_statueCurrentlyActivated = false;
    bool m_statueEverActivated = false;
    bool m_rewardGiven = false;
    bool m_beamUpdateRequested = false;
    float m_startDelay = 6.0f;
    particles::ParticleEffect* m_statueEffect = nullptr;
    Ogre::Light* m_statueLight = nullptr;
    std::vector<Ogre::Vector3> m_beamPoints;
    std::vector<particles::ParticleEffect*> m_beamEffects;
    float m_lastBeamUpdate = -1.0f;
};
