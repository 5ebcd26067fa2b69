#include "objects/Mobile.h"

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

#include "ai/PathSystem.h"
#include "combat/ExplosionSystem.h"
#include "combat/HealthData.h"
#include "core/EnumMap.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"
#include "missions/MissionSystem.h"
#include "world/UniverseSystem.h"
#include "objects/CustomScript.h"
#include "objects/CustomScriptDirectory.h"
#include "objects/MobileIds.h"
#include "objects/Person.h"
#include "objects/UsageData.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "story/SceneScript.h"
#include "travel/DockSystem.h"
#include "core/UIScreenType.h"
#include "world/RoomSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
bool IsShuttingDown()
{
    return GameRun::Get()->ShouldQuit();
}

// Two string lists that pair up by index, kept as (second, first) pairs and
// written first before second. Unequal lengths are reported and only the
// common part is paired.
template <class Io>
void PairFields(Io& io, const char* firstKey, const char* secondKey,
                std::vector<std::pair<std::string, std::string>>& pairs)
{
    if constexpr (Io::kReading)
    {
        std::vector<std::string> first;
        std::vector<std::string> second;
        io.List(firstKey, first);
        io.List(secondKey, second);
        GAME_ASSERT(first.size() == second.size());
        pairs.clear();
        for (size_t i = 0; i < first.size() && i < second.size(); ++i)
            pairs.emplace_back(second[i], first[i]);
    }
    else if constexpr (Io::kWriting)
    {
        for (auto& pair : pairs)
        {
            io.Field(firstKey, pair.second);
            io.Field(secondKey, pair.first);
        }
    }
}

bool IsCurrent(const Scene* scene)
{
    return SceneSystem::Get()->IsCurrentScene(scene);
}

bool IsUnitScale(const Ogre::Vector3& scale)
{
    return std::fabs(scale.x - 1.0f) <= 0.001f && std::fabs(scale.y - 1.0f) <= 0.001f &&
           std::fabs(scale.z - 1.0f) <= 0.001f;
}
}

Mobile::Mobile(MobileType type, bool canTakeDamage)
    : m_mobileType(type), m_body(*this), m_healthData(new HealthData(this)),
      m_sceneParts(std::make_unique<MobileSceneParts>(*this)), m_look(std::make_shared<MobileLook>()),
      m_canTakeDamage(canTakeDamage)
{
}

Mobile::Mobile(const Mobile& tmpl)
    : XML(), m_mobileType(tmpl.m_mobileType), m_body(*this), m_sceneParts(std::make_unique<MobileSceneParts>(*this)),
      m_canTakeDamage(tmpl.m_canTakeDamage)
{
    GAME_ASSERT(!tmpl.m_entity && !tmpl.m_parent && tmpl.GetPassengers().empty());
    CopyTemplate(tmpl);
    // An instance starts without a berth and with nobody having left it
    // yet. Its look stays shared with the template's until it changes, so
    // its descriptions read as the template's.
    if (m_berth.Find())
    {
        m_berth.Edit().dockSpot.clear();
        m_berth.Edit().dockStation.clear();
        m_berth.ReleaseIfEmpty();
    }
    m_timeLastDisembark = -1.0f;
    // Besides the fields: the template's scene, an id and a health of its own,
    // and its script.
    m_scene = tmpl.m_scene;
    m_MID = MobileIds::AllocateMID();
    UniverseSystem::Get()->AddMobile(this);
    m_healthData = new HealthData(*tmpl.m_healthData, this);
    CreateCustomScript();
}

Mobile& Mobile::operator=(const Mobile& tmpl)
{
    GAME_ASSERT(tmpl.m_MID == -1);
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    GAME_ASSERT(!tmpl.m_entity && !tmpl.m_parent && tmpl.GetPassengers().empty());
    // The object keeps its own descriptions, alternate meshes and berth.
    const std::string shortDescription = m_look->m_shortDescription;
    const std::string longDescription = m_look->m_longDescription;
    const std::vector<std::string> alternateMeshes = m_look->m_alternateMesh;
    const std::string dockSpot = m_berth.Get().dockSpot;
    const std::string dockStation = m_berth.Get().dockStation;
    CopyTemplate(tmpl);
    // An object without texts or meshes of its own reads the template's.
    const bool ownLook = !shortDescription.empty() || !longDescription.empty() || !alternateMeshes.empty();
    if (ownLook && (m_look->m_shortDescription != shortDescription || m_look->m_longDescription != longDescription ||
                    m_look->m_alternateMesh != alternateMeshes))
    {
        MobileLook& look = EditLook();
        look.m_shortDescription = shortDescription;
        look.m_longDescription = longDescription;
        look.m_alternateMesh = alternateMeshes;
    }
    if (m_berth.Get().dockSpot != dockSpot || m_berth.Get().dockStation != dockStation)
    {
        m_berth.Edit().dockSpot = dockSpot;
        m_berth.Edit().dockStation = dockStation;
        m_berth.ReleaseIfEmpty();
    }
    // A new object stays unnamed; one given a template takes its name too.
    m_name = tmpl.m_name;
    // The object keeps its id, scene and script; its health becomes the
    // template's and its uses start again.
    delete m_healthData;
    delete m_usageData;
    m_healthData = new HealthData(*tmpl.m_healthData, this);
    m_usageData = nullptr;
    return *this;
}

