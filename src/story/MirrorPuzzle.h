#pragma once
#include <vector>

#include "core/XML.h"
#include "story/MirrorDesc.h"

class Mobile;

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
};
