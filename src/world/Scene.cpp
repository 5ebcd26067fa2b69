/*
 * Keeps the objects, decors, lights, triggers, spawn points and effect areas of one place and runs
 * them by the frame. OnActivate builds the scene manager, physics scene and environment and puts
 * the registered objects in; Deactivate takes these down again but leaves the objects registered.
 * While m_updating is set, AddMobile and RemoveMobile only note MIDs, and ApplyPendingChanges
 * carries them out after the loop. Deletions wait in a timed queue that runs after that. Each
 * change to m_mobiles is followed by SceneShipIndex::OnObjectsChanged, which drops the kept ship
 * list.
 */
#include "world/Scene.h"

#include "ai/ActivityData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"

#include <algorithm>
#include <unordered_map>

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
#include "core/PlayerControl.h"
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
#include "world/SceneShipIndex.h"
#include "world/SpawnPoint.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
// Faction values the frame's combat test knows.
constexpr int kFactionWild = 6;

// The relation is asked from the object's faction towards the player's, in that order.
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

// --- Life --------------------------------------------------------------------

Scene::Scene(int kind)
    : m_kind(kind), m_graph(std::make_unique<SceneGraph>(*this)),
      m_sceneSoundtrack(std::make_unique<SceneSoundtrack>(*this)), m_preload(std::make_unique<ScenePreload>(*this)),
      m_particles(std::make_unique<SceneParticleRecords>(*this))
{
    // Starting values that stand until LoadXML reads the camera settings.
    m_cameraSettings.player_light_colour = Ogre::ColourValue::Black;
    m_cameraSettings.selection_light_colour = Ogre::ColourValue(0.4f, 0.4f, 0.4f, 1.0f);
}

