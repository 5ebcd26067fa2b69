/*
 * Builds a static prop out of Ogre, physics, sound and trigger objects and takes it apart again.
 * LoadXML fills the description through Fields, AddToScene creates the parts in a fixed order, and
 * RemoveFromScene undoes them. The parts share the decor's id, which goes into the object names
 * and the trigger, and m_sceneNode, which is set by the mesh or the decal and later decides
 * whether a light flare can be attached. Trigger events come back through OnTriggerEnter and
 * OnTriggerLeave, which pass them on to TriggerFunctionHandler.
 */
#include "world/Decor.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreParticleSystem.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/StringUtil.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "physics/PhysicsFactory.h"
#include "physics/Trigger.h"
#include "sound/SoundSystem.h"
#include "world/DecorLightFlareDesc.h"
#include "world/RoomSet.h"
#include "world/RoomSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/TriggerFunctionHandler.h"

namespace
{
// One counter for every decor of the run; the first decor takes 2.
int s_decorIdCounter = 1;

// The render queue group of light flares that name none of their own.
const Ogre::uint8 kLightFlareRenderQueue = 51;

// A station prop's mesh that keeps its shadow.
const char* const kShadowCastingStationMesh = "medstk.mesh";
}

Decor::Decor() : m_id(++s_decorIdCounter) {}

// Defined here because the header only forward-declares Trigger, and the unique_ptr needs the
// complete type to delete it.
Decor::~Decor() = default;

// Objects that already exist keep the names and the trigger id built from the old number; only
// what is created afterwards carries the new one.
void Decor::AssignNewId()
{
    m_id = ++s_decorIdCounter;
}

template <class Io>
void Decor::Fields(Io& io)
{
    io.Field("mesh", m_mesh);
    io.Field("physics_scythe", m_physicsScythe);
    io.Field("physics_mesh", m_physicsMesh);
    io.Field("kinematic", m_kinematic);
    io.Field("position", m_position, kRequired);
    io.Field("rotation", m_rotation, kRequired);
    io.Field("scale", m_scale);
    io.List("material", m_material);
    io.Field("render_queue", m_renderQueue);
    io.Field("decal_material", m_decalMaterial);
    io.Field("decal_width", m_decalWidth);
    io.Field("decal_height", m_decalHeight);
    io.Field("particles", m_particles);
    io.Field("sound_file", m_soundFile);
    io.Field("sound_vol", m_soundVol);
    io.Field("sound_dist_full_vol", m_soundDistFullVol);
    // The check is compiled in only for an Io that reads, so a zero or negative distance is caught
    // at loading and not when fields are passed the other way.
    if constexpr (Io::kReading)
    {
        GAME_ASSERT(m_soundDistFullVol > 0.0f);
    }
    io.Field("sound_repeat_delay_min", m_soundRepeatDelayMin);
    io.Field("sound_repeat_delay_max", m_soundRepeatDelayMax);
    io.Record("trigger_desc", m_triggerDesc);
    io.Field("required_mission_id", m_requiredMissionId);
    io.Field("is_obstacle", m_isObstacle);
}

void Decor::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

// The id keeps names apart when several decors share a mesh, since Ogre wants unique names within
// a scene manager. Decor 7 with "box.mesh" gives "box.mesh: #7". The scene node made in
// CreateGraphics takes the same name.
std::string Decor::GetEntityName() const
{
    return m_mesh + ": #" + std::to_string(m_id);
}

std::string Decor::GetParticleNodeName() const
{
    return m_particles + " #" + std::to_string(m_id);
}

std::string Decor::GetDecalName() const
{
    return m_decalMaterial + " decal #" + std::to_string(m_id);
}

