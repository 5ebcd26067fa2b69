#include "world/Scene.h"

#include <algorithm>

#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreGpuProgramManager.h>
#include <OgreLight.h>
#include <OgreParticleSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStaticGeometry.h>
#include <OgreSubEntity.h>

#include "combat/DetectSystem.h"
#include "combat/ExplosionSystem.h"
#include "console/DiagnosticsSystem.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/SaveGames.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "items/EffectSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"
#include "story/SceneScript.h"
#include "story/SceneScriptDirectory.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/FactionSystem.h"
#include "core/UIScreenType.h"
#include "world/Decor.h"
#include "world/EffectArea.h"
#include "world/Landscape.h"
#include "world/LightColourAnimation.h"
#include "world/LightDesc.h"
#include "world/SceneSystem.h"
#include "world/SpawnPoint.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
// Faction values the frame's combat test knows.
constexpr int kFactionWild = 6;

// The 3D group that deactivation mutes and preloading unmutes.
constexpr int kGroup3D = 1;
constexpr int kGroupSoundtrack = 6;
constexpr float kSoundtrackFade = 3.0f;

// Preloading sweeps the camera around in steps of this many degrees.
constexpr float kPreloadStep = 20.0f;
constexpr float kPreloadSweepEnd = 359.0f;
const char* const kPreloadNode = "PreloadSceneAssets";
const char* const kPreloadCube = "Cube100x100x100.mesh";

bool IsHostileTo(int faction, int playerFaction)
{
    const FactionSystem* factions = FactionSystem::Get();
    return factions->GetRelation(faction, playerFaction) == Relation_Hostile;
}

bool IsCurrent(const Scene* scene)
{
    const SceneSystem* scenes = SceneSystem::Get();
    return scenes->IsCurrentScene(scene);
}
}

// --- Scene particles ----------------------------------------------------------

// A save holds the particles running in a scene: where, until when, and
// their sound.
template <class Io>
void Scene::SceneParticles::Fields(Io& io)
{
    io.Field("particle_system_template", m_particleSystemTemplate, kRequired);
    io.Field("pos", m_position, kRequired);
    io.Field("rot", m_orientation, kRequired);
    io.Field("time_expire", m_timeExpire, kRequired);
    io.Field("id", m_id, kRequired);
    io.Field("sound", m_sound, Omit(std::string()));
    io.Field("sound_loop", m_soundLoop, Omit(true));
    io.Field("sound_vol", m_soundVol, Omit(1.0f));
    io.Field("sound_dist_full_vol", m_soundDistFullVol, Omit(10.0f));
}

void Scene::SceneParticles::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
    // A sound named by a save must stay inside the media folder.
    if (!m_sound.empty() && !IsSafeRelativePath(m_sound))
    {
        LogErr("Scene particles " + std::to_string(m_id) + ": refused the sound \"" + m_sound +
                   "\" outside the media folder",
               2);
        m_sound.clear();
    }
}

XmlElement Scene::SceneParticles::SaveXML(const std::string& name)
{
    return FieldWriter<SceneParticles>::Save(*this, name);
}

// --- Life --------------------------------------------------------------------

Scene::Scene(int kind) : m_kind(kind)
{
    m_cameraSettings.player_light_colour = Ogre::ColourValue::Black;
    m_cameraSettings.selection_light_colour = Ogre::ColourValue(0.4f, 0.4f, 0.4f, 1.0f);
}

Scene::~Scene()
{
    const std::map<MID, Mobile*> mobiles = m_mobiles;
    m_mobiles.clear();
    for (auto& entry : mobiles)
    {
        entry.second->SetScene(nullptr);
        delete entry.second;
    }
    for (auto& entry : m_decors)
        delete entry.second;
    for (LightDesc* desc : m_lightDescs)
        delete desc;
    for (LightColourAnimation* animation : m_colourAnimatedLights)
        delete animation;
    for (SpawnPoint* spawnPoint : m_spawnPoints)
        delete spawnPoint;
    for (auto& entry : m_sceneParticles)
        delete entry.second;
    for (EffectArea* area : m_effectAreas)
        delete area;
    for (Trigger* trigger : m_liveTriggers)
        delete trigger;
    DeleteSceneScript();
}

// The scene's own keys, as its file gives them; read, a decor file named
// is loaded at its place among them.
template <class Io>
void Scene::Fields(Io& io)
{
    io.Field("name", m_name, kRequired);
    io.Field("voice", m_voice);
    io.Field("never_tick", m_neverTick);
    io.Field("ambient_light", m_ambientLight);
    io.Field("fog", m_fog);
    io.Field("fog_dist_start", m_fogDistStart);
    io.Field("fog_dist_end", m_fogDistEnd);
    io.Field("gravity", m_gravity);
    io.Enum("surface", m_surface, SurfaceMaterialName);
    io.Field("dust_particles", m_dustParticles);
    io.Field("bullet_impact_particles", m_bulletImpactParticles);
    io.Field("char_select_scene", m_charSelectScene);
    io.Field("soundtrack", m_soundtrack);
    io.Field("soundtrack_volume", m_soundtrackVolume);
    io.Field("soundtrack_combat", m_soundtrackCombat);
    io.Field("soundtrack_combat_volume", m_soundtrackCombatVolume);
    io.Field("soundtrack_fev_file", m_soundtrackFevFile);
    io.Field("soundtrack_event_group", m_soundtrackEventGroup);
    io.Field("soundtrack_event_ambient", m_soundtrackEventAmbient);
    io.Field("soundtrack_event_combat", m_soundtrackEventCombat);
    io.Field("soundtrack_event_param_suspense", m_soundtrackEventParamSuspense);
    io.Field("soundtrack_event_end_combat", m_soundtrackEventEndCombat);
    if constexpr (Io::kReading)
    {
        std::string decorFile;
        io.Field("decor_file", decorFile);
        if (!decorFile.empty())
            LoadDecorFile(decorFile);
    }
    CameraSceneSettings& camera = m_cameraSettings;
    io.Field("player_light_colour", camera.player_light_colour);
    io.Field("player_light_colour_specular", camera.player_light_colour_specular);
    io.Field("player_light_offset", camera.player_light_offset);
    io.Field("player_light_range", camera.player_light_range);
    io.Field("selection_light_colour", camera.selection_light_colour);
    io.Field("person_brightness_mult", m_personBrightnessMult);
    io.List("compositor", camera.compositor);
    io.List("additive_footstep_sound", m_additiveFootstepSound);
    io.Field("min_dist_respawn", m_minDistRespawn);
    io.Field("allow_respawn", m_allowRespawn);
    io.Field("character_scale", m_characterScale);
    io.Records("scene_trigger", m_sceneTriggerDescs);
    io.Field("use_static_geometry_for_decor", m_useStaticGeometryForDecor);
    io.Field("static_geometry_region_size", m_staticGeometryRegionSize);
    io.Field("decor_max_render_distance", m_decorMaxRenderDistance);
    io.Field("scene_script", m_sceneScriptName);
}

void Scene::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
    // What the cameras read beside the common keys (weather, water, dressing).
    m_cameraSettings.LoadXML(e);
    CreateSceneScript();
    if (m_sceneScript)
        m_sceneScript->LoadXML(e.GetChild("scene_script_data"));
}

bool Scene::CreateSceneScript()
{
    if (m_sceneScript || m_sceneScriptName.empty())
        return true;
    m_sceneScript = SceneScriptDirectory::CreateSceneScript(this, m_sceneScriptName);
    if (!m_sceneScript)
    {
        GAME_ASSERT_FAIL();
        LogErr("Scene " + m_name + ": no scene script \"" + m_sceneScriptName + "\"; the scene runs without one", 2);
        return false;
    }
    return true;
}

void Scene::DeleteSceneScript()
{
    delete m_sceneScript;
    m_sceneScript = nullptr;
}

// --- Saved state ---------------------------------------------------------------

