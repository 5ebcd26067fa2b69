// The camera left behind at the player's death, steered with the mouse: on
// the ground (a station here) it never comes within 35 degrees of looking
// straight up or down, in a star system it turns freely.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <OgreCamera.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "input/DeathCamController.h"
#include "input/InputSystem.h"
#include "render/CameraSystem.h"
#include "support/InputTestDevices.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
class DeathCamera : public ::testing::Test
{
protected:
    DeathCamera()
    {
        Ogre::MeshManager::getSingleton()._initialise();
        m_manager = m_root.Get()->createSceneManager();
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->LoadControlSchemes();
    }
    ~DeathCamera() override
    {
        SceneCameraWorld::OnSceneDeactivated();
        SceneSystem::Get()->SetCurrentScene(nullptr);
        m_scene.reset();
    }

    // The current scene of the kind, with the camera at the player's last
    // view, level, when he died there.
    void DieIn(Scene* scene)
    {
        m_scene.reset(scene);
        scene->SetName("Where he fell");
        scene->SetSceneManager(m_manager);
        scene->SetActive(true);
        SceneSystem::Get()->SetCurrentScene(scene);
        SceneCameraWorld::OnSceneActivated(scene);
        CameraSystem* cameras = CameraSystem::Get();
        cameras->CreateCamera(CameraSystem::CameraType_Basic);
        cameras->GetCameraNode()->setPosition(0.0f, 10.0f, 0.0f);
        cameras->StartDeathCam();
    }

    // Degrees between the view and straight up, and straight down.
    static float FromUp() { return Degrees(Ogre::Vector3::UNIT_Y); }
    static float FromDown() { return Degrees(Ogre::Vector3::NEGATIVE_UNIT_Y); }
    static float Degrees(const Ogre::Vector3& to)
    {
        const Ogre::Vector3 view = CameraSystem::Get()->GetCamera()->getDerivedDirection();
        return Ogre::Degree(view.angleBetween(to)).valueDegrees();
    }

    // One frame of mouse motion handed to the active controller, as the
    // input system hands its devices over.
    void Move(int x, int y)
    {
        m_mouse.Move(x, y);
        TimeSystem::Get()->Advance(16);
        InputSystem::Get()->GetActiveController()->Update(nullptr, &m_mouse, nullptr, 0.016f);
    }

    ScopedLog m_log;
    HeadlessRoot m_root;
    TestSystems m_systems{TestSystems::kAll};
    Ogre::SceneManager* m_manager = nullptr;
    std::unique_ptr<Scene> m_scene;
    TestMouse m_mouse;
};
}

TEST_F(DeathCamera, OnTheGroundTheViewStopsThirtyFiveDegreesShortOfStraightUpAndDown)
{
    DieIn(new Station());
    ASSERT_EQ(InputSystem::Get()->GetActiveControllerKind(), InputSystem::ControllerDeathCam);
    ControlScheme* scheme = InputSystem::Get()->GetActiveControlScheme();
    ASSERT_TRUE(scheme->UsesMouse());
    // Sensitivity 0.5: a mouse unit is 2.75 units, 20 units 55, a pitch step
    // of 2.75 degrees.
    scheme->SetMouseSensitivity(0.5f);
    scheme->SetInvertYAxis(false);
    constexpr float kStep = 2.75f;
    EXPECT_NEAR(FromDown(), 90.0f, 0.01f);

    const struct
    {
        int y;  // mouse motion a frame (down is positive)
        float (*limitFrom)();
        const char* what;
    } rows[] = {
        {20, &DeathCamera::FromDown, "looking down"},
        {-20, &DeathCamera::FromUp, "looking up"},
        {20, &DeathCamera::FromDown, "down again from straight ahead of the top"},
    };
    for (const auto& row : rows)
    {
        for (int frame = 0; frame < 100; ++frame)
            Move(0, row.y);
        // The step that crosses the limit is the last one taken.
        EXPECT_LT(row.limitFrom(), DeathCamController::kPitchLimitDegrees) << row.what;
        EXPECT_GE(row.limitFrom(), DeathCamController::kPitchLimitDegrees - kStep - 0.01f) << row.what;
    }

    // At the limit the view still turns to the side, and it stays within it.
    const Ogre::Vector3 before = CameraSystem::Get()->GetCamera()->getDerivedDirection();
    for (int frame = 0; frame < 10; ++frame)
        Move(20, 20);
    const Ogre::Vector3 after = CameraSystem::Get()->GetCamera()->getDerivedDirection();
    EXPECT_GT(
        Ogre::Degree(Ogre::Vector2(before.x, before.z).angleBetween(Ogre::Vector2(after.x, after.z))).valueDegrees(),
        10.0f);
    EXPECT_GE(FromDown(), DeathCamController::kPitchLimitDegrees - kStep - 0.01f);
    EXPECT_GT(CameraSystem::Get()->GetCamera()->getDerivedUp().y, 0.0f) << "never upside down";
}

TEST_F(DeathCamera, InAStarSystemTheViewTurnsOverTheTop)
{
    DieIn(new Stellar());
    ControlScheme* scheme = InputSystem::Get()->GetActiveControlScheme();
    scheme->SetMouseSensitivity(0.5f);
    scheme->SetInvertYAxis(false);
    float nearestDown = 180.0f;
    for (int frame = 0; frame < 40; ++frame)
    {
        Move(0, 20);
        nearestDown = std::min(nearestDown, FromDown());
    }
    EXPECT_LT(nearestDown, 3.0f) << "the view passes straight down";
    EXPECT_LT(CameraSystem::Get()->GetCamera()->getDerivedUp().y, 0.0f) << "and goes on over";
}
