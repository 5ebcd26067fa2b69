/*
 * Gives an essence lying in the scene its glow and lets a person pick it up. AddToScene creates
 * the effect, and m_particles holds it until the essence is removed or the scene is cleared. OnUse
 * adds an item named after the owner's template and then queues the owner for deletion.
 */
#include "objects/SwampLizardEssenceCustomScript.h"

#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "objects/Person.h"
#include "platform/particles/ParticleEffect.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
constexpr unsigned char kParticleRenderQueue = 80;
}

bool SwampLizardEssenceCustomScript::AddToScene(Scene* scene)
{
    Scene* own = m_owner->GetScene();
    Ogre::SceneNode* node = m_owner->GetSceneNode();
    // The owner's own scene is used throughout, not the parameter, and it has to be the current
    // one.
    if (!SceneSystem::Get()->IsCurrentScene(own) || !node)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // An effect left from an earlier entry is reported and destroyed first, so that its pointer is
    // not overwritten.
    if (m_particles)
    {
        GAME_ASSERT_FAIL();
        own->Graph().DestroyParticleSystem(m_particles);
        m_particles = nullptr;
    }
    Ogre::SceneNode* glowNode = node->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    m_particles = own->Graph().CreateParticleSystem(m_owner->GetDebugName() + " particles", "SwampLizardEssence",
                                                    glowNode, true, 0.0f);
    if (!m_particles)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    m_particles->SetRenderQueueGroup(kParticleRenderQueue);
    return true;
}

void SwampLizardEssenceCustomScript::RemoveFromScene()
{
    Scene* scene = m_owner->GetScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    scene->Graph().DestroyParticleSystem(m_particles);
    m_particles = nullptr;
}

void SwampLizardEssenceCustomScript::OnSceneCleared()
{
    // Only forgets the pointer; unlike RemoveFromScene it asks for no destruction.
    m_particles = nullptr;
}

void SwampLizardEssenceCustomScript::OnUse(Mobile* user)
{
    if (!user || !user->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Deletion is queued, so the essence can still be used for a moment after pick-up. Without
    // this test a second use would add a second item.
    if (m_owner->IsDestroyed() || m_owner->IsDeleteQueued())
        return;
    SoundSystem::Get()->PlayUISound(UISound_Accept, false);
    // With no room the essence stays where it lies.
    if (!EquipmentSystem::Get()->AddItem(1, user->AsPerson(), m_owner->GetTemplateName(), ItemType_MissionItem,
                                         EquipmentType_None, true))
        return;
    Scene* scene = m_owner->GetScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Reached only once the item has been added, so a failed pick-up never costs the player the
    // essence.
    scene->QueueDelete(m_owner, 0.0f);
}
