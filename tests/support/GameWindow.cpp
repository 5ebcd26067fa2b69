/*
 * Starts the game's systems on a temporary home, puts a scene and camera on the whole window, and
 * reads the drawn result back as pixels. AddBall fills the scene, Render draws it and copies the
 * window into m_pixels, and Pixel and CountNear look only at that copy. They therefore show the
 * state of the last Render, and need one to have run first. The window's size is read once at
 * construction and sizes the copy.
 */
#include "support/GameWindow.h"

#include <unistd.h>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgrePixelFormat.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <OgreViewport.h>
#include <Terrain/OgreTerrain.h>

#include <stdexcept>

#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"

GameWindow::GameWindow()
{
    // The environment changes before the systems initialise, so folders they derive from HOME land
    // in the temporary home.
    m_homeEnv = std::make_unique<ScopedEnv>("HOME", m_home.Path());
    m_dataEnv = std::make_unique<ScopedEnv>("XDG_DATA_HOME", nullptr);
    OptionSystem::Get()->Init();
    LoadSaveSystem::Get()->InitFolders();
    LogSystem::Get()->Init();
    // The window comes from this step, so Window() and the UI's start have to follow it.
    GraphicsSystem::Get()->Init();
    GraphicsSystem::Get()->LoadResources();
    TextDirectory::Get()->Load();
    UISystem::Get()->Init();

    Ogre::RenderWindow* window = Window();
    m_width = static_cast<int>(window->getWidth());
    m_height = static_cast<int>(window->getHeight());
    m_scene = GraphicsSystem::Get()->CreateSceneManager("GameWindowTest");
    m_scene->setAmbientLight(Ogre::ColourValue::White);
    m_camera = m_scene->createCamera("GameWindowTest");
    m_camera->setNearClipDistance(0.1f);
    m_camera->setFarClipDistance(1000.0f);
    m_scene->getRootSceneNode()->createChildSceneNode()->attachObject(m_camera);
    // Ogre refuses a second viewport at the same Z order, so viewports already on the window go
    // before the test's own is added.
    GraphicsSystem::Get()->RemoveAllViewports();
    m_viewport = window->addViewport(m_camera);
    m_viewport->setBackgroundColour(Ogre::ColourValue::Black);
    // The casts keep the fraction: 1280 by 720 gives 1.78, where integer division would give 1 and
    // stretch the balls.
    m_camera->setAspectRatio(float(m_viewport->getActualWidth()) / float(m_viewport->getActualHeight()));
    UISystem::Get()->AttachToSceneManager(m_scene);
}

// The viewport and the UI let go of the scene before it is destroyed, since the viewport draws
// through a camera the scene owns.
GameWindow::~GameWindow()
{
    GraphicsSystem::Get()->RemoveAllViewports();
    UISystem::Get()->DetachFromSceneManager(m_scene);
    GraphicsSystem::Get()->DestroySceneManager(m_scene);
    // The game keeps a landscape's terrain options for its one engine; the
    // next test's engine makes its own.
    if (Ogre::TerrainGlobalOptions* options = Ogre::TerrainGlobalOptions::getSingletonPtr())
        OGRE_DELETE options;
    // The systems go with m_systems, in the game's shutdown order.
}

Ogre::RenderWindow* GameWindow::Window() const
{
    return GraphicsSystem::Get()->GetRenderWindow();
}

Ogre::Entity* GameWindow::AddBall(const Ogre::Vector3& position, float radius, const Ogre::ColourValue& colour,
                                  int renderQueue)
{
    // Ogre refuses duplicate names, so a running count keeps each ball's material and entity
    // apart.
    const std::string name = "GameWindowBall" + std::to_string(++m_balls);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(true);
    // With ambient and diffuse black, only the self illumination is left, so the ball shows its
    // colour evenly whatever lights the scene has.
    pass->setAmbient(Ogre::ColourValue::Black);
    pass->setDiffuse(Ogre::ColourValue::Black);
    pass->setSelfIllumination(colour);
    Ogre::Entity* ball = m_scene->createEntity(name, "PlanetSphere.mesh");
    ball->setMaterial(material);
    ball->setRenderQueueGroup(static_cast<Ogre::uint8>(renderQueue));
    Ogre::SceneNode* node = m_scene->getRootSceneNode()->createChildSceneNode(position);
    // Scales the mesh to the wanted radius: a bounding radius of 100 and a radius of 5 give 0.05.
    node->setScale(Ogre::Vector3(radius / ball->getBoundingRadius()));
    node->attachObject(ball);
    return ball;
}

void GameWindow::Render(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        // The clock takes milliseconds and the UI seconds; both move by the same 16 ms.
        TimeSystem::Get()->Advance(16);
        UISystem::Get()->Update(0.016f);
        Ogre::Root::getSingleton().renderOneFrame();
    }
    // Three bytes a pixel without row padding, the layout Pixel counts on.
    m_pixels.assign(size_t(m_width) * m_height * 3, 0);
    Ogre::PixelBox box(m_width, m_height, 1, Ogre::PF_BYTE_RGB, m_pixels.data());
    Window()->copyContentsToMemory(box, box, Ogre::RenderTarget::FB_AUTO);
}

Ogre::ColourValue GameWindow::Pixel(int x, int y) const
{
    // In a window 800 wide, (10, 2) starts at byte (2 * 800 + 10) * 3 = 4830. The place must lie
    // inside the window.
    const unsigned char* p = &m_pixels[(size_t(y) * m_width + x) * 3];
    return Ogre::ColourValue(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
}

// Right and bottom are exclusive and the rectangle is clipped to the window: left -10 and right 5
// cover columns 0 to 4. An empty rectangle counts 0.
int GameWindow::CountNear(const Ogre::ColourValue& colour, int left, int top, int right, int bottom) const
{
    int count = 0;
    for (int y = std::max(0, top); y < std::min(bottom, m_height); ++y)
        for (int x = std::max(0, left); x < std::min(right, m_width); ++x)
        {
            const Ogre::ColourValue p = Pixel(x, y);
            if (std::abs(p.r - colour.r) < 0.15f && std::abs(p.g - colour.g) < 0.15f &&
                std::abs(p.b - colour.b) < 0.15f)
                ++count;
        }
    return count;
}