void Scene::SaveState(XmlElement& parent, const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    if (m_timeActivated != -1.0f)
        WriteFloat(e, "time_activated", m_timeActivated);
    WriteStdString(e, "name", m_name);
    WriteFloat(e, "time_last_tick", m_timeLastTick);
    for (auto& entry : m_mobiles)
    {
        Mobile* mobile = entry.second;
        if (mobile->IsDeleteQueued())
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // A hidden asteroid (mined away) is not written. One without an
        // entity stands in a scene that is not current and is kept: leaving
        // it out would lose every asteroid of every other place.
        if (mobile->IsMobileType(MobileType_Asteroid))
        {
            const Ogre::Entity* entity = mobile->GetEntity();
            if (entity && !entity->isVisible())
                continue;
        }
        const MobileKind& kind = GetMobileKind(mobile->GetMobileType());
        if (!kind.saved)
            continue;
        XmlElement node = mobile->SaveXML(kind.name);
        std::string text;
        if (node.CountAllChildren() > 0 || (node.GetText(text) && !text.empty()))
            e.AttachChild(node);
    }
    for (SpawnPoint* spawnPoint : m_spawnPoints)
    {
        XmlElement node = spawnPoint->SaveXML("spawn_point");
        e.AttachChild(node);
    }
    WriteFloat(e, "time_last_spawn_update", m_timeLastSpawnUpdate);
    for (auto& entry : m_sceneParticles)
    {
        XmlElement node = entry.second->SaveXML("scene_particles");
        if (node.CountAllChildren() > 0)
            e.AttachChild(node);
    }
    WriteUInt(e, "id_scene_particle_next", m_idSceneParticleNext);
    if (!m_soundtrackOverride.empty())
        WriteStdString(e, "soundtrack_override", m_soundtrackOverride);
    if (m_soundtrackOverrideVolume != 0.0f)
        WriteFloat(e, "soundtrack_override_volume", m_soundtrackOverrideVolume);
    if (m_sceneScript)
    {
        XmlElement script = m_sceneScript->SaveState("scene_script");
        std::string text;
        if (script.CountAllChildren() > 0 || (script.GetText(text) && !text.empty()))
            e.AttachChild(script);
    }
    parent.AttachChild(e);
}

void Scene::LoadState(const XmlElement& e)
{
    ReadFloat(e, "time_activated", m_timeActivated, false);
    ReadFloat(e, "time_last_tick", m_timeLastTick, false);

    // Every kind's objects are read first, then each enters the scene.
    std::vector<std::vector<Mobile*>> read;
    for (const MobileKind& kind : MobileKinds())
    {
        if (!kind.saved)
            continue;
        std::vector<Mobile*> objects;
        for (const XmlElement child : e.Children(kind.name))
        {
            Mobile* mobile = kind.make();
            mobile->LoadXML(child);
            if (kind.loaded)
                kind.loaded(*mobile);
            objects.push_back(mobile);
        }
        read.push_back(objects);
    }
    SceneSystem* scenes = SceneSystem::Get();
    const bool initialGame = SaveGames::Get()->IsLoadingInitialGame();
    for (const std::vector<Mobile*>& objects : read)
        for (Mobile* mobile : objects)
        {
            const bool docks = mobile->IsMobileType(MobileType_Ship) || mobile->IsMobileType(MobileType_DropShip);
            scenes->EnterScene(mobile, this, mobile->GetStoredPosition(), mobile->GetRotation(),
                               docks ? mobile->GetDockSpotName() : std::string());
        }

    if (initialGame)
        ResetSpawnPoints();
    else
    {
        for (SpawnPoint* spawnPoint : m_spawnPoints)
            delete spawnPoint;
        m_spawnPoints.clear();
    }
    for (const XmlElement child : e.Children("spawn_point"))
    {
        SpawnPoint* spawnPoint = new SpawnPoint();
        spawnPoint->LoadXML(child);
        m_spawnPoints.push_back(spawnPoint);
    }
    ReadFloat(e, "time_last_spawn_update", m_timeLastSpawnUpdate, false);
    for (const XmlElement child : e.Children("scene_particles"))
    {
        SceneParticles* record = new SceneParticles();
        record->LoadXML(child);
        if (!m_sceneParticles.Register(record->m_id, record))
            delete record;
    }
    ReadUInt(e, "id_scene_particle_next", m_idSceneParticleNext, false);
    ReadStdString(e, "soundtrack_override", m_soundtrackOverride, false);
    ReadFloat(e, "soundtrack_override_volume", m_soundtrackOverrideVolume, false);
    if (!m_soundtrackOverride.empty() && !IsSafeRelativePath(m_soundtrackOverride))
    {
        LogErr("Scene " + m_name + ": refused the soundtrack \"" + m_soundtrackOverride + "\" outside the media folder",
               2);
        m_soundtrackOverride.clear();
        m_soundtrackOverrideVolume = 0.0f;
    }
    if (m_sceneScript)
    {
        const XmlElement script = e.GetChild("scene_script");
        m_sceneScript->LoadState(script ? script : XmlElement::Create("scene_script"));
    }
}

void Scene::Clear()
{
    m_timeActivated = -1.0f;
    m_timeLastTick = -1.0f;
    GAME_ASSERT(m_mobiles.empty());
    for (auto& entry : m_mobiles)
        if (entry.second->GetOwnScene() == this)
            entry.second->SetScene(nullptr);
    m_mobiles.clear();
    m_deleteQueue.clear();
    m_pendingAdds.clear();
    m_pendingRemoves.clear();
    ResetSpawnPoints();
    m_timeLastSpawnUpdate = -1.0f;
    ResetTriggers();
    for (auto& entry : m_sceneParticles)
        delete entry.second;
    m_sceneParticles.Clear();
    if (m_sceneScript)
        m_sceneScript->Reset();
}

// --- Objects -----------------------------------------------------------------

void Scene::AddMobile(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (mobile->GetParent())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const MID mid = mobile->GetMID();
    if (Mobile* existing = GetMobile(mid))
    {
        // A second object under a registered MID never replaces the first,
        // which would then be lost to every lookup and never deleted.
        GAME_ASSERT_FAIL();
        LogErr("Scene " + m_name + ": MID " + std::to_string(mid) + " is already registered (" + existing->GetName() +
                   "); " + mobile->GetName() + " is not",
               2);
        return;
    }
    if (m_updating)
        m_pendingAdds.push_back(mid);
    else
        m_mobiles[mid] = mobile;
    OnMobileAdded(mobile);
}

void Scene::RemoveMobile(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(GetMobile(mobile->GetMID()));
    if (m_updating)
        m_pendingRemoves.push_back(mobile->GetMID());
    else
    {
        ClearTriggerOccupancy(mobile);
        m_mobiles.erase(mobile->GetMID());
        // A registration still waiting goes as well.
        m_pendingAdds.remove(mobile->GetMID());
    }
}

void Scene::ForgetMobile(Mobile* mobile)
{
    // An object that goes while inside triggers of the current scene leaves
    // them on its way out, so no trigger keeps a dead occupant.
    if (!mobile->GetOccupiedTriggers().empty() && IsCurrent(this))
        RemoveMobileFromTriggers(mobile);
    auto found = m_mobiles.find(mobile->GetMID());
    if (found != m_mobiles.end() && found->second == mobile)
        m_mobiles.erase(found);
    m_pendingAdds.remove(mobile->GetMID());
    m_deleteQueue.remove_if([mobile](const std::pair<MID, float>& entry) { return entry.first == mobile->GetMID(); });
    if (mobile->GetOwnScene() == this)
        mobile->SetScene(nullptr);
}

void Scene::ApplyPendingChanges()
{
    UniverseSystem* universe = UniverseSystem::Get();
    bool complete = true;
    while (!m_pendingAdds.empty())
    {
        const MID mid = m_pendingAdds.front();
        GAME_ASSERT(m_mobiles.count(mid) == 0);
        Mobile* mobile = universe->GetMobile(mid);
        m_pendingAdds.pop_front();
        if (!mobile)
        {
            // The rest waits for the next pass.
            GAME_ASSERT_FAIL();
            complete = false;
            break;
        }
        m_mobiles[mid] = mobile;
    }
    if (complete)
        m_pendingAdds.clear();
    for (MID mid : m_pendingRemoves)
    {
        auto found = m_mobiles.find(mid);
        GAME_ASSERT(found != m_mobiles.end());
        if (found != m_mobiles.end())
            ClearTriggerOccupancy(found->second);
        else
            GAME_ASSERT_FAIL();
        m_mobiles.erase(mid);
    }
    m_pendingRemoves.clear();
}

