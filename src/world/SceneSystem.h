#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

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
    bool IsStationActive() const;

    // Asks for the current scene to be left; carried out behind a fade.
    void RequestDeactivateCurrentScene();
    bool IsDeactivateCurrentSceneRequested() const { return m_deactivateRequested; }

private:
    Scene* m_currentScene = nullptr;
    bool m_deactivateRequested = false;
};
