/*
 * Creates and removes what hangs on an object in a scene: meshes and particles on its bones,
 * lights with their flares, and its own copies of materials. The attaching methods read the
 * owner's look and note what they made in the contents, which the destroying methods walk through
 * later. Entities and lights are noted by pointer and are destroyed only through the current
 * scene, while particle effects are noted by name and looked up again. Bone attachments need the
 * owner's entity to exist first.
 */
#include "objects/MobileSceneParts.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreSubEntity.h>
#include <OgreTagPoint.h>

#include <algorithm>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
bool IsSceneOfPartsCurrent(const Scene* scene)
{
    return SceneSystem::Get()->IsCurrentScene(scene);
}

// Rendering distance that means "always drawn".
constexpr float kAlwaysDrawnDistance = 10000000000.0f;
}

MobileSceneParts::MobileSceneParts(Mobile& owner) : m_owner(owner) {}

// A new field of Contents must be tested here as well, or contents that still hold something would
// pass for empty.
bool MobileSceneParts::Contents::IsEmpty() const
{
    return childEntityMap.empty() && childEntityList.empty() && boneEntities.empty() && lights.empty() && !lightFlare &&
           boneParticleSystems.empty() && sourceMaterials.empty() && materialClones.empty() && occupiedTriggers.empty();
}

const std::vector<std::pair<std::string, Ogre::MovableObject*>>& MobileSceneParts::GetBoneEntities() const
{
    return m_contents.Get().boneEntities;
}

// The second string is the effect's own unique name, under which the particle manager finds it,
// not the template name that the look's list holds.
const std::vector<std::pair<std::string, std::string>>& MobileSceneParts::GetBoneParticleSystems() const
{
    return m_contents.Get().boneParticleSystems;
}

const std::vector<Ogre::Light*>& MobileSceneParts::GetLights() const
{
    return m_contents.Get().lights;
}

void MobileSceneParts::AddTriggerOccupant(int triggerId)
{
    std::multiset<int>& occupied = m_contents.Edit().occupiedTriggers;
    // Although the container could hold an id several times, a second entry of the same id is
    // refused, so leaving once is enough to free the trigger.
    if (occupied.count(triggerId))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    occupied.insert(triggerId);
}

void MobileSceneParts::RemoveTriggerOccupant(int triggerId)
{
    GAME_ASSERT(GetOccupiedTriggers().count(triggerId) == 1);
    if (Contents* parts = m_contents.Find())
        parts->occupiedTriggers.erase(triggerId);
}

// Gives the entity's sub-entities materials of their own, so that a change to one does not show on
// other objects using the same source. Does nothing without an entity or while clones already
// exist.
void MobileSceneParts::CloneMaterials()
{
    if (!m_owner.m_entity || !m_contents.Get().materialClones.empty())
        return;
    Contents& parts = m_contents.Edit();
    GAME_ASSERT(parts.sourceMaterials.empty());
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    for (size_t i = 0; i < m_owner.m_entity->getNumSubEntities(); ++i)
    {
        Ogre::SubEntity* sub = m_owner.m_entity->getSubEntity(i);
        const Ogre::MaterialPtr& source = sub->getMaterial();
        if (!source)
            continue;
        // The owner's name keeps clones of different objects apart: material "Hull" on an owner
        // named "Ship 7" becomes "Hull: Ship 7".
        const std::string cloneName = source->getName() + ": " + m_owner.GetDebugName();
        if (materials.resourceExists(cloneName, source->getGroup()))
            continue;
        Ogre::MaterialPtr clone = source->clone(cloneName);
        if (!clone)
        {
            GAME_ASSERT_FAIL();
            // Clones made before the failure stay in use and stay noted, so RestoreMaterials still
            // removes them.
            break;
        }
        sub->setMaterialName(cloneName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        parts.sourceMaterials.push_back(source);
        parts.materialClones.push_back(clone);
    }
}

// Takes the clones out of the material manager and forgets them; the sub-entities themselves are
// not touched here.
void MobileSceneParts::RestoreMaterials()
{
    if (m_contents.Get().materialClones.empty())
        return;
    Contents& parts = m_contents.Edit();
    // The pointer form gives null once Ogre's manager is gone, where getSingleton would need it to
    // exist; the references are then just dropped.
    if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr())
        for (const Ogre::MaterialPtr& clone : parts.materialClones)
            materials->remove(clone);
    parts.materialClones.clear();
    parts.sourceMaterials.clear();
    m_owner.m_castShadows = true;
}

// The map serves lookup by name and the list keeps every entity added. A repeated name replaces
// the map's entry, while both entities remain in the list.
void MobileSceneParts::AddChildEntity(const std::string& childName, Ogre::Entity* entity)
{
    Contents& parts = m_contents.Edit();
    parts.childEntityMap[childName] = entity;
    parts.childEntityList.push_back(entity);
}

