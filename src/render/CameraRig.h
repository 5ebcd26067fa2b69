#pragma once
#include <string>

namespace Ogre
{
class Camera;
class SceneNode;
}

class CameraWorld;

// The one game camera as the operators that drive it reach it: the Ogre camera, the node it hangs on, the scene it
// lives in and its viewport's compositors. The camera system implements it; Get() is that system while it exists and null before and after, like
// CameraSystem::Get().
class CameraRig
{
public:
    static CameraRig* Get() { return s_current; }

    CameraRig(const CameraRig&) = delete;
    CameraRig& operator=(const CameraRig&) = delete;

    // Names of the lights (and of their nodes) that follow the watched object.
    static constexpr const char* kPlayerLight = "Player Light";
    static constexpr const char* kSelectionLight = "Selection Light";

    // Null while no camera is made.
    virtual Ogre::Camera* GetCamera() const = 0;
    // The node that carries the camera; operators move it.
    virtual Ogre::SceneNode* GetCameraNode() const = 0;
    // The scene the camera lives in; null when none.
    virtual CameraWorld* GetWorld() const = 0;
    // Whether the camera has its viewport yet.
    virtual bool HasViewport() const = 0;
    // Adds and enables a compositor on the camera's viewport (a scene's
    // weather compositor, for one).
    virtual void AddViewportCompositor(const std::string& name) = 0;
    // Whether the ship camera starts again from its rest view when it next
    // attaches to a ship in open space.
    virtual bool GetResetShipView() const = 0;
    virtual void SetResetShipView(bool reset) = 0;

protected:
    CameraRig() { s_current = this; }
    virtual ~CameraRig() { s_current = nullptr; }

private:
    static inline CameraRig* s_current = nullptr;
};