void Mobile::CopyTemplate(const Mobile& tmpl)
{
    // The look is shared until the copy changes it; the field list's look
    // values are then the template's own and left alone.
    m_look = tmpl.m_look;
    FieldCopier::Copy(*this, tmpl);
    m_berth.ReleaseIfEmpty();
}

Mobile::~Mobile()
{
    DestroyCustomScript();
    if (m_MID != -1 && m_MID != 0)
        UniverseSystem::Get()->RemoveMobile(this);
    if (std::set<Mobile*>* passengers = m_passengers.Find())
    {
        for (Mobile* passenger : *passengers)
            delete passenger;
        passengers->clear();
    }
    m_sceneParts->RestoreMaterials();
    if (m_scene)
        m_scene->ForgetMobile(this);

    if (!IsShuttingDown() && m_MID > 0)
    {
        // Its berth in a station's hangar is free for the next ship.
        if (DockSystem* docks = DockSystem::Get())
            docks->ReleaseDockSpot(this);
        PlayerControl* input = PlayerControl::Get();
        if (input->GetControlledMID() == m_MID)
            input->ClearControlledMobile();
        CameraSystem* camera = CameraSystem::Get();
        if (camera->IsWatchingMID(m_MID))
        {
            camera->ClearWatched();
            GameScreens::Get()->CloseScreen(UIScreen_Landing, true);
            // The player's death: the camera stays where it was and looks on.
            const IntroSystem* intro = IntroSystem::Get();
            if (m_MID == intro->GetPlayerMID() || m_MID == intro->GetPlayerShipMID())
                camera->StartDeathCam();
        }
    }
    delete m_healthData;
    delete m_usageData;
}

void Mobile::LoadXML(const XmlElement& e)
{
    const std::shared_ptr<MobileLook> before = m_look;
    FieldReader::Load(*this, e);
    if (m_look != before && *m_look == *before)
        m_look = before;
    m_berth.ReleaseIfEmpty();
}

MobileLook& Mobile::EditLook()
{
    if (m_look.use_count() > 1)
        m_look = std::make_shared<MobileLook>(*m_look);
    return *m_look;
}

UsageData* Mobile::GetUsageData() const
{
    if (!m_usageData)
        m_usageData = new UsageData(const_cast<Mobile*>(this));
    return m_usageData;
}

XmlElement Mobile::SaveXML(const std::string& name)
{
    GAME_ASSERT(!m_isTemplate);
    return FieldWriter<Mobile>::Save(*this, name, GetDescriptor());
}

