#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

class AlienHomeSceneScript;
class AlaydroSceneScript;
class WatchCam;

// The story's cut-scenes, saved by these names (index = value).
enum StoryCamSequence
{
    StoryCamSequence_None = 0,
    StoryCamSequence_StatueRiddleComplete = 1,
    StoryCamSequence_MirrorPuzzleComplete = 2,
    StoryCamSequence_AltarOfSunAndVoid = 3,
    StoryCamSequence_AlienMotherShipWormhole = 4,
    StoryCamSequence_AlienArena = 5,
    StoryCamSequence_BattleMasterDeath = 6,
    StoryCamSequence_EndingSpaceView = 7,
    StoryCamSequence_EndingAlaydroView = 8,
    StoryCamSequence_EndingFactionView = 9,
};
extern const char* const StoryCamSequenceName[];

// Story camera sequences. While a sequence runs the game plays it in story
// mode: game time stands still, the AI and the bullets rest, the player's
// controls are ignored and a watch camera follows the sequence's object
// along its camera sequence, step by step, with captions and its own sound.
// A sequence is begun at once or queued to begin after a delay, once no
// conversation is open and no scene switch is under way.
class StoryCamSystem : public XML, public SavedSystem, public Singleton<StoryCamSystem>
{
public:
    StoryCamSystem();
    ~StoryCamSystem() override;

    void Init();
    // The queued sequence's begin, then the running sequence's frame.
    void Tick(float dt);
    void BeginQueuedSequence();
    void UpdateSequence(float dt);

    // The sequence begins at game time now + delay; it replaces (with an
    // assertion) a sequence queued before.
    void QueueStoryCamSequence(int sequence, float delay);
    void BeginStoryCamSequence(int sequence);
    // The camera watches the object the player controlled when the sequence
    // began again.
    void ReturnControlToPlayer();

    // Whether the player's person took the rune of the sun (its story flag
    // is asked first) rather than the void's; false, asserting, when he
    // holds neither or there is no player person.
    bool HasPlayerChosenSun() const;
    // The id of the running sequence, 0 when none.
    int GetCurrentSequence() const { return m_currentSequence; }
    bool IsSequenceRunning() const { return m_currentSequence != 0; }
    bool HasQueuedSequence() const { return m_queuedSequence != 0; }
    int GetQueuedSequence() const { return m_queuedSequence; }
    float GetQueuedBeginTime() const { return m_queuedBegin; }
    int GetStep() const { return m_step; }
    float GetTimeInStep() const { return m_timeInStep; }
    MID GetReturnControl() const { return m_returnControl; }
    // The sequence runs from its first step (none for 0).
    void SetCurrentSequence(int id)
    {
        m_currentSequence = id;
        m_step = id != 0 ? 1 : 0;
    }

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;

private:
    void NextStep();
    // Back to the player; with the fade back the view comes in from black.
    void EndSequence(bool fadeBack);
    // A fault in a step: reported, and the sequence ends without the fade.
    void Abort();
    // A sequence read from a save, which kept only its id.
    void EndRestoredSequence();

    // The steps most sequences share.
    void EntryStep();
    // Fades in and puts the watch camera on the object with the camera
    // sequence; false, reported, when the object cannot be watched.
    bool SetUp(MID watched, const std::string& cameraSequence);
    void FadeOutStep();
    void ClosingStep();
    void SwitchToEndingPlace(const char* landscape, int nextSequence);
    WatchCam* GetWatchCam() const;
    // Whether the watch camera has played its camera sequence to the end
    // (also when there is no watch camera).
    bool HasCameraSequenceEnded() const;
    void AttachPlayerLightToCamera();

    // The sequences.
    void UpdateStatueRiddleComplete();
    void UpdateMirrorPuzzleComplete();
    void UpdateAltarOfSunAndVoid();
    void UpdateAlienArena();
    void UpdateAlienMotherShipWormhole(float dt);
    void UpdateBattleMasterDeath();
    void UpdateEndingSpaceView();
    void UpdateEndingFactionView();
    void UpdateEndingAlaydroView();

public:
    // The planet of the ending; 0 when the galaxy has none.
    MID FindAlienHomeworld() const;
    // The planet turns into a sun or collapses into a black hole, t seconds
    // into the view.
    void UpdateSunEnding(MID planet, float t);
    void UpdateBlackHoleEnding(MID planet, float t);
    // A new person of the template with the name, put into the current
    // scene; 0, reported, when it cannot be made.
    MID SpawnStoryPerson(const std::string& templateName, const std::string& name, const Ogre::Vector3& position,
                         const Ogre::Quaternion& orientation);
    // Every object of the current scene of that name (every object for an
    // empty name) goes at once.
    void RemoveSceneObjects(const std::string& name);

private:
    // The chosen path's sky over the last views, on a node of its own.
    void MakeEndingSky(const Ogre::Vector3& position);
    void ShowCaption(const char* text, float seconds, float position);

    AlienHomeSceneScript* GetAlienHome() const;
    AlaydroSceneScript* GetAlaydro() const;

    int m_currentSequence = 0;
    int m_step = 0;
    float m_stepStart = -1.0f;
    float m_timeInStep = 0.0f;
    MID m_returnControl = 0;
    int m_queuedSequence = 0;
    float m_queuedBegin = -1.0f;
};
