#pragma once
#include <memory>
#include <string>

#include <OgreVector.h>

#include "core/XML.h"

namespace Ogre
{
class Camera;
class SceneManager;
class SceneNode;
class Viewport;
}
class GalaxyModel;

// The 3D scene behind the galaxy map: a scene manager of its own with a sky,
// the model of the galaxy being viewed, and a camera that orbits the galaxy's
// middle (yaw and pitch in degrees, distance in world units). The camera
// glides to the targets it is given, all three values arriving together;
// turning and zooming by hand step it while it rests. The scene is built when
// the map shows and torn down a frame after it hides, by the scene tick.
class GalaxyView3D
{
public:
    static inline const std::string kSceneManagerName = "Galaxy View Scene Manager";
    static inline const std::string kCameraName = "Galaxy View Camera";
    static inline const std::string kRootName = "GalaxyView3D";
    static inline const std::string kSkyMaterial = "SkyBox/galaxyview";
    // The home galaxy: routes and faction commands work only there.
    static inline const std::string kHomeGalaxy = "Virgo";
    // The speed of the largest of the three values in a glide, per second.
    static constexpr float kGlideSpeed = 40.0f;

    GalaxyView3D();
    ~GalaxyView3D();
    GalaxyView3D(const GalaxyView3D&) = delete;
    GalaxyView3D& operator=(const GalaxyView3D&) = delete;

    // true builds the scene; false asks for its teardown.
    void SetActive(bool active);
    void RequestDestroy() { m_destroyRequested = true; }
    bool IsDestroyRequested() const { return m_destroyRequested; }
    // Carries out a requested teardown; nothing without one.
    void DestroyScene();
    void Update(float dt);
    // Builds the model of the galaxy in place of the one shown.
    void ShowGalaxy(const std::string& galaxy);
    void SetSkyOrientation(float yaw, float pitch);

    void CreateScene();
    void CreateCamera();
    void CreateViewport();
    void CreateModel();
    void DestroySceneManager();
    void DestroyCamera();
    void DestroyViewport();
    void DestroyModel();

    Ogre::SceneManager* GetSceneManager() const { return m_sceneManager; }
    Ogre::Camera* GetCamera() const { return m_camera; }
    Ogre::Viewport* GetViewport() const { return m_viewport; }
    // The window's viewports were removed by someone else.
    void ForgetViewport() { m_viewport = nullptr; }
    GalaxyModel* GetModel() const { return m_model.get(); }
    const std::string& GetGalaxyName() const { return m_galaxyName; }
    const Ogre::Vector3& GetCentre() const { return m_centre; }

    // --- The camera ---
    // The whole galaxy from above its middle, facing the galaxy's own way
    // when setYaw; without glide the camera jumps.
    void FrameGalaxy(bool glide, bool setYaw);
    void FocusOnPlanet(const std::string& planet, bool glide);
    void FocusOnStellarFar(const std::string& stellar, bool glide);
    void FocusOnPortal(MID portal);
    // Steps taken by hand: only while the camera rests, target and current
    // value together.
    void RotateYaw(float degrees);
    void RotatePitch(float degrees);
    void Zoom(float amount);
    bool IsCameraMoving() const;
    float GetYawError() const;
    float GetPitchError() const;
    float GetDistanceError() const;
    float GetCameraTravelTime() const;
    void StepCamera(float dt);
    void ClampCamera();
    void ApplyCamera();
    void UpdateCamera(float dt);
    // Where the camera is heading, and where it is.
    void SetCameraTarget(float yaw, float pitch, float distance);
    void SetCameraNow(float yaw, float pitch, float distance);
    float GetYaw() const { return m_yaw; }
    float GetPitch() const { return m_pitch; }
    float GetDistance() const { return m_distance; }
    float GetTargetYaw() const { return m_targetYaw; }
    float GetTargetPitch() const { return m_targetPitch; }
    float GetTargetDistance() const { return m_targetDistance; }

    // --- Marks, pings and routes on the model ---
    void MarkEnemyPlanet(const std::string& planet);
    void ClearEnemyMark();
    void MarkFriendlyPlanet(const std::string& planet);
    void ClearFriendlyMark();
    void PingMobile(MID portal);
    void ClearEnemyPing();
    // Kind 1: a planet name.
    void ShowPathArrows(int startKind, const std::string& start, int endKind, const std::string& end);
    void ClearPathArrows();
    // The wormhole lines swell and shrink while an energy fluctuation is in
    // the news.
    void StartEnergyFluctuation();
    bool IsEnergyFluctuating() const { return m_energyFluctuation; }
    void UpdateEnergyFluctuation();

private:
    // The heading of a point seen from the galaxy's middle: 0 along +z.
    static float HeadingOf(const Ogre::Vector3& position);
    // False, with a report, while there is no model.
    bool HasModel() const;

    bool m_destroyRequested = false;
    Ogre::SceneManager* m_sceneManager = nullptr;
    Ogre::SceneNode* m_root = nullptr;
    Ogre::Camera* m_camera = nullptr;
    Ogre::SceneNode* m_cameraNode = nullptr;
    Ogre::SceneNode* m_eyeNode = nullptr;
    Ogre::Vector3 m_centre = Ogre::Vector3::ZERO;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_distance = 0.0f;
    float m_targetYaw = 0.0f;
    float m_targetPitch = 0.0f;
    float m_targetDistance = 0.0f;
    Ogre::Viewport* m_viewport = nullptr;
    std::unique_ptr<GalaxyModel> m_model;
    std::string m_galaxyName;
    bool m_energyFluctuation = false;
    float m_fluctuationStart = -1.0f;
};
