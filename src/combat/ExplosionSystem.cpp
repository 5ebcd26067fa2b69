/*
 * Plays explosions in the current scene and carries their parts forward frame by frame.
 * CreateExplosion looks up a description and spreads its parts over one list per kind; the records
 * point into the descriptions, which must therefore outlive them. Update walks the lists: a part
 * waits for its start time, runs, and is removed when it is over. Bomb blasts take a shorter way,
 * from the weapon's stats into a list of their own. OnSceneDeactivated has to run while the old
 * scene is still current, since it drops records that point into that scene.
 */
#include "combat/ExplosionSystem.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgrePass.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include <algorithm>
#include <vector>

#include "combat/Bullet.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "console/DiagnosticsSystem.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "physics/Debris.h"
#include "platform/particles/ParticleEffect.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
constexpr unsigned char kExplosionRenderQueue = 91;
constexpr float kFadeSeconds = 0.4f;
// Frame steps and the end of a fade are due within this much of their time,
// so that steps a frame time apart do not slip a frame by rounding.
constexpr float kTimeTolerance = 1e-4f;
constexpr float kThrottleSeconds = 3.0f;
// The highest a blast may go off over the ground and still scorch it.
constexpr float kBlastDecalHeight = 5.0f;
// Squared, like the squaredDistance it is compared with: sounds within 100 units of the camera
// count.
constexpr float kThrottleDistanceSquared = 100.0f * 100.0f;
constexpr size_t kThrottleCount = 3;
// A sound distance from here up asks for a sound without a position, see PlayStartSound.
constexpr float kUnpositionedSoundDistance = 50000.0f;
constexpr int kSoundGroup3D = 1;
// Lights are made with a range: an explosion's light starts with the least.
constexpr float kDarkLightRange = 1e-3f;

// A scene that has no scene manager counts as none, so callers can use the manager without a test
// of their own.
Scene* CurrentScene()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    return scene && scene->GetSceneManager() ? scene : nullptr;
}

// Removes a material copy of an animated part; false when the material
// manager no longer knows it.
bool RemoveMaterialCopy(const std::string& name)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // The result tells whether a copy was there: CreateAnimatedPart ignores it when it clears a
    // name, while the end of a fade and OnSceneDeactivated assert it.
    if (!materials.resourceExists(name))
        return false;
    materials.remove(name);
    return true;
}

// Finds the texture unit that holds an animated part's frames: the first unit of the first pass.
// UpdateAnimatedParts asks by name in every pass rather than keep a pointer, and drops the part
// when null comes back.
Ogre::TextureUnitState* AnimationUnit(const std::string& material)
{
    Ogre::MaterialPtr copy = Ogre::MaterialManager::getSingleton().getByName(material);
    Ogre::Technique* technique = copy ? copy->getBestTechnique() : nullptr;
    // A material not compiled for a render system yet: its first technique.
    if (!technique && copy && copy->getNumTechniques() > 0)
        technique = copy->getTechnique(0);
    if (!technique || technique->getNumPasses() == 0 || technique->getPass(0)->getNumTextureUnitStates() == 0)
        return nullptr;
    return technique->getPass(0)->getTextureUnitState(0);
}
}

ExplosionSystem::ExplosionSystem() : m_descriptionPath(kSpreadsheetFolder + std::string("explosion.xml")) {}

ExplosionSystem::~ExplosionSystem() = default;

void ExplosionSystem::Init()
{
    LogMsg("ExplosionSystem::Init", 3);
    // Cleared before the file is opened, so a failed load leaves no descriptions rather than old
    // ones. Playing parts point into this table: Init must not run while one is still in a list.
    m_descriptions.clear();
    std::string error;
    const XmlElement root = XML::TryOpenDocument(m_descriptionPath, "explosions", error);
    if (!root)
    {
        // The game runs on without explosions rather than stop on a broken
        // description file.
        LogErr(error);
        return;
    }
    std::vector<ExplosionDesc> descriptions;
    XML::ReadValueObjectVector(root, "explosion_desc", descriptions);
    // A later description of the same name replaces the earlier one.
    for (const ExplosionDesc& desc : descriptions)
        m_descriptions[desc.GetName()] = desc;
}