Scene::~Scene()
{
    // The map is copied and emptied before the first object dies, so a lookup made during a
    // deletion finds none of the others half gone, and a change to m_mobiles cannot upset this
    // loop.
    const std::map<MID, Mobile*> mobiles = m_mobiles;
    m_mobiles.clear();
    // The kept ship list is filed under the scene's address. Left behind, it would hold dead ships
    // and could be found by a later scene created at the same address.
    SceneShipIndex::OnObjectsChanged(this);
    for (auto& entry : mobiles)
    {
        // The object lets go of the scene before its own destructor runs, so it does not reach
        // back into a scene that is being destroyed.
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
    // The one key that must be present. The scene manager, the lights and the static geometry all
    // take their names from it.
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
    m_sceneSoundtrack->Fields(io);
    // The file name goes into a local and is acted on at once, so there is nothing to write back.
    // The keys listed after this block have not been read when LoadDecorFile runs, so it must not
    // depend on them.
    if constexpr (Io::kReading)
    {
        std::string decorFile;
        io.Field("decor_file", decorFile);
        if (!decorFile.empty())
            LoadDecorFile(decorFile);
    }
    // The player light, selection light and compositors are read with the
    // camera's settings (LoadXML).
    io.Field("person_brightness_mult", m_personBrightnessMult);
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
    // The common keys come first because they fill m_sceneScriptName, which CreateSceneScript
    // needs below.
    FieldReader::Load(*this, e);
    // What the cameras read beside the common keys (weather, water, dressing).
    m_cameraSettings.LoadXML(e);
    // A script that cannot be made does not stop the loading: the result is ignored and the
    // pointer is tested instead.
    CreateSceneScript();
    if (m_sceneScript)
        m_sceneScript->LoadXML(e.GetChild("scene_script_data"));
}

bool Scene::CreateSceneScript()
{
    // True also means that there was nothing to do, because the script exists already or the scene
    // names none. False is left for a name the directory cannot turn into a script.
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

// Without a script this does nothing, since deleting null has no effect; setting the pointer to
// null lets CreateSceneScript make a new one.
void Scene::DeleteSceneScript()
{
    delete m_sceneScript;
    m_sceneScript = nullptr;
}

// --- Saved state ---------------------------------------------------------------

// The saved state: the times, the objects of every saved kind, the spawn
// points, the scene particles, the soundtrack override and the scene
// script's state. The name tells the reader of a save which scene the
// element is: the caller reads it.
template <class Io>
void Scene::StateFields(Io& io)
{
    // The value -1 means not activated. OnActivate tests for it, so a scene saved while active
    // keeps its time and is not taken for a fresh one after loading.
    io.Field("time_activated", m_timeActivated, Omit(-1.0f));
    if constexpr (Io::kWriting)
        io.Field("name", m_name);
    io.Field("time_last_tick", m_timeLastTick);
    if constexpr (Io::kWriting)
    {
        XmlElement& e = io.Element();
        for (auto& entry : m_mobiles)
        {
            Mobile* mobile = entry.second;
            // An object waiting for its deletion is left out, or loading the save would bring it
            // back.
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
            // A node with neither children nor text holds nothing to restore and is dropped.
            std::string text;
            if (node.CountAllChildren() > 0 || (node.GetText(text) && !text.empty()))
                e.AttachChild(node);
        }
        for (SpawnPoint* spawnPoint : m_spawnPoints)
        {
            XmlElement node = spawnPoint->SaveXML("spawn_point");
            e.AttachChild(node);
        }
    }
    else
    {
        const XmlElement& e = io.Element();
        // Every kind's objects are read first, then each enters the scene.
        std::vector<std::pair<const MobileKind*, std::vector<Mobile*>>> read;
        // The children are fetched kind by kind, so the objects enter in the order of
        // MobileKinds(), not in the order they have in the save.
        for (const MobileKind& kind : MobileKinds())
        {
            if (!kind.saved)
                continue;
            std::vector<Mobile*> objects;
            for (const XmlElement child : e.Children(kind.name))
            {
                Mobile* mobile = kind.make();
                mobile->LoadXML(child);
                objects.push_back(mobile);
            }
            read.emplace_back(&kind, objects);
        }
        SceneSystem* scenes = SceneSystem::Get();
        const bool initialGame = SaveGames::Get()->IsLoadingInitialGame();
        for (const auto& [kind, objects] : read)
            for (Mobile* mobile : objects)
            {
                // Only ships and drop ships hand on a dock spot; the other kinds enter with an
                // empty name at their stored position.
                const bool docks = mobile->IsMobileType(MobileType_Ship) || mobile->IsMobileType(MobileType_DropShip);
                scenes->EnterScene(mobile, this, mobile->GetStoredPosition(), mobile->GetRotation(),
                                   docks ? mobile->GetDockSpotName() : std::string());
                if (kind->entered)
                    kind->entered(*mobile);
            }

        // The initial game keeps the spawn points the scene already has, freed of their occupants,
        // and adds those of the element. Another save replaces the set: a scene with 5 points and
        // a save with the same 5 ends with 5, where keeping the old ones would give 10.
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
    }
    io.Field("time_last_spawn_update", m_timeLastSpawnUpdate);
    if constexpr (Io::kWriting)
    {
        XmlElement& e = io.Element();
        m_particles->SaveState(e);
        m_sceneSoundtrack->SaveState(e);
        // A scene with a script always keeps its element, empty or not.
        if (m_sceneScript)
        {
            XmlElement script = m_sceneScript->SaveState("scene_script");
            e.AttachChild(script);
        }
    }
    else
    {
        const XmlElement& e = io.Element();
        m_particles->LoadState(e);
        m_sceneSoundtrack->LoadState(e);
        if (m_sceneScript)
        {
            // Without a saved element the script gets an empty one, so its LoadState runs on each
            // load and has no null case to handle.
            const XmlElement script = e.GetChild("scene_script");
            m_sceneScript->LoadState(script ? script : XmlElement::Create("scene_script"));
        }
    }
}

// Writing and reading go through the same StateFields, which keeps the keys and their order alike
// on both sides. A field added there is saved and loaded without a change here.
void Scene::SaveState(XmlElement& parent, const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    FieldWriter<Scene> io(e, nullptr);
    StateFields(io);
    parent.AttachChild(e);
}

void Scene::LoadState(const XmlElement& e)
{
    FieldReader io(e);
    StateFields(io);
}

// Puts the scene back to its state before the first activation. The spawn points themselves stay
// and are only freed, and the script is reset, not deleted.
void Scene::Clear()
{
    m_timeActivated = -1.0f;
    m_timeLastTick = -1.0f;
    // The objects are expected to be gone by now. Any still here are cut loose and not deleted,
    // and one that already belongs to another scene keeps that scene.
    GAME_ASSERT(m_mobiles.empty());
    for (auto& entry : m_mobiles)
        if (entry.second->GetOwnScene() == this)
            entry.second->SetScene(nullptr);
    m_mobiles.clear();
    SceneShipIndex::OnObjectsChanged(this);
    m_deleteQueue.clear();
    m_pendingAdds.clear();
    m_pendingRemoves.clear();
    ResetSpawnPoints();
    m_timeLastSpawnUpdate = -1.0f;
    ResetTriggers();
    m_particles->Clear();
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
    // An object that still has a parent is refused; it has to be released from the parent before
    // it can be registered by itself.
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
    // During an update only the MID is noted, so the loop over m_mobiles does not meet new
    // entries. GetMobile already finds such an object through UniverseSystem. OnMobileAdded runs
    // at once in both cases, so it cannot count on the object being in m_mobiles.
    if (m_updating)
        m_pendingAdds.push_back(mid);
    else
    {
        m_mobiles[mid] = mobile;
        SceneShipIndex::OnObjectsChanged(this);
    }
    OnMobileAdded(mobile);
}

namespace
{
// A person leaving a scene ends the tactic he was running there: its end step
// gives back what it held (a claimed cover, a target's attention), and it
// cannot take up again later where it stopped.
void EndTacticOf(Mobile* mobile)
{
    if (mobile->IsMobileType(MobileType_Person) && TacticSystem::Get())
        TacticSystem::Get()->EndCurrentTactic(mobile);
}
}

// Takes the object out of the scene without deleting it; it stays alive in the caller's hands. An
// entry in the delete queue is not touched either, and ProcessDeleteQueue allows for that.
void Scene::RemoveMobile(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(GetMobile(mobile->GetMID()));
    // The tactic ends while the object is still registered, so the end step can still find it
    // through GetMobile.
    EndTacticOf(mobile);
    // Erasing the entry at which an update loop stands would invalidate its iterator. During an
    // update the object therefore stays in the map, may still be updated in this pass, and loses
    // its trigger occupancy only in ApplyPendingChanges.
    if (m_updating)
        m_pendingRemoves.push_back(mobile->GetMID());
    else
    {
        ClearTriggerOccupancy(mobile);
        m_mobiles.erase(mobile->GetMID());
        SceneShipIndex::OnObjectsChanged(this);
        // A registration still waiting goes as well.
        m_pendingAdds.remove(mobile->GetMID());
    }
}

// Unlike RemoveMobile this acts at once, even during an update, so it must not be called for the
// object at which a loop over m_mobiles stands.
void Scene::ForgetMobile(Mobile* mobile)
{
    // An object that goes while inside triggers of the current scene leaves
    // them on its way out, so no trigger keeps a dead occupant.
    if (!mobile->SceneParts().GetOccupiedTriggers().empty() && IsCurrent(this))
        RemoveMobileFromTriggers(mobile);
    // The pointer is compared as well as the MID. If AddMobile refused this object because another
    // holds MID 7, forgetting it must leave that other one in the map.
    auto found = m_mobiles.find(mobile->GetMID());
    if (found != m_mobiles.end() && found->second == mobile)
    {
        m_mobiles.erase(found);
        SceneShipIndex::OnObjectsChanged(this);
    }
    m_pendingAdds.remove(mobile->GetMID());
    m_deleteQueue.remove_if([mobile](const std::pair<MID, float>& entry) { return entry.first == mobile->GetMID(); });
    if (mobile->GetOwnScene() == this)
        mobile->SetScene(nullptr);
}

// Adds go before removes, so an object with MID 42 that was both added and removed within one
// update is entered and then taken out. The other way round the remove would find nothing and the
// object would stay registered.
void Scene::ApplyPendingChanges()
{
    UniverseSystem* universe = UniverseSystem::Get();
    bool complete = true;
    while (!m_pendingAdds.empty())
    {
        const MID mid = m_pendingAdds.front();
        GAME_ASSERT(m_mobiles.count(mid) == 0);
        Mobile* mobile = universe->GetMobile(mid);
        // Taken off the list before the null test, so a MID without an object is dropped and does
        // not stop the next pass as well. The removes below are still carried out in this pass.
        m_pendingAdds.pop_front();
        if (!mobile)
        {
            // The rest waits for the next pass.
            GAME_ASSERT_FAIL();
            complete = false;
            break;
        }
        m_mobiles[mid] = mobile;
        SceneShipIndex::OnObjectsChanged(this);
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
        SceneShipIndex::OnObjectsChanged(this);
    }
    m_pendingRemoves.clear();
}

// --- The kept ship lists (world/SceneShipIndex.h) ---------------------------------------------

namespace
{
// Only scenes whose list is up to date have an entry.
std::unordered_map<const Scene*, std::vector<Ship*>>& SceneShipIndexLists()
{
    // A static inside a function is made on first use, so the map does not depend on the order in
    // which the globals of different files are set up.
    static std::unordered_map<const Scene*, std::vector<Ship*>> lists;
    return lists;
}
}

// The list is built from the scene's objects on the first call after a change and then kept. The
// reference ends with the next OnObjectsChanged for this scene, so a caller must not hold it while
// objects are added, removed or deleted. Null gives a shared empty list.
const std::vector<Ship*>& SceneShipIndex::GetShips(const Scene* scene)
{
    static const std::vector<Ship*> kNone;
    if (!scene)
        return kNone;
    // The entry itself marks the list as built, not its contents: a scene without ships keeps an
    // empty list and is not searched again on the next call.
    auto [entry, made] = SceneShipIndexLists().try_emplace(scene);
    if (made)
        for (const auto& object : scene->GetMobiles())
            if (object.second->IsMobileType(MobileType_Ship))
                entry->second.push_back(object.second->AsShip());
    return entry->second;
}

namespace
{
// One count for the changes of all scenes together, and it only goes up. A caller that remembers
// the value can tell by comparing whether anything changed since, though not in which scene.
uint64_t gSceneObjectChanges = 0;
}

uint64_t SceneShipIndex::GetObjectChangeCount()
{
    return gSceneObjectChanges;
}

// Has to be called after m_mobiles was changed, not before: a GetShips call in between would build
// the list from the old objects and keep it.
void SceneShipIndex::OnObjectsChanged(const Scene* scene)
{
    ++gSceneObjectChanges;
    SceneShipIndexLists().erase(scene);
}

// An object counts as registered from the moment AddMobile takes it, so one still waiting in
// m_pendingAdds is found too. One waiting in m_pendingRemoves is found until the pending changes
// are applied. MID 0 stands for no object.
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
// Null passes through, so the getters below answer null both for an unknown MID and for an object
// of another type.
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

// Goes through the objects in MID order, so among several of the same name the lowest MID wins.
// Objects still waiting in m_pendingAdds are not searched.
Mobile* Scene::FindMobileByName(const std::string& name) const
{
    for (const auto& entry : m_mobiles)
        if (entry.second->GetName() == name)
            return entry.second;
    return nullptr;
}

// The flag on the object keeps it from being queued twice; a second call asserts and leaves the
// first time standing. The seconds run down in ProcessDeleteQueue: with 0.5 and steps of 0.2 the
// rest is 0.3, then 0.1, and the object goes on the third pass.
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
    // Only in the current scene, and while it has a scene manager, do the objects have to be taken
    // out of the scene before they are deleted.
    const bool current = m_sceneManager && IsCurrent(this);
    for (auto it = m_deleteQueue.begin(); it != m_deleteQueue.end();)
    {
        it->second -= dt;
        // With force the time left does not matter and the whole queue is emptied.
        if (it->second > 0.0f && !force)
        {
            ++it;
            continue;
        }
        const MID mid = it->first;
        // The entry leaves the queue before the object is touched, so a ForgetMobile call made in
        // the course of the deletion has no entry to remove and the iterator stays valid.
        it = m_deleteQueue.erase(it);
        // RemoveMobile leaves the delete queue alone, so the object may have left m_mobiles since
        // it was queued. It is then looked up in the universe and still deleted.
        Mobile* mobile = GetMobile(mid);
        if (!mobile)
            mobile = universe->GetMobile(mid);
        if (!mobile)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // A station ship takes its station's visitors with it (a station
        // missing is reported by the lookup).
        if (mobile->IsMobileType(MobileType_Ship) && mobile->AsShip()->IsStation())
            if (Station* station = universe->GetStation(mobile->GetName(), false))
                station->OnAssociatedShipDestroyed();
        // The order matters: triggers and tactic end while the object is still registered, then it
        // leaves the scene and the map. OnMobileDeleted gets a pointer that is still good, but
        // GetMobile no longer finds the object here.
        ClearTriggerOccupancy(mobile);
        EndTacticOf(mobile);
        if (current && mobile->GetOwnScene() == this)
            mobile->RemoveFromScene();
        LogMsg("Deleting " + mobile->GetName() + " MID:" + std::to_string(mid), 2);
        m_mobiles.erase(mid);
        SceneShipIndex::OnObjectsChanged(this);
        m_pendingAdds.remove(mid);
        OnMobileDeleted(mobile);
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

// The numbering starts again, so an id from before may come back for another trigger. The registry
// is emptied along with it, or an old entry could stand under a new trigger's id.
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
    for (size_t count = mobile->SceneParts().GetOccupiedTriggers().size();
         count > 0 && !mobile->SceneParts().GetOccupiedTriggers().empty(); --count)
    {
        // Taken from the front anew each round, because OnLeave changes the set. The count fixed
        // at the start bounds the loop: with 3 occupied triggers there are at most 3 rounds, even
        // if a leave takes no id out.
        const int id = *mobile->SceneParts().GetOccupiedTriggers().begin();
        if (Trigger* trigger = m_triggers.Find(id))
            trigger->OnLeave(mobile);
        else
        {
            // With no trigger to do it, the id is taken out here; otherwise the same id would come
            // up in each round that follows.
            GAME_ASSERT_FAIL();
            mobile->SceneParts().RemoveTriggerOccupant(id);
        }
    }
    GAME_ASSERT(mobile->SceneParts().GetOccupiedTriggers().empty());
}

// The descriptions stay as they were read, and each activation makes its own triggers from them.
// m_liveTriggers owns these until DeleteSceneTriggers.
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
    // A forced update comes from a fresh activation and fills the free points even in a scene that
    // allows no respawn. Otherwise respawning must be allowed and kRespawnInterval must have
    // passed since the last update.
    const float now = TimeSystem::Get()->GetGameTime();
    if (!force && (!m_allowRespawn || now < m_timeLastSpawnUpdate + kRespawnInterval))
        return;
    // Noted before the points are looked at, so a pass that ends early for want of a camera is
    // tried again only after a whole interval.
    m_timeLastSpawnUpdate = now;
    for (SpawnPoint* spawnPoint : m_spawnPoints)
    {
        // The lookup is limited to this scene: a person who died or went to another scene no
        // longer holds the point.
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
        // An eye exactly at the origin is taken as no usable position and ends the pass without a
        // spawn.
        const Ogre::Vector3 eye = camera->getDerivedPosition();
        if (eye == Ogre::Vector3::ZERO)
            return;
        // Nobody may appear close by or in view. With m_minDistRespawn at 50, a point 60 away
        // behind the camera is filled; one 60 away in view or 40 away is not. The view test takes
        // the point, not the body that will stand there.
        if (eye.distance(spawnPoint->m_position) >= m_minDistRespawn && !camera->isVisible(spawnPoint->m_position))
            SpawnFromSpawnPoint(spawnPoint);
    }
}

// Expects a free point: the caller sets m_mid to 0 first. If the template is missing m_mid stays
// 0, so a later update tries the point again.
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
    // The dream template needs both a running dream sequence and a name at this point; a point
    // without one spawns its ordinary person even in a dream.
    const bool dream = story->IsDreamSequenceActive() && !spawnPoint->m_templateDream.empty();
    const std::string& templateName = dream ? spawnPoint->m_templateDream : spawnPoint->m_template;
    const Person* tmpl = factory->FindTemplate(templateName);
    Person* person = tmpl ? factory->InstantiateNamed(templateName, tmpl->GetName(), -1) : nullptr;
    if (!person)
    {
        GAME_ASSERT_FAIL();
        LogErr("Scene " + m_name + ": no person template \"" + templateName + "\" to spawn", 2);
        return;
    }
    // The person is placed one body height above the point: a point at y 10 and a height of 2 give
    // y 12. The raised position is also kept as the spawn position below.
    const Ogre::Vector3 position = spawnPoint->m_position + Ogre::Vector3(0.0f, person->GetHeight(), 0.0f);
    SceneSystem::Get()->EnterScene(person, this, position, spawnPoint->m_rotation, std::string());
    // An override of 0 leaves the person to the activity he has by himself. It starts after
    // EnterScene, when he already belongs to the scene.
    if (spawnPoint->m_activityOverride != 0)
        person->GetActivityData()->StartActivity(spawnPoint->m_activityOverride);
    person->SetSpawnPosition(position);
    spawnPoint->m_mid = person->GetMID();
}

