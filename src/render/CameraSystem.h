#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <OgreCompositorInstance.h>
#include <OgreMovableObject.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/ListenerView.h"
#include "core/MediaPaths.h"
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "render/CameraRig.h"
#include "render/CameraShake.h"

namespace Ogre
{
class Camera;
class Entity;
class RenderWindow;
class SceneNode;
class Viewport;
}

class CameraEffectTest;
class Mobile;
class Person;
class Ship;
class CameraOperator;
class CameraWorld;
class GaussianBlurLogic;
class WatchCamSequence;

// The one game camera: its viewport and compositors, the operator that drives
// it for the watched object, camera shake, the screen effects, the camera
// sequences, and the loading screen shown during start-up.
class CameraSystem : public XML,
                     public SavedSystem,
                     public Ogre::CompositorInstance::Listener,
                     public Ogre::MovableObject::Listener,
                     public ListenerView,
                     public CameraRig,
                     public Singleton<CameraSystem>
{
public:
    // The system itself; ListenerView::Get() and CameraRig::Get() give its interfaces.
    using Singleton<CameraSystem>::Get;

    // What a camera request asks for; also names the Ogre camera. Not the
    // numbering of CameraOperator::GetType.
    enum CameraType
    {
        CameraType_None = 0,
        CameraType_Basic = 1,
        CameraType_Ship = 2,
        CameraType_Person = 3,
        CameraType_Watch = 4,
        CameraType_Death = 5
    };
    static const char* const kCameraTypeNames[];

    static constexpr size_t kLoadScreenLines = 4;
    // Proportions of the loading picture.
    static constexpr float kLoadScreenImageAspect = 1.4222223f;

    CameraSystem();
    ~CameraSystem() override;

    void Init();
    void Tick(float dt);

    // The scene the camera lives in; null when none. The scene system sets it
    // when a scene becomes active and clears it when the scene is left.
    void SetWorld(CameraWorld* world) { m_world = world; }
    CameraWorld* GetWorld() const override { return m_world; }

    // Watching.
    void Watch(MID mid);
    void ClearWatched();
    void AttachCameraToWatched();
    MID GetWatchedMID() const { return m_watchedMID; }
    void SetWatchedMID(MID mid) { m_watchedMID = mid; }
    bool IsWatchingMID(MID mid) const { return m_watchedMID != 0 && m_watchedMID == mid; }
    // Asserts on null.
    bool IsWatching(const Mobile* mobile) const;
    // The watched object when it is a ship; null otherwise.
    Ship* GetWatchedShip() const;
    // The watched person; with throughVehicles also the pilot aboard a
    // watched ship and the player's person inside a watched drop ship.
    Person* GetWatchedPerson(bool throughVehicles) const;
    void StartDeathCam();

    // Camera and operators.
    CameraOperator* CreateCamera(int type);
    void DestroyCamera();
    CameraOperator* GetOperator(int type, CameraWorld* scene);
    CameraOperator* GetCurrentOperator() const { return m_currentOperator; }
    // The object of the current scene the current operator follows; 0 when none.
    bool IsPersonCamIntroPlaying() const;
    void SetResetShipView(bool reset) override { m_resetShipViewOnAttach = reset; }
    bool GetResetShipView() const override { return m_resetShipViewOnAttach; }

    Ogre::Camera* GetCamera() const override { return m_camera; }
    Ogre::Viewport* GetViewport() const { return m_viewport; }
    bool HasViewport() const override { return m_viewport != nullptr; }
    // The node that carries the camera; operators move it.
    Ogre::SceneNode* GetCameraNode() const override { return m_cameraNode; }
    Ogre::SceneNode* GetCameraParentNode() const;
    Ogre::Vector3 GetCameraPosition() const;
    Ogre::Vector3 GetCameraLocalPosition() const;
    Ogre::Quaternion GetCameraOrientation() const;
    Ogre::Quaternion GetCameraLocalOrientation() const;
    Ogre::Vector3 GetCameraDirection() const;
    float GetCameraAspectRatio() const;
    // ListenerView: the camera's place and facing, for the sound's listener.
    std::optional<Pose> GetListenerPose() const override;
    void CreateViewport(Ogre::RenderWindow* window);
    void ResetCompositorState();
    bool IsPointInView(const Ogre::Vector3& point) const;
    bool IsMobileInView(MID mid) const;
    void SetWireframe(bool wireframe);

    // Shake.
    void StartCameraShake(float degrees, float shakesPerSecond, float seconds);
    const CameraShake& GetShake() const { return m_shake; }

    // The player light and the selection light: point lights on nodes that
    // follow the watched object. The selection light reaches only the
    // selected object.
    void CreatePlayerLight(MID mid);
    void CreateSelectionLight(MID mid);
    void SetSelectionLight(MID mid);
    void ClearSelectionLight();
    MID GetSelectedMID() const { return m_selectedMID; }
    // Ogre::MovableObject::Listener: the lights of the selected object.
    const Ogre::LightList* objectQueryLights(const Ogre::MovableObject* object) override;

    // Screen effects.
    void EnableRadialBlur(bool enable);
    void SetRadialBlur(float amount);
    void EnableGaussianBlur(bool enable);
    void EnableNightmareCompositor(bool enable);
    void EnableAlienStellarWarble();
    void SetAlienStellarWarble(float intensity);
    void StartEmpEffect(float seconds);
    void StopEmpEffect();
    void SetBlackHoleEffect(float intensity);
    // Adds and enables a compositor on the camera's viewport (a scene's
    // weather compositor, for one).
    void AddViewportCompositor(const std::string& name) override { AddCompositor(name, true, nullptr); }
    // Radial blur amounts are ignored while a story camera sequence runs.
    void SetStorySequenceRunning(bool running) { m_storySequenceRunning = running; }
    bool IsRadialBlurEnabled() const { return m_radialBlurEnabled; }
    float GetRadialBlurAmount() const { return m_radialBlurAmount; }
    bool IsGaussianBlurEnabled() const { return m_gaussianBlurEnabled; }
    float GetBlackHoleIntensity() const { return m_blackHoleIntensity; }
    float GetEmpIntensity() const;
    bool IsEmpRunning() const { return m_empInstance != nullptr; }

    // Sequences.
    WatchCamSequence* FindCameraSequence(const std::string& name) const;
    void SetPendingSequence(const std::string& name) { m_pendingSequence = name; }
    const std::string& GetPendingSequence() const { return m_pendingSequence; }
    int GetNumCameraSequences() const { return static_cast<int>(m_cameraSequences.size()); }

    // Loading screen (start-up only).
    void ShowLoadScreen();
    void HideLoadScreen();
    // Adds a caption line; only the last four are kept. With the option
    // "loading bar" on, the bar is shown instead and no line is added.
    void AddLoadScreenLine(const std::string& text);
    void SetLoadProgress(float fraction);
    bool IsLoadScreenVisible() const { return m_loadScreenVisible; }
    const std::deque<std::string>& GetLoadScreenLines() const { return m_loadScreenLines; }
    float GetLoadProgress() const { return m_loadProgress; }
    // Where the loading picture goes for a window of that aspect: letter-boxed
    // so that it keeps its own proportions.
    static void GetLoadScreenImageRect(float aspect, float& left, float& top, float& width, float& height);

    // The saved state: the object the camera watches.
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    // Watches nothing.
    void ResetState() override { SetWatchedMID(0); }

    // Ogre::CompositorInstance::Listener
    void notifyMaterialSetup(Ogre::uint32 passId, Ogre::MaterialPtr& material) override {}
    void notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material) override;

    // Where the sequences are read from; tests point this at fixtures.
    std::string m_sequencePath = kSpreadsheetFolder + "camera_sequence.xml";

