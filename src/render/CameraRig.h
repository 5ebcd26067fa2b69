#pragma once

namespace Ogre
{
class Camera;
class SceneNode;
}

class CameraWorld;

// The one game camera as the operators that drive it reach it: the Ogre camera, the node it hangs on and the scene it
// lives in. The camera system implements it; Get() is that system while it exists and null before and after, like
// CameraSystem::Get().
class CameraRig
{
public:
    static CameraRig* Get() { return s_current; }

    CameraRig(const CameraRig&) = delete;
    CameraRig& operator=(const CameraRig&) = delete;

    // Null while no camera is made.
    virtual Ogre::Camera* GetCamera() const = 0;
    // The node that carries the camera; operators move it.
    virtual Ogre::SceneNode* GetCameraNode() const = 0;
    // The scene the camera lives in; null when none.
    virtual CameraWorld* GetWorld() const = 0;

protected:
    CameraRig() { s_current = this; }
    virtual ~CameraRig() { s_current = nullptr; }

private:
    static inline CameraRig* s_current = nullptr;
};
