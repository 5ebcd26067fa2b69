/*
 * Gives a game object its data, its life and its look: it is read from and written to XML,
 * registered under an id, placed in a scene or inside a carrier, damaged, and shown through Ogre
 * objects. LoadXML, or a copy from a template, fills the description fields; AddToScene then
 * builds the entity and hangs child meshes, bone meshes, lights and particles on it, and
 * RemoveFromScene takes them down. m_entity is the pivot: while it exists its scene node holds the
 * pose, and without it the stored m_position and m_rotation answer, so StoreTransform has to run
 * before the entity goes. Update and UpdateInactive pass time down through the passengers.
 * OnSceneCleared replaces RemoveFromScene when Ogre has wiped the scene as a whole.
 */
#include "core/Mobile.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMath.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreSubEntity.h>
#include <OgreTagPoint.h>

#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/GameSystem.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "core/UniverseSystem.h"
#include "input/InputSystem.h"
#include "objects/Asteroid.h"
#include "objects/CustomScript.h"
#include "objects/CustomScriptDirectory.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/UsageData.h"
#include "objects/Wormhole.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsFactory.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

const char* const MobileTypeName[] = {"None",   "Asteroid", "Building",    "Device", "DropShip", "Flier",    "Person",
                                      "Planet", "Ship",     "SpaceTurret", "Turret", "Vehicle",  "Wormhole", ""};

namespace
{
// Without a GameSystem this answers false, so code that runs before it exists or after it has gone
// counts as normal running.
bool IsShuttingDown()
{
    return GameSystem::Get() && GameSystem::Get()->ShouldQuit();
}

// Reads two string lists that pair up by index; unequal lengths are reported
// and only the common part is paired.
void ReadPairs(const XmlElement& e, const char* firstKey, const char* secondKey,
               std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    XML::ReadStringVector(e, firstKey, first, false);
    XML::ReadStringVector(e, secondKey, second, false);
    GAME_ASSERT(first.size() == second.size());
    pairs.clear();
    // The second key goes first in each pair. With attach_mesh "gun" and attach_to_bone "hand" the
    // entry is ("hand", "gun"), so users of these lists find the bone in first and the mesh or
    // particle template in second.
    for (size_t i = 0; i < first.size() && i < second.size(); ++i)
        pairs.emplace_back(second[i], first[i]);
}

// Undoes the swap made by ReadPairs: second is written under the first key. The entries must keep
// their order, since reading pairs the two lists by index again.
void WritePairs(XmlElement& e, const char* firstKey, const char* secondKey,
                const std::vector<std::pair<std::string, std::string>>& pairs)
{
    for (const auto& pair : pairs)
    {
        XML::WriteStdString(e, firstKey, pair.second);
        XML::WriteStdString(e, secondKey, pair.first);
    }
}

// A null scene counts as not current, so callers use this as their null check before they go
// through m_scene. Ogre objects may only be made or destroyed while it answers true.
bool IsCurrent(const Scene* scene)
{
    return scene && SceneSystem::Get() && SceneSystem::Get()->IsCurrentScene(scene);
}

// Rendering distance that means "always drawn".
constexpr float kUnlimitedRenderDistance = 10000000000.0f;

// Scales within 0.001 of one count as unscaled on each axis: 1.0005 passes, 1.01 does not. The
// bounds methods use this to decide whether their stored figures apply.
bool IsUnitScale(const Ogre::Vector3& scale)
{
    return std::fabs(scale.x - 1.0f) <= 0.001f && std::fabs(scale.y - 1.0f) <= 0.001f &&
           std::fabs(scale.z - 1.0f) <= 0.001f;
}

// The static_cast relies on the type tag alone, so an object must be constructed with the tag of
// its real class. A mismatch is reported and answered with null.
template <class T>
T* CastTo(Mobile* mobile, MobileType type)
{
    if (mobile->IsMobileType(type))
        return static_cast<T*>(mobile);
    GAME_ASSERT_FAIL();
    return nullptr;
}
}

// Sets up the two owned data objects only. The object has no registration yet; it gets its id and
// its place in the UniverseSystem in LoadXML.
Mobile::Mobile(MobileType type, bool canTakeDamage)
    : m_mobileType(type), m_canTakeDamage(canTakeDamage), m_healthData(new HealthData(this)),
      m_usageData(new UsageData(this))
{
}

// Makes a live object out of a template: it takes the template's fields but gets an id, usage data
// and a script of its own. m_name is not among the copied fields, unlike in operator=, so the new
// object still needs a name.
Mobile::Mobile(const Mobile& tmpl) : XML(), m_mobileType(tmpl.m_mobileType), m_canTakeDamage(tmpl.m_canTakeDamage)
{
    CopyTemplateFields(tmpl);
    m_scene = tmpl.m_scene;
    m_parent = tmpl.m_parent;
    // The source must ride in nothing and carry nobody. Otherwise the copy would claim a carrier
    // that does not list it, or lack passengers that the source owns.
    GAME_ASSERT(!m_parent && m_passengers.empty() && !m_customScript);
    GAME_ASSERT(!tmpl.m_parent && tmpl.m_passengers.empty());

    // The id is needed before AddMobile, which is asked for objects by id. The script comes last,
    // so that it is handed an object whose health and usage data exist.
    m_MID = AllocateMID();
    if (UniverseSystem* universe = UniverseSystem::Get())
        universe->AddMobile(this);
    m_healthData = new HealthData(*tmpl.m_healthData, this);
    m_usageData = new UsageData(this);
    CreateCustomScript();
}

// Overwrites the described fields and the name but keeps this object's own id, scene, carrier,
// passengers and script pointer. It can therefore be used on an object that is already registered.
Mobile& Mobile::operator=(const Mobile& tmpl)
{
    // LoadXML gives the id -1 to objects read outside a running game and outside a save being
    // loaded, and the source has to be one of these.
    GAME_ASSERT(tmpl.m_MID == -1);
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    GAME_ASSERT(!tmpl.m_parent && tmpl.m_passengers.empty());
    m_name = tmpl.m_name;
    CopyTemplateFields(tmpl);
    m_timeLastDisembark = tmpl.m_timeLastDisembark;
    m_nextRenderDistanceCheck = tmpl.m_nextRenderDistanceCheck;

    // Both data objects are tied to their owner through the constructor, so they are rebuilt for
    // this object instead of sharing the source's. Pointers held elsewhere to the old ones are
    // invalid from here on.
    delete m_healthData;
    delete m_usageData;
    m_healthData = new HealthData(*tmpl.m_healthData, this);
    m_usageData = new UsageData(this);
    return *this;
}

// The one list of fields that the copy constructor and operator= share, so a new field that
// objects should take from their template belongs here. Identity, links to other objects and owned
// pointers stay out. The descriptions stay out too, because their getters look them up in the
// template when the own text is empty.
void Mobile::CopyTemplateFields(const Mobile& t)
{
    m_canBeSelected = t.m_canBeSelected;
    m_selectionBracketOffset = t.m_selectionBracketOffset;
    m_selectionBracketSizeMultiplier = t.m_selectionBracketSizeMultiplier;
    m_showOnRadar = t.m_showOnRadar;
    m_scanImageDistanceMultiplier = t.m_scanImageDistanceMultiplier;
    m_scanImageRotation = t.m_scanImageRotation;
    m_scanImageOffset = t.m_scanImageOffset;
    m_templateName = t.m_templateName;
    m_faction = t.m_faction;
    m_autogeneratedName = t.m_autogeneratedName;
    m_homeBaseMID = t.m_homeBaseMID;
    m_homeBasePlanetName = t.m_homeBasePlanetName;
    m_mesh = t.m_mesh;
    m_renderQueue = t.m_renderQueue;
    m_boundingRadius = t.m_boundingRadius;
    m_boundingBox = t.m_boundingBox;
    m_maxRenderDistance = t.m_maxRenderDistance;
    m_materialOverride = t.m_materialOverride;
    m_pssmMaterial = t.m_pssmMaterial;
    m_customScriptName = t.m_customScriptName;
    m_childEntities = t.m_childEntities;
    m_boneMeshes = t.m_boneMeshes;
    m_attachedEntityMaxRenderDist = t.m_attachedEntityMaxRenderDist;
    m_attachedEntityRenderQueue = t.m_attachedEntityRenderQueue;
    m_attachedEntityInheritBoneOrient = t.m_attachedEntityInheritBoneOrient;
    m_attachedLights = t.m_attachedLights;
    m_boneParticles = t.m_boneParticles;
    m_attachedParticleMaxRenderDist = t.m_attachedParticleMaxRenderDist;
    m_attachedParticleRenderQueue = t.m_attachedParticleRenderQueue;
    m_castShadows = t.m_castShadows;
    m_collisionGroupOverride = t.m_collisionGroupOverride;
    m_scythe = t.m_scythe;
    m_physicsMesh = t.m_physicsMesh;
    m_physicsScale = t.m_physicsScale;
    m_timeEnteredScene = t.m_timeEnteredScene;
    m_positionOffset = t.m_positionOffset;
    m_aimOffset = t.m_aimOffset;
    m_position = t.m_position;
    m_rotation = t.m_rotation;
    m_velocity = t.m_velocity;
    m_heading = t.m_heading;
    m_pitch = t.m_pitch;
    m_roll = t.m_roll;
    m_strafeVert = t.m_strafeVert;
    m_strafeHorz = t.m_strafeHorz;
    // State flags come along with the description. A source with m_destroyed or m_deleteQueued set
    // would give a copy that TakeDamage ignores.
    m_destroyed = t.m_destroyed;
    m_explosion = t.m_explosion;
    m_deleteQueued = t.m_deleteQueued;
    m_pathObstacle = t.m_pathObstacle;
    m_allowOutsideLandscapeBounds = t.m_allowOutsideLandscapeBounds;
    m_timeLastCollision = t.m_timeLastCollision;
    m_triggerRadius = t.m_triggerRadius;
    m_triggerBoxSize = t.m_triggerBoxSize;
    m_spawned = t.m_spawned;
    m_posSpawn = t.m_posSpawn;
    m_constructedBy = t.m_constructedBy;
    m_midParentMobile = t.m_midParentMobile;
    m_posParentMobileAttach = t.m_posParentMobileAttach;
    m_rotParentMobileAttach = t.m_rotParentMobileAttach;
    m_deathStoryFlag = t.m_deathStoryFlag;
}