private:
    void LoadCameraSequences();
    void UpdateCameraShake();
    void UpdateEmpEffect();
    void ClearShake() { m_shake.Stop(); }
    void AddCameraCompositors();
    Ogre::CompositorInstance* AddCompositor(const std::string& name, bool enabled,
                                            Ogre::CompositorInstance::Listener* listener);
    void RemoveCompositor(const std::string& name);
    void DestroyCameraObjects();
    // The entities that carry an object's look: its entity, its manual LOD
    // levels and the entities attached to it or to its child nodes.
    static std::vector<Ogre::Entity*> SelectionEntities(Ogre::Entity* entity, Ogre::SceneNode* objectNode);
    // The window is closed or the game is quitting.
    static bool IsShuttingDown();
    bool IsSceneSwitchOrShutdown() const;
    // Asks for the scene of the object to become current.
    bool RequestSceneOf(MID mid);

    CameraWorld* m_world = nullptr;
    MID m_watchedMID = 0;
    std::deque<std::string> m_loadScreenLines;
    Ogre::Camera* m_camera = nullptr;
    Ogre::SceneNode* m_cameraNode = nullptr;
    Ogre::Viewport* m_viewport = nullptr;
    CameraOperator* m_currentOperator = nullptr;
    std::map<int, std::unique_ptr<CameraOperator>> m_operators;
    bool m_radialBlurEnabled = false;
    float m_radialBlurAmount = 0.0f;
    bool m_gaussianBlurEnabled = false;
    bool m_nightmareEnabled = false;
    bool m_alienWarbleEnabled = false;
    float m_alienWarbleIntensity = 0.0f;
    GaussianBlurLogic* m_gaussianBlurLogic = nullptr;
    float m_empStartTime = -1.0f;
    float m_empDuration = 0.0f;
    Ogre::CompositorInstance* m_empInstance = nullptr;
    float m_blackHoleIntensity = 0.0f;
    Ogre::CompositorInstance* m_blackHoleInstance = nullptr;
    CameraShake m_shake;
    std::vector<WatchCamSequence*> m_cameraSequences;
    std::string m_pendingSequence;
    bool m_resetShipViewOnAttach = false;
    bool m_storySequenceRunning = false;
    MID m_selectedMID = 0;
    Ogre::LightList m_selectionLightList;
    unsigned long m_selectionLightFrame = ~0ul;

    bool m_loadScreenVisible = false;
    float m_loadProgress = 0.0f;
    Ogre::SceneManager* m_introSceneManager = nullptr;
    std::unique_ptr<CameraEffectTest> m_effectTest;
};
