/*
 * Builds one piece of debris in the current scene, gives it sounds and particle effects, and takes
 * it all down again. The constructor makes a scene node and entity, then asks the physics factory
 * for the actor. The destructor looks up the current scene afresh, so a piece has to be destroyed
 * while the scene it was built in is still current. The other methods reach the node through
 * m_entity and do nothing or return a neutral value without it.
 */
#include "physics/Debris.h"

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>

#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "sound/SoundSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// Numbers the pieces so that their node and entity names are unique.
int s_debrisCounter = 0;
}

// The end time is absolute: a piece made at game time 100 with a lifetime of 8 gets 108. An early
// return below leaves the object alive without an entity or actor request.
Debris::Debris(const std::string& mesh, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
               const Ogre::Vector3& linearVelocity, const Ogre::Vector3& angularVelocity, float lifetime, float scale)
    : m_endTime(TimeSystem::Get()->GetGameTime() + lifetime)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->GetSceneManager())
        return;
    // One counter serves all meshes. Node and entity share the name, and the destructor relies on
    // that to find the node.
    const std::string name = mesh + " #" + std::to_string(s_debrisCounter++);
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (!node)
        return;
    node->setScale(scale, scale, scale);
    m_entity = scene->Graph().CreateEntity(node, name, mesh);
    if (!m_entity)
        return;
    if (OptionSystem::Get()->m_showBoundingBox)
        node->showBoundingBox(true);
    PhysicsFactory::Get()->CreateDebrisActor(this, scene, position, orientation, linearVelocity);
    PhysicsSystem::Get()->SetDebrisAngularVelocity(this, angularVelocity);
}

Debris::~Debris()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    Ogre::SceneManager* manager = scene ? scene->GetSceneManager() : nullptr;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_entity && manager)
    {
        // The node goes first because its name is read from the entity, which the next call
        // destroys.
        scene->Graph().DestroySceneNodeByName(m_entity->getName());
        scene->Graph().DestroyEntity(m_entity);
        m_entity = nullptr;
    }
    else
    {
        GAME_ASSERT_FAIL();
    }
    if (m_actor)
        PhysicsFactory::Get()->ReleaseDebrisActor(this);
    else
        GAME_ASSERT_FAIL();
    // Ogre does not destroy attached objects along with their node, so the systems are destroyed
    // one by one.
    for (Ogre::ParticleSystem* system : m_particleSystems)
    {
        if (manager)
            manager->destroyParticleSystem(system);
        else
            GAME_ASSERT_FAIL();
    }
    m_particleSystems.clear();
}

void Debris::AddParticleSystem(const std::string& templateName)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    Ogre::SceneManager* manager = scene ? scene->GetSceneManager() : nullptr;
    if (!manager || !scene->IsActive() || !m_entity || !m_entity->getParentSceneNode())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Adding the same template twice to one piece gives the same name; Ogre then throws, and the
    // first system stays as it was.
    const std::string name = m_entity->getName() + ": " + templateName;
    Ogre::ParticleSystem* system = nullptr;
    try
    {
        system = manager->createParticleSystem(name, templateName);
    }
    catch (const Ogre::Exception& e)
    {
        LogErr(e.getFullDescription(), 2);
    }
    if (!system)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_entity->getParentSceneNode()->attachObject(system);
    m_particleSystems.push_back(system);
}

bool Debris::PlayImpactSound(const Ogre::Vector3& point)
{
    if (m_impactSounds.empty())
        return false;
    const float now = TimeSystem::Get()->GetGameTime();
    // After a sound at 10.0, a hit at 10.3 is refused and one at 10.5 plays. The starting value of
    // -1 lets the first hit through.
    if (m_lastImpactSoundTime + kImpactSoundInterval > now)
        return false;
    m_lastImpactSoundTime = now;
    // The empty check above also keeps this remainder from dividing by zero.
    const std::string& file = m_impactSounds[MathUtil::Rand() % m_impactSounds.size()];
    SoundSystem::Get()->PlaySound3DAt(file, point, m_impactSoundDistance, 0.6f, 0.7f, false, -1.0f, -1.0f);
    return true;
}

void Debris::SetMaterialName(const std::string& material)
{
    if (m_entity)
        m_entity->setMaterialName(material, Ogre::RGN_AUTODETECT);
}

std::string Debris::GetMaterialName() const
{
    // Reads the first sub-entity, while SetMaterialName changes them all.
    if (!m_entity || m_entity->getNumSubEntities() == 0)
        return std::string();
    const Ogre::MaterialPtr& material = m_entity->getSubEntity(0)->getMaterial();
    return material ? material->getName() : std::string();
}

Ogre::SceneNode* Debris::GetSceneNode() const
{
    if (!m_entity)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return m_entity->getParentSceneNode();
}

Ogre::Vector3 Debris::GetPosition() const
{
    const Ogre::SceneNode* node = GetSceneNode();
    return node ? node->getPosition() : Ogre::Vector3::ZERO;
}

Ogre::Quaternion Debris::GetOrientation() const
{
    const Ogre::SceneNode* node = GetSceneNode();
    return node ? node->getOrientation() : Ogre::Quaternion::IDENTITY;
}

// Moves the scene node; the actor is not told.
void Debris::SetPosition(const Ogre::Vector3& position)
{
    if (Ogre::SceneNode* node = GetSceneNode())
        node->setPosition(position);
}

void Debris::SetOrientation(const Ogre::Quaternion& orientation)
{
    if (Ogre::SceneNode* node = GetSceneNode())
        node->setOrientation(orientation);
}
