#pragma once
#include <list>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"
#include "world/Scene.h"

class Mobile;
class Scene;

// The active scene, entering and leaving scenes, and scene switches.
class SceneSystem : public XML, public Singleton<SceneSystem>
{
public:
    SceneSystem();
    ~SceneSystem() override;

    void Init();
    void Tick(float dt);

    Scene* GetCurrentScene() const { return m_currentScene; }
    void SetCurrentScene(Scene* scene) { m_currentScene = scene; }
    bool IsCurrentScene(const Scene* scene) const { return scene && scene == m_currentScene; }
    bool IsStationActive() const;
    // The Ogre scene manager of the current scene; an assertion without one.
    Ogre::SceneManager* GetSceneManager() const;

    // Asks for the current scene to be left; carried out behind a fade.
    void RequestDeactivateCurrentScene();
    bool IsDeactivateCurrentSceneRequested() const { return m_deactivateRequested; }
    // Queues a scene for activation (kind 1 stellar, 2 landscape, 3 station).
    void RequestActivateScene(const std::string& name, int kind);
    // Carries out a requested deactivation, then a requested activation.
    void ProcessSceneRequests();
    void DeactivateCurrentScene();
    void ActivateScene(Scene* scene);

    // Moves an object into a scene, out of its old scene or parent.
    void EnterScene(Mobile* mobile, Scene* scene, const Ogre::Vector3& position);
    // Puts a person inside a parent object.
    void EnterMobile(Mobile* mobile, Mobile* parent);
    // The person boards the ship; the ship's controls and cameras come with
    // the ships.
    void EnterShip(Mobile* person, MID ship);
    Mobile* GetRootMobile(Mobile* mobile) const;
    void QueueDelete(Mobile* mobile, float delay);

    // Station scenes waiting for deletion.
    void QueueSceneDelete(Scene* scene) { m_scenesToDelete.push_back(scene); }
    void ClearScenesToDelete() { m_scenesToDelete.clear(); }
    void DeletePendingScenes();
    // Holds objects taken out of their parent on their way to deletion.
    Scene* GetVoidScene() const { return m_voidScene.get(); }

private:
    // Makes and destroys the current scene's physics world.
    static void CreateScenePhysics(Scene* scene);
    static void DestroyScenePhysics(Scene* scene);
    void TakeOut(Mobile* mobile);
    // The render and physics side of a scene coming in and going out.
    void LoadScene(Scene* scene);
    void UnloadScene(Scene* scene);

    Scene* m_currentScene = nullptr;
    bool m_deactivateRequested = false;
    std::string m_activateName;
    int m_activateKind = 0;
    std::list<Scene*> m_scenesToDelete;
    std::unique_ptr<Scene> m_voidScene;
};
