/*
 * Switches the game from scene to scene, updates the current one, deletes discarded stations and
 * moves objects between scenes, dock spots and vehicles. A switch is first requested and then
 * carried out by Tick once the fade to black is over, the old scene going before the new one
 * comes. EnterScene and EnterMobile are the two basic moves: each takes the object out of its old
 * scene and off its old parent before giving it a new place. Boarding, leaving, launching and
 * docking build on them and then pass on the camera and the controls. When the watched object
 * enters a scene that is not current, EnterScene requests the switch itself.
 */
#include "world/SceneSystem.h"

#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>

#include <cstdio>

#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "combat/BulletSystem.h"
#include "combat/CombatSystem.h"
#include "combat/ExplosionSystem.h"
#include "console/DiagnosticsSystem.h"
#include "core/EnumMap.h"
#include "core/GameRun.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "fleets/BattleSimSystem.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/SkillSystem.h"
#include "objects/Action.h"
#include "objects/ActionSystem.h"
#include "objects/Engine.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "render/CameraOperator.h"
#include "render/WatchCam.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "missions/SteamworksSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "travel/DockSpot.h"
#include "travel/DockSystem.h"
#include "travel/JumpSystem.h"
#include "travel/WormholeSystem.h"
#include "core/UIScreenType.h"
#include "world/Landscape.h"
#include "world/RoomSystem.h"
#include "world/Scene.h"
#include "world/SceneCameraWorld.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
// ShowCaptions does not announce hostile forces on a planet of this faction, nor on one of faction
// 0.
constexpr int kWildFaction = 6;
// The 3D channel group, muted between scenes.
constexpr int kSoundGroup3D = 1;
// The HUD while its scanner lists objects (hidden, it keeps no rows).
Hud* ShownScanner()
{
    Hud* hud = Hud::Get();
    return hud->IsScannerShown() ? hud : nullptr;
}

// Takes a listed object of the current scene off the scanner.
void RemoveFromScanner(Mobile* mobile, const Scene* current)
{
    Hud* scanner = ShownScanner();
    if (scanner && mobile->GetOwnScene() == current && mobile->ShowsOnRadar())
        scanner->RemoveFromScanner(mobile);
}

// Screens hidden when a switch starts, in this order.
const int kScreensHiddenOnLeaving[] = {UIScreen_SceneIntro,    UIScreen_MainMenu,    UIScreen_Load,    UIScreen_Save,
                                       UIScreen_ControlSelect, UIScreen_ControlEdit, UIScreen_Graphics};
// Resource groups of scene content, unloaded after a scene is left.
const char* const kSceneResourceGroups[] = {"Sky",        "General",   "GalaxyView", "Credits",
                                            "HelpScreen", "SlideShow", "Sound"};
// The stellar that holds objects on their way to deletion.
const char* const kVoidStellar = "Void";
// A person leaves a ship this far along x, except in this scene.
constexpr float kShipExitOffset = 5.0f;
const char* const kExitAtShipScene = "Vevudav";

std::string Text(const std::string& id)
{
    const TextDirectory* texts = TextDirectory::Get();
    return texts->LookupText(id);
}

// The text of id with the token replaced.
std::string Fill(const std::string& id, const std::string& token, const std::string& value)
{
    std::string text = Text(id);
    TextDirectory::InsertVar(text, token, value);
    return text;
}

std::string FactionText(int faction)
{
    return Text(EnumMap::GetEnumName(EnumMap::Faction, faction));
}

bool DreamRuns()
{
    const StorySystem* story = StorySystem::Get();
    return story->IsDreamSequenceActive();
}

// The upcast keeps a null pointer null, so a station's missing ship can be passed in and the
// result tested.
Mobile* AsMobile(Ship* ship)
{
    return ship;
}

// The ship's engine; null for a ship without one (a station ship placed by
// a scene file).
Engine* EngineOf(Ship* ship)
{
    return static_cast<Engine*>(ship->GetComponent(ShipComponent_Engine));
}

// Whether the player's person sits aboard the ship as its pilot.
bool IsPilotedByPlayer(const Ship* ship)
{
    const FlightSystem* flight = FlightSystem::Get();
    const UniverseSystem* universe = UniverseSystem::Get();
    const Person* pilot = flight->GetPilotOfShip(ship, true);
    return pilot && pilot == universe->GetPlayerPerson();
}

// Compares MIDs, not pointers; a null object counts as not controlled.
bool IsControlledByPlayer(const Mobile* mobile)
{
    const PlayerControl* input = PlayerControl::Get();
    return mobile && input->GetControlledMID() == mobile->GetMID();
}
}

SceneSystem::SceneSystem() = default;

SceneSystem::~SceneSystem()
{
    // The list holds plain pointers: clearing it forgets the waiting scenes without deleting them.
    m_scenesToDelete.clear();
}

void SceneSystem::Init()
{
    LogMsg("SceneSystem::Init", 3);
}

void SceneSystem::Tick(float dt)
{
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->StartTimer("SceneSys");
    // The screens with scenes of their own finish a teardown they have asked
    // for.
    GameScreens* screens = GameScreens::Get();
    screens->DestroyGalaxyMapScene();
    screens->PostRender();
    const TimeSystem* time = TimeSystem::Get();
    const StoryCamSystem* story = StoryCamSystem::Get();
    // Requests, deletions and the scene's update all stand still during a pause, a fade to black
    // or a story sequence. A switch thus happens when the screen is already dark.
    if (!time->IsPaused() && !screens->IsFadingOut() && story->GetCurrentSequence() == 0)
    {
        // The hold is measured in real time and delays just the switch; deletions and the current
        // scene's update go on meanwhile.
        if (RealNow() >= m_switchHeldUntil)
            ProcessSceneRequests();
        // Deleting comes after the switch, so a station the player has just left can go in the
        // same tick, and before the update, which then runs without it.
        DeletePendingScenes();
        UpdateCurrentScene(dt);
    }
    diagnostics->StopTimer("SceneSys");
}

// --- Requests ------------------------------------------------------------------