// For names that are expected to exist: an unknown one asserts and gives null, which the callers
// here turn into no explosion. The pointer leads into the table and lasts until Init clears it.
const ExplosionDesc* ExplosionSystem::FindExplosionDesc(const std::string& name) const
{
    auto found = m_descriptions.find(name);
    if (found == m_descriptions.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}

// Collects the material names of an explosion's parts without playing it. An unknown name gives an
// empty list and no assertion, unlike FindExplosionDesc, and particle parts whose template is
// missing are left out. The list can hold duplicates, and an empty name for a debris part that has
// no material of its own.
std::vector<std::string> ExplosionSystem::GetExplosionMaterials(const std::string& name) const
{
    std::vector<std::string> materials;
    auto found = m_descriptions.find(name);
    if (found == m_descriptions.end())
        return materials;
    const ExplosionDesc& desc = found->second;
    Ogre::ParticleSystemManager* particles = Ogre::ParticleSystemManager::getSingletonPtr();
    for (const ParticleExplosionDesc& part : desc.m_particleParts)
        if (Ogre::ParticleSystem* tmpl = particles ? particles->getTemplate(part.m_particles) : nullptr)
            materials.push_back(tmpl->getMaterialName());
    for (const ParticleUniverseExplosionDesc& part : desc.m_particleUniverseParts)
        if (Ogre::ParticleSystem* tmpl = particles ? particles->getTemplate(part.m_particles) : nullptr)
            materials.push_back(tmpl->getMaterialName());
    for (const AnimatedExplosionDesc& part : desc.m_animatedParts)
        materials.push_back(part.m_material);
    for (const DebrisExplosionDesc& part : desc.m_debrisParts)
        materials.push_back(part.m_material);
    return materials;
}

// Lists the whole choice of meshes of the debris parts, since the one that will fly is not drawn
// until StartDebris.
std::vector<std::string> ExplosionSystem::GetExplosionMeshes(const std::string& name) const
{
    std::vector<std::string> meshes;
    auto found = m_descriptions.find(name);
    if (found == m_descriptions.end())
        return meshes;
    for (const DebrisExplosionDesc& part : found->second.m_debrisParts)
        meshes.insert(meshes.end(), part.m_meshes.begin(), part.m_meshes.end());
    return meshes;
}

// Hands the exploding object's geometry to an effect that emits from a mesh surface; without such
// an emitter the mesh is not even loaded. The vertices are taken at the origin, unrotated and at
// scale 1, thus in the mesh's own space.
void ExplosionSystem::GiveMeshToEmitters(particles::ParticleEffect* effect, const std::string& mesh)
{
    bool any = false;
    for (size_t i = 0; i < effect->GetNumEmitters(); ++i)
        any = any || effect->GetEmitter(i)->getType() == particles::kMeshSurfaceEmitterType;
    if (!any)
        return;
    std::vector<Ogre::Vector3> vertices;
    std::vector<uint32_t> indices;
    // Ogre throws when it cannot find or read a mesh. Caught here, a failed load leaves both lists
    // empty, and the call below still runs with them.
    try
    {
        Ogre::MeshPtr loaded =
            Ogre::MeshManager::getSingleton().load(mesh, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        if (loaded)
            DetectSystem::GetMeshInformation(*loaded, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY,
                                             Ogre::Vector3::UNIT_SCALE, vertices, indices);
    }
    catch (const Ogre::Exception& e)
    {
        LogErr("ExplosionSystem: no surface for particles from " + mesh + ": " + e.getDescription(), 2);
    }
    effect->SetMeshEmitterMesh(mesh, vertices, indices);
}

// --- Playing ---------------------------------------------------------------

float ExplosionSystem::CreateMobileExplosion(Mobile* mobile)
{
    // The result is how many seconds the remains stay. The early exits give 0, except the one for
    // a mobile too far away, which gives the full deletion delay.
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    if (!SceneSystem::Get()->GetCurrentScene() || !SceneSystem::Get()->IsCurrentScene(mobile->GetScene()))
        return 0.0f;
    const ExplosionDesc* desc = FindExplosionDesc(mobile->Look().GetExplosion());
    if (!desc)
        return 0.0f;
    // Too far away to be seen: nothing is shown, the remains stay as long.
    const float maxDistance = mobile->GetMaxRenderDistance();
    // A limit of 0 or less means no limit. Both sides are squared: with a limit of 200, a camera
    // 250 away gives 62500 against 40000, and the explosion is skipped together with its material
    // overrides.
    if (maxDistance > 0.0f &&
        CameraSystem::Get()->GetCameraPosition().squaredDistance(mobile->GetPosition()) > maxDistance * maxDistance)
        return desc->GetDeletionDelay();
    Ogre::Entity* entity = mobile->GetEntity();
    if (!entity || entity->getNumSubEntities() == 0)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    // Queued by MID and not by pointer, as the mobile may be gone when the delay is over;
    // UpdateMaterialOverrides looks it up again.
    if (!desc->m_materialOverrides.empty())
        m_pendingMaterialOverrides.push_back({mobile->GetMID(), GameNow() + desc->m_materialOverrideDelay});
    // The first sub-entity's material stands for the whole object, and debris without a material
    // of its own takes it. It is read now, before UpdateMaterialOverrides can replace it.
    return CreateExplosion(mobile->Look().GetExplosion(), mobile->GetPosition(), mobile->GetMID(),
                           entity->getSubEntity(0)->getMaterialName(), mobile->GetMeshName(), mobile->GetOrientation());
}

// Starts the parts of a named explosion and returns the seconds the remains stay, 0 for an unknown
// name. A mid of 0 means that no mobile stands behind the blast: no bone is followed then, and the
// position decides what is in view. The material is the fallback for debris and the mesh the
// surface for emitters; both may be empty.
float ExplosionSystem::CreateExplosion(const std::string& name, const Ogre::Vector3& position, MID mid,
                                       const std::string& material, const std::string& mesh,
                                       const Ogre::Quaternion& orientation)
{
    const ExplosionDesc* desc = FindExplosionDesc(name);
    if (!desc)
        return 0.0f;
    for (const ParticleExplosionDesc& part : desc->m_particleParts)
        CreateParticlePart(part, position, mid, orientation);
    for (const ParticleUniverseExplosionDesc& part : desc->m_particleUniverseParts)
        CreateParticleUniversePart(part, position, mid, mesh, orientation);
    for (const AnimatedExplosionDesc& part : desc->m_animatedParts)
        CreateAnimatedPart(part, position, mid);
    for (const DebrisExplosionDesc& part : desc->m_debrisParts)
    {
        if (!CurrentScene())
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        DebrisExplosion debris;
        debris.desc = &part;
        debris.material = part.m_material.empty() ? material : part.m_material;
        // Only a record is made here. StartDebris builds the piece and draws its random values
        // when this time has come.
        debris.startTime = GameNow() + part.m_initialDelay;
        debris.position = position;
        debris.orientation = orientation;
        m_debrisExplosions.push_back(std::move(debris));
    }
    for (const LightExplosionDesc& part : desc->m_lightParts)
        CreateLightPart(part, position, mid, orientation);

    if (desc->m_cameraShakeDegrees > 0.0f)
    {
        CameraSystem* camera = CameraSystem::Get();
        const float d = camera->GetCameraPosition().distance(position);
        // The shake weakens evenly to nothing at the largest distance: 2 degrees with a limit of
        // 50 give 1.2 at a distance of 20. As d is not negative, the test also keeps a limit of 0
        // from becoming the divisor.
        if (d < desc->m_cameraShakeMaxDist)
            camera->StartCameraShake(desc->m_cameraShakeDegrees * (1.0f - d / desc->m_cameraShakeMaxDist),
                                     desc->m_cameraShakePerSec, desc->m_cameraShakeDuration);
    }
    return desc->GetDeletionDelay();
}

// Parts that play off camera pass untested. Otherwise the exploding mobile decides through its own
// view test while it is in the active scene, and the blast's position decides when there is no
// such mobile.
bool ExplosionSystem::IsPartVisible(bool playOffCamera, MID mid, const Ogre::Vector3& position) const
{
    if (playOffCamera)
        return true;
    const CameraSystem* camera = CameraSystem::Get();
    if (mid != 0 && UniverseSystem::Get()->GetMobileInActiveScene(mid))
        return camera->IsMobileInView(mid);
    return camera->IsPointInView(position);
}

// Holds sounds back when many blasts follow each other on a planet; other kinds of scene have no
// limit. Asking also records the sound, so ask once per sound, right before playing it. With near
// sounds at 0, 1, 2 and 2.5 seconds, the fourth finds three entries and is muted.
bool ExplosionSystem::IsSoundThrottled(const Ogre::Vector3& position)
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || scene->GetKind() != Scene::KindLandscape)
        return false;
    const float now = GameNow();
    m_recentSoundTimes.erase(std::remove_if(m_recentSoundTimes.begin(), m_recentSoundTimes.end(),
                                            [now](float t) { return t + kThrottleSeconds < now; }),
                             m_recentSoundTimes.end());
    // Counted before this sound is added. A muted near sound is added too, so a steady run keeps
    // the limit up: after 0, 1, 2 and 2.5, a sound at 3.5 still finds three. Distant sounds are
    // not added, yet the near ones can mute them.
    const size_t count = m_recentSoundTimes.size();
    if (CameraSystem::Get()->GetCameraPosition().squaredDistance(position) < kThrottleDistanceSquared)
        m_recentSoundTimes.push_back(now);
    return count >= kThrottleCount;
}