Ogre::Entity* MobileSceneParts::GetChildEntity(const std::string& childName) const
{
    const auto& children = m_contents.Get().childEntityMap;
    auto found = children.find(childName);
    if (found == children.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return found->second;
}

// A positive distance in the look wins, and exactly -1 there means always drawn. Other values,
// such as 0, hand the choice to the owner: with an owner's distance of 500 the result is 500, with
// -1 it is again always drawn.
float MobileSceneParts::GetAttachedEntityRenderDistance() const
{
    if (m_owner.m_look->m_attachedEntityMaxRenderDist > 0.0f)
        return m_owner.m_look->m_attachedEntityMaxRenderDist;
    if (m_owner.m_look->m_attachedEntityMaxRenderDist == -1.0f)
        return kAlwaysDrawnDistance;
    return m_owner.m_maxRenderDistance == -1.0f ? kAlwaysDrawnDistance : m_owner.m_maxRenderDistance;
}

bool MobileSceneParts::HasBone(const std::string& bone) const
{
    return m_owner.m_entity && m_owner.m_entity->hasSkeleton() && m_owner.m_entity->getSkeleton()->hasBone(bone);
}

// Expects an owner entity that has this bone, which AttachBoneEntities checks with HasBone
// beforehand; Ogre throws for an unknown bone.
void MobileSceneParts::AttachEntityToBone(Ogre::Entity* entity, const std::string& bone)
{
    Ogre::TagPoint* tag = m_owner.m_entity->attachObjectToBone(bone, entity);
    tag->setInheritOrientation(m_owner.m_look->m_attachedEntityInheritBoneOrient);
    tag->setInheritParentEntityOrientation(true);
    m_contents.Edit().boneEntities.emplace_back(bone, entity);
    entity->setCastShadows(m_owner.m_castShadows);
}

// On failure the meshes already hung stay attached and noted, so the caller clears them with
// DestroyBoneEntities.
bool MobileSceneParts::AttachBoneEntities(Scene* scene)
{
    if (!m_owner.m_entity)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    GAME_ASSERT(m_contents.Get().boneEntities.empty());
    int i = 1;
    for (const auto& boneMesh : m_owner.m_look->m_boneMeshes)
    {
        const std::string& bone = boneMesh.first;
        const std::string& mesh = boneMesh.second;
        // The running number keeps names unique when the look hangs the same mesh on the same bone
        // twice.
        const std::string name = m_owner.GetDebugName() + ":" + mesh + ":" + bone + ":" + std::to_string(i++);
        // Tested before the entity is created, so a wrong bone name leaves no unattached entity
        // behind.
        if (!HasBone(bone))
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        Ogre::Entity* entity = scene->Graph().CreateEntity(nullptr, name, mesh);
        if (!entity)
            return false;
        AttachEntityToBone(entity, bone);
        entity->setRenderingDistance(GetAttachedEntityRenderDistance());
        // Ogre's queue groups are 8 bits wide, so the look's value has to lie within 0 to 255.
        entity->setRenderQueueGroup(static_cast<uint8_t>(m_owner.m_look->m_attachedEntityRenderQueue));
    }
    return true;
}

void MobileSceneParts::DestroyBoneEntities()
{
    // When the scene is not the current one, the entities are left alone and only the pointers to
    // them are dropped below.
    if (IsSceneOfPartsCurrent(m_owner.m_scene))
        if (Ogre::SceneManager* manager = m_owner.m_scene->GetSceneManager())
            for (const auto& bone : m_contents.Get().boneEntities)
            {
                // Detaching comes first so that the owner's entity does not keep a pointer to a
                // destroyed object.
                if (m_owner.m_entity && bone.second->isAttached())
                    m_owner.m_entity->detachObjectFromBone(bone.second);
                manager->destroyMovableObject(bone.second);
            }
    if (Contents* parts = m_contents.Find())
        parts->boneEntities.clear();
}

bool MobileSceneParts::AttachBoneParticles(Scene* scene)
{
    if (!m_owner.m_entity)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    GAME_ASSERT(m_contents.Get().boneParticleSystems.empty());
    int i = 1;
    for (const auto& boneParticle : m_owner.m_look->m_boneParticles)
    {
        const std::string& bone = boneParticle.first;
        const std::string& templateName = boneParticle.second;
        const std::string name = m_owner.GetDebugName() + ":" + templateName + ":" + bone + ":" + std::to_string(i++);
        particles::ParticleEffect* effect = scene->Graph().CreateParticleSystem(name, templateName, nullptr, 1, -1.0f);
        if (!effect)
            return false;
        if (!effect->AttachToBone(m_owner.m_entity, bone, false))
        {
            GAME_ASSERT_FAIL();
            // The effect is not noted yet, so DestroyBoneParticles would not find it; it has to be
            // destroyed here.
            particles::ParticleManager::Instance().Destroy(effect);
            return false;
        }
        m_contents.Edit().boneParticleSystems.emplace_back(bone, name);
        Ogre::ParticleSystem* system = effect->GetSystem();
        // Unlike for bone meshes, -1 in the look does not mean always drawn: it falls through to
        // the owner's distance, and if that is not positive either, the system keeps the distance
        // it was created with.
        if (m_owner.m_look->m_attachedParticleMaxRenderDist > 0.0f)
            system->setRenderingDistance(m_owner.m_look->m_attachedParticleMaxRenderDist);
        else if (m_owner.m_maxRenderDistance > 0.0f)
            system->setRenderingDistance(m_owner.m_maxRenderDistance);
        system->setRenderQueueGroup(static_cast<uint8_t>(m_owner.m_look->m_attachedParticleRenderQueue));
    }
    return true;
}

void MobileSceneParts::DestroyBoneParticles()
{
    Contents* parts = m_contents.Find();
    if (!parts)
        return;
    auto& systems = parts->boneParticleSystems;
    GAME_ASSERT(!m_owner.m_scene || m_owner.m_scene->GetSceneManager() || systems.empty());
    particles::ParticleManager& effects = particles::ParticleManager::Instance();
    // An effect that has already ended is no longer found under its name and is skipped, which a
    // stored pointer could not tell.
    for (const auto& bone : systems)
        if (particles::ParticleEffect* effect = effects.Find(bone.second))
            effects.Destroy(effect);
    systems.clear();
}

// The names stay noted, so DestroyBoneParticles can still remove an effect that has not finished
// fading.
void MobileSceneParts::FadeOutBoneParticles()
{
    for (const auto& bone : m_contents.Get().boneParticleSystems)
        if (particles::ParticleEffect* effect = particles::ParticleManager::Instance().Find(bone.second))
            effect->StopFade();
}

bool MobileSceneParts::CreateAttachedLights(Scene* scene, Ogre::SceneNode* node)
{
    if (!IsSceneOfPartsCurrent(scene))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A look without lights counts as success, even when no node is given.
    if (m_owner.m_look->m_attachedLights.empty())
        return true;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Contents& parts = m_contents.Edit();
    // The first light speaks for all: its flare material decides whether there are flares, and its
    // size and colour apply to each of them.
    const LightDesc& first = m_owner.m_look->m_attachedLights.front();
    if (!first.flare_material.empty())
    {
        // The set is sized for one billboard per light.
        parts.lightFlare = scene->Graph().CreateBillboardSet(
            m_owner.GetDebugName() + ": light flare", static_cast<unsigned>(m_owner.m_look->m_attachedLights.size()),
            first.flare_material);
        if (!parts.lightFlare)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        parts.lightFlare->setDefaultDimensions(first.flare_size, first.flare_size);
        node->attachObject(parts.lightFlare);
    }
    int i = 1;
    for (const LightDesc& desc : m_owner.m_look->m_attachedLights)
    {
        const std::string name = m_owner.GetDebugName() + ": attached light " + std::to_string(i++);
        Ogre::SceneNode* lightNode = nullptr;
        try
        {
            // Ogre throws when the node's name is already taken; the error is logged and turned
            // into a plain failure.
            lightNode = node->createChildSceneNode(name, desc.position);
        }
        catch (const Ogre::Exception& e)
        {
            LogErr("Cannot create the light node " + name + ": " + e.getDescription(), 2);
        }
        if (!lightNode)
            return false;
        Ogre::Light* light = scene->Graph().CreateLightFromDesc(desc, name, lightNode);
        if (!light)
            return false;
        // The set hangs on the same node as the light nodes, so the light's position can be used
        // unchanged for its flare.
        if (parts.lightFlare)
            parts.lightFlare->createBillboard(desc.position, first.flare_colour);
        parts.lights.push_back(light);
    }
    return true;
}

void MobileSceneParts::DestroyAttachedLights()
{
    if (!IsSceneOfPartsCurrent(m_owner.m_scene))
    {
        GAME_ASSERT_FAIL();
        if (Contents* parts = m_contents.Find())
        {
            // The objects belong to a scene that is no longer current, so the pointers are
            // forgotten without being followed.
            parts->lightFlare = nullptr;
            parts->lights.clear();
        }
        return;
    }
    Contents* parts = m_contents.Find();
    if (!parts)
        return;
    if (parts->lightFlare)
        m_owner.m_scene->Graph().DestroyBillboardSet(parts->lightFlare);
    // Cleared along with the lights below, so that a second call finds nothing left to destroy.
    parts->lightFlare = nullptr;
    Ogre::SceneManager* manager = m_owner.m_scene->GetSceneManager();
    GAME_ASSERT(manager || parts->lights.empty());
    if (manager)
        for (Ogre::Light* light : parts->lights)
            manager->destroyLight(light);
    parts->lights.clear();
}