// The object's fields in the order they are saved. Saved over a template,
// most keys are written only where they differ from it.
template <class Io>
void Mobile::Fields(Io& io)
{
    // Reading gives the object a look of its own; LoadXML shares the one it
    // had again when the file changed nothing of it.
    MobileLook& look = Io::kReading ? EditLook() : *m_look;
    // Written and compared from the empty one when there is none (only read
    // or copied into then); LoadXML and CopyTemplate let an empty one go.
    Berth& berth = Io::kReading || Io::kCopying || m_berth.Find() ? m_berth.Edit() : const_cast<Berth&>(m_berth.Get());
    io.Field("name", m_name, NotCopied(kDelta));
    io.Field("can_be_selected", m_canBeSelected, WrittenWhen(FieldWhen::Always, FieldWhen::NotDefault, true));
    io.Field("selection_bracket_offset", look.m_selectionBracketOffset, kDelta);
    io.Field("selection_bracket_size_multiplier", look.m_selectionBracketSizeMultiplier, kDelta);
    io.Field("show_on_radar", m_showOnRadar, kDelta);
    io.Field("scan_image_distance_multiplier", look.m_scanImageDistanceMultiplier, kDelta);
    io.Field("scan_image_rotation", look.m_scanImageRotation, kDelta);
    io.Field("scan_image_offset", look.m_scanImageOffset, kDelta);
    if constexpr (Io::kWriting)
        WriteDescriptions(io.Element(), io.Template());
    else
    {
        io.Field("short_description", look.m_shortDescription);
        io.Field("long_description", look.m_longDescription);
    }
    io.Enum("faction", m_faction, EnumMap::Faction, kDelta);
    if constexpr (Io::kReading)
        ReadMIDAndRegister(io.Element());
    else
        io.Mid("MID", m_MID, kNotCopied);
    io.Field("autogenerated_name", m_autogeneratedName, DeltaOr(false));
    io.Mid("home_base_MID", m_homeBaseMID, Omit(MID(0)));
    io.Field("home_base_planet_name", berth.homeBasePlanetName, Omit(std::string()));
    io.Field("mesh", m_mesh, kDelta);
    io.List("alternate_mesh", look.m_alternateMesh, kReadOnly);
    io.Field("render_queue", m_renderQueue, kReadOnly);
    io.Field("max_render_distance", m_maxRenderDistance, kReadOnly);
    io.Field("material_override", look.m_materialOverride, DeltaOr(std::string()));
    io.List("pssm_material", look.m_pssmMaterial, kDelta);
    io.Field("custom_script", look.m_customScriptName, kDelta);
    if constexpr (Io::kReading)
    {
        // Instances get their script; templates (MID -1) do not.
        if (m_MID != -1)
        {
            GAME_ASSERT(!m_customScript);
            CreateCustomScript();
        }
    }
    io.Records("child_entity", look.m_childEntities, kWithoutTemplate);
    PairFields(io, "attach_mesh", "attach_to_bone", look.m_boneMeshes);
    io.Field("attached_entity_max_render_dist", look.m_attachedEntityMaxRenderDist, kDelta);
    io.Field("attached_entity_render_queue", look.m_attachedEntityRenderQueue, kDelta);
    io.Field("attached_entity_inherit_bone_orient", look.m_attachedEntityInheritBoneOrient, kDelta);
    io.Records("attached_light", look.m_attachedLights, kDelta);
    PairFields(io, "attach_particle", "attach_particle_to_bone", look.m_boneParticles);
    io.Field("attached_particle_max_render_dist", look.m_attachedParticleMaxRenderDist, kDelta);
    io.Field("attached_particle_render_queue", look.m_attachedParticleRenderQueue, kDelta);
    io.Field("cast_shadows", m_castShadows, DeltaOr(true));
    io.Enum("m_eCollisionGroupOverride", m_body.m_collisionGroupOverride, EnumMap::CollisionGroup, kReadOnly);
    io.Field("scythe", look.m_scythe, DeltaOr(std::string()));
    io.Field("physics_mesh", look.m_physicsMesh, DeltaOr(std::string()));
    io.Field("physics_scale", m_body.m_physicsScale, DeltaOr(1.0f));
    io.Field("time_entered_scene", m_timeEnteredScene, DeltaOr(-1.0f));
    if constexpr (Io::kWriting)
    {
        // The pose as it stands: from the scene node while there is one.
        Ogre::Vector3 position = GetPosition();
        Ogre::Quaternion rotation = GetOrientation();
        io.Field("position", position);
        io.Field("rotation", rotation);
    }
    else
    {
        io.Field("position", m_position);
        io.Field("rotation", m_rotation);
    }
    io.Field("aim_offset", m_aimOffset, kDelta);
    if constexpr (Io::kReading)
    {
        // "rotate_degrees" about "rotate_axis" turns the object, unless a
        // "rotation" child is given: that one wins.
        float rotateDegrees = 0.0f;
        Ogre::Vector3 rotateAxis = Ogre::Vector3::UNIT_Y;
        io.Field("rotate_degrees", rotateDegrees, kReadOnly);
        io.Field("rotate_axis", rotateAxis, kReadOnly);
        if (rotateDegrees != 0.0f)
            m_rotation.FromAngleAxis(Ogre::Radian(rotateDegrees * Ogre::Math::PI / 180.0f),
                                     rotateAxis.normalisedCopy());
        io.Field("rotation", m_rotation);
    }
    io.Field("dock_spot", berth.dockSpot, DeltaOr(std::string()));
    io.Field("dock_station", berth.dockStation, DeltaOr(std::string()));
    io.Field("velocity", m_body.m_velocity, Omit(0.0f));
    io.Field("heading", m_body.m_heading, Omit(0.0f));
    io.Field("pitch", m_body.m_pitch, Omit(0.0f));
    io.Field("roll", m_body.m_roll, Omit(0.0f));
    io.Field("strafe_vert", m_body.m_strafeVert, Omit(0.0f));
    io.Field("strafe_horz", m_body.m_strafeHorz, Omit(0.0f));
    if constexpr (Io::kWriting)
    {
        // Over a template: the health when it differs from the template's.
        // The uses when there are any.
        const Mobile* t = io.Template();
        if (!t || !m_healthData->Equals(*t->m_healthData))
            io.Record("health_data", *m_healthData);
        if (m_usageData && m_usageData->GetNumEntries() > 0)
            io.Record("usage_data", *m_usageData);
    }
    else if constexpr (Io::kReading)
    {
        io.Record("health_data", *m_healthData);
        if (io.Element().GetChild("usage_data"))
            io.Record("usage_data", *GetUsageData());
    }
    // A copy makes its health from its template's: the health has an owner.
    io.Field("explosion", look.m_explosion, kReadOnly);
    io.Field("allow_outside_landscape_bounds", m_allowOutsideLandscapeBounds, kReadOnly);
    io.Field("time_last_collision", m_body.m_timeLastCollision, kDelta);
    io.Field("trigger_radius", m_body.m_triggerRadius, kDelta);
    io.Field("trigger_box_size", m_body.m_triggerBoxSize, kDelta);
    if constexpr (Io::kReading)
        ReadPassengers(io.Element());
    else if constexpr (Io::kWriting)
        WritePassengers(io.Element());
    io.Field("time_last_disembark", m_timeLastDisembark, kDelta);
    io.Field("spawned", m_spawned, DeltaOr(false));
    io.Field("m_posSpawn", m_posSpawn, DeltaOr(Ogre::Vector3::ZERO));
    io.Mid("constructed_by", m_constructedBy, DeltaOr(MID(0)));
    io.Mid("m_midParentMobile", m_midParentMobile, kDelta);
    io.Field("m_posParentMobileAttach", m_posParentMobileAttach, kDelta);
    io.Field("m_rotParentMobileAttach", m_rotParentMobileAttach, kDelta);
    io.Enum("m_eDeathStoryFlag", m_deathStoryFlag, EnumMap::StoryFlag, DeltaOr(0));

    // Not saved, but a copy takes them from its template. The rest of what
    // is not saved belongs to one object and starts afresh: its scene parts,
    // actors, entity, parent and passengers, script, id and template mark.
    io.Copied("template_name", m_templateName);
    io.Copied("bounding_radius", m_boundingRadius);
    io.Copied("bounding_box", m_boundingBox);
    io.Copied("position_offset", m_positionOffset);
    io.Copied("destroyed", m_destroyed);
    io.Copied("delete_queued", m_deleteQueued);
    io.Copied("path_obstacle", m_pathObstacle);
    io.Copied("next_render_distance_check", m_nextRenderDistanceCheck);
}