// The script goes first, while the object is still registered and complete, and the health and
// usage data go last, so that each step between still finds them.
Mobile::~Mobile()
{
    DestroyCustomScript();
    // Ids -1 (template) and 0 (no object) stand for objects that were not registered, so there is
    // nothing to take back.
    if (m_MID != -1 && m_MID != 0)
        if (UniverseSystem* universe = UniverseSystem::Get())
            universe->RemoveMobile(this);
    // An object owns its passengers, so they die with it. Anyone who should outlive the carrier
    // has to be taken out of m_passengers first. A passenger's m_scene was cleared by SetParent,
    // so its own destructor skips DetachMobile.
    for (Mobile* passenger : m_passengers)
        delete passenger;
    m_passengers.clear();
    RestoreMaterials();
    if (m_scene)
        m_scene->DetachMobile(this);

    // Control and camera refer to objects by id. Setting them to 0 keeps them from holding the id
    // of an object that is gone; at shutdown these systems are left alone.
    if (!IsShuttingDown() && m_MID > 0)
    {
        InputSystem* input = InputSystem::Get();
        if (input && input->GetControlledMID() == m_MID)
            input->SetControlledMID(0);
        CameraSystem* camera = CameraSystem::Get();
        if (camera && camera->GetWatchedMID() == m_MID)
            camera->SetWatchedMID(0);
    }
    delete m_healthData;
    delete m_usageData;
}

// WriteDelta leaves out values that equal the template's, so an object read back from a save needs
// the template's values in place before this runs. The order matters: the id is settled before the
// script is made and before passengers are put aboard, and the script needs its name to be read
// first.
void Mobile::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "name", m_name, false);
    ReadBool(e, "can_be_selected", m_canBeSelected, false);
    ReadVector3(e, "selection_bracket_offset", m_selectionBracketOffset, false);
    ReadFloat(e, "selection_bracket_size_multiplier", m_selectionBracketSizeMultiplier, false);
    ReadBool(e, "show_on_radar", m_showOnRadar, false);
    ReadFloat(e, "scan_image_distance_multiplier", m_scanImageDistanceMultiplier, false);
    ReadFloat(e, "scan_image_rotation", m_scanImageRotation, false);
    ReadVector3(e, "scan_image_offset", m_scanImageOffset, false);
    ReadStdString(e, "short_description", m_shortDescription, false);
    ReadStdString(e, "long_description", m_longDescription, false);
    ReadEnum(e, "faction", m_faction, EnumMap::Faction, false);

    // An object read again gives up its old registration first.
    UniverseSystem* universe = UniverseSystem::Get();
    if (universe && m_MID > 0 && universe->GetMobile(m_MID) == this)
        universe->RemoveMobile(this);
    // The id comes from one of three sources: the element itself, a fresh one when the game is
    // running or a save is loading, or -1 for a template, which stays unregistered.
    if (e.GetChild("MID"))
    {
        ReadMID(e, "MID", m_MID, true);
        // An id that is already taken is reported and replaced, so that both objects can be
        // registered. References to the old id keep meaning the object that had it first.
        if (universe && universe->GetMobile(m_MID))
        {
            GAME_ASSERT_FAIL();
            m_MID = AllocateMID();
        }
    }
    else if ((GameSystem::Get() && GameSystem::Get()->IsInitialized()) || LoadSaveSystem::IsSaveGameLoading())
        m_MID = AllocateMID();
    else
        m_MID = -1;
    if (m_MID != -1 && universe)
        universe->AddMobile(this);

    ReadBool(e, "autogenerated_name", m_autogeneratedName, false);
    ReadMID(e, "home_base_MID", m_homeBaseMID, false);
    ReadStdString(e, "home_base_planet_name", m_homeBasePlanetName, false);
    ReadStdString(e, "mesh", m_mesh, false);
    ReadStringVector(e, "alternate_mesh", m_alternateMesh, false);
    ReadInt(e, "render_queue", m_renderQueue, false);
    ReadFloat(e, "max_render_distance", m_maxRenderDistance, false);
    ReadStdString(e, "material_override", m_materialOverride, false);
    ReadStringVector(e, "pssm_material", m_pssmMaterial, false);
    ReadStdString(e, "custom_script", m_customScriptName, false);
    // Templates run no script. CreateCustomScript would keep a script that is already there, so an
    // object read a second time should have lost its old one.
    if (m_MID != -1)
    {
        GAME_ASSERT(!m_customScript);
        CreateCustomScript();
    }

    ReadValueObjectVector(e, "child_entity", m_childEntities);
    ReadPairs(e, "attach_mesh", "attach_to_bone", m_boneMeshes);
    ReadFloat(e, "attached_entity_max_render_dist", m_attachedEntityMaxRenderDist, false);
    ReadInt(e, "attached_entity_render_queue", m_attachedEntityRenderQueue, false);
    ReadBool(e, "attached_entity_inherit_bone_orient", m_attachedEntityInheritBoneOrient, false);
    ReadValueObjectVector(e, "attached_light", m_attachedLights);
    ReadPairs(e, "attach_particle", "attach_particle_to_bone", m_boneParticles);
    ReadFloat(e, "attached_particle_max_render_dist", m_attachedParticleMaxRenderDist, false);
    ReadInt(e, "attached_particle_render_queue", m_attachedParticleRenderQueue, false);
    ReadBool(e, "cast_shadows", m_castShadows, false);
    ReadEnum(e, "m_eCollisionGroupOverride", m_collisionGroupOverride, EnumMap::CollisionGroup, false);
    ReadStdString(e, "scythe", m_scythe, false);
    ReadStdString(e, "physics_mesh", m_physicsMesh, false);
    ReadFloat(e, "physics_scale", m_physicsScale, false);
    ReadFloat(e, "time_entered_scene", m_timeEnteredScene, false);

    // A "rotation" child wins over "rotate_degrees": the pose keys are read
    // again after the turn has been applied.
    auto readPose = [&]() {
        ReadVector3(e, "position", m_position, false);
        ReadVector3(e, "aim_offset", m_aimOffset, false);
        ReadQuaternion(e, "rotation", m_rotation, false);
    };
    readPose();
    float rotateDegrees = 0.0f;
    Ogre::Vector3 rotateAxis = Ogre::Vector3::UNIT_Y;
    ReadFloat(e, "rotate_degrees", rotateDegrees, false);
    ReadVector3(e, "rotate_axis", rotateAxis, false);
    // FromAngleAxis wants radians and an axis of length one. For example, 90 degrees become
    // 1.5708, and with the default Y axis an object that faced -Z then faces -X. Zero degrees
    // leave the rotation as it was.
    if (rotateDegrees != 0.0f)
        m_rotation.FromAngleAxis(Ogre::Radian(rotateDegrees * Ogre::Math::PI / 180.0f), rotateAxis.normalisedCopy());
    ReadStdString(e, "dock_spot", m_dockSpot, false);
    ReadStdString(e, "dock_station", m_dockStation, false);
    readPose();

    ReadFloat(e, "velocity", m_velocity, false);
    ReadFloat(e, "heading", m_heading, false);
    ReadFloat(e, "pitch", m_pitch, false);
    ReadFloat(e, "roll", m_roll, false);
    ReadFloat(e, "strafe_vert", m_strafeVert, false);
    ReadFloat(e, "strafe_horz", m_strafeHorz, false);
    if (const XmlElement health = e.GetChild("health_data"))
        m_healthData->LoadXML(health);
    if (const XmlElement usage = e.GetChild("usage_data"))
        m_usageData->LoadXML(usage);
    ReadStdString(e, "explosion", m_explosion, false);
    ReadBool(e, "allow_outside_landscape_bounds", m_allowOutsideLandscapeBounds, false);
    ReadFloat(e, "time_last_collision", m_timeLastCollision, false);
    ReadFloat(e, "trigger_radius", m_triggerRadius, false);
    ReadVector3(e, "trigger_box_size", m_triggerBoxSize, false);

    std::vector<Person*> persons;
    // The persons are all read before the first one boards. Each registers itself in its own
    // LoadXML, and once aboard it belongs to this object, whose destructor deletes it.
    for (int i = 0, count = e.CountChildren("person"); i < count; ++i)
    {
        Person* person = new Person();
        person->LoadXML(e.GetChild("person", i));
        persons.push_back(person);
    }
    for (Person* person : persons)
        SceneSystem::Get()->EnterMobile(person, this);

    ReadFloat(e, "time_last_disembark", m_timeLastDisembark, false);
    ReadBool(e, "spawned", m_spawned, false);
    ReadVector3(e, "m_posSpawn", m_posSpawn, false);
    ReadMID(e, "constructed_by", m_constructedBy, false);
    ReadMID(e, "m_midParentMobile", m_midParentMobile, false);
    ReadVector3(e, "m_posParentMobileAttach", m_posParentMobileAttach, false);
    ReadQuaternion(e, "m_rotParentMobileAttach", m_rotParentMobileAttach, false);
    ReadEnum(e, "m_eDeathStoryFlag", m_deathStoryFlag, EnumMap::StoryFlag, false);
}