// Stands in for a part that is not made because it is out of view. The sound comes at once,
// without the part's initial delay.
void ExplosionSystem::PlayOffCameraSound(const ExplosionSoundPart& part, const Ogre::Vector3& position)
{
    if (!part.HasSound() || IsSoundThrottled(position))
        return;
    SoundSystem::Get()->PlaySound3DAt(part.GetRandomSound(), position, part.GetSoundDistance(), 0.9f, 1.0f, false,
                                      -1.0f, -1.0f);
}

void ExplosionSystem::PlayStartSound(const ExplosionSoundPart& part, const Ogre::Vector3& position)
{
    if (!part.HasSound())
        return;
    const std::string sound = part.GetRandomSound();
    const float distance = part.GetSoundDistance();
    // With the camera inside so large a distance the sound plays without a position and passes by
    // the throttle: it is neither counted there nor muted. From farther away it goes the
    // positioned way below.
    if (distance >= kUnpositionedSoundDistance &&
        CameraSystem::Get()->GetCameraPosition().distance(position) < distance)
    {
        SoundSystem::Get()->PlaySound2D(sound, kSoundGroup3D, 1.0f, 1.0f, 0.0f, false);
        return;
    }
    if (!IsSoundThrottled(position))
        SoundSystem::Get()->PlaySound3DAt(sound, position, distance, 0.9f, 1.0f, false, -1.0f, -1.0f);
}

// Moves a part's node to a bone of the exploding mobile; the update methods call it again and
// again so that the part keeps up. Once the mobile has left the scene, the node stays where it was
// last put. The new position replaces the one from creation, so the part's offset no longer
// counts.
void ExplosionSystem::FollowBone(const std::string& bone, MID mid, Ogre::SceneNode* node) const
{
    if (bone.empty() || mid == 0 || !node)
        return;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mobile* mobile = scene->GetMobile(mid);
    if (!mobile)
        return;
    Ogre::Entity* entity = mobile->GetEntity();
    if (!entity || !entity->hasSkeleton() || !entity->getSkeleton()->hasBone(bone))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The bone's position is relative to the model, so it is turned with the mobile and then moved
    // to its place. A bone at (0, 2, 0) on a mobile at (10, 0, 0) turned by +90 degrees about z
    // lands at (8, 0, 0), before the position offset is added.
    const Ogre::Vector3 bonePosition = entity->getSkeleton()->getBone(bone)->_getDerivedPosition();
    node->setPosition(mobile->GetPosition() + mobile->GetOrientation() * bonePosition + mobile->GetPositionOffset());
}

// --- Parts -----------------------------------------------------------------