// Only frees the points; the persons who came from them are not touched. Deactivate queues the
// spawned ones for deletion itself.
void Scene::ResetSpawnPoints()
{
    for (SpawnPoint* spawnPoint : m_spawnPoints)
        spawnPoint->m_mid = 0;
}

// One entry for each point, so a template used by three points is listed three times. The dream
// templates are not included.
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
    // Fresh means that the scene was cleared, left or not yet entered since it was made. A loaded
    // save that carries its activation time is not fresh, and its spawn points are not filled by
    // force.
    bool fresh = false;
    if (m_timeActivated == -1.0f)
    {
        m_timeActivated = TimeSystem::Get()->GetGameTime();
        fresh = true;
    }
    // Runs before the scene manager exists, so what was queued earlier, such as the spawned
    // objects from the last Deactivate, is gone before AddMobilesToScene could put it in.
    ProcessDeleteQueue(0.0f, true);
    // Later steps build on earlier ones: CreateEnvironment gives up without a scene manager, and
    // the objects enter only when the physics scene, the decors and the triggers are there.
    // Spawned persons and the script follow once the registered objects are in place.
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
    m_preload->StartPreloadSceneAssets();
    m_particles->StartAll();
    // The soundtrack is otherwise driven by Update; a scene marked never_tick gets this one update
    // instead.
    if (m_neverTick)
        m_sceneSoundtrack->UpdateSoundtrack(false);
}