Scene* SceneSystem::RequestActivateScene(const std::string& name, int kind)
{
    UniverseSystem* universe = UniverseSystem::Get();
    if (kind < Scene::KindStellar || kind > Scene::KindStation)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // There is one slot for the wanted scene: a later request replaces an earlier one, and a name
    // that is not found empties the slot as well.
    m_requestedScene = universe->GetScene(kind, name, false);
    if (!m_requestedScene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Tick handles no requests during a pause, so the game must run again or the switch would not
    // come.
    TimeSystem::Get()->SetPaused(false, true);
    LogMsg("SceneSystem::RequestActivateScene: " + name, 2);
    return m_requestedScene;
}

// Notes the wish and starts the fade; the scene stays current and intact until Tick takes it down
// in DeactivateCurrentScene. Without a current scene the flag stays as it was, but the fade still
// runs.
void SceneSystem::RequestDeactivateCurrentScene()
{
    if (m_currentScene)
        m_deactivateRequested = true;
    GameScreens* screens = GameScreens::Get();
    // On a screen already black there is nothing left to hide, and a second fade would just delay
    // the switch.
    if (!screens->IsFadedOut())
    {
        Hud::Get()->SetShipHUDVisible(false);
        Hud::Get()->SetHUDVisible(false);
        for (int screen : kScreensHiddenOnLeaving)
            screens->ShowScreen(screen, false, false);
        screens->StartFadeOut(Ogre::ColourValue::Black, DreamRuns() ? kDreamFadeOutSeconds : kFadeOutSeconds);
    }
    LogMsg("SceneSystem::RequestDeactivateCurrentScene", 2);
}

// The old scene goes before the new one comes, since ActivateScene expects that no scene is
// current. The wanted scene is read after the deactivation, so one requested while the old scene
// is taken down is activated in the same call.
void SceneSystem::ProcessSceneRequests()
{
    if (m_deactivateRequested)
    {
        DeactivateCurrentScene();
        m_deactivateRequested = false;
        // Slides waiting for the place to be left (the demo's closing show)
        // take the screen now.
        GameScreens::Get()->ShowQueuedSlideShow();
    }
    if (m_requestedScene)
    {
        Scene* scene = m_requestedScene;
        // The slot is emptied before the activation, so a request made while the scene comes up is
        // kept for the next tick instead of being wiped.
        m_requestedScene = nullptr;
        ActivateScene(scene);
    }
}

// --- Switching -------------------------------------------------------------------

void SceneSystem::ActivateScene(Scene* scene)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("SceneSystem::ActivateScene:  " + scene->GetName(), 2);
    // A scene still current here means that the deactivation was not requested; it is taken down
    // now, so that two scenes are not active at once.
    if (m_currentScene)
    {
        GAME_ASSERT_FAIL();
        DeactivateCurrentScene();
    }
    // Set before OnActivate, so that code reached from there already finds the new scene as the
    // current one.
    m_currentScene = scene;
    SceneCameraWorld::OnSceneActivating(scene);
    scene->OnActivate();
    // The UI is drawn from the new scene, which comes in from black.
    GameScreens* screens = GameScreens::Get();
    // Asked for after OnActivate, because the UI needs the scene manager of a scene that is up.
    screens->AttachToSceneManager(scene->GetSceneManager());
    screens->StartFadeIn(kFadeInSeconds, Ogre::ColourValue::Black);
    SceneCameraWorld::OnSceneActivated(scene);
    ShowCaptions(scene);
    TutorialSystem::Get()->OnSceneActivated();
    if (Hud* scanner = ShownScanner())
        scanner->RefreshScanner();
    // Comes last, when the scene, its camera, captions and scanner are all in place.
    SaveGames::Get()->OnSceneChange();
}

// Picks the lines that tell the player where he has arrived, by the kind of scene. The watched
// object matters too: its faction decides about the warning on a planet, and its type about the
// arrival sound in a star system. A new kind of scene needs a case of its own here, or it shows
// nothing.
void SceneSystem::ShowCaptions(Scene* scene)
{
    const CameraSystem* cameras = CameraSystem::Get();
    UniverseSystem* universe = UniverseSystem::Get();
    const MID watchedMID = cameras->GetWatchedMID();
    Mobile* watched = watchedMID != 0 ? universe->GetMobile(watchedMID) : nullptr;
    switch (scene->GetKind())
    {
    case Scene::KindStation:
    {
        Hud::Get()->ClearSceneCaptions();
        Mobile* ship = AsMobile(scene->AsStation()->GetAssociatedShip());
        Hud::Get()->ShowSceneCaption(Fill("STATION_NAME", "$NAME$", ship ? GetMobileName(ship) : ""));
        // A station is an interior; the faction, galaxy and star system are those of the place
        // where its ship stands. If that ship is missing or not in a star system, the station's
        // name is the one line shown.
        Scene* outside = ship ? ship->GetScene() : nullptr;
        if (outside && outside->IsStellar())
        {
            Hud::Get()->ShowSceneCaption(Fill("FACTION_NAME", "$FACTION$", FactionText(ship->GetFaction())));
            Hud::Get()->ShowSceneCaption(Fill("GALAXY_NAME", "$NAME$", Text(outside->AsStellar()->GetGalaxy())));
            Hud::Get()->ShowSceneCaption(Fill("SOLAR_SYSTEM_NAME", "$NAME$", GetSceneName(outside)));
        }
        break;
    }
    case Scene::KindLandscape:
    {
        Hud::Get()->ClearSceneCaptions();
        // In a dream the planet, galaxy and star system all read as unknown, and the faction and
        // the warning are left out.
        if (DreamRuns())
        {
            const std::string unknown = Text("LOCATION_UNKNOWN");
            for (const char* id : {"PLANET_NAME", "GALAXY_NAME", "SOLAR_SYSTEM_NAME"})
                Hud::Get()->ShowSceneCaption(Fill(id, "$NAME$", unknown));
            break;
        }
        Hud::Get()->ShowSceneCaption(Fill("PLANET_NAME", "$NAME$", Text(scene->GetName())));
        Planet* planet = scene->AsLandscape()->GetPlanet();
        Scene* outside = planet ? planet->GetScene() : nullptr;
        if (!outside || !outside->IsStellar())
            break;
        const int faction = planet->GetFaction();
        Hud::Get()->ShowSceneCaption(Fill("FACTION_NAME", "$FACTION$", FactionText(faction)));
        Hud::Get()->ShowSceneCaption(Fill("GALAXY_NAME", "$NAME$", Text(outside->AsStellar()->GetGalaxy())));
        Hud::Get()->ShowSceneCaption(Fill("SOLAR_SYSTEM_NAME", "$NAME$", Text(outside->GetName())));
        // On a planet of the watched object's own faction there is no warning. With the object in
        // faction 2 and the planet in faction 3, the text depends on IsHostileInScene; with the
        // planet in faction 0 or 6 it is always the unknown territory line.
        if (watched && watched->GetFaction() != faction)
        {
            const DetectSystem* detect = DetectSystem::Get();
            const bool hostile =
                detect->IsHostileInScene(scene, watched->GetFaction()) && faction != 0 && faction != kWildFaction;
            Hud::Get()->ShowSceneCaption("\n" +
                                         Text(hostile ? "HOSTILE_FORCES_DETECTED" : "ENTERING_UNKNOWN_TERRITORY"));
        }
        break;
    }
    case Scene::KindStellar:
    {
        if (watched && watched->IsMobileType(MobileType_Ship))
            SoundSystem::Get()->PlayLibrarySound(GetEnum(EnumMap::SoundType, "EnterStellar"), kSoundGroup3D, 1.0f, 0.5f,
                                                 0.0f, true);
        Stellar* stellar = scene->AsStellar();
        // These scenes leave before the captions are cleared, so whatever was shown last is not
        // touched.
        if (stellar->IsCharSelectScene() || stellar->HasStablePoints())
            break;
        Hud::Get()->ClearSceneCaptions();
        Hud::Get()->ShowSceneCaption(Fill("GALAXY_NAME", "$NAME$", Text(stellar->GetGalaxy())));
        Hud::Get()->ShowSceneCaption(Fill("SOLAR_SYSTEM_NAME", "$NAME$", Text(scene->GetName())));
        break;
    }
    default:
        // A scene of no kind names no place: it gets no caption.
        break;
    }
}

