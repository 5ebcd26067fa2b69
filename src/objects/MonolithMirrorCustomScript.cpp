/*
 * Keeps the direction the puzzle has granted, set at once in OnUse, apart from the angle on show,
 * which Update moves towards it at a fixed rate. The puzzle decides what a use does; a refused use
 * leaves both as they were and only tells the player. Reaching the target asks the puzzle for a
 * new beam, and ShowAngle puts the angle on the mirror's scene node.
 */
#include "objects/MonolithMirrorCustomScript.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <string>

#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "sound/SoundSystem.h"
#include "story/GemaSceneScript.h"
#include "story/MirrorPuzzle.h"
#include "sound/UISoundType.h"

namespace
{
const char* const kTurningPart = "RotatingMirror";
const char* const kUseSounds[] = {"device/MirrorUse1.ogg", "device/MirrorUse2.ogg", "device/MirrorUse3.ogg"};
constexpr float kStuckSeconds = 3.0f;
}

float MonolithMirrorCustomScript::DirectionAngle(int direction)
{
    if (direction < MirrorDirection_North || direction > MirrorDirection_NorthWest)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    // Direction 3 gives 45 * 2 = 90 and 8 gives 315, so the result stays in 0 to below 360, the
    // range Update works in.
    return 45.0f * static_cast<float>(direction - MirrorDirection_North);
}

MirrorPuzzle* MonolithMirrorCustomScript::GetPuzzle() const
{
    return GemaSceneScript::FindMirrorPuzzle(m_owner->GetScene());
}

void MonolithMirrorCustomScript::PostAddToScene(Scene* scene)
{
    // The mirrors appear once the puzzle has begun.
    const MirrorPuzzle* puzzle = GetPuzzle();
    if (puzzle && !puzzle->IsBegun())
        m_owner->SetVisible(false);
}

void MonolithMirrorCustomScript::OnUse(Mobile* user)
{
    MirrorPuzzle* puzzle = GetPuzzle();
    if (!puzzle)
        return;
    const int direction = puzzle->UseMirrorDevice(m_owner);
    SoundSystem* sounds = SoundSystem::Get();
    if (direction == MirrorDirection_None)
    {
        sounds->PlayUISound(UISound_Error, false);
        Hud::Get()->ShowNotice(TextDirectory::Get()->LookupText(kStuckText), kStuckSeconds);
        return;
    }
    // Only the goal changes here. Update measures the way from the current angle each time, so a
    // use in the middle of a turn simply redirects it.
    m_direction = direction;
    // The bounds are the first and last index of kUseSounds and have to follow its length.
    const char* sound = kUseSounds[MathUtil::RandomInt(0, 2)];
    sounds->PlaySound3DAt(sound, m_owner->GetPosition() + Ogre::Vector3(0.0f, 2.0f, 0.0f), 1.0f, 0.6f, 1.0f, false,
                          0.0f, 0.0f);
}

void MonolithMirrorCustomScript::Update(float dt)
{
    MirrorPuzzle* puzzle = GetPuzzle();
    if (!puzzle || !puzzle->IsBegun() || m_direction == MirrorDirection_None)
        return;
    const float target = DirectionAngle(m_direction);
    // Degrees forward to the target, 0 to below 360; the 720 keeps fmod's argument positive. From
    // 315 to 45 it is 450 mod 360 = 90, forward; from 0 to 270 it is 270, so 90 backward.
    const float ahead = std::fmod(target - m_angle + 720.0f, 360.0f);
    if (ahead == 0.0f)
        return;
    // The shorter way: forward when the target is less than half a turn
    // ahead, else backward.
    const float left = ahead < 180.0f ? ahead : 360.0f - ahead;
    const float step = kTurnDegreesPerSecond * dt;
    if (step >= left)
    {
        // Taking the exact target ends the turn: IsTurning compares for equality, and the next
        // update finds nothing left, so the beam is requested once per arrival.
        m_angle = target;
        puzzle->RequestBeamUpdate();
    }
    else
    {
        m_angle += ahead < 180.0f ? step : -step;
        // Wraps a step across north: 10 - 30 becomes 340.
        m_angle = std::fmod(m_angle + 360.0f, 360.0f);
    }
    ShowAngle();
}

void MonolithMirrorCustomScript::SetDirectionNow(int direction)
{
    m_direction = direction;
    m_angle = DirectionAngle(direction);
    ShowAngle();
}

void MonolithMirrorCustomScript::ShowAngle()
{
    Ogre::Entity* mirror = m_owner->SceneParts().GetChildEntity(kTurningPart);
    Ogre::SceneNode* node = mirror ? mirror->getParentSceneNode() : nullptr;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The negative Y axis makes growing angles turn clockwise seen from above, as on a compass.
    node->setOrientation(Ogre::Quaternion(Ogre::Degree(m_angle), Ogre::Vector3::NEGATIVE_UNIT_Y));
}
