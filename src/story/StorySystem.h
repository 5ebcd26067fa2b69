#pragma once
#include "core/Singleton.h"
#include <deque>
#include <string>
#include <utility>

#include <OgreVector.h>

#include "core/XML.h"
#include "story/UnstableWormholeDesc.h"

// The story.
class Landscape;
class Mobile;
class Scene;
class Stellar;
class Wormhole;

class StorySystem : public XML, public Singleton<StorySystem>
{
public:
    StorySystem();
    ~StorySystem() override;

    void Init();
    void Tick();

    // Starts a named dream sequence (its scenes come with the story).
    void BeginDreamSequence(const std::string& name);
    // Whether a dream sequence runs (the HUD stays hidden then).
    bool IsDreamSequenceRunning() const { return !m_dreamSequence.empty(); }
    // The spirit creature of the dream comes with the story's scenes; none
    // is known yet.
    MID GetDreamSpiritMID() const { return 0; }
    void EndDreamSequence() { m_dreamSequence.clear(); }
    // The path to the alien star system is queued once the cartographer
    // heard of Pyroclast (the path comes with the story's runes).
    void QueuePathToAlienStellar() {}
    // The Continuum rune's time effect: switching it on clears the shots
    // from the scene, silences the soundtrack and makes the world echo and
    // blur; switching it off brings sound and view back.
    void SetContinuum(bool on);
    bool IsContinuumTimeEffectOn() const { return m_continuum; }
    // The Celestial Oblivion rune's comet strike around a point of the
    // current planet surface: nine comets, one a second, each exploding two
    // seconds after its launch.
    void BeginCelestialOblivion(const Ogre::Vector3& centre);
    void EndCelestialOblivion();
    // Leaving a scene ends the Continuum and the comet strike, comets in
    // flight included.
    void OnSceneDeactivated();
    // A ship came down on a planet. The story's landings (the planets of the
    // story, their first visits) come with the story's events: until then a
    // landing starts nothing.
    void OnEnterLandscape(Mobile* ship, Landscape* landscape) {}
    // A ship came out of a wormhole's tunnel space. The collapse of an
    // unstable wormhole behind the player comes with the story's events:
    // until then every passage stays open.
    void OnExitWormhole(Stellar* tunnel, Mobile* ship) {}
    // Whether the player's person stands in a landscape that is no resource
    // planet: the planets of the story.
    bool IsPlayerOnNonResourcePlanet() const;
    // The newest unstable wormhole that still leads somewhere (its linked
    // end exists); null when none is open.
    Wormhole* GetUnstableWormhole() const;
    // The description of that wormhole in the story's data (the flags of
    // its investigation and the objects its beacons reveal); null while the
    // story knows none.
    const UnstableWormholeDesc* GetUnstableWormholeDesc() const { return nullptr; }
    // The story caption the next fade-out shows, then consumes.
    const std::string& GetStoryText() const { return m_storyText; }
    void SetStoryText(const std::string& textId) { m_storyText = textId; }
    void ClearStoryText() { m_storyText.clear(); }
    // The time-line entry that fades show over the dark screen (key 0: none).
    void QueueTimeLine(int key, int index, bool flag);
    // Whether the faction's story time line has entries the player has not
    // seen. The time lines come with the story: until then none has.
    bool HasUnshownTimeLineEntry(int faction) const { return false; }
    int GetPendingTimeLineKey() const { return m_timeLineKey; }
    int GetPendingTimeLineIndex() const { return m_timeLineIndex; }
    bool GetPendingTimeLineFlag() const { return m_timeLineFlag; }

private:
    void ApplyContinuumView(bool on);
    void SelectCometTargets(const Ogre::Vector3& centre);
    void UpdateCometLaunches();
    bool GetCometImpactPosition(Ogre::Vector3& position, Scene* scene);
    void UpdateCometExplosions();

    std::string m_dreamSequence;
    std::string m_storyText;
    int m_timeLineKey = 0;
    int m_timeLineIndex = 0;
    bool m_timeLineFlag = false;
    bool m_continuum = false;
    // The comet strike; activation time -1 while no comets are launched.
    float m_timeCelestialOblivionActivated = -1.0f;
    Ogre::Vector3 m_centreCelestialOblivion = Ogre::Vector3::ZERO;
    std::deque<MID> m_cometTargets;
    int m_numCometsCreated = 0;
    // Where and when the comets in flight explode, oldest first.
    std::deque<std::pair<Ogre::Vector3, float>> m_cometExplosions;

public:
    // The object beyond the reach of any jump drive; 0 while the story has
    // none.
    MID GetPathOfTheSunOrVoidMID() const { return m_midPathOfTheSunOrVoid; }

private:
    MID m_midPathOfTheSunOrVoid = 0;
};