// Writes the object as its difference from the template that GetDescriptor finds; without one it
// is written out more fully. Templates themselves must not come here.
XmlElement Mobile::SaveXML(const std::string& name)
{
    GAME_ASSERT(!m_isTemplate);
    XmlElement e = XmlElement::Create(name);
    WriteDelta(e, GetDescriptor());
    return e;
}

void Mobile::WriteDelta(XmlElement& e, const Mobile* t)
{
    // With a template, most keys are written only where they differ from it.
    auto changed = [this, t](auto Mobile::*member) { return !t || t->*member != this->*member; };
    if (changed(&Mobile::m_name))
        WriteStdString(e, "name", m_name);
    if (t ? !m_canBeSelected : true)
        WriteBool(e, "can_be_selected", m_canBeSelected);
    if (changed(&Mobile::m_selectionBracketOffset))
        WriteVector3(e, "selection_bracket_offset", m_selectionBracketOffset);
    if (changed(&Mobile::m_selectionBracketSizeMultiplier))
        WriteFloat(e, "selection_bracket_size_multiplier", m_selectionBracketSizeMultiplier);
    if (changed(&Mobile::m_showOnRadar))
        WriteBool(e, "show_on_radar", m_showOnRadar);
    if (changed(&Mobile::m_scanImageDistanceMultiplier))
        WriteFloat(e, "scan_image_distance_multiplier", m_scanImageDistanceMultiplier);
    if (changed(&Mobile::m_scanImageRotation))
        WriteFloat(e, "scan_image_rotation", m_scanImageRotation);
    if (changed(&Mobile::m_scanImageOffset))
        WriteVector3(e, "scan_image_offset", m_scanImageOffset);
    if (!t)
    {
        WriteStdString(e, "short_description", m_shortDescription);
        WriteStdString(e, "long_description", m_longDescription);
    }
    else
    {
        // Compared through the getters, because an empty own text stands for the template's text.
        // Such an object gets equal strings here and writes nothing.
        if (GetShortDescription() != t->GetShortDescription())
            WriteStdString(e, "short_description", GetShortDescription());
        if (GetLongDescription() != t->GetLongDescription())
            WriteStdString(e, "long_description", GetLongDescription());
    }
    if (changed(&Mobile::m_faction))
        WriteEnum(e, "faction", m_faction, EnumMap::Faction);
    // The id is written in any case, because other objects refer to this one by it, for instance
    // as home base or as parent to hang under.
    WriteMID(e, "MID", m_MID);
    if (t ? t->m_autogeneratedName != m_autogeneratedName : m_autogeneratedName)
        WriteBool(e, "autogenerated_name", m_autogeneratedName);
    if (m_homeBaseMID != 0)
        WriteMID(e, "home_base_MID", m_homeBaseMID);
    if (!m_homeBasePlanetName.empty())
        WriteStdString(e, "home_base_planet_name", m_homeBasePlanetName);
    if (changed(&Mobile::m_mesh))
        WriteStdString(e, "mesh", m_mesh);
    if (t ? t->m_materialOverride != m_materialOverride : !m_materialOverride.empty())
        WriteStdString(e, "material_override", m_materialOverride);
    // One key for each material, in list order. ApplyMaterials matches them to the sub-entities by
    // index, so the order must survive.
    if (changed(&Mobile::m_pssmMaterial))
        for (const std::string& material : m_pssmMaterial)
            WriteStdString(e, "pssm_material", material);
    if (changed(&Mobile::m_customScriptName))
        WriteStdString(e, "custom_script", m_customScriptName);
    // With a template the child entities are not written, because they come back with the
    // template's fields.
    if (!t)
        for (ChildEntityDesc& child : m_childEntities)
        {
            XmlElement node = child.SaveXML("child_entity");
            e.AttachChild(node);
        }
    // Written even when the pairs equal the template's, because ReadPairs clears its list before
    // filling it: pairs left out here would read back as no attachments. The same holds for the
    // bone particles below.
    WritePairs(e, "attach_mesh", "attach_to_bone", m_boneMeshes);
    if (changed(&Mobile::m_attachedEntityMaxRenderDist))
        WriteFloat(e, "attached_entity_max_render_dist", m_attachedEntityMaxRenderDist);
    if (changed(&Mobile::m_attachedEntityRenderQueue))
        WriteInt(e, "attached_entity_render_queue", m_attachedEntityRenderQueue);
    if (changed(&Mobile::m_attachedEntityInheritBoneOrient))
        WriteBool(e, "attached_entity_inherit_bone_orient", m_attachedEntityInheritBoneOrient);
    if (changed(&Mobile::m_attachedLights))
        for (LightDesc& light : m_attachedLights)
        {
            XmlElement node = light.SaveXML("attached_light");
            e.AttachChild(node);
        }
    WritePairs(e, "attach_particle", "attach_particle_to_bone", m_boneParticles);
    if (changed(&Mobile::m_attachedParticleMaxRenderDist))
        WriteFloat(e, "attached_particle_max_render_dist", m_attachedParticleMaxRenderDist);
    if (changed(&Mobile::m_attachedParticleRenderQueue))
        WriteInt(e, "attached_particle_render_queue", m_attachedParticleRenderQueue);
    // Without a template, this key and several below are compared with a fixed value instead and
    // left out when they match it: shadows on, empty names, a scale of 1, an entry time of -1.
    if (t ? t->m_castShadows != m_castShadows : !m_castShadows)
        WriteBool(e, "cast_shadows", m_castShadows);
    if (t ? t->m_scythe != m_scythe : !m_scythe.empty())
        WriteStdString(e, "scythe", m_scythe);
    if (t ? t->m_physicsMesh != m_physicsMesh : !m_physicsMesh.empty())
        WriteStdString(e, "physics_mesh", m_physicsMesh);
    if (t ? t->m_physicsScale != m_physicsScale : m_physicsScale != 1.0f)
        WriteFloat(e, "physics_scale", m_physicsScale);
    if (t ? t->m_timeEnteredScene != m_timeEnteredScene : m_timeEnteredScene != -1.0f)
        WriteFloat(e, "time_entered_scene", m_timeEnteredScene);
    // The getters give the pose of the live node when there is one, while m_position and
    // m_rotation may be out of date. The position is written without m_positionOffset.
    WriteVector3(e, "position", GetPosition());
    WriteQuaternion(e, "rotation", GetOrientation());
    if (changed(&Mobile::m_aimOffset))
        WriteVector3(e, "aim_offset", m_aimOffset);
    if (t ? t->m_dockSpot != m_dockSpot : !m_dockSpot.empty())
        WriteStdString(e, "dock_spot", m_dockSpot);
    if (t ? t->m_dockStation != m_dockStation : !m_dockStation.empty())
        WriteStdString(e, "dock_station", m_dockStation);
    const std::pair<const char*, float> motion[] = {
        {"velocity", m_velocity}, {"heading", m_heading},        {"pitch", m_pitch},
        {"roll", m_roll},         {"strafe_vert", m_strafeVert}, {"strafe_horz", m_strafeHorz}};
    for (const auto& value : motion)
        if (value.second != 0.0f)
            WriteFloat(e, value.first, value.second);

    if (!t || !m_healthData->Equals(*t->m_healthData))
    {
        XmlElement health = m_healthData->SaveXML("health_data");
        // An element with no children is not attached. LoadXML then finds no such key and leaves
        // the health data as it is. The usage data below is treated alike.
        if (health.CountAllChildren() > 0)
            e.AttachChild(health);
    }
    if (!t || m_usageData->GetNumEntries() > 0 || t->m_usageData->GetNumEntries() > 0)
    {
        XmlElement usage = m_usageData->SaveXML("usage_data");
        if (usage.CountAllChildren() > 0)
            e.AttachChild(usage);
    }
    if (changed(&Mobile::m_timeLastCollision))
        WriteFloat(e, "time_last_collision", m_timeLastCollision);
    if (changed(&Mobile::m_triggerRadius))
        WriteFloat(e, "trigger_radius", m_triggerRadius);
    if (changed(&Mobile::m_triggerBoxSize))
        WriteVector3(e, "trigger_box_size", m_triggerBoxSize);
    // Passengers are saved nested inside their carrier. LoadXML builds a Person for each of these
    // elements, so any other type is reported and skipped.
    for (Mobile* passenger : m_passengers)
    {
        if (!passenger || !passenger->IsMobileType(MobileType_Person))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        XmlElement person = passenger->SaveXML("person");
        e.AttachChild(person);
    }
    if (changed(&Mobile::m_timeLastDisembark))
        WriteFloat(e, "time_last_disembark", m_timeLastDisembark);
    if (t ? t->m_spawned != m_spawned : m_spawned)
        WriteBool(e, "spawned", m_spawned);
    if (t ? t->m_posSpawn != m_posSpawn : m_posSpawn != Ogre::Vector3::ZERO)
        WriteVector3(e, "m_posSpawn", m_posSpawn);
    if (t ? t->m_constructedBy != m_constructedBy : m_constructedBy != 0)
        WriteMID(e, "constructed_by", m_constructedBy);
    if (changed(&Mobile::m_midParentMobile))
        WriteMID(e, "m_midParentMobile", m_midParentMobile);
    if (changed(&Mobile::m_posParentMobileAttach))
        WriteVector3(e, "m_posParentMobileAttach", m_posParentMobileAttach);
    if (changed(&Mobile::m_rotParentMobileAttach))
        WriteQuaternion(e, "m_rotParentMobileAttach", m_rotParentMobileAttach);
    if (t ? t->m_deathStoryFlag != m_deathStoryFlag : m_deathStoryFlag != 0)
        WriteEnum(e, "m_eDeathStoryFlag", m_deathStoryFlag, EnumMap::StoryFlag);
}