Mobile* Scene::GetMobile(MID mid) const
{
    if (mid == 0)
        return nullptr;
    auto found = m_mobiles.find(mid);
    if (found != m_mobiles.end())
        return found->second;
    if (std::find(m_pendingAdds.begin(), m_pendingAdds.end(), mid) != m_pendingAdds.end())
        return UniverseSystem::Get()->GetMobile(mid);
    return nullptr;
}

namespace
{
Mobile* OfType(Mobile* mobile, MobileType type)
{
    return mobile && mobile->IsMobileType(type) ? mobile : nullptr;
}
}

Mobile* Scene::GetBuilding(MID mid) const
{
    return OfType(GetMobile(mid), MobileType_Building);
}
Mobile* Scene::GetDevice(MID mid) const
{
    return OfType(GetMobile(mid), MobileType_Device);
}
Mobile* Scene::GetDropShip(MID mid) const
{
    return OfType(GetMobile(mid), MobileType_DropShip);
}
Mobile* Scene::GetPerson(MID mid) const
{
    return OfType(GetMobile(mid), MobileType_Person);
}
Mobile* Scene::GetShip(MID mid) const
{
    return OfType(GetMobile(mid), MobileType_Ship);
}
Mobile* Scene::GetWormhole(MID mid) const
{
    return OfType(GetMobile(mid), MobileType_Wormhole);
}

Mobile* Scene::FindMobileByName(const std::string& name) const
{
    for (const auto& entry : m_mobiles)
        if (entry.second->GetName() == name)
            return entry.second;
    return nullptr;
}

void Scene::QueueDelete(Mobile* mobile, float seconds)
{
    if (!mobile || mobile->IsDeleteQueued())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_deleteQueue.emplace_back(mobile->GetMID(), seconds);
    mobile->SetDeleteQueued(true);
}

void Scene::ProcessDeleteQueue(float dt, bool force)
{
    UniverseSystem* universe = UniverseSystem::Get();
    const bool current = m_sceneManager && IsCurrent(this);
    for (auto it = m_deleteQueue.begin(); it != m_deleteQueue.end();)
    {
        it->second -= dt;
        if (it->second > 0.0f && !force)
        {
            ++it;
            continue;
        }
        const MID mid = it->first;
        it = m_deleteQueue.erase(it);
        Mobile* mobile = GetMobile(mid);
        if (!mobile)
            mobile = universe->GetMobile(mid);
        if (!mobile)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        ClearTriggerOccupancy(mobile);
        if (current && mobile->GetOwnScene() == this)
            mobile->RemoveFromScene();
        LogMsg("Deleting " + mobile->GetName() + " MID:" + std::to_string(mid), 2);
        m_mobiles.erase(mid);
        m_pendingAdds.remove(mid);
        if (mobile->GetOwnScene() == this)
            mobile->SetScene(nullptr);
        delete mobile;
    }
}

// --- Triggers ----------------------------------------------------------------