bool Decor::IsMissionRequirementMet() const
{
    // An id of 0 means no requirement. The decor also passes when there is no mission system at
    // all.
    if (m_requiredMissionId == 0)
        return true;
    // A mission that does not exist holds no decor back; one that exists
    // shows the decor only once someone has taken it on.
    MissionSystem* missions = MissionSystem::Get();
    const Mission* mission = missions ? missions->GetMission(static_cast<int>(m_requiredMissionId), true) : nullptr;
    return !mission || mission->GetAssignedTo() != 0;
}

// The mission is tested once, at this call, so a later assignment has no effect on a decor that
// was left out until it is added again. CreateLightFlare has to come after CreateGraphics and
// CreateDecal, because it attaches to the scene node they make.
void Decor::AddToScene(Scene* scene, bool forceNode)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_requiredMissionId != 0 && !IsMissionRequirementMet())
        return;
    CreateGraphics(scene, forceNode);
    CreateDecal(scene);
    CreateParticles(scene);
    StartSound(scene);
    CreateTrigger(scene);
    CreateLightFlare(scene);
}

void Decor::CreateGraphics(Scene* scene, bool forceNode)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_mesh.empty())
    {
        // The actor is created at the end of this method, so physics named without a mesh would
        // never be built; the assertion reports such a description.
        GAME_ASSERT(!HasPhysics());
        return;
    }
    const std::string name = GetEntityName();
    m_entity = scene->Graph().CreateEntity(nullptr, name, m_mesh);
    if (!m_entity)
        return;
    if (scene->IsStation() && m_mesh != kShadowCastingStationMesh)
        m_entity->setCastShadows(false);
    if (!m_material.empty())
    {
        const size_t subEntities = m_entity->getNumSubEntities();
        // Materials go to sub-entities by index, one for each. With 2 materials for 3 sub-entities
        // the assertion fires, and the loop still stops at the shorter count: sub-entities 0 and 1
        // are set and the third keeps the mesh's own material.
        GAME_ASSERT(m_material.size() == subEntities);
        for (size_t i = 0; i < subEntities && i < m_material.size(); ++i)
            m_entity->getSubEntity(i)->setMaterialName(m_material[i], Ogre::RGN_AUTODETECT);
    }
    const bool decalMesh = StartsWith(m_mesh, "decal");
    // A queue from the file wins over the decal default. Because 50 doubles as "not set", a decal
    // mesh whose file says 50 still ends up in queue 70.
    if (IsRenderQueueSet())
        m_entity->setRenderQueueGroup(static_cast<Ogre::uint8>(m_renderQueue));
    else if (decalMesh)
        m_entity->setRenderQueueGroup(kDecalRenderQueue);
    // Only this branch gives the mesh a node of its own. An entity handed to static geometry
    // leaves m_sceneNode null, which means no light flare, and RemoveFromScene then leaves the
    // entity alone unless it is forced.
    if (decalMesh || forceNode || !scene->UsesStaticGeometry())
    {
        m_sceneNode = scene->Graph().CreateSceneNode(name, m_position, m_rotation);
        if (m_sceneNode)
        {
            m_sceneNode->attachObject(m_entity);
            m_sceneNode->setScale(m_scale);
        }
    }
    else
        scene->AddStaticGeometryEntity(m_entity, m_position, m_rotation, m_scale);
    // Reached only once the entity exists, so a mesh that could not be created gets no actor
    // either.
    PhysicsFactory::Get()->CreateDecorActor(this, scene);
}