void Mobile::OnEnterCurrentScene(Scene* scene)
{
    if (m_customScript)
        m_customScript->OnEnterCurrentScene(scene);
}

// An object with neither radius nor box size gets no volume. HasTriggerVolume makes the same test,
// so the two have to change together.
void Mobile::CreateTriggerVolume(Scene* scene)
{
    // The volume is the second actor; a sphere wins over a box.
    PhysicsFactory* factory = PhysicsFactory::Get();
    if (!factory)
        return;
    if (m_triggerRadius > 0.0f)
        factory->CreateMobileSphereActor(this, scene, m_triggerRadius);
    else if (m_triggerBoxSize != Ogre::Vector3::ZERO)
        factory->CreateMobileTriggerBox(m_triggerBoxSize, this, scene);
}

// Physics actors do not belong to the Ogre scene manager, so they need releasing both on a normal
// removal and after the scene has been wiped. The factory gets the object, not the actor, and is
// the one to deal with the two pointers.
void Mobile::ReleaseActors()
{
    PhysicsFactory* factory = PhysicsFactory::Get();
    if (!factory)
        return;
    if (m_actor)
        factory->ReleaseMobileActor(this);
    if (m_secondActor)
        factory->ReleaseMobileSecondActor(this);
}

void Mobile::OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData)
{
    if (m_customScript)
        m_customScript->OnTriggerEnter(mobile, triggerData);
}

void Mobile::OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData)
{
    if (m_customScript)
        m_customScript->OnTriggerLeave(mobile, triggerData);
}

// Decided by type alone, whatever the object is doing at the moment: a Turret is stationary, a
// SpaceTurret is not. A new type has to be added to one of the two groups, or it is reported and
// taken as stationary.
bool Mobile::IsStationary() const
{
    switch (m_mobileType)
    {
    case MobileType_Building:
    case MobileType_Device:
    case MobileType_Planet:
    case MobileType_Turret:
    case MobileType_Wormhole:
        return true;
    case MobileType_Asteroid:
    case MobileType_DropShip:
    case MobileType_Flier:
    case MobileType_Person:
    case MobileType_Ship:
    case MobileType_SpaceTurret:
    case MobileType_Vehicle:
        return false;
    default:
        GAME_ASSERT_FAIL();
        return true;
    }
}

// This cast and those below report a wrong type and return null, so ask IsMobileType first where
// the type is open.
Asteroid* Mobile::AsAsteroid()
{
    return CastTo<Asteroid>(this, MobileType_Asteroid);
}
Person* Mobile::AsPerson()
{
    return CastTo<Person>(this, MobileType_Person);
}
Planet* Mobile::AsPlanet()
{
    return CastTo<Planet>(this, MobileType_Planet);
}
Ship* Mobile::AsShip()
{
    return CastTo<Ship>(this, MobileType_Ship);
}
Wormhole* Mobile::AsWormhole()
{
    return CastTo<Wormhole>(this, MobileType_Wormhole);
}
// The const versions borrow the non-const ones. The const_cast changes nothing, since the cast
// only reads the type tag.
const Person* Mobile::AsPerson() const
{
    return const_cast<Mobile*>(this)->AsPerson();
}
const Ship* Mobile::AsShip() const
{
    return const_cast<Mobile*>(this)->AsShip();
}

// More than a log text: it names the scene node and starts the names of the entity, child nodes,
// lights and particle systems. "Hauler" with id 17 gives "Hauler (MID:17)", and the id keeps equal
// names apart. Name and id must not change while the object is shown, because DestroySceneNode
// looks the node up by this text.
std::string Mobile::GetDebugName() const
{
    return m_name + " (MID:" + std::to_string(m_MID) + ")";
}

// An empty own text falls back to the template's. The m_isTemplate test stops a template from
// asking further. The result is a reference into this object or the template, so copy it if it has
// to outlast them.
const std::string& Mobile::GetShortDescription() const
{
    if (m_shortDescription.empty() && !m_isTemplate)
        if (const Mobile* tmpl = GetDescriptor())
            return tmpl->GetShortDescription();
    return m_shortDescription;
}

const std::string& Mobile::GetLongDescription() const
{
    if (m_longDescription.empty() && !m_isTemplate)
        if (const Mobile* tmpl = GetDescriptor())
            return tmpl->GetLongDescription();
    return m_longDescription;
}

void Mobile::AddPassenger(Mobile* mobile)
{
    GAME_ASSERT(m_passengers.insert(mobile).second);
}