// Takes the place down in a fixed order: first whatever refers to its objects or its scene manager
// (selection, sounds, tunnel, UI, explosions, shots), then the scene itself, then the resources it
// used. A new system that keeps pointers into the scene has to let go of them before
// scene->Deactivate().
void SceneSystem::DeactivateCurrentScene()
{
    // Having no scene to leave is expected just while a saved game waits to be loaded.
    if (!m_currentScene)
    {
        GAME_ASSERT(SaveGames::Get()->IsLoadPending());
        return;
    }
    Scene* scene = m_currentScene;
    LogMsg("SceneSystem::DeactivateCurrentScene:  " + scene->GetName(), 2);
    SceneCameraWorld::OnSceneDeactivated();
    // Nothing of the place left behind stays selected or on show.
    GameScreens* screens = GameScreens::Get();
    if (screens->HasScreens())
    {
        Hud::Get()->ResetSelection();
        screens->ShowScreen(UIScreen_ScanDetails, false, false);
        screens->ShowScreen(UIScreen_Mission, false, false);
    }
    const OptionSystem* options = OptionSystem::Get();
    SoundSystem* sound = SoundSystem::Get();
    // With sound disabled, the sounds, the events and the muting are skipped together.
    if (!(options->m_disableSound))
    {
        sound->StopAll3DSounds();
        sound->ReleaseAllEvents();
        sound->MuteChannelGroup(true, kSoundGroup3D);
    }
    TutorialSystem::Get()->OnSceneDeactivated();
    StorySystem::Get()->OnSceneDeactivated();
    // Items usable once in a place may be used again in the next.
    SkillSystem::Get()->ClearActivatedItems();
    // The tunnel goes with the scene manager; no jump or alarm outlives the
    // scene.
    WormholeSystem::Get()->ForgetTunnel();
    JumpSystem::Get()->OnSceneChange();
    BattleSimSystem::Get()->StopStationAlarm();
    // What the player did there is counted on Steam before he moves on.
    if (SteamworksSystem* steam = SteamworksSystem::Get())
        steam->StoreIfChanged();
    // The UI lets go of the scene manager while it still exists, ahead of scene->Deactivate()
    // below.
    screens->DetachFromSceneManager(scene->GetSceneManager());
    // Messages about the scene left behind are no longer news.
    if (screens->HasScreens())
        Hud::Get()->RemoveSceneBoundMessages();
    // The combat system resets its own effects and the damage system's
    // sound throttles.
    CombatSystem::Get()->OnSceneDeactivated();
    // Live explosions go before the scene's objects.
    ExplosionSystem::Get()->OnSceneDeactivated();
    // The shots and their scene objects go with the scene.
    BulletSystem::Get()->ClearAll();
    // m_currentScene is cleared after this call, so code run by the scene's own teardown still
    // finds it to be the current one.
    scene->Deactivate();
    m_currentScene = nullptr;
    // Ogre may not be up, which gives a null pointer here. unloadResourceGroup throws for an
    // unknown group, so each is checked first; the flag true limits the unloading to resources
    // that can be loaded again.
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        for (const char* group : kSceneResourceGroups)
            if (groups->resourceGroupExists(group))
                groups->unloadResourceGroup(group, true);
    sound->ReleaseSoundSamples();
    screens->RefreshRenderingSurfaces();
    // A waiting load runs at the very end, when no scene is current and nothing of the old place
    // is in use.
    SaveGames::Get()->RunPendingLoad();
}

// --- The current scene ------------------------------------------------------------