void Scene::AddMobilesToScene()
{
    // Objects added or removed by others on their way in are queued, which keeps m_mobiles still
    // during the loop. They wait there until the next ApplyPendingChanges, which is not called
    // here.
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
    // Attached objects go last, so a parent that is not attached itself is already in the scene.
    // Inserting at the front turns the others round: with MIDs 3, 5 and 8, and 5 attached to 8,
    // the order is 8, 3, 5.
    work.insert(work.end(), attached.begin(), attached.end());
    PhysicsSystem* physics = PhysicsSystem::Get();
    for (Mobile* mobile : work)
    {
        if (!mobile->AddToScene(this))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // An object without a parent is put where it was when last stored. An attached one is not
        // placed here, and it must not enter while the physics simulation is running.
        if (mobile->GetParentMobileMID() == 0)
            SceneSystem::PlaceMobile(mobile, mobile->GetStoredPosition(), mobile->GetRotation());
        else
            GAME_ASSERT(!physics->IsSimulating());
        mobile->OnSceneActivated(this);
    }
    m_updating = false;
}

void Scene::Deactivate()
{
    // Makes the next OnActivate a fresh one, which fills the spawn points again.
    m_timeActivated = -1.0f;
    m_deactivating = true;
    if (m_sceneManager)
        particles::ParticleManager::Instance().DestroyAll(m_sceneManager);
    m_graph->ForgetTimedParticleSystems();
    DeleteSceneTriggers();
    // A copy, so that the loop holds even if an object changes the scene's map while it is being
    // cleared.
    const std::map<MID, Mobile*> mobiles = m_mobiles;
    for (auto& entry : mobiles)
    {
        Mobile* mobile = entry.second;
        // Stored before OnSceneCleared, while the object still has its place in the scene;
        // AddMobilesToScene puts it back there on the next activation.
        mobile->StoreTransform();
        mobile->OnSceneCleared();
        // Queued with no delay, spawned objects go on the next UpdateInactive or at the start of
        // the next OnActivate, whichever comes first.
        if (mobile->IsSpawned() && !mobile->IsDeleteQueued())
            QueueDelete(mobile, 0.0f);
    }
    // The decors leave while the physics scene and the scene manager both still exist; the scene
    // manager goes last of the three.
    ReleaseSceneObjects();
    DestroyPhysicsScene();
    m_particles->ForgetEffects();
    DestroySceneManager();
    m_active = false;
    m_sceneSoundtrack->Stop();
    ResetTriggers();
    ResetSpawnPoints();
    DeleteEffectAreas();
    // The script hears of it when the scene manager and the physics scene are already gone, so its
    // handler must not reach for either.
    if (m_sceneScript)
        m_sceneScript->OnSceneDeactivated();
    m_sceneSoundtrack->Reset();
    m_preload->Reset();
    m_deactivating = false;
}