void Scene::RegisterTrigger(Trigger* trigger)
{
    if (!trigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_triggers.Register(trigger->GetId(), trigger);
}

void Scene::UnregisterTrigger(Trigger* trigger)
{
    if (!trigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_triggers.Unregister(trigger->GetId(), trigger);
}

Trigger* Scene::GetTrigger(int id) const
{
    return m_triggers.Get(id);
}

void Scene::ResetTriggers()
{
    m_nextTriggerId = 1;
    m_triggers.Clear();
}

void Scene::RemoveMobileFromTriggers(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (SaveGames::Get()->IsLoadingSaveGame())
        return;
    // Each leave takes one id out of the object's set.
    for (size_t count = mobile->GetOccupiedTriggers().size(); count > 0 && !mobile->GetOccupiedTriggers().empty();
         --count)
    {
        const int id = *mobile->GetOccupiedTriggers().begin();
        if (Trigger* trigger = m_triggers.Find(id))
            trigger->OnLeave(mobile);
        else
        {
            GAME_ASSERT_FAIL();
            mobile->RemoveTriggerOccupant(id);
        }
    }
    GAME_ASSERT(mobile->GetOccupiedTriggers().empty());
}

void Scene::CreateSceneTriggers()
{
    for (const TriggerDesc& desc : m_sceneTriggerDescs)
    {
        Trigger* trigger = new Trigger(this, desc.m_size, desc.m_position);
        trigger->SetFunction(desc.m_function, desc.m_data);
        m_liveTriggers.push_back(trigger);
    }
}

void Scene::DeleteSceneTriggers()
{
    for (Trigger* trigger : m_liveTriggers)
        delete trigger;
    m_liveTriggers.clear();
}

// --- Spawn points --------------------------------------------------------------

void Scene::UpdateSpawnPoints(bool force)
{
    const float now = TimeSystem::Get()->GetGameTime();
    if (!force && (!m_allowRespawn || now < m_timeLastSpawnUpdate + kRespawnInterval))
        return;
    m_timeLastSpawnUpdate = now;
    for (SpawnPoint* spawnPoint : m_spawnPoints)
    {
        if (spawnPoint->m_mid != 0 && GetMobile(spawnPoint->m_mid))
            continue;
        spawnPoint->m_mid = 0;
        if (force)
        {
            SpawnFromSpawnPoint(spawnPoint);
            continue;
        }
        const CameraSystem* cameras = CameraSystem::Get();
        Ogre::Camera* camera = cameras->GetCamera();
        if (!camera)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        const Ogre::Vector3 eye = camera->getDerivedPosition();
        if (eye == Ogre::Vector3::ZERO)
            return;
        if (eye.distance(spawnPoint->m_position) >= m_minDistRespawn && !camera->isVisible(spawnPoint->m_position))
            SpawnFromSpawnPoint(spawnPoint);
    }
}

void Scene::SpawnFromSpawnPoint(SpawnPoint* spawnPoint)
{
    if (!spawnPoint)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(spawnPoint->m_mid == 0);
    PersonFactory* factory = PersonFactory::Get();
    const StorySystem* story = StorySystem::Get();
    const bool dream = story->IsDreamSequenceRunning() && !spawnPoint->m_templateDream.empty();
    const std::string& templateName = dream ? spawnPoint->m_templateDream : spawnPoint->m_template;
    const Person* tmpl = factory->FindTemplate(templateName);
    Person* person = tmpl ? factory->InstantiateNamed(templateName, tmpl->GetName(), -1) : nullptr;
    if (!person)
    {
        GAME_ASSERT_FAIL();
        LogErr("Scene " + m_name + ": no person template \"" + templateName + "\" to spawn", 2);
        return;
    }
    const Ogre::Vector3 position = spawnPoint->m_position + Ogre::Vector3(0.0f, person->GetHeight(), 0.0f);
    SceneSystem::Get()->EnterScene(person, this, position, spawnPoint->m_rotation, std::string());
    person->SetSpawnPosition(position);
    spawnPoint->m_mid = person->GetMID();
}

void Scene::ResetSpawnPoints()
{
    for (SpawnPoint* spawnPoint : m_spawnPoints)
        spawnPoint->m_mid = 0;
}

std::vector<std::string> Scene::GetSpawnPointTemplates() const
{
    std::vector<std::string> templates;
    for (const SpawnPoint* spawnPoint : m_spawnPoints)
        templates.push_back(spawnPoint->m_template);
    return templates;
}

// --- Activation ----------------------------------------------------------------

void Scene::OnActivate()
{
    bool fresh = false;
    if (m_timeActivated == -1.0f)
    {
        m_timeActivated = TimeSystem::Get()->GetGameTime();
        fresh = true;
    }
    ProcessDeleteQueue(0.0f, true);
    CreateSceneManager();
    CreatePhysicsScene();
    m_active = true;
    CreateEnvironment();
    CreateSceneTriggers();
    AddMobilesToScene();
    UpdateLightSharedParams();
    UpdateSpawnPoints(fresh);
    if (m_sceneScript)
        m_sceneScript->OnSceneActivated();
    StartPreloadSceneAssets();
    for (auto& entry : m_sceneParticles)
        if (!StartSceneParticles(entry.second))
            GAME_ASSERT_FAIL();
    if (m_neverTick)
        UpdateSoundtrack(false);
}

void Scene::AddMobilesToScene()
{
    m_updating = true;
    std::vector<Mobile*> work;
    std::vector<Mobile*> attached;
    for (auto& entry : m_mobiles)
    {
        Mobile* mobile = entry.second;
        GAME_ASSERT(mobile->GetOwnScene() == this);
        GAME_ASSERT(!mobile->IsEntityInScene());
        if (mobile->GetParentMobileMID() != 0)
            attached.push_back(mobile);
        else
            work.insert(work.begin(), mobile);
    }
    work.insert(work.end(), attached.begin(), attached.end());
    PhysicsSystem* physics = PhysicsSystem::Get();
    for (Mobile* mobile : work)
    {
        if (!mobile->AddToScene(this))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (mobile->GetParentMobileMID() == 0)
            SceneSystem::PlaceMobile(mobile, mobile->GetStoredPosition(), mobile->GetRotation());
        else
            GAME_ASSERT(!physics->IsSimulating());
        mobile->OnEnterCurrentScene(this);
    }
    m_updating = false;
}

void Scene::Deactivate()
{
    m_timeActivated = -1.0f;
    m_deactivating = true;
    if (m_sceneManager)
        particles::ParticleManager::Instance().DestroyAll(m_sceneManager);
    m_timedParticleSystems.clear();
    DeleteSceneTriggers();
    const std::map<MID, Mobile*> mobiles = m_mobiles;
    for (auto& entry : mobiles)
    {
        Mobile* mobile = entry.second;
        mobile->StoreTransform();
        mobile->OnSceneCleared();
        if (mobile->IsSpawned() && !mobile->IsDeleteQueued())
            QueueDelete(mobile, 0.0f);
    }
    ReleaseSceneObjects();
    DestroyPhysicsScene();
    for (auto& entry : m_sceneParticles)
    {
        entry.second->m_particleSystem = nullptr;
        entry.second->m_sceneNode = nullptr;
        entry.second->m_soundId = 0;
    }
    DestroySceneManager();
    m_active = false;
    StopSoundtracks(kSoundtrackFade);
    StopSoundtrackOverride();
    ResetTriggers();
    ResetSpawnPoints();
    DeleteEffectAreas();
    if (m_sceneScript)
        m_sceneScript->OnSceneDeactivated();
    m_soundtrackState = SoundtrackNotStarted;
    m_timePreloadDone = -1.0f;
    m_inCombat = false;
    m_suspense = false;
    m_deactivating = false;
}

void Scene::CreateSceneManager()
{
    if (m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GraphicsSystem* graphics = GraphicsSystem::Get();
    if (graphics->GetRoot())
        m_sceneManager = graphics->CreateSceneManager(m_name);
    else if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        // The engine without the game's window (tools and tests): no
        // overlays to register.
        m_sceneManager = root->createSceneManager(Ogre::ST_GENERIC, m_name);
    GAME_ASSERT(m_sceneManager);
}

void Scene::DestroySceneManager()
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The camera lives in the scene manager: it goes first.
    CameraSystem* cameras = CameraSystem::Get();
    if (cameras->GetCamera() && cameras->GetCamera()->getSceneManager() == m_sceneManager)
        cameras->DestroyCamera();
    particles::ParticleManager::Instance().DestroyAll(m_sceneManager);
    if (m_staticGeometry)
        m_sceneManager->destroyStaticGeometry(m_staticGeometry);
    m_staticGeometry = nullptr;
    GraphicsSystem* graphics = GraphicsSystem::Get();
    if (graphics->GetRoot())
        graphics->DestroySceneManager(m_sceneManager);
    else if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        root->destroySceneManager(m_sceneManager);
    m_sceneManager = nullptr;
    m_createdLights.clear();
    for (LightColourAnimation* animation : m_colourAnimatedLights)
        delete animation;
    m_colourAnimatedLights.clear();
}

void Scene::CreatePhysicsScene()
{
    PhysicsFactory* factory = PhysicsFactory::Get();
    m_physicsScene = factory->CreatePhysicsScene(m_gravity);
}

void Scene::DestroyPhysicsScene()
{
    if (!m_physicsScene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    PhysicsSystem* physics = PhysicsSystem::Get();
    if (physics->IsSimulating())
        physics->FetchResults();
    PhysicsFactory::Get()->DestroyPhysicsScene(m_physicsScene);
    m_physicsScene = nullptr;
}

void Scene::CreateEnvironment()
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_ambientLight != Ogre::ColourValue::ZERO)
        m_sceneManager->setAmbientLight(m_ambientLight);
    if (m_fog != Ogre::ColourValue::ZERO && m_fogDistStart > 0.0f)
    {
        GAME_ASSERT(m_fogDistEnd > m_fogDistStart);
        m_sceneManager->setFog(Ogre::FOG_LINEAR, m_fog, 0.0f, m_fogDistStart, m_fogDistEnd);
    }
    AddDecorsToScene();
    CreateLights();
}

void Scene::ReleaseSceneObjects()
{
    m_createdLights.clear();
    ClearDecors();
}

// --- Decors --------------------------------------------------------------------

void Scene::AddDecorList(const std::vector<Decor*>& decors)
{
    for (Decor* decor : decors)
    {
        if (!decor)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (!m_decors.Register(decor->GetId(), decor))
        {
            // The first decor under the id stays; the scene owns this one too.
            delete decor;
            continue;
        }
        if (decor->IsUpdating())
            m_updatingDecors.push_back(decor);
    }
}

Decor* Scene::GetDecor(int id) const
{
    return m_decors.Get(id);
}

void Scene::AddDecorsToScene()
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_useStaticGeometryForDecor)
    {
        m_staticGeometry = m_sceneManager->createStaticGeometry(m_name + " StaticGeometry");
        m_staticGeometry->setRegionDimensions(Ogre::Vector3(m_staticGeometryRegionSize));
        m_staticGeometry->setRenderingDistance(m_decorMaxRenderDistance);
        m_staticGeometry->setCastShadows(IsLandscape());
    }
    for (auto& entry : m_decors)
    {
        Decor* decor = entry.second;
        decor->AddToScene(this, false);
        if (m_decorMaxRenderDistance > 0.0f && decor->GetEntity())
            decor->GetEntity()->setRenderingDistance(m_decorMaxRenderDistance);
    }
    if (m_staticGeometry)
        m_staticGeometry->build();
}

void Scene::ClearDecors()
{
    for (auto& entry : m_decors)
        entry.second->RemoveFromScene(this, true, false);
}

void Scene::AddStaticGeometryEntity(Ogre::Entity* entity, const Ogre::Vector3& position,
                                    const Ogre::Quaternion& orientation, const Ogre::Vector3& scale)
{
    if (!m_staticGeometry || !entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_staticGeometry->addEntity(entity, position, orientation, scale);
}

// --- Scene graph ---------------------------------------------------------------

Ogre::SceneNode* Scene::CreateSceneNode(const std::string& name, const Ogre::Vector3& position,
                                        const Ogre::Quaternion& orientation)
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (m_sceneManager->hasSceneNode(name))
        return m_sceneManager->getSceneNode(name);
    return m_sceneManager->getRootSceneNode()->createChildSceneNode(name, position, orientation);
}

Ogre::SceneNode* Scene::CreateUnnamedSceneNode(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return m_sceneManager->getRootSceneNode()->createChildSceneNode(position, orientation);
}

Ogre::SceneNode* Scene::GetSceneNode(const std::string& name) const
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return m_sceneManager->hasSceneNode(name) ? m_sceneManager->getSceneNode(name) : nullptr;
}

Ogre::SceneNode* Scene::GetRootSceneNode() const
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return m_sceneManager->getRootSceneNode();
}

bool Scene::HasSceneNode(const std::string& name) const
{
    GAME_ASSERT(m_sceneManager);
    return m_sceneManager && m_sceneManager->hasSceneNode(name);
}

void Scene::DestroySceneNodeByName(const std::string& name)
{
    if (HasSceneNode(name))
        DestroySceneNode(m_sceneManager->getSceneNode(name));
}

