#pragma once
#include <list>
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/Singleton.h"
#include "core/TimeSystem.h"
#include "core/XML.h"
#include "travel/VehicleMoves.h"

namespace Ogre
{
class SceneManager;
}
class Mobile;
class Person;
class Scene;
class Ship;
class Station;

// Decides which scene is current, switches scenes behind a fade, moves
// objects between scenes and vehicles, and deletes station scenes whose
// station is gone. Scenes belong to the universe; the scene system borrows
// them.
class SceneSystem : public XML, public Singleton<SceneSystem>, public VehicleMoves
{
public:
    // The system itself; VehicleMoves::Get() gives its interface.
    using Singleton<SceneSystem>::Get;

    // Seconds of the fade to black before a switch (longer in a dream), and
    // of the fade back in.
    static constexpr float kFadeOutSeconds = 0.6f;
    static constexpr float kDreamFadeOutSeconds = 2.0f;
    static constexpr float kFadeInSeconds = 3.0f;

    SceneSystem();
    ~SceneSystem() override;

    void Init();
    void Tick(float dt);

    // Requests: carried out at the scene system's tick after the fade.
    Scene* RequestActivateScene(const std::string& name, int kind);
    void RequestDeactivateCurrentScene();
    void ProcessSceneRequests();
    // Scene requests wait that many seconds from now (a dream's end lets
    // its last sound play out over the dark screen).
    void SetSwitchDelay(float seconds) { m_switchHeldUntil = RealNow() + seconds; }
    bool IsDeactivateRequested() const { return m_deactivateRequested; }
    bool IsDeactivateCurrentSceneRequested() const { return m_deactivateRequested; }
    Scene* GetRequestedScene() const { return m_requestedScene; }
    void ActivateScene(Scene* scene);
    void DeactivateCurrentScene();

    // The current scene, null between scenes.
    Scene* GetCurrentScene() const { return m_currentScene; }
    bool HasCurrentScene() const { return m_currentScene != nullptr; }
    bool IsCurrentScene(const Scene* scene) const override;
    bool IsMobileInCurrentScene(const Mobile* mobile) const;
    bool IsMobileInCurrentSceneByMID(MID mid) const;
    bool IsStationActive() const;
    // The Ogre scene manager of the current scene; an assertion without one.
    Ogre::SceneManager* GetSceneManager() const;
    void UpdateCurrentScene(float dt);
    // The player-visible name of a scene.
    std::string GetSceneDisplayName(Scene* scene) const;
    // Makes a scene current without the switch (test worlds that build
    // their scene by hand).
    void SetCurrentScene(Scene* scene) { m_currentScene = scene; }

    // Station scenes whose station ship is gone, deleted at the next tick.
    void AddSceneToDeleteList(Scene* scene);
    bool IsScenePendingDelete(const Scene* scene) const;
    void DeletePendingScenes();
    void ClearScenesToDelete() { m_scenesToDelete.clear(); }
    // Runs every scene's delete queue once (objects whose delay is over go).
    void FlushDeleteQueues();

    // Moving objects: into a scene (at a station dock spot when one is
    // named), into another object, and to their deletion.
    void EnterScene(Mobile* mobile, Scene* scene, const Ogre::Vector3& position,
                    const Ogre::Quaternion& orientation = Ogre::Quaternion::IDENTITY,
                    const std::string& dockSpot = std::string());
    void EnterSceneByName(const std::string& sceneName, Mobile* mobile, int kind, const Ogre::Vector3& position,
                          const Ogre::Quaternion& orientation);
    void EnterMobile(Mobile* parent, Mobile* child);
    bool CanEnterMobile(const Mobile* mobile) const;
    void QueueDelete(Mobile* mobile, float seconds);
    bool IsInsideMobile(const Mobile* mobile) const;
    bool IsInsideMobileByMID(const Mobile* mobile, MID parent) const;
    bool IsInsideParent(const Mobile* mobile, const Mobile* parent) const;
    Mobile* GetParentMobile(const Mobile* mobile) const;
    Mobile* GetRootMobile(Mobile* mobile) const;
    bool IsInsideShip(const Mobile* mobile) const;
    // Vehicles.
    void EnterShip(Mobile* person, MID ship);
    void ExitShip(Mobile* person);
    // The ship the person flies leaves its station or planet for the star
    // system outside, at a quarter of its top speed.
    void LaunchShip(Mobile* person);
    void LaunchPilotShip(Person* pilot) override;
    void EnterDropShip(Mobile* person, MID dropShip) override;
    void ExitDropShip(Mobile* person);
    // A ship (or drop ship) holding a dock spot of the station ship's station
    // moves from space into the station's interior, onto its spot.
    void EnterStation(Ship* stationShip, Ship* ship);
    void DropShipEnterStation(Ship* stationShip, Mobile* dropShip);
    // What the docks ask of ships coming in and going out.
    void DockShip(Ship* carrier, Ship* ship) override;
    void PullShip(Ship* ship, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                  float turnFraction) override;
    std::vector<Ship*> GetFleetShipsComingHome(Ship* carrier, Ship* ship) override;
    void OnShipLaunched(Ship* ship) override;
    bool IsTroop(const Mobile* mobile) const override;

    // Puts an object at a pose: through its physics actors while it is in
    // the current scene, else into its stored pose.
    static void PlaceMobile(Mobile* mobile, const Ogre::Vector3& position, const Ogre::Quaternion& orientation);

private:
    // The first step of every move: out of the old scene (and, with
    // releaseDockSpot, off a station dock spot) and out of the old parent.
    void LeaveScene(Mobile* mobile, bool releaseDockSpot);
    void LeaveParent(Mobile* mobile);
    void ShowCaptions(Scene* scene);
    // The station of the station ship, for a ship or drop ship that holds a
    // dock spot there; null (with an assertion) otherwise.
    Station* StationToEnter(Ship* stationShip, Mobile* vehicle) const;

    std::list<Scene*> m_scenesToDelete;
    Scene* m_currentScene = nullptr;
    bool m_deactivateRequested = false;
    float m_switchHeldUntil = -1.0f;
    Scene* m_requestedScene = nullptr;
};
