/*
 * Steers the watch camera by hand. Update turns mouse movement into a turn of either the camera
 * node or the camera itself, moves the camera with the wheel and rolls it with two keys, while
 * OnKey handles single presses. The camera's orientation goes through the WatchCam operator; node
 * turns and wheel moves are applied directly. The operator is looked up on each call, and Update
 * does nothing but assert when it is not a watch camera.
 */
#include "input/WatchCamController.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "input/ControllerSupport.h"
#include "input/InputSystem.h"
#include "render/CameraSystem.h"
#include "render/WatchCam.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// The type is checked before the cast, so another kind of operator, or none, gives null.
WatchCam* CurrentWatchCam()
{
    CameraOperator* op = CameraSystem::Get()->GetCurrentOperator();
    return op && op->GetType() == CameraOperator_Watch ? static_cast<WatchCam*>(op) : nullptr;
}
}

using controls::Turn;

void WatchCamController::Update(OIS::Keyboard* keyboard, OIS::Mouse* mouse, OIS::JoyStick*, float dt)
{
    WatchCam* watch = CurrentWatchCam();
    const CameraSystem* cameras = CameraSystem::Get();
    Ogre::Camera* camera = cameras->GetCamera();
    Ogre::SceneNode* node = cameras->GetCameraNode();
    if (!watch || !camera || !node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    InputSystem* input = InputSystem::Get();
    Ogre::Quaternion orientation = camera->getOrientation();
    if (mouse)
    {
        const OIS::MouseState& state = mouse->getMouseState();
        const float a = state.X.rel * 0.05f;
        const float b = state.Y.rel * 0.05f;
        // With the button held, 40 counts turn the node by 2 degrees. Yaw about the parent's axis
        // and pitch about the node's own keep dragging from adding roll.
        if (input->IsMouseButtonDown(OIS::MB_Left))
        {
            node->yaw(Ogre::Degree(a), Ogre::Node::TS_PARENT);
            node->pitch(Ogre::Degree(b), Ogre::Node::TS_LOCAL);
        }
        else
        {
            orientation =
                orientation * Turn(a, Ogre::Vector3::NEGATIVE_UNIT_Y) * Turn(b, Ogre::Vector3::NEGATIVE_UNIT_X);
            watch->SetOrientation(orientation);
        }
        if (state.Z.rel != 0)
        {
            const Scene* scene = SceneSystem::Get()->GetCurrentScene();
            float step = scene && scene->GetKind() == Scene::KindStellar ? 10.0f : 1.0f;
            if (input->IsShiftDown())
                step *= 10.0f;
            // The wheel reports 120 for a notch. One notch forward in a stellar scene with Shift
            // held gives a step of 100 and moves the camera by -300 along the node's z axis,
            // whichever way the camera looks.
            const float notches = state.Z.rel / 120.0f;
            camera->setPosition(camera->getPosition() + Ogre::Vector3(0.0f, 0.0f, -3.0f * notches * step));
        }
    }
    // Builds on the orientation already turned by the mouse in this call, so neither change is
    // lost. A wins if both keys are down.
    if (keyboard && keyboard->isKeyDown(OIS::KC_A))
        watch->SetOrientation(orientation * Turn(20.0f * dt, Ogre::Vector3::UNIT_Z));
    else if (keyboard && keyboard->isKeyDown(OIS::KC_D))
        watch->SetOrientation(orientation * Turn(20.0f * dt, Ogre::Vector3::NEGATIVE_UNIT_Z));
}

void WatchCamController::OnKey(const OIS::KeyEvent& event)
{
    if (event.key == OIS::KC_L)
    {
        Scene* scene = SceneSystem::Get()->GetCurrentScene();
        Ogre::SceneNode* node = CameraSystem::Get()->GetCameraNode();
        if (!scene || !node)
            GAME_ASSERT_FAIL();
        else
            scene->Graph().CreatePointLight(node, "WatchCam light", 100.0f, false, Ogre::ColourValue::White);
    }
    // O takes the camera back, in three seconds, to 100 before its node,
    // both turned straight.
    if (event.key == OIS::KC_O)
    {
        if (WatchCam* watch = CurrentWatchCam())
            watch->StartMove(Ogre::Quaternion::IDENTITY, 3.0f, 100.0f, Ogre::Quaternion::IDENTITY);
        else
            GAME_ASSERT_FAIL();
    }
}
