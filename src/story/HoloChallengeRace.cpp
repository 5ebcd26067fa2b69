/*
 * Keeps at most one race target standing and sets up the next one after each hit. While the
 * challenge is underway, Update calls PlaceTarget, which puts up a target at a position already
 * held or, once the pause is over, picks a new one. OnTargetDestroyed removes the target and notes
 * the time, which starts that pause. A zero m_targetPosition means that no place is chosen, so
 * code that removes a target must clear it too.
 */
#include "story/HoloChallengeRace.h"

#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "sound/SoundSystem.h"
#include "story/ConversationWorld.h"
#include "story/TutorialSystem.h"
#include "story/TutorialWorld.h"

namespace
{
// The platform's target places; the first target always stands at the first.
const Ogre::Vector3 kRacePositions[] = {
    {2003.94f, 1.36f, -20.7222f}, {2003.94f, 1.36f, 15.5875f}, {2023.03f, 1.36f, -0.0027597f},
    {1991.36f, 1.36f, -12.4518f}, {1988.11f, 1.36f, 10.3405f},
};
constexpr float kNextTargetDelay = 1.5f;
constexpr float kMinDistanceFromChallenger = 5.0f;
constexpr int kMaxDraws = 999;
}

void HoloChallengeRace::LoadState(const XmlElement& element)
{
    XML::ReadVector3(element, "race_target_position", m_targetPosition, false);
    XML::ReadFloat(element, "time_last_target_pick_up", m_timeLastTargetPickUp, false);
}

void HoloChallengeRace::SaveState(XmlElement& element) const
{
    if (m_targetPosition != Ogre::Vector3::ZERO)
        XML::WriteVector3(element, "race_target_position", m_targetPosition);
    if (m_timeLastTargetPickUp != -1.0f)
        XML::WriteFloat(element, "time_last_target_pick_up", m_timeLastTargetPickUp);
}

void HoloChallengeRace::Reset()
{
    // A target still standing when the game is reset was not cleaned up.
    if (m_hasTarget)
        GAME_ASSERT_FAIL();
    // Called even when no target stands, because it also clears a position that was loaded but not
    // yet used.
    RemoveTarget();
    m_timeLastTargetPickUp = -1.0f;
}

void HoloChallengeRace::Update(int stage, float dt, MID challenger)
{
    if (stage == HoloStage_ChallengeUnderway)
        PlaceTarget(challenger);
    // Runs in each stage, so a challenger who falls before or after the race is put back too.
    CheckFall(stage, challenger);
}

void HoloChallengeRace::PlaceTarget(MID challenger)
{
    if (m_hasTarget || TutorialSystem::Get()->GetNumTargetsLeft() <= 0)
        return;
    if (m_targetPosition != Ogre::Vector3::ZERO)
    {
        // The target of a saved game stands again, unannounced.
        CreateTarget(false);
        return;
    }
    // After a hit at 100.0 the next target comes at 101.5. The value -1 means no hit yet, and the
    // first target appears without a pause.
    if (m_timeLastTargetPickUp >= 0.0f && GameNow() < m_timeLastTargetPickUp + kNextTargetDelay)
        return;
    m_targetPosition = PickTargetPosition(challenger);
    CreateTarget(true);
}

Ogre::Vector3 HoloChallengeRace::PickTargetPosition(MID challenger) const
{
    if (challenger == 0)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    // As many left as the challenge asks for means that none has been hit yet.
    if (TutorialSystem::Get()->GetNumTargetsLeft() == GetNumTargetsToComplete())
        return kRacePositions[0];
    const Ogre::Vector3 at = ConversationWorld::Get()->GetPosition(challenger);
    // On easy only the first four places are drawn, so the last one in the table is left out.
    const int count = TutorialWorld::Get()->IsDifficultyEasy() ? 4 : 5;
    Ogre::Vector3 position = kRacePositions[0];
    for (int draw = 0; draw < kMaxDraws; ++draw)
    {
        position = kRacePositions[MathUtil::Rand() % count];
        // A place at exactly 5 is still too near and is drawn again. If no draw passes, the last
        // one is used after the assertion.
        if (position.distance(at) > kMinDistanceFromChallenger)
            return position;
    }
    GAME_ASSERT_FAIL();
    return position;
}

void HoloChallengeRace::CreateTarget(bool withSound)
{
    // If creation fails the position stays set, so the next PlaceTarget tries the same place
    // again, without sound.
    m_hasTarget = TutorialWorld::Get()->CreateRaceTarget(m_targetPosition, withSound);
}

void HoloChallengeRace::RemoveTarget()
{
    if (m_hasTarget)
        TutorialWorld::Get()->RemoveRaceTarget();
    m_hasTarget = false;
    m_targetPosition = Ogre::Vector3::ZERO;
}

void HoloChallengeRace::OnSceneDeactivated()
{
    // The target goes with the scene; its trigger is released before the
    // scene's physics is.
    RemoveTarget();
    m_timeLastTargetPickUp = -1.0f;
}

void HoloChallengeRace::OnTargetDestroyed()
{
    // This clears the position; otherwise PlaceTarget would put the target up again at the place
    // just hit.
    RemoveTarget();
    m_timeLastTargetPickUp = GameNow();
    SoundSystem* sound = SoundSystem::Get();
    sound->StopSound("tutorial/HitElectronic 8006_80_1.ogg", 0.0f);
    sound->PlaySoundStream("tutorial/HitElectronic 8006_80_1.ogg", 1, false, 0.6f);
}