void Scene::CreateSceneManager()
{
    if (m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Ogre refuses a second scene manager under a name in use, so scenes that are active at the
    // same time need different names.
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
    // A camera that already belongs to another scene's manager is left alone.
    if (cameras->GetCamera() && cameras->GetCamera()->getSceneManager() == m_sceneManager)
        cameras->DestroyCamera();
    // Deactivate has done this once already; here it catches effects begun since then, which must
    // not outlive the scene manager.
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
    // The lights belonged to the scene manager and went with it, so their pointers are dropped
    // without a delete. The colour animations belong to the scene and are deleted; the list must
    // be empty before the destructor deletes what it holds.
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
    // A simulation step still running is brought to its end first; the physics scene must not be
    // destroyed under it.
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
    // ZERO is transparent black, (0, 0, 0, 0), and stands for not given. Opaque black differs from
    // it in alpha and is set like other colours.
    if (m_ambientLight != Ogre::ColourValue::ZERO)
        m_sceneManager->setAmbientLight(m_ambientLight);
    // Fog needs both a colour and a start above 0. It thickens evenly between the two distances:
    // from 100 to 500 it is half thick at 300. The density of 0 plays no part in linear fog.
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
    // The scene takes over the decors of the list. A caller must not go on using its pointers,
    // since a decor with an id already taken is deleted here; GetDecor tells which one stands
    // under the id.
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
        // Reached only by registered decors, so the list holds none that was deleted above. It
        // owns nothing; m_decors does.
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
        // Made before the decors, so that AddStaticGeometryEntity has something to add to, and
        // built once after the last of them: Ogre batches what was added before the build.
        m_staticGeometry = m_sceneManager->createStaticGeometry(m_name + " StaticGeometry");
        m_staticGeometry->setRegionDimensions(Ogre::Vector3(m_staticGeometryRegionSize));
        m_staticGeometry->setRenderingDistance(m_decorMaxRenderDistance);
        m_staticGeometry->setCastShadows(IsLandscape());
    }
    for (auto& entry : m_decors)
    {
        Decor* decor = entry.second;
        decor->AddToScene(this, false);
        // A distance of 0 leaves the entity's own setting alone, and a decor without an entity has
        // nothing to limit.
        if (m_decorMaxRenderDistance > 0.0f && decor->GetEntity())
            decor->GetEntity()->setRenderingDistance(m_decorMaxRenderDistance);
    }
    if (m_staticGeometry)
        m_staticGeometry->build();
}

