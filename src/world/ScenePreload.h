#pragma once
#include <list>
#include <string>

namespace Ogre
{
class Entity;
class SceneNode;
}
class Mobile;
class Scene;

// Loading a scene's assets after it became current: one mesh or material a
// frame, shown in front of the camera, then a sweep of the camera around and
// up, so that the first frames of play do not stall. Fades keep the screen
// dark while it runs.
class ScenePreload
{
public:
    explicit ScenePreload(Scene& scene);
    ScenePreload(const ScenePreload&) = delete;
    ScenePreload& operator=(const ScenePreload&) = delete;

    // The ship templates come from the objects' side: the coordinator
    // installs the look-up at start-up (GameSystem::InstallHooks). Without
    // it a star system loads only the assets of its own objects.
    using ShipTemplateFinder = const Mobile* (*)(const std::string& templateName);
    static void SetShipTemplateFinder(ShipTemplateFinder finder) { s_findShipTemplate = finder; }

    // Lists the assets of the scene's objects (none for a scene that never
    // ticks; Scene::CollectMobileAssets adds them), and in a star system
    // those of the ships the factions send.
    void StartPreloadSceneAssets();
    // An asset used by several objects is listed (and shown) once for each.
    void AddMesh(const std::string& mesh);
    void AddMaterial(const std::string& material);
    // One step; true while preloading goes on (the frame does nothing else).
    bool PreloadSceneAssets();
    // On deactivation: no preloading done for the next visit yet.
    void Reset();
    bool IsPreloading() const { return m_preloading; }
    void SetPreloading(bool preloading) { m_preloading = preloading; }
    float GetTimePreloadDone() const { return m_timePreloadDone; }
    const std::list<std::string>& GetPreloadMeshes() const { return m_preloadMeshes; }
    const std::list<std::string>& GetPreloadMaterials() const { return m_preloadMaterials; }

private:
    // Places the preloading node on the camera's line of sight, far enough
    // for the largest of its entities to be seen whole.
    void PlacePreloadNode(Ogre::SceneNode* node, float radius);

    static ShipTemplateFinder s_findShipTemplate;

    Scene& m_scene;
    bool m_preloading = false;
    float m_preloadHeading = 0.0f;
    float m_preloadPitch = 0.0f;
    float m_timePreloadDone = -1.0f;
    std::list<std::string> m_preloadMeshes;
    std::list<std::string> m_preloadMaterials;
};