void Scene::DestroySceneNode(Ogre::SceneNode* node)
{
    if (!m_sceneManager || !node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SoundSystem::Get()->StopSoundsOnNode(node);
    m_sceneManager->destroySceneNode(node);
}

void Scene::DestroyAllAttachedObjects(Ogre::SceneNode* node)
{
    if (!m_sceneManager || !node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    while (node->numAttachedObjects() > 0)
    {
        Ogre::MovableObject* object = node->detachObject(static_cast<unsigned short>(0));
        m_sceneManager->destroyMovableObject(object);
    }
    for (Ogre::Node* child : node->getChildren())
        DestroyAllAttachedObjects(static_cast<Ogre::SceneNode*>(child));
}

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

Ogre::Entity* Scene::CreateEntity(Ogre::SceneNode* node, const std::string& name, const std::string& mesh)
{
    return MakeOgreObject(m_sceneManager, "CreateEntity " + name + " (" + mesh + ")", [&](Ogre::SceneManager& manager) {
        Ogre::Entity* entity = manager.createEntity(name, mesh, Ogre::RGN_AUTODETECT);
        if (node)
            node->attachObject(entity);
        return entity;
    });
}

void Scene::DestroyEntity(Ogre::Entity* entity)
{
    DestroyOgreObject(m_sceneManager, entity,
                      [](Ogre::SceneManager& manager, Ogre::Entity* object) { manager.destroyEntity(object); });
}

void Scene::DestroyEntityByName(const std::string& name)
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_sceneManager->hasEntity(name))
        m_sceneManager->destroyEntity(name);
}

// --- Lights --------------------------------------------------------------------

Ogre::Vector4 Scene::GetPointLightAttenuation(float range) const
{
    const float reach = range + (IsStation() ? 50.0f : 1000.0f);
    return Ogre::Vector4(reach, 0.25f, 0.0f, 10.0f / (range * range));
}

namespace
{
void ApplyAttenuation(Ogre::Light* light, const Ogre::Vector4& attenuation)
{
    light->setAttenuation(attenuation.x, attenuation.y, attenuation.z, attenuation.w);
}
}

Ogre::Light* Scene::CreatePointLight(Ogre::SceneNode* node, const std::string& name, float range, bool castShadows,
                                     const Ogre::ColourValue& colour)
{
    if (range <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return MakeOgreObject(m_sceneManager, "CreatePointLight " + name, [&](Ogre::SceneManager& manager) {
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

Ogre::Light* Scene::CreateDirectionalLight(const std::string& name, const Ogre::Vector3& direction, bool castShadows,
                                           const Ogre::ColourValue& colour)
{
    return MakeOgreObject(m_sceneManager, "CreateDirectionalLight " + name, [&](Ogre::SceneManager& manager) {
        Ogre::Light* light = manager.createLight(name);
        light->setType(Ogre::Light::LT_DIRECTIONAL);
        light->setDirection(direction.normalisedCopy());
        light->setDiffuseColour(colour);
        light->setSpecularColour(colour);
        light->setCastShadows(castShadows);
        light->setAttenuation(10000000.0f, 0.0f, 0.0f, 0.0f);
        return light;
    });
}

Ogre::Light* Scene::CreateLightFromDesc(const LightDesc& desc, Scene* scene, const std::string& name,
                                        Ogre::SceneNode* node)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Ogre::Light* light = MakeOgreObject(scene->m_sceneManager, "CreateLightFromDesc " + name,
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
        light->setDirection(desc.rotation * Ogre::Vector3::UNIT_Z);
    }
    else
    {
        GAME_ASSERT_FAIL();
        LogErr("Scene::CreateLightFromDesc " + name + ": unknown light type \"" + desc.type + "\"", 2);
    }
    light->setDiffuseColour(desc.colour);
    light->setSpecularColour(desc.colour);
    light->setCastShadows(desc.cast_shadows);
    ApplyAttenuation(light, scene->GetPointLightAttenuation(desc.range));
    if (node)
        node->attachObject(light);
    if (desc.use_colour_animation)
        scene->m_colourAnimatedLights.push_back(new LightColourAnimation(name, desc));
    return light;
}

void Scene::SetPointLightRange(Ogre::Light* light, float range)
{
    if (!light)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ApplyAttenuation(light, GetPointLightAttenuation(range));
}

Ogre::Light* Scene::GetLight(const std::string& name) const
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return m_sceneManager->hasLight(name) ? m_sceneManager->getLight(name) : nullptr;
}

bool Scene::HasLight(const std::string& name) const
{
    GAME_ASSERT(m_sceneManager);
    return m_sceneManager && m_sceneManager->hasLight(name);
}

void Scene::DestroyLight(Ogre::Light* light)
{
    DestroyOgreObject(m_sceneManager, light, [this](Ogre::SceneManager& manager, Ogre::Light* object) {
        m_createdLights.erase(std::remove(m_createdLights.begin(), m_createdLights.end(), object),
                              m_createdLights.end());
        manager.destroyLight(object);
    });
}

void Scene::DestroyLightByName(const std::string& name)
{
    if (HasLight(name))
        DestroyLight(m_sceneManager->getLight(name));
}

void Scene::CreateLights()
{
    int number = 0;
    for (const LightDesc* desc : m_lightDescs)
    {
        const std::string name = m_name + ": light #" + std::to_string(++number);
        Ogre::SceneNode* node = CreateSceneNode(name, desc->position, Ogre::Quaternion::IDENTITY);
        if (!node)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        Ogre::Light* light = CreateLightFromDesc(*desc, this, name, node);
        if (!light)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        m_createdLights.push_back(light);
    }
}

namespace
{
// The shared shader parameters of the lighting programs; null without a
// render system (nothing draws, so there is nothing to feed), null and
// asserted when no program script declares them.
Ogre::GpuSharedParametersPtr LightSharedParams()
{
    Ogre::GpuProgramManager* programs = Ogre::GpuProgramManager::getSingletonPtr();
    if (!programs)
        return Ogre::GpuSharedParametersPtr();
    const auto& available = programs->getAvailableSharedParameters();
    auto found = available.find("LightSharedParams");
    if (found == available.end())
    {
        GAME_ASSERT_FAIL();
        return Ogre::GpuSharedParametersPtr();
    }
    return found->second;
}
}

void Scene::UpdateLightSharedParams()
{
    if (const Ogre::GpuSharedParametersPtr params = LightSharedParams())
    {
        params->setNamedConstant("fRangeFudgeFactor", IsStation() ? 50.0f : 1000.0f);
        params->setNamedConstant("fPersonBrightnessMult", m_personBrightnessMult);
    }
}

void Scene::SetPersonBrightnessMult(float value)
{
    m_personBrightnessMult = value;
    if (const Ogre::GpuSharedParametersPtr params = LightSharedParams())
        params->setNamedConstant("fPersonBrightnessMult", value);
}

void Scene::UpdateColourAnimatedLights()
{
    for (LightColourAnimation* animation : m_colourAnimatedLights)
        animation->Update();
}

// --- Particles and billboards ----------------------------------------------------

Ogre::ParticleSystem* Scene::CreateOgreParticleSystem(Ogre::SceneNode* node, const std::string& name,
                                                      const std::string& templateName)
{
    return MakeOgreObject(m_sceneManager, "CreateOgreParticleSystem " + name + " (" + templateName + ")",
                          [&](Ogre::SceneManager& manager) {
                              Ogre::ParticleSystem* system = manager.createParticleSystem(name, templateName);
                              if (node)
                                  node->attachObject(system);
                              return system;
                          });
}

void Scene::DestroyOgreParticleSystem(Ogre::ParticleSystem* system)
{
    DestroyOgreObject(m_sceneManager, system, [](Ogre::SceneManager& manager, Ogre::ParticleSystem* object) {
        manager.destroyParticleSystem(object);
    });
}

void Scene::DestroyOgreParticleSystemByName(const std::string& name)
{
    if (HasOgreParticleSystem(name))
        m_sceneManager->destroyParticleSystem(name);
}

bool Scene::HasOgreParticleSystem(const std::string& name) const
{
    GAME_ASSERT(m_sceneManager);
    return m_sceneManager && m_sceneManager->hasParticleSystem(name) &&
           !particles::ParticleManager::Instance().Find(name);
}

Ogre::ParticleSystem* Scene::GetOgreParticleSystem(const std::string& name) const
{
    return HasOgreParticleSystem(name) ? m_sceneManager->getParticleSystem(name) : nullptr;
}

particles::ParticleEffect* Scene::CreateParticleSystem(const std::string& name, const std::string& templateName,
                                                       Ogre::SceneNode* node, bool start, float seconds)
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    particles::ParticleEffect* effect =
        particles::ParticleManager::Instance().Create(m_sceneManager, name, templateName);
    if (!effect)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (node)
        effect->AttachToNode(node);
    if (start)
    {
        effect->FastForward(0.0f);
        effect->Start();
    }
    if (seconds > 0.0f)
        m_timedParticleSystems.push_back(
            {TimeSystem::Get()->GetGameTime() + seconds, name, node ? node->getName() : std::string()});
    return effect;
}

void Scene::DestroyParticleSystem(particles::ParticleEffect* system)
{
    if (system)
        particles::ParticleManager::Instance().Destroy(system);
}

void Scene::DestroyParticleSystemByName(const std::string& name)
{
    DestroyParticleSystem(particles::ParticleManager::Instance().Find(name));
}

bool Scene::HasParticleSystem(const std::string& name) const
{
    GAME_ASSERT(m_sceneManager);
    return m_sceneManager && particles::ParticleManager::Instance().Find(name) != nullptr;
}

void Scene::UpdateTimedParticleSystems()
{
    const float now = TimeSystem::Get()->GetGameTime();
    for (auto it = m_timedParticleSystems.begin(); it != m_timedParticleSystems.end();)
    {
        if (it->expiryTime > now)
        {
            ++it;
            continue;
        }
        DestroyParticleSystemByName(it->systemName);
        if (!it->nodeName.empty() && m_sceneManager->hasSceneNode(it->nodeName))
        {
            Ogre::SceneNode* node = m_sceneManager->getSceneNode(it->nodeName);
            if (node->numAttachedObjects() == 0 && node->numChildren() == 0)
                DestroySceneNode(node);
        }
        it = m_timedParticleSystems.erase(it);
    }
}

Ogre::BillboardSet* Scene::CreateBillboardSet(const std::string& name, unsigned poolSize, const std::string& material)
{
    return MakeOgreObject(m_sceneManager, "CreateBillboardSet " + name + " (" + material + ")",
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
                                  throw;
                              }
                              return set;
                          });
}

