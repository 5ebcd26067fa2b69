#pragma once
#include "input/InputController.h"

namespace Ogre
{
class SceneNode;
}

// Free look with the camera left behind at the player's death: mouse or
// stick turn the view; in a star system it also rolls, elsewhere it keeps
// away from looking straight up or down.
class DeathCamController : public InputController
{
public:
    // The closest the view comes to straight up or down on the ground.
    static constexpr float kPitchLimitDegrees = 35.0f;

    DeathCamController() : InputController(Kind_DeathCam) {}

    void Update(OIS::Keyboard* keyboard, OIS::Mouse* mouse, OIS::JoyStick* joystick, float dt) override;
    void OnKey(const OIS::KeyEvent&) override {}
    void OnMouseButton(const OIS::MouseEvent&, OIS::MouseButtonID) override {}
    void OnJoyStickButton(const OIS::JoyStickEvent&, int) override {}
    void OnDPad(const OIS::JoyStickEvent&, int) override {}
    void OnJoyStickAxis(int) override {}

private:
    // Yaws about the world's up axis and pitches within the limits.
    static void TurnOnGround(Ogre::SceneNode* node, float yawDegrees, float pitchDegrees);
};
