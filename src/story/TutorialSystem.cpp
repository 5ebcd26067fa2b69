#include "story/TutorialSystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/Mobile.h"
#include "core/TimeSystem.h"
#include "render/CameraSystem.h"

TutorialSystem::TutorialSystem() = default;

TutorialSystem::~TutorialSystem() = default;

void TutorialSystem::Init()
{
    LogMsg("TutorialSystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("tutorial.xml"), "tutorials");
}

void TutorialSystem::Tick(float dt) {}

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
