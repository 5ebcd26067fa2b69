/*
 * Creates, finds and destroys the Ogre objects of one scene. The scene manager is asked of the
 * scene each time and not kept, so a call works with the manager the scene has at that moment.
 * Entities, lights, Ogre particle systems and billboard sets are made through MakeOgreObject,
 * which turns Ogre's exceptions into a log line and null, and are removed through
 * DestroyOgreObject. Effects of the particle manager take a separate path and can be given a
 * lifetime; UpdateTimedParticleSystems ends it, so it has to be called regularly while such
 * effects exist.
 */
#include "world/SceneGraph.h"

#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "sound/SoundSystem.h"
#include "world/LightColourAnimation.h"
#include "world/LightDesc.h"
#include "world/Scene.h"

namespace
{
// Makes one object on the scene's manager. Without a manager, or when Ogre
// refuses the name or a resource, it asserts, logs what was asked for and
// gives null.
template <typename Make>
auto MakeOgreObject(Ogre::SceneManager* manager, const std::string& what, Make make) -> decltype(make(*manager))
{
    if (!manager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    try
    {
        // The caller's function runs wholly inside the try, so an Ogre exception from attaching or
        // setting up the object is caught like one from creating it. Exceptions of other types
        // pass through.
        return make(*manager);
    }
    catch (const Ogre::Exception& e)
    {
        GAME_ASSERT_FAIL();
        LogErr("Scene::" + what + ": " + e.getDescription(), 2);
        return nullptr;
    }
}

// Destroys one object of the scene's manager: null is nothing to do; without
// a manager it asserts.
template <typename Object, typename Destroy>
void DestroyOgreObject(Ogre::SceneManager* manager, Object* object, Destroy destroy)
{
    // Null is tested before the manager, so destroying nothing stays silent even when the scene
    // has no manager.
    if (!object)
        return;
    if (!manager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    destroy(*manager, object);
}
}

void SceneGraph::SetSkyBox(const std::string& material, float distance, const Ogre::Quaternion& rotation,
                           const std::string& group)
{
    Ogre::SceneManager* manager = Manager();
    if (!manager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    try
    {
        // The first true switches the box on, the second has it drawn before the rest of the
        // scene, so that its distance does not make it cover objects farther away.
        manager->setSkyBox(true, material, distance, true, rotation, group);
    }
    catch (const Ogre::Exception& e)
    {
        // A sky box that cannot be made is only logged, without an assertion: the scene goes on
        // without it.
        LogErr("Scene " + m_scene.GetName() + ": no sky box \"" + material + "\": " + e.getDescription(), 2);
    }
}

namespace
{
void ApplyAttenuation(Ogre::Light* light, const Ogre::Vector4& attenuation)
{
    light->setAttenuation(attenuation.x, attenuation.y, attenuation.z, attenuation.w);
}
}

SceneGraph::SceneGraph(Scene& scene) : m_scene(scene) {}

Ogre::SceneManager* SceneGraph::Manager() const
{
    return m_scene.GetSceneManager();
}

Ogre::SceneNode* SceneGraph::CreateSceneNode(const std::string& name, const Ogre::Vector3& position,
                                             const Ogre::Quaternion& orientation)
{
    if (!Manager())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // A node that already bears the name is returned as it stands: position and orientation are
    // used only for a new node, and the caller may be sharing the node with others.
    if (Manager()->hasSceneNode(name))
        return Manager()->getSceneNode(name);
    return Manager()->getRootSceneNode()->createChildSceneNode(name, position, orientation);
}

Ogre::SceneNode* SceneGraph::CreateUnnamedSceneNode(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    if (!Manager())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return Manager()->getRootSceneNode()->createChildSceneNode(position, orientation);
}

Ogre::SceneNode* SceneGraph::GetSceneNode(const std::string& name) const
{
    if (!Manager())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Ogre's own getter throws for an unknown name, so the name is tested first and null stands
    // for not found.
    return Manager()->hasSceneNode(name) ? Manager()->getSceneNode(name) : nullptr;
}

Ogre::SceneNode* SceneGraph::GetRootSceneNode() const
{
    if (!Manager())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return Manager()->getRootSceneNode();
}

bool SceneGraph::HasSceneNode(const std::string& name) const
{
    GAME_ASSERT(Manager());
    return Manager() && Manager()->hasSceneNode(name);
}

void SceneGraph::DestroySceneNodeByName(const std::string& name)
{
    // An unknown name is nothing to do here, while DestroySceneNode asserts on a null node.
    if (HasSceneNode(name))
        DestroySceneNode(Manager()->getSceneNode(name));
}

void SceneGraph::DestroySceneNode(Ogre::SceneNode* node)
{
    if (!Manager() || !node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Sounds playing on the node are stopped while it still exists. Objects attached to the node
    // are detached by its destruction, not destroyed; DestroyAllAttachedObjects has to run first
    // if they are to go as well.
    SoundSystem::Get()->StopSoundsOnNode(node);
    Manager()->destroySceneNode(node);
}

void SceneGraph::DestroyAllAttachedObjects(Ogre::SceneNode* node)
{
    if (!Manager() || !node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Detaching shortens the list, so the first entry is taken until none is left; counting an
    // index upwards would skip every second object. Each object is detached before it is
    // destroyed.
    while (node->numAttachedObjects() > 0)
    {
        Ogre::MovableObject* object = node->detachObject(static_cast<unsigned short>(0));
        Manager()->destroyMovableObject(object);
    }
    // Goes down through the whole subtree. The nodes themselves stay, so the list of children does
    // not change during the loop.
    for (Ogre::Node* child : node->getChildren())
        DestroyAllAttachedObjects(static_cast<Ogre::SceneNode*>(child));
}

Ogre::Entity* SceneGraph::CreateEntity(Ogre::SceneNode* node, const std::string& name, const std::string& mesh)
{
    return MakeOgreObject(Manager(), "CreateEntity " + name + " (" + mesh + ")", [&](Ogre::SceneManager& manager) {
        Ogre::Entity* entity = manager.createEntity(name, mesh, Ogre::RGN_AUTODETECT);
        // The node is optional: without one the entity exists on the manager but is not part of
        // the scene until the caller attaches it.
        if (node)
            node->attachObject(entity);
        return entity;
    });
}

void SceneGraph::DestroyEntity(Ogre::Entity* entity)
{
    DestroyOgreObject(Manager(), entity,
                      [](Ogre::SceneManager& manager, Ogre::Entity* object) { manager.destroyEntity(object); });
}

void SceneGraph::DestroyEntityAndItsNode(Ogre::Entity* entity)
{
    // The node has to be read before the entity is destroyed, since the entity can no longer be
    // asked afterwards.
    Ogre::SceneNode* node = entity ? entity->getParentSceneNode() : nullptr;
    DestroyEntity(entity);
    // Only a node with a parent is removed, which spares the root node. The node's child nodes go
    // with it.
    if (node && node->getParentSceneNode())
        node->getParentSceneNode()->removeAndDestroyChild(node);
}

Ogre::Vector4 SceneGraph::GetPointLightAttenuation(float range) const
{
    // The result is in Ogre's order: reach, constant, linear, quadratic. For range 100 on a
    // station the reach is 150 and the quadratic part 10 / 10000 = 0.001, so at distance 100 the
    // light is down to 1 / (0.25 + 10), about a tenth. Elsewhere the reach is 1100 and the
    // fall-off is the same. The range is a divisor, so it must not be 0.
    const float reach = range + (m_scene.IsStation() ? 50.0f : 1000.0f);
    return Ogre::Vector4(reach, 0.25f, 0.0f, 10.0f / (range * range));
}

Ogre::Light* SceneGraph::CreatePointLight(Ogre::SceneNode* node, const std::string& name, float range, bool castShadows,
                                          const Ogre::ColourValue& colour)
{
    // Refused before anything is made, because the attenuation divides by the square of the range.
    if (range <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return MakeOgreObject(Manager(), "CreatePointLight " + name, [&](Ogre::SceneManager& manager) {
        Ogre::Light* light = manager.createLight(name);
        light->setType(Ogre::Light::LT_POINT);
        light->setDiffuseColour(colour);
        light->setSpecularColour(colour);
        light->setCastShadows(castShadows);
        ApplyAttenuation(light, GetPointLightAttenuation(range));
        if (node)
            node->attachObject(light);
        return light;
    });
}

Ogre::Light* SceneGraph::CreateDirectionalLight(const std::string& name, const Ogre::Vector3& direction,
                                                bool castShadows, const Ogre::ColourValue& colour)
{
    return MakeOgreObject(Manager(), "CreateDirectionalLight " + name, [&](Ogre::SceneManager& manager) {
        Ogre::Light* light = manager.createLight(name);
        light->setType(Ogre::Light::LT_DIRECTIONAL);
        // Normalised here, so callers may pass a direction of any length other than zero. The
        // light takes no node: only its direction matters, not a place.
        light->setDirection(direction.normalisedCopy());
        light->setDiffuseColour(colour);
        light->setSpecularColour(colour);
        light->setCastShadows(castShadows);
        light->setAttenuation(10000000.0f, 0.0f, 0.0f, 0.0f);
        return light;
    });
}

Ogre::Light* SceneGraph::CreateLightFromDesc(const LightDesc& desc, const std::string& name, Ogre::SceneNode* node)
{
    // Only the creation runs under MakeOgreObject, which has already asserted and logged a
    // failure; the settings below then have no light to work on.
    Ogre::Light* light = MakeOgreObject(Manager(), "CreateLightFromDesc " + name,
                                        [&](Ogre::SceneManager& manager) { return manager.createLight(name); });
    if (!light)
        return nullptr;
    if (desc.type == "point")
        light->setType(Ogre::Light::LT_POINT);
    else if (desc.type == "spot")
    {
        light->setType(Ogre::Light::LT_SPOTLIGHT);
        // The cone angles are written in degrees.
        light->setSpotlightRange(Ogre::Degree(desc.spot_range_inner), Ogre::Degree(desc.spot_range_outer), 1.0f);
        // The description's rotation turns the positive Z axis, so an unrotated spotlight shines
        // along +Z.
        light->setDirection(desc.rotation * Ogre::Vector3::UNIT_Z);
    }
    else
    {
        // An unknown type is reported, but the light is kept with the type a new Ogre light has,
        // and it still gets its colour, range and node.
        GAME_ASSERT_FAIL();
        LogErr("Scene::CreateLightFromDesc " + name + ": unknown light type \"" + desc.type + "\"", 2);
    }
    light->setDiffuseColour(desc.colour);
    light->setSpecularColour(desc.colour);
    light->setCastShadows(desc.cast_shadows);
    // The fall-off formula for point lights serves spotlights as well.
    ApplyAttenuation(light, GetPointLightAttenuation(desc.range));
    if (node)
        node->attachObject(light);
    // The animation is made with the light's name, not its pointer, and is added to the scene's
    // own list; the graph keeps no record of it.
    if (desc.use_colour_animation)
        m_scene.m_colourAnimatedLights.push_back(new LightColourAnimation(name, desc));
    return light;
}

void SceneGraph::SetPointLightRange(Ogre::Light* light, float range)
{
    if (!light)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Recomputes the whole fall-off, not just the reach, so the light looks the same as one
    // created with this range.
    ApplyAttenuation(light, GetPointLightAttenuation(range));
}

Ogre::Light* SceneGraph::GetLight(const std::string& name) const
{
    if (!Manager())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return Manager()->hasLight(name) ? Manager()->getLight(name) : nullptr;
}

bool SceneGraph::HasLight(const std::string& name) const
{
    GAME_ASSERT(Manager());
    return Manager() && Manager()->hasLight(name);
}

void SceneGraph::DestroyLight(Ogre::Light* light)
{
    DestroyOgreObject(Manager(), light, [this](Ogre::SceneManager& manager, Ogre::Light* object) {
        // The light is taken off the scene's list of created lights before it is destroyed, so
        // that the list keeps no pointer to it. A light that is not on the list is simply
        // destroyed.
        m_scene.m_createdLights.erase(
            std::remove(m_scene.m_createdLights.begin(), m_scene.m_createdLights.end(), object),
            m_scene.m_createdLights.end());
        manager.destroyLight(object);
    });
}

void SceneGraph::DestroyLightByName(const std::string& name)
{
    // Testing first keeps Ogre from throwing for an unknown name, which is nothing to do here.
    if (HasLight(name))
        DestroyLight(Manager()->getLight(name));
}

Ogre::ParticleSystem* SceneGraph::CreateOgreParticleSystem(Ogre::SceneNode* node, const std::string& name,
                                                           const std::string& templateName)
{
    return MakeOgreObject(Manager(), "CreateOgreParticleSystem " + name + " (" + templateName + ")",
                          [&](Ogre::SceneManager& manager) {
                              Ogre::ParticleSystem* system = manager.createParticleSystem(name, templateName);
                              if (node)
                                  node->attachObject(system);
                              return system;
                          });
}

void SceneGraph::DestroyOgreParticleSystem(Ogre::ParticleSystem* system)
{
    DestroyOgreObject(Manager(), system, [](Ogre::SceneManager& manager, Ogre::ParticleSystem* object) {
        manager.destroyParticleSystem(object);
    });
}

bool SceneGraph::HasOgreParticleSystem(const std::string& name) const
{
    GAME_ASSERT(Manager());
    // A name known to the particle manager answers false, even if Ogre has a particle system of
    // that name: it belongs to an effect and is to be handled through HasParticleSystem and
    // DestroyParticleSystem.
    return Manager() && Manager()->hasParticleSystem(name) && !particles::ParticleManager::Instance().Find(name);
}

Ogre::ParticleSystem* SceneGraph::GetOgreParticleSystem(const std::string& name) const
{
    // Follows the same rule as the test, so an effect's inner system is not handed out here.
    return HasOgreParticleSystem(name) ? Manager()->getParticleSystem(name) : nullptr;
}

particles::ParticleEffect* SceneGraph::CreateParticleSystem(const std::string& name, const std::string& templateName,
                                                            Ogre::SceneNode* node, bool start, float seconds)
{
    if (!Manager())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    particles::ParticleEffect* effect = particles::ParticleManager::Instance().Create(Manager(), name, templateName);
    if (!effect)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Attached before it is started, so that an effect started here begins at the node's place.
    if (node)
        effect->AttachToNode(node);
    if (start)
    {
        effect->FastForward(0.0f);
        effect->Start();
    }
    // Names are recorded instead of pointers, because the effect or its node may be destroyed
    // before the time is up. At game time 100 with 5 seconds the entry falls due at 105. With 0 or
    // less there is no entry, and the effect stays until someone destroys it.
    if (seconds > 0.0f)
        m_timedParticleSystems.push_back(
            {TimeSystem::Get()->GetGameTime() + seconds, name, node ? node->getName() : std::string()});
    return effect;
}

void SceneGraph::DestroyParticleSystem(particles::ParticleEffect* system)
{
    if (system)
        particles::ParticleManager::Instance().Destroy(system);
}

void SceneGraph::DestroyParticleSystemByName(const std::string& name)
{
    // Find gives null for an unknown name and DestroyParticleSystem ignores null, so an effect
    // that is already gone does no harm.
    DestroyParticleSystem(particles::ParticleManager::Instance().Find(name));
}

bool SceneGraph::HasParticleSystem(const std::string& name) const
{
    GAME_ASSERT(Manager());
    return Manager() && particles::ParticleManager::Instance().Find(name) != nullptr;
}

void SceneGraph::UpdateTimedParticleSystems()
{
    const float now = TimeSystem::Get()->GetGameTime();
    for (auto it = m_timedParticleSystems.begin(); it != m_timedParticleSystems.end();)
    {
        // An entry is due once the game time has reached its expiry, equality included: one set
        // for 105 stays at 104.9 and goes at 105.
        if (it->expiryTime > now)
        {
            ++it;
            continue;
        }
        DestroyParticleSystemByName(it->systemName);
        if (!it->nodeName.empty() && Manager()->hasSceneNode(it->nodeName))
        {
            Ogre::SceneNode* node = Manager()->getSceneNode(it->nodeName);
            // The node goes with the effect only when nothing else is attached to it and it has no
            // children, so a node shared with other objects stays. This is tested after the effect
            // is destroyed, since the effect would otherwise still be on the node.
            if (node->numAttachedObjects() == 0 && node->numChildren() == 0)
                DestroySceneNode(node);
        }
        // Erasing gives the next entry, so the loop must not step forward again here.
        it = m_timedParticleSystems.erase(it);
    }
}

Ogre::BillboardSet* SceneGraph::CreateBillboardSet(const std::string& name, unsigned poolSize,
                                                   const std::string& material)
{
    return MakeOgreObject(Manager(), "CreateBillboardSet " + name + " (" + material + ")",
                          [&](Ogre::SceneManager& manager) {
                              Ogre::BillboardSet* set = manager.createBillboardSet(name, poolSize);
                              try
                              {
                                  set->setMaterialName(material, Ogre::RGN_AUTODETECT);
                              }
                              catch (const Ogre::Exception&)
                              {
                                  // Not left half made under its name.
                                  manager.destroyBillboardSet(set);
                                  // Passed on to MakeOgreObject, which logs the cause and gives
                                  // null. With the set already destroyed, the same name can be
                                  // used for another attempt.
                                  throw;
                              }
                              return set;
                          });
}

void SceneGraph::DestroyBillboardSet(Ogre::BillboardSet* set)
{
    DestroyOgreObject(Manager(), set, [](Ogre::SceneManager& manager, Ogre::BillboardSet* object) {
        manager.destroyBillboardSet(object);
    });
}

Ogre::BillboardSet* SceneGraph::GetBillboardSet(const std::string& name) const
{
    // Ogre throws for a name it does not have, so the test comes first and the caller gets null
    // instead.
    return HasBillboardSet(name) ? Manager()->getBillboardSet(name) : nullptr;
}

bool SceneGraph::HasBillboardSet(const std::string& name) const
{
    GAME_ASSERT(Manager());
    return Manager() && Manager()->hasBillboardSet(name);
}

void SceneGraph::ForgetTimedParticleSystems()
{
    // Only the records are dropped: effects and nodes stay as they are, and none of them will be
    // ended by time any more.
    m_timedParticleSystems.clear();
}
