#pragma once
#include "core/Singleton.h"
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <OgreVector.h>

#include "core/SavedSystem.h"
#include "core/XML.h"
#include "story/DreamSequenceDesc.h"
#include "story/UnstableWormholeDesc.h"
#include "strategy/TimeLine.h"

// The story: the unstable wormholes that open as the player rises, the
// dreams they lead to, the factions' time lines, the runes' story effects
// (the Continuum's stilled world, the comet strike, the path of the sun or
// the void) and the texts the next fade shows.
class Landscape;
class Mobile;
class Person;
class Scene;
class Wormhole;

class StorySystem : public XML, public SavedSystem, public Singleton<StorySystem>
{
public:
    StorySystem();
    ~StorySystem() override;

    // Reads the unstable wormholes, dreams and time lines of story.xml.
    void Init();
    // Reads the story's lists from a "StorySystem" element (story.xml's root).
    void LoadXML(const XmlElement& root) override;
    void Tick();
    // The running state back to the start of a game; the story's lists stay.
    void Reset();

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { Reset(); }

    // --- Time lines (faction ids) ---
    // The faction's time line; null (reported) when story.xml has none.
    const TimeLine* GetTimeLine(int faction) const;
    // The entry at the index; null (reported) without time line or outside it.
    const TimeLineEvent* GetTimeLineEntry(int faction, int index) const;
    // How many entries of the faction's time line were revealed.
    int GetTimeLineProgress(int faction) const;
    bool HasUnshownTimeLineEntry(int faction) const;
    // Reveals the next entry and answers its index; -1 (reported) for no
    // faction or nothing left to reveal.
    int AdvanceTimeLine(int faction);
    // The next entry of the faction's time line waits for the loading screen,
    // with a drop ship's descent (an invasion force was launched).
    void QueueTimeLine(int faction);
    bool HasQueuedTimeLine() const { return m_eQueuedTimeLineEvent != 0; }
    bool GetQueuedTimeLine(int& faction, int& index, bool& dropShipDescent) const;
    void ClearQueuedTimeLine();
    // An object entered a landscape: an alien planet of the Alien time line
    // queues its entry and reveals the line up to it.
    void OnEnterLandscape(Mobile* mobile, Landscape* landscape);

    // --- The story text the next fade-out shows, then consumes ---
    const std::string& GetStoryText() const { return m_storyText; }
    void SetStoryText(const std::string& textId) { m_storyText = textId; }
    bool HasStoryText() const { return !m_storyText.empty(); }
    void ClearStoryText() { m_storyText.clear(); }

    // Whether the player's person stands in a landscape that is no resource
    // planet: the planets of the story.
    bool IsPlayerOnNonResourcePlanet() const;

    // --- Unstable wormholes ---
    // Every 10.63 s of game time: the first entry of story.xml that the
    // player's rank and story flags allow opens, with its mission, while no
    // unstable wormhole is open and none collapsed in the last half hour.
    void CheckForNewUnstableWormhole();
    // Makes and places both ends of the entry's wormhole; the first end, or
    // null when the data is faulty.
    Wormhole* CreateNewWormhole(const UnstableWormholeDesc* desc);
    // A ship came out of a wormhole's tunnel: the player's ship leaving an
    // unstable wormhole whose rune he holds collapses it.
    void OnExitWormhole(Scene* tunnel, Mobile* ship);
    // The newest entry's wormhole that is open (its two star systems joined),
    // and that entry; null when none is.
    Wormhole* GetUnstableWormhole() const;
    const UnstableWormholeDesc* GetUnstableWormholeDesc() const;

    // --- Dream sequences ---
    // The player lives the named dream in its spirit creature; true when it
    // began.
    bool BeginDreamSequence(const std::string& planet);
    // Control goes back to the object that had it; without that object the
    // dream stays running.
    void EndDreamSequence();
    // The dream's creature died: the dream ends (true); false for any other.
    bool OnSpiritCreatureKilled(Mobile* mobile);
    // Ends the dream once its time is up.
    void CheckDreamSequenceEnd();
    // The camera was made: the dream's black-and-white view and the
    // Continuum's effects come back.
    void ApplyDreamSequenceView();
    const DreamSequenceDesc* GetDreamSequenceDesc(const std::string& planet) const;
    bool IsDreamSequenceActive() const { return m_curDreamSequence != nullptr; }
    float GetDreamSequenceStartTime() const { return m_timeDreamSequenceStart; }
    float GetDreamSequenceDuration() const { return m_curDreamSequence ? m_curDreamSequence->m_duration : -1.0f; }
    MID GetSpiritCreature() const { return m_midSpiritCreature; }

    // --- The Continuum ---
    // Switching it on stills the world around the player, clears the shots,
    // silences the soundtrack and makes the world echo and blur; switching it
    // off brings sound and view back.
    void SetContinuum(bool on);
    bool IsContinuumActive() const { return m_bIsRuneOfTheContinuumActive; }
    void ApplyContinuumView(bool on);
    // Leaving a scene ends the Continuum and the comet strike, comets in
    // flight included.
    void OnSceneDeactivated();

    // --- The comet strike ---
    // Nine comets around a point of the current planet surface, one a second,
    // each exploding two seconds after its launch.
    void BeginCelestialOblivion(const Ogre::Vector3& centre);
    void EndCelestialOblivion();
    void SelectCometTargets(const Ogre::Vector3& centre);
    void UpdateCometLaunches();
    bool GetCometImpactPosition(Ogre::Vector3& position, Scene* scene);
    void UpdateCometExplosions();

    // --- The path of the sun or the void ---
    // The path's marker is placed 1500 s of game time from now.
    void QueuePathToAlienStellar();
    // Places the marker of the rune the player chose, with its mission.
    void BeginPathToAlienStellar();
    void CreatePathOfTheSun();
    void CreatePathOfTheVoid();
    // The marker beyond the reach of any jump drive; 0 while there is none.
    MID GetPathOfTheSunOrVoid() const { return m_midPathOfTheSunOrVoid; }

private:
    void CreatePathMarker(const char* templateName);

    // story.xml
    std::vector<std::unique_ptr<UnstableWormholeDesc>> m_unstableWormholes;
    std::vector<std::unique_ptr<DreamSequenceDesc>> m_dreamSequences;
    std::map<int, TimeLine> m_timeLines;

    // The running state.
    float m_tmLastNewUnstableWormholeCheck = -1.0f;
    float m_tmUnstableWormholeCollapse = -1.0f;
    float m_timeDreamSequenceStart = -1.0f;
    const DreamSequenceDesc* m_curDreamSequence = nullptr;
    MID m_midSpiritCreature = 0;
    MID m_midReturnControlDreamSeq = 0;
    bool m_bIsRuneOfTheContinuumActive = false;
    float m_tmCelestialOblivionActivated = -1.0f;
    Ogre::Vector3 m_posCenterCelestialOblivion = Ogre::Vector3::ZERO;
    std::deque<MID> m_listCometTarget;
    int m_nNumCometsCreated = 0;
    // Where and when the comets in flight explode, oldest first.
    std::deque<std::pair<Ogre::Vector3, float>> m_cometExplosions;
    MID m_midPathOfTheSunOrVoid = 0;
    std::string m_storyText;
    std::map<int, int> m_timeLineProgress;
    int m_eQueuedTimeLineEvent = 0;
    int m_iQueuedTimeLineEvent = 0;
    bool m_bDropShipDescent = false;
};
