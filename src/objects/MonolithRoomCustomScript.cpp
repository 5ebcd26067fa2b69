/*
 * Runs the opening of the roof from the puzzle's own clock: a trigger entry by the player begins
 * the puzzle, and Update then derives the covers' places from the game time since its activation.
 * The physics actors do not slide along; they are made at the open places when the room enters the
 * scene and held until it leaves. The static helpers keep no state and can be called without a
 * room.
 */
#include "objects/MonolithRoomCustomScript.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "missions/MissionData.h"
#include "objects/Person.h"
#include "physics/PhysicsFactory.h"
#include "sound/SoundSystem.h"
#include "story/GemaSceneScript.h"
#include "story/IntroSystem.h"
#include "story/MirrorPuzzle.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// Each cover's child entity name and its offset when fully open, in the room's frame.
// PostAddToScene and Update both use it, so that actors and visible covers end at the same places.
const std::pair<const char*, Ogre::Vector3> kCovers[] = {
    {"RoofCoverNW", Ogre::Vector3(20.0f, 0.0f, 20.0f)},
    {"RoofCoverSW", Ogre::Vector3(-20.0f, 0.0f, 20.0f)},
    {"RoofCoverSE", Ogre::Vector3(-20.0f, 0.0f, -20.0f)},
    {"RoofCoverNE", Ogre::Vector3(20.0f, 0.0f, -20.0f)},
};
constexpr int kScrapeGroup = 1;

Ogre::SceneNode* CoverNode(const Mobile* room, const char* cover)
{
    Ogre::Entity* entity = room->SceneParts().GetChildEntity(cover);
    return entity ? entity->getParentSceneNode() : nullptr;
}
}

bool MonolithRoomCustomScript::IsPlayer(const Mobile* mobile)
{
    return mobile && mobile->GetMID() == IntroSystem::Get()->GetPlayerMID();
}

const Person* MonolithRoomCustomScript::AsPlayerPerson(const Mobile* mobile)
{
    if (!IsPlayer(mobile))
        return nullptr;
    if (!mobile->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return mobile->AsPerson();
}

bool MonolithRoomCustomScript::HasStoryFlag(const Mobile* mobile, int flag)
{
    // A null object, one that is no person and a person without mission data all count as not
    // having the flag. Unlike AsPlayerPerson, this accepts persons other than the player.
    const Person* person = mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
    const MissionData* missions = person ? person->GetMissionData() : nullptr;
    return missions && missions->HasStoryFlag(flag);
}

void MonolithRoomCustomScript::StopDrone()
{
    // Being static, this has no room to ask for its scene and goes by the current one.
    Scene* current = SceneSystem::Get()->GetCurrentScene();
    if (!current)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    current->Soundtrack().StopSoundtrackOverride();
}

void MonolithRoomCustomScript::PostAddToScene(Scene* scene)
{
    // Lets go of actors from an earlier entry, so that entering again does not double them.
    ReleaseCovers();
    for (const auto& [cover, offset] : kCovers)
    {
        Ogre::SceneNode* node = CoverNode(m_owner, cover);
        if (!node)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // The offset is turned by the room's orientation because the actor is placed in world
        // space, while Update moves the nodes in their parent's space.
        const Ogre::Vector3 at = node->_getDerivedPosition() + m_owner->GetOrientation() * offset;
        if (physics::Actor* actor =
                PhysicsFactory::Get()->CreateScytheActor(m_owner->GetOrientation(), kCoverPhysics, at, scene))
            m_coverActors.push_back(actor);
    }
}

void MonolithRoomCustomScript::RemoveFromScene()
{
    ReleaseCovers();
}

void MonolithRoomCustomScript::OnSceneCleared()
{
    // Drops the pointers without releasing the actors, unlike ReleaseCovers; a RemoveFromScene
    // after this finds an empty list and releases nothing.
    m_coverActors.clear();
}

void MonolithRoomCustomScript::ReleaseCovers()
{
    for (physics::Actor*& actor : m_coverActors)
        PhysicsFactory::Get()->ReleaseActor(actor);
    m_coverActors.clear();
}

void MonolithRoomCustomScript::Update(float dt)
{
    const MirrorPuzzle* puzzle = GemaSceneScript::FindMirrorPuzzle(m_owner->GetScene());
    if (!puzzle || !puzzle->IsBegun())
        return;
    const float elapsed = TimeSystem::Get()->GetGameTime() - puzzle->GetTimeActivated();
    GAME_ASSERT(elapsed >= 0.0f);
    // Share of the way open. With a start delay of 10 seconds, 5 seconds give 0.5 and put
    // RoofCoverNW at x 10, z 10; after 10 seconds it stays at 1. Nothing is accumulated, so missed
    // updates do no harm.
    const float progress = std::clamp(elapsed / puzzle->GetStartDelay(), 0.0f, 1.0f);
    for (const auto& [cover, offset] : kCovers)
        if (Ogre::SceneNode* node = CoverNode(m_owner, cover))
            node->setPosition(offset.x * progress, node->getPosition().y, offset.z * progress);

    SoundSystem* sounds = SoundSystem::Get();
    if (progress >= 1.0f)
    {
        // True only in the update that completes the opening, since m_progress is stored at the
        // end. Before that, the scrape is started again if it runs out, but only while the covers
        // have moved since the last update.
        if (m_progress < 1.0f)
            sounds->StopSound(kScrapeSound, 1.0f);
    }
    else if (progress > m_progress && !sounds->IsSoundStreamActive(kScrapeSound))
        sounds->PlaySoundStream(kScrapeSound, kScrapeGroup, false, 1.0f);
    m_progress = progress;
}

void MonolithRoomCustomScript::OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData)
{
    if (!IsPlayer(mobile))
        return;
    MirrorPuzzle* puzzle = GemaSceneScript::FindMirrorPuzzle(m_owner->GetScene());
    if (!puzzle)
        return;
    // Called at every entry of the player, not just the first, so Begin has to bear repeated
    // calls. The solved check comes after it and only decides about the drone.
    puzzle->Begin();
    if (!puzzle->IsSolved())
        if (Scene* scene = m_owner->GetScene())
            scene->Soundtrack().SetSoundtrackOverride(kDrone, kDroneVolume);
}

void MonolithRoomCustomScript::OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData)
{
    if (IsPlayer(mobile))
        StopDrone();
}
