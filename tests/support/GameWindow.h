#pragma once
// The game's render window and UI, as the game starts them, for tests that
// look at pixels (under Xvfb): the staged working folder, a temporary home,
// the graphics system with its window and resources, and the UI system on
// CEGUI's Ogre renderer.
#include <memory>
#include <string>
#include <vector>

#include <OgreColourValue.h>

#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "support/UITestWorld.h"

namespace Ogre
{
class Camera;
class Entity;
class RenderWindow;
class SceneManager;
class SceneNode;
class Viewport;
}

class GameWindow
{
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    Ogre::RenderWindow* Window() const;
    // A scene with a camera at the origin looking down -Z, shown on the
    // whole window and drawn with the UI.
    Ogre::SceneManager* Scene() const { return m_scene; }
    Ogre::Camera* Camera() const { return m_camera; }
    Ogre::Viewport* Viewport() const { return m_viewport; }
    // A sphere in a flat colour at a place, in a render queue group.
    Ogre::Entity* AddBall(const Ogre::Vector3& position, float radius, const Ogre::ColourValue& colour,
                          int renderQueue = 50);
    // Renders frames and reads the window (RGB, row by row).
    void Render(int frames = 2);
    Ogre::ColourValue Pixel(int x, int y) const;
    // The pixels of a rectangle near a colour (each channel within 0.15).
    int CountNear(const Ogre::ColourValue& colour, int left, int top, int right, int bottom) const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The game's folders live below this home.
    const std::string& Home() const { return m_home.Path(); }

private:
    TempDir m_home;
    std::unique_ptr<ScopedEnv> m_homeEnv;
    std::unique_ptr<ScopedEnv> m_dataEnv;
    StagedGameFolder m_folder;
    // Every system, as the game has them while it draws.
    TestSystems m_systems{TestSystems::kAll};
    Ogre::SceneManager* m_scene = nullptr;
    Ogre::Camera* m_camera = nullptr;
    Ogre::Viewport* m_viewport = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::vector<unsigned char> m_pixels;
    int m_balls = 0;
};