Ogre::SceneNode* ExplosionSystem::MakeParticlePartNode(const ExplosionSoundPart& part, bool playOffCamera,
                                                       const Ogre::Vector3& offset, const char* prefix, int& number,
                                                       const Ogre::Vector3& position, MID mid,
                                                       const Ogre::Quaternion& orientation, Scene*& scene)
{
    // Both kinds of particle part come through here. Null means no scene, a part out of view whose
    // sound has already been played, or a node that could not be made; the callers simply stop
    // then. With a node, scene is set for them as well.
    scene = CurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (!IsPartVisible(playOffCamera, mid, position))
    {
        PlayOffCameraSound(part, position);
        return nullptr;
    }
    // The number rises after the view test, so skipped parts use up no names. A node already in
    // the graph under this name is taken as it stands and is not moved.
    const std::string name = prefix + std::to_string(++number);
    Ogre::SceneNode* node = scene->Graph().HasSceneNode(name) ? scene->Graph().GetSceneNode(name) : nullptr;
    return node ? node : scene->Graph().CreateSceneNode(name, position + orientation * offset, orientation);
}

void ExplosionSystem::CreateParticlePart(const ParticleExplosionDesc& desc, const Ogre::Vector3& position, MID mid,
                                         const Ogre::Quaternion& orientation)
{
    Scene* scene = nullptr;
    Ogre::SceneNode* node = MakeParticlePartNode(desc, desc.m_playOffCamera, desc.m_offset, "Particle Explosion ",
                                                 m_particleNumber, position, mid, orientation, scene);
    Ogre::ParticleSystem* system =
        node ? scene->Graph().CreateOgreParticleSystem(node, node->getName(), desc.m_particles) : nullptr;
    if (!system)
        return;
    system->setRenderQueueGroup(static_cast<unsigned char>(desc.m_renderQueue));
    system->setCastShadows(false);
    // A size of 0 or less keeps the size the particle template gives.
    if (desc.m_size > 0.0f)
        system->setDefaultDimensions(desc.m_size, desc.m_size);
    if (system->getNumEmitters() == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The first emitter carries the timing of the part: held off here, it is switched on at the
    // start time and brought to a rate of 0 at the end time by UpdateParticleParts.
    system->getEmitter(0)->setEnabled(false);
    ParticleExplosion part;
    part.desc = &desc;
    part.system = system;
    part.startTime = GameNow() + desc.m_initialDelay;
    // The end of emission, not of the part: with a delay of 1 and a duration of 3 the emitter
    // stops 4 seconds after the blast, and particles still in the air may die out.
    part.endTime = part.startTime + desc.m_duration;
    part.mid = mid;
    m_particleExplosions.push_back(part);
}

void ExplosionSystem::CreateParticleUniversePart(const ParticleUniverseExplosionDesc& desc,
                                                 const Ogre::Vector3& position, MID mid, const std::string& mesh,
                                                 const Ogre::Quaternion& orientation)
{
    Scene* scene = nullptr;
    Ogre::SceneNode* node =
        MakeParticlePartNode(desc, desc.m_playOffCamera, desc.m_offset, "ParticleUniverse Explosion ",
                             m_particleUniverseNumber, position, mid, orientation, scene);
    particles::ParticleEffect* system =
        node ? scene->Graph().CreateParticleSystem(node->getName(), desc.m_particles, node, false, -1.0f) : nullptr;
    if (!system)
        return;
    // The end explosion of a debris piece comes with an empty mesh and skips this.
    if (!mesh.empty())
        GiveMeshToEmitters(system, mesh);
    if (desc.m_renderQueue != -1)
        system->SetRenderQueueGroup(static_cast<unsigned char>(desc.m_renderQueue));
    system->GetSystem()->setCastShadows(false);
    // The plasma ring roughly faces the viewer.
    if (desc.m_particles == "pu_PlasmaRing" && system->GetNumEmitters() > 0 &&
        system->GetEmitter(0)->getType() == particles::kCircleEmitterType)
    {
        // An Ogre camera looks along its negative z axis, so this is the direction of view. A ring
        // whose normal lies along it shows as a full circle, and at 90 degrees as a mere line; 5
        // to 55 degrees gives an open ellipse.
        const Ogre::Vector3 view = CameraSystem::Get()->GetCameraOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        const Ogre::Vector3 normal =
            view.randomDeviant(Ogre::Radian(Ogre::Degree(Ogre::Math::RangeRandom(5.0f, 55.0f))));
        system->GetEmitter(0)->setParameter("normal", Ogre::StringConverter::toString(normal));
    }
    ParticleUniverseExplosion part;
    part.desc = &desc;
    part.system = system;
    part.startTime = GameNow() + desc.m_initialDelay;
    part.deleteTime = part.startTime + desc.m_delete;
    part.mid = mid;
    m_particleUniverseExplosions.push_back(part);
}

// Makes the billboard set and the material copy, but no billboard: UpdateAnimatedParts adds that
// at the start time, so nothing is drawn before. There is no view test, and the offset is taken
// along the world's axes, not the object's.
void ExplosionSystem::CreateAnimatedPart(const AnimatedExplosionDesc& desc, const Ogre::Vector3& position, MID mid)
{
    Scene* scene = CurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = "Anim Explosion " + std::to_string(++m_animatedNumber);
    Ogre::SceneNode* node = scene->Graph().HasSceneNode(name) ? scene->Graph().GetSceneNode(name) : nullptr;
    if (!node)
        node = scene->Graph().CreateSceneNode(name, position + desc.m_offset, Ogre::Quaternion::IDENTITY);
    if (!node)
        return;
    // A part whose material is missing shows nothing; its node stays.
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(desc.m_material);
    if (!material)
        return;
    // Each part steps its own frames: it draws with a copy of the material,
    // named as the part.
    const std::string& copyName = name;
    // Ogre throws on a second material of the same name, so a copy left under this one has to go
    // before the clone.
    RemoveMaterialCopy(copyName);
    material->clone(copyName)->setReceiveShadows(false);
    Ogre::BillboardSet* set = scene->Graph().CreateBillboardSet(name, 1, copyName);
    if (!set)
    {
        GAME_ASSERT_FAIL();
        RemoveMaterialCopy(copyName);
        return;
    }
    node->attachObject(set);
    set->setDefaultDimensions(desc.m_size, desc.m_size);
    set->setRenderQueueGroup(kExplosionRenderQueue);
    // This acts on the scene's whole queue group, so whatever else is drawn in it loses its
    // shadows too.
    scene->GetSceneManager()->getRenderQueue()->getQueueGroup(kExplosionRenderQueue)->setShadowsEnabled(false);
    // Infinite bounds, so it is never culled; its bounding radius stays 0:
    // Ogre measures a camera's distance to an object less its radius, and an
    // infinite radius makes the part vanish.
    set->setBounds(Ogre::AxisAlignedBox(Ogre::AxisAlignedBox::EXTENT_INFINITE), 0.0f);
    set->setCastShadows(false);
    // An oriented part lies square to its own direction, which is drawn at random when the
    // billboard is made; the other kind turns to face the camera.
    set->setBillboardType(desc.m_oriented ? Ogre::BBT_PERPENDICULAR_SELF : Ogre::BBT_POINT);
    AnimatedExplosion part;
    part.desc = &desc;
    part.set = set;
    part.material = copyName;
    part.startTime = GameNow() + desc.m_initialDelay;
    part.secPerFrame = desc.m_secPerFrame;
    part.mid = mid;
    m_animatedExplosions.push_back(part);
}

// A light has no initial delay: its transitions count from this moment. It begins black and with
// the least range, and UpdateLightParts blends up from there.
void ExplosionSystem::CreateLightPart(const LightExplosionDesc& desc, const Ogre::Vector3& position, MID mid,
                                      const Ogre::Quaternion& orientation)
{
    Scene* scene = CurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = "Light Explosion " + std::to_string(++m_lightNumber);
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, position + orientation * desc.m_offset, orientation);
    Ogre::Light* light =
        node ? scene->Graph().CreatePointLight(node, name, kDarkLightRange, false, Ogre::ColourValue::Black) : nullptr;
    if (!light)
        return;
    m_lightExplosions.push_back({&desc, light, GameNow(), mid});
}