void Scene::DestroyBillboardSet(Ogre::BillboardSet* set)
{
    DestroyOgreObject(m_sceneManager, set, [](Ogre::SceneManager& manager, Ogre::BillboardSet* object) {
        manager.destroyBillboardSet(object);
    });
}

Ogre::BillboardSet* Scene::GetBillboardSet(const std::string& name) const
{
    return HasBillboardSet(name) ? m_sceneManager->getBillboardSet(name) : nullptr;
}

bool Scene::HasBillboardSet(const std::string& name) const
{
    GAME_ASSERT(m_sceneManager);
    return m_sceneManager && m_sceneManager->hasBillboardSet(name);
}

// --- Scene particles -------------------------------------------------------------

unsigned Scene::SpawnSceneParticles(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                    const std::string& templateName, float expiryTime)
{
    SceneParticles record;
    record.m_particleSystemTemplate = templateName;
    record.m_position = position;
    record.m_orientation = orientation;
    record.m_timeExpire = expiryTime;
    return AddSceneParticles(record);
}

void Scene::SetSceneParticlesSound(SceneParticles* record, const std::string& sound, float volume, float distFullVol)
{
    if (!record || record->m_sceneNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    record->m_sound = sound;
    record->m_soundLoop = true;
    record->m_soundVol = volume;
    record->m_soundDistFullVol = distFullVol;
}

unsigned Scene::AddSceneParticles(const SceneParticles& record)
{
    GAME_ASSERT(record.m_soundId == 0 && !record.m_particleSystem && record.m_id == 0);
    GAME_ASSERT(record.m_timeExpire == -1.0f || record.m_timeExpire > TimeSystem::Get()->GetGameTime());
    SceneParticles* copy = new SceneParticles(record);
    copy->m_id = ++m_idSceneParticleNext;
    if (!m_sceneParticles.Register(copy->m_id, copy))
    {
        delete copy;
        return 0;
    }
    if (IsCurrent(this) && !StartSceneParticles(copy))
    {
        GAME_ASSERT_FAIL();
        delete m_sceneParticles.Take(copy->m_id);
        return 0;
    }
    return copy->m_id;
}

bool Scene::RemoveSceneParticles(unsigned id)
{
    SceneParticles* record = m_sceneParticles.Take(id);
    if (!record)
        return false;
    if (IsCurrent(this))
        StopSceneParticles(record);
    delete record;
    return true;
}

bool Scene::RemoveSceneParticlesByTemplate(const std::string& templateName)
{
    std::vector<unsigned> ids;
    for (const auto& entry : m_sceneParticles)
        if (entry.second && entry.second->m_particleSystemTemplate == templateName)
            ids.push_back(entry.first);
    for (unsigned id : ids)
        RemoveSceneParticles(id);
    return !ids.empty();
}

Scene::SceneParticles* Scene::GetSceneParticles(unsigned id) const
{
    return m_sceneParticles.Get(id);
}

bool Scene::StartSceneParticles(SceneParticles* record)
{
    if (!record || !IsCurrent(this))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    GAME_ASSERT(!record->m_sceneNode && !record->m_particleSystem);
    const std::string name =
        "Scene Particles " + std::to_string(record->m_id) + ": " + record->m_particleSystemTemplate;
    record->m_sceneNode = CreateSceneNode(name, record->m_position, record->m_orientation);
    if (!record->m_sceneNode)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    record->m_particleSystem =
        CreateParticleSystem(name, record->m_particleSystemTemplate, record->m_sceneNode, true, 0.0f);
    if (!record->m_particleSystem)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!record->m_sound.empty())
        record->m_soundId =
            SoundSystem::Get()->PlaySound3DAt(record->m_sound, record->m_position, record->m_soundDistFullVol, 0.5f,
                                              record->m_soundVol, record->m_soundLoop, 0.0f, 0.0f);
    return true;
}

void Scene::StopSceneParticles(SceneParticles* record)
{
    if (!record || !IsCurrent(this))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    DestroyParticleSystem(record->m_particleSystem);
    record->m_particleSystem = nullptr;
    if (record->m_sceneNode)
        DestroySceneNode(record->m_sceneNode);
    record->m_sceneNode = nullptr;
    if (record->m_soundId != 0)
        SoundSystem::Get()->StopSound3D(record->m_soundId, 1.0f);
    record->m_soundId = 0;
}

void Scene::UpdateSceneParticles()
{
    const float now = TimeSystem::Get()->GetGameTime();
    m_sceneParticles.RemoveIf([this, now](SceneParticles* record) {
        if (record->m_timeExpire == -1.0f || record->m_timeExpire > now)
            return false;
        if (IsCurrent(this))
            StopSceneParticles(record);
        delete record;
        return true;
    });
}

// --- Effect areas -------------------------------------------------------------------

void Scene::UpdateEffectAreas()
{
    const float now = TimeSystem::Get()->GetGameTime();
    for (auto it = m_effectAreas.begin(); it != m_effectAreas.end();)
    {
        EffectArea* area = *it;
        if (area->GetEndTime() <= now)
        {
            DestroyParticleSystem(area->GetParticleSystem());
            delete area;
            it = m_effectAreas.erase(it);
            continue;
        }
        if (area->GetFadeTime() <= now && area->GetParticleSystem())
            area->GetParticleSystem()->StopFade();
        if (area->HasEffect() && area->GetApplyInterval() > 0.0f &&
            area->GetLastApplicationTime() + area->GetApplyInterval() <= now)
        {
            for (Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(area->GetPosition(), area->GetRadius()))
                if (mobile->GetFaction() != area->GetFaction())
                    EffectSystem::Get()->ApplyEffect(mobile, area->GetEffectName(), area->GetSourceMID(),
                                                     area->GetFaction());
            area->SetLastApplicationTime(now);
        }
        ++it;
    }
}

