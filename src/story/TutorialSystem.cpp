#include "story/TutorialSystem.h"

#include "ai/ActivityData.h"
#include "ai/ActivityWorld.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "render/CameraSystem.h"
#include "story/ConversationTopic.h"

TutorialSystem::TutorialSystem() = default;

TutorialSystem::~TutorialSystem() = default;

void TutorialSystem::Init()
{
    LogMsg("TutorialSystem::Init", 3);
    LoadXML(XML::OpenDocument(kSpreadsheetFolder + std::string("tutorial.xml"), "tutorials"));
}

void TutorialSystem::LoadXML(const XmlElement& element)
{
    for (const char* kind : {"holo_challenge_race", "holo_challenge_shoot", "holo_challenge_melee"})
        for (const XmlElement& child : element.Children(kind))
        {
            auto challenge = std::make_unique<HoloChallenge>();
            challenge->LoadXML(child);
            m_holoChallenges.push_back(std::move(challenge));
        }
}

const HoloChallenge* TutorialSystem::GetHoloChallenge(int type) const
{
    for (const auto& challenge : m_holoChallenges)
        if (challenge->GetType() == type)
            return challenge.get();
    GAME_ASSERT_FAIL();
    return nullptr;
}

void TutorialSystem::SetTutorialStep(const ConversationTopic& topic, int conversationId)
{
    m_solvedFunction = topic.tutorialSolved;
    m_stepConversation = conversationId;
}

bool TutorialSystem::IsTutorialStepActive(bool grace) const
{
    if (m_solvedFunction != 0)
        return true;
    return grace && m_timeLastStepSolved >= 0.0f && GameNow() < m_timeLastStepSolved + 1.0f;
}

void TutorialSystem::SetHoloStage(int stage)
{
    m_holoStage = stage;
    m_timeHoloStageBegan = TimeSystem::Get()->GetGameTime();
}

void TutorialSystem::Tick(float dt) {}

template <class Io>
void TutorialSystem::Fields(Io& io)
{
    io.Field("m_bShowedEMPIndicator", m_bShowedEMPIndicator, Omit(false));
    io.Field("m_bShowedTeleportationDriveIndicator", m_bShowedTeleportationDriveIndicator, Omit(false));
    io.Field("m_bQueueFlightInstruction", m_bQueueFlightInstruction, Omit(false));
}

XmlElement TutorialSystem::SaveState()
{
    return FieldWriter<TutorialSystem>::Save(*this, "TutorialSystem");
}

void TutorialSystem::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

void TutorialSystem::ResetState()
{
    m_bShowedEMPIndicator = false;
    m_bShowedTeleportationDriveIndicator = false;
    m_bQueueFlightInstruction = false;
}

void TutorialSystem::AbandonFlightInstruction()
{
    if (m_flightInstructorMID == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("TutorialSystem::AbandonFlightInstruction", 3);
    const ActivityWorld* world = ActivityWorld::Get();
    if (ActivityData* activity = world ? world->GetActivityData(world->GetMobile(m_flightInstructorMID)) : nullptr)
        activity->StartActivity(ActivityData::Activity_ReturnToHomeBase);
    m_flightInstructorMID = 0;
    m_instructorShipMID = 0;
    m_solvedFunction = 0;
}

void TutorialSystem::OnInstructorShipHit(Mobile* ship, Mobile* other)
{
    if (!ship || !other)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_step < 48 || m_step > 50 || m_instructorShipMID == 0 || ship->GetMID() != m_instructorShipMID)
        return;
    if (!CameraSystem::Get()->IsWatchingMID(other->GetMID()))
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    if (m_timeLastInstructorShipHit >= 0.0f && now - m_timeLastInstructorShipHit < 3.0f)
        return;
    m_timeLastInstructorShipHit = now;
    ++m_instructorShipHits;
}
