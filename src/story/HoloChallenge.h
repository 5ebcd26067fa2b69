#pragma once
#include <memory>
#include <string>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "core/XML.h"

class PersonCamIntro;

// The kinds of holo-room challenge.
enum HoloChallengeType
{
    HoloChallenge_None = 0,
    HoloChallenge_Race = 1,
    HoloChallenge_Shoot = 2,
    HoloChallenge_Melee = 3,
};
extern const char* const HoloChallengeTypeName[];

// The stages of a visit to the holo room.
enum HoloStage
{
    HoloStage_None = 0,
    HoloStage_Beginning = 1,
    HoloStage_ActivateTeleporter = 2,
    HoloStage_EnterHoloRoom = 3,
    HoloStage_PostEnterHoloRoom = 4,
    HoloStage_CameraIntro = 5,
    HoloStage_TalkSimulatorIntro = 6,
    HoloStage_ChallengeBegin = 7,
    HoloStage_ChallengeUnderway = 8,
    HoloStage_ChallengeFailed = 9,
    HoloStage_ChallengeComplete = 10,
    HoloStage_TalkSimulatorFailed = 11,
    HoloStage_TalkSimulatorComplete = 12,
    HoloStage_ExitHoloRoom = 13,
    HoloStage_Done = 14,
};
extern const char* const HoloStageName[];

// One holo-room challenge of the tutorial spreadsheet: where its teleporter
// leads, how the room looks and sounds, the holo simulator's scripts, its
// time limit and targets. The tutorial system owns one of each kind for the
// whole run and walks the active one through the visit's stages; each kind
// places and counts its own targets.
class HoloChallenge : public XML
{
public:
    HoloChallenge();
    ~HoloChallenge() override;
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // Its own keys in the tutorial's save element.
    virtual void LoadState(const XmlElement& element) {}
    virtual void SaveState(XmlElement& element) const {}
    virtual void Reset() {}
    // The challenger is made ready once he stands in the room (items).
    virtual void PrepareChallenger(MID challenger) {}
    virtual void BeginChallenge(MID challenger) {}
    virtual void Update(int stage, float dt, MID challenger) {}
    virtual bool IsChallengeComplete(MID challenger) const { return false; }
    virtual bool IsChallengeFailed(MID challenger) const { return false; }
    virtual void OnSceneActivated() {}
    virtual void OnSceneDeactivated() {}
    virtual void OnTargetDestroyed() {}
    virtual void OnChallengeComplete(MID challenger) {}
    virtual void OnChallengeFailed(MID challenger) {}

    int GetType() const { return m_type; }
    int GetEntryTeleporterNumber() const { return m_entryTeleporterNumber; }
    const Ogre::Vector3& GetEntryTeleportPosition() const { return m_entryTeleportPosition; }
    const PersonCamIntro* GetPersonCamIntro() const { return m_personCamIntro.get(); }
    const std::string& GetSkybox() const { return m_skybox; }
    const Ogre::ColourValue& GetAmbientColour() const { return m_ambientColour; }
    const Ogre::ColourValue& GetPlayerLightColour() const { return m_playerLightColour; }
    const std::string& GetSoundtrack() const { return m_soundtrack; }
    float GetSoundtrackVolume() const { return m_soundtrackVolume; }
    const std::string& GetIntroConversationScript() const { return m_introConversationScript; }
    const std::string& GetFailedConversationScript() const { return m_failedConversationScript; }
    const std::string& GetCompletedConversationScript() const { return m_completedConversationScript; }
    // Seconds the challenge may take; -1 for no limit.
    float GetSecTimeLimit() const { return m_secTimeLimit; }
    // Targets to hit; 0 when targets are not counted.
    int GetNumTargetsToComplete() const { return m_numTargetsToComplete; }

protected:
    // Race and shoot: a challenger who fell off the platform is put back at
    // the entry; during the challenge the fall fails it.
    void CheckFall(int stage, MID challenger) const;
    // Whether the challenger carries the mark of a fall off the platform.
    static bool HasFallenOff(MID challenger);

private:
    int m_type = HoloChallenge_None;
    int m_entryTeleporterNumber = -1;
    Ogre::Vector3 m_entryTeleportPosition = Ogre::Vector3::ZERO;
    std::unique_ptr<PersonCamIntro> m_personCamIntro;
    std::string m_skybox;
    Ogre::ColourValue m_ambientColour = Ogre::ColourValue::Black;
    Ogre::ColourValue m_playerLightColour = Ogre::ColourValue(0.5f, 0.5f, 0.5f, 1.0f);
    std::string m_soundtrack;
    float m_soundtrackVolume = 0.6f;
    std::string m_introConversationScript;
    std::string m_failedConversationScript;
    std::string m_completedConversationScript;
    float m_secTimeLimit = -1.0f;
    int m_numTargetsToComplete = 0;
};
