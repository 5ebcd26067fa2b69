#pragma once
#include <map>

#include <OgreVector.h>

#include "story/SceneScript.h"

// The story script of the swamp landscape of the statue riddle: the master
// statue, the riddle statues with their home positions, when they rose out
// of the ground, and the essences placed at each statue.
class AlaydroSceneScript : public SceneScript
{
public:
    using SceneScript::SceneScript;

    // The scene file's statues and their home positions.
    void LoadXML(const XmlElement& element) override;
    // The riddle check, whatever the flag.
    void OnStoryFlagAdded(Mobile* person, int flag) override;
    // Answering the master statue's greeting raises the riddle statues.
    void OnDialogSaid(Mobile* speaker, MID other, int dialog) override;
    // The swamp now and then lets a lizard climb out of the water by the
    // player.
    void OnSceneActivated() override { m_lastLizardCheck = -1.0f; }
    void OnSceneDeactivated() override { m_lastLizardCheck = -1.0f; }
    void Update(float dt) override;
    void LoadState(const XmlElement& element) override;
    XmlElement SaveState(const std::string& name) override;
    void Reset() override;

    MID GetMasterStatue() const { return m_masterStatue; }
    // Game time at which the riddle statues rose; -1 before.
    float GetTimeRiddleStatuesAppear() const { return m_timeRiddleStatuesAppear; }
    // A riddle statue's home; the zero vector with an assertion for another.
    Ogre::Vector3 GetRiddleStatuePosition(MID statue) const;
    int GetStatueEssenceCount(MID statue) const;
    // One more essence at the statue; the new count.
    int AddStatueEssence(MID statue);
    // Forgets the statue's essences.
    void ClearStatueEssence(MID statue) { m_essenceCounts.erase(statue); }
    // The riddle statues rise out of the ground to their homes.
    void RaiseRiddleStatues();
    // Once the player holds the five riddles' flags the riddle is solved and
    // its camera sequence queued.
    void CheckRiddleComplete();
    // The Rune of the Continuum appears before the master statue, once.
    void PlaceContinuumRune();
    bool HasPlacedContinuumRune() const { return m_createdRune; }
    // A lizard climbs out at the lowest ground on the circle round the
    // player when that ground lies under water; the new lizard, or 0.
    MID CheckSwampLizard();
    // The lowest ground of the points on a circle round the centre that lie
    // on the terrain; the zero vector when none does.
    Ogre::Vector3 FindLowestGroundAround(const Ogre::Vector3& centre) const;
    // A swamp lizard enters the scene at the point; its MID, or 0.
    MID SpawnSwampLizard(const Ogre::Vector3& point);

    // The saved state.
    template <class Io>
    void Fields(Io& io);

private:
    template <class Io>
    void SceneFields(Io& io);

    MID m_masterStatue = 0;
    std::map<MID, Ogre::Vector3> m_riddleStatues;
    std::map<MID, int> m_essenceCounts;
    float m_timeRiddleStatuesAppear = -1.0f;
    bool m_createdRune = false;
    // Game time of the last look for a lizard (-1: at the next frame).
    float m_lastLizardCheck = -1.0f;
};
