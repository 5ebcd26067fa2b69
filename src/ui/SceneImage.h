#pragma once
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreRenderTargetListener.h>
#include <OgreTexture.h>
#include <OgreVector.h>

namespace CEGUI
{
class Window;
}
namespace Ogre
{
class Camera;
class Entity;
class RenderTarget;
class SceneManager;
class SceneNode;
}
class Mobile;

// A 3D model shown inside a CEGUI window: a small scene of its own, with its
// own camera and light, rendered every frame into a square texture that the
// window shows. The model turns slowly unless it is framed as a portrait.
class SceneImage : public Ogre::RenderTargetListener
{
public:
    static constexpr int kTextureSize = 256;
    static constexpr float kTurnDegreesPerSecond = 15.0f;
    // The item pictures' second light.
    static constexpr const char* kSecondLight = "2nd Light";

    // Nothing is made in the engine yet.
    explicit SceneImage(CEGUI::Window* window);
    ~SceneImage() override;
    SceneImage(const SceneImage&) = delete;
    SceneImage& operator=(const SceneImage&) = delete;

    void CreateScene(const Ogre::ColourValue& lightColour, const Ogre::ColourValue& ambientColour);
    void DestroyScene();
    // Removes the models; the scene, camera and light stay.
    void ClearEntities();
    Ogre::Entity* AddMobile(const Mobile* mobile, const Ogre::Vector3& position, const std::string& animation,
                            float speed, bool portrait);
    // `kind` is the object kind, which sets how far the camera stands back.
    Ogre::Entity* AddEntity(const std::string& mesh, const std::string& material, int kind,
                            const Ogre::Vector3& position, float turnDegrees, float distanceFactor,
                            const std::string& animation, float speed, const Ogre::Vector3& lookOffset, bool portrait,
                            bool noLift);
    // An item of the ship screen, seen from above at an angle.
    Ogre::Entity* AddItemEntity(const std::string& mesh, const std::string& material);
    void SetSkyBox(const std::string& material);
    // Called by the owning screen each frame.
    void Update(float dt);

    void SetTurningStopped(bool stopped) { m_turningStopped = stopped; }
    Ogre::SceneManager* GetSceneManager() const { return m_sceneManager; }
    Ogre::Camera* GetCamera() const { return m_camera; }
    Ogre::SceneNode* GetCameraNode() const { return m_cameraNode; }
    const std::string& GetName() const { return m_name; }
    const std::vector<Ogre::Entity*>& GetEntities() const { return m_entities; }
    float GetTurnAngle() const { return m_turnAngle; }
    Ogre::RenderTarget* GetRenderTarget() const { return m_renderTarget; }

    void CreateRenderTexture(Ogre::Camera* camera);
    void DestroyRenderTexture();

    void preRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;
    void postRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;

private:
    Ogre::Entity* MakeEntity(const std::string& mesh, const std::string& material);
    // Hangs the entity on a new node at the position and moves the camera
    // onto that node; false without a camera.
    bool PlaceWithCamera(Ogre::Entity* entity, const Ogre::Vector3& position);

    std::string m_name;
    Ogre::SceneManager* m_sceneManager = nullptr;
    Ogre::Camera* m_camera = nullptr;
    Ogre::SceneNode* m_cameraNode = nullptr;
    std::vector<Ogre::Entity*> m_entities;
    Ogre::RenderTarget* m_renderTarget = nullptr;
    Ogre::TexturePtr m_texture;
    int m_entityCounter = 0;
    CEGUI::Window* m_window;
    std::string m_animationName;
    float m_animationSpeed = 1.0f;
    bool m_portraitMode = false;
    bool m_turningStopped = false;
    float m_turnAngle = 0.0f;
};