void Mobile::ReadMIDAndRegister(const XmlElement& e)
{
    // An object read again gives up its old registration first.
    UniverseSystem* universe = UniverseSystem::Get();
    if (m_MID > 0 && universe->GetMobile(m_MID) == this)
        universe->RemoveMobile(this);
    if (e.GetChild("MID"))
    {
        // An id that is not a positive number would be registered under a
        // value that deleting the object never unregisters (0) or that marks
        // templates (-1): it is refused and the object gets a fresh one.
        std::string text;
        ReadStdString(e, "MID", text, true);
        if (!MobileIds::ParseMID(text, m_MID))
        {
            GAME_ASSERT_FAIL();
            LogErr("Mobile::LoadXML: " + m_name + " has the MID \"" + text.substr(0, 40) +
                       "\", which is not a positive number; it gets a new one",
                   2);
            m_MID = MobileIds::AllocateMID();
        }
        else if (universe->GetMobile(m_MID))
        {
            GAME_ASSERT_FAIL();
            m_MID = MobileIds::AllocateMID();
        }
    }
    else if (GameRun::Get()->IsInitialized() || SaveGames::Get()->IsLoadingSaveGame())
        m_MID = MobileIds::AllocateMID();
    else
        m_MID = -1;
    if (m_MID != -1)
        universe->AddMobile(this);
}

void Mobile::WriteDescriptions(XmlElement& e, const Mobile* t) const
{
    // Over a template, the texts in effect (the template's where the object
    // has none of its own) are compared with the template's.
    if (!t)
    {
        WriteStdString(e, "short_description", m_look->m_shortDescription);
        WriteStdString(e, "long_description", m_look->m_longDescription);
        return;
    }
    if (GetShortDescription() != t->GetShortDescription())
        WriteStdString(e, "short_description", GetShortDescription());
    if (GetLongDescription() != t->GetLongDescription())
        WriteStdString(e, "long_description", GetLongDescription());
}

void Mobile::ReadPassengers(const XmlElement& e)
{
    // Every person is read before any of them goes aboard.
    std::vector<Person*> persons;
    for (const XmlElement& node : e.Children("person"))
    {
        Person* person = new Person();
        person->LoadXML(node);
        persons.push_back(person);
    }
    for (Person* person : persons)
        SceneSystem::Get()->EnterMobile(this, person);
}

void Mobile::WritePassengers(XmlElement& e) const
{
    for (Mobile* passenger : GetPassengers())
    {
        if (!passenger || !passenger->IsMobileType(MobileType_Person))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        XmlElement person = passenger->SaveXML("person");
        e.AttachChild(person);
    }
}