void Decor::CreateDecal(Scene* scene)
{
    if (m_decalMaterial.empty())
        return;
    if (!scene || !scene->GetSceneManager())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = GetDecalName();
    const std::string planeName = name + " Plane";
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    // The plane's name holds the decor id, so a decor added again reuses its mesh while that
    // resource remains; a changed width or height is then not picked up. The plane faces up the Y
    // axis before the decor's rotation is applied.
    if (!meshes.resourceExists(planeName, Ogre::RGN_DEFAULT))
        meshes.createPlane(planeName, Ogre::RGN_DEFAULT, Ogre::Plane(Ogre::Vector3::UNIT_Y, 0.0f), m_decalWidth,
                           m_decalHeight, 1, 1, true, 1, 1.0f, 1.0f, Ogre::Vector3::NEGATIVE_UNIT_Z,
                           Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                           true, true);
    Ogre::Entity* decal = scene->Graph().CreateEntity(nullptr, name, planeName);
    if (!decal)
        return;
    decal->setRenderQueueGroup(kDecalRenderQueue);
    decal->setCastShadows(false);
    // Entity and node are stored before the material is looked up, so RemoveFromScene can still
    // find and destroy the decal when the material is missing.
    m_entity = decal;
    m_sceneNode = scene->Graph().CreateSceneNode(name, m_position, m_rotation);
    if (m_sceneNode)
        m_sceneNode->attachObject(decal);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(m_decalMaterial, Ogre::RGN_AUTODETECT);
    if (!material)
    {
        GAME_ASSERT_FAIL();
        LogErr("Decor: no decal material \"" + m_decalMaterial + "\"", 2);
        return;
    }
    // Loaded first so that the techniques are ready to change. The settings land on the shared
    // material, not on a copy, so they hold for everything that uses it: both sides are drawn, and
    // the depth bias keeps the decal from flickering against the surface it lies on.
    material->load();
    if (Ogre::Technique* technique = material->getTechnique(0))
    {
        technique->setCullingMode(Ogre::CULL_NONE);
        technique->setDepthBias(0.1f, 0.0f);
    }
    decal->setMaterial(material);
}

void Decor::CreateParticles(Scene* scene)
{
    if (m_particles.empty())
        return;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = GetParticleNodeName();
    // This node is not kept in m_sceneNode, so a decor with particles alone has no node for a
    // light flare.
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, m_position, m_rotation);
    m_particleSystem = scene->Graph().CreateOgreParticleSystem(node, name, m_particles);
    if (m_particleSystem)
        m_particleSystem->setRenderQueueGroup(
            static_cast<Ogre::uint8>(IsRenderQueueSet() ? m_renderQueue : kParticleRenderQueue));
}

// Plays at the decor's position without needing a scene node. The id is kept because
// RemoveFromScene stops the sound by it, with 0 standing for no sound.
void Decor::StartSound(Scene* scene)
{
    if (m_soundFile.empty())
        return;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_soundId = SoundSystem::Get()->PlaySound3DAt(m_soundFile, m_position, m_soundDistFullVol, 0.5f, m_soundVol, true,
                                                  m_soundRepeatDelayMin, m_soundRepeatDelayMax);
}

// A description without a function makes no trigger. A decor at (10, 0, 0) with a trigger offset
// of (0, 0, 5) gets its box at (10, 0, 5), whatever its rotation.
void Decor::CreateTrigger(Scene* scene)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_triggerDesc.m_function == TriggerFunction_None)
        return;
    // The offset is not turned with the decor.
    m_trigger = std::make_unique<Trigger>(m_id, m_triggerDesc.m_size, m_position + m_triggerDesc.m_position);
    m_trigger->SetFunction(m_triggerDesc.m_function, m_triggerDesc.m_data);
}

// Refuses to replace an existing trigger, so a decor whose description already produced one in
// CreateTrigger keeps that one.
void Decor::CreateNearbyTrigger(Scene* scene, float radius)
{
    if (m_trigger || !scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_trigger = std::make_unique<Trigger>(m_id, radius, m_position);
}

Scene* Decor::SceneInPlay()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene;
}

// Does nothing when there is no trigger, which lets RemoveFromScene call it for every decor.
void Decor::DestroyTrigger()
{
    m_trigger.reset();
}