bool SceneSystem::IsCurrentScene(const Scene* scene) const
{
    // Null and other scenes are ordinary questions and answer false without an assertion.
    if (!scene || scene != m_currentScene)
        return false;
    // The current scene must have both its scene manager and its physics scene. Callers may
    // therefore use either one after a true answer.
    if (!scene->GetSceneManager() || !scene->GetPhysicsScene())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

// Goes by the object's own scene. A passenger has none, because EnterMobile takes it out, so it
// does not count as being in the scene its vehicle is in.
bool SceneSystem::IsMobileInCurrentScene(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_currentScene && mobile->GetOwnScene() == m_currentScene;
}

bool SceneSystem::IsMobileInCurrentSceneByMID(MID mid) const
{
    // Looks the MID up in the scene's own objects, so an object that is elsewhere, or no longer
    // exists, simply answers false.
    return m_currentScene && m_currentScene->GetMobile(mid);
}

bool SceneSystem::IsStationActive() const
{
    return m_currentScene && m_currentScene->IsStation();
}

// Callers need a current scene: between scenes this asserts and returns null.
Ogre::SceneManager* SceneSystem::GetSceneManager() const
{
    if (!m_currentScene)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    GAME_ASSERT(m_currentScene->GetSceneManager());
    return m_currentScene->GetSceneManager();
}

void SceneSystem::UpdateCurrentScene(float dt)
{
    if (!m_currentScene)
    {
        // The front end and the making of a new game have no scene.
        const GameScreens* screens = GameScreens::Get();
        GAME_ASSERT(!screens->HasScreens() || screens->IsScreenActive(UIScreen_SlideShow) ||
                    screens->IsScreenActive(UIScreen_CharGen) || IntroSystem::Get()->IsCreatingPlayer() ||
                    !UniverseSystem::Get()->GetPlayerPerson());
        return;
    }
    // A scene marked this way stays current and visible, but its objects and queues get no time
    // from here.
    if (!m_currentScene->IsNeverTick())
        m_currentScene->Update(dt);
}

// Gives the same name lines as the captions. A station is named after its ship, and with the ship
// gone the name part is empty.
std::string SceneSystem::GetSceneDisplayName(Scene* scene) const
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    switch (scene->GetKind())
    {
    case Scene::KindStellar:
        return Fill("SOLAR_SYSTEM_NAME", "$NAME$", Text(scene->GetName()));
    case Scene::KindLandscape:
        return Fill("PLANET_NAME", "$NAME$", Text(scene->GetName()));
    case Scene::KindStation:
    {
        const Mobile* ship = AsMobile(scene->AsStation()->GetAssociatedShip());
        return Fill("STATION_NAME", "$NAME$", ship ? GetMobileName(ship) : "");
    }
    default:
        GAME_ASSERT_FAIL();
        return std::string();
    }
}

// --- Deleting scenes ------------------------------------------------------------------