void Mobile::OnSceneActivated(Scene* scene)
{
    if (m_customScript)
        m_customScript->PostAddToScene(scene);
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

bool Mobile::IsStationary() const
{
    // An object of no kind is reported like one of an unknown kind.
    GAME_ASSERT(m_mobileType != MobileType_None);
    return GetMobileKind(m_mobileType).stationary;
}

std::string Mobile::GetDebugName() const
{
    return m_name + " (MID:" + std::to_string(m_MID) + ")";
}

const std::string& Mobile::GetShortDescription() const
{
    if (m_look->m_shortDescription.empty() && !m_isTemplate)
        if (const Mobile* tmpl = GetDescriptor())
            return tmpl->GetShortDescription();
    return m_look->m_shortDescription;
}

const std::string& Mobile::GetLongDescription() const
{
    if (m_look->m_longDescription.empty() && !m_isTemplate)
        if (const Mobile* tmpl = GetDescriptor())
            return tmpl->GetLongDescription();
    return m_look->m_longDescription;
}

void Mobile::AddPassenger(Mobile* mobile)
{
    const bool added = m_passengers.Edit().insert(mobile).second;
    GAME_ASSERT(added);
}

void Mobile::RemovePassenger(Mobile* mobile)
{
    std::set<Mobile*>* passengers = m_passengers.Find();
    if (!passengers || passengers->erase(mobile) == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_timeLastDisembark = TimeSystem::Get()->GetGameTime();
}

void Mobile::SetParent(Mobile* parent)
{
    m_parent = parent;
    if (parent)
        m_scene = nullptr;
}

void Mobile::SetHomeBase(MID homeBase, const std::string& planetName)
{
    m_homeBaseMID = homeBase;
    m_berth.Edit().homeBasePlanetName = planetName;
    m_berth.ReleaseIfEmpty();
}

void Mobile::SetDockSpot(const std::string& spot, const std::string& station)
{
    Berth& berth = m_berth.Edit();
    berth.dockSpot = spot;
    berth.dockStation = station;
    m_berth.ReleaseIfEmpty();
}

void Mobile::ClearDockSpot()
{
    if (Berth* berth = m_berth.Find())
    {
        berth->dockSpot.clear();
        berth->dockStation.clear();
        m_berth.ReleaseIfEmpty();
    }
}

void Mobile::SetSpawnPosition(const Ogre::Vector3& position)
{
    m_spawned = true;
    m_posSpawn = position;
}

void Mobile::SetParentAttachment(MID parentMID, const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    m_midParentMobile = parentMID;
    m_posParentMobileAttach = position;
    m_rotParentMobileAttach = orientation;
}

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

bool Mobile::CreateCustomScript()
{
    if (m_customScript || m_look->m_customScriptName.empty())
        return true;
    // A name that is no kind, "None" included, asserts and leaves the
    // object without a script; it works on without one.
    m_customScript = CustomScriptDirectory::CreateCustomScriptByName(this, m_look->m_customScriptName);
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
    if (!CustomScript::IsRemovalQuiet())
        m_customScript->OnDestroy();
    delete m_customScript;
    m_customScript = nullptr;
}

Mobile* Mobile::FindRoot(bool& inCurrentScene) const
{
    Mobile* root = SceneSystem::Get()->GetRootMobile(const_cast<Mobile*>(this));
    Scene* current = SceneSystem::Get()->GetCurrentScene();
    inCurrentScene = root && current && root->m_scene == current;
    return root;
}

void Mobile::Update(float dt)
{
    bool inCurrentScene = false;
    Mobile* root = FindRoot(inCurrentScene);
    GAME_ASSERT(root);
    GAME_ASSERT(inCurrentScene);
    // Flight: the speeds and turn rates become the actor's velocities.
    if (!m_parent && !IsMobileType(MobileType_Person))
        PhysicsSystem::Get()->UpdateMobileMotion(this);
    if (m_usageData)
        m_usageData->ExpireUsages();
    if (!GetPassengers().empty())
    {
        UpdatePassengers(dt, inCurrentScene);
        // A passenger may have taken the object out of the scene (a pilot
        // flying his drop ship home): its Ogre parts are gone with it.
        if (inCurrentScene)
            FindRoot(inCurrentScene);
    }
    if (!inCurrentScene || m_parent)
        return;
    if (m_customScript)
        m_customScript->Update(dt);
    if (m_healthData->m_usesDamageTexturePass && m_entity)
        m_healthData->UpdateHitMarks();
    UpdateRenderDistance();
}

void Mobile::UpdateInactive(float dt)
{
    bool inCurrentScene = false;
    GAME_ASSERT(FindRoot(inCurrentScene));
    UpdatePassengers(dt, inCurrentScene);
    if (!inCurrentScene && !m_parent && m_customScript)
        m_customScript->UpdateInactive(dt);
}

void Mobile::UpdatePassengers(float dt, bool inCurrentScene)
{
    if (GetPassengers().empty())
        return;
    // A copy, so that a passenger may leave during its own update.
    const std::set<Mobile*> passengers = m_passengers.Get();
    for (Mobile* passenger : passengers)
    {
        if (inCurrentScene)
            passenger->Update(dt);
        else
            passenger->UpdateInactive(dt);
    }
}

float Mobile::TakeDamage(float amount, int sourceA, MID damagerMID, int sourceB)
{
    GAME_ASSERT(m_canTakeDamage);
    if (m_destroyed || m_deleteQueued)
        return 0.0f;
    float damage = amount * (1.0f - m_healthData->m_percentDamageReduction) - m_healthData->m_pointsDamageReduction;
    if (damage < 0.0f)
        damage = 0.0f;
    const float remaining = m_healthData->SubtractHealth(damage);
    if (m_healthData->m_neverDie && m_healthData->m_health < 0.1f)
        m_healthData->m_health = 0.1f;
    if (m_customScript)
        m_customScript->OnDamage(damage);
    if (!m_healthData->m_neverDie && remaining <= 0.0f)
        OnKilled(sourceA, damagerMID, sourceB);
    return damage;
}

void Mobile::OnKilled(int sourceA, MID killerMID, int sourceB)
{
    LogMsg(m_name + " was killed by MID:" + std::to_string(static_cast<uint32_t>(killerMID)), 2);
    MissionSystem::Get()->RecordDestroyed(this, killerMID);
    if (m_customScript)
        m_customScript->OnKilled(sourceA, killerMID, sourceB);
    // Only the current scene shows the death effect and tells its story.
    if (GetScene() && GetScene() == SceneSystem::Get()->GetCurrentScene())
    {
        // The materials start their death effect.
        if (m_entity)
            HealthData::StampShaderTime(m_entity);
        for (const auto& bone : m_sceneParts->m_contents.Get().boneEntities)
            if (bone.second->getMovableType() == Ogre::EntityFactory::FACTORY_TYPE_NAME)
                HealthData::StampShaderTime(static_cast<Ogre::Entity*>(bone.second));
        if (SceneScript* script = SceneScript::Of(GetScene()))
            script->OnMobileKilled(this, sourceA, killerMID, sourceB);
    }
    // Persons play their own death.
    if (!IsMobileType(MobileType_Person))
        Explode();
    SceneParts().FadeOutBoneParticles();
}

void Mobile::Explode()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    PhysicsSystem::Get()->DisableMobileCollision(this);
    // The remains stay as long as the explosion asks.
    const float delay = ExplosionSystem::Get()->CreateMobileExplosion(this);
    SceneSystem::Get()->QueueDelete(this, delay);
}

// --- Scene presence -----------------------------------------------------------

bool Mobile::AddToScene(Scene* scene)
{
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
    ok = CreateChildEntities(scene, GetSceneNode(), m_look->m_childEntities) && ok;
    ok = m_sceneParts->AttachBoneEntities(scene) && ok;
    ok = m_sceneParts->CreateAttachedLights(scene, GetSceneNode()) && ok;
    ok = m_sceneParts->AttachBoneParticles(scene) && ok;
    ok = m_healthData->OnAddToScene(scene) && ok;
    if (m_usageData)
        ok = m_usageData->OnAddToScene(scene) && ok;
    if (m_customScript)
        ok = m_customScript->AddToScene(scene) && ok;
    // The node stands at the origin while the steps above hang the parts on
    // it (their offsets are from the object's origin); then it takes the
    // stored pose, where the kinds make the physics actors. Placing the
    // object there next is no move, and the first physics step finds node
    // and actor agreeing: a building or turret would otherwise be reported
    // as a stationary obstacle on the move.
    Ogre::SceneNode* node = m_midParentMobile == 0 ? GetSceneNode() : nullptr;
    if (node)
    {
        node->setPosition(m_position + m_positionOffset);
        node->setOrientation(m_rotation);
    }
    // The trigger volume does not count towards the answer.
    m_body.CreateTriggerVolume(scene);
    return ok;
}

void Mobile::RemoveFromScene()
{
    if (!IsCurrent(m_scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The cells an obstacle covered are free again.
    if (m_pathObstacle)
        PathSystem::Get()->UnblockMobileCells(this);
    // An object that leaves is no longer the player's target.
    Hud* hud = Hud::Get();
    if (hud->GetTarget() == m_MID)
        hud->ClearTarget();
    m_healthData->OnRemoveFromScene();
    if (m_usageData)
        m_usageData->OnRemoveFromScene();
    m_sceneParts->DestroyBoneParticles();
    m_body.ReleaseActors();
    DestroyChildEntities();
    if (m_customScript)
        m_customScript->RemoveFromScene();
    m_sceneParts->DestroyBoneEntities();
    m_sceneParts->DestroyAttachedLights();
    // A node hung under another object's node has no name to be found by
    // once the entity is gone: take it down here, or each visit would leave
    // one more empty node under that object.
    Ogre::SceneNode* hungNode = m_midParentMobile != 0 ? GetSceneNode() : nullptr;
    DestroyEntity();
    DestroySceneNode();
    if (hungNode)
    {
        StopSoundsOnNodeTree(hungNode);
        hungNode->removeAndDestroyAllChildren();
        m_scene->GetSceneManager()->destroySceneNode(hungNode);
    }
    m_sceneParts->RestoreMaterials();
    m_sceneParts->m_contents.ReleaseIfEmpty();
}

void Mobile::OnSceneCleared()
{
    // The scene manager destroys every Ogre object as a whole: only forget them.
    m_entity = nullptr;
    m_entityOnSlopeNode = false;
    if (MobileSceneParts::Contents* parts = m_sceneParts->m_contents.Find())
    {
        parts->childEntityMap.clear();
        parts->childEntityList.clear();
        parts->boneEntities.clear();
        parts->lights.clear();
        parts->boneParticleSystems.clear();
        parts->lightFlare = nullptr;
    }
    m_body.ReleaseActors();
    m_sceneParts->RestoreMaterials();
    m_healthData->OnSceneCleared();
    if (m_usageData)
        m_usageData->OnSceneCleared();
    if (m_customScript)
        m_customScript->OnSceneCleared();
    m_sceneParts->m_contents.ReleaseIfEmpty();
}

void Mobile::PrefetchTickLines() const
{
    const char* object = reinterpret_cast<const char*>(this);
    __builtin_prefetch(object);
    __builtin_prefetch(object + 64);
    __builtin_prefetch(object + sizeof(Mobile));
}

Ogre::SceneNode* Mobile::GetSceneNode() const
{
    Ogre::SceneNode* node = m_entity ? m_entity->getParentSceneNode() : nullptr;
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
        Ogre::SceneNode* parentNode = parent ? parent->GetSceneNode() : nullptr;
        if (!parentNode)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        node = parentNode->createChildSceneNode(m_posParentMobileAttach, m_rotParentMobileAttach);
    }
    else
        node = scene->Graph().CreateSceneNode(GetDebugName(), Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (!node)
        return false;
    if (IsMobileType(MobileType_Person))
    {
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
    m_entity = scene->Graph().CreateEntity(node, GetDebugName(), GetMeshName());
    if (!m_entity)
    {
        if (m_entityOnSlopeNode)
        {
            Ogre::SceneNode* own = node->getParentSceneNode();
            own->removeAndDestroyChild(node);
            m_entityOnSlopeNode = false;
        }
        return false;
    }
    m_entity->setRenderQueueGroup(static_cast<uint8_t>(m_renderQueue));
    ApplyMaterials(scene);
    if (m_entity->hasSkeleton())
        m_entity->getSkeleton()->setBlendMode(Ogre::ANIMBLEND_CUMULATIVE);
    if (OptionSystem::Get()->m_showBoundingBox)
        node->showBoundingBox(true);
    m_entity->setCastShadows(m_castShadows);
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
    if (scene->UsesSplitShadowMaps() && !m_look->m_pssmMaterial.empty())
    {
        if (m_entity->getNumSubEntities() != m_look->m_pssmMaterial.size())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        for (size_t i = 0; i < m_look->m_pssmMaterial.size(); ++i)
            m_entity->getSubEntity(i)->setMaterialName(m_look->m_pssmMaterial[i],
                                                       Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    }
    else if (!m_look->m_materialOverride.empty())
        m_entity->setMaterialName(m_look->m_materialOverride);
}

void Mobile::DestroyEntity()
{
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

namespace
{
// The camera may hang on an object (the chase camera on the watched ship); it
// is the camera's, not the object's: before the object's nodes go, it moves
// back onto the scene's root, where the camera takes it down with the scene.
void KeepCameraOffNodeTree(Ogre::SceneNode* node)
{
    const CameraSystem* cameras = CameraSystem::Get();
    Ogre::SceneNode* camera = cameras->GetCameraNode();
    if (!camera || camera->getCreator() != node->getCreator())
        return;
    for (const Ogre::Node* up = camera->getParent(); up; up = up->getParent())
        if (up == node)
        {
            camera->getParent()->removeChild(camera);
            camera->getCreator()->getRootSceneNode()->addChild(camera);
            return;
        }
}
}

void Mobile::DestroySceneNode()
{
    if (!IsCurrent(m_scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_scene->GetSceneManager() || !m_scene->Graph().HasSceneNode(GetDebugName()))
        return;
    Ogre::SceneNode* node = m_scene->Graph().GetSceneNode(GetDebugName());
    StopSoundsOnNodeTree(node);
    KeepCameraOffNodeTree(node);
    node->removeAndDestroyAllChildren();
    m_scene->Graph().DestroySceneNodeByName(GetDebugName());
}

void Mobile::StopSoundsOnNodeTree(Ogre::SceneNode* node)
{
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SoundSystem::Get()->StopSoundsOnNode(node);
    for (Ogre::Node* child : node->getChildren())
        StopSoundsOnNodeTree(static_cast<Ogre::SceneNode*>(child));
}

void Mobile::DetachSoundsFromNode(Ogre::SceneNode* node)
{
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SoundSystem::Get()->DetachSoundsFromNode(node);
    for (Ogre::Node* child : node->getChildren())
        DetachSoundsFromNode(static_cast<Ogre::SceneNode*>(child));
}

std::string Mobile::GetEntityName() const
{
    return m_entity ? m_entity->getName() : "unknown";
}

void Mobile::SetVisible(bool visible)
{
    if (!m_entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_entity->setVisible(visible);
    const MobileSceneParts::Contents& parts = m_sceneParts->m_contents.Get();
    for (Ogre::Entity* child : parts.childEntityList)
        child->setVisible(visible);
    for (const auto& bone : parts.boneEntities)
        bone.second->setVisible(visible);
    for (const auto& bone : parts.boneParticleSystems)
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
    return m_entity && m_entity->isInScene();
}

void Mobile::EnableCastShadows()
{
    if (m_castShadows)
        return;
    m_castShadows = true;
    if (m_entity)
        m_entity->setCastShadows(true);
    for (Ogre::Entity* child : m_sceneParts->m_contents.Get().childEntityList)
        child->setCastShadows(true);
}

// --- Pose, bounds and render distance --------------------------------------------

Ogre::Vector3 Mobile::GetNodePosition() const
{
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
    return GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
}

void Mobile::StoreTransform()
{
    m_position = GetPosition();
    m_rotation = GetOrientation();
}

void Mobile::SetPosition(const Ogre::Vector3& position)
{
    Ogre::SceneNode* node = m_scene ? GetSceneNode() : nullptr;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Vector3 target = position + m_positionOffset;
    const bool moved = target != node->getPosition();
    node->setPosition(target);
    // Only objects that stay where they are put block the ground's cells.
    if (moved && m_pathObstacle)
    {
        GAME_ASSERT(IsStationary());
        PathSystem::Get()->BlockMobileCells(this);
    }
    if (moved && m_scene->IsStation())
        RoomSystem::Get()->UpdateMobileVisibility(this);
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
    if (node && !IsUnitScale(node->getScale()))
        return m_entity->getBoundingRadius();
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
        Ogre::AxisAlignedBox box = m_entity->getBoundingBox();
        box.scale(node->getScale());
        return box;
    }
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

Ogre::Sphere Mobile::GetBoundingSphere()
{
    return Ogre::Sphere(GetPosition(), GetBoundingRadius());
}

float Mobile::GetHeight()
{
    return GetBoundingBox().getSize().y;
}

float Mobile::GetLengthPlusHalfWidth()
{
    const Ogre::Vector3 size = GetBoundingBox().getSize();
    return size.z + 0.5f * size.x;
}

void Mobile::UpdateRenderDistance()
{
    if (!IsCurrent(m_scene) || m_scene->GetKind() == Scene::KindStation)
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    if (now < m_nextRenderDistanceCheck)
        return;
    // Spread the checks of many objects over the frames.
    m_nextRenderDistanceCheck = now + MathUtil::RangeRandom(0.9f, 1.1f);
    if (m_maxRenderDistance < 0.0f)
        return;
    // The node the entity hangs on: a person's slope-alignment node hangs
    // under the person's own node and so is left alone here.
    Ogre::SceneNode* node = m_entity ? m_entity->getParentSceneNode() : nullptr;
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
    const float d2 = CameraSystem::Get()->GetCameraPosition().squaredDistance(GetPosition());
    const float r2 = m_maxRenderDistance * m_maxRenderDistance;
    if (parent && r2 < d2)
        root->removeChild(node);
    else if (!parent && r2 > d2)
        root->addChild(node);
}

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
        std::string name = GetDebugName() + ": " + d.m_childName;
        // A child name used twice would clash in the scene manager; the later
        // one gets a numbered name (and wins the lookup by child name).
        for (int n = 2; scene->Graph().HasSceneNode(name); ++n)
            name = GetDebugName() + ": " + d.m_childName + " #" + std::to_string(n);
        // Offsets are from the object's origin: the object's node stands at
        // the origin while its children are made.
        const Ogre::Vector3 position = d.m_offset - parentNode->_getDerivedPosition();
        Ogre::SceneNode* childNode = nullptr;
        try
        {
            childNode = parentNode->createChildSceneNode(name, position, d.GetOrientation());
        }
        catch (const Ogre::Exception& e)
        {
            LogErr("Cannot create the child node " + name + ": " + e.getDescription(), 2);
        }
        if (!childNode)
            return false;
        Ogre::Entity* entity = scene->Graph().CreateEntity(childNode, name, d.m_mesh);
        if (!entity)
            return false;
        m_sceneParts->AddChildEntity(d.m_childName, entity);
        entity->setCastShadows(m_castShadows);
        entity->setRenderQueueGroup(static_cast<uint8_t>(d.m_renderQueue));
        if (m_maxRenderDistance > 0.0f)
            entity->setRenderingDistance(m_maxRenderDistance);
        if (scene->UsesSplitShadowMaps() && !d.m_pssmMaterial.empty())
            entity->setMaterialName(d.m_pssmMaterial);
        ok = CreateChildEntities(scene, childNode, d.m_children) && ok;
    }
    return ok;
}

bool Mobile::DestroyChildEntities()
{
    if (!IsCurrent(m_scene))
        return false;
    Ogre::SceneManager* manager = m_scene->GetSceneManager();
    GAME_ASSERT(manager);
    if (manager)
        for (Ogre::Entity* entity : m_sceneParts->m_contents.Get().childEntityList)
            manager->destroyEntity(entity);
    if (MobileSceneParts::Contents* parts = m_sceneParts->m_contents.Find())
    {
        parts->childEntityMap.clear();
        parts->childEntityList.clear();
    }
    return true;
}