// Turns a waiting record into a flying piece. On failure debris.piece stays null, which
// UpdateDebrisParts takes as the sign to drop the record.
void ExplosionSystem::StartDebris(DebrisExplosion& debris)
{
    Scene* scene = CurrentScene();
    const DebrisExplosionDesc& desc = *debris.desc;
    // A piece needs a mesh: without any there is nothing to throw (and no
    // mesh to pick among).
    if (!scene || desc.m_meshes.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string mesh = desc.GetRandomMesh();
    const float speed = static_cast<float>(desc.GetRandomSpeed());
    // Where there is gravity, pieces are thrown within 45 degrees of straight up; without it they
    // can go any way. The angle itself is drawn evenly, so under gravity about half of the pieces
    // start within 22.5 degrees of the vertical.
    const float cone = scene->GetGravity() != 0.0f ? Ogre::Math::PI / 4.0f : Ogre::Math::PI;
    const Ogre::Vector3 direction =
        Ogre::Vector3::UNIT_Y.randomDeviant(Ogre::Radian(Ogre::Math::UnitRandom() * cone), Ogre::Vector3::UNIT_X);
    const Ogre::Vector3 velocity = direction * speed;
    Ogre::Vector3 start = debris.position + debris.orientation * desc.m_offset;
    if (desc.m_offset != Ogre::Vector3::ZERO)
        start += velocity;
    if (scene->GetKind() == Scene::KindLandscape)
        start.y += 4.0f;
    debris.piece = std::make_unique<Debris>(mesh, start, debris.orientation, velocity, desc.GetRandomAngularVelocity(),
                                            desc.GetRandomDuration(), 1.0f);
    // With no material from the part or the exploding object, the mesh keeps its own.
    if (!debris.material.empty() && debris.piece->GetEntity())
        debris.piece->SetMaterialName(debris.material);
    for (const std::string& particles : desc.m_particles)
        debris.piece->AddParticleSystem(particles);
    // UpdateDebrisParts reads this name back when the piece ends.
    debris.piece->SetEndExplosion(desc.m_explosion);
    debris.piece->SetImpactSounds(desc.m_collisionSounds);
    debris.piece->SetImpactSoundDistance(desc.m_collisionSoundDist);
}

// --- Each frame ------------------------------------------------------------

void ExplosionSystem::Update()
{
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->StartTimer("ExplosionSys");
    // One time serves the whole pass. Debris comes after the particle and animated parts and
    // before the lights, so the light of a piece's end explosion is reached in the same pass,
    // while its particles and animations wait for the next.
    const float now = GameNow();
    UpdateBombExplosions(now);
    UpdateParticleParts(now);
    UpdateParticleUniverseParts(now);
    UpdateAnimatedParts(now);
    UpdateDebrisParts(now);
    UpdateLightParts(now);
    UpdateMaterialOverrides(now);
    diagnostics->StopTimer("ExplosionSys");
}

// Shows a hit from the weapon's stats: effect, scorch mark and sound, each left out when its name
// is empty. The view test concerns the effect alone, so blasts out of view still scorch the ground
// and sound. These sounds do not pass through the throttle.
void ExplosionSystem::CreateBombExplosion(const Bullet& bullet, const Ogre::Vector3& position)
{
    Scene* scene = CurrentScene();
    if (!scene || !bullet.m_weapon)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const WeaponStats& weapon = *bullet.m_weapon;
    if (!weapon.m_explosionParticles.empty() && CameraSystem::Get()->IsPointInView(position))
    {
        const std::string name = "BombExplosion #" + std::to_string(++m_bombNumber);
        Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, position, Ogre::Quaternion::IDENTITY);
        particles::ParticleEffect* system =
            node ? scene->Graph().CreateParticleSystem(name, weapon.m_explosionParticles, node, true, 0.0f) : nullptr;
        if (!system)
        {
            // The node was made for this effect, and there is no record yet that would clear it
            // away later.
            if (node)
                scene->Graph().DestroySceneNode(node);
            return;
        }
        system->SetRenderQueueGroup(80);
        m_bombExplosions.push_back({system, GameNow() + weapon.m_explosionDuration});
    }
    // A blast at most 5 above a planet's ground scorches it.
    if (!weapon.m_blastDecalMaterial.empty() && scene->IsLandscape())
    {
        Landscape* landscape = scene->AsLandscape();
        float ground = 0.0f;
        // What counts is the height over the ground, not the altitude: over ground at 99, a blast
        // at 103 leaves a mark and one at 105 does not. A blast below the surface passes as well.
        if (landscape->InqTerrainHeight(position.x, position.z, ground) && position.y - ground <= kBlastDecalHeight)
            landscape->AddTerrainDecal(weapon.m_blastDecalMaterial, position, weapon.m_blastDecalSize,
                                       weapon.m_blastDecalDuration);
    }
    if (!weapon.m_soundImpact.empty())
        SoundSystem::Get()->PlaySound3DAt(weapon.m_soundImpact, position, weapon.m_soundDistImpactFullVol, 0.9f,
                                          weapon.m_soundImpactVol, false, -1.0f, -1.0f);
}

