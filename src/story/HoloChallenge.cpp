/*
 * Loads the settings shared by the holo-room challenges and handles a challenger who drops off the
 * platform. Fields pairs each XML key with its member, and LoadXML adds the camera intro when
 * there is one. CheckFall records a fall as a story flag in the challenger's mission data and
 * HasFallenOff reads it from there, so the two share that flag and no member of this class.
 */
#include "story/HoloChallenge.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "render/PersonCamIntro.h"
#include "story/ConversationWorld.h"
#include "story/TutorialWorld.h"

// Indexed by HoloChallengeType, so the order must follow the enum: "Race" has to stay at 1.
const char* const HoloChallengeTypeName[] = {"None", "Race", "Shoot", "Melee", ""};

// Indexed by HoloStage in the same way, from "None" at 0 to "Done" at 14.
const char* const HoloStageName[] = {
    "None",
    "Beginning",
    "ActivateTeleporter",
    "EnterHoloRoom",
    "PostEnterHoloRoom",
    "CameraIntro",
    "TalkSimulatorIntro",
    "ChallengeBegin",
    "ChallengeUnderway",
    "ChallengeFailed",
    "ChallengeComplete",
    "TalkSimulatorFailed",
    "TalkSimulatorComplete",
    "ExitHoloRoom",
    "Done",
    "",
};

namespace
{
// Below this height a challenger has fallen off the platform.
constexpr float kFallHeight = -200.0f;
}

HoloChallenge::HoloChallenge() = default;

HoloChallenge::~HoloChallenge() = default;

template <class Io>
void HoloChallenge::Fields(Io& io)
{
    io.Enum("type", m_type, HoloChallengeTypeName, kRequired);
    io.Field("entry_teleporter_number", m_entryTeleporterNumber, kRequired);
    io.Field("entry_teleport_position", m_entryTeleportPosition, kRequired);
    io.Field("skybox", m_skybox);
    io.Field("ambient_colour", m_ambientColour, kRequired);
    io.Field("player_light_colour", m_playerLightColour, kRequired);
    io.Field("soundtrack", m_soundtrack);
    io.Field("soundtrack_volume", m_soundtrackVolume);
    io.Field("intro_conversation_script", m_introConversationScript, kRequired);
    io.Field("failed_conversation_script", m_failedConversationScript, kRequired);
    // The key is spelt as the spreadsheets have always had it.
    io.Field("comleted_conversation_script", m_completedConversationScript, kRequired);
    io.Field("sec_time_limit", m_secTimeLimit, kRequired);
    io.Field("num_targets_to_complete", m_numTargetsToComplete, kRequired);
}

void HoloChallenge::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
    // The intro object is made only for an element that has one, so GetPersonCamIntro returns null
    // for a challenge loaded without it.
    if (element.GetChild("person_cam_intro"))
    {
        m_personCamIntro = std::make_unique<PersonCamIntro>();
        XML::ReadObject(element, "person_cam_intro", *m_personCamIntro, true);
    }
}

void HoloChallenge::CheckFall(int stage, MID challenger) const
{
    const ConversationWorld* world = ConversationWorld::Get();
    // A height of exactly -200 still counts as on the platform; -200.5 is a fall.
    if (challenger == 0 || world->GetPosition(challenger).y >= kFallHeight)
        return;
    TutorialWorld* tutorial = TutorialWorld::Get();
    tutorial->PlaceMobile(challenger, m_entryTeleportPosition, Ogre::Quaternion::IDENTITY);
    tutorial->PlayTeleportEffect(challenger);
    tutorial->SetPersonCameraPitch(0.0f);
    // In the other stages a fall has no lasting result: the challenger is put back and no flag is
    // set.
    if (stage != HoloStage_ChallengeUnderway)
        return;
    if (MissionData* data = MissionSystem::GetMissionDataOf(challenger))
        data->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_FellOffPlatform"));
}

bool HoloChallenge::HasFallenOff(MID challenger)
{
    const MissionData* data = MissionSystem::GetMissionDataOf(challenger);
    // A challenger without mission data counts as not fallen.
    return data && data->HasStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_FellOffPlatform"));
}
