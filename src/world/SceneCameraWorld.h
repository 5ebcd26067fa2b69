#pragma once
#include "render/CameraWorld.h"

class Scene;

// The current scene of the game as the cameras see it: objects looked up by
// MID among the scene's objects, their nodes through their entities,
// collision queries through the detect system on the scene's physics, sounds
// through the sound system.
class SceneCameraWorld : public CameraWorld
{
public:
    explicit SceneCameraWorld(Scene* scene) : m_scene(scene) {}

    // The scene system calls these when a scene becomes current and when it
    // is left: the camera system then works in that scene, or in none. The
    // scene is handed over before it builds its place (a landscape makes a
    // camera for its terrain then), and the watched object gets its camera
    // once the place is built.
    static void OnSceneActivating(Scene* scene);
    static void OnSceneActivated(Scene* scene);
    static void OnSceneDeactivated();

    // Asks the scene system to leave the current scene, if any, for the
    // scene that holds the object; false when the object is in no scene.
    static bool RequestSceneSwitchTo(MID mid);

    Scene* GetScene() const { return m_scene; }

    Ogre::SceneManager* GetSceneManager() const override;
    int GetKind() const override;
    bool IsActive() const override;
    std::vector<std::string> GetCompositors() const override;
    void OnCameraCreated() override;
    void OnCameraAttached() override;
    Ogre::CompositorInstance::Listener* GetScriptListener() const override;
    float GetCharacterScale() const override;
    bool FindObject(MID mid, CameraTarget& target) const override;
    bool GetShipMotion(MID mid, CameraShipMotion& motion) const override;
    void PlaceObject(MID mid, const Ogre::Vector3& position) override;
    void OrientObject(MID mid, const Ogre::Quaternion& orientation) override;
    void PlayCutsceneSound(const std::string& file, float volume) override;
    MID FindPersonByName(const std::string& name) const override;
    MID GetPlayerPersonMID() const override;
    const CameraSceneSettings& GetSettings() const override;
    bool HasStablePoints() const override;
    bool IsFlightInstructionRunning() const override;
    Ogre::Light* CreatePointLight(Ogre::SceneNode* node, const std::string& name, float range, bool castShadows,
                                  const Ogre::ColourValue& diffuse) override;
    bool CastRayDown(const Ogre::Vector3& from, float& distance) const override;
    bool SweepSphere(const Ogre::Vector3& start, const Ogre::Vector3& motion, float radius, Ogre::Vector3& hitPoint,
                     std::string& hitName) const override;
    bool HasStaticObstacle(const Ogre::Vector3& centre, float radius) const override;
    bool GetGroundHeight(float x, float z, bool includeWater, float& height) const override;
    bool RequestSceneOf(MID mid) override;
    void PlayFootstep(MID mid, bool left) override;
    void AlignToSlope(MID mid, float dt) override;

private:
    // The object of that MID when it stands in this scene.
    class Mobile* FindMobile(MID mid) const;
    // The same, asserting when the object is not there.
    class Mobile* FindMobileToMove(MID mid) const;
    // The person of that MID when it stands in this scene.
    class Person* FindPerson(MID mid) const;

    Scene* m_scene;
};