// The decors leave the scene but stay registered, ready for AddDecorsToScene on the next
// activation.
void Scene::ClearDecors()
{
    for (auto& entry : m_decors)
        entry.second->RemoveFromScene(this, true, false);
}

void Scene::AddStaticGeometryEntity(Ogre::Entity* entity, const Ogre::Vector3& position,
                                    const Ogre::Quaternion& orientation, const Ogre::Vector3& scale)
{
    // There is static geometry only from AddDecorsToScene to DestroySceneManager, and only in a
    // scene that asks for it. Entities have to come in before the build at the end of
    // AddDecorsToScene.
    if (!m_staticGeometry || !entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_staticGeometry->addEntity(entity, position, orientation, scale);
}

// --- Lights --------------------------------------------------------------------

void Scene::CreateLights()
{
    int number = 0;
    for (const LightDesc* desc : m_lightDescs)
    {
        // The number counts descriptions from 1, so the first light of a scene named Dock is
        // "Dock: light #1". A light that fails still uses up its number but is missing from
        // m_createdLights, so positions there need not match those in m_lightDescs.
        const std::string name = m_name + ": light #" + std::to_string(++number);
        Ogre::SceneNode* node = Graph().CreateSceneNode(name, desc->position, Ogre::Quaternion::IDENTITY);
        if (!node)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        Ogre::Light* light = m_graph->CreateLightFromDesc(*desc, name, node);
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

// The shader parameters are shared by all programs and not kept by scene, so each activation has
// to write its own values over those of the scene before.
void Scene::UpdateLightSharedParams()
{
    if (const Ogre::GpuSharedParametersPtr params = LightSharedParams())
    {
        params->setNamedConstant("fRangeFudgeFactor", IsStation() ? 50.0f : 1000.0f);
        params->setNamedConstant("fPersonBrightnessMult", m_personBrightnessMult);
    }
}

// The value is kept in the scene as well, so that UpdateLightSharedParams writes it again on the
// next activation.
void Scene::SetPersonBrightnessMult(float value)
{
    m_personBrightnessMult = value;
    SetSharedPersonBrightnessMult(value);
}

// Changes only the shader side. The scene's own value stays and comes back with the next
// UpdateLightSharedParams.
void Scene::SetSharedPersonBrightnessMult(float value)
{
    if (const Ogre::GpuSharedParametersPtr params = LightSharedParams())
        params->setNamedConstant("fPersonBrightnessMult", value);
}

void Scene::UpdateColourAnimatedLights()
{
    for (LightColourAnimation* animation : m_colourAnimatedLights)
        animation->Update();
}

// --- Scene particles -------------------------------------------------------------

// --- Effect areas -------------------------------------------------------------------

void Scene::UpdateEffectAreas()
{
    const float now = TimeSystem::Get()->GetGameTime();
    for (auto it = m_effectAreas.begin(); it != m_effectAreas.end();)
    {
        EffectArea* area = *it;
        // An area past its end goes before the effect test below, so it is not applied once more
        // on its last pass.
        if (area->GetEndTime() <= now)
        {
            Graph().DestroyParticleSystem(area->GetParticleSystem());
            delete area;
            it = m_effectAreas.erase(it);
            continue;
        }
        // This holds on each pass from the fade time to the end time, so StopFade is called again
        // and again and not just once.
        if (area->GetFadeTime() <= now && area->GetParticleSystem())
            area->GetParticleSystem()->StopFade();
        // An interval of 0 or less means that the effect is not applied. With an interval of 2 and
        // the last application at 10, the next falls on the first frame from 12 on.
        if (area->HasEffect() && area->GetApplyInterval() > 0.0f &&
            area->GetLastApplicationTime() + area->GetApplyInterval() <= now)
        {
            // Only the area's own faction is spared; neutral objects within the radius are hit as
            // well.
            for (Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(area->GetPosition(), area->GetRadius()))
                if (mobile->GetFaction() != area->GetFaction())
                    EffectSystem::Get()->ApplyEffect(mobile, area->GetEffectName(), area->GetSourceMID(),
                                                     area->GetFaction());
            // The actual time is noted, not the time that was due, so a late frame moves the later
            // ones: applied at 12.1, the effect is next due at 14.1.
            area->SetLastApplicationTime(now);
        }
        ++it;
    }
}

// For a scene that goes on: the particle systems are destroyed through the scene graph before
// their areas are deleted.
void Scene::DestroyEffectAreaParticles()
{
    for (EffectArea* area : m_effectAreas)
    {
        Graph().DestroyParticleSystem(area->GetParticleSystem());
        delete area;
    }
    m_effectAreas.clear();
}

// Deletes the areas alone. Deactivate calls it when the scene manager and its effects are already
// gone, so there is no particle system left to destroy.
void Scene::DeleteEffectAreas()
{
    for (EffectArea* area : m_effectAreas)
        delete area;
    m_effectAreas.clear();
}

void Scene::CollectMobileAssets(const Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!mobile->GetMeshName().empty())
        m_preload->AddMesh(mobile->GetMeshName());
    for (const std::string& mesh : mobile->Look().GetAlternateMeshes())
        m_preload->AddMesh(mesh);
    for (const auto& boneMesh : mobile->Look().GetBoneMeshes())
        m_preload->AddMesh(boneMesh.second);
    // A particle hung on a bone names a bone and a particle template, neither
    // of them a mesh: loading either as one would only fail, so it is left out.
    if (!mobile->Look().GetMaterialOverride().empty())
        m_preload->AddMaterial(mobile->Look().GetMaterialOverride());
    // An explosion's meshes are meshes and its materials materials.
    if (!mobile->Look().GetExplosion().empty())
    {
        const ExplosionSystem* explosions = ExplosionSystem::Get();
        for (const std::string& mesh : explosions->GetExplosionMeshes(mobile->Look().GetExplosion()))
            m_preload->AddMesh(mesh);
        for (const std::string& material : explosions->GetExplosionMaterials(mobile->Look().GetExplosion()))
        {
            // Debris that names no material wears the exploding object's
            // own, which comes with its mesh.
            if (material.empty())
            {
                LogMsg("Scene::CollectMobileAssets: the debris of " + mobile->GetDebugName() + " wears its material",
                       1);
                continue;
            }
            m_preload->AddMaterial(material);
        }
    }
    // A passenger may carry others in turn, so the call goes down the whole tree: a ship with two
    // persons aboard adds the assets of all three.
    for (Mobile* passenger : mobile->GetPassengers())
        CollectMobileAssets(passenger);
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
    // A neutral object does not count as hostile, whatever the relation table says.
    const bool hostile = faction != FactionSystem::kFactionNeutral && IsHostileTo(faction, playerFaction);
    const MID target = person ? tactic::TargetMIDOf(mobile) : 0;
    // Squared distances are compared, which saves the root; the member holds the square of the
    // range, so a range of 100 is kept as 10000.
    if (hostile && mobile->GetPosition().squaredDistance(camera) < m_combatRangeSquared)
    {
        if (!person || faction != kFactionWild)
            return true;
        // A wild creature counts only while it fights something of this
        // scene that is not the player's.
        const Mobile* prey = target ? UniverseSystem::Get()->GetMobile(target) : nullptr;
        // A wild creature that fails this test is not ruled out yet; the squad test below may
        // still count it.
        if (prey && prey->GetScene() == this && prey->GetFaction() != playerFaction)
            return true;
    }
    // The player's squad fighting puts him in combat wherever the enemy is.
    const ActivityData* activity = person ? static_cast<Person*>(mobile)->GetActivityData() : nullptr;
    // Neither distance nor hostility matters here: it is enough that a person has a target and
    // that his leader is under the player's control.
    if (target != 0 && activity && PlayerControl::Get()->IsControlledMID(activity->GetLeader()))
        return true;
    if (mobile->IsMobileType(MobileType_Ship) && static_cast<Ship*>(mobile)->IsStation() && hostile)
    {
        // A hostile station counts from much further off, measured from its centre. A bounding
        // radius of 8000 gives 4000 + 20000 = 24000.
        const float reach = mobile->GetBoundingRadius() * 0.5f + 20000.0f;
        return mobile->GetPosition().squaredDistance(camera) < reach * reach;
    }
    return false;
}

// Looser than the combat test: a hostile device counts here, and so does a wild creature that
// fights nobody, as long as it is in suspense range. Dying persons and those queued for deletion
// are left out in both.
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
    // As long as preloading reports work, the frame ends here: nothing moves, and m_timeLastTick
    // keeps its old value.
    if (m_preload->PreloadSceneAssets())
        return;
    // Set before the spawn points and the script run, since both can bring objects into the scene;
    // these then wait for ApplyPendingChanges below.
    m_updating = true;
    m_timeLastTick = TimeSystem::Get()->GetGameTime();
    UpdateSpawnPoints(false);
    if (m_sceneScript)
        m_sceneScript->Update(dt);
    // The threats are gathered anew each frame: cleared here, noted object by object in the loop,
    // and then used by the soundtrack's Update.
    m_sceneSoundtrack->ClearThreats();
    CameraSystem* cameras = CameraSystem::Get();
    const MID watchedMID = cameras->GetWatchedMID();
    // The player's side is that of the object the camera watches. Without one the faction is 0 in
    // the threat tests.
    const Mobile* watched = watchedMID != 0 ? UniverseSystem::Get()->GetMobile(watchedMID) : nullptr;
    const int playerFaction = watched ? watched->GetFaction() : 0;
    const Ogre::Vector3 camera = cameras->GetCamera() ? cameras->GetCameraPosition() : Ogre::Vector3::ZERO;
    const GameScreens* screens = GameScreens::Get();
    // While the time line shows, only ships fly on.
    const bool timeLineShown = screens->HasScreens() && screens->IsScreenActive(UIScreen_TimeLine);
    const bool worldStill = StorySystem::Get()->IsContinuumActive();

    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->StartTimer("(mobiles)");
    for (auto& entry : m_mobiles)
    {
        Mobile* mobile = entry.second;
        // Skipped objects are left out of the threat tests too. An object held still by the
        // Continuum below is not updated but still counts as a threat.
        if (timeLineShown && !mobile->IsMobileType(MobileType_Ship) && !mobile->IsMobileType(MobileType_DropShip))
            continue;
        // While the Continuum holds the world still, only the player moves.
        if (!SkipMobileUpdate(mobile) && (!worldStill || PlayerControl::Get()->IsControlled(mobile)))
            mobile->Update(dt);
        // The two tests are passed as functions, so NoteThreat can leave out one it does not need.
        // They refer to variables of this loop and must be run within the call, not kept.
        m_sceneSoundtrack->NoteThreat([&] { return CountsForCombat(mobile, playerFaction, camera); },
                                      [&] { return CountsForSuspense(mobile, playerFaction, camera); });
    }
    diagnostics->StopTimer("(mobiles)");

    const TutorialSystem* tutorial = TutorialSystem::Get();
    if (tutorial->GetActiveHoloChallenge() == 0)
    {
        m_sceneSoundtrack->Update(dt);
    }
    for (Decor* decor : m_updatingDecors)
        decor->Update(dt);
    // The flag goes down first, so a removal set off by a deletion changes m_mobiles directly.
    // Pending adds are entered before the delete queue runs, and deletions queued by the effect
    // areas at the end wait for the next frame.
    m_updating = false;
    ApplyPendingChanges();
    ProcessDeleteQueue(dt, false);
    UpdateColourAnimatedLights();
    Graph().UpdateTimedParticleSystems();
    m_particles->Update();
    UpdateEffectAreas();
}

// The short form for a scene that is not shown: only the objects run, with their own inactive
// update, and there are no spawns, script or soundtrack. Changes and deletions are put off as in
// Update.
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
    // The cast makes no check at run time and relies on m_kind, so a derived class must give the
    // constructor its own kind. Asking for the wrong kind asserts and gives null; the two methods
    // below work the same way.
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
