#pragma once
// A station drawn in the game's window (under Xvfb): the test window's scene
// manager is the station's, the station is the current scene and in play,
// with its split shadows and black shadow caster light, and the camera
// looks at a point from another. No assertion may fire while it is drawn.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "render/GraphicsSystem.h"
#include "support/GameWindow.h"
#include "world/SceneSystem.h"
#include "world/Station.h"

namespace scenetest
{
// The pixel of a window where a world point shows through a camera; false
// outside the window.
inline bool ProjectToWindow(const GameWindow& window, const Ogre::Camera* camera, const Ogre::Vector3& world, int& x,
                            int& y)
{
    const Ogre::Vector3 view = camera->getViewMatrix() * world;
    if (view.z >= 0.0f)
        return false;
    const Ogre::Vector3 clip = camera->getProjectionMatrix() * view;
    x = int((clip.x * 0.5f + 0.5f) * float(window.Width()));
    y = int((0.5f - clip.y * 0.5f) * float(window.Height()));
    return x >= 0 && y >= 0 && x < window.Width() && y < window.Height();
}

class StationWindow
{
public:
    StationWindow()
    {
        station.SetName("Window Station");
        station.SetSceneManager(window.Scene());
        station.SetActive(true);
        SceneSystem::Get()->SetCurrentScene(&station);
        GraphicsSystem::Get()->SetShadowQuality(3);
        station.SetupShadows();
        station.CreateShadowCasterLight();
        m_asserts = Asserts();
    }
    ~StationWindow()
    {
        EXPECT_EQ(Asserts(), m_asserts) << "assertions while the station was drawn";
        SceneSystem::Get()->SetCurrentScene(nullptr);
        station.SetActive(false);
        station.SetSceneManager(nullptr);
    }
    StationWindow(const StationWindow&) = delete;
    StationWindow& operator=(const StationWindow&) = delete;

    void Look(const Ogre::Vector3& from, const Ogre::Vector3& at) const
    {
        Ogre::SceneNode* camera = window.Camera()->getParentSceneNode();
        camera->setPosition(from);
        camera->lookAt(at, Ogre::Node::TS_WORLD);
    }
    // Through the window's camera unless another is shown.
    bool Project(const Ogre::Vector3& world, int& x, int& y, const Ogre::Camera* camera = nullptr) const
    {
        return ProjectToWindow(window, camera ? camera : window.Camera(), world, x, y);
    }

    static int Asserts() { return LogSystem::Get()->GetCountedAssertTotal(); }

    GameWindow window;
    Station station;

private:
    int m_asserts = 0;
};
}
