/*
 * Turns the death camera's node once per Update, from the mouse or the joystick as the active
 * scheme decides. In a stellar scene the turns are multiplied onto the node's own orientation
 * without limits; elsewhere TurnOnGround keeps the view from rolling. Mouse movement is applied as
 * it arrives, while stick turns and rolls are rates and so are scaled by dt.
 */
#include "input/DeathCamController.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "input/ControllerSupport.h"
#include "input/InputSystem.h"
#include "render/CameraOperator.h"
#include "render/CameraSystem.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

using controls::Turn;

void DeathCamController::TurnOnGround(Ogre::SceneNode* node, float yawDegrees, float pitchDegrees)
{
    // Yaw goes about the parent's up axis and pitch about the node's own side axis; a local yaw on
    // a pitched view would tilt the horizon.
    node->yaw(Ogre::Degree(yawDegrees), Ogre::Node::TS_PARENT);
    const Ogre::Vector3 direction = node->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const float fromDown = Ogre::Degree(direction.angleBetween(Ogre::Vector3::NEGATIVE_UNIT_Y)).valueDegrees();
    const float fromUp = Ogre::Degree(direction.angleBetween(Ogre::Vector3::UNIT_Y)).valueDegrees();
    // Only a pitch towards the near pole is refused, so the view can always come back: at 30
    // degrees from straight down, -5 is dropped but +5 is applied. The test uses the direction
    // before this pitch.
    if ((fromDown < kPitchLimitDegrees && pitchDegrees < 0.0f) || (fromUp < kPitchLimitDegrees && pitchDegrees > 0.0f))
        return;
    node->pitch(Ogre::Degree(pitchDegrees), Ogre::Node::TS_LOCAL);
}

void DeathCamController::Update(OIS::Keyboard*, OIS::Mouse* mouse, OIS::JoyStick* joystick, float dt)
{
    // This holds back the joystick as well as the mouse.
    if (UISystem::Get()->IsMouseCaptured())
        return;
    const CameraSystem* cameras = CameraSystem::Get();
    const CameraOperator* op = cameras->GetCurrentOperator();
    Ogre::SceneNode* node = cameras->GetCameraNode();
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    InputSystem* input = InputSystem::Get();
    ControlScheme* scheme = input->GetActiveControlScheme();
    if (!op || op->GetType() != CameraOperator_Death || !cameras->GetCamera() || !scene || !node || !scheme)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const bool stellar = scene->GetKind() == Scene::KindStellar;
    if (scheme->UsesMouse() && mouse)
    {
        const OIS::MouseState& state = mouse->getMouseState();
        const float s = scheme->GetMouseSensitivity();
        // The gain grows with the square of the sensitivity: 0 gives 0.75, 0.5 gives 2.75 and 1
        // gives 8.75. At 0.5, ten mouse units become 27, a turn of 1.35 degrees.
        const float k = 8.0f * s * s + 0.75f;
        // Whole mouse units only: a scaled step below one turns nothing.
        const int x = static_cast<int>(state.X.rel * k);
        const int y = static_cast<int>((scheme->IsInvertYAxis() ? -state.Y.rel : state.Y.rel) * k);
        if (stellar)
        {
            Ogre::Quaternion q = node->getOrientation();
            q = q * Turn(x * 0.05f, Ogre::Vector3::NEGATIVE_UNIT_Y) * Turn(y * 0.05f, Ogre::Vector3::NEGATIVE_UNIT_X);
            // A held button rolls at 90 degrees a second; both held together cancel out.
            if (input->IsMouseButtonDown(OIS::MB_Left))
                q = q * Turn(-90.0f * dt, Ogre::Vector3::NEGATIVE_UNIT_Z);
            if (input->IsMouseButtonDown(OIS::MB_Right))
                q = q * Turn(90.0f * dt, Ogre::Vector3::NEGATIVE_UNIT_Z);
            node->setOrientation(q);
        }
        else
            TurnOnGround(node, -x * 0.05f, -y * 0.05f);
    }
    else if (!scheme->UsesMouse() && joystick)
    {
        float t = -input->GetAxisValue(scheme->GetTurnAxis());
        float q = -input->GetAxisValue(scheme->GetPitchAxis());
        const float r = -input->GetAxisValue(scheme->GetRollAxis());
        // Fine control near the centre, full speed at the edge.
        t *= std::abs(t);
        // Multiplying by the absolute value squares the size but keeps the sign: -0.5 becomes
        // -0.25, so a half turn of the stick yaws at 30 degrees a second, not 60. Roll stays
        // linear.
        q *= std::abs(q);
        if (stellar)
        {
            node->setOrientation(node->getOrientation() * Turn(t * 120.0f * dt, Ogre::Vector3::UNIT_Y) *
                                 Turn(q * 120.0f * dt, Ogre::Vector3::UNIT_X) *
                                 Turn(r * 90.0f * dt, Ogre::Vector3::UNIT_Z));
        }
        else
            TurnOnGround(node, t * 120.0f * dt, q * 60.0f * dt);
    }
}
