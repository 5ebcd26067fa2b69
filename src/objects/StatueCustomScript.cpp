/*
 * Turns a statue's two hands towards up or down, depending on whether the story names this statue
 * as its entombed soul. UpdateHands moves the angles on every Update and runs the scraping sound
 * from whether they changed. UpdateParticles reads the resulting angle at a slower pace to create
 * or destroy the hand effect.
 */
#include "objects/StatueCustomScript.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include <algorithm>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "sound/SoundSystem.h"
#include "story/VevudavSceneScript.h"
#include "world/Scene.h"

void StatueCustomScript::Update(float dt)
{
    UpdateHands(dt);
    const float now = TimeSystem::Get()->GetGameTime();
    if (now - m_timeLastParticleCheck >= kParticleCheckSeconds)
    {
        m_timeLastParticleCheck = now;
        UpdateParticles();
    }
}

std::string StatueCustomScript::GetParticleName() const
{
    return m_owner->GetDebugName() + ": hand particles";
}

void StatueCustomScript::UpdateHands(float dt)
{
    const auto* story = SceneScript::Find<VevudavSceneScript>(m_owner->GetScene());
    if (!story)
        return;
    const float target = story->GetEntombedSoul() == m_owner->GetMID() ? kHandsUp : 0.0f;
    bool moved = false;
    for (auto [part, angle] : {std::make_pair("left hand", &m_leftHandAngle), {"right hand", &m_rightHandAngle}})
    {
        const float before = *angle;
        const float step = m_handSpeed * dt;
        *angle = std::clamp(target > before ? std::min(before + step, target) : std::max(before - step, target), 0.0f,
                            kHandsUp);
        moved = moved || *angle != before;
        Ogre::Entity* hand = m_owner->SceneParts().GetChildEntity(part);
        if (Ogre::SceneNode* node = hand ? hand->getParentSceneNode() : nullptr)
            node->setOrientation(Ogre::Quaternion(Ogre::Degree(*angle), Ogre::Vector3::UNIT_Z));
        else
            GAME_ASSERT_FAIL();
    }

    SoundSystem* sounds = SoundSystem::Get();
    // A sound still pending counts as scraping; otherwise each frame before it starts would
    // request another.
    const bool scraping =
        m_scrapeSound != 0 && (sounds->Get3DSound(m_scrapeSound) || sounds->IsSound3DPending(m_scrapeSound));
    if (moved && !scraping)
        m_scrapeSound = sounds->PlaySound3DOnNode(kScrapeSound, m_owner->GetSceneNode(), 5.0f, 0.8f, 0.7f, false,
                                                  SoundSystem::Group3D, 0.0f, 0.0f);
    else if (!moved && scraping)
    {
        sounds->StopSound3D(m_scrapeSound, 0.5f);
        m_scrapeSound = 0;
    }
}

void StatueCustomScript::UpdateParticles()
{
    Scene* scene = m_owner->GetScene();
    if (!scene)
        return;
    const std::string name = GetParticleName();
    // The scene graph is asked by name and no pointer is kept, so the name must be the same on
    // each call.
    const bool shown = scene->Graph().HasParticleSystem(name);
    // The right hand can speak for both, since they share one target and one speed.
    const bool up = m_rightHandAngle == kHandsUp;
    if (up && !shown)
        scene->Graph().CreateParticleSystem(name, "EntombedSoulHandMagic", m_owner->GetSceneNode(), true, 0.0f);
    else if (!up && shown)
        scene->Graph().DestroyParticleSystemByName(name);
}