// Only strikes the passenger from the list and notes the time. It neither deletes the passenger
// nor clears its m_parent, so the caller has to do the rest and takes over the ownership.
void Mobile::RemovePassenger(Mobile* mobile)
{
    if (m_passengers.erase(mobile) == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_timeLastDisembark = TimeSystem::CurrentGameTime();
}

// A passenger has no scene of its own; GetScene finds it through the carrier. Passing null does
// not bring a scene back, and the carrier's passenger list is not touched, so the callers have to
// keep both sides in step.
void Mobile::SetParent(Mobile* parent)
{
    m_parent = parent;
    if (parent)
        m_scene = nullptr;
}

// Each trigger id counts once. Entering a trigger twice, or leaving one that was not entered, is
// reported and leaves the set as it was.
void Mobile::AddTriggerOccupant(int triggerId)
{
    if (m_occupiedTriggers.count(triggerId))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_occupiedTriggers.insert(triggerId);
}

void Mobile::RemoveTriggerOccupant(int triggerId)
{
    GAME_ASSERT(m_occupiedTriggers.count(triggerId) == 1);
    m_occupiedTriggers.erase(triggerId);
}

bool Mobile::HasTriggerVolume() const
{
    return m_triggerRadius > 0.0f || m_triggerBoxSize != Ogre::Vector3::ZERO;
}

void Mobile::SetDockSpot(const std::string& spot, const std::string& station)
{
    m_dockSpot = spot;
    m_dockStation = station;
}

void Mobile::ClearDockSpot()
{
    m_dockSpot.clear();
    m_dockStation.clear();
}

void Mobile::SetSpawnPosition(const Ogre::Vector3& position)
{
    m_spawned = true;
    m_posSpawn = position;
}

// Only notes where to hang; CreateEntity acts on it, so it has to be set before AddToScene. The
// parent is held by id, which can be saved, and 0 means the object stands on its own.
void Mobile::SetParentAttachment(MID parentMID, const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    m_midParentMobile = parentMID;
    m_posParentMobileAttach = position;
    m_rotParentMobileAttach = orientation;
}

// Walks out to the outermost carrier, because only that one holds a scene. For a person inside a
// ship the ship's scene is returned, or null if the ship is in none.
Scene* Mobile::GetScene() const
{
    const Mobile* outer = this;
    while (outer->m_parent)
        outer = outer->m_parent;
    return outer->m_scene;
}

void Mobile::QueueDelete(float delay)
{
    SceneSystem::Get()->QueueDelete(this, delay);
}

// True also when there is nothing to do, that is with no script name or with a script already
// running. False means that a name was given but the directory made no script for it.
bool Mobile::CreateCustomScript()
{
    if (m_customScript || m_customScriptName.empty())
        return true;
    const int kind = GetEnum(EnumMap::CustomScriptKind, m_customScriptName.c_str());
    m_customScript = CustomScriptDirectory::CreateCustomScript(this, kind);
    if (!m_customScript)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

void Mobile::DestroyCustomScript()
{
    if (!m_customScript)
        return;
    // At shutdown and while a save is loading the script is deleted without the call, so that it
    // does not react to the world being taken down as if its owner had been lost in play.
    if (!IsShuttingDown() && !LoadSaveSystem::IsSaveGameLoading())
        m_customScript->OnOwnerDeleted();
    delete m_customScript;
    m_customScript = nullptr;
}

// Whether an object is in the shown scene is judged by its outermost carrier, since a passenger's
// own m_scene is null. With no current scene the answer is false.
Mobile* Mobile::FindRoot(bool& inCurrentScene) const
{
    Mobile* root = SceneSystem::Get()->GetRootMobile(const_cast<Mobile*>(this));
    Scene* current = SceneSystem::Get()->GetCurrentScene();
    inCurrentScene = root && current && root->m_scene == current;
    return root;
}

// Meant for objects whose outermost carrier is in the current scene. Passengers get their update
// from the carrier's call, so they must not be updated a second time from outside.
void Mobile::Update(float dt)
{
    bool inCurrentScene = false;
    Mobile* root = FindRoot(inCurrentScene);
    GAME_ASSERT(root);
    GAME_ASSERT(inCurrentScene);
    m_usageData->ExpireUsages();
    UpdatePassengers(dt, inCurrentScene);
    // For a passenger the update ends here: the script, the damage shader and the render distance
    // are served for outermost objects only.
    if (!inCurrentScene || m_parent)
        return;
    if (m_customScript)
        m_customScript->Update(dt);
    m_healthData->UpdateDamageShader();
    UpdateRenderDistance();
}

void Mobile::UpdateInactive(float dt)
{
    bool inCurrentScene = false;
    GAME_ASSERT(FindRoot(inCurrentScene));
    UpdatePassengers(dt, inCurrentScene);
    // The counterpart of the script call in Update, for outermost objects outside the current
    // scene. Shader and render distance have no part here, as nothing of the object is drawn.
    if (!inCurrentScene && !m_parent && m_customScript)
        m_customScript->UpdateInactive(dt);
}

void Mobile::UpdatePassengers(float dt, bool inCurrentScene)
{
    if (m_passengers.empty())
        return;
    // A copy, so that a passenger may leave during its own update.
    const std::set<Mobile*> passengers = m_passengers;
    // The copy keeps the loop valid when the set changes, but it holds bare pointers. A passenger
    // must therefore not be deleted outright during these updates; QueueDelete is the way to
    // remove one.
    for (Mobile* passenger : passengers)
    {
        if (inCurrentScene)
            passenger->Update(dt);
        else
            passenger->UpdateInactive(dt);
    }
}

// Returns the damage after the reductions, which can be more than the health that was left.
// Callers must have made sure that this object can take damage.
float Mobile::TakeDamage(float amount, int sourceA, MID damagerMID, int sourceB)
{
    GAME_ASSERT(m_canTakeDamage);
    // An object already destroyed or waiting for deletion takes nothing more, so it is not killed
    // twice.
    if (m_destroyed || m_deleteQueued)
        return 0.0f;
    // The percentage is taken off first, as a fraction of one, then the points. With 0.2 and 5, an
    // amount of 50 gives 50 * 0.8 - 5 = 35, while 5 gives 4 - 5 = -1, which is raised to 0 so that
    // armour cannot heal.
    float damage = amount * (1.0f - m_healthData->m_fPercentDamageReduction) - m_healthData->m_fPointsDamageReduction;
    if (damage < 0.0f)
        damage = 0.0f;
    const float remaining = m_healthData->SubtractHealth(damage);
    // Objects that never die are held at 0.1 health. The value in remaining was taken before this
    // correction, so the kill test below has to ask never_die itself.
    if (m_healthData->never_die && m_healthData->health < 0.1f)
        m_healthData->health = 0.1f;
    // The script hears of the hit before a possible kill, and also when the reductions brought the
    // damage down to 0.
    if (m_customScript)
        m_customScript->OnDamage(damage);
    if (!m_healthData->never_die && remaining <= 0.0f)
        OnKilled(sourceA, damagerMID, sourceB);
    return damage;
}

// The script is told first, while the object is still whole. The shader time is only stamped when
// the object, or its carrier, is in the shown scene.
void Mobile::OnKilled(int sourceA, MID killerMID, int sourceB)
{
    LogMsg(m_name + " was killed by MID:" + std::to_string(static_cast<uint32_t>(killerMID)), 2);
    if (m_customScript)
        m_customScript->OnKilled(sourceA, killerMID, sourceB);
    if (GetScene() && GetScene() == SceneSystem::Get()->GetCurrentScene())
        m_healthData->StampShaderTime();
    // A Person is neither marked destroyed nor queued for deletion here, so what becomes of it has
    // to be decided elsewhere.
    if (!IsMobileType(MobileType_Person))
        Explode();
}

void Mobile::Explode()
{
    // The flag makes this happen once. The object is queued and not deleted on the spot, because
    // TakeDamage and OnKilled further up the call chain are still using it.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // The explosion's length decides the delay once explosions are shown.
    const float delay = 0.0f;
    SceneSystem::Get()->QueueDelete(this, delay);
}

// --- Scene presence -----------------------------------------------------------

bool Mobile::AddToScene(Scene* scene)
{
    // Only the current scene can take Ogre objects. The stored pose is not applied here: a
    // free-standing object starts at the origin, so SetPosition and SetOrientation have to follow.
    if (!IsCurrent(scene))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (m_entity)
    {
        GAME_ASSERT_FAIL();
        GAME_ASSERT(!m_entity->isInScene());
    }
    // Every step runs, whatever the ones before answered.
    bool ok = CreateEntity(scene);
    // CreateEntity had to come first, since these steps need its node or the entity's skeleton.
    // The call stands before "&& ok" on purpose: the other way round, an earlier failure would
    // skip it.
    ok = CreateChildEntities(scene, GetSceneNode(), m_childEntities) && ok;
    ok = AttachBoneEntities(scene) && ok;
    ok = CreateAttachedLights(scene, GetSceneNode()) && ok;
    ok = AttachBoneParticles(scene) && ok;
    ok = m_healthData->OnAddToScene(scene) && ok;
    ok = m_usageData->OnAddToScene(scene) && ok;
    if (m_customScript)
        ok = m_customScript->AddToScene(scene) && ok;
    // The trigger volume does not count towards the answer.
    CreateTriggerVolume(scene);
    return ok;
}

void Mobile::RemoveFromScene()
{
    // Works through m_scene, so it has to run before the object is detached from its scene and
    // while that scene is still current.
    if (!IsCurrent(m_scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Attachments go before the entity, because detaching from a bone needs m_entity. Nodes go
    // last, since destroying a node does not destroy the objects on it.
    m_healthData->OnRemoveFromScene();
    m_usageData->OnRemoveFromScene();
    DestroyBoneParticles();
    ReleaseActors();
    DestroyChildEntities();
    if (m_customScript)
        m_customScript->RemoveFromScene();
    DestroyBoneEntities();
    DestroyAttachedLights();
    // A node hung under another object's node has no name to be found by
    // once the entity is gone: take it down here, or each visit would leave
    // one more empty node under that object.
    Ogre::SceneNode* hungNode = m_midParentMobile != 0 ? GetSceneNode() : nullptr;
    DestroyEntity();
    DestroySceneNode();
    // Sounds are tied to nodes, so they are stopped through the whole tree before any node in it
    // dies. DestroySceneNode has found nothing for such an object, because its node was created
    // without a name.
    if (hungNode)
    {
        StopSoundsOnNodeTree(hungNode);
        hungNode->removeAndDestroyAllChildren();
        m_scene->GetSceneManager()->destroySceneNode(hungNode);
    }
    // The material clones are dropped only now, when the entity that used them has gone.
    RestoreMaterials();
}

// For a scene that was wiped as a whole. Calling the Destroy methods instead would hand Ogre
// pointers to objects that no longer exist.
void Mobile::OnSceneCleared()
{
    // The scene manager destroys every Ogre object as a whole: only forget them.
    m_entity = nullptr;
    m_entityOnSlopeNode = false;
    m_childEntityMap.clear();
    m_childEntityList.clear();
    m_boneEntities.clear();
    m_lights.clear();
    m_boneParticleSystems.clear();
    m_lightFlare = nullptr;
    // Physics actors and material clones live outside the scene manager and survive the wipe, so
    // they still have to be released one by one.
    ReleaseActors();
    RestoreMaterials();
    m_healthData->OnSceneCleared();
    m_usageData->OnSceneCleared();
    if (m_customScript)
        m_customScript->OnSceneCleared();
}

Ogre::SceneNode* Mobile::GetSceneNode() const
{
    Ogre::SceneNode* node = m_entity ? m_entity->getParentSceneNode() : nullptr;
    // With a slope node the entity hangs one level deeper, and the object's own node is the parent
    // of the entity's node. The node is reached through the entity, so without an entity there is
    // none to be had here.
    return node && m_entityOnSlopeNode ? node->getParentSceneNode() : node;
}

bool Mobile::CreateEntity(Scene* scene)
{
    if (!IsCurrent(scene))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Ogre::SceneNode* node = nullptr;
    if (m_midParentMobile != 0)
    {
        // Hung under another object's node, at a pose relative to it.
        Mobile* parent = scene->GetMobile(m_midParentMobile);
        // The parent must already be in the scene with an entity of its own, so it has to be added
        // before the objects that hang under it.
        Ogre::SceneNode* parentNode = parent ? parent->GetSceneNode() : nullptr;
        if (!parentNode)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        node = parentNode->createChildSceneNode(m_posParentMobileAttach, m_rotParentMobileAttach);
    }
    else
        node = scene->CreateSceneNode(GetDebugName(), Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (!node)
        return false;
    if (IsMobileType(MobileType_Person))
    {
        // The scale sits on the person's own node, so a slope node below and everything attached
        // inherit it. It also makes the bounds methods bypass their stored figures when it is not
        // 1.
        const float scale = scene->GetCharacterScale();
        node->setScale(scale, scale, scale);
        // Persons that align to the slope hang their mesh on a further child
        // node, so that the tilt turns the mesh without turning the person's
        // node, which keeps the upright pose of the controller.
        const PersonMovementData* movement = static_cast<Person*>(this)->GetMovementData();
        if (movement && movement->CanAlignToSlope())
        {
            node = node->createChildSceneNode(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
            m_entityOnSlopeNode = true;
        }
    }
    m_entity = scene->CreateEntity(node, GetDebugName(), GetMeshName());
    if (!m_entity)
    {
        // The slope node has no name to be found by later, so it goes at once. The flag must be
        // cleared as well, or GetSceneNode would climb one node too far with the next entity. The
        // object's own node stays.
        if (m_entityOnSlopeNode)
        {
            Ogre::SceneNode* own = node->getParentSceneNode();
            own->removeAndDestroyChild(node);
            m_entityOnSlopeNode = false;
        }
        return false;
    }
    // Ogre's render queue groups are 8 bits wide, so m_renderQueue has to lie in 0..255; 300 would
    // end up as 44.
    m_entity->setRenderQueueGroup(static_cast<uint8_t>(m_renderQueue));
    ApplyMaterials(scene);
    // Cumulative blending adds the weighted animations up instead of averaging them, so two
    // animations running at full weight on different bones do not weaken each other.
    if (m_entity->hasSkeleton())
        m_entity->getSkeleton()->setBlendMode(Ogre::ANIMBLEND_CUMULATIVE);
    if (OptionSystem::Get() && OptionSystem::Get()->show_bounding_box)
        node->showBoundingBox(true);
    m_entity->setCastShadows(m_castShadows);
    // Zero or a negative value sets nothing, which leaves Ogre's default of no limit.
    if (m_maxRenderDistance > 0.0f)
        m_entity->setRenderingDistance(m_maxRenderDistance);
    return true;
}

void Mobile::ApplyMaterials(Scene* scene)
{
    if (!scene || !m_entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The list for split shadow maps needs one material for each sub-entity. If the counts differ,
    // none is set and the mesh keeps its own materials. With an empty list the single override
    // applies here too, and it covers every sub-entity.
    if (scene->UsesSplitShadowMaps() && !m_pssmMaterial.empty())
    {
        if (m_entity->getNumSubEntities() != m_pssmMaterial.size())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        for (size_t i = 0; i < m_pssmMaterial.size(); ++i)
            m_entity->getSubEntity(i)->setMaterialName(m_pssmMaterial[i],
                                                       Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    }
    else if (!m_materialOverride.empty())
        m_entity->setMaterialName(m_materialOverride);
}

void Mobile::DestroyEntity()
{
    // Outside the current scene the pointers are only forgotten, without touching any Ogre object.
    if (!IsCurrent(m_scene))
    {
        GAME_ASSERT_FAIL();
        m_entity = nullptr;
        m_entityOnSlopeNode = false;
        return;
    }
    Ogre::SceneManager* manager = m_scene->GetSceneManager();
    if (m_entity && manager)
    {
        // Whatever is still on the entity's bones goes with it.
        const Ogre::Entity::ChildObjectList attached = m_entity->getAttachedObjects();
        // The loop runs over a copy of the attachment list, because each detachment changes the
        // entity's own list.
        for (Ogre::MovableObject* object : attached)
        {
            const Ogre::String& type = object->getMovableType();
            if (type == Ogre::EntityFactory::FACTORY_TYPE_NAME)
            {
                m_entity->detachObjectFromBone(object);
                manager->destroyEntity(static_cast<Ogre::Entity*>(object));
            }
            else if (type == Ogre::ParticleSystemFactory::FACTORY_TYPE_NAME)
            {
                // An effect known to the ParticleManager has to be destroyed through it, or it
                // would keep an entry for a dead system. Only systems it does not know are taken
                // down directly.
                particles::ParticleManager& effects = particles::ParticleManager::Instance();
                if (particles::ParticleEffect* effect = effects.Find(object->getName()))
                    effects.Destroy(effect);
                else
                {
                    m_entity->detachObjectFromBone(object);
                    manager->destroyParticleSystem(static_cast<Ogre::ParticleSystem*>(object));
                }
            }
            else
                GAME_ASSERT_FAIL();
        }
        manager->destroyEntity(m_entity);
    }
    m_entity = nullptr;
    m_entityOnSlopeNode = false;
}

void Mobile::DestroySceneNode()
{
    if (!IsCurrent(m_scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The name must be the one the node was created with. A node that is missing already is no
    // error.
    if (!m_scene->GetSceneManager() || !m_scene->HasSceneNode(GetDebugName()))
        return;
    Ogre::SceneNode* node = m_scene->GetSceneNode(GetDebugName());
    StopSoundsOnNodeTree(node);
    // This takes the nodes of child entities, of lights and of the slope along, but not the Ogre
    // objects on them, so those must have been destroyed before.
    node->removeAndDestroyAllChildren();
    m_scene->DestroySceneNodeByName(GetDebugName());
}

void Mobile::StopSoundsOnNodeTree(Ogre::SceneNode* node)
{
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (SoundSystem* sound = SoundSystem::Get())
        sound->StopSoundsOnNode(node);
    // Children can carry sounds of their own, so the walk goes all the way down. Children of a
    // scene node are scene nodes themselves, which makes the cast valid.
    for (Ogre::Node* child : node->getChildren())
        StopSoundsOnNodeTree(static_cast<Ogre::SceneNode*>(child));
}

std::string Mobile::GetEntityName() const
{
    return m_entity ? m_entity->getName() : "unknown";
}

// Sets each kind of attachment separately, since hiding the entity does not hide them. Attached
// lights and their flare are left as they are.
void Mobile::SetVisible(bool visible)
{
    if (!m_entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_entity->setVisible(visible);
    for (Ogre::Entity* child : m_childEntityList)
        child->setVisible(visible);
    for (auto& bone : m_boneEntities)
        bone.second->setVisible(visible);
    // Effects are kept by name and looked up each time, because one may have ended and gone in the
    // meantime.
    for (auto& bone : m_boneParticleSystems)
        if (particles::ParticleEffect* effect = particles::ParticleManager::Instance().Find(bone.second))
            effect->GetSystem()->setVisible(visible);
}

bool Mobile::IsVisible() const
{
    if (!m_entity)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_entity->getVisible();
}

bool Mobile::IsEntityInScene() const
{
    // False as well while UpdateRenderDistance has taken the node out of the scene graph, although
    // the entity still exists.
    return m_entity && m_entity->isInScene();
}

void Mobile::EnableCastShadows()
{
    if (m_castShadows)
        return;
    m_castShadows = true;
    if (m_entity)
        m_entity->setCastShadows(true);
    for (Ogre::Entity* child : m_childEntityList)
        child->setCastShadows(true);
}

// Gives the sub-entities material copies of their own, so that a change to them shows on this
// object only. A material "hull" becomes "hull: Hauler (MID:17)". Once clones exist, further calls
// do nothing.
void Mobile::CloneMaterials()
{
    if (!m_entity || !m_materialClones.empty())
        return;
    GAME_ASSERT(m_sourceMaterials.empty());
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    for (size_t i = 0; i < m_entity->getNumSubEntities(); ++i)
    {
        Ogre::SubEntity* sub = m_entity->getSubEntity(i);
        const Ogre::MaterialPtr& source = sub->getMaterial();
        if (!source)
            continue;
        const std::string cloneName = source->getName() + ": " + GetDebugName();
        // Material names must be unique within their group, so a name already taken is passed over
        // and the sub-entity keeps the material it has.
        if (materials.resourceExists(cloneName, source->getGroup()))
            continue;
        Ogre::MaterialPtr clone = source->clone(cloneName);
        if (!clone)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        sub->setMaterialName(cloneName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        m_sourceMaterials.push_back(source);
        m_materialClones.push_back(clone);
    }
}

// Takes the clones out of Ogre's material manager but sets no material on the entity, which is why
// RemoveFromScene calls it after DestroyEntity.
void Mobile::RestoreMaterials()
{
    if (m_materialClones.empty())
        return;
    // The pointer form may answer null, since the destructor also comes through here and can run
    // after Ogre has been shut down.
    if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr())
        for (const Ogre::MaterialPtr& clone : m_materialClones)
            materials->remove(clone);
    m_materialClones.clear();
    m_sourceMaterials.clear();
    m_castShadows = true;
}

// --- Pose, bounds and render distance --------------------------------------------

Ogre::Vector3 Mobile::GetPosition() const
{
    // The offset that SetPosition adds is taken off again. With an offset of (0, 2, 0), position
    // (10, 0, 5) puts the node at (10, 2, 5), and this returns (10, 0, 5).
    if (Ogre::SceneNode* node = GetSceneNode())
        return node->_getDerivedPosition() - m_positionOffset;
    return m_position;
}

Ogre::Quaternion Mobile::GetOrientation() const
{
    if (Ogre::SceneNode* node = GetSceneNode())
        return node->_getDerivedOrientation();
    return m_rotation;
}

Ogre::Vector3 Mobile::GetDirection() const
{
    // Forward is -Z, as with Ogre's cameras, so an object without any rotation looks along (0, 0,
    // -1).
    return GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
}

// Saves the node's pose into the fields that answer once the entity is gone. Call it before the
// removal; without an entity it changes nothing.
void Mobile::StoreTransform()
{
    m_position = GetPosition();
    m_rotation = GetOrientation();
}

void Mobile::SetPosition(const Ogre::Vector3& position)
{
    // Passengers and objects not shown have no node to move and are refused; m_position is not
    // changed either way.
    Ogre::SceneNode* node = m_scene ? GetSceneNode() : nullptr;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The node takes this in its parent's space, while GetPosition answers in world space. The two
    // agree for nodes directly under an unmoved root, not for an object hung under another one.
    const Ogre::Vector3 target = position + m_positionOffset;
    const bool moved = target != node->getPosition();
    node->setPosition(target);
    // An object of a stationary type that blocks paths must not move. Setting it to the exact
    // place where it already stands is allowed.
    if (moved && m_pathObstacle)
        GAME_ASSERT(!IsStationary());
}

void Mobile::SetOrientation(const Ogre::Quaternion& orientation)
{
    Ogre::SceneNode* node = m_scene ? GetSceneNode() : nullptr;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    node->setOrientation(orientation);
}

// Lets the bounds be asked for before the object is shown. A mesh that cannot be loaded is logged
// and gives a null pointer, which the callers have to test.
Ogre::MeshPtr Mobile::LoadMeshForBounds() const
{
    try
    {
        return Ogre::MeshManager::getSingleton().load(GetMeshName(), Ogre::RGN_DEFAULT);
    }
    catch (const Ogre::Exception& e)
    {
        LogErr("Cannot load mesh " + GetMeshName() + " for the bounds of " + GetDebugName() + ": " + e.getDescription(),
               2);
        return Ogre::MeshPtr();
    }
}

float Mobile::GetBoundingRadius()
{
    Ogre::SceneNode* node = GetSceneNode();
    // The stored radius is for an unscaled node, so a scaled one asks the entity and stores
    // nothing. A node is only found through the entity, so m_entity is not null here.
    if (node && !IsUnitScale(node->getScale()))
        return m_entity->getBoundingRadius();
    // -1 means not measured yet. A failed load returns 0 without storing it, so the next call
    // tries again. Copies take the stored radius over from their template and save the work.
    if (m_boundingRadius == -1.0f)
    {
        if (m_entity)
            m_boundingRadius = m_entity->getBoundingRadius();
        else
        {
            Ogre::MeshPtr mesh = LoadMeshForBounds();
            if (!mesh)
            {
                GAME_ASSERT_FAIL();
                return 0.0f;
            }
            m_boundingRadius = mesh->getBoundingSphereRadius();
        }
    }
    return m_boundingRadius;
}

Ogre::AxisAlignedBox Mobile::GetBoundingBox()
{
    Ogre::SceneNode* node = GetSceneNode();
    if (node && !IsUnitScale(node->getScale()))
    {
        // The entity's box does not include the node's scale, so it is applied to the copy: a
        // height of 2 at scale 1.5 gives 3. The stored box stays unscaled.
        Ogre::AxisAlignedBox box = m_entity->getBoundingBox();
        box.scale(node->getScale());
        return box;
    }
    // A null box means not measured yet. As with the radius, a failed load is not stored.
    if (m_boundingBox.isNull())
    {
        if (m_entity)
            m_boundingBox = m_entity->getBoundingBox();
        else
        {
            Ogre::MeshPtr mesh = LoadMeshForBounds();
            if (!mesh)
            {
                GAME_ASSERT_FAIL();
                return Ogre::AxisAlignedBox(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
            }
            m_boundingBox = mesh->getBounds();
        }
    }
    return m_boundingBox;
}

// The centre is the object's position, which need not be the middle of its mesh.
Ogre::Sphere Mobile::GetBoundingSphere()
{
    return Ogre::Sphere(GetPosition(), GetBoundingRadius());
}

float Mobile::GetHeight()
{
    return GetBoundingBox().getSize().y;
}

// The box is in the object's own axes, so its rotation plays no part. A length of 20 and a width
// of 8 give 20 + 4 = 24.
float Mobile::GetLengthPlusHalfWidth()
{
    const Ogre::Vector3 size = GetBoundingBox().getSize();
    return size.z + 0.5f * size.x;
}

// Hides a far object by taking its node out of the scene graph, so that everything hung below it
// vanishes in one step. GetSceneNode still finds the node then, because the entity stays on it,
// and so it can be put back.
void Mobile::UpdateRenderDistance()
{
    if (!IsCurrent(m_scene) || m_scene->GetKind() == Scene::KindStation)
        return;
    const float now = TimeSystem::CurrentGameTime();
    if (now < m_nextRenderDistanceCheck)
        return;
    // Spread the checks of many objects over the frames.
    m_nextRenderDistanceCheck = now + MathUtil::RangeRandom(0.9f, 1.1f);
    if (m_maxRenderDistance < 0.0f)
        return;
    Ogre::SceneNode* node = GetSceneNode();
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::SceneNode* root = m_scene->GetSceneManager()->getRootSceneNode();
    Ogre::SceneNode* parent = node->getParentSceneNode();
    // Nodes hung under another node follow that node.
    if (parent && parent != root)
        return;
    CameraSystem* camera = CameraSystem::Get();
    if (!camera)
        return;
    // Squared distances spare the square root. With a limit of 1000, a camera 1200 away gives
    // 1,000,000 < 1,440,000 and the node is taken out; at 900 it is put back. At exactly the limit
    // nothing changes.
    const float d2 = camera->GetCameraPosition().squaredDistance(GetPosition());
    const float r2 = m_maxRenderDistance * m_maxRenderDistance;
    if (parent && r2 < d2)
        root->removeChild(node);
    else if (!parent && r2 > d2)
        root->addChild(node);
}

// Tells whether the object is out of the scene graph at the moment, as after UpdateRenderDistance.
// Outside the current scene the answer is true as well.
bool Mobile::IsSceneNodeDetached() const
{
    if (!IsCurrent(m_scene))
        return true;
    Ogre::SceneNode* node = GetSceneNode();
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    return node->getParentSceneNode() == nullptr;
}

// --- Attachments ------------------------------------------------------------------

bool Mobile::CreateChildEntities(Scene* scene, Ogre::SceneNode* parentNode,
                                 const std::vector<ChildEntityDesc>& descriptions)
{
    // No descriptions count as success, which also ends the recursion below.
    if (descriptions.empty())
        return true;
    if (!parentNode || !scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    bool ok = true;
    for (const ChildEntityDesc& d : descriptions)
    {
        std::string name = GetDebugName() + ": " + d.child_name;
        // A child name used twice would clash in the scene manager; the later
        // one gets a numbered name (and wins the lookup by child name).
        for (int n = 2; scene->HasSceneNode(name); ++n)
            name = GetDebugName() + ": " + d.child_name + " #" + std::to_string(n);
        // Offsets are from the object's origin: the object's node stands at
        // the origin while its children are made.
        const Ogre::Vector3 position = d.offset - parentNode->_getDerivedPosition();
        Ogre::SceneNode* childNode = nullptr;
        try
        {
            childNode = parentNode->createChildSceneNode(name, position, d.GetOrientation());
        }
        catch (const Ogre::Exception& e)
        {
            LogErr("Cannot create the child node " + name + ": " + e.getDescription(), 2);
        }
        // A failure here ends the work at once. The entities made so far are in m_childEntityList,
        // so DestroyChildEntities still finds them.
        if (!childNode)
            return false;
        Ogre::Entity* entity = scene->CreateEntity(childNode, name, d.mesh);
        if (!entity)
            return false;
        // The map keeps one entity for each child name and the later one replaces the earlier,
        // while the list holds them all. Anything that must reach every child has to go through
        // the list.
        m_childEntityMap[d.child_name] = entity;
        m_childEntityList.push_back(entity);
        entity->setCastShadows(m_castShadows);
        entity->setRenderQueueGroup(static_cast<uint8_t>(d.render_queue));
        if (m_maxRenderDistance > 0.0f)
            entity->setRenderingDistance(m_maxRenderDistance);
        if (scene->UsesSplitShadowMaps() && !d.pssm_material.empty())
            entity->setMaterialName(d.pssm_material);
        // Nested children hang under this child's node, yet their offsets count from the object's
        // origin too. With no turn or scale between, a child at (0, 3, 0) with a nested one at (0,
        // 5, 0) gives the latter's node the position (0, 2, 0).
        ok = CreateChildEntities(scene, childNode, d.children) && ok;
    }
    return ok;
}

// Destroys the entities only; their nodes go with the object's node later. Outside the current
// scene it answers false and keeps both collections.
bool Mobile::DestroyChildEntities()
{
    if (!IsCurrent(m_scene))
        return false;
    Ogre::SceneManager* manager = m_scene->GetSceneManager();
    GAME_ASSERT(manager);
    if (manager)
        for (Ogre::Entity* entity : m_childEntityList)
            manager->destroyEntity(entity);
    m_childEntityMap.clear();
    m_childEntityList.clear();
    return true;
}

Ogre::Entity* Mobile::GetChildEntity(const std::string& childName) const
{
    auto found = m_childEntityMap.find(childName);
    if (found == m_childEntityMap.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return found->second;
}

// A positive own limit wins, and -1 means unlimited. Any other value, such as 0, falls back to the
// object's limit: with 2000 there the result is 2000, and with -1 it is unlimited again.
float Mobile::GetAttachedEntityRenderDistance() const
{
    if (m_attachedEntityMaxRenderDist > 0.0f)
        return m_attachedEntityMaxRenderDist;
    if (m_attachedEntityMaxRenderDist == -1.0f)
        return kUnlimitedRenderDistance;
    return m_maxRenderDistance == -1.0f ? kUnlimitedRenderDistance : m_maxRenderDistance;
}

// Ogre throws when something is attached to a bone that does not exist, so the mesh attachments
// ask here first.
bool Mobile::HasBone(const std::string& bone) const
{
    return m_entity && m_entity->hasSkeleton() && m_entity->getSkeleton()->hasBone(bone);
}

// Callers must have checked the bone. With the inherit flag off, the attached mesh follows the
// bone's place but not its turn, while it still turns with the whole entity. The entry in
// m_boneEntities is what lets SetVisible and the removal reach it.
void Mobile::AttachEntityToBone(Ogre::Entity* entity, const std::string& bone)
{
    Ogre::TagPoint* tag = m_entity->attachObjectToBone(bone, entity);
    tag->setInheritOrientation(m_attachedEntityInheritBoneOrient);
    tag->setInheritParentEntityOrientation(true);
    m_boneEntities.emplace_back(bone, entity);
    entity->setCastShadows(m_castShadows);
}

bool Mobile::AttachBoneEntities(Scene* scene)
{
    if (!m_entity)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    GAME_ASSERT(m_boneEntities.empty());
    int i = 1;
    for (const auto& boneMesh : m_boneMeshes)
    {
        const std::string& bone = boneMesh.first;
        const std::string& mesh = boneMesh.second;
        // The running number keeps the names apart when the same mesh sits on the same bone twice.
        const std::string name = GetDebugName() + ":" + mesh + ":" + bone + ":" + std::to_string(i++);
        // A missing bone ends the loop, so the meshes after it are not attached; those before it
        // stay.
        if (!HasBone(bone))
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        Ogre::Entity* entity = scene->CreateEntity(nullptr, name, mesh);
        if (!entity)
            return false;
        AttachEntityToBone(entity, bone);
        entity->setRenderingDistance(GetAttachedEntityRenderDistance());
        entity->setRenderQueueGroup(static_cast<uint8_t>(m_attachedEntityRenderQueue));
    }
    return true;
}

void Mobile::DestroyBoneEntities()
{
    if (IsCurrent(m_scene))
        if (Ogre::SceneManager* manager = m_scene->GetSceneManager())
            for (auto& bone : m_boneEntities)
            {
                // The entity is taken off its bone before it is destroyed, so that the skeleton
                // does not keep a dead object.
                if (m_entity && bone.second->isAttached())
                    m_entity->detachObjectFromBone(bone.second);
                manager->destroyMovableObject(bone.second);
            }
    m_boneEntities.clear();
}

void Mobile::AttachMeshToBone(const std::string& mesh, const std::string& bone)
{
    if (!m_entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!HasBone(bone))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Entering the pair in the description makes the mesh come back with the next AddToScene and
    // puts it into saves. It is kept even if the entity below cannot be made.
    m_boneMeshes.emplace_back(bone, mesh);
    if (!IsCurrent(m_scene))
        return;
    Ogre::Entity* entity = m_scene->CreateEntity(nullptr, GetDebugName() + ":" + mesh + ":" + bone, mesh);
    if (!entity)
        return;
    AttachEntityToBone(entity, bone);
    if (m_maxRenderDistance > 0.0f)
        entity->setRenderingDistance(m_maxRenderDistance);
}

void Mobile::DetachFromBone(const std::string& bone, bool destroy)
{
    // Drops every entry for the bone from the description, or the mesh would return with the next
    // AddToScene.
    m_boneMeshes.erase(
        std::remove_if(m_boneMeshes.begin(), m_boneMeshes.end(),
                       [&bone](const std::pair<std::string, std::string>& p) { return p.first == bone; }),
        m_boneMeshes.end());
    if (!IsCurrent(m_scene))
        return;
    if (!m_entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::SceneManager* manager = m_scene->GetSceneManager();
    for (auto it = m_boneEntities.begin(); it != m_boneEntities.end();)
    {
        if (it->first != bone)
        {
            ++it;
            continue;
        }
        m_entity->detachObjectFromBone(it->second);
        // Without destroy the entity stays alive in the scene manager but is no longer tracked
        // here, so whoever asked for this has to look after it.
        if (destroy && manager)
            manager->destroyMovableObject(it->second);
        it = m_boneEntities.erase(it);
    }
}

bool Mobile::HasBoneAttachment(const std::string& bone) const
{
    // Looks at the description and not at the live entities, so it also works for an object that
    // is not shown.
    for (const auto& boneMesh : m_boneMeshes)
        if (boneMesh.first == bone)
            return true;
    return false;
}

bool Mobile::AttachBoneParticles(Scene* scene)
{
    if (!m_entity)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    GAME_ASSERT(m_boneParticleSystems.empty());
    int i = 1;
    for (const auto& boneParticle : m_boneParticles)
    {
        const std::string& bone = boneParticle.first;
        const std::string& templateName = boneParticle.second;
        const std::string name = GetDebugName() + ":" + templateName + ":" + bone + ":" + std::to_string(i++);
        particles::ParticleEffect* effect = scene->CreateParticleSystem(name, templateName, nullptr, 1, -1.0f);
        if (!effect)
            return false;
        // The effect is not in m_boneParticleSystems yet, so DestroyBoneParticles would miss it.
        // It has to be destroyed here.
        if (!effect->AttachToBone(m_entity, bone, false))
        {
            GAME_ASSERT_FAIL();
            particles::ParticleManager::Instance().Destroy(effect);
            return false;
        }
        m_boneParticleSystems.emplace_back(bone, name);
        Ogre::ParticleSystem* system = effect->GetSystem();
        // The particles' own limit comes first, then the object's. If neither is positive, no
        // limit is set.
        if (m_attachedParticleMaxRenderDist > 0.0f)
            system->setRenderingDistance(m_attachedParticleMaxRenderDist);
        else if (m_maxRenderDistance > 0.0f)
            system->setRenderingDistance(m_maxRenderDistance);
        system->setRenderQueueGroup(static_cast<uint8_t>(m_attachedParticleRenderQueue));
    }
    return true;
}

void Mobile::DestroyBoneParticles()
{
    GAME_ASSERT(!m_scene || m_scene->GetSceneManager() || m_boneParticleSystems.empty());
    particles::ParticleManager& effects = particles::ParticleManager::Instance();
    // Effects that have already gone are skipped by the lookup. This has to run before
    // DestroyEntity, which handles what is still on the bones.
    for (const auto& bone : m_boneParticleSystems)
        if (particles::ParticleEffect* effect = effects.Find(bone.second))
            effects.Destroy(effect);
    m_boneParticleSystems.clear();
}

// Starts the fade only. The names stay in the list, so DestroyBoneParticles can still remove
// whatever has not finished.
void Mobile::FadeOutBoneParticles()
{
    for (const auto& bone : m_boneParticleSystems)
        if (particles::ParticleEffect* effect = particles::ParticleManager::Instance().Find(bone.second))
            effect->StopFade();
}

bool Mobile::CreateAttachedLights(Scene* scene, Ogre::SceneNode* node)
{
    if (!IsCurrent(scene))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (m_attachedLights.empty())
        return true;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // One billboard set serves all the lights, with material, size and colour taken from the first
    // description; flare settings of later lights are not used. The set is sized for one billboard
    // per light, so three lights give three flares.
    const LightDesc& first = m_attachedLights.front();
    if (!first.flare_material.empty())
    {
        m_lightFlare = scene->CreateBillboardSet(GetDebugName() + ": light flare",
                                                 static_cast<unsigned>(m_attachedLights.size()), first.flare_material);
        if (!m_lightFlare)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        m_lightFlare->setDefaultDimensions(first.flare_size, first.flare_size);
        node->attachObject(m_lightFlare);
    }
    int i = 1;
    for (const LightDesc& desc : m_attachedLights)
    {
        const std::string name = GetDebugName() + ": attached light " + std::to_string(i++);
        Ogre::SceneNode* lightNode = nullptr;
        try
        {
            lightNode = node->createChildSceneNode(name, desc.position);
        }
        catch (const Ogre::Exception& e)
        {
            LogErr("Cannot create the light node " + name + ": " + e.getDescription(), 2);
        }
        // Lights made before a failure are in m_lights already and are destroyed with the rest.
        if (!lightNode)
            return false;
        Ogre::Light* light = desc.CreateLight(scene, name, lightNode);
        if (!light)
            return false;
        if (m_lightFlare)
            m_lightFlare->createBillboard(desc.position, first.flare_colour);
        m_lights.push_back(light);
    }
    return true;
}

void Mobile::DestroyAttachedLights()
{
    if (!IsCurrent(m_scene))
    {
        GAME_ASSERT_FAIL();
        m_lightFlare = nullptr;
        m_lights.clear();
        return;
    }
    if (m_lightFlare)
        m_scene->DestroyBillboardSet(m_lightFlare);
    m_lightFlare = nullptr;
    Ogre::SceneManager* manager = m_scene->GetSceneManager();
    GAME_ASSERT(manager || m_lights.empty());
    // Only the lights are destroyed here. Their nodes are children of the object's node and go
    // when that is taken down.
    if (manager)
        for (Ogre::Light* light : m_lights)
            manager->destroyLight(light);
    m_lights.clear();
}

// Only stores the rates, and SetStrafe does the same; neither turns nor moves the node.
void Mobile::SetTurnRates(float heading, float pitch, float roll)
{
    m_heading = heading;
    m_pitch = pitch;
    m_roll = roll;
}

void Mobile::SetStrafe(float horizontal, float vertical)
{
    m_strafeHorz = horizontal;
    m_strafeVert = vertical;
}