void ExplosionSystem::UpdateBombExplosions(float now)
{
    Scene* scene = CurrentScene();
    if (!scene)
    {
        // Without a scene the list has to be empty already, because OnSceneDeactivated clears it
        // while the scene is still there. The particle and animated parts below keep the same
        // rule.
        GAME_ASSERT(m_bombExplosions.empty());
        return;
    }
    for (auto it = m_bombExplosions.begin(); it != m_bombExplosions.end();)
    {
        if (it->endTime - now > 0.0f)
        {
            ++it;
            continue;
        }
        // The node is fetched first, as the system cannot be asked for it once destroyed. The
        // methods below keep this order too.
        Ogre::SceneNode* node = it->system->GetSystem() ? it->system->GetSystem()->getParentSceneNode() : nullptr;
        scene->Graph().DestroyParticleSystem(it->system);
        if (node)
            scene->Graph().DestroySceneNode(node);
        it = m_bombExplosions.erase(it);
    }
}

// Takes a part through its stages: waiting, emitting between start and end time, then dying out
// until its last particle is gone.
void ExplosionSystem::UpdateParticleParts(float now)
{
    Scene* scene = CurrentScene();
    if (!scene)
    {
        GAME_ASSERT(m_particleExplosions.empty());
        return;
    }
    for (auto it = m_particleExplosions.begin(); it != m_particleExplosions.end();)
    {
        ParticleExplosion& part = *it;
        if (!part.system || part.system->getNumEmitters() == 0)
        {
            GAME_ASSERT_FAIL();
            it = m_particleExplosions.erase(it);
            continue;
        }
        Ogre::ParticleEmitter* emitter = part.system->getEmitter(0);
        if (!part.started)
        {
            if (now < part.startTime)
            {
                ++it;
                continue;
            }
            emitter->setEnabled(true);
            part.started = true;
            PlayStartSound(*part.desc, part.system->getParentSceneNode()->_getDerivedPosition());
        }
        // A rate of 0 is the mark of a part past its end time, set further down in an earlier
        // pass. The part thus goes one pass after its end at the earliest. A template whose first
        // emitter has a rate of 0 from the outset could be removed as soon as it starts.
        if (emitter->getEmissionRate() == 0.0f && part.system->getNumParticles() == 0)
        {
            Ogre::SceneNode* node = part.system->getParentSceneNode();
            scene->Graph().DestroyOgreParticleSystem(part.system);
            if (node)
                scene->Graph().DestroySceneNode(node);
            it = m_particleExplosions.erase(it);
            continue;
        }
        if (now >= part.endTime)
            emitter->setEmissionRate(0.0f);
        FollowBone(part.desc->m_followBone, part.mid, part.system->getParentSceneNode());
        ++it;
    }
}