void Scene::DestroyEffectAreaParticles()
{
    for (EffectArea* area : m_effectAreas)
    {
        DestroyParticleSystem(area->GetParticleSystem());
        delete area;
    }
    m_effectAreas.clear();
}

void Scene::DeleteEffectAreas()
{
    for (EffectArea* area : m_effectAreas)
        delete area;
    m_effectAreas.clear();
}

// --- Soundtracks ----------------------------------------------------------------------

namespace
{
bool StoryCameraRuns()
{
    const StoryCamSystem* story = StoryCamSystem::Get();
    return story->GetCurrentSequence() != 0;
}
}

void Scene::UpdateSoundtrack(bool inCombat)
{
    if (StoryCameraRuns())
        return;
    SoundSystem* sound = SoundSystem::Get();
    auto play = [sound](const std::string& name, float volume) {
        if (!name.empty())
            sound->PlaySoundStream(name, kGroupSoundtrack, true, volume);
    };
    auto stopUnless = [sound](const std::string& name, const std::string& keep) {
        if (!name.empty() && name != keep)
            sound->StopSound(name, kSoundtrackFade);
    };
    if (!m_soundtrackOverride.empty())
    {
        play(m_soundtrackOverride, m_soundtrackOverrideVolume);
        stopUnless(m_soundtrack, m_soundtrackOverride);
        stopUnless(m_soundtrackCombat, m_soundtrackOverride);
    }
    else if (inCombat)
    {
        play(m_soundtrackCombat, m_soundtrackCombatVolume);
        stopUnless(m_soundtrack, m_soundtrackCombat);
    }
    else
    {
        play(m_soundtrack, m_soundtrackVolume);
        stopUnless(m_soundtrackCombat, m_soundtrack);
    }
}

void Scene::SetEventVolume(float volume)
{
    m_eventVolume = std::min(1.0f, std::max(0.0f, volume));
    SoundSystem::Get()->SetEventVolume(m_soundtrackEventAmbient, m_eventVolume);
}

void Scene::StartAmbientEvent(bool suspense)
{
    SoundSystem* sound = SoundSystem::Get();
    sound->PlayEvent(m_soundtrackEventAmbient);
    m_soundtrackState = SoundtrackAmbient;
    if (!m_soundtrackEventParamSuspense.empty())
    {
        sound->SetEventParameter(m_soundtrackEventParamSuspense, m_soundtrackEventAmbient, suspense ? 1.0f : 0.0f);
        if (suspense)
            m_soundtrackState = SoundtrackSuspense;
    }
}

void Scene::StartCombatEvent()
{
    SoundSystem::Get()->PlayEvent(m_soundtrackEventCombat);
    m_soundtrackState = SoundtrackCombat;
}