void Decor::CreateLightFlare(Scene* scene)
{
    // Light flares belong to the meshes of a station's room set.
    if (!scene || !scene->IsStation() || !m_sceneNode)
        return;
    RoomSystem* rooms = RoomSystem::Get();
    const RoomSet* roomSet = rooms->GetRoomSet();
    if (!roomSet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Flares are looked up by mesh name, and finding none is the ordinary case for a prop that
    // does not glow.
    const DecorLightFlareDesc* flare = roomSet->FindLightFlareDesc(m_mesh);
    if (!flare)
        return;
    Ogre::BillboardSet* set =
        scene->Graph().CreateBillboardSet(m_mesh + ": id " + std::to_string(m_id), 1, flare->m_material);
    if (!set)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    set->setDefaultDimensions(flare->m_size, flare->m_size);
    // The decor's own render queue plays no part here: the flare takes the override when it is
    // above 0, otherwise 51.
    if (flare->m_renderQueueOverride > 0)
    {
        set->setRenderQueueGroup(static_cast<Ogre::uint8>(flare->m_renderQueueOverride));
        rooms->AddOverrideFlareMaterial(flare->m_material);
    }
    else
        set->setRenderQueueGroup(kLightFlareRenderQueue);
    // Hanging the set on the decor's node makes the flare positions offsets from the decor that
    // turn with it.
    m_sceneNode->attachObject(set);
    for (size_t i = 0; i < flare->m_positions.size(); ++i)
    {
        Ogre::Billboard* billboard = set->createBillboard(flare->m_positions[i], Ogre::ColourValue::White);
        // The colour list may be shorter than the position list: with 3 positions and 2 colours
        // the third billboard stays white.
        if (billboard && i < flare->m_colours.size())
            billboard->setColour(flare->m_colours[i]);
    }
    m_lightFlare = set;
}

void Decor::RemoveFromScene(Scene* scene, bool cleared, bool forceDestroy)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Actor and trigger are released on both paths, since they do not belong to the scene manager
    // and would outlive a cleared scene.
    PhysicsFactory::Get()->ReleaseDecorActor(this);
    DestroyTrigger();
    // The Ogre objects went with the scene manager, so these pointers dangle and may only be
    // reset, not passed to a destroy call.
    if (cleared)
    {
        m_entity = nullptr;
        m_sceneNode = nullptr;
        m_particleSystem = nullptr;
        m_lightFlare = nullptr;
        return;
    }
    // A node means the entity was attached by this class and is destroyed here. Without one, in a
    // scene with static geometry, it is destroyed only with forceDestroy; otherwise just the
    // pointer is dropped.
    if (m_entity && (!scene->UsesStaticGeometry() || forceDestroy || m_sceneNode))
        scene->Graph().DestroyEntity(m_entity);
    m_entity = nullptr;
    if (m_particleSystem)
        scene->Graph().DestroyOgreParticleSystem(m_particleSystem);
    m_particleSystem = nullptr;
    if (m_lightFlare)
        scene->Graph().DestroyBillboardSet(m_lightFlare);
    m_lightFlare = nullptr;
    if (m_soundId != 0)
        SoundSystem::Get()->StopSound3D(m_soundId, 0.0f);
    m_soundId = 0;
}

// The trigger data is only checked for null; the handler works from the mobile and the decor's own
// trigger.
void Decor::OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData)
{
    if (!mobile || !triggerData || !m_trigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    TriggerFunctionHandler::OnEnter(mobile, m_trigger.get());
}

// Needs the trigger to exist still, so a leave event that arrives after DestroyTrigger asserts and
// runs nothing.
void Decor::OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData)
{
    if (!mobile || !triggerData || !m_trigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    TriggerFunctionHandler::OnLeave(mobile, m_trigger.get());
}

// Ogre materials are shared by name, so the flag also changes other objects that use the same
// material. Without an entity the call does nothing.
void Decor::SetMaterialFlag(bool flag)
{
    if (!m_entity)
        return;
    for (size_t i = 0; i < m_entity->getNumSubEntities(); ++i)
        if (const Ogre::MaterialPtr& material = m_entity->getSubEntity(i)->getMaterial())
            material->setReceiveShadows(flag);
}