// Starts effects at their start time and destroys them at a fixed time, whatever particles are
// still alive then.
void ExplosionSystem::UpdateParticleUniverseParts(float now)
{
    Scene* scene = CurrentScene();
    if (!scene)
    {
        GAME_ASSERT(m_particleUniverseExplosions.empty());
        return;
    }
    for (auto it = m_particleUniverseExplosions.begin(); it != m_particleUniverseExplosions.end();)
    {
        ParticleUniverseExplosion& part = *it;
        if (!part.system)
        {
            GAME_ASSERT_FAIL();
            it = m_particleUniverseExplosions.erase(it);
            continue;
        }
        // The start comes before the test for the end, so after a long frame a part can start,
        // sound and be destroyed in a single pass.
        if (!part.started && now >= part.startTime)
        {
            part.system->Start();
            part.started = true;
            PlayStartSound(*part.desc, part.system->GetSystem()->getParentSceneNode()->_getDerivedPosition());
        }
        if (part.started && now >= part.deleteTime)
        {
            Ogre::SceneNode* node = part.system->GetSystem()->getParentSceneNode();
            scene->Graph().DestroyParticleSystem(part.system);
            // MakeParticlePartNode may have handed out a node that was in the graph before, so one
            // that still carries other objects is kept.
            if (node && node->numAttachedObjects() == 0)
                scene->Graph().DestroySceneNode(node);
            it = m_particleUniverseExplosions.erase(it);
            continue;
        }
        if (part.started)
            FollowBone(part.desc->m_followBone, part.mid, part.system->GetSystem()->getParentSceneNode());
        ++it;
    }
}

void ExplosionSystem::UpdateAnimatedParts(float now)
{
    Scene* scene = CurrentScene();
    if (!scene)
    {
        GAME_ASSERT(m_animatedExplosions.empty());
        return;
    }
    for (auto it = m_animatedExplosions.begin(); it != m_animatedExplosions.end();)
    {
        AnimatedExplosion& part = *it;
        Ogre::TextureUnitState* unit = AnimationUnit(part.material);
        if (!part.set || !unit)
        {
            GAME_ASSERT_FAIL();
            it = m_animatedExplosions.erase(it);
            continue;
        }
        // A missing billboard marks a part that has not started.
        if (!part.billboard)
        {
            if (now < part.startTime)
            {
                ++it;
                continue;
            }
            part.billboard = part.set->createBillboard(Ogre::Vector3::ZERO, Ogre::ColourValue::White);
            if (part.desc->m_oriented)
                part.billboard->mDirection = Ogre::Vector3::UNIT_Z.randomDeviant(
                    Ogre::Radian(Ogre::Math::UnitRandom() * Ogre::Math::TWO_PI), Ogre::Vector3::UNIT_Y);
            PlayStartSound(*part.desc, part.set->getParentSceneNode()->_getDerivedPosition());
            // The first frame counts from here, so it stays for its full sec_per_frame before the
            // first step.
            part.lastFrameTime = now;
        }
        // A frame shown since 10.0 with 0.1 seconds per frame is due at 10.09995 already, as 10.1
        // is not above 10.10005. What follows, fade and bone included, runs at this pace and not
        // in every pass.
        if (part.lastFrameTime + part.secPerFrame > now + kTimeTolerance)
        {
            ++it;
            continue;
        }
        // Set to now rather than moved on by secPerFrame: after a late pass the animation runs
        // later, but no frame is skipped.
        part.lastFrameTime = now;
        const unsigned frames = unit->getNumFrames();
        // With 8 frames the index climbs to 7 and the fade takes over. A material with a single
        // frame shows it for one step and then fades.
        if (frames > 0 && unit->getCurrentFrame() + 1 < frames)
        {
            unit->setCurrentFrame(unit->getCurrentFrame() + 1);
        }
        else
        {
            // A negative start time means that the fade has not begun.
            if (part.fadeStartTime < 0.0f)
                part.fadeStartTime = now;
            // At 0.1 seconds per frame f runs through 1, 0.75, 0.5 and 0.25, and at 0 the part is
            // removed. The tolerance below catches an f left just above 0 by rounding, which would
            // otherwise cost one more step.
            const float f = 1.0f - (now - part.fadeStartTime) / kFadeSeconds;
            if (f <= kTimeTolerance)
            {
                Ogre::SceneNode* node = part.set->getParentSceneNode();
                scene->Graph().DestroyBillboardSet(part.set);
                if (node)
                    scene->Graph().DestroySceneNode(node);
                const bool removed = RemoveMaterialCopy(part.material);
                GAME_ASSERT(removed);
                it = m_animatedExplosions.erase(it);
                continue;
            }
            // Multiplies the texture's alpha by f. The unit belongs to the part's own material
            // copy, so other parts of this kind keep their strength.
            unit->setAlphaOperation(Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_MANUAL, 1.0f, f);
            // Taken from the set's default width, which does not change, so the growth does not
            // build on itself: a size of 10 is 10.625 when f is 0.5.
            const float size = part.set->getDefaultWidth() * (1.0f + 0.125f * (1.0f - f));
            part.billboard->setDimensions(size, size);
        }
        FollowBone(part.desc->m_followBone, part.mid, part.set->getParentSceneNode());
        ++it;
    }
}

void ExplosionSystem::UpdateDebrisParts(float now)
{
    for (auto it = m_debrisExplosions.begin(); it != m_debrisExplosions.end();)
    {
        DebrisExplosion& debris = *it;
        if (!debris.started)
        {
            if (now < debris.startTime)
            {
                ++it;
                continue;
            }
            debris.started = true;
            StartDebris(debris);
        }
        // Null when StartDebris could not make the piece.
        if (!debris.piece)
        {
            it = m_debrisExplosions.erase(it);
            continue;
        }
        if (debris.piece->GetEndTime() <= now)
        {
            if (debris.piece->HasEndExplosion())
            {
                // Copied out before the erase, which destroys the piece they are read from.
                const std::string material = debris.piece->GetMaterialName();
                const std::string next = debris.piece->GetEndExplosion();
                const Ogre::Vector3 position = debris.piece->GetPosition();
                const Ogre::Quaternion orientation = debris.piece->GetOrientation();
                // The secondary explosion may add debris: the walk restarts
                // from this record's place after it is removed.
                const size_t index = it - m_debrisExplosions.begin();
                m_debrisExplosions.erase(it);
                CreateExplosion(next, position, 0, material, std::string(), orientation);
                // Say A, B and C are flying and B ends: the erase puts C at index 1, and a new
                // piece D joins at the end. The walk goes on with C and reaches D in this same
                // pass. Adding D may move the storage, so an iterator kept across the call could
                // not be used.
                it = m_debrisExplosions.begin() + index;
                continue;
            }
            it = m_debrisExplosions.erase(it);
            continue;
        }
        ++it;
    }
}