void SceneSystem::AddSceneToDeleteList(Scene* scene)
{
    // Fixed scenes stay for the whole game; just dynamic ones may be queued.
    if (!scene || !scene->IsDynamic())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Two paths may report the same station gone (its ship deleted, the
    // station discarded); it is queued, and so deleted, once.
    if (IsScenePendingDelete(scene))
        return;
    m_scenesToDelete.push_back(scene);
}

bool SceneSystem::IsScenePendingDelete(const Scene* scene) const
{
    for (const Scene* pending : m_scenesToDelete)
        if (pending == scene)
            return true;
    return false;
}

// Goes through the queue once per tick. A scene that is current stays queued, one that is not a
// station is dropped from the queue without being deleted, and the others are deleted. The
// iterator is taken from erase each time, because erasing makes the old one invalid.
void SceneSystem::DeletePendingScenes()
{
    for (auto it = m_scenesToDelete.begin(); it != m_scenesToDelete.end();)
    {
        Scene* scene = *it;
        if (!scene->IsStation())
        {
            GAME_ASSERT_FAIL();
            it = m_scenesToDelete.erase(it);
            continue;
        }
        if (scene == m_currentScene)
        {
            // Tried again at every tick until the player has left it.
            GAME_ASSERT_FAIL();
            ++it;
            continue;
        }
        // The scene about to be deleted must not be activated afterwards, so the whole pending
        // switch is called off, the leaving of the current scene included.
        if (scene == m_requestedScene)
        {
            GAME_ASSERT_FAIL();
            m_requestedScene = nullptr;
            m_deactivateRequested = false;
        }
        // The universe forgets the station before it is freed, so that no lookup can return a
        // pointer to deleted memory.
        UniverseSystem::Get()->RemoveDynamicStation(scene->AsStation());
        if (!GameRun::Get()->ShouldQuit())
            LogMsg("Deleting scene: " + scene->GetName(), 2);
        delete scene;
        it = m_scenesToDelete.erase(it);
    }
}

// Goes through all scenes and not just the current one, because QueueDelete puts an object into
// the queue of the scene it is in.
void SceneSystem::FlushDeleteQueues()
{
    for (Scene* scene : UniverseSystem::Get()->GetAllScenes())
        scene->ProcessDeleteQueue(0.0f, false);
}

// --- Moving objects -----------------------------------------------------------------------

void SceneSystem::PlaceMobile(Mobile* mobile, const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    PhysicsSystem* physics = PhysicsSystem::Get();
    const SceneSystem* scenes = Get();
    // Without a scene system no scene counts as current, and the pose goes through the physics
    // system.
    const bool current = scenes && scenes->IsCurrentScene(mobile->GetOwnScene());
    if ((!current || mobile->Body().GetActor()))
    {
        physics->SetMobilePositionAndOrientation(mobile, position, orientation);
        return;
    }
    // An object without physics actors (or without the physics system)
    // keeps the pose on its node.
    mobile->SetStoredPosition(position);
    mobile->SetStoredRotation(orientation);
    // The stored pose is written in any case; the live node is moved as well when the object is in
    // the current scene and has one.
    if (current && mobile->GetSceneNode())
    {
        mobile->SetPosition(position);
        mobile->SetOrientation(orientation);
    }
}

// Takes the object out of its scene and leaves it in none. releaseDockSpot is true on the way to
// another scene; it is false when the object goes aboard a parent, and then its dock spot and
// entry time are left alone. An object without a scene is no error.
void SceneSystem::LeaveScene(Mobile* mobile, bool releaseDockSpot)
{
    Scene* old = mobile->GetOwnScene();
    if (!old)
        return;
    // Has to come before SetScene(nullptr): RemoveFromScanner compares the object's own scene with
    // the current one and would skip an object that has none.
    if (IsCurrentScene(old))
    {
        RemoveFromScanner(mobile, old);
        mobile->RemoveFromScene();
    }
    old->RemoveMobile(mobile);
    mobile->SetScene(nullptr);
    if (releaseDockSpot)
    {
        mobile->SetTimeEnteredScene(-1.0f);
        if (old->IsStation())
            DockSystem::Get()->ReleaseDockSpot(mobile);
    }
}

// Undoes both halves of what EnterMobile sets up, the child's parent and the parent's passenger
// entry. Without a parent it does nothing.
void SceneSystem::LeaveParent(Mobile* mobile)
{
    if (Mobile* parent = mobile->GetParent())
    {
        mobile->SetParent(nullptr);
        parent->RemovePassenger(mobile);
    }
}

namespace
{
// A position as Ogre writes a vector ("x y z", six significant digits),
// without building a string stream for every object that enters a scene.
std::string PositionText(const Ogre::Vector3& position)
{
    // With six significant digits a number takes at most 13 characters, as in -1.23457e-308. Three
    // of them, two spaces and the closing zero make 42, well within the 96 bytes.
    char text[3 * 32];
    std::snprintf(text, sizeof text, "%g %g %g", double(position.x), double(position.y), double(position.z));
    return text;
}
}

namespace
{
// A ship that entered a landscape comes down at the given pose and is
// repaired; the player's descent is recorded.
void LandShip(Ship* ship, Landscape* landscape, const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    ship->SetLanding(true);
    ship->Park(position, orientation);
    // Ships standing on a planet in a saved game come through here again while it loads; that is
    // no new descent and must not be counted as one.
    if (!SaveGames::Get()->IsLoadingSaveGame())
    {
        if (IsPilotedByPlayer(ship))
            AccomplishmentsSystem::Get()->OnPlanetDescent(landscape->GetPlanet() ? landscape->GetPlanet()->GetName()
                                                                                 : "");
        // Whoever flies a ship down to an alien planet of the story brings
        // its time line's entry to the next loading screen.
        StorySystem::Get()->OnEnterLandscape(ship, landscape);
    }
    // Landed ships are repaired, also those of a loaded game.
    if (HealthData* health = ship->GetHealthData())
        health->SetHealthFraction(1.0f);
}
}

// Every step relies on the ones before it: the object leaves its old place, is registered in the
// new scene, gets its stored pose, is built into the scene if that is current, and is then placed
// and announced. The camera and a possible scene switch follow after that. An object already in
// the scene is refused. A dock spot counts just in a station.
void SceneSystem::EnterScene(Mobile* mobile, Scene* scene, const Ogre::Vector3& position,
                             const Ogre::Quaternion& orientation, const std::string& dockSpot)
{
    if (!mobile || !scene || mobile->GetOwnScene() == scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("EnterScene: " + mobile->GetName() + " MID:" + std::to_string(mobile->GetMID()) + " -> " + scene->GetName() +
               ": " + (dockSpot.empty() ? PositionText(position) : dockSpot),
           2);
    // Giving up the old dock spot here frees it for others before a new one is taken. LeaveParent
    // covers those stepping out of a vehicle, who have a parent and no scene.
    LeaveScene(mobile, true);
    LeaveParent(mobile);
    mobile->SetScene(scene);
    scene->AddMobile(mobile);
    if (!SaveGames::Get()->IsLoadingSaveGame())
        mobile->SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
    const bool current = IsCurrentScene(scene);
    // The stored pose first: the actors the object makes start from it. An
    // object bound for a dock spot starts at the spot (the pose given is
    // unused then, and may be no rotation at all), or, refused the spot,
    // where it stood.
    const DockSpot* berth = nullptr;
    const bool toBerth = scene->IsStation() && !dockSpot.empty() && mobile->GetParentMobileMID() == 0;
    if (toBerth)
    {
        const Station* station = scene->AsStation();
        const MID occupant = station->GetDockSpotOccupant(dockSpot);
        // The object's own MID as occupant is accepted too, so one that already holds the spot can
        // be put back on it. For a spot held by another, berth stays null and the stored pose is
        // not touched.
        if (occupant == 0 || occupant == mobile->GetMID())
            berth = station->GetDockSpot(dockSpot);
    }
    if (!toBerth)
    {
        mobile->SetStoredPosition(position);
        mobile->SetStoredRotation(orientation);
    }
    else if (berth)
    {
        mobile->SetStoredPosition(berth->m_shipPosition);
        mobile->SetStoredRotation(berth->m_shipOrientation);
    }
    // Just the current scene has a scene manager and physics to build the object into; elsewhere
    // the stored pose is all it needs for now.
    if (current && !mobile->AddToScene(scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (mobile->GetParentMobileMID() == 0)
    {
        if (scene->IsStation() && !dockSpot.empty())
        {
            Station* station = scene->AsStation();
            const DockSpot* spot = station->GetDockSpot(dockSpot);
            if (!spot)
            {
                GAME_ASSERT_FAIL();
                return;
            }
            const MID occupant = station->GetDockSpotOccupant(dockSpot);
            if (occupant != 0 && occupant != mobile->GetMID())
            {
                GAME_ASSERT_FAIL();
                LogErr("EnterScene: dock spot " + dockSpot + " of " + scene->GetName() +
                           " is held by MID:" + std::to_string(occupant),
                       2);
                return;
            }
            // An object that holds the spot already keeps its entry; a free spot is noted on both
            // sides, in the station and in the object, and the two must agree.
            if (occupant == 0)
            {
                station->AssignDockSpot(dockSpot, mobile);
                mobile->SetDockSpot(dockSpot, scene->GetName());
            }
            PlaceMobile(mobile, spot->m_shipPosition, spot->m_shipOrientation);
            // A parked ship or drop ship drifts about its berth.
            mobile->Park(spot->m_shipPosition, spot->m_shipOrientation);
        }
        else
            PlaceMobile(mobile, position, orientation);
    }
    // In the current scene the object is activated at once and shown in the rooms and on the
    // scanner. In any other it is just told that it has entered.
    if (current)
    {
        mobile->OnSceneActivated(scene);
        if (scene->IsStation())
            RoomSystem::Get()->UpdateMobileVisibility(mobile);
        const CameraSystem* cameras = CameraSystem::Get();
        // The scanner needs a viewer standing in this same scene. A watched MID of 0, or a watched
        // object that is elsewhere, gives none, and the new object is not listed.
        Mobile* viewer = cameras->GetWatchedMID() != 0 ? scene->GetMobile(cameras->GetWatchedMID()) : nullptr;
        if (Hud* scanner = ShownScanner(); scanner && viewer)
            scanner->AddToScanner(mobile, viewer);
    }
    else
        mobile->OnSceneEntered(scene);
    Ship* ship = mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr;
    if (ship && scene->IsLandscape())
        LandShip(ship, scene->AsLandscape(), position, orientation);
    // Counts for the player as pilot; ships flown by others do not add to the visited star
    // systems.
    if (ship && scene->IsStellar() && IsPilotedByPlayer(ship))
        AccomplishmentsSystem::Get()->OnStellarVisited(scene->GetName());
    CameraSystem* cameras = CameraSystem::Get();
    // The game follows the watched object. If its new scene is current, the camera is attached to
    // it again; if not, the current scene is asked to go and this one to come, which Tick does
    // after the fade.
    if (cameras->IsWatchingMID(mobile->GetMID()))
    {
        if (current)
            cameras->AttachCameraToWatched();
        else
        {
            RequestDeactivateCurrentScene();
            RequestActivateScene(scene->GetName(), scene->GetKind());
        }
    }
    if (ship)
        if (Engine* engine = EngineOf(ship))
            engine->ResetControls(true);
    // Linked at the end, when the wormhole already belongs to its scene.
    if (mobile->IsMobileType(MobileType_Wormhole))
        WormholeSystem::Get()->RegisterWormholeLink(mobile->AsWormhole());
}

void SceneSystem::EnterSceneByName(const std::string& sceneName, Mobile* mobile, int kind,
                                   const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    UniverseSystem* universe = UniverseSystem::Get();
    // A kind out of range and an unknown name both end as a null scene, which EnterScene refuses
    // with an assertion. The object then stays where it was.
    Scene* scene =
        kind >= Scene::KindStellar && kind <= Scene::KindStation ? universe->GetScene(kind, sceneName, false) : nullptr;
    EnterScene(mobile, scene, position, orientation, std::string());
}

// Persons and vehicles may ride in something else. Other types answer false; for a ship, a null
// object or a type out of range the question itself is taken as an error and asserts.
bool SceneSystem::CanEnterMobile(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const int type = mobile->GetMobileType();
    if (type < MobileType_None || type > MobileType_Last)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (type == MobileType_Ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return type == MobileType_Person || type == MobileType_Vehicle;
}

void SceneSystem::EnterMobile(Mobile* parent, Mobile* child)
{
    if (!parent || !child || !CanEnterMobile(child))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A dying person stays where it is: taken out of its scene it would be
    // nowhere, never updated and never deleted.
    if (child->IsMobileType(MobileType_Person) &&
        static_cast<Person*>(child)->GetActionData()->IsActionRequested(ActionType_Die))
        return;
    // The false keeps the dock spot, in contrast to a move to another scene. Both old ties are cut
    // before the new parent is set, so the child is not listed in two places.
    LeaveScene(child, false);
    LeaveParent(child);
    // Actions requested while the person stood in the scene are not carried on aboard.
    if (child->IsMobileType(MobileType_Person))
        ActionSystem::Get()->CancelActionRequests(static_cast<Person*>(child));
    child->SetParent(parent);
    parent->AddPassenger(child);
    // -1 marks an object that is in no scene, the same value LeaveScene sets.
    child->SetTimeEnteredScene(-1.0f);
}

// An object in a scene waits in that scene's queue; a passenger has no scene and waits in the
// queue of the void stellar instead. One with neither a scene nor a parent asserts and is not
// queued.
void SceneSystem::QueueDelete(Mobile* mobile, float seconds)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (Scene* scene = mobile->GetOwnScene())
    {
        // Leaves the scanner right away, although the deletion itself may be seconds off.
        RemoveFromScanner(mobile, m_currentScene);
        scene->QueueDelete(mobile, seconds);
        return;
    }
    if (mobile->GetParent())
    {
        // Taken off the passenger list first, or the parent would keep a pointer to an object that
        // is about to be deleted.
        LeaveParent(mobile);
        UniverseSystem* universe = UniverseSystem::Get();
        Scene* voidScene = universe->GetStellar(kVoidStellar, false);
        if (!voidScene)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // Not registered there: the queue finds it through the universe.
        voidScene->QueueDelete(mobile, seconds);
        return;
    }
    GAME_ASSERT_FAIL();
}

bool SceneSystem::IsInsideMobile(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Mobile* parent = mobile->GetParent();
    if (!parent)
        return false;
    // The tie has two ends, the child's parent and the parent's passenger list; this checks that
    // they agree.
    GAME_ASSERT(parent->HasPassenger(const_cast<Mobile*>(mobile)));
    return true;
}

bool SceneSystem::IsInsideMobileByMID(const Mobile* mobile, MID parent) const
{
    // IsInsideMobile has to be asked first: it answers false when there is no parent to take the
    // MID from.
    return IsInsideMobile(mobile) && mobile->GetParent()->GetMID() == parent;
}

bool SceneSystem::IsInsideParent(const Mobile* mobile, const Mobile* parent) const
{
    return parent && IsInsideMobileByMID(mobile, parent->GetMID());
}

Mobile* SceneSystem::GetParentMobile(const Mobile* mobile) const
{
    return mobile ? mobile->GetParent() : nullptr;
}

// Climbs to the outermost object. For a person in a vehicle that is aboard a ship the answer is
// the ship; an object without a parent is its own root, and null stays null.
Mobile* SceneSystem::GetRootMobile(Mobile* mobile) const
{
    while (mobile && mobile->GetParent())
        mobile = mobile->GetParent();
    return mobile;
}

bool SceneSystem::IsInsideShip(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Looks one level up and no further. A person in a vehicle that is aboard a ship is not inside
    // the ship by this test, though GetRootMobile would return that ship.
    return mobile->GetParent() && mobile->GetParent()->IsMobileType(MobileType_Ship);
}

// --- Vehicles ------------------------------------------------------------------------------

void SceneSystem::EnterShip(Mobile* person, MID shipMID)
{
    Scene* scene = person ? person->GetOwnScene() : nullptr;
    // The ship is looked up in the person's own scene, so nobody can board a ship that is
    // somewhere else.
    Mobile* ship = scene ? scene->GetShip(shipMID) : nullptr;
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("EnterShip: " + person->GetName() + " to " + ship->GetName() + " in " + scene->GetName(), 2);
    EnterMobile(ship, person);
    CameraSystem* cameras = CameraSystem::Get();
    // The view and the engine hum follow whoever the camera watches. The controls pass to the ship
    // just when that person was the one controlled, so watching somebody else board changes no
    // control.
    if (cameras->IsWatchingMID(person->GetMID()))
    {
        cameras->Watch(ship->GetMID());
        if (IsControlledByPlayer(person))
            PlayerControl::Get()->SetControlledMobile(ship, true);
        if (Engine* engine = EngineOf(ship->AsShip()))
            engine->StartEngineHum();
    }
}

// The ship and its scene are read at the top, because EnterScene takes the person off the ship and
// the parent link is then gone.
void SceneSystem::ExitShip(Mobile* person)
{
    Mobile* ship = person ? person->GetParent() : nullptr;
    Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    if (!ship || !ship->IsMobileType(MobileType_Ship) || !scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("ExitShip: " + person->GetName() + " from " + ship->GetName() + " in " + scene->GetName(), 2);
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    const DockSpot* spot = scene->IsStation() ? scene->AsStation()->GetDockSpot(ship->GetDockSpotName()) : nullptr;
    // In a station the dock spot says where its people step out. Anywhere else the person comes
    // out beside the ship.
    if (spot)
    {
        position = spot->m_personExitPosition;
        orientation = spot->m_personExitOrientation;
    }
    else
    {
        GAME_ASSERT(!scene->IsStation());
        position = ship->GetPosition();
        orientation = ship->GetOrientation();
        if (scene->GetName() != kExitAtShipScene)
            position.x += kShipExitOffset;
        float height = 0.0f;
        // The ground is measured after the step to the side, at the place where the person will
        // stand. A ship at x 100 gives x 105; with terrain at 12 there and a GetHeight() of 2, y
        // becomes 14. If no height is found, the ship's own y stays.
        if (scene->IsLandscape() && scene->AsLandscape()->InqTerrainHeight(position.x, position.z, height))
            position.y = height + person->GetHeight();
    }
    EnterScene(person, scene, position, orientation, std::string());
    CameraSystem* cameras = CameraSystem::Get();
    // Boarding moved the camera to the ship, so it is the ship that is asked about here. The
    // camera and the controls then go back to the person, and the ship's hum and boost sounds end.
    if (cameras->IsWatchingMID(ship->GetMID()))
    {
        cameras->Watch(person->GetMID());
        PlayerControl::Get()->SetControlledMobile(person, true);
        if (Engine* engine = EngineOf(ship->AsShip()))
        {
            engine->StopEngineHum(0.0f);
            engine->StopSpeedBoostSound(false);
        }
    }
}

// Takes the ship this person flies from a station or a planet out into the star system around it.
// A ship that is already in a star system, or in no scene, is refused.
void SceneSystem::LaunchShip(Mobile* person)
{
    Mobile* flown = person ? FlightSystem::Get()->GetShipOfPilot(person, true) : nullptr;
    Ship* ship = flown ? flown->AsShip() : nullptr;
    Scene* scene = ship ? ship->GetOwnScene() : nullptr;
    if (!scene || scene->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Stellar* stellar = nullptr;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    if (scene->IsStation())
    {
        // The station fills in the star system and the pose. No dock spot is passed on, and
        // leaving the station inside EnterScene gives up the one the ship held.
        scene->AsStation()->GetShipPlacement(orientation, position, stellar);
        EnterScene(ship, stellar, position, orientation, std::string());
    }
    else if (scene->IsLandscape())
    {
        scene->AsLandscape()->GetLaunchPoint(stellar, position, orientation);
        if (stellar)
            EnterScene(ship, stellar, position, orientation, std::string());
        else
            GAME_ASSERT_FAIL();  // a planet outside every star system: the ship stays
    }
    else
        GAME_ASSERT_FAIL();
    // Out in space the ship flies straight on at a quarter of its top speed.
    ship->Body().SetTurnRates(0.0f, 0.0f, 0.0f);
    // A top speed of 400 gives a speed of 100. A ship without an engine just has its turning
    // stopped.
    if (const Engine* engine = EngineOf(ship))
        ship->Body().SetVelocity(engine->GetMaxSpeed() * 0.25f);
    CameraSystem* cameras = CameraSystem::Get();
    if (cameras->IsWatchingMID(ship->GetMID()))
        cameras->SetResetShipView(true);
}

void SceneSystem::LaunchPilotShip(Person* pilot)
{
    LaunchShip(pilot);
}

// Puts a person aboard a drop ship. Unlike EnterShip it does not pass on the controls: the person
// stays the controlled object, which ExitDropShip relies on.
void SceneSystem::EnterDropShip(Mobile* person, MID dropShipMID)
{
    Mobile* dropShip = UniverseSystem::Get()->GetMobile(dropShipMID);
    if (!person || !dropShip || !dropShip->IsMobileType(MobileType_DropShip))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CameraSystem* cameras = CameraSystem::Get();
    if (cameras->IsWatchingMID(person->GetMID()) && IsMobileInCurrentScene(dropShip))
    {
        LogMsg("EnterDropShip: player -> " + dropShip->GetName(), 2);
        // The view stays where it was: the watch camera looks at the drop
        // ship from the player's last view.
        const bool hasCamera = cameras->GetCameraNode() != nullptr;
        // Read before Watch changes the camera operator, and put back at the end, so that the view
        // does not jump.
        const Ogre::Vector3 cameraPosition = hasCamera ? cameras->GetCameraPosition() : Ogre::Vector3::ZERO;
        cameras->Watch(dropShipMID);
        CameraOperator* camera = cameras->GetCurrentOperator();
        if (!camera || camera->GetType() != CameraOperator_Watch)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        static_cast<WatchCam*>(camera)->DetachMode(dropShipMID);
        if (hasCamera)
            cameras->GetCameraNode()->_setDerivedPosition(cameraPosition);
    }
    // Boarding comes last, so the camera has already moved on to the drop ship when the person is
    // taken out of the scene.
    EnterMobile(dropShip, person);
}

void SceneSystem::ExitDropShip(Mobile* person)
{
    Mobile* dropShip = person ? person->GetParent() : nullptr;
    Scene* scene = dropShip ? dropShip->GetOwnScene() : nullptr;
    if (!dropShip || !dropShip->IsMobileType(MobileType_DropShip) || !scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    const DockSpot* spot = scene->IsStation() ? scene->AsStation()->GetDockSpot(dropShip->GetDockSpotName()) : nullptr;
    if (spot)
    {
        position = spot->m_personExitPosition;
        orientation = spot->m_personExitOrientation;
    }
    else
    {
        GAME_ASSERT(!scene->IsStation());
        // One and a half radii along x keep the person clear of the hull: a radius of 10 puts him
        // 15 units from the centre.
        position = dropShip->GetPosition() + Ogre::Vector3(dropShip->GetBoundingRadius() * 1.5f, 0.0f, 0.0f);
        orientation = dropShip->GetOrientation();
    }
    EnterScene(person, scene, position, orientation, std::string());
    // Asks about the controls and not the camera, because the controls stayed with the person for
    // the whole ride.
    if (IsControlledByPlayer(person))
    {
        LogMsg("ExitDropShip: player from " + dropShip->GetName() + " to " + scene->GetName(), 2);
        CameraSystem::Get()->Watch(person->GetMID());
    }
}

// Gathers what both ways into a station need: a station ship with a dock, the station that bears
// the ship's name, and a vehicle that has a dock spot assigned. If one is missing it asserts and
// returns null, and the callers then do nothing.
Station* SceneSystem::StationToEnter(Ship* stationShip, Mobile* vehicle) const
{
    Station* station = stationShip && stationShip->GetDock()
                           ? UniverseSystem::Get()->GetStation(stationShip->GetName(), false)
                           : nullptr;
    if (!station || !vehicle || vehicle->GetDockSpotName().empty())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return station;
}

void SceneSystem::EnterStation(Ship* stationShip, Ship* ship)
{
    Station* station = StationToEnter(stationShip, ship);
    if (!station)
        return;
    // The pull and the ship's own speed end while it is still outside; the scene change then
    // starts from a ship at rest.
    stationShip->StopPullingIn(ship);
    ship->Body().SetVelocity(0.0f);
    // The spot gives the pose; no rotation at all stands for "none given".
    EnterScene(ship, station, Ogre::Vector3::ZERO, Ogre::Quaternion::ZERO, ship->GetDockSpotName());
    // Both calls come after EnterScene, when the ship is already inside; the docking is closed as
    // the last step.
    FleetSystem::Get()->OnPlayerShipEntersStation(ship, stationShip);
    DockSystem::Get()->CancelDocking(stationShip, ship);
}

void SceneSystem::DockShip(Ship* carrier, Ship* ship)
{
    EnterStation(carrier, ship);
    // Home again, a computer's ship is made whole.
    FleetSystem::Get()->RestoreShip(ship);
}

// Sets the position outright but turns by degrees, by turnFraction of the way per call. A fraction
// of 0 or less leaves the heading as it is.
void SceneSystem::PullShip(Ship* ship, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                           float turnFraction)
{
    PhysicsSystem* physics = PhysicsSystem::Get();
    physics->SetMobilePosition(position, ship);
    if (turnFraction > 0.0f)
        physics->TurnMobileTowards(orientation, ship, turnFraction);
}

// Lists the other ships of this ship's fleet that are on their way back to the carrier. The list
// is empty when the ship has no fleet or the fleet's home base is another ship.
std::vector<Ship*> SceneSystem::GetFleetShipsComingHome(Ship* carrier, Ship* ship)
{
    std::vector<Ship*> members;
    FleetSystem* fleets = FleetSystem::Get();
    const Fleet* fleet = fleets->GetShipFleet(ship);
    if (!fleet || fleets->FindFleetByHomeBase(carrier->GetMID(), false) != fleet)
        return members;
    const Scene* stellar = carrier->GetOwnScene();
    if (!stellar || !stellar->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return members;
    }
    const int comingHome = GetEnum(EnumMap::ActivityType, "ReturnToHomeBase");
    for (MID mid : fleet->GetShips())
    {
        // The ship itself is left out, and members in another scene are not found here and are
        // skipped.
        Mobile* member = mid != ship->GetMID() ? stellar->GetMobile(mid) : nullptr;
        if (!member || !member->IsMobileType(MobileType_Ship))
            continue;
        Mobile* pilot = UniverseSystem::Get()->GetMobile(member->AsShip()->GetPilotMID());
        if (!pilot || !pilot->IsMobileType(MobileType_Person))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // What a ship is doing is known from its pilot's activity, so a member without a person as
        // pilot cannot be judged and is passed over.
        const ActivityData* activity = pilot->AsPerson()->GetActivityData();
        if (activity && activity->GetActivityType() == comingHome)
            members.push_back(member->AsShip());
    }
    return members;
}

void SceneSystem::OnShipLaunched(Ship* ship)
{
    // A ship that is out again must not stay on its fleet's recall list; a ship without a fleet
    // needs nothing.
    if (Fleet* fleet = FleetSystem::Get()->GetShipFleet(ship))
        fleet->RemoveShipToRecall(ship->GetMID());
}

bool SceneSystem::IsTroop(const Mobile* mobile) const
{
    // The type is tested before AsPerson is used. The cast is needed because AsPerson is not
    // const; a null object is no troop.
    return mobile && mobile->IsMobileType(MobileType_Person) && const_cast<Mobile*>(mobile)->AsPerson()->IsTroop();
}

void SceneSystem::DropShipEnterStation(Ship* stationShip, Mobile* dropShip)
{
    Station* station = StationToEnter(stationShip, dropShip);
    if (!station)
        return;
    // A drop ship has no pull, fleet or docking to wind up here, so stopping it and entering at
    // its spot is enough. The zero rotation again means that the spot gives the pose.
    dropShip->Body().SetVelocity(0.0f);
    EnterScene(dropShip, station, Ogre::Vector3::ZERO, Ogre::Quaternion::ZERO, dropShip->GetDockSpotName());
}