void Scene::UpdateEventSoundtrack(bool inCombat, bool suspense, float dt)
{
    SoundSystem* sound = SoundSystem::Get();
    if (StoryCameraRuns() || m_soundtrackFevFile.empty() || !m_soundtrackOverride.empty())
        return;
    switch (m_soundtrackState)
    {
    case SoundtrackNotStarted:
        sound->LoadEventGroup(m_soundtrackFevFile, m_soundtrackEventGroup);
        if (inCombat)
            StartCombatEvent();
        else
        {
            SetEventVolume(0.0f);
            StartAmbientEvent(suspense);
        }
        break;
    case SoundtrackAmbient:
    case SoundtrackSuspense:
        if (inCombat)
        {
            if (m_eventVolume > 0.0f)
                SetEventVolume(m_eventVolume - 3.0f * dt);
            else
            {
                sound->PauseEvent(m_soundtrackEventAmbient);
                StartCombatEvent();
            }
        }
        else if (m_soundtrackState == SoundtrackAmbient && suspense && !m_soundtrackEventParamSuspense.empty())
        {
            sound->SetEventParameter(m_soundtrackEventParamSuspense, m_soundtrackEventAmbient, 1.0f);
            m_soundtrackState = SoundtrackSuspense;
        }
        else if (m_soundtrackState == SoundtrackAmbient && !suspense)
        {
            const GameScreens* screens = GameScreens::Get();
            const bool talking = screens->HasScreens() && screens->IsScreenActive(UIScreen_Communicate);
            const float target = talking ? 0.5f : 1.0f;
            if (m_eventVolume < target)
                SetEventVolume(std::min(target, m_eventVolume + dt));
            else if (m_eventVolume > target)
                SetEventVolume(std::max(target, m_eventVolume - dt));
        }
        else if (m_soundtrackState == SoundtrackSuspense && !suspense)
        {
            if (m_soundtrackEventParamSuspense.empty())
            {
                GAME_ASSERT_FAIL();
                break;
            }
            sound->SetEventParameter(m_soundtrackEventParamSuspense, m_soundtrackEventAmbient, 0.0f);
            m_soundtrackState = SoundtrackAmbient;
        }
        else if (m_soundtrackState == SoundtrackSuspense && m_eventVolume < 1.0f)
            SetEventVolume(m_eventVolume + dt);
        break;
    case SoundtrackCombat:
        if (!inCombat)
        {
            sound->StopEvent(m_soundtrackEventCombat);
            sound->PlayEvent(m_soundtrackEventEndCombat);
            m_soundtrackState = SoundtrackEndOfCombat;
            if (!m_soundtrackEventParamSuspense.empty())
                sound->SetEventParameter(m_soundtrackEventParamSuspense, m_soundtrackEventAmbient, 0.0f);
        }
        break;
    case SoundtrackEndOfCombat:
        if (sound->GetEventState(m_soundtrackEventEndCombat))
            break;
        if (inCombat)
            StartCombatEvent();
        else
        {
            SetEventVolume(0.0f);
            StartAmbientEvent(suspense);
        }
        break;
    case SoundtrackOverridden:
        break;
    case SoundtrackOverrideEnded:
        if (inCombat)
            StartCombatEvent();
        else
            StartAmbientEvent(suspense);
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

void Scene::StopSoundtracks(float fadeSeconds)
{
    SoundSystem* sound = SoundSystem::Get();
    for (const std::string* name : {&m_soundtrack, &m_soundtrackCombat, &m_soundtrackOverride})
        if (!name->empty())
            sound->StopSound(*name, fadeSeconds);
}

void Scene::SetSoundtrackOverride(const std::string& name, float volume)
{
    m_soundtrackOverride = name;
    m_soundtrackOverrideVolume = volume;
    if (m_soundtrackState == SoundtrackNotStarted)
        return;
    SoundSystem* sound = SoundSystem::Get();
    if (sound->GetEventState(m_soundtrackEventAmbient))
        sound->PauseEvent(m_soundtrackEventAmbient);
    if (sound->GetEventState(m_soundtrackEventCombat))
        sound->StopEvent(m_soundtrackEventCombat);
    m_soundtrackState = SoundtrackOverridden;
}

void Scene::StopSoundtrackOverride()
{
    if (!m_soundtrackOverride.empty())
        SoundSystem::Get()->StopSound(m_soundtrackOverride, kSoundtrackFade);
    m_soundtrackOverride.clear();
    m_soundtrackOverrideVolume = 0.0f;
    if (m_soundtrackState == SoundtrackOverridden)
        m_soundtrackState = SoundtrackOverrideEnded;
}

bool Scene::IsInCombat() const
{
    if (!IsCurrent(this))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_inCombat;
}

// --- Preloading -----------------------------------------------------------------------

void Scene::StartPreloadSceneAssets()
{
    if (m_neverTick)
    {
        m_preloading = false;
        return;
    }
    m_preloading = true;
    m_preloadHeading = 0.0f;
    m_preloadPitch = 0.0f;
    m_timePreloadDone = -1.0f;
    m_preloadMeshes.clear();
    m_preloadMaterials.clear();
    for (auto& entry : m_mobiles)
        CollectMobileAssets(entry.second);
}

void Scene::CollectMobileAssets(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!mobile->GetMeshName().empty())
        m_preloadMeshes.push_back(mobile->GetMeshName());
    for (const std::string& mesh : mobile->GetAlternateMeshes())
        m_preloadMeshes.push_back(mesh);
    for (const auto& boneMesh : mobile->GetBoneMeshes())
        m_preloadMeshes.push_back(boneMesh.second);
    if (!mobile->GetMaterialOverride().empty())
        m_preloadMaterials.push_back(mobile->GetMaterialOverride());
    // An explosion's meshes are meshes and its materials materials.
    if (!mobile->GetExplosion().empty())
    {
        std::vector<std::string> meshes;
        std::vector<std::string> materials;
        ExplosionSystem::Get()->GetExplosionAssets(mobile->GetExplosion(), meshes, materials);
        m_preloadMeshes.insert(m_preloadMeshes.end(), meshes.begin(), meshes.end());
        m_preloadMaterials.insert(m_preloadMaterials.end(), materials.begin(), materials.end());
    }
    for (Mobile* passenger : mobile->GetPassengers())
        CollectMobileAssets(passenger);
}

void Scene::PlacePreloadEntity(Ogre::Entity* entity, Ogre::SceneNode* node)
{
    Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
    const float distance = 3.0f * entity->getBoundingRadius() + camera->getNearClipDistance();
    node->setPosition(camera->getDerivedPosition() + camera->getDerivedDirection() * distance);
}

bool Scene::PreloadSceneAssets()
{
    if (!m_preloading)
        return false;
    CameraSystem* cameras = CameraSystem::Get();
    Ogre::Camera* camera = cameras->GetCamera();
    if (!camera)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    Ogre::SceneNode* node = CreateSceneNode(kPreloadNode, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    DestroyAllAttachedObjects(node);
    Ogre::SceneNode* cameraNode = camera->getParentSceneNode();
    if (!m_preloadMeshes.empty())
    {
        const std::string mesh = m_preloadMeshes.front();
        m_preloadMeshes.pop_front();
        if (Ogre::Entity* entity = CreateEntity(node, std::string(kPreloadNode) + " Mesh: " + mesh, mesh))
            PlacePreloadEntity(entity, node);
        return true;
    }
    if (!m_preloadMaterials.empty())
    {
        const std::string material = m_preloadMaterials.front();
        m_preloadMaterials.pop_front();
        if (Ogre::Entity* entity =
                CreateEntity(node, std::string(kPreloadNode) + " Material: " + material, kPreloadCube))
        {
            entity->setMaterialName(material, Ogre::RGN_AUTODETECT);
            PlacePreloadEntity(entity, node);
        }
        return true;
    }
    if (m_preloadHeading < kPreloadSweepEnd)
    {
        m_preloadHeading += kPreloadStep;
        if (cameraNode)
            cameraNode->yaw(Ogre::Degree(m_preloadHeading));
        return true;
    }
    if (m_preloadPitch < kPreloadSweepEnd)
    {
        m_preloadPitch += kPreloadStep;
        if (cameraNode)
            cameraNode->pitch(Ogre::Degree(m_preloadPitch));
        return true;
    }
    if (cameraNode)
        cameraNode->setOrientation(Ogre::Quaternion::IDENTITY);
    m_preloading = false;
    m_timePreloadDone = TimeSystem::Get()->GetRealTime();
    SoundSystem::Get()->MuteChannelGroup(false, kGroup3D);
    return false;
}

// --- Frames -------------------------------------------------------------------------------

bool Scene::CountsForCombat(Mobile* mobile, int playerFaction, const Ogre::Vector3& camera) const
{
    const int faction = mobile->GetFaction();
    if (mobile->IsMobileType(MobileType_Device))
        return false;
    const bool person = mobile->IsMobileType(MobileType_Person);
    if (person &&
        (mobile->IsDeleteQueued() || static_cast<Person*>(mobile)->GetActionData()->IsActionCurrent(ActionType_Die)))
        return false;
    if (faction != FactionSystem::kFactionNeutral && IsHostileTo(faction, playerFaction) &&
        mobile->GetPosition().squaredDistance(camera) < m_combatRangeSquared)
        // A wild creature counts only while it fights something of this
        // scene that is not the player's, and creatures pick no combat
        // targets yet.
        return !(person && faction == kFactionWild);
    if (mobile->IsMobileType(MobileType_Ship) && static_cast<Ship*>(mobile)->IsStation() &&
        faction != FactionSystem::kFactionNeutral && IsHostileTo(faction, playerFaction))
    {
        const float reach = mobile->GetBoundingRadius() * 0.5f + 20000.0f;
        return mobile->GetPosition().squaredDistance(camera) < reach * reach;
    }
    return false;
}

bool Scene::CountsForSuspense(Mobile* mobile, int playerFaction, const Ogre::Vector3& camera) const
{
    const int faction = mobile->GetFaction();
    if (mobile->IsMobileType(MobileType_Person) &&
        (mobile->IsDeleteQueued() || static_cast<Person*>(mobile)->GetActionData()->IsActionCurrent(ActionType_Die)))
        return false;
    return faction != FactionSystem::kFactionNeutral && IsHostileTo(faction, playerFaction) &&
           mobile->GetPosition().squaredDistance(camera) < m_suspenseRangeSquared;
}

void Scene::Update(float dt)
{
    if (PreloadSceneAssets())
        return;
    m_updating = true;
    m_timeLastTick = TimeSystem::Get()->GetGameTime();
    UpdateSpawnPoints(false);
    if (m_sceneScript)
        m_sceneScript->Update(dt);
    m_inCombat = false;
    m_suspense = false;
    CameraSystem* cameras = CameraSystem::Get();
    const MID watchedMID = cameras->GetWatchedMID();
    const Mobile* watched = watchedMID != 0 ? UniverseSystem::Get()->GetMobile(watchedMID) : nullptr;
    const int playerFaction = watched ? watched->GetFaction() : 0;
    const Ogre::Vector3 camera = cameras->GetCamera() ? cameras->GetCameraPosition() : Ogre::Vector3::ZERO;
    const GameScreens* screens = GameScreens::Get();
    // While the time line shows, only ships fly on.
    const bool timeLineShown = screens->HasScreens() && screens->IsScreenActive(UIScreen_TimeLine);

    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->StartTimer("(mobiles)");
    for (auto& entry : m_mobiles)
    {
        Mobile* mobile = entry.second;
        if (timeLineShown && !mobile->IsMobileType(MobileType_Ship) && !mobile->IsMobileType(MobileType_DropShip))
            continue;
        if (!SkipMobileUpdate(mobile))
            mobile->Update(dt);
        // The player's squad fighting would count too, once persons pick
        // combat targets.
        if (!m_inCombat && CountsForCombat(mobile, playerFaction, camera))
            m_inCombat = true;
        if (!m_suspense && CountsForSuspense(mobile, playerFaction, camera))
            m_suspense = true;
    }
    diagnostics->StopTimer("(mobiles)");

    const TutorialSystem* tutorial = TutorialSystem::Get();
    if (tutorial->GetActiveHoloChallenge() == 0)
    {
        UpdateSoundtrack(m_inCombat);
        UpdateEventSoundtrack(m_inCombat, m_suspense, dt);
    }
    for (Decor* decor : m_updatingDecors)
        decor->Update(dt);
    m_updating = false;
    ApplyPendingChanges();
    ProcessDeleteQueue(dt, false);
    UpdateColourAnimatedLights();
    UpdateTimedParticleSystems();
    UpdateSceneParticles();
    UpdateEffectAreas();
}

void Scene::UpdateInactive(float dt)
{
    m_updating = true;
    m_timeLastTick = TimeSystem::Get()->GetGameTime();
    for (auto& entry : m_mobiles)
        entry.second->UpdateInactive(dt);
    m_updating = false;
    ApplyPendingChanges();
    ProcessDeleteQueue(dt, false);
}

// --- Kinds -------------------------------------------------------------------------------------

Stellar* Scene::AsStellar()
{
    GAME_ASSERT(m_kind == KindStellar);
    return m_kind == KindStellar ? static_cast<Stellar*>(this) : nullptr;
}

Landscape* Scene::AsLandscape()
{
    GAME_ASSERT(m_kind == KindLandscape);
    return m_kind == KindLandscape ? static_cast<Landscape*>(this) : nullptr;
}

Station* Scene::AsStation()
{
    GAME_ASSERT(m_kind == KindStation);
    return m_kind == KindStation ? static_cast<Station*>(this) : nullptr;
}