void ExplosionSystem::UpdateLightParts(float now)
{
    Scene* scene = CurrentScene();
    for (auto it = m_lightExplosions.begin(); it != m_lightExplosions.end();)
    {
        LightExplosion& part = *it;
        // Without a scene this method does not return early like those above: it drops the records
        // one by one, with an assertion for each.
        if (!scene || !part.light || !part.desc)
        {
            GAME_ASSERT_FAIL();
            it = m_lightExplosions.erase(it);
            continue;
        }
        const float t = now - part.startTime;
        Ogre::ColourValue previousColour = Ogre::ColourValue::Black;
        float previousRange = 0.0f;
        float s = 0.0f;
        bool active = false;
        for (const LightExplosionTransition& step : part.desc->m_transitions)
        {
            // s is the time at which this step begins, the sum of the steps before it.
            const float end = s + step.m_seconds;
            if (s <= t && t < end)
            {
                // With steps of 1 and 2 seconds and ranges of 10 and 20, t = 1.5 falls into the
                // second step, which runs from 1 to 3: f is 0.25 and the range 12.5. A step of 0
                // seconds contains no t, so it cannot become the divisor here.
                const float f = (t - s) / step.m_seconds;
                const Ogre::ColourValue colour = previousColour * (1.0f - f) + step.m_colour * f;
                scene->Graph().SetPointLightRange(
                    part.light, std::max(kDarkLightRange, previousRange * (1.0f - f) + step.m_range * f));
                part.light->setDiffuseColour(colour);
                part.light->setSpecularColour(colour);
                active = true;
                break;
            }
            previousColour = step.m_colour;
            previousRange = step.m_range;
            s = end;
        }
        // No step holds t: the last one is over, or the description has no transitions.
        if (!active)
        {
            Ogre::SceneNode* node = part.light->getParentSceneNode();
            scene->Graph().DestroyLight(part.light);
            if (node)
                scene->Graph().DestroySceneNode(node);
            it = m_lightExplosions.erase(it);
            continue;
        }
        FollowBone(part.desc->m_followBone, part.mid, part.light->getParentSceneNode());
        ++it;
    }
}

void ExplosionSystem::UpdateMaterialOverrides(float now)
{
    for (auto it = m_pendingMaterialOverrides.begin(); it != m_pendingMaterialOverrides.end();)
    {
        if (it->time > now)
        {
            ++it;
            continue;
        }
        const MID mid = it->mid;
        // Taken out before the work starts, so the exits below just go on with the next entry and
        // a failed override is not tried again.
        it = m_pendingMaterialOverrides.erase(it);
        if (mid == 0)
            continue;
        Scene* scene = SceneSystem::Get()->GetCurrentScene();
        if (!scene)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        Mobile* mobile = scene->GetMobile(mid);
        if (!mobile)
            continue;
        const ExplosionDesc* desc = FindExplosionDesc(mobile->Look().GetExplosion());
        Ogre::Entity* entity = mobile->GetEntity();
        if (!desc || !entity)
        {
            GAME_ASSERT(desc && entity);
            continue;
        }
        // The lookup uses the material a sub-entity bears now. One without a replacement asserts
        // and keeps its material, so a table, once given, is expected to cover the whole object.
        for (size_t i = 0; i < entity->getNumSubEntities(); ++i)
        {
            Ogre::SubEntity* sub = entity->getSubEntity(i);
            if (const std::string* replacement = desc->FindMaterialOverride(sub->getMaterialName()))
                sub->setMaterialName(*replacement);
            else
                GAME_ASSERT_FAIL();
        }
        entity->setRenderQueueGroup(static_cast<unsigned char>(desc->m_materialOverrideRenderQueue));
        HealthData::StampShaderTime(entity);
    }
}

// Lets go of the records but, debris pieces and material copies aside, does not destroy the
// objects they point to.
void ExplosionSystem::OnSceneDeactivated()
{
    m_pendingMaterialOverrides.clear();
    m_particleExplosions.clear();
    m_particleUniverseExplosions.clear();
    // The copies live in Ogre's material manager and not in the scene, so they would stay behind
    // if they were not removed here.
    for (const AnimatedExplosion& part : m_animatedExplosions)
    {
        const bool removed = RemoveMaterialCopy(part.material);
        GAME_ASSERT(removed);
    }
    m_animatedExplosions.clear();
    // The pieces go while their scene is still current: their actors and
    // entities belong to it. Their secondary explosions are not played.
    m_debrisExplosions.clear();
    m_lightExplosions.clear();
    m_bombExplosions.clear();
    // Otherwise sounds from the scene being left could still mute the first ones of the next.
    m_recentSoundTimes.clear();
    m_particleNumber = 0;
    m_particleUniverseNumber = 0;
    m_animatedNumber = 0;
    m_bombNumber = 0;
}
